// The materials window itself: its controls, the events of its two tables, sorting and
// finding, selection for the main window, the partial-reflectance chart and the erase
// commands. The database and the record and file services are in Materials.cpp.
#include "materials/Materials.h"

#include "appkit/DeleteRecords.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalDB.h"
#include "appkit/ScopeGuards.h"
#include "controls/RzButton.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadGrp.h"
#include "materials/DHRIA.h"
#include "materials/DHRWL.h"
#include "materials/ModelBuilder.h"
#include "materials/Plot2D.h"
#include "materials/Plot3D.h"
#include "appkit/WindowParts.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/OwnedModal.h"

#include <algorithm>
#include <memory>

using WindowParts::Make;
using WindowParts::MakeStatusBar;

namespace {

// The record position as the shared helper words it.
std::string PositionText(DB::TClientDataSet &ds, const char *EmptyText)
{
    // The helper delivers its text through a callback, so a local catches it here. The status bars
    // are fed by the same helper, which keeps the returned text and the shown text in the same
    // words.
    std::string text;
    Global::ShowRecordPosition(ds, [&](const std::string &t) { text = t; }, EmptyText);
    return text;
}

} // namespace

// Builds the controls from the outside in: each gets its parent when it is made, so a panel must
// exist before anything that stands on it. The data sources must exist too, since the grids,
// navigators and editors are handed them here. Apart from the resize handler of pnlRight, the
// events are left to ConnectEvents, which has to run afterwards.
void TFMaterials::CreateControls()
{
    SetBorderStyle(Forms::bsSizeable);
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(1100);
    SetClientHeight(700);

    // The form is the owner and frees the button with itself. The parent decides where the button
    // appears, and left and top count from that parent's corner.
    auto button = [this](TWinControl *parent, const char *name, const std::string &caption, const std::string &hint,
                         int left, int top, int width) {
        auto *b = Make<TRzBitBtn>(this, parent, name);
        b->SetBounds(left, top, width, 27);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        return b;
    };
    auto label = [this](TWinControl *parent, const std::string &caption, int left, int top, int width) {
        auto *l = new TRzLabel(this);
        l->SetParent(parent);
        l->SetBounds(left, top, width, 17);
        l->SetCaption(caption);
        return l;
    };
    auto grid = [this](TWinControl *parent, const char *name, DB::TDataSource *source) {
        auto *g = Make<TRzDBGrid>(this, parent, name);
        g->SetAlign(Controls::alClient);
        g->SetDataSource(source);
        g->SetAltRowShading(true);
        return g;
    };
    auto navigator = [this](TWinControl *parent, const char *name, DB::TDataSource *source) {
        auto *n = Make<TDBNavigator>(this, parent, name);
        n->SetAlign(Controls::alTop);
        n->SetHeight(25);
        n->SetDataSource(source);
        return n;
    };

    // ---- left: the list of materials and the current material's model
    pnlLeft = Make<TRzPanel>(this, this, "pnlLeft");
    pnlLeft->SetAlign(Controls::alLeft);
    pnlLeft->SetWidth(440);
    pnlLeft->SetBorderOuter(RzCommon::fsNone);

    auto *pnlFind = Make<TRzPanel>(this, pnlLeft, "pnlFind");
    pnlFind->SetAlign(Controls::alTop);
    pnlFind->SetHeight(78);
    pnlFind->SetBorderOuter(RzCommon::fsNone);
    rgSortBy = Make<TRzRadioGroup>(this, pnlFind, "rgSortBy");
    rgSortBy->SetItemHotTrack(true);
    rgSortBy->SetTransparent(true);
    rgSortBy->SetBounds(6, 4, 180, 68);
    rgSortBy->SetCaption("Sort by");
    rgSortBy->Items().Add("Date and Time");
    rgSortBy->Items().Add("Material Name");
    // The first item stands for date order. Choosing it here runs no sort, as rgSortByClick is not
    // connected yet; FormShow applies the chosen order to the table.
    rgSortBy->SetItemIndex(0);
    // Sorting apart from finding.
    WindowParts::MakeDivider(this, pnlFind, "dvSortFind", 189, 8, 60);
    lblFind = label(pnlFind, "Find by Material Name: ", 196, 14, 200);
    lblFind->SetName("lblFind");
    edFind = Make<TRzEdit>(this, pnlFind, "edFind");
    edFind->SetBounds(196, 36, 236, 23);
    edFind->SetHint("Type the beginning of a material name");
    edFind->SetShowHint(true);

    navMaterials = navigator(pnlLeft, "navMaterials", dsMaterials);
    // Controls aligned to the top are stacked by their Top. The find panel is 78 high, so 80 puts
    // the navigator under it and not above it.
    navMaterials->SetTop(80);

    sbMaterials = MakeStatusBar(this, pnlLeft, "sbMaterials");

    auto *pnlLeftButtons = Make<TRzPanel>(this, pnlLeft, "pnlLeftButtons");
    pnlLeftButtons->SetAlign(Controls::alBottom);
    pnlLeftButtons->SetHeight(74);
    pnlLeftButtons->SetBorderOuter(RzCommon::fsNone);
    // The material's model apart from the commands below it.
    WindowParts::MakeSeparator(this, pnlLeftButtons, "sepMaterialButtons", 6, 2, 428, RzCommon::orHorizontal, true);
    // Three buttons of 136 with gaps of 8 make a row: they start at 6, 150 and 294, and the last
    // ends at 430, inside the panel's width of 440. The first row ends at 6 + 27 = 33, so the
    // second can start at 40.
    btnSelect = button(pnlLeftButtons, "btnSelect", "Select", "Select the current material and close window", 6, 6,
                       136);
    btnLoad3C = button(pnlLeftButtons, "btnLoad3C", "Load from *.3C", "Load a material from a 3C file", 150, 6, 136);
    btnSave3C = button(pnlLeftButtons, "btnSave3C", "Save as *.3C", "Save the current material in a 3C file", 294, 6,
                       136);
    btnClone = button(pnlLeftButtons, "btnClone", "Clone", "Copy the current material under a new name", 6, 40, 136);
    btnErase = button(pnlLeftButtons, "btnErase", "Erase", "Delete multiple materials", 150, 40, 136);
    btnClose = button(pnlLeftButtons, "btnClose", "Close", "Close window", 294, 40, 136);

    auto *pnlModel = Make<TRzPanel>(this, pnlLeft, "pnlModel");
    pnlModel->SetAlign(Controls::alBottom);
    pnlModel->SetHeight(230);
    pnlModel->SetBorderOuter(RzCommon::fsNone);
    gbRemarks = Make<TRzGroupBox>(this, pnlModel, "gbRemarks");
    gbRemarks->SetBounds(6, 2, 428, 96);
    gbRemarks->SetAnchors({Controls::akLeft, Controls::akTop, Controls::akRight});
    gbRemarks->SetCaption("Remarks");
    dbmRem = Make<TRzDBMemo>(this, gbRemarks, "dbmRem");
    dbmRem->SetAlign(Controls::alClient);
    dbmRem->SetDataSource(dsMaterials);
    dbmRem->SetDataField("Rem");
    dbmRem->SetScrollBars(StdCtrls::ssVertical);

    gbModel = Make<TRzGroupBox>(this, pnlModel, "gbModel");
    gbModel->SetBounds(6, 102, 428, 124);
    gbModel->SetAnchors({Controls::akLeft, Controls::akTop, Controls::akRight});
    gbModel->SetCaption("Three-Component Reflectance Model");
    // Makes a caption and its edit box as a pair. The caption sits 3 lower than the box so that
    // their texts line up, and the box begins 78 to the right: with left at 4 it runs from 82 to
    // 202, just inside a column 204 wide. The field name must be one the materials table has.
    auto edit = [&](TWinControl *parent, const char *name, const char *field, const std::string &caption,
                    const std::string &hint, int left, int top) {
        label(parent, caption, left, top + 3, 76);
        auto *e = Make<TRzDBEdit>(this, parent, name);
        e->SetBounds(left + 78, top, 120, 23);
        e->SetDataSource(dsMaterials);
        e->SetDataField(field);
        e->SetHint(hint);
        e->SetShowHint(true);
        return e;
    };
    // The weights and the widths are two columns, each on a borderless panel of its own, so
    // that Tab goes down the weights and then down the widths.
    auto column = [&](const char *name, const std::string &heading, int left) {
        auto *p = Make<TRzPanel>(this, gbModel, name);
        p->SetBounds(left, 16, 204, 102);
        p->SetBorderOuter(RzCommon::fsNone);
        p->SetTransparent(true);
        label(p, heading, 4, 4, 120);
        return p;
    };
    // The columns run from 6 to 210 and from 218 to 422, which fits the group box's width of 428.
    TRzPanel *weights = column("pnlWeights", "Weights", 6);
    TRzPanel *widths = column("pnlWidths", "Lobe Widths", 218);
    // The editors work on the table's own values, so the weights shown need not sum to 1. They are
    // normalised only in a packed record: 2, 1 and 1 stay as typed here and are packed as 0.5,
    // 0.25 and 0.25.
    dbeKD = edit(weights, "dbeKD", "KD", "Diffuse:", "Weight of the diffuse component", 4, 24);
    dbeKS = edit(weights, "dbeKS", "KS", "Specular:", "Weight of the quasi-specular component", 4, 50);
    dbeKG = edit(weights, "dbeKG", "KG", "Glossy:", "Weight of the glossy component", 4, 76);
    dbeSigmaS = edit(widths, "dbeSigmaS", "SigmaS", "Specular:", "Width of the quasi-specular lobe", 4, 24);
    dbeSigmaG = edit(widths, "dbeSigmaG", "SigmaG", "Glossy:", "Width of the glossy lobe", 4, 50);

    dbgMaterials = grid(pnlLeft, "dbgMaterials", dsMaterials);
    dbgMaterials->AddColumn("MaterialName", "Material Name", 250);
    // LoadMaterialRecord finds a material by its name and exact creation date-time, so a date
    // changed by hand would cut the material off from whoever kept the old pair.
    dbgMaterials->AddColumn("DateTime", "Date and Time", 140)->ReadOnly = true;

    // ---- right: the spectral partial reflectances of the current material
    pnlBase = Make<TRzPanel>(this, this, "pnlBase");
    pnlBase->SetAlign(Controls::alClient);
    pnlBase->SetCaption("Database is Empty");
    pnlBase->Font().SetSize(14);
    pnlBase->SetBorderOuter(RzCommon::fsLowered);

    // This panel fills pnlBase and so hides its caption. ShowMaterialState makes it invisible when
    // there are no materials, and the caption then shows through.
    pnlRight = Make<TRzPanel>(this, pnlBase, "pnlRight");
    pnlRight->SetAlign(Controls::alClient);
    pnlRight->SetBorderOuter(RzCommon::fsNone);
    pnlRight->SetCaption("");
    // The large type is for the empty-database caption only.
    pnlRight->SetFont(Font());

    auto *pnlChart = Make<TRzPanel>(this, pnlRight, "pnlChart");
    pnlChart->SetAlign(Controls::alTop);
    pnlChart->SetHeight(340);
    pnlChart->SetBorderOuter(RzCommon::fsNone);
    urlShowInSeparateWindow = Make<TRzURLLabel>(this, pnlChart, "urlShowInSeparateWindow");
    urlShowInSeparateWindow->SetCaption("Show in Separate Window");
    urlShowInSeparateWindow->SetAlign(Controls::alBottom);
    urlShowInSeparateWindow->SetAlignment(Controls::taRightJustify);
    urlShowInSeparateWindow->SetHeight(18);
    urlShowInSeparateWindow->SetHint("Show the graph in a separate window");
    urlShowInSeparateWindow->SetShowHint(true);

    CreateChart(pnlChart);
    // The chart takes about half of the height that the buttons and the status bar leave.
    pnlRight->OnResize = [pnlChart](TObject *Sender) {
        // The three numbers are the heights of the button panel, the status bar and the navigator,
        // 119 in all. What remains is shared between the chart and the spectral grid.
        const int room = static_cast<TControl *>(Sender)->ClientHeight() - 74 - 20 - 25;
        // The chart gets 11/20 of the room but at least 240. A client height of 700 leaves 581,
        // and 581 * 11 / 20 gives 319; below a client height of 556 the minimum applies and the
        // grid alone shrinks. The multiplication has to come first, as 11 / 20 in integers is 0.
        pnlChart->SetHeight(std::max(240, room * 11 / 20));
    };

    navSpectral = navigator(pnlRight, "navSpectral", dsSpectral);
    // As on the left: the chart panel is 340 high at first, so a Top of 342 places the navigator
    // below it.
    navSpectral->SetTop(342);
    sbSpectral = MakeStatusBar(this, pnlRight, "sbSpectral");

    auto *pnlRightButtons = Make<TRzPanel>(this, pnlRight, "pnlRightButtons");
    pnlRightButtons->SetAlign(Controls::alBottom);
    pnlRightButtons->SetHeight(74);
    pnlRightButtons->SetBorderOuter(RzCommon::fsNone);
    btnLoadSPR = button(pnlRightButtons, "btnLoadSPR", "Load",
                        "Load spectral partial reflectances from a text file", 6, 6, 100);
    btnSaveSPR = button(pnlRightButtons, "btnSaveSPR", "Save",
                        "Save spectral partial reflectances in a text file", 112, 6, 100);
    btnEraseSPR = button(pnlRightButtons, "btnEraseSPR", "Erase", "Delete multiple spectral partial reflectances",
                         218, 6, 100);
    btnModelBuilder = button(pnlRightButtons, "btnModelBuilder", "BRDF Model Builder",
                             "Build a reflectance model from spectral reflectance", 340, 6, 300);
    btnPlotDHRIA = button(pnlRightButtons, "btnPlotDHRIA", "Plot DHR vs. IA",
                          "Directional-hemispherical reflectance against incidence angle", 6, 40, 150);
    btnPlotDHRWL = button(pnlRightButtons, "btnPlotDHRWL", "Plot DHR vs. WL",
                          "Directional-hemispherical reflectance against wavelength", 162, 40, 150);
    // The two plot buttons together span the same width as the model builder button above them:
    // 340 + 146 + 8 + 146 = 640, and 340 + 300 = 640.
    btnPlot2D = button(pnlRightButtons, "btnPlot2D", "Plot 2D BRDF", "In-plane reflectance plots", 340, 40, 146);
    btnPlot3D = button(pnlRightButtons, "btnPlot3D", "Plot 3D BRDF", "Three-dimensional reflectance plot", 494, 40,
                       146);

    dbgSpectral = grid(pnlRight, "dbgSpectral", dsSpectral);
    dbgSpectral->AddColumn("WL", "Wavelength (\xC2\xB5m)", 130);
    dbgSpectral->AddColumn("RD", "R_d", 110);
    dbgSpectral->AddColumn("RS", "R_qs", 110);
    dbgSpectral->AddColumn("RG", "R_g", 110);

    // Tab order as the window reads: the sort and find controls, the list of materials, its
    // remarks and model, its buttons; then the spectral grid above its buttons. The window
    // opens on the list, not in the find box, whose entering would change the sort order.
    pnlFind->SetTabOrder(0);
    dbgMaterials->SetTabOrder(1);
    pnlModel->SetTabOrder(2);
    pnlLeftButtons->SetTabOrder(3);
    // The grid was created after the button panel and would come after it in the tab order. Taking
    // over the panel's position moves the panel one place back.
    dbgSpectral->SetTabOrder(pnlRightButtons->TabOrder());
    SetActiveControl(dbgMaterials);

    // The user cannot shrink the window below the size that shows its controls: the two
    // columns with their buttons, the tables keeping a few rows (they give up room first).
    constexpr int TableRows = 80;
    KeepLeastSize(TSize(0, TableRows));
}

