// The main window's Load and Save commands of viewing conditions, wavelengths and
#include "appkit/ScopeGuards.h"
// temperature distributions.
#include "app/DatasetFiles.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "app/Main.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"

using DB::TClientDataSet;
using DB::TDataSetState;

namespace {

// The row is the kind of viewing condition as kept in ViewIndex, 0 to 2, and the column is the
// place of a value in a TViewingCondition. Kind 0 has three fields, so its fourth place is nullptr
// and LoadViewingConditions skips it.
const char *const ParamNames[3][4] = {{"XB", "YB", "RB", nullptr}, {"XF", "YF", "ZF", "Beta"}, {"XD", "YD", "HD", "RD"}};

// A name that is empty or all blanks counts as no choice, and the commands below then return
// without a message.
bool Chosen(const std::string &FileName)
{
    return !SysUtils::Trim(FileName).empty();
}

// Drops a row whose post was refused. The state is tested first, so a table that has already left
// the insert state is not touched.
void CancelInsert(DB::TDataSet &DataSet)
{
    if (DataSet.State() == TDataSetState::dsInsert)
        DataSet.Cancel();
}

} // namespace

// Adds one row per wavelength and returns how many were refused. Each value has its own try block,
// so a refused one does not stop the rest: if 1, 2, 2, 3 are given and the second 2 is refused,
// three rows stay and the result is 1.
int Main::AppendWavelengths(DB::TDataSet &Table, const std::vector<long double> &Wavelengths)
{
    int refused = 0;
    for (long double w : Wavelengths) {
        try {
            Table.Append();
            Table.FieldByName("WL")->SetAsFloat(double(w));
            Table.Post();
        } catch (const DB::EDatabaseError &) {
            // An equal wavelength is already in.
            CancelInsert(Table);
            ++refused;
        }
    }
    return refused;
}

void TFMain::SaveViewingConditions()
{
    // A pending edit is posted first, so that it is in the table before the dataset is packed.
    Global::PostIfEditing(*cdsDatasets);
    std::string error;
    if (!PackCurrentDataset(Main::psGeneral | Main::psViewingConditions, error)) {
        Application().ShowError(error);
        return;
    }
    Global::PostIfEditing(*cdsDatasets);
    const DatasetRecord &cd = Global::CurrentDataset;
    const std::string proposed = DatasetFiles::ViewingConditionsFileName(
        cdsDatasets->FieldByName("DatasetName")->AsString(), cdsDatasets->FieldByName("DateTime")->AsDateTime(),
        cd.ViewIndex);
    const std::string file = Global::SaveTextFileDialog("Viewing Conditions", Global::DatasetsVCFolder, proposed);
    if (!Chosen(file))
        return;
    std::vector<DatasetFiles::TViewingCondition> rows;
    // The parameter arrays are read from index 1 up to NVC, not from 0. Kind 0 has no fourth
    // parameter, so 0 is put in its place and whatever VCParam4 holds is ignored.
    for (int j = 1; j <= cd.NVC; ++j)
        rows.push_back({cd.VCParam1[j], cd.VCParam2[j], cd.VCParam3[j], cd.ViewIndex == 0 ? 0.0L : cd.VCParam4[j]});
    try {
        DatasetFiles::WriteViewingConditions(file, cd.ViewIndex, rows);
    } catch (const SysUtils::EInOutError &) {
        Application().ShowError("Error writing file");
    }
}

void TFMain::LoadViewingConditions()
{
    if (cdsDatasets->IsEmpty())
        return;
    const std::string file = Global::OpenTextFileDialog("Viewing Conditions", Global::DatasetsVCFolder);
    if (!Chosen(file))
        return;
    DatasetFiles::TViewingConditionFile content;
    try {
        // The whole file is read before the question is asked and before a row is erased, so a
        // file that cannot be read leaves the stored conditions as they were.
        content = DatasetFiles::ReadViewingConditions(file);
    } catch (const DatasetFiles::EFileOpenError &) {
        Application().ShowError("Error reading file");
        return;
    } catch (const SysUtils::EInOutError &e) {
        Application().ShowError("Error reading file \"" + file + "\"\r" + e.what());
        return;
    }
    // Told before the question below, so the user knows that the list is cut short when agreeing
    // to lose the old one.
    if (content.Truncated)
        Application().ShowInformation("File contains too many Viewing Conditions\rOnly "
                                      + std::to_string(MaxViewingConditions) + " will be entered");
    if (Application().AskYesNo("All existing Viewing Conditions (if any) will be erased\rContinue?") != Dialogs::mrYes)
        return;
    // The kind found in the file becomes the kind of the dataset, and it is posted before the rows
    // go into the table of that same kind.
    cdsDatasets->Edit();
    cdsDatasets->FieldByName("ViewIndex")->SetAsInteger(content.Kind);
    cdsDatasets->Post();
    TClientDataSet &t = *ViewingConditionTable(content.Kind);
    Global::ClearDataSet(t);
    {
        TControlsDisabled off(t);
        for (const DatasetFiles::TViewingCondition &c : content.Conditions) {
            {
                // One guard per row: if setting a field or posting throws, the half-filled row is
                // cancelled and the exception goes on to the caller. Rows posted earlier stay.
                TOnFailure undo([&] { CancelInsert(t); });
                t.Append();
                for (int k = 0; k < 4; ++k)
                    if (ParamNames[content.Kind][k])
                        t.FieldByName(ParamNames[content.Kind][k])->SetAsFloat(double(c[std::size_t(k)]));
                t.Post();
            }
        }
    }
    Global::PostIfEditing(*cdsDatasets);
}

