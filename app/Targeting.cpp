/*
 * Shows the cavity of a dataset in two sections, YZ and XZ, with a chosen number of traced rays
 * drawn over them for one viewing condition. Redraw is the centre: it checks the two inputs, has
 * the sections drawn, prepares the tracer and finally asks both charts to repaint. The rays
 * themselves are traced in chAfterDraw, when a chart is painted. The flag redrawing_ ties the two
 * together, as painting during a redraw must draw no rays. Handlers that lead to Redraw are
 * attached once the controls have their initial values.
 */
#include "app/Targeting.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "app/Main.h"
#include "appkit/WindowParts.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzLabel.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "core/MCRT.h"
#include "core/MT19937.h"
#include "platform/Forms.h"

namespace Targeting {

// Written by Redraw after its checks and read by chAfterDraw. It lives outside the window, so it
// is shared by all instances; its start value agrees with the text first put into edNR.
int TargetingRayCount = 1000;

// Builds the subtitle of the charts with four decimals per value, so 1.5 reads 1.5000. Kind 0 uses
// three parameters, kind 1 four with the last in degrees, and other values take the default form.
// The index v goes into the parameter arrays unchecked; Redraw passes a value from 1 to NVC.
std::string ConditionText(const DatasetRecord &Dataset, int v)
{
    auto f = [](long double x) { return SysUtils::FloatToStrF(x, SysUtils::TFloatFormat::ffFixed, 9, 4); };
    const long double p1 = Dataset.VCParam1[v], p2 = Dataset.VCParam2[v], p3 = Dataset.VCParam3[v],
                      p4 = Dataset.VCParam4[v];
    switch (Dataset.ViewIndex) {
    case 0:
        return "XB = " + f(p1) + ", YB = " + f(p2) + ", RB = " + f(p3);
    case 1:
        return "XF = " + f(p1) + ", YF = " + f(p2) + ", ZF = " + f(p3) + ", Beta = " + f(p4) + "\xC2\xB0";
    default:
        return "XD = " + f(p1) + ", YD = " + f(p2) + ", HD = " + f(p3) + ", RD = " + f(p4);
    }
}

} // namespace Targeting

namespace {

// Clears a flag however the redrawing ends.
class TClearOnExit {
public:
    // Sets the flag at once and keeps a reference to it, so the flag must outlive this object.
    explicit TClearOnExit(bool &Flag) : flag_(Flag) { flag_ = true; }
    ~TClearOnExit() { flag_ = false; }
    // A copy would clear the flag when it went away, while the redraw was still running.
    TClearOnExit(const TClearOnExit &) = delete;
    TClearOnExit &operator=(const TClearOnExit &) = delete;

private:
    bool &flag_;
};

// The usual value of DrawSection: the main window draws its own section picture into the given
// chart. Without a main window the charts simply get no section.
void MainWindowSection(TChart &Chart, int v, Targeting::TSection Section)
{
    if (!FMain)
        return;
    if (Section == Targeting::TSection::YZ)
        FMain->DrawSectionYZ(&Chart, v);
    else
        FMain->DrawSectionXZ(&Chart, v);
}

} // namespace

TFTargeting::TFTargeting(TComponent *AOwner) : TFTargeting(AOwner, Global::CurrentDataset, Global::Generator()) {}

// The order matters: the dataset and tracer are ready first, CreateControls then makes the
// controls, and FormCreate fills them from the dataset.
TFTargeting::TFTargeting(TComponent *AOwner, const DatasetRecord &Dataset, MT19937 &Generator)
    : TForm(AOwner), dataset_(Dataset), tracer_(std::make_unique<MCRT::TTracer>(Generator))
{
    SetName("FTargeting");
    DrawSection = MainWindowSection;
    CreateControls();
    FormCreate();
}

// The tracer is a member and goes before the base class frees the charts it owns, so a paint
// coming that late must find no handler.
TFTargeting::~TFTargeting()
{
    // The drawings trace rays from a tracer this window owns.
    chYZ->OnAfterDraw = nullptr;
    chXZ->OnAfterDraw = nullptr;
}

