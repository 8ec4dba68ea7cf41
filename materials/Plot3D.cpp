/*
 * Shows the BRDF of the current model at the current wavelength as a three-dimensional surface the
 * user can turn, zoom and recolour. Data moves one way: Rebuild fills grid_ for an incidence angle
 * and turns it into surface_, UpdatePanes reports on that surface, and Render marks the picture
 * out of date. The picture itself is made later, when TPlot3DView paints or a snapshot is taken,
 * by calling back into DrawScene. One window serves repeated showings, so DoShow sets up the state
 * that Rebuild needs and DoClose drops the large data. Code that sets several controls at once
 * raises updating_ to hold their handlers off.
 */
#include "materials/Plot3D.h"

#include "appkit/ComputationSettings.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "appkit/ScopeGuards.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "core/ThreadPool.h"
#include "materials/Coords3D.h"
#include "appkit/WindowParts.h"
#include "platform/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/QtBridge.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/OwnedModal.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cstring>
#include <fstream>

TFPlot3D *FPlot3D = nullptr;

// The window is made at the first call that has results and then kept, so DoShow, not the
// constructor, is what brings it up to date with the current model.
void Plot3D::ShowForRow(bool RowHasResults)
{
    if (!RowHasResults) {
        Application().ShowInformation(NoResultsText);
        return;
    }
    if (!FPlot3D)
        FPlot3D = Application().CreateForm<TFPlot3D>();
    FPlot3D->ShowModal();
}

using WindowParts::Make;

namespace {

constexpr const char *ResolutionWarning =
    "Angular resolution can be insufficient\rfor adequate rendering of the narrow quasi-specular component\r"
    "Try to use controls on the tabbed page \"Settings\"";

} // namespace

// An image with no width or height still gives a bitmap of at least 1 by 1, while the loops run
// over the image's own size and so copy nothing for it.
std::unique_ptr<TBitmap> Plot3D::ToBitmap(const Plot3DScene::TImage &image)
{
    auto bmp = std::make_unique<TBitmap>(std::max(image.Width, 1), std::max(image.Height, 1), Graphics::pf24bit);
    for (int y = 0; y < image.Height; ++y) {
        std::uint8_t *row = bmp->ScanLine(y);
        for (int x = 0; x < image.Width; ++x) {
            const std::uint8_t *p = image.Pixel(x, y);
            // A pixel held as 10, 20, 30 for red, green, blue is stored as 30, 20, 10.
            row[x * 3] = p[2]; // a 24-bit row holds blue, green, red
            row[x * 3 + 1] = p[1];
            row[x * 3 + 2] = p[0];
        }
    }
    return bmp;
}

TPlot3DView::TPlot3DView(TComponent *AOwner) : TCustomControl(AOwner) {}

TPlot3DView::~TPlot3DView() = default;

// Draws nothing itself. Several changes before the next paint therefore cost a single drawing,
// made by Picture.
void TPlot3DView::SceneChanged()
{
    due_ = true;
    Invalidate();
}

// Returns the kept picture, drawing it first if it is due. The view keeps ownership, and the
// pointer holds only until the next redraw or ClearPicture, so a caller that needs it longer
// copies it, as Snapshot does. The result is null when there is no OnDrawScene or when it gave
// nothing.
const TBitmap *TPlot3DView::Picture()
{
    // A picture of another size (the area resized while hidden) is out of date too.
    if (picture_ && (picture_->Width() != Width() || picture_->Height() != Height()))
        due_ = true;
    if (due_) {
        // Out of date until drawn: a draw that throws leaves it due.
        picture_.reset();
        if (OnDrawScene)
            picture_ = OnDrawScene();
        // Cleared for a null result too: a scene that could not be drawn is not tried again at
        // each paint, but only after SceneChanged or ClearPicture.
        due_ = false;
    }
    return picture_.get();
}

// Frees the picture without asking for a repaint, unlike SceneChanged. The next use draws it anew.
void TPlot3DView::ClearPicture()
{
    picture_.reset();
    due_ = true;
}

// The call to Picture may draw the whole scene, so whatever OnDrawScene does runs inside the
// paint.
void TPlot3DView::Paint()
{
    if (Picture())
        Canvas().Draw(0, 0, picture_.get());
}

TFPlot3D::TFPlot3D(TComponent *AOwner) : TCustomForm(AOwner)
{
    SetName("FPlot3D");
    SetCaption("VELMORA: 3D BRDF Plot in Spherical Coordinate System");
    CreateControls();
}

TFPlot3D::~TFPlot3D()
{
    // The launchers make the window anew when the one they know is gone, rather than show a
    // freed one.
    if (FPlot3D == this)
        FPlot3D = nullptr;
}