void TFMain::SaveWavelengths()
{
    if (cdsDatasets->IsEmpty())
        return;
    const std::string proposed =
        Global::SanitiseFileName(cdsDatasets->FieldByName("DatasetName")->AsString()) + "_WL";
    const std::string file = Global::SaveTextFileDialog("", Global::DatasetsWLFolder, proposed);
    if (!Chosen(file))
        return;
    std::vector<long double> values;
    {
        TClientDataSet &t = *cdsWL;
        TControlsDisabled off(t);
        // The walk moves the cursor, so the row number is remembered and set again afterwards.
        // Without a current row there is nothing to return to, hence the test for a number above
        // 0.
        const int recNo = t.RecNo();
        for (t.First(); !t.Eof(); t.Next())
            values.push_back(t.FieldByName("WL")->AsFloat());
        if (recNo > 0)
            t.SetRecNo(recNo);
    }
    try {
        DatasetFiles::WriteWavelengths(file, values);
    } catch (const SysUtils::EInOutError &) {
        Application().ShowError("Cannot save file " + file);
    }
}

void TFMain::LoadWavelengths()
{
    if (cdsDatasets->IsEmpty())
        return;
    const std::string file = Global::OpenTextFileDialog("", Global::DatasetsWLFolder);
    if (!Chosen(file))
        return;
    std::vector<long double> values;
    try {
        values = DatasetFiles::ReadWavelengths(file);
    } catch (const DatasetFiles::EFileOpenError &) {
        Application().ShowError("Cannot open file " + file);
        return;
    } catch (const SysUtils::EInOutError &e) {
        Application().ShowError("Error reading file " + file + "\r" + e.what());
        return;
    }
    TClientDataSet &t = *cdsWL;
    // The question is asked only when there are rows to lose. The file has been read by now, so
    // answering No or failing to read it both leave the table unchanged.
    if (t.RecordCount() > 0 && Application().AskYesNo("All wavelengths will be erased.\rContinue?") != Dialogs::mrYes)
        return;
    Global::ClearDataSet(t);
    {
        TControlsDisabled off(t);
        Main::AppendWavelengths(t, values);
    }
    Global::PostIfEditing(*cdsDatasets);
}

void TFMain::SaveTemperatureDistribution()
{
    if (cdsDatasets->IsEmpty())
        return;
    // The points are collected before the file dialog opens, so a point without a temperature is
    // reported before the user has to choose a name.
    std::vector<DatasetFiles::TTemperaturePoint> points;
    {
        TClientDataSet &t = *cdsTD;
        TControlsDisabled off(t);
        const int recNo = t.RecNo();
        std::string missing;
        for (t.First(); !t.Eof(); t.Next()) {
            const DB::TField *T = t.FieldByName("T");
            if (T->IsNull()) {
                missing = "Temperature for Xi = " + SysUtils::FloatToStr(t.FieldByName("Xi")->AsFloat())
                          + " is not specified";
                // Leaves the loop and not the method, so that the cursor is put back below before
                // the message is shown.
                break;
            }
            points.push_back({t.FieldByName("Xi")->AsFloat(), T->AsFloat()});
        }
        if (recNo > 0)
            t.SetRecNo(recNo);
        if (!missing.empty()) {
            Application().ShowError(missing);
            return;
        }
    }
    const std::string proposed =
        Global::SanitiseFileName(cdsDatasets->FieldByName("DatasetName")->AsString() + "_TD");
    const std::string file =
        Global::SaveTextFileDialog("Temperature Distribution", Global::DatasetsTDFolder, proposed);
    if (!Chosen(file))
        return;
    try {
        DatasetFiles::WriteTemperatureDistribution(file, points);
    } catch (const SysUtils::EInOutError &e) {
        Application().ShowError(e.what());
    }
}

void TFMain::LoadTemperatureDistribution()
{
    std::string error;
    // The load goes ahead only if the general and geometry parts of the dataset can be packed;
    // otherwise the reason is shown and no file is asked for.
    if (!PackCurrentDataset(Main::psGeneral | Main::psGeometry, error)) {
        Application().ShowError(error);
        return;
    }
    const std::string file = Global::OpenTextFileDialog("Temperature Distribution", Global::DatasetsTDFolder);
    if (!Chosen(file))
        return;
    std::vector<DatasetFiles::TTemperaturePoint> points;
    try {
        points = DatasetFiles::ReadTemperatureDistribution(file);
    } catch (const DatasetFiles::EFileOpenError &e) {
        Application().ShowError(e.what());
        return;
    } catch (const SysUtils::EInOutError &e) {
        Application().ShowError("Error reading file \"" + file + "\"\r" + e.what());
        return;
    }
    TClientDataSet &t = *cdsTD;
    if (t.RecordCount() > 0) {
        if (Application().AskYesNo("All existing temperature records will be erased\r"
                                   "This operation is irreversible\rContinue?")
            != Dialogs::mrYes)
            return;
        Global::ClearDataSet(t);
    }
    {
        TControlsDisabled off(t);
        for (const DatasetFiles::TTemperaturePoint &p : points) {
            // The try block is inside the loop, so a refused point is cancelled and reported, and
            // the following points are still entered.
            try {
                t.Append();
                t.FieldByName("Xi")->SetAsFloat(double(p.Xi));
                t.FieldByName("T")->SetAsFloat(double(p.T));
                t.Post();
            } catch (const DB::EDatabaseError &) {
                CancelInsert(t);
                Application().ShowInformation("Duplicate point\rSkipped");
            }
        }
    }
    Global::PostIfEditing(*cdsDatasets);
}