void TFTargeting::CreateControls()
{
    SetBorderStyle(Forms::bsSizeable);
    // The user cannot shrink the window below the size that shows its controls.
    KeepLeastSize();
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(820);
    SetClientHeight(600);
    Constraints().MinWidth = 640;
    Constraints().MinHeight = 420;
    SetConstraints(Constraints());

    StatusBar = WindowParts::MakeStatusBar(this, this, "StatusBar", false);
    TWinControl *bar = StatusBar;
    spVC = new TRzStatusPane(this);
    spVC->SetName("spVC");
    spVC->SetParent(bar);
    spVC->SetWidth(260);
    spVC->SetAlign(Controls::alLeft);
    spnv = new TRzStatusPane(this);
    spnv->SetName("spnv");
    spnv->SetParent(bar);
    spnv->SetAlign(Controls::alClient);

    // The warning has a bar of its own, hidden at first; chAfterDraw shows it when a ray cannot be
    // traced and hides it again after a success.
    sbWarning = WindowParts::MakeStatusBar(this, this, "sbWarning", false);
    sbWarning->SetHeight(24);
    spWarning = new TRzStatusPane(this);
    spWarning->SetName("spWarning");
    spWarning->SetParent(sbWarning);
    spWarning->SetAlign(Controls::alClient);
    spWarning->SetAlignment(Controls::taCenter);
    spWarning->Font().SetStyle(TFontStyles{Graphics::fsBold});
    spWarning->Font().SetColor(clRed);
    spWarning->SetCaption(Targeting::WarningText);
    // Blinking between red and the bar's own face: the caption comes and goes.
    spWarning->SetBlinkColor(clBtnFace);
    spWarning->SetBlinking(true);
    sbWarning->SetVisible(false);

    pnlControls = WindowParts::MakePanel(this, this, "pnlControls", Controls::alBottom, 46);
    TWinControl *panel = pnlControls;
    lblVC = new TRzLabel(this);
    lblVC->SetName("lblVC");
    lblVC->SetParent(panel);
    lblVC->SetBounds(10, 15, 130, 17);
    lblVC->SetCaption("Viewing Conditions #");
    ediVC = new TRzSpinEdit(this);
    ediVC->SetName("ediVC");
    ediVC->SetParent(panel);
    ediVC->SetBounds(140, 11, 64, 23);
    // The number can be typed as well as stepped, which is why Redraw parses the text and checks
    // its range itself.
    ediVC->AllowKeyEdit = true;
    lblNR = new TRzLabel(this);
    lblNR->SetName("lblNR");
    lblNR->SetParent(panel);
    lblNR->SetBounds(222, 15, 156, 17);
    lblNR->SetCaption("Number of Rays Traced");
    edNR = new TRzComboBox(this);
    edNR->SetName("edNR");
    edNR->SetParent(panel);
    edNR->SetBounds(380, 11, 100, 23);
    for (const char *n : {"100", "1000", "10000", "100000"})
        edNR->Items().Add(n);
    edNR->SetText("1000");

    // Both buttons keep to the right edge. With a client width of 820 the Close button ends at 714
    // + 96 = 810, leaving a margin of 10.
    auto button = [this, panel](const char *name, const std::string &caption, const std::string &hint, int left) {
        auto *b = new TRzBitBtn(this);
        b->SetName(name);
        b->SetParent(panel);
        b->SetBounds(left, 9, 96, 27);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        b->SetAnchors({Controls::akRight, Controls::akTop});
        return b;
    };
    btnCopyGraph = button("btnCopyGraph", "Copy Graph", "Copy bitmap to clipboard", 612);
    btnClose = button("btnClose", "Close", "Close window", 714);

    pc = new TRzPageControl(this);
    pc->SetName("pc");
    pc->SetParent(this);
    pc->SetAlign(Controls::alClient);
    auto page = [this](const char *name, const char *caption) {
        auto *t = new TRzTabSheet(this);
        t->SetName(name);
        t->SetPageControl(pc);
        t->SetCaption(caption);
        return t;
    };
    tsYZ = page("tsYZ", "YZ");
    tsXZ = page("tsXZ", "XZ");
    // Both charts have Z along the bottom and differ in the left axis, Y or X. The flat view
    // matters, because chAfterDraw places the rays by the pixel positions of these two axes.
    auto chart = [this](TRzTabSheet *sheet, const char *name, const char *left, bool xz) {
        auto *c = new TChart(this);
        c->SetName(name);
        c->SetParent(sheet);
        c->SetAlign(Controls::alClient);
        c->SetView3D(false);
        c->SetColor(clWhite);
        c->Legend()->SetVisible(false);
        c->BottomAxis()->Title.SetCaption("Z");
        c->LeftAxis()->Title.SetCaption(left);
        Main::AddSectionSeries(*c, xz);
        return c;
    };
    chYZ = chart(tsYZ, "chYZ", "Y", false);
    chXZ = chart(tsXZ, "chXZ", "X", true);

    chYZ->OnAfterDraw = [this](TObject *) { chAfterDraw(*chYZ, Targeting::TSection::YZ); };
    chXZ->OnAfterDraw = [this](TObject *) { chAfterDraw(*chXZ, Targeting::TSection::XZ); };
    btnCopyGraph->OnClick = [this](TObject *Sender) { btnCopyGraphClick(Sender); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnClose->OnClick = [this](TObject *Sender) { btnCloseClick(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TFTargeting::FormCreate()
{
    SetCaption(Targeting::WindowCaption);
    pc->SetActivePageIndex(0);
    ediVC->SetMin(1);
    // A dataset without conditions still gets the valid range 1 to 1 here; Redraw then turns the
    // value 1 down, as it exceeds an NVC of 0.
    ediVC->SetMax(std::max(1, dataset_.NVC));
    ediVC->SetValue(1);
    // The handlers join once the window is set up.
    ediVC->OnChange = [this](TObject *Sender) { ediVCChange(Sender); };
    edNR->OnChange = [this](TObject *Sender) { edNRChange(Sender); };
    // Leaving the box and pressing Enter lead to the same method, which does nothing unless a
    // refused text is waiting.
    edNR->OnExit = [this](TObject *) { edNRDone(); };
    edNR->OnKeyPress = [this](TObject *, char &Key) {
        if (Key == '\r')
            edNRDone();
    };
    chYZ->OnResize = [this](TObject *) { Redraw(); };
    chXZ->OnResize = [this](TObject *) { Redraw(); };
}

void TFTargeting::FormShow(TObject *)
{
    // The index is checked before it picks a name from VCKindNames.
    SysUtils::CheckIndex(dataset_.ViewIndex, 0, 2);
    spVC->SetCaption(Global::VCKindNames[dataset_.ViewIndex]);
    spnv->SetCaption(SysUtils::IntToStr(dataset_.NVC) + " viewing condition" + (dataset_.NVC == 1 ? "" : "s"));
    Redraw();
}

bool TFTargeting::WarningShown() const { return sbWarning->Visible(); }

// Inputs are checked before anything is stored, so after a message the charts are repainted with
// the last accepted ray count and condition.
void TFTargeting::Redraw()
{
    // A message box or the section drawing can bring in further events, such as a resize, that
    // call this method again; the inner call is dropped.
    if (redrawing_)
        return;
    // The earlier value is put back at the end, not simply false, so a redraw inside a larger bulk
    // update does not end that update.
    const bool bulk = Global::BulkUpdate;
    Global::BulkUpdate = true;
    struct TRestore {
        bool value;
        ~TRestore() { Global::BulkUpdate = value; }
    } restore{bulk};
    // The charts painted while a message was up drew no rays (the redraw was running): they
    // are painted again however the redraw ends, once it is over.
    TOnExit repaint([this] {
        chYZ->Invalidate();
        chXZ->Invalidate();
    });
    // Declared last and therefore destroyed first: redrawing_ is false again before repaint
    // invalidates the charts, so the new painting draws its rays.
    TClearOnExit busy(redrawing_);

    long long rays = 0;
    // A text that is no whole number or is negative, such as "-5", gets this message; 0 or a
    // number above the maximum gets the next one.
    if (!SysUtils::TryStrToInt(edNR->Text(), rays) || rays < 0) {
        Application().ShowError(Targeting::InvalidRaysText);
        return;
    }
    if (rays < 1 || rays > Targeting::MaxRayCount) {
        Application().ShowError(Targeting::RaysRangeText);
        return;
    }
    long long v = 0;
    if (!SysUtils::TryStrToInt(ediVC->Text(), v)) {
        Application().ShowError(Targeting::InvalidVCText);
        return;
    }
    if (v < 1 || v > dataset_.NVC) {
        Application().ShowError("Viewing Conditions # must be from 1 to " + SysUtils::IntToStr(dataset_.NVC));
        return;
    }
    // Stored only after both inputs have passed, so a wrong condition number does not leave a new
    // ray count behind.
    Targeting::TargetingRayCount = int(rays);
    vcIndex_ = int(v);

    const std::string subtitle = Targeting::ConditionText(dataset_, vcIndex_);
    chYZ->SubTitle()->SetTextLine(subtitle);
    chXZ->SubTitle()->SetTextLine(subtitle);
    if (DrawSection) {
        // These calls run while redrawing_ is set, so any painting they cause returns from
        // chAfterDraw without tracing.
        DrawSection(*chYZ, vcIndex_, Targeting::TSection::YZ);
        DrawSection(*chXZ, vcIndex_, Targeting::TSection::XZ);
    }
    // The tracer receives the cavity first and then the condition. Until an index of at least 1 is
    // set, chAfterDraw draws nothing.
    tracer_->PrepareTracing(MCRT::CavityFromDataset(dataset_), {});
    tracer_->SetCurrentVCIndex(vcIndex_);
}

// Runs after each painting of a chart and traces its rays on the spot; none are kept, so the two
// charts show separate sets of rays.
void TFTargeting::chAfterDraw(TChart &Chart, Targeting::TSection Section)
{
    // The section drawing paints the charts to lay them out; rays wait for the real picture.
    if (redrawing_ || tracer_->CurrentVCIndex() < 1)
        return;
    TCanvas3D &canvas = Chart.Canvas();
    // Keeps rays that reach beyond the axes from being drawn over titles and margins.
    canvas.ClipRectangle(Chart.ChartRect);
    canvas.Pen().SetColor(clRed);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(Graphics::psSolid);
    TChartAxis &h = *Chart.BottomAxis();
    TChartAxis &w = *Chart.LeftAxis();
    const bool yz = Section == Targeting::TSection::YZ;
    TWinControl *warning = sbWarning;
    std::string error;
    for (int i = 0; i < Targeting::TargetingRayCount; ++i) {
        long double x0, y0, z0, x1, y1, z1;
        // A failed trace shows the warning and ends the loop with a break, not a return, so the
        // clipping below is still removed.
        if (!tracer_->FindFirstBounce(x0, y0, z0, x1, y1, z1, error)) {
            warning->SetVisible(true);
            break;
        }
        warning->SetVisible(false);
        // Each ray is one line between the two points found, projected onto the section: z gives
        // the horizontal place and y or x the vertical one.
        canvas.MoveTo(h.CalcXPixel(double(z1)), w.CalcYPixel(double(yz ? y1 : x1)));
        canvas.LineTo(h.CalcXPixel(double(z0)), w.CalcYPixel(double(yz ? y0 : x0)));
    }
    canvas.RemoveClip();
}

void TFTargeting::ediVCChange(TObject *) { Redraw(); }

// Applies the same limits as Redraw but without a message, so it can be asked at each key. An
// empty text or "0" does not pass.
bool TFTargeting::RaysTextTakes() const
{
    long long rays = 0;
    return SysUtils::TryStrToInt(edNR->Text(), rays) && rays >= 1 && rays <= Targeting::MaxRayCount;
}

void TFTargeting::edNRChange(TObject *)
{
    // While the user types a number of rays, a text that is not one yet ("", "5", "1e")
    // waits without a word: it is told once, as the box is left or Enter is pressed, and
    // the keys typed after it stay in the box.
    if (edNR->Focused() && !RaysTextTakes()) {
        raysPending_ = true;
        return;
    }
    // Reached with a usable number, or with any text set while the box has no focus; in that case
    // Redraw reports a bad one at once.
    raysPending_ = false;
    Redraw();
}

void TFTargeting::edNRDone()
{
    if (!raysPending_)
        return;
    // Cleared before Redraw, because its message can take the focus from the box and call this
    // method again; the second call then finds nothing pending and the message is not repeated.
    raysPending_ = false;
    Redraw();
}

void TFTargeting::btnCopyGraphClick(TObject *)
{
    (pc->ActivePage() == tsXZ ? chXZ : chYZ)->CopyBitmapToClipboard();
}

void TFTargeting::btnCloseClick(TObject *) { Close(); }