// Builds the controls in an order that matters: each handler is attached after its control has its
// first value, so building the window starts no computation, and lists such as colourRows_ and
// ranges_ are filled from controls that already exist.
void TFPlot3D::CreateControls()
{
    SetBorderStyle(Forms::bsSizeable);
    // The user cannot shrink the window below the size that shows its controls: the buttons
    // along the bottom, and the View page with its colour rows drawn as close as they go (see
    // FitViewPage), so that a laptop's screen still shows the window whole.
    Constraints().MinWidth = 1000;
    Constraints().MinHeight = 640;
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(1000);
    SetClientHeight(720);

    pnlStatus = Make<TRzStatusBar>(this, this, "pnlStatus");
    pnlStatus->SetAlign(Controls::alBottom);
    pnlStatus->SetHeight(22);
    auto pane = [this](const char *name, int width) {
        auto *p = Make<TRzStatusPane>(this, pnlStatus, name);
        p->SetAlign(Controls::alLeft);
        p->SetWidth(width);
        return p;
    };
    spClock = Make<TRzClockStatus>(this, pnlStatus, "spClock");
    spClock->SetAlign(Controls::alRight);
    spClock->SetWidth(140);
    spClock->SetFormat(Global::DateTimeFormat);
    // Left-aligned panes stack from the right: the last one made is the first shown. They
    // leave the clock its room at the window's default width.
    spWavelength = pane("spWavelength", 170);
    // The six panes take 170 + 200 + 140 + 120 + 125 + 105 = 860 pixels, which with the clock's
    // 140 make up the default width of 1000. Widening one means narrowing another.
    spMaximum = pane("spMaximum", 200);
    spNormalized = pane("spNormalized", 140);
    spTriangles = pane("spTriangles", 120);
    spAzimuth = pane("spAzimuth", 125);
    spPolar = pane("spPolar", 105);

    pnlBottom = WindowParts::MakePanel(this, this, "pnlBottom", Controls::alBottom, 40);
    auto button = [this](TWinControl *parent, const char *name, const std::string &caption, int left, int top,
                         int width, std::function<void()> action) {
        auto *b = Make<TRzBitBtn>(this, parent, name);
        b->SetBounds(left, top, width, 27);
        b->SetCaption(caption);
        b->OnClick = [action](TObject *) { action(); };
        return b;
    };
    btnSaveData = button(pnlBottom, "btnSaveData", "Save Data", 8, 6, 110, [this] { SaveData(); });
    btnSaveBitmap = button(pnlBottom, "btnSaveBitmap", "Save Bitmap", 124, 6, 110, [this] { SaveBitmap(); });
    btnCopyBitmap = button(pnlBottom, "btnCopyBitmap", "Copy Bitmap", 240, 6, 110, [this] { CopyBitmap(); });
    btnCoordinates =
        button(pnlBottom, "btnCoordinates", "Coordinates", 356, 6, 110, [this] { ShowCoordinates(); });
    btnClose = button(pnlBottom, "btnClose", "Close", 880, 6, 100, [this] { Close(); });
    btnClose->SetCancel(true); // Escape closes the window as the button does

    pnlLeft = WindowParts::MakePanel(this, this, "pnlLeft", Controls::alLeft, 260);

    // The limits are set before the value, and the value before any OnChange is attached by the
    // caller. Zero decimals would make an edit for whole numbers only.
    auto spin = [this](TWinControl *parent, const char *name, int left, int top, long double min, long double max,
                       int decimals, long double value) {
        auto *e = Make<TRzSpinEdit>(this, parent, name);
        e->SetBounds(left, top, 90, 22);
        e->SetMin(min);
        e->SetMax(max);
        e->SetIntegersOnly(decimals == 0);
        e->SetDecimals(decimals);
        e->SetCheckRange(true);
        e->AllowKeyEdit = true;
        e->SetValue(value);
        return e;
    };
    auto label = [this](TWinControl *parent, const std::string &caption, int left, int top) {
        auto *l = new TRzLabel(this);
        l->SetParent(parent);
        l->SetBounds(left, top, 160, 18);
        l->SetCaption(caption);
        return l;
    };
    auto check = [this](TWinControl *parent, const char *name, const std::string &caption, int left, int top,
                        bool checked, std::function<void()> action) {
        auto *c = Make<TRzCheckBox>(this, parent, name);
        c->SetHotTrack(true);
        c->SetTransparent(true); // on the page's face, as the program's other check boxes
        c->SetBounds(left, top, 150, 20);
        c->SetCaption(caption);
        c->SetChecked(checked);
        // The test of updating_ lets code set a box under a TFlagGuard without running its action.
        // Such code must then do the action's work itself.
        c->OnClick = [this, action](TObject *) {
            if (!updating_)
                action();
        };
        return c;
    };

    // The angle and Refresh on top; the pages take the rest of the panel's height.
    auto *pnlAngle = WindowParts::MakePanel(this, pnlLeft, "pnlAngle", Controls::alTop, 72);
    label(pnlAngle, "Incidence Angle (\xC2\xB0): ", 8, 10);
    // The 60 stands only until the first showing, as DoShow sets the angle to 0.
    seIncidenceAngle = spin(pnlAngle, "seIncidenceAngle", 160, 6, 0, 89, 4, 60);
    seIncidenceAngle->OnChange = [this](TObject *) {
        if (!updating_)
            IncidenceChange();
    };
    // The mouse leaving takes the focus away only from an angle the window takes: a refused
    // one waits for the user, told once as the user leaves it.
    seIncidenceAngle->OnMouseLeave = [this](TObject *) {
        if (ranges_.Refusal().empty())
            btnRefresh->SetFocus();
    };
    // Besides DoShow, this is the one place that reads the increments of the Settings page.
    // Changing them there alters nothing until Refresh is pressed, and changes of angle or
    // normalisation keep using the increments last read. A number refused by ranges_ stops the
    // refresh before anything is recomputed.
    btnRefresh = button(pnlAngle, "btnRefresh", "Refresh", 8, 36, 244, [this] {
        if (!ranges_.Check())
            return;
        ReadSteps();
        Rebuild();
        UpdatePanes();
        Render();
    });

    pcControls = Make<TRzPageControl>(this, pnlLeft, "pcControls");
    pcControls->SetAlign(Controls::alClient);
    tsView = new TRzTabSheet(this);
    tsView->SetName("tsView");
    tsView->SetCaption("   View   ");
    tsView->SetPageControl(pcControls);
    tsSettings = new TRzTabSheet(this);
    tsSettings->SetName("tsSettings");
    tsSettings->SetCaption("   Settings   ");
    tsSettings->SetPageControl(pcControls);
    pcControls->SetActivePage(tsView);

    // View page: what is shown, zoom and panning, colours.
    cbAxes = check(tsView, "cbAxes", "Axes", 8, 8, true, [this] { Render(); });
    cbRays = check(tsView, "cbRays", "Rays", 8, 30, true, [this] { Render(); });
    cbBRDF = check(tsView, "cbBRDF", "BRDF", 130, 8, true, [this] { Render(); });
    cbPlane = check(tsView, "cbPlane", "Plane", 130, 30, true, [this] { Render(); });
    cbBRDF->SetWidth(110);
    cbPlane->SetWidth(110);
    // Needs more than a redraw, because the scale is worked into the surface when Rebuild makes
    // it.
    cbNormalize = check(tsView, "cbNormalize", "Normalize Plot ", 8, 56, true, [this] {
        Rebuild();
        UpdatePanes();
        Render();
    });
    label(tsView, "Zoom", 8, 84);
    // A spinner: its value is the zoom, stepped by its buttons, keys and wheel, a page at a time
    // with Page Up and Page Down.
    seZoom = Make<TRzSpinner>(this, tsView, "seZoom");
    seZoom->SetBounds(60, 80, 90, 22);
    seZoom->SetButtonWidth(25);
    seZoom->SetMin(-100);
    seZoom->SetMax(100);
    // As large as half the range, so one page from 0 reaches either limit.
    seZoom->PageSize = 100;
    seZoom->SetValue(0);
    seZoom->OnChange = [this](TObject *) {
        if (updating_)
            return;
        view_.FieldOfView = Plot3DScene::FieldOfView(seZoom->Value());
        Render();
    };
    // Sets only the spinner. The field of view and the redraw follow from the spinner's OnChange.
    btnZoom100 = button(tsView, "btnZoom100", "100%", 160, 78, 60, [this] { seZoom->SetValue(0); });
    auto rapid = [this](const char *name, const std::string &caption, int left, int top,
                        std::function<void()> action) {
        auto *b = Make<TRzRapidFireButton>(this, tsView, name);
        b->SetBounds(left, top, 60, 27);
        b->SetCaption(caption);
        b->OnClick = [action](TObject *) { action(); };
        return b;
    };
    btnPanUp = rapid("btnPanUp", "Up", 90, 112, [this] { Pan(0, 0.01f); });
    btnPanLeft = rapid("btnPanLeft", "Left", 24, 142, [this] { Pan(-0.01f, 0); });
    btnPanCentre = rapid("btnPanCentre", "Centre", 90, 142, [this] {
        view_.PanX = view_.PanY = 0;
        Render();
    });
    btnPanRight = rapid("btnPanRight", "Right", 156, 142, [this] { Pan(0.01f, 0); });
    btnPanDown = rapid("btnPanDown", "Down", 90, 172, [this] { Pan(0, -0.01f); });
    cbGrayScale = check(tsView, "cbGrayScale", "Gray Scale", 8, 206, false, [this] { GrayScaleClick(); });
    auto colorEdit = [&](const char *name, const std::string &caption, int top) {
        TControl *l = label(tsView, caption, 8, top + 3);
        auto *c = Make<TRzColorEdit>(this, tsView, name);
        // FitViewPage places the rows in the order they are added here, so the edits must be
        // created from top to bottom.
        colourRows_.push_back({l, c});
        c->SetBounds(130, top, 110, 22);
        c->OnChange = [this](TObject *) {
            if (!updating_)
                ColorChange();
        };
        return c;
    };
    ceAxisX = colorEdit("ceAxisX", "Axis X", 232);
    ceAxisY = colorEdit("ceAxisY", "Axis Y", 258);
    ceAxisZ = colorEdit("ceAxisZ", "Axis Z", 284);
    ceIncident = colorEdit("ceIncident", "Incident Ray", 310);
    ceSpecular = colorEdit("ceSpecular", "Specular Ray", 336);
    ceBRDFFront = colorEdit("ceBRDFFront", "BRDF Front", 362);
    ceBRDFBack = colorEdit("ceBRDFBack", "BRDF Back", 388);
    cePlaneFront = colorEdit("cePlaneFront", "Plane Front", 414);
    cePlaneBack = colorEdit("cePlaneBack", "Plane Back", 440);
    btnRestoreDefaults =
        button(tsView, "btnRestoreDefaults", "Resore Defaults", 8, 474, 232, [this] { RestoreDefaults(); });
    // Attached once the rows and the button below them exist. The fixed tops given above are the
    // layout at full height, which FitViewPage closes up on a shorter page.
    tsView->OnResize = [this](TObject *) { FitViewPage(); };

    // Settings page: angular resolution and excluded components.
    gbAngularResolution = Make<TRzGroupBox>(this, tsSettings, "gbAngularResolution");
    gbAngularResolution->SetBounds(4, 4, 244, 162);
    gbAngularResolution->SetCaption("Angular Resolution");
    TWinControl *gb = gbAngularResolution;
    label(gb, "Increment (\xC2\xB0) on Polar Angle", 8, 18);
    label(gb, "Max.", 8, 42);
    sePolarMax = spin(gb, "sePolarMax", 50, 38, 0.5L, 10, 2, 1);
    label(gb, "Min.", 8, 68);
    sePolarMin = spin(gb, "sePolarMin", 50, 64, 0.05L, 1, 2, 0.1L);
    label(gb, "Increment (\xC2\xB0) on Azimuth", 8, 94);
    label(gb, "Max.", 8, 114);
    seAzimuthMax = spin(gb, "seAzimuthMax", 50, 110, 2, 10, 2, 2);
    label(gb, "Min.", 8, 138);
    seAzimuthMin = spin(gb, "seAzimuthMin", 50, 134, 0.05L, 1, 2, 0.1L);
    gbExclude = Make<TRzCheckGroup>(this, tsSettings, "gbExclude");
    gbExclude->SetBounds(4, 172, 244, 92);
    gbExclude->SetCaption("Exclude BRDF Component");
    gbExclude->SetTransparent(true);
    for (const char *item : {"Diffuse", "Quasi-Specular", "Glossy"})
        gbExclude->Items().Add(item);
    // The buttons are taken by position, so their numbers must follow the order of the items added
    // just above. ExcludeChange relies on that match to zero the right component.
    cbExcludeDiffuse = gbExclude->Button(0);
    cbExcludeQuasiSpecular = gbExclude->Button(1);
    cbExcludeGlossy = gbExclude->Button(2);
    gbExclude->OnChange = [this](TObject *, int, TCheckBoxState) {
        if (!updating_)
            ExcludeChange();
    };

    pbView = Make<TPlot3DView>(this, this, "pbView");
    pbView->SetAlign(Controls::alClient);
    pbView->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int X, int Y) {
        ViewMouseDown(X, Y);
        btnClose->SetFocus();
    };
    pbView->OnMouseMove = [this](TObject *, TShiftState, int X, int Y) { ViewMouseMove(X, Y); };
    pbView->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int) { ViewMouseUp(); };
    pbView->OnMouseWheel = [this](TObject *, TShiftState, int WheelDelta, TPoint, bool &Handled) {
        ViewMouseWheel(WheelDelta);
        Handled = true;
    };
    // While the window is hidden nothing is marked here. Picture compares the sizes itself and
    // catches a change made in that time.
    pbView->OnResize = [this](TObject *) {
        if (Visible())
            Render();
    };
    pbView->OnDrawScene = [this] { return DrawScene(); };

    // Tab order: the controls of the left column from the incidence angle down, then the
    // buttons along the bottom, so the window opens on the angle; the four display boxes
    // row by row as they read.
    pnlLeft->SetTabOrder(0);
    pnlBottom->SetTabOrder(1);
    cbBRDF->SetTabOrder(cbAxes->TabOrder() + 1);

    // Reaches all nine colour edits, so it can run only after they have been made.
    SetDefaultColors();
    // Each number is held to what it means, by the label the window shows it under.
    const std::pair<TRzSpinEdit *, const char *> ranged[] = {
        {seIncidenceAngle, "Incidence Angle (\xC2\xB0)"},
        {sePolarMax, "Max. Increment (\xC2\xB0) on Polar Angle"},
        {sePolarMin, "Min. Increment (\xC2\xB0) on Polar Angle"},
        {seAzimuthMax, "Max. Increment (\xC2\xB0) on Azimuth"},
        {seAzimuthMin, "Min. Increment (\xC2\xB0) on Azimuth"}};
    for (const auto &[edit, caption] : ranged)
        ranges_.Keep(*edit, caption);
}

