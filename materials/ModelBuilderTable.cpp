// The model builder's splitting table: the in-memory table of measured DHRs and their
// splitting, its grid, navigator and record position, and the links of its charts. Kept
// apart from the charts: the chart's and the control library's bevel names are the same.
#include "materials/ModelBuilder.h"

#include "appkit/DeleteRecords.h"
#include "appkit/GlobalDB.h"
#include "appkit/ScopeGuards.h"
#include "controls/RzButton.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "appkit/WindowParts.h"
#include "platform/db/DBClient.h"
#include "platform/widgets/OwnedModal.h"

#include <memory>

using WindowParts::Make;

// Keeps the user's measured DHRs and their computed splitting in one in-memory dataset, and passes
// them to and from the rest of the builder as vectors of TSplitRow. CreateSplittingTable has to
// run first, since SetRows and the erase handler use cdsSDHR unchecked, while Rows and CurrentRow
// accept its absence. A user's edit reaches the charts through the dataset's events. Walks and
// refills made by code raise ModelBuilderUpdating to silence those events, and SetRows then
// refreshes charts and position once, at its end.
void TFModelBuilder::CreateSplittingTable(TWinControl *Parent)
{
    using namespace DB;
    cdsSDHR = new TClientDataSet(this);
    cdsSDHR->SetName("cdsSDHR");
    TFieldDefs &f = cdsSDHR->FieldDefs();
    // A wavelength of 0 or below has no meaning; the bounds are those of the fitting window's
    // and the materials window's spectral rows, where the table's rows go.
    TFieldDef &wl = f.Add("WL", TFieldType::ftFloat, 0, true);
    wl.MinValue = ModelBuilder::MinWavelength;
    wl.MaxValue = ModelBuilder::MaxWavelength;
    wl.DisplayFormat = "###0.######";
    TFieldDef &sdhr = f.Add("SDHR", TFieldType::ftFloat, 0, true);
    sdhr.MinValue = 0;
    sdhr.MaxValue = 1;
    sdhr.DisplayFormat = "0.0#######";
    // Unlike WL and SDHR these fields are not required, so a row can be posted before its
    // splitting is computed; Rows() reads a blank RD as "not computed".
    for (const char *name : {"SDHR_D", "SDHR_S", "SDHR_G", "RD", "RS", "RG"})
        f.Add(name, TFieldType::ftFloat).DisplayFormat = "0.0#######";
    // Messages about a field name it as the grid does.
    Global::LabelFields(f, {{"WL", "Wavelength (\xC2\xB5m)"},
                            {"SDHR", "DHR(IA)"},
                            {"SDHR_D", "DHR_d"},
                            {"SDHR_S", "SDHR_qs(IA)"},
                            {"SDHR_G", "DHR_g(IA)"},
                            {"RD", "R_d"},
                            {"RS", "R_qs"},
                            {"RG", "R_g"}});
    // The index keeps the rows in wavelength order whatever order they are entered in, and allows
    // one row per wavelength. Fields and index must be defined before CreateDataSet, which builds
    // the table from them.
    cdsSDHR->IndexDefs().Add("cdsSDHRIndex1", "WL", ixPrimary | ixUnique);
    cdsSDHR->SetIndexName("cdsSDHRIndex1");
    cdsSDHR->CreateDataSet();
    dsSDHR = new TDataSource(this);
    dsSDHR->SetDataSet(cdsSDHR);

    auto *pnlTable = Make<TRzPanel>(this, Parent, "pnlSplittingTable");
    pnlTable->SetAlign(Controls::alBottom);
    pnlTable->SetHeight(240);
    pnlTable->SetBorderOuter(RzCommon::fsNone);
    navSDHR = Make<TDBNavigator>(this, pnlTable, "navSDHR");
    navSDHR->SetAlign(Controls::alTop);
    navSDHR->SetHeight(25);
    navSDHR->SetDataSource(dsSDHR);
    // Movement buttons only: rows are typed in the grid or come through SetRows.
    navSDHR->SetVisibleButtons({RzDBNav::nbFirst, RzDBNav::nbPrior, RzDBNav::nbNext, RzDBNav::nbLast});
    sbSDHR = WindowParts::MakeStatusBar(this, pnlTable, "sbSDHR");
    dbsgSDHR = Make<TRzDBGrid>(this, pnlTable, "dbsgSDHR");
    dbsgSDHR->SetAlign(Controls::alClient);
    dbsgSDHR->SetDataSource(dsSDHR);
    dbsgSDHR->SetAltRowShading(true);
    dbsgSDHR->AddColumn("WL", "Wavelength (\xC2\xB5m)", 120);
    dbsgSDHR->AddColumn("SDHR", "DHR(IA)", 100);
    // The results are read-only in the grid, so a user cannot make them disagree with the WL and
    // SDHR they were computed from.
    for (const auto &[field, title] : {std::pair{"SDHR_D", "DHR_d"}, std::pair{"SDHR_S", "SDHR_qs(IA)"},
                                       std::pair{"SDHR_G", "DHR_g(IA)"}, std::pair{"RD", "R_d"},
                                       std::pair{"RS", "R_qs"}, std::pair{"RG", "R_g"}})
        dbsgSDHR->AddColumn(field, title, 100)->ReadOnly = true;

    // A posted or deleted row shows on the charts at once; the position follows the cursor.
    auto changed = [this](TDataSet *) {
        // Without this test SetRows would redraw the charts once for each row it posts.
        if (ModelBuilder::ModelBuilderUpdating)
            return;
        RefreshSplittingCharts();
        ShowSplittingPosition();
    };
    cdsSDHR->AfterPost = changed;
    cdsSDHR->AfterDelete = changed;
    cdsSDHR->AfterScroll = [this](TDataSet *) {
        if (!ModelBuilder::ModelBuilderUpdating)
            ShowSplittingPosition();
    };
    // Leaving the grid posts a half-typed row, which then reaches the charts through AfterPost.
    dbsgSDHR->OnExit = [this](TObject *) { Global::PostIfEditing(*cdsSDHR); };
    ShowSplittingPosition();
}

