// Database files of the client dataset: one SQLite file holds the master table, its nested
// tables (up to kMaxNesting levels below the master), the field and index definitions with defaults and ranges, and every
// value with its type. A load reads the whole file; a save writes the whole content into a
// new file in one transaction and renames it over the old one, so a failed save leaves the
// previous file as it was.
#pragma once

#include "platform/db/DB.h"

#include <functional>
#include <string>

namespace DBStorage {

// The version of the file layout this program writes; files of a higher version are refused.
constexpr int kFormatVersion = 1;
// Levels of nested tables below the master a file may hold; the program's own databases
// use two, and a deeper file is refused as corrupted.
constexpr int kMaxNesting = 16;

// The file is not a database of the expected kind (not SQLite, another schema, truncated,
// inconsistent). The file is never modified.
class EDataFileCorrupted : public DB::EDatabaseError {
public:
    using DB::EDatabaseError::EDatabaseError;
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
void WriteFile(const std::string &fileName, const DB::TFieldDefs &defs, const DB::TIndexDefs &indexes,
               const DB::TTableData &data, const TWriteHooks *hooks = nullptr);

} // namespace DBStorage
