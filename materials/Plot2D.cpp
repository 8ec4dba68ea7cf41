/*
 * Computes a material model's BRDF in the plane of incidence over viewing angles from -90 to 90
 * degrees, and shows it as one curve for a chosen incidence angle or as several for a range of
 * them. Free functions make the angles, values and texts without touching a control. TInPlaneGraph
 * calls them, keeps the last results and fills its two charts. TFPlot2D reads the edit boxes, asks
 * the graph to draw, and builds its data files from the kept results, so a draw must come before a
 * save.
 */
#include "materials/Plot2D.h"

#include "appkit/PlotWindows.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "appkit/WindowParts.h"
#include "appkit/SeparateGraph.h"
#include "materials/PlotEditing.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzLabel.h"
#include "controls/RzRadChk.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "core/Global.h"
#include "platform/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Maths.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <utility>

TFPlot2D *FPlot2D = nullptr;

namespace Plot2D {

namespace {

using Maths::DegToRad;

// Six significant digits and a four-digit exponent, so 0.5 becomes 5.00000E-0001; small and large
// BRDF values keep the same precision and column width.
std::string ExponentText(long double v)
{
    return SysUtils::FloatToStrF(v, SysUtils::TFloatFormat::ffExponent, 6, 4);
}

} // namespace

// Spreads the angles evenly over the half circle, both ends included, so the real spacing can
// differ a little from Res. For Res = 8, 180 / 8 = 22.5 rounds to 22 steps, which gives 23 angles
// about 8.18 degrees apart.
std::vector<long double> ViewingAngles(long double Res)
{
    // The lower bound keeps the division below away from zero. The upper one means at least 18
    // steps, or 19 angles.
    Res = std::clamp(Res, 0.01L, 10.0L);
    // The default rounding mode sends halves to the even neighbour.
    const long long steps = std::llrint(180.0L / Res);
    // There is one more angle than there are steps. When the cap applies, the spacing grows but
    // the range stays whole.
    const long long n = std::min<long long>(steps + 1, MaxViewingAngles);
    std::vector<long double> va(static_cast<std::size_t>(n));
    // Each angle is worked out from its index and not by adding up a step, so rounding does not
    // build up and the last one is exactly 90.
    for (long long i = 0; i < n; ++i)
        va[static_cast<std::size_t>(i)] = i * 180.0L / (n - 1) - 90.0L;
    return va;
}

// The plural starts at 2: "1 viewing angle", "2 viewing angles", and also "0 viewing angle".
std::string CountText(long long N, const std::string &Noun)
{
    return SysUtils::IntToStr(N) + " " + Noun + (N >= 2 ? "s" : "");
}

// Fills IA with N evenly spaced angles from Min to Max. For 0, 75 and 6 the step is 75 / 5 = 15,
// giving 0, 15, 30, 45, 60 and 75. On a refused range it returns false with the reason in
// ErrorText and leaves IA untouched.
bool IncidenceAngles(long double Min, long double Max, int N, std::vector<long double> &IA, std::string &ErrorText)
{
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (!(Min >= 0 && Min <= 89.99L)) {
        ErrorText = "Min. Incidence Angle must be from 0\xC2\xB0 to 89.99\xC2\xB0";
        return false;
    }
    if (!(Max >= 0 && Max <= 89.99L)) {
        ErrorText = "Max. Incidence Angle must be from 0\xC2\xB0 to 89.99\xC2\xB0";
        return false;
    }
    // Equal bounds pass; with N above 1 the same angle then simply repeats.
    if (Min > Max) {
        ErrorText = "Max. Incidence Angle cannot be less than Min. Incidence Angle";
        return false;
    }
    // A count out of range is corrected silently, not reported: 0 becomes 1.
    N = std::clamp(N, 1, MaxIncidenceAngles);
    IA.clear();
    // A single angle is the middle of the range. It needs its own case because N - 1 would be a
    // zero divisor below.
    if (N == 1)
        IA.push_back((Min + Max) / 2);
    else
        for (int k = 1; k <= N; ++k)
            IA.push_back(Min + (k - 1) * (Max - Min) / (N - 1));
    return true;
}

// Angles are in degrees from the surface normal, and both directions lie in the x-z plane. Slot
// picks the wavelength-dependent Rd, Rqs and Rg, while the other parameters are shared by the
// whole model.
long double PointValue(const MaterialRecord &Model, int Slot, long double ThetaI, long double ThetaR)
{
    const long double ti = ThetaI * DegToRad, tr = ThetaR * DegToRad;
    // The incident vector points down to the surface and the viewing vector up from it. At 30
    // degrees for both they are (0.5, 0, -0.866) and (0.5, 0, 0.866), mirror images, so the
    // specular peak is to be sought at positive viewing angles and the source's side is negative.
    const Global::TVector incident{std::sin(ti), 0.0L, -std::cos(ti)};
    const Global::TVector viewing{std::sin(tr), 0.0L, std::cos(tr)};
    return Global::BRDF3C(incident, viewing, Model.Kd, Model.Kqs, Model.Kg, Model.SigmaQs, Model.SigmaG,
                          Model.Rd[Slot], Model.Rqs[Slot], Model.Rg[Slot]);
}

// The result runs parallel to VA: value i belongs to angle i. The drawing and text code rely on
// that.
std::vector<long double> Curve(const MaterialRecord &Model, int Slot, long double ThetaI,
                               const std::vector<long double> &VA)
{
    std::vector<long double> values;
    values.reserve(VA.size());
    for (long double va : VA)
        values.push_back(PointValue(Model, Slot, ThetaI, va));
    return values;
}

std::string WavelengthText(const MaterialRecord &Model, int Slot)
{
    // An empty text is also the callers' sign that the model is not spectral; they hide the
    // sub-title and the status pane on it.
    if (Model.Count <= 0)
        return {};
    return "Wavelength = " + SysUtils::FixedText(Model.Wavelength[Slot], 10, 4) + " \xC2\xB5m";
}

// Ends in an underscore because ProposedName adds the angle or the number of angles after it.
std::string NameBase(const MaterialRecord &Model, int Slot)
{
    return Model.Name + "_" + Global::FormatDateTimeGlobal(Model.DateTime) + "_2D_"
           + SysUtils::FixedText(Model.Wavelength[Slot], 7, 4) + " um_";
}

// The incidence angle stands on the first line, followed by one line per viewing angle with its
// BRDF. Lines end in CR LF.
std::string VariableDataText(long double ThetaV, const std::vector<long double> &VA,
                             const std::vector<long double> &Values)
{
    std::string text = SysUtils::FixedText(ThetaV, 5, 2) + "  // Incidence Angle in deg.\r\n";
    for (std::size_t i = 0; i < VA.size() && i < Values.size(); ++i)
        text += SysUtils::FixedText(VA[i], 6, 2) + "   " + ExponentText(Values[i]) + "\r\n";
    return text;
}

// Values is indexed by incidence angle first and viewing angle second, while the text has a line
// per viewing angle and a column per incidence angle, so the loops run the other way round.
std::string MultipleDataText(const std::vector<long double> &IA, const std::vector<long double> &VA,
                             const std::vector<std::vector<long double>> &Values)
{
    std::string text = "Viewing Angle (\xC2\xB0) ";
    for (long double ia : IA)
        text += "  BRDF @ " + SysUtils::FormatFloat("#0.000\xC2\xB0", ia);
    text += "\r\n";
    for (std::size_t i = 0; i < VA.size(); ++i) {
        text += SysUtils::FormatFloat("##0.000", VA[i]) + std::string(10, ' ');
        for (std::size_t k = 0; k < IA.size() && k < Values.size(); ++k)
            text += "   " + ExponentText(Values[k][i]);
        text += "\r\n";
    }
    return text;
}

// ---- the pair of charts

TInPlaneGraph::TInPlaneGraph(TComponent *Owner, TWinControl *Parent, const std::string &LinearFormat)
    : linearFormat_(LinearFormat)
{
    // The controls belong to Owner, not to this object, which just points to them. Their click
    // handlers capture this, so the graph has to live as long as they can be clicked.
    pcCurves = new TRzPageControl(Owner);
    pcCurves->SetName("pcCurves");
    pcCurves->SetParent(Parent);
    pcCurves->SetAlign(Controls::alClient);
    auto sheet = [&](const char *name, const std::string &caption) {
        auto *ts = new TRzTabSheet(Owner);
        ts->SetName(name);
        ts->SetPageControl(pcCurves);
        ts->SetCaption(caption);
        // The page follows the "Plot For" choice, not a tab strip.
        ts->SetTabVisible(false);
        return ts;
    };
    tsVariable = sheet("tsVariable", "Variable Incidence Angle");
    tsMultiple = sheet("tsMultiple", "Multiple Incidence Angles");

    // The check box and button come in as references to pointers, so one lambda can set the
    // members of either page.
    auto footer = [&](TRzTabSheet *ts, const char *checkName, const char *buttonName, TRzCheckBox *&check,
                      TRzBitBtn *&button) {
        TWinControl *panel = 
            WindowParts::MakePanel(Owner, ts, std::string("pnl") + buttonName, Controls::alBottom, 30);
        check = new TRzCheckBox(Owner);
        check->SetHotTrack(true);
        check->SetTransparent(true);
        check->SetName(checkName);
        check->SetParent(panel);
        check->SetBounds(8, 6, 160, 19);
        check->SetCaption("Logarithmic Scale");
        button = new TRzBitBtn(Owner);
        button->SetName(buttonName);
        button->SetParent(panel);
        button->SetBounds(180, 2, 190, 25);
        button->SetCaption("Show in Separate Window");
    };
    footer(tsVariable, "cbLogVariable", "btnSeparateVariable", cbLogVariable, btnSeparateVariable);
    footer(tsMultiple, "cbLogMultiple", "btnSeparateMultiple", cbLogMultiple, btnSeparateMultiple);

    auto chart = [&](TRzTabSheet *ts, const char *name) {
        TChart *c = PlotWindows::NewChart(Owner, ts, name, "Viewing Angle (\xC2\xB0)", "BRDF (1/sr)");
        c->BottomAxis()->SetAxisValuesFormat("###0.###");
        c->LeftAxis()->SetAxisValuesFormat(linearFormat_);
        return c;
    };
    ch2DVariable = chart(tsVariable, "ch2DVariable");
    ch2DVariable->Legend()->SetVisible(false);
    ch2DMultiple = chart(tsMultiple, "ch2DMultiple");
    // The check boxes let the user switch single curves on and off in a chart that can hold
    // several.
    ch2DMultiple->Legend()->SetCheckBoxes(true);
    ch2DMultiple->Legend()->Title()->Text()->Add("Incidence");
    ch2DMultiple->Legend()->Title()->Text()->Add("Angle");
    seVariable = PlotWindows::NewSeries(ch2DVariable, "seVariable", "", clBlue);
    seVariable->Pointer()->SetVisible(false);
    // Curve k has colour k. Six are listed, so a smaller MaxIncidenceAngles would not compile, and
    // a larger one would leave the extra curves with a default colour.
    const TColor colours[MaxIncidenceAngles] = {clGreen, clRed, clBlue, TColor(4227327), TColor(16711808),
                                                 TColor(8421440)};
    for (int k = 0; k < MaxIncidenceAngles; ++k) {
        // Series names count from 1 while the array counts from 0.
        const std::string name = "seMultiple" + std::to_string(k + 1);
        seMultiple[k] = PlotWindows::NewSeries(ch2DMultiple, name.c_str(), "", colours[k]);
        seMultiple[k]->Pointer()->SetVisible(false);
    }

    cbLogVariable->OnClick = [this](TObject *) { SetLogarithmic(ch2DVariable, cbLogVariable->Checked()); };
    cbLogMultiple->OnClick = [this](TObject *) { SetLogarithmic(ch2DMultiple, cbLogMultiple->Checked()); };
    // Owner is captured by value because it is a constructor parameter, gone by the time a button
    // is clicked.
    auto separate = [Owner](TChart *c) { SeparateGraph::ShowChart(Owner, c, false, true); };
    btnSeparateVariable->OnClick = [this, separate](TObject *) { separate(ch2DVariable); };
    btnSeparateMultiple->OnClick = [this, separate](TObject *) { separate(ch2DMultiple); };
}

// Both charts get the same texts. This overwrites an angle that DrawVariableCurve added to the
// variable chart's sub-title, so titles are set before the curve is drawn.
void TInPlaneGraph::SetTitles(const std::string &Title, const std::string &SubTitle)
{
    for (TChart *c : {ch2DVariable, ch2DMultiple}) {
        c->Title()->SetTextLine(Title);
        c->SubTitle()->SetTextLine(SubTitle);
        c->SubTitle()->SetVisible(!SubTitle.empty());
    }
}

void TInPlaneGraph::SetLogarithmic(TChart *Chart, bool Log)
{
    Chart->LeftAxis()->SetLogarithmic(Log);
    // Automatic scaling is turned on again so that the limits are found afresh for the new kind of
    // scale.
    Chart->LeftAxis()->SetAutomatic(true);
    Chart->LeftAxis()->SetAxisValuesFormat(Log ? "00e-0" : linearFormat_);
}

TChart *TInPlaneGraph::ActiveChart() const
{
    // Whatever is not the multiple page counts as the variable one, so callers get a chart even
    // when no page is active.
    return pcCurves->ActivePage() == tsMultiple ? ch2DMultiple : ch2DVariable;
}

// Both charts use the single va_ set here, so a change of resolution calls for redrawing the two
// of them, as edAngResChange does.
void TInPlaneGraph::Grid(long double Res)
{
    va_ = ViewingAngles(Res);
    // The count callback is optional; a host without a place for the text leaves it unset.
    if (OnViewingCount)
        OnViewingCount(CountText(static_cast<long long>(va_.size()), "viewing angle"));
}

void TInPlaneGraph::DrawVariable(const MaterialRecord &Model, int Slot, long double Res, long double ThetaV)
{
    Grid(Res);
    thetaV_ = ThetaV;
    // Angle and values are stored before the series is looked at, so they can be saved as text
    // even when there is no series to draw on.
    variable_ = Curve(Model, Slot, ThetaV, va_);
    TLineSeries *s = seVariable;
    if (!s)
        return;
    s->ClearPoints();
    s->SetTitle(SysUtils::FormatFloat("#0.##\xC2\xB0", ThetaV));
    for (std::size_t i = 0; i < va_.size(); ++i)
        s->AddPointXY(static_cast<double>(va_[i]), static_cast<double>(variable_[i]));
}

bool TInPlaneGraph::DrawMultiple(const MaterialRecord &Model, int Slot, long double Res, long double Min,
                                 long double Max, int N, std::string &ErrorText)
{
    Grid(Res);
    // The angles go into a local vector first, so a refused range does not disturb ia_ or the
    // drawn series.
    std::vector<long double> ia;
    if (!IncidenceAngles(Min, Max, N, ia, ErrorText))
        return false;
    ia_ = ia;
    if (OnIncidenceCount)
        OnIncidenceCount(CountText(static_cast<long long>(ia_.size()), "incidence angle"));
    multiple_.assign(ia_.size(), {});
    // The loop visits the unused series too. With 4 angles, series 0 to 3 are filled and the rest
    // are emptied, switched off and taken out of the legend; otherwise curves of an earlier,
    // larger plot would stay.
    for (int k = 0; k < MaxIncidenceAngles; ++k) {
        const bool used = k < static_cast<int>(ia_.size());
        if (used)
            multiple_[k] = Curve(Model, Slot, ia_[k], va_);
        TLineSeries *s = seMultiple[k];
        if (!s)
            continue;
        s->ClearPoints();
        s->SetActive(used);
        s->SetShowInLegend(used);
        if (!used)
            continue;
        // A space before one-digit angles lines them up with two-digit ones in the legend: " 5"
        // above "15".
        s->SetTitle((ia_[k] < 10 ? " " : "") + SysUtils::FormatFloat("#0.##\xC2\xB0", ia_[k]));
        for (std::size_t i = 0; i < va_.size(); ++i)
            s->AddPointXY(static_cast<double>(va_[i]), static_cast<double>(multiple_[k][i]));
    }
    return true;
}

} // namespace Plot2D