TRzURLLabel *TFModelBuilder::SeparateLink(TWinControl *Parent, const char *Name)
{
    // Each link gets its own strip, named after it, so that several links under one parent do not
    // clash in name or place.
    auto *strip = Make<TRzPanel>(this, Parent, (std::string("pnl") + Name).c_str());
    strip->SetAlign(Controls::alBottom);
    strip->SetHeight(20);
    strip->SetBorderOuter(RzCommon::fsNone);
    return WindowParts::MakeSeparateLink(this, strip, Name);
}

void TFModelBuilder::ShowSplittingPosition()
{
    Global::ShowRecordPosition(*cdsSDHR, [this](const std::string &t) { sbSDHR->SetSimpleCaption(t); });
}

// Reads the table from first row to last, so the vector comes out in wavelength order. The walk
// moves the dataset's own cursor, hence the saved position and the two guards.
std::vector<ModelBuilder::TSplitRow> TFModelBuilder::Rows()
{
    std::vector<ModelBuilder::TSplitRow> rows;
    if (!cdsSDHR || cdsSDHR->IsEmpty())
        return rows;
    const int keep = cdsSDHR->RecNo();
    TFlagGuard updating(ModelBuilder::ModelBuilderUpdating);
    TControlsDisabled quiet(*cdsSDHR);
    // A blank field reads as 0, which alone cannot be told from a computed zero; Computed makes
    // the difference.
    auto value = [this](const char *name) {
        DB::TField *f = cdsSDHR->FieldByName(name);
        return f->IsNull() ? 0.0L : static_cast<long double>(f->AsFloat());
    };
    for (cdsSDHR->First(); !cdsSDHR->Eof(); cdsSDHR->Next()) {
        ModelBuilder::TSplitRow r;
        r.WL = value("WL");
        r.SDHR = value("SDHR");
        r.SDHR_D = value("SDHR_D");
        r.SDHR_S = value("SDHR_S");
        r.SDHR_G = value("SDHR_G");
        r.RD = value("RD");
        r.RS = value("RS");
        r.RG = value("RG");
        // RD can stand for all six results because SetRows writes them together or not at all.
        r.Computed = !cdsSDHR->FieldByName("RD")->IsNull();
        rows.push_back(r);
    }
    // Record numbers start at 1, so a lower value is no place to return to. The guards are still
    // in force here, and the move back goes unannounced.
    if (keep >= 1)
        cdsSDHR->SetRecNo(keep);
    return rows;
}

