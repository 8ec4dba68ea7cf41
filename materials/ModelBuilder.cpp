/*
 * Builds a reflectance model of three weighted components (diffuse, quasi-specular and glossy)
 * from the numbers typed in a window, draws it, and splits measured spectral DHRs into one partial
 * reflectance per component. The free functions do the arithmetic and the file reading without
 * touching a control; the window's methods feed them from the edits and the table. Drawing,
 * plotting, saving the model, exporting and computing start with the window's PackModel, which
 * refuses bad input and normalises the weights; most of them leave the result in
 * Global::CurrentModel. Slot 0 of the record holds the typed reflectances and slots 1 to Count
 * hold the table rows. Splitting first finds each component's share of the DHR at one angle, then
 * applies those shares to each wavelength on worker threads.
 */
#include "materials/ModelBuilder.h"

#include "appkit/ComputationSettings.h"
#include "appkit/FileLayouts.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "appkit/WindowParts.h"
#include "appkit/PlotWindows.h"
#include "appkit/ScopeGuards.h"
#include "appkit/SeparateGraph.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "core/DHR_WGMD.h"
#include "materials/DHRIA.h"
#include "materials/DHRWL.h"
#include "materials/Materials.h"
#include "materials/Plot2D.h"
#include "materials/Plot3D.h"
#include "materials/SplittingRun.h"
#include "materials/WindowRun.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/OwnedModal.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstddef>
#include <fstream>
#include <sstream>

TFModelBuilder *FModelBuilder = nullptr;

namespace ModelBuilder {

// While this is true, ParamChange, ShowNormalisedWeights and RefreshSplittingCharts return at
// once. It is raised while the window is built, while normalised weights are written back, and
// while a run walks through the table rows.
bool ModelBuilderUpdating = false;
// Raised by the Stop button and handed to run_ in the constructor. The compute loop does not read
// it directly but asks run_.Stopping().
bool StopSplitting = false;

namespace {

const std::string Degree = "\xC2\xB0";

// Reads one number free-format; the rest of the line is the caller's to skip.
bool ReadNumber(std::istream &in, long double &value)
{
    // The word ends at white space, so "12.5 note" gives 12.5 and leaves "note" in the stream. A
    // word that is not a number is consumed as well, and the call returns false.
    std::string word;
    if (!(in >> word))
        return false;
    return SysUtils::TryStrToFloat(word, value);
}

} // namespace

// Divides each weight by their sum, so 1, 0.5 and 0.5 become 0.5, 0.25 and 0.25. A sum of 0
// returns false and leaves the three weights as they came. Signs are not checked here; in the
// window the weight edits are limited to the range from 0 to 1.
bool NormaliseWeights(long double &Kd, long double &Kqs, long double &Kg, std::string &ErrorText)
{
    const long double s = Kd + Kqs + Kg;
    if (s == 0) {
        ErrorText = "The sum of component Weights is equal to 0";
        return false;
    }
    Kd /= s;
    Kqs /= s;
    Kg /= s;
    return true;
}

// Fills a local record and copies it to Rec at the very end, so a refused call leaves the caller's
// record as it was. The weights are taken as given, which means the caller normalises them first.
bool PackModel(const TModelInput &Input, const std::vector<TSplitRow> &Rows, double Now, MaterialRecord &Rec,
               std::string &ErrorText)
{
    // Tested before any slot is written: row i goes to slot i + 1, so this keeps the highest slot
    // at MaxSpectralRows.
    if (Rows.size() > static_cast<std::size_t>(MaxSpectralRows)) {
        ErrorText = "To many spectral data\rMax. number of wavelengths is " + SysUtils::IntToStr(MaxSpectralRows);
        return false;
    }
    MaterialRecord rec;
    rec.Name = "3C Model";
    rec.DateTime = Now;
    rec.Kd = Input.Kd;
    rec.Kqs = Input.Kqs;
    rec.Kg = Input.Kg;
    rec.SigmaQs = Input.SigmaQs;
    rec.SigmaG = Input.SigmaG;
    rec.Rd[0] = Input.Rd;
    rec.Rqs[0] = Input.Rqs;
    rec.Rg[0] = Input.Rg;
    // The caller's rows keep their order and a copy is sorted. Slot numbers therefore follow
    // ascending wavelength, whatever the order of Rows, and rows of equal wavelength stay in the
    // order given.
    std::vector<TSplitRow> sorted = Rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.WL < b.WL; });
    rec.Count = static_cast<std::int32_t>(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        rec.Wavelength[slot] = sorted[i].WL;
        // A row not yet split packs 0 for its three reflectances, whatever its fields hold.
        // btnPlotDHRWLClick relies on this to tell whether the splitting has been done.
        rec.Rd[slot] = sorted[i].Computed ? sorted[i].RD : 0;
        rec.Rqs[slot] = sorted[i].Computed ? sorted[i].RS : 0;
        rec.Rg[slot] = sorted[i].Computed ? sorted[i].RG : 0;
    }
    Rec = rec;
    return true;
}

bool SplittingShares(const MaterialRecord &Model, long double IA0, TShares &Shares, std::string &ErrorText,
                     DHR_WGMD::CubatureWorkStore *Store, bool *Stopped)
{
    auto lobe = [&](long double K, long double R, long double sigma, const char *name, long double &out) {
        out = 0;
        // A component without weight adds nothing, so its integral is skipped and out stays 0. The
        // negated test also catches a weight that is not a number.
        if (!(K > 0))
            return true;
        // The integration uses the caller's store when there is one and the default store
        // otherwise; the splitting run passes the store that its worker callback receives.
        const DHR_WGMD::CubatureResult r = (Store ? *Store : DHR_WGMD::DefaultStore()).LobeDHR(IA0, R, sigma, 1e-10L);
        const int code = r.errorCode;
        const long double achieved = r.achievedRelErr;
        out = r.value;
        // Tested before the general error code, so that a run the user stopped is not reported as
        // insufficient accuracy.
        if (code == DHR_WGMD::Stopped) {
            if (Stopped)
                *Stopped = true;
            return false;
        }
        if (code != 0) {
            ErrorText = std::string("Adaptive integration accuracy for ") + name
                        + " is insufficient\rAcieved relative error = " + SysUtils::FloatToStr(achieved);
            return false;
        }
        return true;
    };
    long double dqs = 0, dg = 0;
    // The glossy integral is not started once the quasi-specular one has failed or been stopped,
    // so ErrorText speaks of the first failure.
    if (!lobe(Model.Kqs, Model.Rqs[0], Model.SigmaQs, "Specular Component", dqs)
        || !lobe(Model.Kg, Model.Rg[0], Model.SigmaG, "Glossy Component", dg))
        return false;
    const long double d = Model.Kd * Model.Rd[0] + Model.Kqs * dqs + Model.Kg * dg;
    // The shares are quotients by this sum, so a model that reflects nothing at this angle has no
    // shares and is refused before the division.
    if (d == 0) {
        ErrorText = "DHR = 0 for the incidence angle of " + SysUtils::FixedText(IA0, 7, 4) + Degree;
        return false;
    }
    Shares.D = Model.Kd * Model.Rd[0] / d;
    Shares.Qs = Model.Kqs * dqs / d;
    Shares.G = Model.Kg * dg / d;
    return true;
}

