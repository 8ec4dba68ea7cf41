#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "appkit/ScopeGuards.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBStorage.h"

#include <filesystem>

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

void ClearDataSet(DB::TDataSet &DataSet)
{
    TBusyCursor busy;
    TControlsDisabled disabled(DataSet);
    while (DataSet.RecordCount() > 0) {
        const int before = DataSet.RecordCount();
        // On a pending insert, Delete only drops the new row; the stored rows go next round.
        const bool inserting = DataSet.State() == TDataSetState::dsInsert;
        DataSet.Delete();
        // A delete that removed nothing must not spin for ever.
        if (!inserting && DataSet.RecordCount() >= before)
            break;
    }
}

void ShowRecordPosition(DB::TClientDataSet &DataSet, const TStatusTextSetter &SetSimpleText)
{
    if (DataSet.ControlsDisabled() || !DataSet.Active() || !SetSimpleText)
        return;
    const int count = DataSet.RecordCount();
    // The engine numbers no row of an empty table; that is the empty table, not a new row.
    if (count == 0 && DataSet.State() != TDataSetState::dsInsert) {
        SetSimpleText("Dataset is empty");
        return;
    }
    const int recNo = DataSet.RecNo();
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
    if (!std::filesystem::exists(FileName, ec))
        return TDatabaseFile::Missing;
    try {
        Table.LoadFromFile(FileName);
        if (!IndexName.empty())
            Table.SetIndexName(IndexName);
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
    auto *app = dynamic_cast<TApplication *>(Owner);
    (app ? *app : Application()).Terminate();
}

} // namespace Global