// A typed value outside an edit's range is taken as the nearest limit (a step of 0 would
// never end a grid).
static float InRange(TRzSpinEdit &Edit) { return static_cast<float>(Edit.ClampValue(Edit.Value())); }

// The angle as the edit now holds it, brought inside 0 to 89: a typed 95 gives 89. surfaceThetaI_
// is the angle the present surface was built for, and the two can differ until Rebuild has run.
float TFPlot3D::ThetaI() const
{
    return InRange(*seIncidenceAngle);
}

// The order, maximum before minimum and polar before azimuth, is the one in which Rebuild passes
// the four to FillBRDFGrid. Clamping keeps each above zero: a typed 0 for the largest polar
// increment becomes 0.5.
void TFPlot3D::ReadSteps()
{
    steps_[0] = InRange(*sePolarMax);
    steps_[1] = InRange(*sePolarMin);
    steps_[2] = InRange(*seAzimuthMax);
    steps_[3] = InRange(*seAzimuthMin);
}

// Recomputes the whole grid on a pool of threads that lives for this call only, then makes the
// surface from it. ReadSteps must have run before, and so must the part of DoShow that finds
// referenceMaximum_. Neither the panes nor the picture is touched, so callers go on to UpdatePanes
// and Render.
void TFPlot3D::Rebuild()
{
    TBusyCursor busy;
    const float thetaI = ThetaI();
    ThreadPool::TPool pool(Global::ComputationThreads());
    Calc::FillBRDFGrid(grid_, Global::CurrentModel, Global::CurrentWavelengthIndex, thetaI, steps_[0], steps_[1],
                       steps_[2], steps_[3], &pool);
    surfaceThetaI_ = thetaI;
    const float maximum = Plot3DScene::GridMaximum(grid_);
    // Suppose the peak is 5 at the present angle and was 2 at normal incidence. A normalised plot
    // is built with 5, its own peak, and an unnormalised one with 2, so that unnormalised plots at
    // different angles share one scale and can be compared in size.
    Plot3DScene::BuildSurface(surface_, grid_, cbNormalize->Checked() ? maximum : referenceMaximum_);
}

