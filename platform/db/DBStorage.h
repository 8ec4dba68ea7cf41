// Database files of the client dataset: one SQLite file holds the master table, its nested
// tables (up to kMaxNesting levels below the master), the field and index definitions with defaults and ranges, and every
// value with its type. A load reads the whole file; a save writes the whole content into a
// new file in one transaction and renames it over the old one, so a failed save leaves the
// previous file as it was.
//
// The file is meant to be read by other tools too: each table of the dataset is an SQLite
// table of its own name (the master under the name the caller gives, a nested table under
// the name of its field), each stored field a column of its own name and SQLite type, each
// row keyed by an "id" column and a nested row tied to its master row by a "<master>_id"
// column with a foreign key; the indexes are SQLite indexes and a "<table>_view" view shows
// date-times as ISO 8601 text. A float SQLite cannot hold as REAL (NaN, and -0, which
// SQLite turns into 0) is kept as its 8 bytes in a BLOB. The engine's own definitions stay
// in the velmora_* tables, which are what a load trusts. Files of the first layout (tables
// t0, t1, ... with columns c0, c1, ...) are still read.
#pragma once

#include "platform/db/DB.h"

#include <functional>
#include <string>

namespace DBStorage {

// The version of the file layout this program writes; files of a higher version are refused.
constexpr int kFormatVersion = 2;
// Levels of nested tables below the master a file may hold; the program's own databases
// use two, and a deeper file is refused as corrupted.
constexpr int kMaxNesting = 16;
// Bounds a file is held to before anything of it is read: the bytes of one stored value (a
// longer text or blob is refused without being read), and the rows of all its tables
// together (a results database of a thousand long runs holds far fewer).
constexpr int kMaxValueBytes = 16 * 1024 * 1024;
constexpr long long kMaxRows = 1000000;

// The file is not a database of the expected kind (not SQLite, another schema, truncated,
// inconsistent). The file is never modified.
// Its message is 'File "<name>" is corrupted (<why>)'; Why() is what is wrong, for a window
// that words the first part itself.
class EDataFileCorrupted : public DB::EDatabaseError {
public:
    EDataFileCorrupted(const std::string &BaseName, const std::string &Why)
        : DB::EDatabaseError("File \"" + BaseName + "\" is corrupted (" + Why + ")"), why_(Why)
    {
    }
    const std::string &Why() const { return why_; }

private:
    std::string why_;
};

// The file was written by a newer version of the program.
class EDataFileTooNew : public DB::EDatabaseError {
public:
    using DB::EDatabaseError::EDatabaseError;
};

struct TStoredTable {
    DB::TFieldDefs FieldDefs;
    DB::TIndexDefs IndexDefs;
    DB::TNestedTable Data;
};

// Raised by a test to simulate a failure at a stage of a save ("schema", "rows", "commit",
// "rename"); the stage name is passed in.
struct TWriteHooks {
    std::function<void(const std::string &stage)> OnStage;
};

// Missing file: SysUtils::EInOutError. Anything else wrong: EDataFileCorrupted or EDataFileTooNew.
TStoredTable ReadFile(const std::string &fileName);
// Any failure: SysUtils::EInOutError (or what a hook raised); the previous file stays intact.
// TableName names the master table in the file; the names of the nested tables come from
// their fields.
void WriteFile(const std::string &fileName, const std::string &tableName, const DB::TFieldDefs &defs, const DB::TIndexDefs &indexes,
               const DB::TTableData &data, const TWriteHooks *hooks = nullptr);

// The name of the master table in the file of a client dataset of that component name: the
// name without the "cds" the program's datasets start with ("cdsResults" keeps its rows in
// "Results"); a dataset without a name keeps them in "Master".
std::string TableNameOf(const std::string &componentName);

} // namespace DBStorage