// Splits one measured DHR by the shares, then finds the reflectance that gives each component its
// part. With SDHR 0.4, a diffuse share of 0.5 and Kd 0.5, SDHR_D is 0.2 and RD is 0.2 / 0.5 = 0.4.
// The diffuse part needs only that division; the other two go through
// Global::SolvePartialReflectance because their DHR depends on angle and width. Row is replaced
// only when all three are found, so a failure leaves it unchanged.
bool SplitRow(const MaterialRecord &Model, const TShares &Shares, long double IA0, TSplitRow &Row,
              std::string &ErrorText, Global::SolveWarnings &Warnings, DHR_WGMD::CubatureWorkStore *Store)
{
    const std::string where = "Wavelength = " + SysUtils::FixedText(Row.WL, 10, 4) + " \xC2\xB5m\r";
    TSplitRow r = Row;
    r.SDHR_D = Shares.D * Row.SDHR;
    r.SDHR_S = Shares.Qs * Row.SDHR;
    r.SDHR_G = Shares.G * Row.SDHR;
    // With Kd at 0 the diffuse share is 0 too, so 0 is the fitting answer and the division is
    // avoided.
    r.RD = Model.Kd != 0 ? r.SDHR_D / Model.Kd : 0;
    // Written as a negation so that a value that is not a number is refused along with those
    // outside 0 to 1.
    if (!(r.RD >= 0 && r.RD <= 1)) {
        ErrorText = where
                    + "Partial Reflectance for Diffuse Component cannot be found within [0, 1] range\r"
                      "The 3C model could be inapplicable to entire spectral range chosen";
        return false;
    }
    // The solver is given dhr / K, the DHR the component must have before weighting, and looks for
    // the R that yields it at IA0 with width sigma. A weight of 0 is answered with R = 0 before
    // that division.
    auto solve = [&](const char *name, long double K, long double dhr, long double sigma, long double &R) {
        R = 0;
        if (K == 0)
            return true;
        std::string error;
        if (!Global::SolvePartialReflectance(name, R, error, IA0, dhr / K, sigma, Warnings, Store)) {
            // A stop leaves the text empty, and the caller recognises it by Warnings.Stopped. A
            // real failure is prefixed with the wavelength, so the user can find the row.
            ErrorText = Warnings.Stopped ? std::string() : where + error;
            return false;
        }
        return true;
    };
    if (!solve("Specular Component", Model.Kqs, r.SDHR_S, Model.SigmaQs, r.RS)
        || !solve("Glossy Component", Model.Kg, r.SDHR_G, Model.SigmaG, r.RG))
        return false;
    r.Computed = true;
    Row = r;
    return true;
}

// Reads the incidence angle from the first line, then one wavelength and DHR pair from each
// following line that is not blank; whatever follows the numbers on a line is ignored. Only the
// form of the rows is checked here, while their ranges and duplicates are left to MergeRows. Rows
// and Truncated are not touched until the angle has been accepted, but on a later bad line Rows
// holds the lines read so far.
bool ReadSpectralDHRFile(const std::string &FileName, long double &IA0, std::vector<TSplitRow> &Rows,
                         bool &Truncated, std::string &ErrorText)
{
    // In binary mode a CR before the line feed stays at the end of the line. It does no harm to
    // the numbers, because reading by words treats it as white space.
    std::ifstream in(FileName, std::ios::binary);
    if (!in) {
        ErrorText = "Cannot open file " + FileName;
        return false;
    }
    std::string line;
    std::getline(in, line);
    std::istringstream first(line);
    if (!ReadNumber(first, IA0)) {
        ErrorText = FileLayouts::WithLayout("Line 1: Invalid value for the Incidence Angle for Spectral DHR",
                                            FileLayouts::SpectralDHR);
        return false;
    }
    // The same limits, 0 to 85 with both ends allowed, are applied to the typed angle in
    // btnComputeClick and btnPlotDHRWLClick; change them together.
    if (!(IA0 >= 0 && IA0 <= 85)) {
        ErrorText = FileLayouts::WithLayout("Line 1: Incidence Angle for Spectral DHR (" + SysUtils::FloatToStr(IA0)
                    + "\xC2\xB0) is outside the allowable range from 0\xC2\xB0 to 85\xC2\xB0", FileLayouts::SpectralDHR);
        return false;
    }
    Rows.clear();
    Truncated = false;
    int lineNo = 1;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in an error message is the line's
        // real place in the file.
        ++lineNo;
        std::istringstream pair(line);
        TSplitRow row;
        if (SysUtils::Trim(line).empty())
            continue;
        if (!ReadNumber(pair, row.WL) || !ReadNumber(pair, row.SDHR)) {
            ErrorText = FileLayouts::WithLayout("Line " + std::to_string(lineNo)
                                                    + ": Invalid spectral DHR line: " + SysUtils::Trim(line),
                                                FileLayouts::SpectralDHR);
            return false;
        }
        // Tested after the line has been parsed, so Truncated means that at least one more good
        // row follows. A file with exactly MaxSpectralRows rows, even with blank lines after them,
        // is not truncated. Duplicates count towards the limit, as they are dropped only later in
        // MergeRows.
        if (Rows.size() == static_cast<std::size_t>(MaxSpectralRows)) {
            Truncated = true;
            break;
        }
        Rows.push_back(row);
    }
    return true;
}

// Checks the ranges, sorts by wavelength and drops repeated wavelengths, keeping the first.
// Wavelengths 0.5, 0.4, 0.5, if allowed, give a table of 0.4, 0.5 with Rejected at 1, and the DHR
// kept for 0.5 is that of the first row. One value out of range refuses the whole set, and Table
// then keeps its former rows.
bool MergeRows(const std::vector<TSplitRow> &FileRows, std::vector<TSplitRow> &Table, int &Rejected,
               std::string &ErrorText)
{
    std::vector<TSplitRow> table;
    Rejected = 0;
    for (const TSplitRow &r : FileRows) {
        if (!(r.SDHR >= 0 && r.SDHR <= 1)) {
            ErrorText = "DHR(IA) value " + SysUtils::FloatToStr(r.SDHR) + " is out of range (0..1)";
            return false;
        }
        if (!(r.WL >= MinWavelength && r.WL <= MaxWavelength)) {
            ErrorText = "Wavelength (\xC2\xB5m) value " + SysUtils::FloatToStr(r.WL) + " is out of range ("
                        + SysUtils::FloatToStr(MinWavelength) + ".." + SysUtils::FloatToStr(MaxWavelength) + ")";
            return false;
        }
        // The local table is in ascending order at each step, because a row is inserted exactly
        // where this search points. The search depends on that order, so rows must not simply be
        // appended.
        auto at = std::lower_bound(table.begin(), table.end(), r.WL,
                                   [](const TSplitRow &a, long double wl) { return a.WL < wl; });
        // Wavelengths are compared exactly: two that differ in the last digit both stay.
        if (at != table.end() && at->WL == r.WL) {
            ++Rejected;
            continue;
        }
        table.insert(at, r);
    }
    Table = std::move(table);
    return true;
}

std::string RejectedText(int Rejected)
{
    return SysUtils::IntToStr(Rejected) + " duplicate point" + (Rejected > 1 ? "s where " : " was ") + "rejected";
}