// Reads the counts and the maximum from surface_, so it tells the truth about a change only after
// Rebuild. The maximum is given to seven significant digits.
void TFPlot3D::UpdatePanes()
{
    spPolar->SetCaption(std::to_string(surface_.Np) + " polar angles");
    spAzimuth->SetCaption(std::to_string(surface_.Na) + " azimuthal angles");
    spTriangles->SetCaption(std::to_string(surface_.TriangleCount()) + " triangles");
    spNormalized->SetCaption(cbNormalize->Checked() ? "BRDF is normalized" : "BRDF is not normalized");
    spMaximum->SetCaption("BRDF Maximum = "
                          + SysUtils::FloatToStrF(surface_.GridMaximum, SysUtils::TFloatFormat::ffGeneral, 7, 0)
                          + " 1/sr");
}

// Enough by itself for changes of view, colours or visible parts. Anything that alters the BRDF
// values or their scale needs Rebuild first.
void TFPlot3D::Render()
{
    pbView->SceneChanged();
    UpdatePanes();
}

// Called by the view when its picture is due. It gathers the surface, view, colours and display
// boxes into one scene and returns null if the renderer fails, which leaves the view without a
// picture.
std::unique_ptr<TBitmap> TFPlot3D::DrawScene()
{
    Plot3DScene::TScene scene;
    scene.Surface = &surface_;
    // The angle the surface was built for, not the edit's: a paint reads no control. A
    // blank angle edit, read, takes its minimum, and its change handler lets pending
    // messages run, which would paint again inside this paint.
    scene.ThetaI = surfaceThetaI_;
    scene.View = view_;
    scene.Colors = colors_;
    scene.ShowAxes = cbAxes->Checked();
    scene.ShowRays = cbRays->Checked();
    scene.ShowBRDF = cbBRDF->Checked();
    scene.ShowPlane = cbPlane->Checked();
    // Made at the first drawing and again after each closing, since DoClose releases it.
    if (!renderer_)
        renderer_ = std::make_unique<Plot3DScene::TRenderer>();
    Plot3DScene::TImage image;
    if (!renderer_->Render(scene, pbView->Width(), pbView->Height(), image))
        return nullptr;
    return Plot3D::ToBitmap(image);
}

