/*
 * Tabulates and plots directional-hemispherical reflectance over a range of incidence angles, and
 * provides the row computation and window parts for reuse. A run passes from btnRunClick, which
 * checks the input and clears old results, to RunAngles and then to ComputeRows, which spreads the
 * angles over worker threads. Finished rows come back in order on the calling thread, where they
 * enter the table and the chart, so workers touch no controls. Between rows the poll pumps window
 * messages, which is how a click on Stop is noticed.
 */
#include "materials/DHRIA.h"

#include "appkit/PlotWindows.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "appkit/ComputationSettings.h"
#include "appkit/WindowParts.h"
#include "appkit/SeparateGraph.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzLabel.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "core/DHR_WGMD.h"
#include "core/ThreadPool.h"
#include "materials/WindowRun.h"
#include "platform/Forms.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <memory>

TFDHRIA *FDHRIA = nullptr;

namespace DHRIA {

// Shared between the Stop handler, which raises it, and run_, which holds a reference to it. The
// handler runs on the window's thread while the poll pumps messages, and the row lambda does not
// read the flag, so a plain bool is enough.
bool StopDHRIA = false;

// These texts are both shown in the list and parsed by StrToFloat when a run starts, so each must
// remain a readable number.
const char *const PrecisionItems[5] = {"1e-6", "1e-7", "1e-8", "1e-9", "1e-10"};

// From 0 to 90 with N = 91 the step is 90 / 90 = 1, giving 0, 1, 2 and so on; the last angle, 90,
// is clamped to 89.999999999. With N = 1 the same range gives 45. N below 1 gives an empty list,
// which ComputeRows treats as nothing to do.
std::vector<long double> IncidenceAngles(long double Min, long double Max, int N)
{
    std::vector<long double> angles;
    if (N < 1)
        return angles;
    // A single angle has no step, and dividing by N - 1 would then divide by zero.
    const long double step = N >= 2 ? (Max - Min) / (N - 1) : 0.0L;
    for (int k = 1; k <= N; ++k) {
        // Each angle is worked out from its index instead of by adding the step repeatedly, so
        // rounding errors do not build up along the range.
        const long double theta = N == 1 ? (Min + Max) / 2 : Min + (k - 1) * step;
        angles.push_back(std::clamp(theta, 0.0L, 89.999999999L));
    }
    return angles;
}

namespace {

// Integrates one lobe and scales it by its weight: a lobe value of 0.5 with weight 0.3 gives Out =
// 0.15. On failure Out stays 0 and ErrorText names the component, so the message shows which of
// the two integrations failed.
bool Lobe(const char *Name, long double Weight, long double Theta, long double R, long double Sigma,
          long double RelErr, bool Skip, long double &Out, std::string &ErrorText, DHR_WGMD::CubatureWorkStore &Store)
{
    Out = 0;
    // Written as a negation so that a NaN weight is skipped along with zero and negative ones.
    // Without Skip even a zero-weight lobe is integrated, and its error can then fail the row.
    if (Skip && !(Weight > 0))
        return true;
    const DHR_WGMD::CubatureResult r = Store.LobeDHR(Theta, R, Sigma, RelErr);
    const int code = r.errorCode;
    const long double achieved = r.achievedRelErr;
    const long long evaluations = r.evaluations;
    const long double value = r.value;
    if (code != 0) {
        ErrorText = std::string(Name) + ": Error Code = " + SysUtils::IntToStr(code) + "\r"
                    + "Achieved relative error = " + SysUtils::FloatToStr(achieved) + "\r"
                    + "Number of Points = " + SysUtils::IntToStr(evaluations);
        return false;
    }
    Out = Weight * value;
    return true;
}

} // namespace

// Stops at the first lobe that fails. The row is then only partly filled, for instance with D and
// S but no total, so callers must not use it unless the result is true.
bool ComputeRow(const MaterialRecord &Model, int Slot, long double ThetaDeg, long double RelErr,
                bool SkipZeroWeights, TDHRRow &Row, std::string &ErrorText, DHR_WGMD::CubatureWorkStore *Store)
{
    // The fallback store is shared by the whole process, and a store serves one integration at a
    // time. Callers that compute rows in parallel must therefore pass a store of their own.
    DHR_WGMD::CubatureWorkStore &store = Store ? *Store : DHR_WGMD::DefaultStore();
    // The diffuse part does not depend on the angle and needs no integration.
    Row.D = Model.Kd * Model.Rd[Slot];
    if (!Lobe("Specular Component", Model.Kqs, ThetaDeg, Model.Rqs[Slot], Model.SigmaQs, RelErr, SkipZeroWeights,
              Row.S, ErrorText, store))
        return false;
    if (!Lobe("Glossy Component", Model.Kg, ThetaDeg, Model.Rg[Slot], Model.SigmaG, RelErr, SkipZeroWeights,
              Row.G, ErrorText, store))
        return false;
    Row.DHR = Row.D + Row.S + Row.G;
    return true;
}

// The longer list sets the number of rows and the shorter one repeats its last entry: one slot
// with 91 angles gives 91 rows at that slot, and many slots with one angle give a row per slot.
// Compute is called from several workers, so a replacement must stand concurrent calls and leave
// controls alone.
void ComputeRows(const MaterialRecord &Model, const std::vector<int> &Slots, const std::vector<long double> &Angles,
                 long double RelErr, bool SkipZeroWeights, int Threads,
                 const std::function<bool(size_t, const TComputedRow &)> &Deliver, const std::function<bool()> &Poll,
                 const TRowComputer &Compute)
{
    const size_t count = std::max(Slots.size(), Angles.size());
    // An empty list has no last entry to repeat, and Size() - 1 would wrap round to a huge index.
    if (count == 0 || Slots.empty() || Angles.empty())
        return;
    // No more workers than rows: 4 rows on 16 threads start 4.
    ThreadPool::TPool pool(int(std::min<size_t>(size_t(ThreadPool::ThreadCount(Threads)), count)));
    // One store per worker: a store serves one integration at a time. Each worker makes
    // its own on its first row and touches no other.
    std::vector<std::unique_ptr<DHR_WGMD::CubatureWorkStore>> stores(size_t(pool.Size()));
    // The delivery lambda calls Deliver before it tests row.Ok. A failed row thus still reaches
    // the caller with its error text, and only then ends the run.
    ThreadPool::Ordered<TComputedRow>(
        pool, count,
        [&](size_t i, int worker) {
            auto &store = stores[size_t(worker)];
            if (!store)
                store = std::make_unique<DHR_WGMD::CubatureWorkStore>();
            TComputedRow out;
            // With Slots = {5} and i = 7 the index is min(7, 0) = 0, so the row takes slot 5.
            const int slot = Slots[std::min(i, Slots.size() - 1)];
            const long double theta = Angles[std::min(i, Angles.size() - 1)];
            out.Ok = Compute(Model, slot, theta, RelErr, SkipZeroWeights, out.Row, out.ErrorText, store.get());
            return out;
        },
        ThreadPool::PollingFirst([&](size_t i, TComputedRow &&row) { return Deliver(i, row) && row.Ok; }, Poll),
        Poll,
        // As a table run of one thread does: the window's messages run once per row.
        std::chrono::steady_clock::duration::zero());
}

// The values are written in the order of the heading: the total, then the diffuse, qs and g parts.
// A change to one must be made in the other. The degree sign is spelled as its two UTF-8 bytes.
std::string SaveText(const std::vector<TDHRRow> &Rows)
{
    std::string text = "Incidence Angle (\xC2\xB0)      DHR       DHR_d          DHR_qs          DHR_g\r\n";
    const std::string gap(7, ' ');
    for (const TDHRRow &r : Rows) {
        text += gap + SysUtils::FixedText(r.X, 8, 3);
        for (long double v : {r.DHR, r.D, r.S, r.G})
            text += gap + SysUtils::FixedText(v, 8, 6);
        text += "\r\n";
    }
    return text;
}

std::string ProposedName(const MaterialRecord &Model, int Slot)
{
    std::string name = Model.Name + "_" + Global::FormatDateTimeGlobal(Model.DateTime);
    // A wavelength of 0 means there is none to name, so no number or unit is put into the file
    // name.
    if (Model.Wavelength[Slot] == 0)
        name += "_";
    else
        name += SysUtils::FloatToStr(Model.Wavelength[Slot]) + "_um_";
    return name + "DHR(IA)";
}

void NewRunButtons(TComponent *Owner, TWinControl *Panel, TRzBitBtn *&Run, TRzBitBtn *&Stop, TRzBitBtn *&Save,
                   TRzBitBtn *&ShowSeparate, TRzBitBtn *&Close)
{
    // The buttons are a block of their own to the right of the settings: Tab goes through
    // the settings first and then through the buttons, not from row to row across both.
    auto *block = WindowParts::Make<TRzPanel>(Owner, Panel, "pnlRunButtons");
    block->SetBounds(494, 0, 300, 80);
    block->SetBorderOuter(RzCommon::fsNone);
    auto button = [Owner, block](const char *name, const std::string &caption, int left, int top) {
        auto *b = new TRzBitBtn(Owner);
        b->SetName(name);
        b->SetParent(block);
        b->SetBounds(left, top, 92, 27);
        b->SetCaption(caption);
        return b;
    };
    Run = button("btnRun", "Run", 6, 6);
    Stop = button("btnStop", "Stop", 104, 6);
    Save = button("btnSave", "Save", 202, 6);
    ShowSeparate = button("btnShowSeparate", "Show in Separate Window", 6, 42);
    // As wide as Run and Stop together with the gap between them: 92 + 6 + 92 = 190.
    ShowSeparate->SetWidth(190);
    Close = button("btnClose", "Close", 202, 42);
    // Nothing is running and there are no rows yet. Save is enabled by the first run that ends
    // without a cubature error and leaves rows in the table.
    Stop->SetEnabled(false);
    Save->SetEnabled(false);
}

// Hands the series back through holders instead of plain pointers. A holder whose series has been
// freed tests as null, and the code that clears or extends the series relies on that.
void NewDHRSeries(TChart *Chart, THeld<TLineSeries> &DHR, THeld<TLineSeries> &D, THeld<TLineSeries> &S,
                  THeld<TLineSeries> &G)
{
    DHR = PlotWindows::NewSeries(Chart, "seDHR", "DHR", clBlack);
    D = PlotWindows::NewSeries(Chart, "seD", "DHR_d", clGreen);
    S = PlotWindows::NewSeries(Chart, "seS", "DHR_qs", clRed);
    G = PlotWindows::NewSeries(Chart, "seG", "DHR_g", clBlue);
}

// Adds up to four points at the same X, one per curve. Values are narrowed to double for drawing
// alone; the table receives the row itself.
void AddRowPoints(const TDHRRow &Row, TLineSeries *DHR, TLineSeries *D, TLineSeries *S, TLineSeries *G)
{
    // A series freed since (its chart shown in another window and edited there) is left out.
    const double x = static_cast<double>(Row.X);
    const std::pair<TLineSeries *, long double> points[] = {{DHR, Row.DHR}, {D, Row.D}, {S, Row.S}, {G, Row.G}};
    for (const auto &[series, y] : points)
        if (series)
            series->AddPointXY(x, static_cast<double>(y));
}

void ShowInSeparateWindow(TComponent *Owner, TCustomChart *Chart)
{
    SeparateGraph::ShowChart(Owner, Chart, false, false);
}

} // namespace DHRIA