// Writes the angle exactly as its text was given, a heading line, then eight numbers for each row,
// separated by single spaces. The order of the values array has to match the heading.
std::string SplitSaveText(const std::string &IA0Text, const std::vector<TSplitRow> &Rows)
{
    std::string text = IA0Text + "  // Incidence angle IA0 in deg.\r\n"
                       "// Wavelength (\xC2\xB5m), Measured DHR(IA0), DHR_d, DHR_qs(IA0), DHR_g(IA0), R_d, R_qs, R_g\r\n";
    for (const TSplitRow &r : Rows) {
        const long double values[] = {r.WL, r.SDHR, r.SDHR_D, r.SDHR_S, r.SDHR_G, r.RD, r.RS, r.RG};
        std::string line;
        for (long double v : values)
            line += (line.empty() ? "" : " ") + SysUtils::ScientificText(v);
        text += line + "\r\n";
    }
    return text;
}

} // namespace ModelBuilder

// ---- the window

namespace {

// Why the splitting's incidence angle is refused, as Compute tells it.
std::string IA0RangeText(long double IA0)
{
    return "Incidence Angle for Spectral DHR (" + SysUtils::FloatToStr(IA0) + "\xC2\xB0) must be from 0\xC2\xB0 to 85\xC2\xB0";
}

} // namespace

// The updating flag is up while the controls are made, so nothing draws from a half-built window.
// Once it is down, PlotForClick comes first, because it chooses the page and checks "Interactive
// Plot". ParamChange with no sender then draws both graphs, and it would return without drawing if
// that box were clear.
TFModelBuilder::TFModelBuilder(TComponent *AOwner) : TForm(AOwner), run_(*this, ModelBuilder::StopSplitting)
{
    SetName("FModelBuilder");
    ModelBuilder::ModelBuilderUpdating = true;
    CreateControls();
    CreateSplittingTab();
    WindowParts::FrameEdits(*this);
    pcMain->SetActivePage(tsModel);
    ModelBuilder::ModelBuilderUpdating = false;
    PlotForClick(nullptr);
    ParamChange(nullptr);
}

TFModelBuilder::~TFModelBuilder() = default;