// Gives the caller a copy of its own to save or put on the clipboard. Asking the view for its
// picture draws it first if it is due, so the copy shows the latest settings even if no paint has
// come yet. Without a picture the result is a 1 by 1 bitmap, never null.
std::unique_ptr<TBitmap> TFPlot3D::Snapshot()
{
    const TBitmap *picture = pbView->Picture();
    if (!picture)
        return std::make_unique<TBitmap>(1, 1, Graphics::pf24bit);
    auto bmp = std::make_unique<TBitmap>(*picture);
    // Applied to the copy, so the view's own picture keeps its format.
    bmp->SetPixelFormat(Graphics::pf24bit);
    return bmp;
}

void TFPlot3D::SetDefaultColors()
{
    const Plot3DScene::TColors d;
    // Without the guard each of the nine assignments would run ColorChange, which would read a
    // mixture of new and old colours and ask for a redraw.
    TFlagGuard guard(updating_);
    ceAxisX->SetSelectedColor(d.AxisX);
    ceAxisY->SetSelectedColor(d.AxisY);
    ceAxisZ->SetSelectedColor(d.AxisZ);
    ceIncident->SetSelectedColor(d.Incident);
    ceSpecular->SetSelectedColor(d.Specular);
    ceBRDFFront->SetSelectedColor(d.BRDFFront);
    ceBRDFBack->SetSelectedColor(d.BRDFBack);
    cePlaneFront->SetSelectedColor(d.PlaneFront);
    cePlaneBack->SetSelectedColor(d.PlaneBack);
    colors_ = d;
}

