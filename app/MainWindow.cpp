// The visual half of the main window: its controls, bound to the datasets tables, the
// cavity-section and temperature charts, and the handlers of its buttons and choices.
#include "app/About.h"
#include "app/Compute.h"
#include "appkit/DeleteRecords.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "app/Interpolation3C.h"
#include "app/Main.h"
#include "app/DeleteRecordsTables.h"
#include "app/RegularVC.h"
#include "app/RegularW.h"
#include "app/Results.h"
#include "app/Targeting.h"
#include "controls/RzButton.h"
#include "controls/RzDBChk.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzDBRGrp.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadGrp.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "core/Global.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "materials/ModelBuilder.h"
#include "platform/Forms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/db/DBClient.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/OwnedModal.h"
#include "appkit/ScopeGuards.h"
#include "appkit/WindowParts.h"


#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using DB::TClientDataSet;
using DB::TDataSetState;

using WindowParts::MakeButton;
using WindowParts::MakeDBEdit;
using WindowParts::MakeGroup;
using WindowParts::MakeLabel;
using WindowParts::MakePanel;

namespace {

// The slider has whole-number positions, so its range is made very fine: one step is a billionth
// of the whole. The value still fits in a 32-bit int, whose maximum is 2147483647.
constexpr int SliderMax = 1000000000;

// Nine decimals read well for the sizes of real cavities; a huge number typed by mistake
// (a radius of 1e300) would fill the pane with hundreds of digits, so it is shown with
// its exponent instead.
std::string FormatBound(long double v)
{
    // The magnitude is tested, so negative bounds get the same treatment as positive ones. The
    // optional digits drop trailing zeros: 2.5 is shown as 2.5 and 3 as 3. A value of exactly 1e9
    // already takes the general form with ten significant digits.
    if (std::fabs(v) < 1e9L)
        return SysUtils::FormatFloat("###0.#########", v);
    return SysUtils::FloatToStrF(v, SysUtils::TFloatFormat::ffGeneral, 10, 0);
}

// A grid with its navigator and row-position bar at the bottom of a parent.
struct TGridSet {
    // Plain pointers for the caller to keep. The controls are created with an Owner, and it is the
    // Owner that frees them, not this struct.
    TRzDBGrid *Grid;
    TDBNavigator *Navigator;
    TRzStatusPane *Position;
};

// Builds the three controls and names them from Prefix: "WL" gives spWL, navWL and grWL. The
// navigator and the grid share one Source, so the buttons act on the row the grid shows. The
// position pane is not bound to it; its text is written by ShowPositions.
TGridSet GridSet(TComponent *Owner, TWinControl *Parent, const std::string &Prefix, DB::TDataSource *Source)
{
    auto *bar = new TRzStatusBar(Owner);
    bar->SetParent(Parent);
    bar->SetBounds(0, 0, 200, 20);
    bar->SetAlign(Controls::alBottom);
    // Under its grid, in the middle of the window: no size grip.
    bar->SetShowSizeGrip(false);
    auto *pane = new TRzStatusPane(Owner);
    pane->SetName("sp" + Prefix);
    pane->SetParent(bar);
    pane->SetAlign(Controls::alClient);
    auto *nav = new TDBNavigator(Owner);
    nav->SetName("nav" + Prefix);
    nav->SetParent(Parent);
    nav->SetBounds(0, 0, 200, 25);
    nav->SetAlign(Controls::alBottom);
    nav->SetDataSource(Source);
    auto *grid = new TRzDBGrid(Owner);
    grid->SetName("gr" + Prefix);
    grid->SetParent(Parent);
    // The grid takes what the two bottom strips leave of the parent, so it is the part that grows
    // with the window.
    grid->SetAlign(Controls::alClient);
    grid->SetDataSource(Source);
    return {grid, nav, pane};
}

// The explanatory picture of a kind of viewing condition: a sketch of the cavity and of
// how the condition looks at it.
class TViewPicture : public TCustomControl {
public:
    // The kind is numbered as in ViewIndex and decides in Paint which rays are drawn over the
    // common cavity outline.
    TViewPicture(TComponent *AOwner, int Kind) : TCustomControl(AOwner), kind_(Kind) {}

protected:
    void Paint() override
    {
        TCanvas &c = Canvas();
        c.Brush().SetColor(clWhite);
        c.FillRect(Rect(0, 0, Width(), Height()));
        // The sketch is scaled to the control. With 240 by 200 pixels, cx is 120, top is 100, w is
        // the smaller of 80 and 70, so 70, and bottom is 188. The upper half stays free for the
        // rays and their labels.
        const int cx = Width() / 2, top = Height() / 2, w = std::min(Width() / 3, 70), bottom = Height() - 12;
        c.Pen().SetColor(clBlack);
        c.Pen().SetWidth(2);
        // One stroke draws the left wall, the inclined bottom and the right wall. The bottom rises
        // by w over a width of 2 * w, in the example from 188 at the left to 118 at the right.
        c.MoveTo(cx - w, top);
        c.LineTo(cx - w, bottom);
        c.LineTo(cx + w, bottom - w);
        c.LineTo(cx + w, top);
        // The two short strokes are the diaphragm. They end at w / 2 on either side of the axis
        // and leave an opening as wide as w, in the example from 85 to 155.
        c.MoveTo(cx - w - 10, top);
        c.LineTo(cx - w / 2, top);
        c.MoveTo(cx + w / 2, top);
        c.LineTo(cx + w + 10, top);
        c.Pen().SetWidth(1);
        c.Pen().SetColor(clBlue);
        const int r = w / 3;
        if (kind_ == 0) {
            // Three parallel rays. The outer ones are w / 3 from the axis, less than the half
            // opening of w / 2, so they pass through the gap: 97 and 143 in the example.
            for (int x : {cx - r, cx, cx + r}) {
                c.MoveTo(x, 14);
                c.LineTo(x, top + 30);
            }
            c.TextOut(cx + r + 6, 16, "RB");
        } else if (kind_ == 1) {
            // Two rays start 2 * r from the axis and meet at F, 20 pixels below the plane of the
            // opening.
            const int fy = top + 20;
            c.MoveTo(cx - 2 * r, 14);
            c.LineTo(cx, fy);
            c.MoveTo(cx + 2 * r, 14);
            c.LineTo(cx, fy);
            c.TextOut(cx + 6, fy - 6, "F");
            c.TextOut(cx - 6, 24, "Beta");
        } else {
            // The thick line at the top is seen through the opening: a thin line runs from each of
            // its ends to the opposite edge of the gap, so the two cross. This branch also serves
            // a kind other than 0, 1 and 2.
            c.Pen().SetWidth(3);
            c.MoveTo(cx - r, 16);
            c.LineTo(cx + r, 16);
            c.Pen().SetWidth(1);
            c.MoveTo(cx - r, 16);
            c.LineTo(cx + w / 2, top);
            c.MoveTo(cx + r, 16);
            c.LineTo(cx - w / 2, top);
            c.TextOut(cx + r + 6, 8, "RD");
            c.TextOut(cx + 6, (16 + top) / 2, "HD");
        }
    }

private:
    int kind_;
};

// A value that leaves the handler however it ends.
class TBulk {
public:
    TBulk() : old_(Global::BulkUpdate) { Global::BulkUpdate = true; }
    ~TBulk() { Global::BulkUpdate = old_; }
    TBulk(const TBulk &) = delete;
    TBulk &operator=(const TBulk &) = delete;

private:
    bool old_;
};

} // namespace