void TFModelBuilder::SetRows(const std::vector<ModelBuilder::TSplitRow> &Rows)
{
    {
        // The inner block ends both guards before the charts and the position are refreshed.
        TFlagGuard updating(ModelBuilder::ModelBuilderUpdating);
        TControlsDisabled quiet(*cdsSDHR);
        Global::PostIfEditing(*cdsSDHR);
        Global::ClearDataSet(*cdsSDHR);
        for (const ModelBuilder::TSplitRow &r : Rows) {
            cdsSDHR->Append();
            cdsSDHR->FieldByName("WL")->SetAsFloat(double(r.WL));
            cdsSDHR->FieldByName("SDHR")->SetAsFloat(double(r.SDHR));
            // An uncomputed row keeps its six results blank rather than zero, so Rows() gives it
            // back with Computed false.
            if (r.Computed) {
                const std::pair<const char *, long double> results[] = {
                    {"SDHR_D", r.SDHR_D}, {"SDHR_S", r.SDHR_S}, {"SDHR_G", r.SDHR_G},
                    {"RD", r.RD},         {"RS", r.RS},         {"RG", r.RG}};
                for (const auto &[name, v] : results)
                    cdsSDHR->FieldByName(name)->SetAsFloat(double(v));
            }
            cdsSDHR->Post();
        }
        cdsSDHR->First();
    }
    RefreshSplittingCharts();
    ShowSplittingPosition();
}

// Turns the 1-based record number into an index into the vector from Rows(): record 3 is index 2.
// With no table or no rows it is -1.
int TFModelBuilder::CurrentRow() const { return cdsSDHR && !cdsSDHR->IsEmpty() ? cdsSDHR->RecNo() - 1 : -1; }

void TFModelBuilder::btnEraseClick(TObject *)
{
    if (cdsSDHR->IsEmpty())
        return;
    // A row still being edited is stored first, so the dialog works on posted rows.
    Global::PostIfEditing(*cdsSDHR);
    DeleteRecords::DeleteKind = 11;
    {
        Forms::ShowOwnedModal<TFDeleteRecords>(this, cdsSDHR);
    }
    RefreshSplittingCharts();
    spState->SetCaption("");
    edIA0->SetText("");
    ShowSplittingPosition();
}

// Lists the model's inputs, the table with its navigator, and the buttons that start other work or
// close the window. Nothing is changed here. A new control that edits inputs or rows belongs in
// the list too.
std::vector<TControl *> TFModelBuilder::RunDisturbers() const
{
    return {edKD,      edRD,          edKS,      edRS,        edSigmaS,     edKG,         edRG,
            edSigmaG,  edAngRes,      edIA,      edNIA,       edIAMin,      edIAMax,      rgPlotFor,
            cbInteractive, btnRefresh, edIA0,     btnLoad,      btnCompute,   btnSaveTable,
            btnErase,  btnPlot2D,     btnPlot3D, btnPlotDHRIA, btnPlotDHRWL, btnSave3C,   btnExport,
            btnClose,  dbsgSDHR,      navSDHR};
}