// Reads all nine edits afresh whichever one changed. Gray is worked out on the way to colors_ and
// never written back to the edits, so clearing Gray Scale brings the chosen colours back.
void TFPlot3D::ColorChange()
{
    Plot3DScene::TColors c;
    c.AxisX = ceAxisX->SelectedColor();
    c.AxisY = ceAxisY->SelectedColor();
    c.AxisZ = ceAxisZ->SelectedColor();
    c.Incident = ceIncident->SelectedColor();
    c.Specular = ceSpecular->SelectedColor();
    c.BRDFFront = ceBRDFFront->SelectedColor();
    c.BRDFBack = ceBRDFBack->SelectedColor();
    c.PlaneFront = cePlaneFront->SelectedColor();
    c.PlaneBack = cePlaneBack->SelectedColor();
    colors_ = cbGrayScale->Checked() ? Plot3DScene::GrayScale(c) : c;
    Render();
}

// Seven of the edits are locked while gray is on; the two for the plane stay open. ColorChange
// then makes the colours anew and redraws.
void TFPlot3D::GrayScaleClick()
{
    const bool gray = cbGrayScale->Checked();
    for (TRzColorEdit *e : {ceAxisX, ceAxisY, ceAxisZ, ceIncident, ceSpecular, ceBRDFFront, ceBRDFBack})
        e->SetEnabled(!gray);
    ColorChange();
}

// Spreads the colour rows over the height the page has, moving them closer together on a short
// page, and puts the button under the last one. Does nothing while the rows or the button are
// missing or the page has no height.
void TFPlot3D::FitViewPage()
{
    if (colourRows_.empty() || !btnRestoreDefaults || tsView->ClientHeight() <= 0)
        return;
    // Laid out for rows of 22 pixels 26 apart, the first 26 under the top of the Gray Scale
    // box (a check box sizes itself to its caption), and the button 12 under the last row;
    // measured in the edits' height, so that it holds at any font size.
    const int row = colourRows_.front().second->Height();
    const int first = cbGrayScale->Top() + row * 26 / 22;
    const int designStep = row * 26 / 22, least = row + 1, gap = row * 12 / 22;
    const int rows = static_cast<int>(colourRows_.size());
    // What is left for the distance from the first row's top to the last one's, after the last row
    // itself, the gap, the button and a margin of 4. With rows of 22, a button of 27, the first
    // row at 232 and a page of 490, that is 490 - 4 - 27 - 12 - 232 - 22 = 193.
    const int room = tsView->ClientHeight() - 4 - btnRestoreDefaults->Height() - gap - first - row;
    // For nine rows, 193 / 8 rounds down to a step of 24, between the least 23 and the full 26.
    // Rounding down keeps the button inside the page. The least step leaves one pixel between
    // rows, so they never overlap, however short the page. The test for a single row avoids a
    // division by zero.
    const int step = std::clamp(rows > 1 ? room / (rows - 1) : designStep, least, designStep);
    for (int k = 0; k < rows; ++k) {
        const int top = first + k * step;
        colourRows_[static_cast<size_t>(k)].second->SetTop(top);
        colourRows_[static_cast<size_t>(k)].first->SetTop(top + row * 3 / 22);
    }
    btnRestoreDefaults->SetTop(first + (rows - 1) * step + row + gap);
}