// Makes the controls first and attaches most handlers afterwards, since those handlers use Graph,
// the edits and the buttons together. The names given here are also used to build others, such as
// the label names made from the edit names.
void TFModelBuilder::CreateControls()
{
    SetCaption(ModelBuilder::WindowCaption);
    SetBorderStyle(Forms::bsSizeable);
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(1100);
    SetClientHeight(720);

    auto *bar = WindowParts::MakeStatusBar(this, this, "StatusBar", false);
    TWinControl *barControl = bar;
    auto pane = [this, barControl](const char *name, int width) {
        auto *p = new TRzStatusPane(this);
        p->SetName(name);
        p->SetParent(barControl);
        p->SetWidth(width);
        // A width of 0 asks for the pane that takes whatever room the others leave; spState is
        // made that way.
        p->SetAlign(width > 0 ? Controls::alLeft : Controls::alClient);
        return p;
    };
    spClock = WindowParts::MakeClock(this, bar);
    spNVA = pane("spNVA", 170);
    spNIA = pane("spNIA", 170);
    spState = pane("spState", 0);

    auto button = [this](TWinControl *parent, const char *name, const std::string &caption, int left, int top,
                         int width) {
        auto *b = new TRzBitBtn(this);
        b->SetName(name);
        b->SetParent(parent);
        b->SetBounds(left, top, width, 27);
        b->SetCaption(caption);
        return b;
    };
    TWinControl *bottom = WindowParts::MakePanel(this, this, "pnlBottom", Controls::alBottom, 40);
    btnPlot2D = button(bottom, "btnPlot2D", "Plot 2D BRDF", 8, 6, 120);
    btnPlot3D = button(bottom, "btnPlot3D", "Plot 3D BRDF", 134, 6, 120);
    btnPlotDHRIA = button(bottom, "btnPlotDHRIA", "Plot DHR vs. IA", 260, 6, 130);
    btnPlotDHRWL = button(bottom, "btnPlotDHRWL", "Plot DHR vs. WL", 396, 6, 130);
    btnSave3C = button(bottom, "btnSave3C", "Save (3C)", 540, 6, 110);
    btnExport = button(bottom, "btnExport", "Export to MATERIALS DB", 656, 6, 190);
    btnClose = button(bottom, "btnClose", "Close", 860, 6, 100);
    // The bar apart from the pages, the plots apart from saving and exporting, and Close
    // apart from both.
    WindowParts::MakeSeparator(this, bottom, "sepBuilderBar", 8, 2, std::max(1, bottom->ClientWidth() - 16),
                               RzCommon::orHorizontal, true);
    WindowParts::MakeDivider(this, bottom, "dvBuilderPlots", 531, 6, 27);
    WindowParts::MakeDivider(this, bottom, "dvBuilderClose", 851, 6, 27);

    pcMain = new TRzPageControl(this);
    pcMain->SetName("pcMain");
    pcMain->SetParent(this);
    pcMain->SetAlign(Controls::alClient);
    tsModel = new TRzTabSheet(this);
    tsModel->SetName("tsModel");
    tsModel->SetPageControl(pcMain);
    tsModel->SetCaption("  Monochromatic 3C Model");
    tsSplitting = new TRzTabSheet(this);
    tsSplitting->SetName("tsSplitting");
    tsSplitting->SetPageControl(pcMain);
    tsSplitting->SetCaption("  Spectral DHR Splitting");

    auto label = [this](TWinControl *parent, const char *name, const std::string &caption, int left, int top,
                        int width) {
        auto *l = new TRzLabel(this);
        l->SetName(name);
        l->SetParent(parent);
        l->SetBounds(left, top + 4, width, 17);
        l->SetCaption(caption);
        return l;
    };
    auto spin = [this](TWinControl *parent, const char *name, int left, int top, long double min, long double max,
                       long double step, long double value, int decimals) {
        auto *e = new TRzSpinEdit(this);
        e->SetName(name);
        e->SetParent(parent);
        e->SetBounds(left, top, 90, 23);
        e->AllowKeyEdit = true;
        // No decimals means whole numbers only, which is the case for the number of incidence
        // angles, edNIA.
        e->SetIntegersOnly(decimals == 0);
        e->SetDecimals(decimals);
        e->SetMin(min);
        e->SetMax(max);
        e->Increment = step;
        e->SetValue(value);
        return e;
    };
    TWinControl *model = WindowParts::MakePanel(this, tsModel, "pnlModel", Controls::alLeft, 290);
    // A default-made TModelInput supplies the starting numbers, so the window's defaults are
    // changed there and not in the rows below.
    const ModelBuilder::TModelInput d;
    struct Row {
        // The address of the window's field and not its value: the loop below creates the control
        // and stores it through this pointer. The same address then tells which row closes a
        // component.
        TRzSpinEdit **edit;
        const char *name, *caption;
        long double min, max, step, value;
        int decimals;
    };
    const Row rows[] = {
        {&edKD, "edKD", "Diffuse weight K_d", 0, 1, 0.001L, d.Kd, 6},
        {&edRD, "edRD", "Diffuse R_d", 0, 1, 0.001L, d.Rd, 6},
        {&edKS, "edKS", "Quasi-specular weight K_qs", 0, 1, 0.001L, d.Kqs, 6},
        {&edRS, "edRS", "Quasi-specular R_qs", 0, 1, 0.001L, d.Rqs, 6},
        {&edSigmaS, "edSigmaS", "Quasi-specular width \xCF\x83_qs", 0.0001L, 0.01L, 0.0001L, d.SigmaQs, 4},
        {&edKG, "edKG", "Glossy weight K_g", 0, 1, 0.001L, d.Kg, 6},
        {&edRG, "edRG", "Glossy R_g", 0, 1, 0.0001L, d.Rg, 6},
        {&edSigmaG, "edSigmaG", "Glossy width \xCF\x83_g", 0.01L, 1, 0.0001L, d.SigmaG, 4},
    };
    int top = 8;
    for (const Row &r : rows) {
        label(model, (std::string("lbl") + r.name).c_str(), r.caption, 8, top, 184);
        *r.edit = spin(model, r.name, 194, top, r.min, r.max, r.step, r.value, r.decimals);
        // A line below the last row of each component's parameters.
        if (r.edit == &edRD || r.edit == &edSigmaS || r.edit == &edSigmaG)
            WindowParts::MakeSeparator(this, model,
                                       r.edit == &edRD ? "sepDiffuse" : r.edit == &edSigmaS ? "sepQuasiSpecular"
                                                                                             : "sepGlossy",
                                       8, top + (r.edit == &edSigmaG ? 32 : 27), 276);
        top += 32;
    }
    // The eight rows start at 8 and step by 32, leaving top at 264, so this puts the angular
    // resolution at 274. Each control below is placed from the running top, so adding a row moves
    // them all down by 32.
    top += 10;
    label(model, "lblAngRes", "Angular Resolution (\xC2\xB0):", 8, top, 150);
    edAngRes = spin(model, "edAngRes", 156, top, 0.01L, 10, 0.01L, 1, 2);
    top += 36;
    rgPlotFor = new TRzRadioGroup(this);
    rgPlotFor->SetItemHotTrack(true);
    rgPlotFor->SetTransparent(true);
    rgPlotFor->SetName("rgPlotFor");
    rgPlotFor->SetParent(model);
    rgPlotFor->SetBounds(8, top, 270, 64);
    rgPlotFor->SetCaption("Plot For");
    rgPlotFor->Items().Add("Variable Incidence Angle");
    rgPlotFor->Items().Add("Multiple Incidence Angles");
    rgPlotFor->SetItemIndex(0);
    top += 70;
    // The pages follow the "Plot For" choice: no tab strip of their own.
    pcPlotFor = new TRzPageControl(this);
    pcPlotFor->SetName("pcPlotFor");
    pcPlotFor->SetParent(model);
    pcPlotFor->SetBounds(0, top, 290, 100);
    auto page = [this](const char *name) {
        auto *ts = new TRzTabSheet(this);
        ts->SetName(name);
        ts->SetPageControl(pcPlotFor);
        ts->SetTabVisible(false);
        return ts;
    };
    tsPlotVariable = page("tsPlotVariable");
    tsPlotMultiple = page("tsPlotMultiple");
    label(tsPlotVariable, "lblIA", "Incidence Angle (\xC2\xB0): ", 8, 4, 150);
    edIA = spin(tsPlotVariable, "edIA", 156, 4, 0, 89, 1, 0, 2);
    cbInteractive = new TRzCheckBox(this);
    cbInteractive->SetHotTrack(true);
    cbInteractive->SetTransparent(true);
    cbInteractive->SetName("cbInteractive");
    cbInteractive->SetParent(tsPlotVariable);
    cbInteractive->SetBounds(8, 34, 200, 19);
    cbInteractive->SetCaption("Interactive Plot");
    cbInteractive->SetChecked(true);
    label(tsPlotMultiple, "lblNIA", "Number: ", 8, 4, 150);
    edNIA = spin(tsPlotMultiple, "edNIA", 156, 4, 1, 6, 1, 6, 0);
    label(tsPlotMultiple, "lblIAMin", "Min. (\xC2\xB0): ", 8, 34, 150);
    edIAMin = spin(tsPlotMultiple, "edIAMin", 156, 34, 0, 89.99L, 0.1L, 0, 2);
    label(tsPlotMultiple, "lblIAMax", "Max. (\xC2\xB0): ", 8, 64, 150);
    edIAMax = spin(tsPlotMultiple, "edIAMax", 156, 64, 0, 89.99L, 0.1L, 75, 2);
    pcPlotFor->SetActivePage(tsPlotVariable);
    btnRefresh = button(model, "btnRefresh", "Refresh", 8, top + 106, 230);
    btnRefresh->SetHint("Re-plot 2D BRDF");
    btnRefresh->SetShowHint(true);

    graph_ = std::make_unique<Plot2D::TInPlaneGraph>(this, tsModel, "0.00#####");
    // Graph is a plain pointer to the object that graph_ owns, so it must not be deleted or used
    // after graph_ is gone.
    Graph = graph_.get();
    Graph->ch2DVariable->Title()->SetTextLine("Incidence Angle");
    Graph->ch2DMultiple->Title()->SetTextLine("3C Model");
    Graph->OnViewingCount = [this](const std::string &t) { spNVA->SetCaption(t); };
    // DrawMultiple also runs while the variable angle is shown, as ParamChange redraws both
    // graphs. Without this test its count would replace the "1 incidence angle" that PlotForClick
    // put in the pane.
    Graph->OnIncidenceCount = [this](const std::string &t) {
        if (rgPlotFor->ItemIndex() == 1)
            spNIA->SetCaption(t);
    };

    for (TRzSpinEdit *e : {edKD, edRD, edKS, edRS, edSigmaS, edKG, edRG, edSigmaG, edAngRes, edIA, edNIA, edIAMin,
                           edIAMax})
        e->OnChange = [this](TObject *s) { ParamChange(s); };
    // ParamChange leaves the weights as typed while one of them has the focus; leaving the edit or
    // pressing Enter is what brings the three to a sum of 1.
    for (TRzSpinEdit *e : {edKD, edKS, edKG}) {
        e->OnExit = [this](TObject *) { ShowNormalisedWeights(); };
        e->OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
            if (Key == VK::RETURN)
                ShowNormalisedWeights();
        };
    }
    // Each number is held to what it means, by the label the window shows it under.
    const std::pair<TRzSpinEdit *, const char *> ranged[] = {
        {edKD, "Diffuse weight K_d"},
        {edRD, "Diffuse R_d"},
        {edKS, "Quasi-specular weight K_qs"},
        {edRS, "Quasi-specular R_qs"},
        {edSigmaS, "Quasi-specular width \xCF\x83_qs"},
        {edKG, "Glossy weight K_g"},
        {edRG, "Glossy R_g"},
        {edSigmaG, "Glossy width \xCF\x83_g"},
        {edAngRes, "Angular Resolution (\xC2\xB0)"},
        {edIA, "Incidence Angle (\xC2\xB0)"},
        {edNIA, "Number"},
        {edIAMin, "Min. (\xC2\xB0)"},
        {edIAMax, "Max. (\xC2\xB0)"},
    };
    // What is registered here is what ranges_.Refusal() reports on, and both PackModel and
    // ShowNormalisedWeights ask it first. A new number edit that goes into the model has to be
    // listed above as well.
    for (const auto &[edit, caption] : ranged)
        ranges_.Keep(*edit, caption);
    // The window opens on the first weight, not on the button bar that was built first.
    SetActiveControl(edKD);
    rgPlotFor->OnClick = [this](TObject *s) { PlotForClick(s); };
    cbInteractive->OnClick = [this](TObject *) {
        // With an interactive plot of the variable angle each change redraws by itself, so Refresh
        // is of use only in the other cases. PlotForClick applies the same rule.
        btnRefresh->SetEnabled(!(cbInteractive->Checked() && rgPlotFor->ItemIndex() == 0));
    };
    btnRefresh->OnClick = [this](TObject *s) { btnRefreshClick(s); };
    btnPlot2D->OnClick = [this](TObject *s) { btnPlotClick(s); };
    btnPlot3D->OnClick = [this](TObject *s) { btnPlotClick(s); };
    btnPlotDHRIA->OnClick = [this](TObject *s) { btnPlotClick(s); };
    btnPlotDHRWL->OnClick = [this](TObject *s) { btnPlotDHRWLClick(s); };
    btnSave3C->OnClick = [this](TObject *s) { btnSave3CClick(s); };
    btnExport->OnClick = [this](TObject *s) { btnExportClick(s); };
    btnClose->OnClick = [this](TObject *) { Close(); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    // The user cannot shrink the window below the size that shows the parameters, the chart's
    // strip and the button row.
    KeepLeastSize();
}