// ---- building the window ----------------------------------------------------------

void TFMain::CreateControls()
{
    Constraints().MinWidth = 900;
    Constraints().MinHeight = 640;
    // The user cannot shrink the window below the size that shows its controls.
    KeepLeastSize();

    // Bottom bar, then the status bar below it.
    StatusBar = new TRzStatusBar(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetParent(this);
    StatusBar->SetBounds(0, 0, 1024, 20);
    StatusBar->SetAlign(Controls::alBottom);
    spClock = new TRzClockStatus(this);
    spClock->SetName("spClock");
    spClock->SetParent(StatusBar);
    spClock->SetBounds(0, 0, 140, 20);
    spClock->SetAlign(Controls::alRight);
    // The same format string as the program's other dates, taken from the shared setting and not
    // repeated here.
    spClock->SetFormat(Global::DateTimeFormat);
    spCavityBounds = new TRzStatusPane(this);
    spCavityBounds->SetName("spCavityBounds");
    spCavityBounds->SetParent(StatusBar);
    spCavityBounds->SetAlign(Controls::alClient);

    TRzPanel *bottom = MakePanel(this, this, "", Controls::alBottom, 40);
    // The main window has no menu: its buttons carry the Alt+letter keys, each letter once in
    // the window. Exit has none, as a letter typed while a button has the focus presses the
    // button it underlines, and the program must not end on a stray key.
    btnExit = MakeButton(this, bottom, "btnExit", "Exit", 8, 8, 90, 25);
    // The letters in use are A, R, M, F and B in this bar and N, T, D, S, L, E and C in the left
    // column. A new caption has to take another one to keep each letter unique.
    btnAbout = MakeButton(this, bottom, "btnAbout", "&About", 104, 8, 90, 25);
    btnResults = MakeButton(this, bottom, "btnResults", "&RESULTS", 260, 8, 120, 25);
    btnMaterials = MakeButton(this, bottom, "btnMaterials", "&MATERIALS", 386, 8, 120, 25);
    btnFitting = MakeButton(this, bottom, "btnFitting", "&FITTING", 512, 8, 120, 25);
    btnModelBuilder = MakeButton(this, bottom, "btnModelBuilder", "BRDF Model &Builder", 638, 8, 150, 25);
    // The bar of buttons apart from the window's body, and the program's own buttons apart
    // from those that open the other windows.
    WindowParts::MakeSeparator(this, bottom, "sepMainBar", 8, 2, std::max(1, bottom->ClientWidth() - 16),
                               RzCommon::orHorizontal, true);
    WindowParts::MakeDivider(this, bottom, "dvMainBar", 225, 8, 25);

    // Left column.
    TRzPanel *left = MakePanel(this, this, "", Controls::alLeft, 320);
    TRzPanel *leftTop = MakePanel(this, left, "", Controls::alTop, 78);
    TRzLabel *lblFind = MakeLabel(this, leftTop, "Find by Dataset &Name: ", 6, 8, 150);
    lblFind->SetName("lblFind");
    edFind = new TRzEdit(this);
    edFind->SetName("edFind");
    edFind->SetParent(leftTop);
    edFind->SetBounds(156, 5, 158, 21);
    // Ties the label's key to the edit: Alt+N puts the focus in the find box, as a label cannot
    // take it itself.
    lblFind->SetFocusControl(edFind);
    rgSortBy = new TRzRadioGroup(this);
    rgSortBy->SetItemHotTrack(true);
    rgSortBy->SetTransparent(true);
    rgSortBy->SetName("rgSortBy");
    rgSortBy->SetParent(leftTop);
    rgSortBy->SetCaption("Sort by");
    rgSortBy->SetBounds(6, 30, 308, 44);
    rgSortBy->SetColumns(2);
    rgSortBy->Items().Add("Material Name");
    rgSortBy->Items().Add("Date and Time");
    // Only marks the choice. DoShow calls rgSortByClick, which sets the matching index of the
    // table, so the button and the order of the rows agree when the window opens.
    rgSortBy->SetItemIndex(1);

    TRzPanel *leftBottom = MakePanel(this, left, "", Controls::alBottom, 178);
    TRzLabel *lblComments = MakeLabel(this, leftBottom, "Commen&ts:", 6, 2, 100);
    lblComments->SetName("lblComments");
    dbmRem = new TRzDBMemo(this);
    dbmRem->SetName("dbmRem");
    dbmRem->SetParent(leftBottom);
    dbmRem->SetBounds(6, 20, 308, 88);
    dbmRem->SetDataSource(dsDatasets);
    dbmRem->SetDataField("Rem");
    lblComments->SetFocusControl(dbmRem);
    // The dataset's comments apart from the commands on the datasets.
    WindowParts::MakeSeparator(this, leftBottom, "sepComments", 6, 110, 308);
    btnLoadIds = MakeButton(this, leftBottom, "btnLoadIds", "Loa&d from *.ids", 6, 114, 150, 25);
    btnSaveIds = MakeButton(this, leftBottom, "btnSaveIds", "&Save in *.ids", 164, 114, 150, 25);
    btnClone = MakeButton(this, leftBottom, "btnClone", "C&lone", 6, 144, 96, 25);
    btnErase = MakeButton(this, leftBottom, "btnErase", "&Erase", 110, 144, 96, 25);
    btnCompute = MakeButton(this, leftBottom, "btnCompute", "&Compute", 214, 144, 100, 25);
    btnCompute->Font().SetStyle(TFontStyles(Graphics::fsBold));

    TGridSet ds = GridSet(this, left, "Datasets", dsDatasets);
    grDatasets = ds.Grid;
    navDatasets = ds.Navigator;
    spDatasets = ds.Position;
    // Deleting a dataset asks through the table's own question only.
    navDatasets->ConfirmDelete = false;
    grDatasets->AddColumn("DatasetName", "Dataset Name", 170);
    // The creation time identifies when a dataset was made and is not to be typed over in the
    // grid, unlike the name beside it.
    grDatasets->AddColumn("DateTime", "Date and Time", 120)->ReadOnly = true;

    // Right: the pages over the empty-database label.
    TRzPanel *right = MakePanel(this, this, "", Controls::alClient, 600);
    // Tab order: the left column from the find box down, then the pages, the bottom bar
    // last, so the window opens with the focus in the find box and not on Exit.
    left->SetTabOrder(0);
    right->SetTabOrder(1);
    bottom->SetTabOrder(2);
    // The position equals the number of controls in the column, so the comments and the commands
    // come after the others when tabbing.
    leftBottom->SetTabOrder(left->ControlCount());
    // The label and the page control both fill this panel. RefreshPages shows one and hides the
    // other, depending on whether there is a dataset.
    lblEmpty = MakeLabel(this, right, "DATABASE IS EMPTY", 0, 0, 300);
    lblEmpty->SetName("lblEmpty");
    lblEmpty->SetAlign(Controls::alClient);
    lblEmpty->SetAlignment(Controls::taCenter);
    lblEmpty->SetLayout(Controls::tlCenter);
    pcMain = new TRzPageControl(this);
    pcMain->SetName("pcMain");
    pcMain->SetParent(right);
    pcMain->SetAlign(Controls::alClient);
    // Makes one page and adds it to the given page control. Pages are numbered in the order of
    // these calls, and other code selects them by that number, so the order of creation must be
    // kept.
    auto sheet = [this](TRzPageControl *pc, const char *name, const std::string &caption) {
        auto *s = new TRzTabSheet(this);
        s->SetName(name);
        s->SetPageControl(pc);
        s->SetCaption(caption);
        return s;
    };
    tsCavity = sheet(pcMain, "tsCavity", "Cavity");
    tsTemperatures = sheet(pcMain, "tsTemperatures", "Temperatures");
    tsViewingConditions = sheet(pcMain, "tsViewingConditions", "Viewing Conditions");
    tsWavelengths = sheet(pcMain, "tsWavelengths", "Wavelengths");

    // ---- "Cavity"
    {
        TRzPanel *col = MakePanel(this, tsCavity, "", Controls::alLeft, 300);
        gbCylPart = MakeGroup(this, col, "gbCylPart", "Cylindrical Part", 4, 4, 292, 132);
        MakeLabel(this, gbCylPart, "Radius: ", 8, 22, 60);
        dbeR = MakeDBEdit(this, gbCylPart, "dbeR", dsDatasets, "R", 70, 20, 80, 21);
        MakeLabel(this, gbCylPart, "Length: ", 156, 22, 56);
        dbeLength = MakeDBEdit(this, gbCylPart, "dbeLength", dsDatasets, "Length", 210, 20, 76, 21);
        dbeMaterialCylPart = MakeDBEdit(this, gbCylPart, "dbeMaterialCylPart", dsDatasets, "MaterialCylPart", 8, 48,
                                        200, 21, true);
        btnAssignCylPart = MakeButton(this, gbCylPart, "btnAssignCylPart", "Assign", 214, 46, 72, 25);
        MakeLabel(this, gbCylPart, "Record Creation Time: ", 8, 78, 140);
        dbeDTCylPart = MakeDBEdit(this, gbCylPart, "dbeDTCylPart", dsDatasets, "DTCylPart", 150, 76, 136, 21, true);

        gbBottom = MakeGroup(this, col, "gbBottom", "Bottom", 4, 140, 292, 132);
        MakeLabel(this, gbBottom, "Inclination Angle (\xC2\xB0): ", 8, 22, 150);
        dbeAngle = MakeDBEdit(this, gbBottom, "dbeAngle", dsDatasets, "Angle", 160, 20, 80, 21);
        dbeMaterialBottom =
            MakeDBEdit(this, gbBottom, "dbeMaterialBottom", dsDatasets, "MaterialBottom", 8, 48, 200, 21, true);
        btnAssignBottom = MakeButton(this, gbBottom, "btnAssignBottom", "Assign", 214, 46, 72, 25);
        MakeLabel(this, gbBottom, "Record Creation Time: ", 8, 78, 140);
        dbeDTBottom = MakeDBEdit(this, gbBottom, "dbeDTBottom", dsDatasets, "DTBottom", 150, 76, 136, 21, true);

        gbDiaphragm = MakeGroup(this, col, "gbDiaphragm", "Diaphragm", 4, 276, 292, 160);
        dbcbBaffled = new TRzDBCheckBox(this);
        dbcbBaffled->SetHotTrack(true);
        dbcbBaffled->SetTransparent(true);
        dbcbBaffled->SetName("dbcbBaffled");
        dbcbBaffled->SetParent(gbDiaphragm);
        dbcbBaffled->SetCaption("Baffled Cavity");
        dbcbBaffled->SetBounds(8, 20, 140, 19);
        dbcbBaffled->SetDataSource(dsDatasets);
        dbcbBaffled->SetDataField("Baffled");
        // The two texts stand for the states of the Baffled field, which EnableAperture reads as a
        // Boolean.
        dbcbBaffled->SetValueChecked("True");
        dbcbBaffled->SetValueUnchecked("False");
        // Kept as a member, unlike the other labels of this tab, because it is enabled and
        // disabled together with the aperture edit.
        lblRA = MakeLabel(this, gbDiaphragm, "Aperture Radius: ", 8, 46, 110);
        dbeRA = MakeDBEdit(this, gbDiaphragm, "dbeRA", dsDatasets, "RA", 120, 44, 80, 21);
        // The material controls of the diaphragm sit in a group of their own, so one SetEnabled
        // call on the group covers them for a cavity without a baffle.
        gbDiaphragmMaterial = MakeGroup(this, gbDiaphragm, "gbDiaphragmMaterial", "", 4, 70, 284, 84);
        dbeMaterialDiaphragm = MakeDBEdit(this, gbDiaphragmMaterial, "dbeMaterialDiaphragm", dsDatasets,
                                          "MaterialDiaphragm", 4, 18, 200, 21, true);
        btnAssignDiaphragm = MakeButton(this, gbDiaphragmMaterial, "btnAssignDiaphragm", "Assign", 208, 16, 72, 25);
        MakeLabel(this, gbDiaphragmMaterial, "Record Creation Time: ", 4, 50, 140);
        dbeDTDiaphragm = MakeDBEdit(this, gbDiaphragmMaterial, "dbeDTDiaphragm", dsDatasets, "DTDiaphragm", 146, 48,
                                    134, 21, true);

        btnDrawCavity = MakeButton(this, col, "btnDrawCavity", "Draw Cavity", 4, 444, 100, 25);
        btnAssignAll = MakeButton(this, col, "btnAssignAll", "Assign Material to All Surfaces", 4, 474, 292, 25);

        pcSection = new TRzPageControl(this);
        pcSection->SetName("pcSection");
        pcSection->SetParent(tsCavity);
        pcSection->SetAlign(Controls::alClient);
        TRzTabSheet *yz = sheet(pcSection, "tsYZ", "YZ");
        TRzTabSheet *xz = sheet(pcSection, "tsXZ", "XZ");
        // The four chart pages are numbered through this array: 0 for YZ, 1 for XZ, then 2 and 3
        // for the pages of the Temperatures tab. All are set before CreateCharts is called.
        chartSheets_[0] = yz;
        chartSheets_[1] = xz;
    }

    // ---- "Temperatures"
    {
        rgNTD = new TRzDBRadioGroup(this);
        rgNTD->SetItemHotTrack(true);
        rgNTD->SetTransparent(true);
        rgNTD->SetName("rgNTD");
        rgNTD->SetParent(tsTemperatures);
        rgNTD->SetCaption("Cavity Surface");
        rgNTD->SetBounds(0, 0, 600, 44);
        rgNTD->SetAlign(Controls::alTop);
        rgNTD->SetColumns(2);
        rgNTD->Items().Add("Isothermal");
        rgNTD->Items().Add("Nonisothermal");
        // The field gets these values in the order of the items, so item 1 and a field value above
        // 0 both mean nonisothermal. RefreshPages tests the field and rgNTDChange tests the item.
        rgNTD->Values().Add("0");
        rgNTD->Values().Add("1");
        rgNTD->SetDataSource(dsDatasets);
        rgNTD->SetDataField("NTD");

        // This panel and pnlTemperatures below are shown for a nonisothermal surface only. The
        // background temperature is on it too, so it is hidden along with the reference
        // temperature.
        pnlTRef = MakePanel(this, tsTemperatures, "", Controls::alTop, 32);
        pnlTRef->SetName("pnlTRef");
        MakeLabel(this, pnlTRef, "Reference Temperature (K): ", 6, 8, 180);
        dbeTRef = MakeDBEdit(this, pnlTRef, "dbeTRef", dsDatasets, "TRef", 186, 5, 90, 21);
        MakeLabel(this, pnlTRef, "Background Temperature (K): ", 296, 8, 190);
        dbeTBg = MakeDBEdit(this, pnlTRef, "dbeTBg", dsDatasets, "TBg", 486, 5, 90, 21);

        pnlTemperatures = MakePanel(this, tsTemperatures, "", Controls::alClient, 600);
        pnlTemperatures->SetName("pnlTemperatures");
        TRzPanel *col = MakePanel(this, pnlTemperatures, "", Controls::alLeft, 250);
        TRzGroupBox *points = MakeGroup(this, col, "gbTemperaturePoints", "Temperature Points", 0, 0, 250, 124);
        points->SetAlign(Controls::alTop);
        TRzGroupBox *newPoint = MakeGroup(this, points, "gbNewPoint", "New Point", 4, 16, 160, 104);
        MakeLabel(this, newPoint, "Xi: ", 6, 22, 24);
        edXi = new TRzEdit(this);
        edXi->SetName("edXi");
        edXi->SetParent(newPoint);
        edXi->SetBounds(30, 20, 124, 21);
        // Not for typing: btnAddPointClick reads the coordinate of the new point from this text.
        edXi->SetReadOnly(true);
        MakeLabel(this, newPoint, "Z: ", 6, 48, 24);
        edZ = new TRzEdit(this);
        edZ->SetName("edZ");
        edZ->SetParent(newPoint);
        edZ->SetBounds(30, 46, 124, 21);
        edZ->SetReadOnly(true);
        btnAddPoint = MakeButton(this, newPoint, "btnAddPoint", "Add Point", 30, 72, 124, 25);
        btnAddNodes = MakeButton(this, points, "btnAddNodes", "Add Nodes", 168, 86, 76, 25);

        TRzPanel *buttons = MakePanel(this, col, "", Controls::alBottom, 60);
        btnLoadTD = MakeButton(this, buttons, "btnLoadTD", "Load", 2, 2, 60, 25);
        btnSaveTD = MakeButton(this, buttons, "btnSaveTD", "Save", 66, 2, 60, 25);
        btnEraseTD = MakeButton(this, buttons, "btnEraseTD", "Erase", 130, 2, 60, 25);
        btnEraseT = MakeButton(this, buttons, "btnEraseT", "Erase Temperatures", 2, 32, 188, 25);
        TGridSet td = GridSet(this, col, "TD", dsTD);
        grTD = td.Grid;
        navTD = td.Navigator;
        spTD = td.Position;
        grTD->AddColumn("Xi", "Xi", 70);
        // Read-only, as a point is given by its Xi. Loading a distribution from a file likewise
        // sets Xi and T and leaves Z alone.
        grTD->AddColumn("Z", "Z", 70)->ReadOnly = true;
        grTD->AddColumn("T", "T (K)", 70);

        tbPoint = new TTrackBar(this);
        tbPoint->SetName("tbPoint");
        tbPoint->SetParent(pnlTemperatures);
        tbPoint->SetBounds(0, 0, 300, 28);
        tbPoint->SetAlign(Controls::alBottom);
        // The range must be set with the page size and tick spacing in mind: a page of 10000 steps
        // is a hundred-thousandth of it, and a tick comes every 50000000 steps.
        tbPoint->SetMax(SliderMax);
        tbPoint->SetPageSize(10000);
        // One tick per twentieth of the range, not one per step.
        tbPoint->SetFrequency(SliderMax / 20);
        pcTemperatures = new TRzPageControl(this);
        pcTemperatures->SetName("pcTemperatures");
        pcTemperatures->SetParent(pnlTemperatures);
        pcTemperatures->SetAlign(Controls::alClient);
        TRzTabSheet *pp = sheet(pcTemperatures, "tsPoints", "Points");
        TRzTabSheet *pt = sheet(pcTemperatures, "tsTemperatureChart", "Temperatures");
        auto *note = MakeLabel(this, pt,
                               "Vertical blue lines denote: solid line -  interface between cavity bottom and "
                           "cylindrical part; dashed line - cavity bottom center.", 0, 0, 400);
        note->SetAlign(Controls::alBottom);
        note->SetWordWrap(true);
        note->SetHeight(32);
        chartSheets_[2] = pp;
        chartSheets_[3] = pt;
    }

    // ---- "Viewing Conditions"
    {
        rgViewIndex = new TRzDBRadioGroup(this);
        rgViewIndex->SetItemHotTrack(true);
        rgViewIndex->SetTransparent(true);
        rgViewIndex->SetName("rgViewIndex");
        rgViewIndex->SetParent(tsViewingConditions);
        rgViewIndex->SetBounds(0, 0, 600, 44);
        rgViewIndex->SetAlign(Controls::alTop);
        rgViewIndex->SetColumns(3);
        for (const char *k : {"Normal", "Conical", "Integrated"})
            rgViewIndex->Items().Add(k);
        // These values are the kind numbers used throughout: as page numbers of pcVC and
        // pcVCPicture, as indexes into grVC, and as rows of the parameter tables. Reordering them
        // would pair a dataset with the wrong grid.
        for (const char *v : {"0", "1", "2"})
            rgViewIndex->Values().Add(v);
        rgViewIndex->SetDataSource(dsDatasets);
        rgViewIndex->SetDataField("ViewIndex");

        TRzPanel *buttons = MakePanel(this, tsViewingConditions, "", Controls::alBottom, 34);
        btnLoadVC = MakeButton(this, buttons, "btnLoadVC", "Load", 4, 4, 70, 25);
        btnSaveVC = MakeButton(this, buttons, "btnSaveVC", "Save", 80, 4, 70, 25);
        btnRegularVC = MakeButton(this, buttons, "btnRegularVC", "Regular", 156, 4, 80, 25);
        btnEraseVC = MakeButton(this, buttons, "btnEraseVC", "Erase", 242, 4, 70, 25);
        btnTargeting = MakeButton(this, buttons, "btnTargeting", "Targeting", 318, 4, 90, 25);

        pcVCPicture = new TRzPageControl(this);
        pcVCPicture->SetName("pcVCPicture");
        pcVCPicture->SetParent(tsViewingConditions);
        pcVCPicture->SetBounds(0, 0, 240, 200);
        pcVCPicture->SetAlign(Controls::alRight);
        pcVC = new TRzPageControl(this);
        pcVC->SetName("pcVC");
        pcVC->SetParent(tsViewingConditions);
        pcVC->SetAlign(Controls::alClient);
        static const char *const kinds[3] = {"Normal", "Conical", "Integrated"};
        // Field names by kind, the same as in the table that LoadViewingConditions fills from.
        // Both must change together, or a loaded value would go to a field the grid does not show.
        static const char *const columns[3][4] = {
            {"XB", "YB", "RB", nullptr}, {"XF", "YF", "ZF", "Beta"}, {"XD", "YD", "HD", "RD"}};
        // Headings for the same columns. They differ from the field names in one place, the angle
        // of the conical kind, where the unit is added.
        static const char *const titles[3][4] = {
            {"XB", "YB", "RB", nullptr}, {"XF", "YF", "ZF", "Beta (\xC2\xB0)"}, {"XD", "YD", "HD", "RD"}};
        DB::TDataSource *sources[3] = {dsNormal, dsConical, dsIntegrated};
        // One pass makes the grid page and the picture page of a kind, so page k is kind k in both
        // page controls. The names are put together from the kind: tsNormal, grNormal and
        // tsPictureNormal for k = 0.
        for (int k = 0; k < 3; ++k) {
            TRzTabSheet *s = sheet(pcVC, (std::string("ts") + kinds[k]).c_str(), kinds[k]);
            TGridSet g = GridSet(this, s, kinds[k], sources[k]);
            grVC[k] = g.Grid;
            navVC[k] = g.Navigator;
            spVC[k] = g.Position;
            // The normal kind has nullptr in the fourth place, so its grid gets three columns and
            // the others get four.
            for (int c = 0; c < 4; ++c)
                if (columns[k][c])
                    grVC[k]->AddColumn(columns[k][c], titles[k][c], 80);
            TRzTabSheet *p = sheet(pcVCPicture, (std::string("tsPicture") + kinds[k]).c_str(), kinds[k]);
            auto *picture = new TViewPicture(this, k);
            picture->SetParent(p);
            picture->SetAlign(Controls::alClient);
        }
        // The user changes the kind through rgViewIndex. With visible tabs a page could be chosen
        // that does not match the dataset's kind.
        pcVC->HideAllTabs();
        pcVCPicture->HideAllTabs();
    }

    // ---- "Wavelengths"
    {
        TRzPanel *buttons = MakePanel(this, tsWavelengths, "", Controls::alTop, 34);
        btnRegularWL = MakeButton(this, buttons, "btnRegularWL", "Regular", 4, 4, 80, 25);
        btnLoadWL = MakeButton(this, buttons, "btnLoadWL", "Load", 90, 4, 70, 25);
        btnSaveWL = MakeButton(this, buttons, "btnSaveWL", "Save", 166, 4, 70, 25);
        btnEraseWL = MakeButton(this, buttons, "btnEraseWL", "Erase", 242, 4, 70, 25);
        btnInterpolate = MakeButton(this, buttons, "btnInterpolate", "Interpolate", 318, 4, 90, 25);
        TRzPanel *col = MakePanel(this, tsWavelengths, "", Controls::alLeft, 220);
        TGridSet wl = GridSet(this, col, "WL", dsWL);
        grWL = wl.Grid;
        navWL = wl.Navigator;
        spWL = wl.Position;
        grWL->AddColumn("WL", "Wavelength (\xC2\xB5m)", 140);
    }

    // Comes last because the charts need the pages made above.
    CreateCharts();

    pcMain->SetActivePageIndex(0);
    pcSection->SetActivePageIndex(0);
    pcTemperatures->SetActivePageIndex(0);
    pcVC->SetActivePageIndex(0);
    pcVCPicture->SetActivePageIndex(0);
}

// Connects the controls and tables to their handlers. It uses the controls at once, so
// CreateControls must have run before. The Global::BulkUpdate and refreshing_ flags are tested in
// the table handlers, so that a batch of changes or a refresh under way does not start further
// drawing.
void TFMain::BindEvents()
{
    // Wraps an action without arguments as a click handler. The action is moved into the handler,
    // which keeps it for as long as the control does.
    auto click = [](TControl *c, std::function<void()> f) {
        c->OnClick = [f = std::move(f)](TObject *) { f(); };
    };
    click(btnExit, [this] { ExitClick(); });
    click(btnAbout, [this] { btnAboutClick(this); });
    click(btnResults, [this] { btnResultsClick(this); });
    click(btnMaterials, [this] { btnMaterialsClick(this); });
    click(btnFitting, [this] { btnFittingClick(this); });
    click(btnModelBuilder, [this] { btnModelBuilderClick(this); });
    click(btnLoadIds, [this] { LoadFromIds(); });
    click(btnSaveIds, [this] { SaveInIds(); });
    click(btnClone, [this] { CloneDataset(); });
    // The number is handed to the delete window as its kind. The buttons use 1 for datasets, 3 for
    // viewing conditions, 4 for Erase Temperatures, 5 for the temperature points and 7 for
    // wavelengths.
    click(btnErase, [this] { EraseRecords(1); });
    click(btnCompute, [this] { btnComputeClick(this); });
    // Surfaces are numbered 1 for the bottom, 2 for the cylindrical part and 3 for the diaphragm,
    // which is not their order on the page.
    click(btnAssignCylPart, [this] { AssignMaterial(2); });
    click(btnAssignBottom, [this] { AssignMaterial(1); });
    click(btnAssignDiaphragm, [this] { AssignMaterial(3); });
    click(btnAssignAll, [this] { AssignMaterialToAllSurfaces(); });
    click(btnDrawCavity, [this] { btnDrawCavityClick(this); });
    click(btnAddPoint, [this] { btnAddPointClick(this); });
    click(btnAddNodes, [this] { btnAddNodesClick(this); });
    click(btnLoadTD, [this] { LoadTemperatureDistribution(); });
    click(btnSaveTD, [this] { SaveTemperatureDistribution(); });
    click(btnEraseT, [this] { EraseRecords(4); });
    click(btnEraseTD, [this] { EraseRecords(5); });
    click(btnLoadVC, [this] { LoadViewingConditions(); });
    click(btnSaveVC, [this] { SaveViewingConditions(); });
    click(btnRegularVC, [this] { btnRegularVCClick(this); });
    click(btnEraseVC, [this] { EraseRecords(3); });
    click(btnTargeting, [this] { btnTargetingClick(this); });
    click(btnRegularWL, [this] { btnRegularWLClick(this); });
    click(btnLoadWL, [this] { LoadWavelengths(); });
    click(btnSaveWL, [this] { SaveWavelengths(); });
    click(btnEraseWL, [this] { EraseRecords(7); });
    click(btnInterpolate, [this] { btnInterpolateClick(this); });
    click(rgSortBy, [this] { rgSortByClick(this); });
    edFind->OnChange = [this](TObject *s) { edFindChange(s); };
    rgViewIndex->OnChange = [this](TObject *s) { rgViewIndexChange(s); };
    rgNTD->OnChange = [this](TObject *s) { rgNTDChange(s); };
    // The two handlers belong together: entering the box saves the text of the aperture radius,
    // and the click may put it back.
    dbcbBaffled->OnEnter = [this](TObject *s) { dbcbBaffledEnter(s); };
    dbcbBaffled->OnClick = [this](TObject *s) { dbcbBaffledClick(s); };
    tbPoint->OnChange = [this](TObject *s) { tbPointChange(s); };
    OnResize = [this](TObject *s) { FormResize(s); };
    // What was typed into a dataset is kept once the focus leaves the dataset's own fields,
    // not only when another row is chosen; moving on from the name in the grid to the
    // radius, or from one edit of the row to another, checks nothing yet (the row is still
    // being filled).
    for (TWinControl *c : RecordControls())
        c->OnExit = [this](TObject *) { LeaveDatasetFields(false); };
    // The tabs of the pages the row's fields are on belong to the row too: a new row's name
    // typed, its geometry is reached through the Cavity tab. Leaving the tabs for a control of
    // no field of the row posts it, as leaving a field does (a field left for somewhere else
    // has done that already as the focus left it, inside the page control).
    for (TWinControl *c : {static_cast<TWinControl *>(pcMain), static_cast<TWinControl *>(pcSection),
                           static_cast<TWinControl *>(pcTemperatures)}) {
        // The focus can also enter the page control by way of a field on one of its pages. The
        // flag is therefore set only if the tabs themselves have the focus.
        c->OnEnter = [this](TObject *) { tabsFocused_ = IsDatasetTabs(ActiveControl()); };
        c->OnExit = [this](TObject *) { LeaveDatasetFields(true); };
    }
    // What was typed in a viewing-condition grid is kept once the focus leaves it.
    for (int k = 0; k < 3; ++k)
        grVC[k]->OnExit = [this, k](TObject *) {
            // A grid without a source, or a source without a table, has nothing to post.
            if (DB::TDataSet *table = grVC[k]->DataSource() ? grVC[k]->DataSource()->DataSet() : nullptr)
                Global::PostIfEditing(*table);
        };

    // A field is given when a single value changed; null means that the row as a whole may be
    // another one. Only the second case needs the pages refreshed.
    dsDatasets->OnDataChange = [this](DB::TDataSource *, DB::TField *Field) {
        if (Field || Global::BulkUpdate)
            return;
        RefreshPages(false);
    };
    // A dataset written in one piece (loaded or cloned) is written with the pages held still:
    // show it, and the pages themselves if it is the first one, once it is complete.
    OnDatasetInserted = [this] {
        // The first call chooses between the pages and the empty label, which the second does not
        // do. The second call draws the active point, which the first leaves out.
        RefreshPages(false);
        RefreshPages(true);
    };
    // Moving to another dataset redraws the pages, but not before the window is shown, as DoShow
    // does that itself, and not during a bulk update.
    cdsDatasets->AfterScroll = [this](DB::TDataSet *) {
        if (Visible() && !Global::BulkUpdate)
            RefreshPages(true);
    };
    auto position = [this](DB::TDataSource *, DB::TField *Field) {
        if (!Field)
            ShowPositions();
    };
    for (DB::TDataSource *s : {dsWL, dsNormal, dsConical, dsIntegrated})
        s->OnDataChange = position;
    dsTD->OnDataChange = [this](DB::TDataSource *, DB::TField *Field) {
        if (Field)
            return;
        // The position text follows each change of row, even in a bulk update. Drawing the point
        // is held back then, and also during a refresh or while a detail row is being edited.
        ShowPositions();
        if (!Global::BulkUpdate && !refreshing_ && DetailsBrowsing())
            DrawActivePoint();
    };
    // Redraws after a point is posted or deleted. The test for disabled controls matters when a
    // file is loaded: the loader keeps them disabled, so a hundred points do not cause a hundred
    // redraws.
    auto redrawTemperatures = [this](DB::TDataSet *) {
        if (!Global::BulkUpdate && !refreshing_ && !cdsTD->ControlsDisabled() && DetailsBrowsing()) {
            DrawTemperatureCharts();
            DrawActivePoint();
        }
    };
    cdsTD->AfterPost = redrawTemperatures;
    cdsTD->AfterDelete = redrawTemperatures;
}

// The controls through which the dataset's row is edited. BindEvents gives each of them the exit
// handler that posts the row, and ShowsCurrentDataset takes them as part of the row, so a new
// editable field of the dataset belongs in this list.
std::vector<TWinControl *> TFMain::RecordControls() const
{
    return {grDatasets, dbmRem, dbeR, dbeLength, dbeAngle, dbeRA, dbcbBaffled, dbeTRef, dbeTBg, rgNTD, rgViewIndex};
}

bool TFMain::ShowsCurrentDataset(const TWinControl *Control) const
{
    const std::vector<TWinControl *> own = RecordControls();
    // These belong to the row as well, so moving to them does not post it. They are kept out of
    // RecordControls, and so get no exit handler there.
    const TWinControl *alsoOwn[] = {navDatasets,         dbeMaterialCylPart, dbeDTCylPart, dbeMaterialBottom,
                                    dbeDTBottom,         dbeMaterialDiaphragm, dbeDTDiaphragm};
    // Goes up through the parents, because the focus may be in a control inside the one listed,
    // such as an editor within the grid. With no control at all the loop does not run and the
    // answer is false.
    for (const TWinControl *c = Control; c; c = c->Parent()) {
        if (std::find(own.begin(), own.end(), c) != own.end()
            || std::find(std::begin(alsoOwn), std::end(alsoOwn), c) != std::end(alsoOwn))
            return true;
    }
    return false;
}

bool TFMain::IsDatasetTabs(const TWinControl *Control) const
{
    // Compares with the page controls themselves and not with what is on them; a field on a page
    // is for ShowsCurrentDataset to judge. The page controls of the viewing conditions are not
    // among them.
    return Control && (Control == pcMain || Control == pcSection || Control == pcTemperatures);
}

// Decides, when the focus leaves a field or the tabs, whether the row is finished. It stays
// pending if the focus goes to the tabs, to another control of the same row or to a button;
// anywhere else it is posted, or cancelled if it is a new row with nothing typed.
void TFMain::LeaveDatasetFields(bool FromTabs)
{
    // The page control is also left when a field on it is left. That field's own handler has
    // already dealt with the row, so a second try here would repeat the check and its message.
    if (FromTabs && !tabsFocused_)
        return;
    tabsFocused_ = false;
    if (Global::BulkUpdate)
        return;
    // The active control at this moment is taken as the one that receives the focus. If there is
    // none, the tests below all fail and the row is posted.
    TWinControl *next = ActiveControl();
    // Still in the row: its name, its geometry, its remarks, and the tabs of its pages.
    if (IsDatasetTabs(next)) {
        // Set again, as it was cleared above: the next exit comes from the tabs, and the handler
        // must act on it.
        tabsFocused_ = true;
        return;
    }
    if (ShowsCurrentDataset(next))
        return;
    // A button does what it does with the row itself: the commands post it (and a refused
    // post is told once, by them), the others leave it pending for the window's close.
    if (dynamic_cast<TRzCustomButton *>(next) || dynamic_cast<TButton *>(next))
        return;
    DB::TClientDataSet &m = *cdsDatasets;
    // A row added and left without anything typed goes again, as the grid does it.
    if (m.State() == TDataSetState::dsInsert && !m.Modified()) {
        m.Cancel();
        return;
    }
    try {
        Global::PostIfEditing(m);
    } catch (const SysUtils::EAbort &) {
        // The check refused the row and said why; it stays being edited, for the user to
        // complete, and the focus goes where it was sent.
    } catch (const std::exception &e) {
        // Other failures are shown here and do not leave the event handler. The handler for EAbort
        // stands first, so a refusal that was already explained is not reported twice.
        Application().ShowError(e.what());
    }
}

// ---- refreshing ---------------------------------------------------------------

bool TFMain::DetailsBrowsing() const
{
    // True only while none of the five detail tables is being edited or has a new row. Callers
    // skip drawing otherwise, so the charts are not drawn from a half-filled row. The datasets
    // table itself is not tested.
    for (const TClientDataSet *t : {cdsTD, cdsWL, cdsNormal, cdsConical, cdsIntegrated})
        if (t->State() != TDataSetState::dsBrowse)
            return false;
    return true;
}

void TFMain::ShowPositions()
{
    auto show = [](TClientDataSet *t, TRzStatusPane *p) {
        // The pane may not exist yet when a table event arrives, so it is tested. The caption is
        // set through a callback, which keeps the shared routine free of this window's controls.
        if (p)
            Global::ShowRecordPosition(*t, [p](const std::string &s) { p->SetCaption(s); });
    };
    show(cdsDatasets, spDatasets);
    show(cdsTD, spTD);
    show(cdsWL, spWL);
    show(cdsNormal, spVC[0]);
    show(cdsConical, spVC[1]);
    show(cdsIntegrated, spVC[2]);
}

void TFMain::EnableAperture()
{
    // The empty table is tested first, so the field is read only when there is a row. Without a
    // row the aperture controls are disabled.
    const bool baffled = !cdsDatasets->IsEmpty() && cdsDatasets->FieldByName("Baffled")->AsBoolean();
    dbeRA->SetEnabled(baffled);
    lblRA->SetEnabled(baffled);
    gbDiaphragmMaterial->SetEnabled(baffled);
}

// Brings the window into line with the current dataset. AfterScroll is true for a move to another
// row: the choice between pages and empty label is then left as it is, and the active point is
// drawn as well.
void TFMain::RefreshPages(bool AfterScroll)
{
    // The page control is null until the window is built. The flag stops the method from entering
    // itself, as the work below can raise the table events that call it.
    if (!pcMain || refreshing_)
        return;
    refreshing_ = true;
    // Clears the flag on every way out, an exception included. If it stayed set, later calls would
    // return at once and the window would no longer follow the data.
    TOnExit done([this] { refreshing_ = false; });
    // A new row in an empty table counts as a dataset, so the pages are there for the first one to
    // be filled in.
    const bool empty = cdsDatasets->IsEmpty() && cdsDatasets->State() != TDataSetState::dsInsert;
    if (!AfterScroll) {
        pcMain->SetVisible(!empty);
        lblEmpty->SetVisible(empty);
    }
    ShowPositions();
    EnableAperture();
    // Without a dataset the first kind is shown. A number outside 0 to 2 has no page, and the
    // pages then stay as they were.
    const int kind = empty ? 0 : int(cdsDatasets->FieldByName("ViewIndex")->AsLargeInt());
    if (kind >= 0 && kind <= 2) {
        pcVC->SetActivePageIndex(kind);
        pcVCPicture->SetActivePageIndex(kind);
    }
    const bool nonisothermal = !empty && cdsDatasets->FieldByName("NTD")->AsLargeInt() > 0;
    // Shown again, the panel keeps its place below the choice.
    pnlTRef->SetTop(rgNTD->Top() + rgNTD->Height());
    pnlTRef->SetVisible(nonisothermal);
    pnlTemperatures->SetVisible(nonisothermal);
    if (DetailsBrowsing()) {
        DrawSectionYZ(chYZ, -1);
        DrawSectionXZ(chXZ, -1);
        DrawSectionYZ(chPoints, -1);
        DrawTemperatureCharts();
        if (AfterScroll)
            DrawActivePoint();
        // Called directly, because the slider has not moved and so raises no event of its own,
        // while the cavity it refers to may have changed.
        tbPointChange(tbPoint);
    }
    spCavityBounds->SetCaption(CavityBoundsText(AfterScroll));
}

// Gives the status text with the limits of the coordinates, or an empty text if there is no
// dataset or it cannot be packed. The reason is not shown, since this runs on each refresh and a
// dataset still being filled in is normal.
std::string TFMain::CavityBoundsText(bool AfterScroll)
{
    if (cdsDatasets->IsEmpty())
        return std::string();
    std::string error;
    if (!PackCurrentDataset(Main::psGeneral | Main::psGeometry, error))
        return std::string();
    const DatasetRecord &cd = Global::CurrentDataset;
    // Half the height of the inclined bottom, by which the z range is shifted downwards. With h =
    // 5, Length = 50 and R = 10 the text reads -5<=z<=45 and -10<=y<=10.
    const long double h = Main::BottomHalfHeight(cd.R, cd.Angle);
    return " Cavity bounds: " + FormatBound(-h) + "<=z<=" + FormatBound(cd.Length - h) + "; " + FormatBound(-cd.R)
           + (AfterScroll ? "<=y<=" : "<=x, y<=") + FormatBound(cd.R)
           + ". Aperture Radius = " + FormatBound(EffectiveApertureRadius);
}

// ---- handlers -------------------------------------------------------------------

void TFMain::DoShow()
{
    SetCaption("VELMORA: Effective Emissivity of a Cylindrical Cavity with an Inclined Bottom *** 3C Model of "
               "Reflection");
    // These four are made writable each time the window is shown, and get the normal window colour
    // to match.
    for (TRzDBEdit *e : {dbeR, dbeLength, dbeAngle, dbeRA}) {
        e->SetReadOnly(false);
        e->SetColor(clWindow);
    }
    pcSection->SetActivePageIndex(0);
    pcTemperatures->SetActivePageIndex(0);
    // Sets the index before First is called, so the row chosen is the first one in the order the
    // user sees.
    rgSortByClick(this);
    cdsDatasets->First();
    TCustomForm::DoShow();
    // Needed after the base class has shown the window, since the scroll handler above does
    // nothing while it is not visible. The first call settles which of pages and label is seen,
    // the second draws the active point.
    RefreshPages(false);
    RefreshPages(true);
}

void TFMain::FormResize(TObject *)
{
    // Without a current row, before the window is shown or while a detail row is being edited,
    // there is nothing complete to draw. Otherwise the charts are drawn anew in their new size.
    if (cdsDatasets->RecNo() < 1 || !Showing() || !DetailsBrowsing())
        return;
    DrawSectionYZ(chYZ, -1);
    DrawSectionXZ(chXZ, -1);
    DrawSectionYZ(chPoints, -1);
    DrawTemperatureCharts();
    DrawActivePoint();
    tbPointChange(tbPoint);
}

void TFMain::rgSortByClick(TObject *)
{
    const int i = rgSortBy->ItemIndex();
    // With no choice made the index stays as it is. Item 0 sorts by name and item 1 by date and
    // time.
    if (i == 0 || i == 1)
        cdsDatasets->SetIndexName(i == 0 ? "cdsDatasetsIndex0" : "cdsDatasetsIndex1");
}

void TFMain::edFindChange(TObject *)
{
    const std::string text = SysUtils::Trim(edFind->Text());
    if (text.empty())
        return;
    // The search needs the rows in the order of their names, so the choice of sorting is switched
    // too. Otherwise the radio group would show an order that the table no longer has.
    if (rgSortBy->ItemIndex() != 0)
        rgSortBy->SetItemIndex(0);
    cdsDatasets->SetIndexName("cdsDatasetsIndex0");
    // The nearest dataset whose name is not less than the text, letter case ignored.
    const std::string key = SysUtils::UpperCase(text);
    // Kept as the target for the case that no name matches and the table reports no records.
    const int recNo = cdsDatasets->RecNo();
    {
        TControlsDisabled quiet(*cdsDatasets);
        int target = -1;
        int n = 0;
        // Walks from the first row and counts, so n is the record number in name order. With
        // ALPHA, BETA and GAMMA, typing "c" stops at GAMMA with target 3, the first name not less
        // than "C".
        for (cdsDatasets->First(); !cdsDatasets->Eof(); cdsDatasets->Next()) {
            ++n;
            if (SysUtils::UpperCase(cdsDatasets->FieldByName("DatasetName")->AsString()) >= key) {
                target = n;
                break;
            }
        }
        // The text comes after all the names, so the last row is the nearest; in the example above
        // "z" also gives 3.
        if (target < 0)
            target = cdsDatasets->RecordCount() > 0 ? cdsDatasets->RecordCount() : recNo;
        if (target > 0)
            cdsDatasets->SetRecNo(target);
    }
    // Outside the scope that holds the controls still, so the pages are drawn once for the row
    // finally chosen.
    RefreshPages(true);
}

void TFMain::rgViewIndexChange(TObject *)
{
    // The pages follow the choice at once, without waiting for the row to be posted. An index of
    // -1 means no choice and changes nothing.
    const int kind = rgViewIndex->ItemIndex();
    if (kind < 0 || kind > 2)
        return;
    pcVC->SetActivePageIndex(kind);
    pcVCPicture->SetActivePageIndex(kind);
}

void TFMain::rgNTDChange(TObject *)
{
    // Reads the radio group and not the field, so the panels appear as soon as the choice is made.
    // The charts are drawn only when they become visible and the detail tables are at rest.
    const bool nonisothermal = rgNTD->ItemIndex() > 0;
    pnlTRef->SetTop(rgNTD->Top() + rgNTD->Height());
    pnlTRef->SetVisible(nonisothermal);
    pnlTemperatures->SetVisible(nonisothermal);
    if (nonisothermal && DetailsBrowsing()) {
        DrawTemperatureCharts();
        DrawActivePoint();
    }
}

// Keeps the aperture radius from before the box is changed. With RA 3 and R 10, clearing the box
// writes 10 into the edit, and ticking it again before leaving brings back the 3.
void TFMain::dbcbBaffledEnter(TObject *) { rememberedRA_ = dbeRA->Text(); }

void TFMain::dbcbBaffledClick(TObject *)
{
    if (cdsDatasets->IsEmpty() && cdsDatasets->State() != TDataSetState::dsInsert)
        return;
    const bool checked = dbcbBaffled->Checked();
    // Ticking the box restores the remembered radius if there is one. Clearing it, or having
    // nothing remembered, sets the aperture radius to the cavity radius, so the opening is as wide
    // as the cavity.
    if (checked && !SysUtils::Trim(rememberedRA_).empty())
        dbeRA->SetText(rememberedRA_);
    else
        dbeRA->SetText(dbeR->Text());
    // Set from the box itself and not through EnableAperture, which reads the field and would
    // depend on the new value having reached it.
    dbeRA->SetEnabled(checked);
    lblRA->SetEnabled(checked);
    gbDiaphragmMaterial->SetEnabled(checked);
}

void TFMain::btnDrawCavityClick(TObject *)
{
    std::string error;
    // The pack comes before the post, so a dataset with unusable geometry is reported and left
    // being edited, and the old drawing stays.
    if (!PackCurrentDataset(Main::psGeneral | Main::psGeometry, error)) {
        Application().ShowError(error);
        return;
    }
    Global::PostIfEditing(*cdsDatasets);
    DrawSectionYZ(chYZ, -1);
    DrawSectionXZ(chXZ, -1);
}

void TFMain::btnAddPointClick(TObject *)
{
    long double xi = 0;
    // An empty or unreadable coordinate ends the handler without a message and without a new
    // point.
    if (!SysUtils::TryStrToFloat(SysUtils::Trim(edXi->Text()), xi))
        return;
    // The charts are drawn again only if the point was really added.
    if (AddPoint(double(xi))) {
        DrawTemperatureCharts();
        DrawActivePoint();
    }
}

void TFMain::btnAddNodesClick(TObject *)
{
    AddNodes();
    DrawTemperatureCharts();
    DrawActivePoint();
}

void TFMain::EraseRecords(int Kind)
{
    // The kind is passed through a shared variable, so it has to be set before the window is
    // opened.
    DeleteRecords::DeleteKind = Kind;
    {
        Forms::ShowOwnedModal<TFDeleteRecords>(this, DeleteRecords::KindTable(Kind));
    }
    // The window may have deleted the current dataset or the last one, so the choice between the
    // pages and the empty label is made again.
    if (DetailsBrowsing())
        RefreshPages(false);
}

// Prepares a run in a fixed order: the row is posted, all parts of the dataset are packed, and the
// results database is checked. The compute window opens only after all three, so a run does not
// start without a place for its results.
void TFMain::btnComputeClick(TObject *)
{
    Global::PostIfEditing(*cdsDatasets);
    std::string error;
    if (!PackCurrentDataset(Main::psAll, error)) {
        Application().ShowError(error);
        return;
    }
    // The results window may not exist, so the pointer is tested before it is asked about its
    // database.
    if (!FResults || !FResults->DatabaseAvailable()) {
        Application().ShowError(Results::RunsRefusedText());
        return;
    }
    // Set after the pack, on the packed record that the run will use; set earlier, it could be
    // overwritten by the pack.
    Global::CurrentDataset.Threshold = 1e-12L;
    Global::PostIfEditing(*cdsDatasets);
    // Lets waiting messages such as repaints through before the modal window takes over.
    Application().ProcessMessages();
    Forms::ShowOwnedModal<TFCompute>(this);
}

void TFMain::btnTargetingClick(TObject *)
{
    Global::PostIfEditing(*cdsDatasets);
    std::string error;
    // Materials and wavelengths are not asked for, so targeting can be used before they are
    // entered.
    if (!PackCurrentDataset(Main::psGeneral | Main::psGeometry | Main::psViewingConditions, error)) {
        Application().ShowError(error);
        return;
    }
    Forms::ShowOwnedModal<TFTargeting>(this);
}

void TFMain::btnInterpolateClick(TObject *)
{
    Global::PostIfEditing(*cdsDatasets);
    std::string error;
    // Viewing conditions are left out of this pack, so a dataset without them can still be
    // interpolated.
    if (!PackCurrentDataset(Main::psGeneral | Main::psGeometry | Main::psMaterials | Main::psWavelengths, error)) {
        Application().ShowError(error);
        return;
    }
    Forms::ShowOwnedModal<TFInterpolation3C>(this);
}

void TFMain::btnRegularVCClick(TObject *)
{
    std::string error;
    if (!PackCurrentDataset(Main::psGeneral | Main::psWavelengths, error)) {
        Application().ShowError(error);
        return;
    }
    Forms::ShowOwnedModal<TFRegularVC>(this);
    // The window can add viewing conditions, so the pages and row positions are brought up to date
    // once it closes.
    RefreshPages(false);
}

void TFMain::btnRegularWLClick(TObject *)
{
    Forms::ShowOwnedModal<TFRegularW>(this);
}

void TFMain::btnResultsClick(TObject *)
{
    // This window is made elsewhere and kept between uses. If it does not exist, the button does
    // nothing.
    if (FResults)
        FResults->ShowModal();
}

void TFMain::btnMaterialsClick(TObject *)
{
    // The flag is shared with other uses of the materials window and keeps its last value, so it
    // is cleared before each opening from this button.
    Materials::MaterialSelectMode = false;
    if (FMaterials)
        FMaterials->ShowModal();
}

void TFMain::btnFittingClick(TObject *)
{
    if (FFittingMain)
        FFittingMain->ShowModal();
}

void TFMain::btnModelBuilderClick(TObject *)
{
    Forms::ShowOwnedModal<TFModelBuilder>(this);
}

void TFMain::btnAboutClick(TObject *)
{
    Forms::ShowOwnedModal<TFAbout>(this);
}