// The offsets add up without a limit here; the Centre button sets both back to 0.
void TFPlot3D::Pan(float dx, float dy)
{
    view_.PanX += dx;
    view_.PanY += dy;
    Render();
}

void TFPlot3D::RestoreDefaults()
{
    {
        TFlagGuard guard(updating_);
        view_ = Plot3DScene::TView();
        cbGrayScale->SetChecked(false);
        for (TRzCheckBox *c : {cbAxes, cbRays, cbBRDF, cbPlane})
            c->SetChecked(true);
        seZoom->SetValue(0);
    }
    // Called directly because the guard held off the box's own handler. It unlocks the colour
    // edits and leaves gray behind.
    GrayScaleClick();
    if (!cbNormalize->Checked()) {
        // The guard saves a second computation: the box's handler would rebuild the surface, and
        // the Rebuild below does so in any case.
        TFlagGuard guard(updating_);
        cbNormalize->SetChecked(true);
    }
    Rebuild();
    UpdatePanes();
    Render();
}

void TFPlot3D::IncidenceChange()
{
    // A blank or out-of-range text reads as the nearest limit.
    Application().ProcessMessages();
    // Reads the angle only now, after the pending messages have run, so an angle changed by one of
    // them is the one used.
    Rebuild();
    UpdatePanes();
    Render();
}

// Sets the excluded components to zero in Global::CurrentModel itself, because Rebuild computes
// from there, and only at the current wavelength. A component no longer excluded gets back the
// value DoShow kept, so DoShow must have run for this model and wavelength.
void TFPlot3D::ExcludeChange()
{
    const int k = Global::CurrentWavelengthIndex;
    MaterialRecord &m = Global::CurrentModel;
    m.Rd[k] = cbExcludeDiffuse->Checked() ? 0.0L : static_cast<long double>(savedRd_);
    m.Rqs[k] = cbExcludeQuasiSpecular->Checked() ? 0.0L : static_cast<long double>(savedRqs_);
    m.Rg[k] = cbExcludeGlossy->Checked() ? 0.0L : static_cast<long double>(savedRg_);
    Rebuild();
    UpdatePanes();
    Render();
}

// Puts the window in its starting state for the current model. The order counts: the component
// values are kept before any exclusion can change them, and the reference maximum and the
// increments are set before Rebuild, which uses them.
void TFPlot3D::DoShow()
{
    const MaterialRecord &m = Global::CurrentModel;
    const int k = Global::CurrentWavelengthIndex;
    {
        // Holds off the handlers of the boxes, zoom and angle, which would otherwise rebuild from
        // values not yet set up for this showing.
        TFlagGuard guard(updating_);
        cbExcludeDiffuse->SetChecked(false);
        cbExcludeQuasiSpecular->SetChecked(false);
        cbExcludeGlossy->SetChecked(false);
        cbGrayScale->SetChecked(false);
        cbNormalize->SetChecked(true);
        seZoom->SetValue(0);
        seIncidenceAngle->SetValue(0);
    }
    for (TRzColorEdit *e : {ceAxisX, ceAxisY, ceAxisZ, ceIncident, ceSpecular, ceBRDFFront, ceBRDFBack})
        e->SetEnabled(true);
    SetDefaultColors();
    view_ = Plot3DScene::TView();

    spWavelength->SetCaption("Wavelength = " + SysUtils::FixedText(m.Wavelength[k], 10, 4) + " \xC2\xB5m");
    spWavelength->SetVisible(m.Count > 0);
    savedRd_ = static_cast<float>(m.Rd[k]);
    savedRqs_ = static_cast<float>(m.Rqs[k]);
    savedRg_ = static_cast<float>(m.Rg[k]);

    // The scale of unnormalised plots: the BRDF peak at normal incidence on a moderate grid.
    {
        // Uses grid_ as working space, since Rebuild fills it again a few lines below. The block
        // ends this pool before Rebuild starts its own.
        ThreadPool::TPool pool(Global::ComputationThreads());
        Calc::FillBRDFGrid(grid_, m, k, 0.0f, 1.0f, 0.5f, 5.0f, 0.5f, &pool);
    }
    referenceMaximum_ = Plot3DScene::GridMaximum(grid_);

    ReadSteps();
    Rebuild();
    UpdatePanes();
    TCustomForm::DoShow();

    // A quasi-specular part with SigmaQs of 0.005 brings up the message and the Settings page; one
    // of exactly 0.01 does not. The base class has already done its part of the showing by then.
    if (m.Kqs > 0.0L && m.SigmaQs < 0.01L) {
        pcControls->SetActivePage(tsSettings);
        Application().ShowInformation(ResolutionWarning);
    } else {
        pcControls->SetActivePage(tsView);
    }
    Render();
}