// Builds the row of buttons, the table and the two charts. SeparateLink is called before its chart
// exists, but the click handlers read chSDHR and chPartial through the window at the time of the
// click, so that order works.
void TFModelBuilder::CreateSplittingTab()
{
    TWinControl *top = WindowParts::MakePanel(this, tsSplitting, "pnlSplitting", Controls::alTop, 44);
    auto *lbl = new TRzLabel(this);
    lbl->SetName("lblIA0");
    lbl->SetParent(top);
    lbl->SetBounds(8, 12, 160, 17);
    lbl->SetCaption("Incidence Angle, IA (\xC2\xB0): ");
    edIA0 = new TRzEdit(this);
    edIA0->SetName("edIA0");
    edIA0->SetParent(top);
    edIA0->SetBounds(170, 8, 80, 23);
    edIA0->SetText("0");
    auto button = [this, top](const char *name, const std::string &caption, int left) {
        auto *b = new TRzBitBtn(this);
        b->SetName(name);
        b->SetParent(top);
        b->SetBounds(left, 6, 96, 27);
        b->SetCaption(caption);
        return b;
    };
    btnLoad = button("btnLoad", "Load", 270);
    btnCompute = button("btnCompute", "Compute", 372);
    btnStop = button("btnStop", "Stop", 474);
    btnSaveTable = button("btnSaveTable", "Save Table", 576);
    btnErase = button("btnErase", "Erase", 678);
    pbSplitting = new TRzProgressBar(this);
    pbSplitting->SetName("pbSplitting");
    pbSplitting->SetParent(top);
    pbSplitting->SetBounds(790, 10, 200, 20);

    CreateSplittingTable(tsSplitting);
    auto *pc = new TRzPageControl(this);
    pc->SetName("pcSplittingCharts");
    pc->SetParent(tsSplitting);
    pc->SetAlign(Controls::alClient);
    auto sheet = [this, pc](const char *name, const std::string &caption) {
        auto *ts = new TRzTabSheet(this);
        ts->SetName(name);
        ts->SetPageControl(pc);
        ts->SetCaption(caption);
        return ts;
    };
    TRzTabSheet *tsSDHR = sheet("tsSDHR", "   Spectral DHRs   ");
    TRzTabSheet *tsPartial = sheet("tsPartial", "   Spectral Partial Reflectances");
    urlSDHR = SeparateLink(tsSDHR, "urlSDHR");
    urlPartial = SeparateLink(tsPartial, "urlPartial");
    urlSDHR->OnClick = [this](TObject *) { SeparateGraph::ShowChart(this, chSDHR, false, false); };
    urlPartial->OnClick = [this](TObject *) { SeparateGraph::ShowChart(this, chPartial, false, false); };
    chSDHR = PlotWindows::NewChart(this, tsSDHR, "chSDHR", "Wavelength (\xC2\xB5m)",
                                   "Directional-Hemispherical Reflectances (DHRs)");
    chSDHR->BottomAxis()->SetAxisValuesFormat("#0.#######");
    chSDHR->LeftAxis()->SetAxisValuesFormat("0.######");
    chPartial = PlotWindows::NewChart(this, tsPartial, "chPartial", "Wavelength (\xC2\xB5m)", "Partial Reflectances");
    chPartial->BottomAxis()->SetAxisValuesFormat("#0.#######");
    // The order matters: RefreshSplittingCharts fills these by index, 0 for the measured DHR and
    // 1, 2, 3 for the diffuse, quasi-specular and glossy parts. In partialSeries_ the same three
    // components are 0, 1 and 2.
    sdhrSeries_ = {PlotWindows::NewSeries(chSDHR, "seSDHR", "DHR(IA)", clBlack),
                   PlotWindows::NewSeries(chSDHR, "seSDHR_D", "DHR_d", clGreen),
                   PlotWindows::NewSeries(chSDHR, "seSDHR_S", "DHR_qs(IA) ", clRed),
                   PlotWindows::NewSeries(chSDHR, "seSDHR_G", "DHR_g(IA) ", clBlue)};
    partialSeries_ = {PlotWindows::NewSeries(chPartial, "seRD", "R_d", clGreen),
                      PlotWindows::NewSeries(chPartial, "seRS", "R_qs", clRed),
                      PlotWindows::NewSeries(chPartial, "seRG", "R_g", clBlue)};
    pc->SetActivePage(tsSDHR);

    btnLoad->OnClick = [this](TObject *s) { btnLoadClick(s); };
    btnCompute->OnClick = [this](TObject *s) { btnComputeClick(s); };
    // The click only raises the flag. The run ends a little later, when its poll or the
    // integration in progress notices.
    btnStop->OnClick = [](TObject *) { ModelBuilder::StopSplitting = true; };
    run_.SetStopButton(btnStop);
    btnSaveTable->OnClick = [this](TObject *s) { btnSaveTableClick(s); };
    btnErase->OnClick = [this](TObject *s) { btnEraseClick(s); };
}

// Gathers the edits and the table into one record, or returns false with the text to show. The
// weights are normalised in local copies, so the record holds weights that sum to 1 even while the
// edits still show what is being typed. A failure leaves Rec unchanged, which matters because
// several callers pass Global::CurrentModel itself.
bool TFModelBuilder::PackModel(MaterialRecord &Rec, std::string &ErrorText)
{
    // A number the window refused never reaches a model.
    ErrorText = ranges_.Refusal();
    if (!ErrorText.empty())
        return false;
    ModelBuilder::TModelInput in;
    in.Kd = edKD->Value();
    in.Kqs = edKS->Value();
    in.Kg = edKG->Value();
    if (!ModelBuilder::NormaliseWeights(in.Kd, in.Kqs, in.Kg, ErrorText))
        return false;
    // The drawing that follows every keystroke must not rewrite the number being typed
    // ("0.5" would become 0.333333 before the user is done): the weights shown are
    // normalised when the user leaves the edit or presses Enter.
    const bool typing = Showing() && (edKD->Focused() || edKS->Focused() || edKG->Focused());
    if (!typing)
        ShowNormalisedWeights();
    in.Rd = edRD->Value();
    in.Rqs = edRS->Value();
    in.Rg = edRG->Value();
    in.SigmaQs = edSigmaS->Value();
    in.SigmaG = edSigmaG->Value();
    // The table goes in with each pack, computed or not, so Count and the spectral slots follow
    // the table as it is now.
    return ModelBuilder::PackModel(in, Rows(), Application().Dialogs().Now(), Rec, ErrorText);
}

