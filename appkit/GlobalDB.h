// The dataset helpers every window uses: posting a pending edit, emptying a table, the
// record-position text of a status bar, and opening and saving a window's database file.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

class TComponent;

namespace DB {
class TDataSet;
class TClientDataSet;
class TFieldDefs;
} // namespace DB

namespace Global {

// Set while the program itself fills, clears or packs tables, or while a dependent dialog
// is open: data-change, scroll and validation handlers stay idle.
extern bool BulkUpdate;
// Set by the multi-record delete: the master's before-delete handler asks nothing.
extern bool SkipDeleteConfirm;

// Sets the simple text of a status bar; a window binds it to its bar.
using TStatusTextSetter = std::function<void(const std::string &)>;

// Posts the dataset when it is in edit or insert state; otherwise nothing.
void PostIfEditing(DB::TDataSet &DataSet);

// A table that a closing window leaves, with the check its own before-post handler makes
// when that handler shows its refusal itself: Refusal tells, without showing anything,
// why the pending row would be refused (empty when it would be posted).
struct TClosingTable {
    DB::TDataSet *Table = nullptr;
    std::function<std::string()> Refusal = {};
};

// Settles what a window leaves pending in its tables as it closes, in the order given
// (details before their master). An edit that can be posted is posted, so that nothing
// typed is lost. For one that cannot, the user reads why and is asked whether to discard
// it: Yes cancels that edit and the settling goes on; No keeps it and returns false, so
// that the window stays open on the edit instead of closing with it pending.
bool SettleEditsOnClose(std::initializer_list<TClosingTable> Tables);

// The question asked before an edit that cannot be posted is discarded, with the reason
// the post gave (empty when the refusal was shown already).
std::string DiscardEditQuestion(const std::string &Reason);

// Deletes every record, under the hourglass and with the dataset's controls disabled. The
// controls and the cursor come back also when a delete fails (the error goes on to the caller).
void ClearDataSet(DB::TDataSet &DataSet);

// "Record <n> of <count>", EmptyText for an empty table, or an empty text while a new row
// is being inserted. Nothing happens when the dataset is closed or its controls are disabled.
// A table of cavity datasets is empty as "Dataset is empty"; another names what it lacks
// ("No materials").
void ShowRecordPosition(DB::TClientDataSet &DataSet, const TStatusTextSetter &SetSimpleText,
                        const std::string &EmptyText = "Dataset is empty");

// What a window found when it opened its database file.
enum class TDatabaseFile { Missing, Loaded, Corrupted };

// Loads the file into the table, selects IndexName (unless empty) and starts logging
// changes. Missing: there is no such file and nothing was read. Corrupted: the file could
// not be read; it is left as it is, and the window must keep a later save from replacing
// it with an empty table. For a corrupted file, Reason (when given) receives what is wrong
// with it (a table or field it lacks, a value of the wrong kind, ...).
TDatabaseFile LoadDatabaseFile(DB::TClientDataSet &Table, const std::string &FileName,
                               const std::string &IndexName = {}, std::string *Reason = nullptr);

// A window's message for a database file it could not read: its own first line, then on a
// line of its own what is wrong with the file.
std::string CorruptedDatabaseText(const std::string &FirstLine, const std::string &Reason);

// Writes the table to the file, making its folder first.
void SaveDatabaseFile(DB::TClientDataSet &Table, const std::string &FileName);

// Runs a database window's save as it closes: a failure is shown in a message box and
// goes no further, since the window is closing anyway.
void SaveShowingErrors(const std::function<void()> &Save);

// A database file that is not there yet: the message that says an empty one will be
// created, then the window's save writes the empty table at once, so that the next start
// finds the file even when this window is never closed. A failed save is shown.
void CreateMissingDatabase(const std::string &Message, const std::function<void()> &Save);

// Ends the application object that owns a window (a test's own one) or else the program's.
void TerminateOwningApplication(TComponent *Owner);

// Gives fields the names the window shows for them (DisplayLabel), so that the dataset
// engine's messages say "Cylindrical Part Radius", not "R". Every name must be a field
// of the definitions (EDatabaseError otherwise).
void LabelFields(DB::TFieldDefs &Defs, std::initializer_list<std::pair<const char *, const char *>> Labels);

} // namespace Global