// Frees the surface, grid, picture and renderer. DoShow and the first drawing after it make them
// all again, so nothing here needs saving.
void TFPlot3D::DoClose(TCloseAction &Action)
{
    // The window stays for the next showing: a number it refused is not kept for it.
    ranges_.GiveUp();
    // The surface of up to 1.6 million triangles is not kept between showings.
    surface_.Clear();
    grid_ = Calc::TBRDFGrid();
    pbView->ClearPicture();
    renderer_.reset();
    TCustomForm::DoClose(Action);
}

// The angle is written with four decimals, so 60 degrees ends the name in "_60.0000_3D". The whole
// name, not just the model's part, goes through SanitiseFileName.
std::string TFPlot3D::ProposedName() const
{
    const MaterialRecord &m = Global::CurrentModel;
    return Global::SanitiseFileName(m.Name + "_" + Global::FormatDateTimeGlobal(m.DateTime) + "_"
                                    + SysUtils::FixedText(ThetaI(), 6, 4) + "_3D");
}

// Writes the values in grid_ rather than the surface, whose scale depends on Normalize. A blank
// name means the user gave up, and nothing is written.
void TFPlot3D::SaveData()
{
    const std::string file = Global::SaveTextFileDialog("3D BRDF Values", Global::BRDF3DFolder, ProposedName());
    if (SysUtils::Trim(file).empty())
        return;
    const std::string text = Plot3DScene::DataText(grid_, ThetaI());
    if (Global::WriteAnsiTextFile(file, text) != Global::TTextFileWrite::Written) {
        Application().ShowError("File \"" + file + "\" writing error");
        Render();
    }
}

void TFPlot3D::SaveBitmap()
{
    TFileDialogOptions o;
    o.Title = "Save Picture As";
    o.Filter = "Bitmaps (*.bmp)|*.bmp";
    o.DefaultExt = "bmp";
    o.InitialDir = Global::ImagesFolder;
    o.FileName = ProposedName() + ".bmp";
    o.OverwritePrompt = true;
    // Done before the dialog opens, so that the folder it is to start in exists.
    Global::ForceFolders(Global::ImagesFolder);
    const std::string file = Application().Dialogs().SaveFileName(o);
    if (file.empty())
        return;
    // Taken after the dialog, so giving up costs no drawing. A failure to save is shown as a
    // message and leaves the window open.
    std::unique_ptr<TBitmap> bmp = Snapshot();
    try {
        bmp->SaveToFile(Dialogs::ApplyDefaultExt(file, "bmp"));
    } catch (const SysUtils::Exception &e) {
        Application().ShowError(e.Message());
    }
}

void TFPlot3D::CopyBitmap()
{
    std::unique_ptr<TBitmap> bmp = Snapshot();
    Application().Dialogs().SetClipboardImage(QtBridge::ToQImage(*bmp));
}

void TFPlot3D::ShowCoordinates()
{
    Forms::ShowOwnedModal<TFCoords3D>(this);
}

// Starts a drag. The position kept here is what the first move is measured from.
void TFPlot3D::ViewMouseDown(int X, int Y)
{
    dragging_ = true;
    pbView->SetCursor(crHandPoint);
    lastX_ = X;
    lastY_ = Y;
}

// Turns the view by half a unit for each pixel moved since the last call: 40 pixels to the right
// add 20 to RotZ, and 40 down add 20 to RotX. Moves without a button pressed first are ignored.
void TFPlot3D::ViewMouseMove(int X, int Y)
{
    if (!dragging_)
        return;
    view_.RotX += static_cast<float>(Y - lastY_) / 2.0f;
    view_.RotZ += static_cast<float>(X - lastX_) / 2.0f;
    // Moving the reference point along makes each call add only its own part; otherwise the
    // earlier movement would be counted again.
    lastX_ = X;
    lastY_ = Y;
    Render();
}

void TFPlot3D::ViewMouseUp()
{
    dragging_ = false;
    pbView->SetCursor(crDefault);
}

// Turns about the one axis that dragging leaves alone. The division is in whole numbers: a usual
// notch of 120 adds 12, and one the other way takes 12 off.
void TFPlot3D::ViewMouseWheel(int WheelDelta)
{
    view_.RotY += static_cast<float>(WheelDelta / 10);
    Render();
}