// Writes the normalised weights back into the three edits. It does nothing while the updating flag
// is up, and a sum of 0 is passed over in silence, as PackModel reports that one.
void TFModelBuilder::ShowNormalisedWeights()
{
    // A weight refused is mended by the user, not divided into range.
    if (ModelBuilder::ModelBuilderUpdating || !ranges_.Refusal().empty())
        return;
    long double kd = edKD->Value(), kqs = edKS->Value(), kg = edKG->Value();
    std::string error;
    if (!ModelBuilder::NormaliseWeights(kd, kqs, kg, error))
        return;
    // Nothing is written when the weights already agree, so edits that are in order are left
    // alone.
    if (kd != edKD->Value() || kqs != edKS->Value() || kg != edKG->Value()) {
        // The three edits must change as one. Going from 1, 0.5, 0.5 to 0.5, 0.25, 0.25, the edits
        // hold 0.5, 0.5, 0.5 after the first write, and a redraw at that moment would normalise
        // those to a third each. With the flag up, ParamChange ignores the steps between.
        TFlagGuard guard(ModelBuilder::ModelBuilderUpdating);
        edKD->SetValue(kd);
        edKS->SetValue(kqs);
        edKG->SetValue(kg);
    }
}

// Packs straight into Global::CurrentModel, so a drawing also renews the shared model. If packing
// is refused, the former model and the former curve both stay.
void TFModelBuilder::DrawVariable()
{
    std::string error;
    if (!PackModel(Global::CurrentModel, error)) {
        Application().ShowError(error);
        return;
    }
    const long double theta = edIA->Value();
    Graph->DrawVariable(Global::CurrentModel, 0, edAngRes->Value(), theta);
    Graph->ch2DVariable->Title()->SetTextLine("Incidence angle = " + SysUtils::FixedText(theta, 5, 2) + "\xC2\xB0");
}

void TFModelBuilder::DrawMultiple()
{
    std::string error;
    if (!PackModel(Global::CurrentModel, error)) {
        Application().ShowError(error);
        return;
    }
    // The graph can refuse the angles on its own account, and it reports through the same error
    // string as the packing above.
    if (!Graph->DrawMultiple(Global::CurrentModel, 0, edAngRes->Value(), edIAMin->Value(), edIAMax->Value(),
                             static_cast<int>(edNIA->GetIntegerValue()), error))
        Application().ShowError(error);
}

// Runs on each change of a parameter edit, so it first turns away states that are merely
// unfinished typing, without an error message. Called with no sender, as the constructor does, it
// skips those tests and draws both graphs.
void TFModelBuilder::ParamChange(TObject *Sender)
{
    if (ModelBuilder::ModelBuilderUpdating)
        return;
    auto *edit = dynamic_cast<TRzSpinEdit *>(Sender);
    if (edit && SysUtils::Trim(edit->Text()).empty())
        return;
    // A width passes through 0 while being typed: "0.005" begins as "0", "0.0" and "0.00". Those
    // steps are skipped quietly, and the drawing follows once the value is above 0.
    if (edit == edSigmaS || edit == edSigmaG) {
        long double v = 0;
        if (!SysUtils::TryStrToFloat(SysUtils::Trim(edit->Text()), v) || !(v > 0))
            return;
    }
    if (!cbInteractive->Checked())
        return;
    DrawVariable();
    // The single incidence angle affects only the variable graph, so the other one is not
    // recomputed for it.
    if (edit != edIA)
        DrawMultiple();
}

void TFModelBuilder::PlotForClick(TObject *)
{
    const bool variable = rgPlotFor->ItemIndex() == 0;
    // For multiple angles the interactive box is cleared, so ParamChange stops drawing and the
    // user redraws with Refresh. Going back to the variable angle checks the box again, even if
    // the user had cleared it before.
    cbInteractive->SetChecked(variable);
    Graph->pcCurves->SetActivePage(variable ? Graph->tsVariable : Graph->tsMultiple);
    pcPlotFor->SetActivePage(variable ? tsPlotVariable : tsPlotMultiple);
    const long long n = edNIA->GetIntegerValue();
    spNIA->SetCaption(variable ? std::string("1 incidence angle") : Plot2D::CountText(n, "incidence angle"));
    btnRefresh->SetEnabled(!(cbInteractive->Checked() && variable));
}

void TFModelBuilder::btnRefreshClick(TObject *)
{
    if (rgPlotFor->ItemIndex() == 0)
        DrawVariable();
    else
        DrawMultiple();
}

// Serves three buttons and tells them apart by Sender. The model is packed before any window
// opens, so the window finds the current parameters in Global::CurrentModel.
void TFModelBuilder::btnPlotClick(TObject *Sender)
{
    std::string error;
    if (!PackModel(Global::CurrentModel, error)) {
        Application().ShowError(error);
        return;
    }
    // Picks the slot of the packed record: 0, the typed reflectances, when the table is empty,
    // otherwise the current row counted from 1. Row index 2 gives slot 3, and an index of -1 gives
    // slot 1. This matches PackModel's slots as long as the table stands in ascending wavelength.
    Global::CurrentWavelengthIndex = cdsSDHR->IsEmpty() ? 0 : std::max(1, CurrentRow() + 1);
    if (Sender == btnPlot2D) {
        Forms::ShowOwnedModal<TFPlot2D>(this);
    } else if (Sender == btnPlotDHRIA) {
        Forms::ShowOwnedModal<TFDHRIA>(this);
    } else if (Sender == btnPlot3D) {
        // A row the splitting has not computed packs partial reflectances of 0.
        Plot3D::ShowForRow(Global::CurrentWavelengthIndex == 0
                           || Rows()[static_cast<std::size_t>(Global::CurrentWavelengthIndex - 1)].Computed);
    }
}

void TFModelBuilder::btnPlotDHRWLClick(TObject *)
{
    std::string error;
    if (!PackModel(Global::CurrentModel, error)) {
        Application().ShowError(error);
        return;
    }
    const MaterialRecord &m = Global::CurrentModel;
    // Rows not split pack zeros, so a reflectance other than 0 in slot 1 shows that the lowest
    // wavelength has been split. That one slot can speak for the table, because a finished run
    // puts in all its rows at once and a failed one puts in none.
    if (m.Count > 0 && (m.Rd[1] != 0 || m.Rqs[1] != 0 || m.Rg[1] != 0)) {
        long double ia = 0;
        // Text that is not a number counts as 0 here, while btnComputeClick refuses it with an
        // error.
        if (!SysUtils::TryStrToFloat(SysUtils::Trim(edIA0->Text()), ia))
            ia = 0;
        // The splitting's angle, refused as Compute refuses it: the DHR window would put its
        // nearest angle in without a word.
        if (!(ia >= 0 && ia <= 85)) {
            Application().ShowError(IA0RangeText(ia));
            return;
        }
        DHRWL::DHRWLIncidenceAngle = ia;
        Forms::ShowOwnedModal<TFDHRWL>(this);
    } else {
        Application().ShowInformation("No spectral data found");
    }
}

