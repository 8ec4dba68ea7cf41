/*
 * Gives windows a common way to settle, empty, describe, load and save their tables. A closing
 * window passes its tables to SettleEditsOnClose, which tries to post each pending row and asks
 * the user when the post is refused. Loading turns exceptions into a status and a reason text,
 * which CorruptedDatabaseText can join to the window's own message. CreateMissingDatabase saves
 * through SaveShowingErrors, so a failed save ends in a message box, while PostIfEditing,
 * ClearDataSet and SaveDatabaseFile let their exceptions go on to the caller.
 */
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "appkit/ScopeGuards.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBStorage.h"

#include <exception>
#include <filesystem>
#include <optional>

namespace Global {

bool BulkUpdate = false;
bool SkipDeleteConfirm = false;

using DB::TDataSetState;

void PostIfEditing(DB::TDataSet &DataSet)
{
    const TDataSetState state = DataSet.State();
    if (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert)
        DataSet.Post();
}

namespace {

bool PendingEdit(const DB::TDataSet &DataSet)
{
    const TDataSetState state = DataSet.State();
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

// Posts the pending row; what refused it otherwise. The row goes through the table's own
// checks, typed text first, as any post takes it. A row in which nothing was typed (a new
// row only opened) is let go, as leaving it in a grid lets it go.
std::optional<std::string> PostOrRefusal(DB::TDataSet &Table, const std::function<std::string()> &Refusal)
{
    try {
        // Must come before the Modified test: text still sitting in an edit control would
        // otherwise not count as a change, and the row would be cancelled with it.
        Table.UpdateRecord();
        if (!Table.Modified()) {
            Table.Cancel();
            return std::nullopt;
        }
        // A refusal returns with the row still pending, since the caller decides whether to cancel
        // it. An empty answer falls through to Post, which can still refuse by throwing.
        if (Refusal)
            if (std::string why = Refusal(); !why.empty())
                return why;
        Table.Post();
        return std::nullopt;
    } catch (...) {
        // An exception with an empty text still fills the optional, so a silent refusal is not
        // mistaken for a successful post.
        return ExceptionMessage(std::current_exception());
    }
}

} // namespace

std::string DiscardEditQuestion(const std::string &Reason)
{
    // Reason "X" gives "The edit cannot be saved:", then X, then the question, each on its own
    // line. An empty reason drops the colon and the middle line.
    return (Reason.empty() ? std::string("The edit cannot be saved") : "The edit cannot be saved:\r" + Reason)
           + "\rDiscard the edit and close the window?";
}

bool SettleEditsOnClose(std::initializer_list<TClosingTable> Tables)
{
    for (const TClosingTable &t : Tables) {
        if (!t.Table || !t.Table->Active() || !PendingEdit(*t.Table))
            continue;
        const std::optional<std::string> refused = PostOrRefusal(*t.Table, t.Refusal);
        if (!refused)
            continue;
        // An answer other than Yes stops here. Tables earlier in the list stay posted or
        // cancelled; later ones are not looked at.
        if (Application().AskYesNo(DiscardEditQuestion(*refused)) != Dialogs::mrYes)
            return false;
        t.Table->Cancel();
    }
    return true;
}

void ClearDataSet(DB::TDataSet &DataSet)
{
    TBusyCursor busy;
    TControlsDisabled disabled(DataSet);
    while (DataSet.RecordCount() > 0) {
        const int before = DataSet.RecordCount();
        // On a pending insert, Delete only drops the new row; the stored rows go next round.
        const bool inserting = DataSet.State() == TDataSetState::dsInsert;
        // With 5 rows before and 5 after a delete outside an insert, the loop ends and the table
        // keeps its rows. An exception from Delete leaves the loop too, and the two guards then
        // undo their work.
        DataSet.Delete();
        // A delete that removed nothing must not spin for ever.
        if (!inserting && DataSet.RecordCount() >= before)
            break;
    }
}

void ShowRecordPosition(DB::TClientDataSet &DataSet, const TStatusTextSetter &SetSimpleText,
                        const std::string &EmptyText)
{
    if (DataSet.ControlsDisabled() || !DataSet.Active() || !SetSimpleText)
        return;
    const int count = DataSet.RecordCount();
    // The engine numbers no row of an empty table; that is the empty table, not a new row.
    if (count == 0 && DataSet.State() != TDataSetState::dsInsert) {
        SetSimpleText(EmptyText);
        return;
    }
    const int recNo = DataSet.RecNo();
    // A negative number marks a new row that has no position yet. With recNo 3 and count 12 the
    // text is "Record 3 of 12".
    if (recNo < 0) {
        SetSimpleText("");
        return;
    }
    SetSimpleText("Record " + std::to_string(recNo) + " of " + std::to_string(count));
}

TDatabaseFile LoadDatabaseFile(DB::TClientDataSet &Table, const std::string &FileName, const std::string &IndexName,
                               std::string *Reason)
{
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined gives false and is
    // reported as Missing too.
    if (!std::filesystem::exists(FileName, ec))
        return TDatabaseFile::Missing;
    try {
        Table.LoadFromFile(FileName);
        if (!IndexName.empty())
            Table.SetIndexName(IndexName);
        // Logging starts after the rows are loaded and the index is chosen. A standard exception
        // from any of these three steps gives Corrupted, so an index name the table refuses with
        // one counts as well.
        Table.SetLogChanges(true);
    } catch (const DBStorage::EDataFileCorrupted &e) {
        if (Reason)
            *Reason = e.Why();
        return TDatabaseFile::Corrupted;
    } catch (const std::exception &e) {
        if (Reason)
            *Reason = e.what();
        return TDatabaseFile::Corrupted;
    }
    return TDatabaseFile::Loaded;
}

std::string CorruptedDatabaseText(const std::string &FirstLine, const std::string &Reason)
{
    return Reason.empty() ? FirstLine : FirstLine + "\r" + Reason;
}

void SaveDatabaseFile(DB::TClientDataSet &Table, const std::string &FileName)
{
    ForceFolderOf(FileName);
    Table.SaveToFile(FileName);
}

void SaveShowingErrors(const std::function<void()> &Save)
{
    try {
        // An empty Save throws std::bad_function_call, which is shown like other standard
        // exceptions. Something thrown that is not a std::exception passes through.
        Save();
    } catch (const std::exception &e) {
        Application().ShowError(e.what());
    }
}

void CreateMissingDatabase(const std::string &Message, const std::function<void()> &Save)
{
    Application().ShowInformation(Message);
    SaveShowingErrors(Save);
}

void TerminateOwningApplication(TComponent *Owner)
{
    // The cast gives null for a null owner as well as for one of another type, and both fall back
    // to the program's application.
    auto *app = dynamic_cast<TApplication *>(Owner);
    (app ? *app : Application()).Terminate();
}

void LabelFields(DB::TFieldDefs &Defs, std::initializer_list<std::pair<const char *, const char *>> Labels)
{
    for (const auto &[name, label] : Labels) {
        DB::TFieldDef *d = Defs.Find(name);
        // Labels are set one by one, so those ahead of an unknown name are already in place when
        // this throws.
        if (!d)
            throw DB::EDatabaseError(std::string("Field '") + name + "' not found");
        d->DisplayLabel = label;
    }
}

} // namespace Global