// Connects the tables and controls to the window's methods. It reaches through the pointers to all
// of them, so the tables and CreateControls must come first. The handlers hold a pointer to this
// window and are of use only as long as it lives.
void TFMaterials::ConnectEvents()
{
    dsMaterials->OnDataChange = [this](DB::TDataSource *s, DB::TField *f) { dsMaterialsDataChange(s, f); };
    cdsMaterials->AfterScroll = [this](DB::TDataSet *ds) { cdsMaterialsAfterScroll(ds); };
    dsSpectral->OnDataChange = [this](DB::TDataSource *s, DB::TField *f) { dsSpectralDataChange(s, f); };
    cdsSpectral->AfterScroll = [this](DB::TDataSet *) { ShowSpectralPosition(); };
    cdsSpectral->AfterPost = [this](DB::TDataSet *ds) { cdsSpectralAfterPostOrDelete(ds); };
    cdsSpectral->AfterDelete = [this](DB::TDataSet *ds) { cdsSpectralAfterPostOrDelete(ds); };
    // Leaving a grid posts its unfinished row, so a button clicked next works on stored values and
    // not on a row still being edited.
    dbgMaterials->OnExit = [this](TObject *) { Global::PostIfEditing(*cdsMaterials); };
    dbgSpectral->OnExit = [this](TObject *) { Global::PostIfEditing(*cdsSpectral); };
    dbgMaterials->OnDblClick = [this](TObject *s) { dbgMaterialsDblClick(s); };
    rgSortBy->OnClick = [this](TObject *s) { rgSortByClick(s); };
    edFind->OnEnter = [this](TObject *s) { edFindEnter(s); };
    edFind->OnChange = [this](TObject *s) { edFindChange(s); };
    OnShow = [this](TObject *s) { FormShow(s); };

    btnSelect->OnClick = [this](TObject *s) { btnSelectClick(s); };
    btnLoad3C->OnClick = [this](TObject *s) { btnLoad3CClick(s); };
    btnSave3C->OnClick = [this](TObject *s) { btnSave3CClick(s); };
    btnClone->OnClick = [this](TObject *s) { btnCloneClick(s); };
    btnErase->OnClick = [this](TObject *s) { btnEraseClick(s); };
    btnClose->OnClick = [this](TObject *s) { btnCloseClick(s); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnLoadSPR->OnClick = [this](TObject *s) { btnLoadSPRClick(s); };
    btnSaveSPR->OnClick = [this](TObject *s) { btnSaveSPRClick(s); };
    btnEraseSPR->OnClick = [this](TObject *s) { btnEraseSPRClick(s); };
    urlShowInSeparateWindow->OnClick = [this](TObject *s) { urlShowInSeparateWindowClick(s); };
    btnPlot3D->OnClick = [this](TObject *) {
        std::string error;
        // The model is packed before any window is made. A refusal, such as a material without
        // spectral rows, shows its message and leaves nothing to clean up.
        if (!PackCurrentModel(error)) {
            Application().ShowError(error);
            return;
        }
        // This window is made on the first use and kept in a global for the next clicks, unlike
        // the other plot windows, which are made anew for each click.
        if (!FPlot3D)
            FPlot3D = Application().CreateForm<TFPlot3D>();
        FPlot3D->ShowModal();
    };
    // The model builder opens without packing the current model, so a material that has no
    // spectral rows yet does not keep it shut.
    btnModelBuilder->OnClick = [this](TObject *) {
        Forms::ShowOwnedModal<TFModelBuilder>(this);
    };
    // The table and plot windows evaluate the current material at its current spectral row.
    auto showModel = [this](auto create) {
        std::string error;
        if (!PackCurrentModel(error)) {
            Application().ShowError(error);
            return;
        }
        Forms::ShowOwnedModal(create());
    };
    btnPlotDHRIA->OnClick = [this, showModel](TObject *) {
        showModel([this] { return std::unique_ptr<TFDHRIA>(new TFDHRIA(this)); });
    };
    btnPlotDHRWL->OnClick = [this, showModel](TObject *) {
        // The angle is a variable outside the window, so it is set before the window is built; a
        // value left from an earlier use does not carry over.
        DHRWL::DHRWLIncidenceAngle = 0;
        showModel([this] { return std::unique_ptr<TFDHRWL>(new TFDHRWL(this)); });
    };
    btnPlot2D->OnClick = [this, showModel](TObject *) {
        showModel([this] { return std::unique_ptr<TFPlot2D>(new TFPlot2D(this)); });
    };
}

// ---- table events ----------------------------------------------------------------------

std::string TFMaterials::MaterialsPositionText() const { return PositionText(*cdsMaterials, Materials::NoMaterialsText); }
std::string TFMaterials::SpectralPositionText() const
{
    return PositionText(*cdsSpectral, Materials::NoSpectralRowsText);
}

// Does nothing while BulkUpdate is set. Code that sets the flag must therefore call this again
// after clearing it, as btnEraseSPRClick does, or the status bar keeps its old text.
void TFMaterials::ShowSpectralPosition()
{
    if (Global::BulkUpdate)
        return;
    Global::ShowRecordPosition(*cdsSpectral, [this](const std::string &t) { sbSpectral->SetSimpleCaption(t); },
                               Materials::NoSpectralRowsText);
}

// Brings everything that depends on the materials table up to date in one go. It does not test
// BulkUpdate for itself, so event handlers must do so before calling it; FormShow and
// btnEraseClick call it directly.
void TFMaterials::ShowMaterialState()
{
    Global::ShowRecordPosition(*cdsMaterials, [this](const std::string &t) { sbMaterials->SetSimpleCaption(t); },
                               Materials::NoMaterialsText);
    ShowSpectralPosition();
    // The grid lays its columns out again when its width changes.
    const int w = dbgSpectral->Width();
    // Setting the width it already has would be no change, so the grid is made one pixel narrower
    // and then put back.
    dbgSpectral->SetWidth(w - 1);
    dbgSpectral->SetWidth(w);
    // A hidden window shows nothing, so it neither packs the material nor reports a
    // bad one: the chart is filled when the window comes up.
    if (Visible())
        RefreshPartialsChart();
    // Active is tested first, so a closed table is not asked for its record count. With no
    // materials the panel goes and the empty-database caption appears.
    pnlRight->SetVisible(cdsMaterials->Active() && cdsMaterials->RecordCount() > 0);
}

// A data source reports changed field values as well as a new current row, so the chart also
// follows an edited weight or lobe width.
void TFMaterials::dsMaterialsDataChange(DB::TDataSource *, DB::TField *)
{
    if (Global::BulkUpdate)
        return;
    ShowMaterialState();
}

// Moving to another material changes the position text and the chart. The chart is left alone
// while the window is hidden, and FormShow makes up for that through ShowMaterialState.
void TFMaterials::cdsMaterialsAfterScroll(DB::TDataSet *)
{
    if (Global::BulkUpdate)
        return;
    Global::ShowRecordPosition(*cdsMaterials, [this](const std::string &t) { sbMaterials->SetSimpleCaption(t); },
                               Materials::NoMaterialsText);
    if (Visible())
        RefreshPartialsChart();
}

// Only the position text is renewed here. The chart waits until the row is posted or deleted,
// which cdsSpectralAfterPostOrDelete handles.
void TFMaterials::dsSpectralDataChange(DB::TDataSource *, DB::TField *) { ShowSpectralPosition(); }

// Posting and deleting share this handler, since either can alter the curves. During a bulk erase
// it returns at once; otherwise the material would be packed and the chart refilled for each
// deleted row, up to 501 times for a full table.
void TFMaterials::cdsSpectralAfterPostOrDelete(DB::TDataSet *)
{
    if (Global::BulkUpdate)
        return;
    ShowSpectralPosition();
    if (Visible())
        RefreshPartialsChart();
}

// ---- sorting, finding and showing --------------------------------------------------------

void TFMaterials::rgSortByClick(TObject *)
{
    // A pending edit is posted first, while its row is still current and before the other index
    // rearranges the rows.
    Global::PostIfEditing(*cdsMaterials);
    // Item 1 selects the name index. Every other value, including -1 for no choice, falls back to
    // the date index.
    cdsMaterials->SetIndexName(rgSortBy->ItemIndex() == 1 ? "cdsMaterialsIndex1" : "cdsMaterialsIndex0");
}

void TFMaterials::edFindEnter(TObject *) { rgSortBy->SetItemIndex(0); }

void TFMaterials::edFindChange(TObject *)
{
    const std::string text = edFind->Text();
    // Empty text or blanks alone leave the current row where it is. The trimmed copy serves for
    // this test only; the search below uses the text as typed.
    if (SysUtils::Trim(text).empty() || !cdsMaterials->Active())
        return;
    Global::PostIfEditing(*cdsMaterials);
    // The search runs in name order, so the group says so too.
    if (rgSortBy->ItemIndex() != 1)
        rgSortBy->SetItemIndex(1);
    // The index is set here directly as well, so the search does not depend on whether changing
    // the group's item runs its click handler.
    cdsMaterials->SetIndexName("cdsMaterialsIndex1");
    // Goes to the first name that is not less than the text: with Brass, Gold and Silver in the
    // table, typing "G" leads to Gold, and so does "C", although no name begins with it.
    cdsMaterials->FindNearest({text});
}

void TFMaterials::FormShow(TObject *)
{
    dbgSpectral->SetReadOnly(false);
    // The mode is read each time the window is shown, so the opener has to set it beforehand. A
    // change while the window is open does not reach the button or the hint.
    btnSelect->SetEnabled(Materials::MaterialSelectMode);
    dbgMaterials->SetHint(Materials::MaterialSelectMode ? "Double click to select material" : "");
    dbgMaterials->SetShowHint(Materials::MaterialSelectMode);
    // The click handler is called directly, so that the table takes the order the group shows even
    // if the user has not touched it.
    rgSortByClick(rgSortBy);
    // Comes after the sort, because the new order changes the position the status bar reports. It
    // also fills the chart, which the handlers skip while the window is hidden.
    ShowMaterialState();
}

void TFMaterials::dbgMaterialsDblClick(TObject *Sender)
{
    // A double click does what the Select button does, but only when the main window asked for a
    // material and there is one to pick.
    if (Materials::MaterialSelectMode && cdsMaterials->RecordCount() > 0)
        btnSelectClick(Sender);
}

// ---- erase -------------------------------------------------------------------------------

void TFMaterials::btnEraseClick(TObject *)
{
    // The spectral row is posted before the material, because it belongs to a table nested in the
    // material's row.
    Global::PostIfEditing(*cdsSpectral);
    Global::PostIfEditing(*cdsMaterials);
    // The delete window is given the table as an argument, but its kind through a global, so this
    // must be set before the window is made. The two erase commands use different kinds, 6 here
    // and 8 for spectral rows.
    DeleteRecords::DeleteKind = 6;
    {
        Forms::ShowOwnedModal<TFDeleteRecords>(this, cdsMaterials);
    }
    // The rows went with the table's handlers idle.
    ShowMaterialState();
}

void TFMaterials::btnEraseSPRClick(TObject *)
{
    // Spectral rows exist only inside a material, so without one there is nothing to erase.
    if (!cdsMaterials->Active() || cdsMaterials->RecordCount() == 0)
        return;
    Global::PostIfEditing(*cdsSpectral);
    {
        // While the flag is set, the table handlers in this window return early, and the status
        // bar and chart are not redone for each erased row.
        TFlagGuard bulk(Global::BulkUpdate);
        DeleteRecords::DeleteKind = 8;
        {
            Forms::ShowOwnedModal<TFDeleteRecords>(this, cdsSpectral);
        }
        // Erasing nested rows can leave the material's row in edit state. It is posted inside the
        // guarded block, so that the events this raises are ignored too.
        Global::PostIfEditing(*cdsMaterials);
    }
    // This must stay outside the block above: with BulkUpdate still set, ShowSpectralPosition
    // would return without doing anything.
    ShowSpectralPosition();
    // The chart is refreshed once for the whole erase. No visibility test is needed, since the
    // command comes from a button on the open window.
    RefreshPartialsChart();
}