// Packs into a record of its own, so saving leaves Global::CurrentModel alone. A model that cannot
// be written is refused before the dialog, and the user is not asked for a file name in vain.
void TFModelBuilder::btnSave3CClick(TObject *)
{
    MaterialRecord rec;
    std::string error;
    if (!PackModel(rec, error)) {
        Application().ShowError(error);
        return;
    }
    if (const std::string refusal = Materials::Unwritable3CText(rec); !refusal.empty()) {
        Application().ShowError(refusal);
        return;
    }
    Global::ForceFolders(Global::MaterialsFolder);
    TFileDialogOptions o;
    o.Title = "VELMORA: Save 3C Model";
    // The name carries the time stamp that PackModel put in the record. It is passed through
    // SanitiseFileName because a formatted date and time may hold characters that a file name
    // cannot.
    o.FileName = Global::SanitiseFileName("3C Model_" + Global::FormatDateTimeGlobal(rec.DateTime));
    o.DefaultExt = "3C";
    o.Filter = "3C Files (*.3C)|*.3C";
    o.FilterIndex = 1;
    o.InitialDir = Global::MaterialsFolder;
    o.OverwritePrompt = true;
    const std::string file = Application().Dialogs().SaveFileName(o);
    if (SysUtils::Trim(file).empty())
        return;
    rec.SaveToFile(file);
}

void TFModelBuilder::btnExportClick(TObject *)
{
    // A row still being edited is posted first, so that what the user sees in it is part of the
    // table when Rows() is read. Computing and saving the table begin in the same way.
    Global::PostIfEditing(*cdsSDHR);
    if (cdsSDHR->IsEmpty()) {
        Application().ShowInformation("No spectral data found");
        return;
    }
    MaterialRecord rec;
    std::string error;
    if (!PackModel(rec, error)) {
        Application().ShowError(error);
        return;
    }
    std::string name = "3C Model";
    if (!Application().Dialogs().InputQuery("Export to MATERIALS Database", "Enter Material Name", name))
        return;
    if (!FMaterials) {
        Application().ShowError("The materials database is not open");
        return;
    }
    // Replaces the fixed name that PackModel gives each record with the one the user entered.
    rec.Name = name;
    if (!FMaterials->InsertMaterialRecord(rec, error)) {
        Application().ShowError(error);
        return;
    }
    if (!FMaterials->Visible())
        FMaterials->ShowModal();
}

// ---- splitting

void TFModelBuilder::RefreshSplittingCharts()
{
    // With the flag up the charts keep their points. During a run the current record moves for
    // each delivered row, and this spares a redraw for each move.
    if (ModelBuilder::ModelBuilderUpdating)
        return;
    for (TLineSeries *s : sdhrSeries_)
        if (s)
            s->ClearPoints();
    for (TLineSeries *s : partialSeries_)
        if (s)
            s->ClearPoints();
    // A series freed since (its chart shown in another window and edited there) is left out.
    auto add = [](TLineSeries *s, double x, long double y) {
        if (s)
            s->AddPointXY(x, static_cast<double>(y));
    };
    for (const ModelBuilder::TSplitRow &r : Rows()) {
        const double x = static_cast<double>(r.WL);
        add(sdhrSeries_[0], x, r.SDHR);
        // A row that has not been split shows its measured DHR and nothing else, so the component
        // curves do not drop to 0 there.
        if (!r.Computed)
            continue;
        add(sdhrSeries_[1], x, r.SDHR_D);
        add(sdhrSeries_[2], x, r.SDHR_S);
        add(sdhrSeries_[3], x, r.SDHR_G);
        add(partialSeries_[0], x, r.RD);
        add(partialSeries_[1], x, r.RS);
        add(partialSeries_[2], x, r.RG);
    }
}

// Reads, asks and checks before it changes the table: SetRows is reached only when the file could
// be read, both questions were answered with Yes, and MergeRows accepted the rows. Any earlier
// return leaves the rows as they were.
void TFModelBuilder::btnLoadClick(TObject *)
{
    const std::string file = Global::OpenTextFileDialog("Spectral DHR", Global::FittingSDHRFolder);
    if (SysUtils::Trim(file).empty())
        return;
    long double ia0 = 0;
    std::vector<ModelBuilder::TSplitRow> fileRows;
    bool truncated = false;
    std::string error;
    if (!ModelBuilder::ReadSpectralDHRFile(file, ia0, fileRows, truncated, error)) {
        Application().ShowError(error);
        return;
    }
    edIA0->SetText(SysUtils::Trim(SysUtils::FixedText(ia0, 7, 4)));
    const std::string max = SysUtils::IntToStr(ModelBuilder::MaxSpectralRows);
    if (truncated
        && Application().AskYesNo("Number of specral DHRs exceeds " + max + "\rContinue with " + max + " points?")
               != Dialogs::mrYes)
        return;
    if (!cdsSDHR->IsEmpty()
        && Application().AskYesNo("All existing Spectral DHR data will be erased\rThis operation is "
                                  "irreversible\rContinue?")
               != Dialogs::mrYes)
        return;
    int rejected = 0;
    std::vector<ModelBuilder::TSplitRow> table;
    if (!ModelBuilder::MergeRows(fileRows, table, rejected, error)) {
        Application().ShowError(error);
        return;
    }
    SetRows(table);
    if (rejected > 0)
        Application().ShowInformation(ModelBuilder::RejectedText(rejected));
    RefreshSplittingCharts();
    // The text of an earlier run, such as "Done.", would not apply to the rows just loaded.
    spState->SetCaption("");
}