// The order matters: CreateControls reads model_ and slot_ for the titles, and run_ can be given
// the Stop button only after CreateControls has made it. The window works on its own model_, so a
// run does not look at Global::CurrentModel again.
TFDHRIA::TFDHRIA(TComponent *AOwner) : TForm(AOwner), run_(*this, DHRIA::StopDHRIA)
{
    SetName("FDHRIA");
    model_ = Global::CurrentModel;
    slot_ = std::clamp<int>(Global::CurrentWavelengthIndex, 0, std::max<int>(0, model_.Count));
    CreateControls();
    run_.SetStopButton(btnStop);
}

TFDHRIA::~TFDHRIA() = default;

void TFDHRIA::CreateControls()
{
    SetCaption(DHRIA::WindowCaption);
    SetBorderStyle(Forms::bsSizeable);
    // The user cannot shrink the window below the size that shows its controls, the chart
    // keeping the height of a plot its values can be read off.
    KeepLeastSize(TSize(0, 300));
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(1100);
    SetClientHeight(600);

    TWinControl *panel = WindowParts::MakePanel(this, this, "pnlControls", Controls::alBottom, 80);
    auto *bar = WindowParts::MakeStatusBar(this, this, "StatusBar", false);
    TWinControl *barControl = bar;
    // Bottom-aligned controls stack by their top: the status bar goes under the controls.
    barControl->SetTop(100000);
    spClock = WindowParts::MakeClock(this, bar);
    spWavelength = new TRzStatusPane(this);
    spWavelength->SetName("spWavelength");
    spWavelength->SetParent(barControl);
    spWavelength->SetWidth(200);
    spWavelength->SetAlign(Controls::alLeft);
    spState = new TRzStatusPane(this);
    spState->SetName("spState");
    spState->SetParent(barControl);
    spState->SetAlign(Controls::alClient);

    auto label = [this, panel](const char *name, const std::string &caption, int left, int top) {
        auto *l = new TRzLabel(this);
        l->SetName(name);
        l->SetParent(panel);
        l->SetBounds(left, top + 4, 70, 17);
        l->SetCaption(caption);
    };
    auto spin = [this, panel](const char *name, int left, int top, long double min, long double max,
                              long double value, int decimals, long double step) {
        auto *e = new TRzSpinEdit(this);
        e->SetName(name);
        e->SetParent(panel);
        e->SetBounds(left, top, 80, 23);
        e->AllowKeyEdit = true;
        // Zero decimals marks a whole-number field, which is how Number gets its integer input.
        e->SetIntegersOnly(decimals == 0);
        e->SetDecimals(decimals);
        e->SetMin(min);
        e->SetMax(max);
        e->Increment = step;
        e->SetValue(value);
        return e;
    };
    label("lblMin", "Min. (\xC2\xB0): ", 8, 8);
    edMin = spin("edMin", 80, 8, 0, 89.999L, 0, 2, 0.1L);
    label("lblMax", "Max. (\xC2\xB0): ", 170, 8);
    // Max. may be set to a full 90 although the cubature has no value there, because
    // IncidenceAngles pulls the last angle back to 89.999999999.
    edMax = spin("edMax", 242, 8, 0, 90, 90, 2, 0.1L);
    label("lblNumber", "Number: ", 332, 8);
    // The default of 91 angles gives steps of 1° from 0 to 90, and the limit of 9001 gives 90 /
    // 9000 = 0.01°.
    edNumber = spin("edNumber", 404, 8, 1, 9001, 91, 0, 1);
    label("lblPrecision", "Precision of integration: ", 8, 44);
    cbPrecision = new TRzComboBox(this);
    cbPrecision->SetName("cbPrecision");
    cbPrecision->SetParent(panel);
    cbPrecision->SetBounds(170, 44, 80, 23);
    cbPrecision->SetStyle(StdCtrls::csDropDownList);
    for (const char *item : DHRIA::PrecisionItems)
        cbPrecision->Items().Add(item);
    // Index 2 selects 1e-8.
    cbPrecision->SetItemIndex(2);

    DHRIA::NewRunButtons(this, panel, btnRun, btnStop, btnSave, btnShowSeparate, btnClose);

    Table = DHRIA::NewDHRTable(this, this, "ia", "0.0000####");
    chDHR = PlotWindows::NewChart(this, this, "chDHR", "Incidence Angle", "Directional-Hemispherical Reflectance (DHR)");
    chDHR->BottomAxis()->SetAxisValuesFormat("#0.#######\xC2\xB0");
    chDHR->LeftAxis()->SetAxisValuesFormat("0.#######");
    chDHR->Title()->SetTextLine(model_.Name + "; " + Global::FormatDateTimeGlobal(model_.DateTime));
    // A model without wavelengths has nothing to show in the subtitle or the wavelength pane, so
    // both are hidden.
    if (model_.Count > 0) {
        chDHR->SubTitle()->SetTextLine("Wavelength = " + SysUtils::FloatToStr(model_.Wavelength[slot_]) + " \xC2\xB5m");
        chDHR->SubTitle()->SetVisible(true);
        spWavelength->SetCaption(SysUtils::FixedText(model_.Wavelength[slot_], 10, 6));
    } else {
        chDHR->SubTitle()->SetVisible(false);
        spWavelength->SetVisible(false);
    }
    DHRIA::NewDHRSeries(chDHR, seDHR, seD, seS, seG);
    // The window opens on the range to compute.
    SetActiveControl(edMin);

    btnRun->OnClick = [this](TObject *s) { btnRunClick(s); };
    btnStop->OnClick = [this](TObject *s) { btnStopClick(s); };
    btnSave->OnClick = [this](TObject *s) { btnSaveClick(s); };
    btnShowSeparate->OnClick = [this](TObject *s) { btnShowSeparateClick(s); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnClose->OnClick = [this](TObject *) { Close(); };
    // Each number is held to what it means, by the label the window shows it under.
    ranges_.Keep(*edMin, "Min. (\xC2\xB0)");
    ranges_.Keep(*edMax, "Max. (\xC2\xB0)");
    ranges_.Keep(*edNumber, "Number");
}

// Whatever can refuse the run comes before Table.Clear: the range check, the order of the limits
// and the user's consent. A refused run therefore leaves the earlier table and curves as they
// were.
void TFDHRIA::btnRunClick(TObject *)
{
    // A run pumps window messages, so this handler can be entered again while an earlier call is
    // still computing.
    if (run_.Running() || !ranges_.Check())
        return;
    const long double min = edMin->Value(), max = edMax->Value();
    if (max < min) {
        Application().ShowError("Min. Incidence Angle cannot be greater than Max. Incidence Angle");
        return;
    }
    const int n = static_cast<int>(edNumber->GetIntegerValue());
    // ItemIndex is -1 when nothing is selected; the first precision, 1e-6, is then used.
    const long double eps = SysUtils::StrToFloat(DHRIA::PrecisionItems[std::max(0, cbPrecision->ItemIndex())]);
    if (!Table.Empty()
        && Application().AskYesNo("All DHR data in the current table will be erased\rContinue?") != Dialogs::mrYes)
        return;
    Table.Clear();
    for (TLineSeries *s : {seDHR.get(), seD.get(), seS.get(), seG.get()})
        if (s)
            s->ClearPoints();
    spState->SetCaption("");
    // Declared outside the block because it is needed after the run object is gone. Save is set at
    // that point so that ending the run cannot undo it.
    bool ended = false;
    {
        std::vector<TControl *> off = {btnRun, btnSave, btnClose, edMin, edMax, edNumber, cbPrecision};
        for (TControl *c : Table.Controls())
            off.push_back(c);
        // The returned object must keep a name: it lives to the end of the block and so spans
        // RunAngles, whereas an unnamed temporary would be destroyed before the first angle.
        const auto running = run_.Begin(off);
        ended = RunAngles(DHRIA::IncidenceAngles(min, max, n), eps);
    }
    // A cubature error leaves Save as it was; Stop and the last angle offer the rows.
    if (ended)
        btnSave->SetEnabled(!Table.Empty());
}

// Ends in one of three ways. A cubature error shows its message and returns false; Stop and the
// last angle both return true and differ only in the caption. Rows delivered before an early end
// stay in the table and the chart.
bool TFDHRIA::RunAngles(const std::vector<long double> &Angles, long double RelErr)
{
    // The angles are computed side by side; the table, the chart and the state pane take
    // them in order, here, as they come.
    bool failed = false, stopped = false;
    // Called with the index after the row just delivered, so past the last angle it leaves the
    // pane alone.
    auto showNext = [&](size_t next) {
        if (next < Angles.size())
            spState->SetCaption("Incidence Angle = " + SysUtils::FormatFloat("#0.#########\xC2\xB0", Angles[next]));
    };
    showNext(0);
    // The single slot serves every angle. Lobes of zero weight are skipped, which saves their
    // integration and keeps them from failing a row.
    DHRIA::ComputeRows(
        model_, {slot_}, Angles, RelErr, true, Global::ComputationThreads(),
        [&](size_t i, const DHRIA::TComputedRow &computed) {
            if (!computed.Ok) {
                Application().ShowError(computed.ErrorText);
                failed = true;
                return false;
            }
            // The delivered row is const and its X is still unset, since ComputeRow leaves X to
            // its caller. The angle stored is the clamped one, so a requested 90 is tabulated as
            // 89.999999999.
            DHRIA::TDHRRow row = computed.Row;
            row.X = Angles[i];
            Table.Add(row);
            DHRIA::AddRowPoints(row, seDHR, seD, seS, seG);
            showNext(i + 1);
            return true;
        },
        [&] {
            // Messages have to be handled before the flag is tested: the click on Stop is
            // dispatched inside this call, and testing first would notice it one poll later.
            Application().ProcessMessages();
            if (run_.Stopping()) {
                stopped = true;
                return false;
            }
            return true;
        },
        RowComputer);
    // Returns before the caption is changed, so the state pane still names the angle that failed.
    if (failed)
        return false;
    spState->SetCaption(stopped ? "Calculations interrupted by user's intervention" : "Done.");
    return true;
}

// The run is asked first; the form's own close query is made only if the run allows closing.
bool TFDHRIA::CloseQuery() { return run_.MayClose() && TForm::CloseQuery(); }

// Raises the flag and returns at once. The run ends at its next poll, which keeps the table and
// the chart consistent row by row.
void TFDHRIA::btnStopClick(TObject *) { DHRIA::StopDHRIA = true; }

void TFDHRIA::btnSaveClick(TObject *)
{
    // The proposed name contains the model's name and a formatted date, so it is sanitised before
    // the dialog offers it. An empty result means no file was chosen, and nothing is written.
    const std::string file = Global::SaveTextFileDialog(
        "Dependence of DHR on Incidence Angle", Global::DHRFolder,
        Global::SanitiseFileName(DHRIA::ProposedName(model_, slot_)));
    if (file.empty())
        return;
    // Saves what the table holds, in ascending angle, so a run ended by Stop gives a file of the
    // rows finished by then.
    SeparateGraph::WriteTextFile(file, DHRIA::SaveText(Table.Rows()));
}

void TFDHRIA::btnShowSeparateClick(TObject *)
{
    DHRIA::ShowInSeparateWindow(this, chDHR);
}