// ---- the window

TFPlot2D::TFPlot2D(TComponent *AOwner) : TForm(AOwner)
{
    SetName("FPlot2D");
    // The model and slot are taken once, when the window opens. Later drawing and saving use these
    // members, so choosing another current model does not change an open window.
    model_ = Global::CurrentModel;
    slot_ = std::clamp<int>(Global::CurrentWavelengthIndex, 0, std::max<int>(0, model_.Count));
    CreateControls();
    const std::string wavelength = Plot2D::WavelengthText(model_, slot_);
    spWavelength->SetCaption(wavelength);
    spWavelength->SetVisible(!wavelength.empty());
    // Comes before the first draw, which adds the incidence angle to the variable chart's
    // sub-title.
    graph_->SetTitles(model_.Name + "; " + Global::FormatDateTimeGlobal(model_.DateTime), wavelength);
    // The handlers ignore their sender, so they serve here to make the first plot and the button's
    // hint. The last one draws both charts, and needs the controls and callbacks that
    // CreateControls has set up.
    edIAChange(nullptr);
    edNIAChange(nullptr);
    edAngResChange(nullptr);
}

TFPlot2D::~TFPlot2D() = default;

void TFPlot2D::CreateControls()
{
    SetCaption(Plot2D::WindowCaption);
    SetBorderStyle(Forms::bsSizeable);
    // The user cannot shrink the window below the size that shows its controls.
    KeepLeastSize();
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(960);
    SetClientHeight(640);

    auto *bar = WindowParts::MakeStatusBar(this, this, "StatusBar", false);
    TWinControl *barControl = bar;
    auto pane = [this, barControl](const char *name, int width) {
        auto *p = new TRzStatusPane(this);
        p->SetName(name);
        p->SetParent(barControl);
        p->SetWidth(width);
        // A width of 0 stands for "take what is left of the bar", which suits the last pane.
        p->SetAlign(width > 0 ? Controls::alLeft : Controls::alClient);
        return p;
    };
    spClock = WindowParts::MakeClock(this, bar);
    spWavelength = pane("spWavelength", 220);
    spNVA = pane("spNVA", 160);
    spNIA = pane("spNIA", 0);

    TWinControl *buttons = WindowParts::MakePanel(this, this, "pnlButtons", Controls::alBottom, 40);
    auto button = [this](TWinControl *parent, const char *name, const std::string &caption, int left, int top) {
        auto *b = new TRzBitBtn(this);
        b->SetName(name);
        b->SetParent(parent);
        b->SetBounds(left, top, 92, 27);
        b->SetCaption(caption);
        return b;
    };
    auto label = [this](TWinControl *parent, const char *name, const std::string &caption, int left, int top) {
        auto *l = new TRzLabel(this);
        l->SetName(name);
        l->SetParent(parent);
        l->SetBounds(left, top + 4, 130, 17);
        l->SetCaption(caption);
        return l;
    };
    // Sets the limits before the value, so the starting value meets the range it belongs to. No
    // decimals means the box takes whole numbers.
    auto spin = [this](TWinControl *parent, const char *name, int left, int top, long double min, long double max,
                       long double value, int decimals, long double step) {
        auto *e = new TRzSpinEdit(this);
        e->SetName(name);
        e->SetParent(parent);
        e->SetBounds(left, top, 70, 23);
        e->AllowKeyEdit = true;
        e->SetIntegersOnly(decimals == 0);
        e->SetDecimals(decimals);
        e->SetMin(min);
        e->SetMax(max);
        e->Increment = step;
        e->SetValue(value);
        return e;
    };
    lblAngRes = label(buttons, "lblAngRes", "Angular Resolution (\xC2\xB0):", 8, 8);
    edAngRes = spin(buttons, "edAngRes", 140, 8, 0.01L, 10, 1, 2, 0.01L);
    btnEditGraph = button(buttons, "btnEditGraph", "Edit Graph", 370, 6);
    btnSaveData = button(buttons, "btnSaveData", "Save Data", 466, 6);
    btnSaveGraph = button(buttons, "btnSaveGraph", "Save Graph", 562, 6);
    btnCopyGraph = button(buttons, "btnCopyGraph", "Copy Graph", 658, 6);
    btnClose = button(buttons, "btnClose", "Close", 760, 6);
    ce = PlotEditing::NewChartEditor(this);

    pcOuter = new TRzPageControl(this);
    pcOuter->SetName("pcOuter");
    pcOuter->SetParent(this);
    pcOuter->SetAlign(Controls::alClient);
    tsGraphs = new TRzTabSheet(this);
    tsGraphs->SetName("tsGraphs");
    tsGraphs->SetPageControl(pcOuter);
    tsGraphs->SetCaption("   Graphs   ");
    tsCoordinates = new TRzTabSheet(this);
    tsCoordinates->SetName("tsCoordinates");
    tsCoordinates->SetPageControl(pcOuter);
    tsCoordinates->SetCaption("   Coordinates   ");
    auto *lblAzimuth = label(tsCoordinates, "lblAzimuth", "AZIMUTH OF THE INCIDENCE DIRECTION IS EQUAL TO 180\xC2\xB0",
                             20, 20);
    lblAzimuth->SetWidth(500);

    // Both pages are reachable here: the graph's tab strip is shown in this window.
    TWinControl *controls = WindowParts::MakePanel(this, tsGraphs, "pnlAngles", Controls::alTop, 40);
    label(controls, "lblIA", "Incidence Angle (\xC2\xB0): ", 8, 8);
    edIA = spin(controls, "edIA", 140, 8, 0, 89, 0, 2, 1);
    label(controls, "lblNIA", "Number: ", 230, 8)->SetWidth(60);
    edNIA = spin(controls, "edNIA", 292, 8, 1, 6, 6, 0, 1);
    label(controls, "lblIAMin", "Min. (\xC2\xB0): ", 372, 8)->SetWidth(70);
    // The limits of these two boxes are the ones IncidenceAngles tests for. They have no change
    // handler: a new range is drawn on Plot, or along with a new resolution.
    edIAMin = spin(controls, "edIAMin", 444, 8, 0, 89.99L, 0, 2, 0.1L);
    label(controls, "lblIAMax", "Max. (\xC2\xB0): ", 524, 8)->SetWidth(70);
    edIAMax = spin(controls, "edIAMax", 596, 8, 0, 89.99L, 75, 2, 0.1L);
    btnPlot = button(controls, "btnPlot", "Plot", 680, 6);

    // This format is the one SetLogarithmic returns to when a logarithmic box is cleared.
    graph_ = std::make_unique<Plot2D::TInPlaneGraph>(this, tsGraphs, "0.0#####");
    // The window starts in its own label format; the logarithmic boxes switch to theirs.
    for (TChart *c : {graph_->ch2DVariable, graph_->ch2DMultiple})
        c->LeftAxis()->SetAxisValuesFormat("   ###0.####");
    // A plain pointer for access; graph_ remains the owner.
    Graph = graph_.get();
    Graph->tsVariable->SetTabVisible(true);
    Graph->tsMultiple->SetTabVisible(true);
    // Set before the constructor's first draw, or the status panes would stay blank until the next
    // one.
    Graph->OnViewingCount = [this](const std::string &t) { spNVA->SetCaption(t); };
    Graph->OnIncidenceCount = [this](const std::string &t) { spNIA->SetCaption(t); };
    pcOuter->SetActivePage(tsGraphs);
    Graph->pcCurves->SetActivePage(Graph->tsVariable);

    // Handlers are attached last, so the starting values set above do not draw on a graph that
    // does not exist yet.
    edAngRes->OnChange = [this](TObject *s) { edAngResChange(s); };
    edIA->OnChange = [this](TObject *s) { edIAChange(s); };
    edNIA->OnChange = [this](TObject *s) { edNIAChange(s); };
    btnPlot->OnClick = [this](TObject *s) { btnPlotClick(s); };
    btnSaveData->OnClick = [this](TObject *s) { btnSaveDataClick(s); };
    btnSaveGraph->OnClick = [this](TObject *s) { btnSaveGraphClick(s); };
    btnCopyGraph->OnClick = [this](TObject *) { Graph->ActiveChart()->CopyBitmapToClipboard(); };
    btnEditGraph->OnClick = [this](TObject *s) { btnEditGraphClick(s); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnClose->OnClick = [this](TObject *) { Close(); };
    pcOuter->OnChange = [this](TObject *s) { pcOuterChange(s); };
    // Each number is held to what it means, by the label the window shows it under.
    const std::pair<TRzSpinEdit *, const char *> ranged[] = {
        {edAngRes, "Angular Resolution (\xC2\xB0)"}, {edIA, "Incidence Angle (\xC2\xB0)"}, {edNIA, "Number"},
        {edIAMin, "Min. (\xC2\xB0)"},              {edIAMax, "Max. (\xC2\xB0)"}};
    for (const auto &[edit, caption] : ranged)
        ranges_.Keep(*edit, caption);
}

void TFPlot2D::edAngResChange(TObject *)
{
    // The box is empty for a moment while a number is retyped; the old curves stay until there is
    // something to read.
    if (SysUtils::Trim(edAngRes->Text()).empty())
        return;
    // Both charts are redrawn because they share one set of viewing angles.
    DrawVariableCurve();
    std::string error;
    if (!Graph->DrawMultiple(model_, slot_, edAngRes->Value(), edIAMin->Value(), edIAMax->Value(),
                             static_cast<int>(edNIA->GetIntegerValue()), error))
        Application().ShowError(error);
}

void TFPlot2D::edIAChange(TObject *)
{
    // Skips changes made while bulkUpdate_ is set, and a box emptied for retyping. The resolution
    // is tested too, as the curve needs both numbers.
    if (bulkUpdate_ || SysUtils::Trim(edIA->Text()).empty())
        return;
    if (SysUtils::Trim(edAngRes->Text()).empty())
        return;
    DrawVariableCurve();
}

void TFPlot2D::DrawVariableCurve()
{
    const long double theta = edIA->Value();
    Graph->DrawVariable(model_, slot_, edAngRes->Value(), theta);
    // The sub-titles show only for a spectral model; the variable curve's also says its angle.
    const std::string wavelength = Plot2D::WavelengthText(model_, slot_);
    // Must follow SetTitles and goes to the variable chart alone, since the other shows several
    // angles, named in its legend.
    if (!wavelength.empty())
        Graph->ch2DVariable->SubTitle()->SetTextLine(wavelength + "; Incidence Angle = "
                                                     + SysUtils::FixedText(theta, 5, 2));
}

// A new number changes just the button's hint. The curves wait for Plot, which spares a redraw for
// each step of the spin box.
void TFPlot2D::edNIAChange(TObject *)
{
    const long long n = edNIA->GetIntegerValue();
    btnPlot->SetHint("Plot BRDF for " + edNIA->Text() + " incidence angle" + (n == 1 ? "" : "s"));
}

void TFPlot2D::btnPlotClick(TObject *)
{
    // The boxes are checked before their values are used; if the check fails, the plot stays as it
    // is.
    if (!ranges_.Check())
        return;
    std::string error;
    if (!Graph->DrawMultiple(model_, slot_, edAngRes->Value(), edIAMin->Value(), edIAMax->Value(),
                             static_cast<int>(edNIA->GetIntegerValue()), error))
        Application().ShowError(error);
}

void TFPlot2D::pcOuterChange(TObject *)
{
    // These controls act on the graphs and mean nothing on the coordinates page. Close stays
    // visible on both.
    const bool graphs = pcOuter->ActivePage() == tsGraphs;
    for (TControl *c : std::initializer_list<TControl *>{lblAngRes, edAngRes, btnEditGraph, btnSaveData,
                                                         btnCopyGraph, btnSaveGraph})
        c->SetVisible(graphs);
}

std::string TFPlot2D::ProposedName() const
{
    std::string name = Plot2D::NameBase(model_, slot_);
    // The name follows the visible chart, as the saved data does: the variable chart adds its
    // angle, the other its number of angles, such as "6 angles".
    if (Graph->ActiveChart() == Graph->ch2DVariable)
        name += SysUtils::FixedText(Graph->ThetaV(), 5, 2) + " deg";
    else
        name += SysUtils::IntToStr(static_cast<long long>(Graph->IA().size())) + " angles";
    // Cleaned as a whole and last, since NameBase puts the model's name in as it stands.
    return Global::SanitiseFileName(name);
}

void TFPlot2D::btnSaveDataClick(TObject *)
{
    const std::string file = Global::SaveTextFileDialog("2D BRDF", Global::BRDF2DFolder, ProposedName());
    // An empty path means that no file was chosen, and nothing is written.
    if (file.empty())
        return;
    // Uses the angles and values kept from the last draw, not the edit boxes, so a range typed but
    // not yet plotted does not get into the file.
    const std::string text =
        Graph->ActiveChart() == Graph->ch2DVariable
            ? Plot2D::VariableDataText(Graph->ThetaV(), Graph->VA(), Graph->VariableValues())
            : Plot2D::MultipleDataText(Graph->IA(), Graph->VA(), Graph->MultipleValues());
    SeparateGraph::WriteTextFile(file, text);
}

void TFPlot2D::btnEditGraphClick(TObject *)
{
    // The editor is shared by both charts, so it is pointed at the visible one each time before it
    // opens.
    ce->SetChart(Graph->ActiveChart());
    ce->Execute();
}

void TFPlot2D::btnSaveGraphClick(TObject *) { SeparateGraph::SaveGraphBitmap(*Graph->ActiveChart(), ProposedName(), ""); }