// Splits the whole table in stages: the shares once for the typed angle, then the first row, then
// the rest. The tests at the top cover an empty table, a refused model, and an angle that is
// unreadable or outside 0 to 85. From then on the work uses copies, and the table and
// Global::CurrentModel are changed at the end, after a complete run.
void TFModelBuilder::btnComputeClick(TObject *)
{
    Global::PostIfEditing(*cdsSDHR);
    if (cdsSDHR->IsEmpty()) {
        Application().ShowInformation("No spectral data found");
        return;
    }
    std::string error;
    if (!PackModel(Global::CurrentModel, error)) {
        Application().ShowError(error);
        return;
    }
    long double ia0 = 0;
    if (!SysUtils::TryStrToFloat(SysUtils::Trim(edIA0->Text()), ia0)) {
        Application().ShowError("Invalid value for the Incidence Angle for Spectral DHR");
        return;
    }
    if (!(ia0 >= 0 && ia0 <= 85)) {
        Application().ShowError(IA0RangeText(ia0));
        return;
    }
    spState->SetCaption("Processing...");
    const auto running = run_.Begin(RunDisturbers());
    // Every end of a run (done, failed, stopped) takes the bar back to 0: the state pane
    // says how it ended, and the bar is ready for the next run.
    const TOnExit progress([this] { pbSplitting->SetPercent(0); });
    // The run works on its own copy of the model: nothing typed meanwhile reaches it. The
    // workers read the shape, which stays as it is; the wavelengths go into the model.
    MaterialRecord model = Global::CurrentModel;
    const MaterialRecord shape = model;
    // The integrals run on workers; the window's messages run meanwhile, and Stop (or
    // closing the window) ends the run, the integration in progress included.
    bool stopped = false;
    // ProcessMessages is what lets a click on Stop arrive while this handler is still running.
    // Once stopped is true it stays true, and the false returned here tells the run to end.
    auto poll = [this, &stopped] {
        Application().ProcessMessages();
        stopped = stopped || run_.Stopping();
        return !stopped;
    };
    const int threads = Global::ComputationThreads();
    // A result that Stop reached, or one that failed (its error shown), ends the stage it is
    // of, and with it the run.
    bool failed = false;
    const auto goesOn = [&stopped, &failed](bool Stopped, bool Ok, const std::string &ErrorText) {
        // Looked at before Ok, because a stopped result is also not Ok and carries an empty error
        // text, which would otherwise be shown as a blank message.
        if (Stopped) {
            stopped = true;
            return false;
        }
        if (!Ok) {
            Application().ShowError(ErrorText);
            failed = true;
            return false;
        }
        return true;
    };
    const auto showEnd = [this](const std::string &Caption) { spState->SetCaption(Caption); };

    struct TSharesResult {
        bool Ok = false, Stopped = false;
        ModelBuilder::TShares Shares;
        std::string ErrorText;
    };
    ModelBuilder::TShares shares;
    {
        // A single item, run this way so that the window stays alive during the integrals. The
        // first callback is the worker's and touches only shape, ia0, its own result and its
        // store. The second may show messages and change the window. Keep that division when
        // adding to either of them.
        SplittingRun::Run<TSharesResult>(
            1, threads,
            [&](std::size_t, DHR_WGMD::CubatureWorkStore &store) {
                TSharesResult r;
                r.Ok = ModelBuilder::SplittingShares(shape, ia0, r.Shares, r.ErrorText, &store, &r.Stopped);
                return r;
            },
            [&](std::size_t, TSharesResult &r) {
                if (!goesOn(r.Stopped, r.Ok, r.ErrorText))
                    return false;
                shares = r.Shares;
                return true;
            },
            poll);
        if (SplittingRun::Ended(stopped, failed, showEnd))
            return;
    }
    // Results go to a copy: a failed or stopped run leaves the table as it was.
    std::vector<ModelBuilder::TSplitRow> results = Rows();
    Global::SolveWarnings warnings;
    struct TRowResult {
        bool Ok = false;
        ModelBuilder::TSplitRow Row;
        std::string ErrorText;
        Global::SolveWarnings Warnings;
    };
    {
        // Stops chart refreshes while the rows are walked, and stops ParamChange from repacking
        // Global::CurrentModel during the run. The block ends before SetRows, so the flag is back
        // to its former state when the results go in.
        TFlagGuard updating(ModelBuilder::ModelBuilderUpdating);
        const std::size_t count = results.size();
        auto showRow = [&](std::size_t i) {
            cdsSDHR->SetRecNo(static_cast<int>(i) + 1);
            // Shows the row now awaited, not the last one finished, so 100 appears while the last
            // row is still being worked on. Of 8 rows the third gives 37.5, rounded to 38. The
            // count cannot be 0, as an empty table was refused above.
            pbSplitting->SetPercent(static_cast<int>(std::nearbyint(100.0L * (i + 1) / count)));
        };
        showRow(0);
        const auto deliverRow = [&](std::size_t i, TRowResult &r) {
            if (!goesOn(r.Warnings.Stopped, r.Ok, r.ErrorText))
                return false;
            model.Wavelength[static_cast<int>(i) + 1] = results[i].WL;
            results[i] = r.Row;
            // Warnings do not end the run. One text of each kind is kept, that of the row
            // delivered last, so the user sees at most two messages however many rows were
            // affected.
            if (r.Warnings.IterationLimit) {
                warnings.IterationLimit = true;
                warnings.IterationLimitText = r.Warnings.IterationLimitText;
            }
            if (r.Warnings.InsufficientAccuracy) {
                warnings.InsufficientAccuracy = true;
                warnings.InsufficientAccuracyText = r.Warnings.InsufficientAccuracyText;
            }
            if (i + 1 < count)
                showRow(i + 1);
            return true;
        };
        // The first row alone, then the others side by side: a model that cannot split the
        // first wavelength (an angle the model does not reach) says so once that row is
        // known, without the others' work before it.
        const auto rowsFrom = [&](std::size_t first, std::size_t n) {
            // k counts from 0 within the stage, so first + k is the row in the table: in the
            // second stage k = 0 is the table's second row.
            SplittingRun::Run<TRowResult>(
                n, threads,
                [&, first](std::size_t k, DHR_WGMD::CubatureWorkStore &store) {
                    TRowResult r;
                    // Each worker copies its own row and reads no other, and that row is
                    // overwritten only when its result is delivered, which comes after the copy.
                    // That is why results needs no lock.
                    r.Row = results[first + k];
                    // RowSplitter takes the same arguments as SplitRow, in the same order. The
                    // warnings belong to this row's result and are merged later in deliverRow, so
                    // workers do not share them.
                    r.Ok = RowSplitter(shape, shares, ia0, r.Row, r.ErrorText, r.Warnings, &store);
                    return r;
                },
                [&, first](std::size_t k, TRowResult &r) { return deliverRow(first + k, r); }, poll);
        };
        rowsFrom(0, 1);
        // A first row that was stopped or failed ends the matter here. For a table of one row the
        // second stage has a length of 0, so Run has to accept an empty range.
        if (!stopped && !failed)
            rowsFrom(1, count - 1);
    }
    if (SplittingRun::Ended(stopped, failed, showEnd))
        return;
    SetRows(results);
    Global::CurrentModel = model;
    spState->SetCaption("Done.");
    // Shown after the results are in the table: a warning qualifies them but does not withdraw
    // them.
    if (warnings.IterationLimit)
        Application().ShowInformation(warnings.IterationLimitText);
    if (warnings.InsufficientAccuracy)
        Application().ShowInformation(warnings.InsufficientAccuracyText);
}


// The run is asked first, and if it does not allow closing, the form's own query is not made.
bool TFModelBuilder::CloseQuery() { return run_.MayClose() && TForm::CloseQuery(); }

void TFModelBuilder::btnSaveTableClick(TObject *)
{
    Global::PostIfEditing(*cdsSDHR);
    if (cdsSDHR->IsEmpty()) {
        Application().ShowInformation("Table is empty");
        return;
    }
    const std::vector<ModelBuilder::TSplitRow> rows = Rows();
    // A current row below 0 is read as the first row, which exists because the empty table was
    // turned away above.
    if (!rows[static_cast<std::size_t>(std::max(0, CurrentRow()))].Computed) {
        Application().ShowInformation(Plot3D::NoResultsText);
        return;
    }
    const std::string file =
        Global::SaveTextFileDialog("Results", Global::SplittingResultsFolder, "3C Model");
    // An empty name means that the dialog was left without a choice, so nothing is written and
    // nothing is reported.
    if (SysUtils::Trim(file).empty())
        return;
    if (Global::WriteAnsiTextFile(file, ModelBuilder::SplitSaveText(edIA0->Text(), rows)) != Global::TTextFileWrite::Written)
        Application().ShowError("Cannot write in file " + file);
}

