/*
 * The whole run happens inside btnRunClick on the window's thread: it checks the number of rays,
 * prepares the tracer, calls Compute::Run and then stores and saves the result. While tracing,
 * Compute::Run reports to TObserver, whose Poll lets messages through, so other handlers can run
 * in the middle of btnRunClick. Those handlers do not end the run themselves; they set
 * Global::StopRun and closeAfterRun_, which Poll and the end of btnRunClick act on.
 * Global::BulkUpdate stays set from FormCreate until the window is closed or freed, and
 * Global::CurrentDataset must be packed before the window opens.
 */
#include "app/Compute.h"

#include "appkit/Global.h"
#include "appkit/WindowParts.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "appkit/ComputationSettings.h"
#include "app/Main.h"
#include "app/Results.h"
#include "controls/RzButton.h"
#include "controls/RzDBCmbo.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzStatus.h"
#include "core/Interpolation3C.h"
#include "core/MT19937.h"
#include "materials/Materials.h"
#include "platform/Forms.h"
#include "platform/db/DB.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

TFCompute *FCompute = nullptr;

namespace Compute {

// The three references below are aliases of members of this object, not copies: what a run writes
// through ResultTables is read through EEIso, EENoniso and RTNoniso.
TResultTables ResultTables;
TResultTable &EEIso = ResultTables.EEIso;
TResultTable &EENoniso = ResultTables.EENoniso;
TResultTable &RTNoniso = ResultTables.RTNoniso;

namespace {

std::string Counted(long long n, const char *noun)
{
    return SysUtils::IntToStr(n) + " " + noun + (n == 1 ? "" : "s");
}

} // namespace

std::string WavelengthsPaneText(const DatasetRecord &Dataset) { return Counted(Dataset.NWL, "wavelength"); }

std::string TemperaturePaneText(const DatasetRecord &Dataset)
{
    if (Dataset.NTD < 1)
        return "Isothermal cavity";
    return Counted(Dataset.TDCount, "temperature point");
}

std::string ViewingConditionsPaneText(const DatasetRecord &Dataset)
{
    // Checked first because ViewIndex subscripts VCKindNames on the next line.
    SysUtils::CheckIndex(Dataset.ViewIndex, 0, 2);
    return SysUtils::IntToStr(Dataset.NVC) + " " + Global::VCKindNames[Dataset.ViewIndex];
}

TRunLinks ProgramLinks()
{
    // Datasets and Results are taken as they stand now, while the three functions look up their
    // window at each call and do nothing if it is null. Links built before the main window exists
    // therefore stay without a datasets table.
    TRunLinks links;
    links.Datasets = FMain ? FMain->dsDatasets : nullptr;
    links.Results = FResults;
    links.ShowResults = [] {
        if (FResults && !FResults->Visible())
            FResults->ShowModal();
    };
    links.SaveDatasets = [] {
        if (FMain)
            FMain->SaveDatabase();
    };
    links.SaveMaterials = [] {
        if (FMaterials)
            FMaterials->SaveDatabase();
    };
    return links;
}

} // namespace Compute

// Connects the run to the window, on the window's thread: the workers trace, and only
// this thread touches a control or a database. The observer keeps the latest progress
// and hands it to the labels and bars, and lets messages through, only when the run's
// clock says a pump interval has passed since the last time; Stop, Close and repaints
// get their turn then.
class TFCompute::TObserver : public Compute::TRunObserver {
public:
    // Cells may be null, and each call to it is guarded for that. The form is kept by reference,
    // so the observer must not outlive it; btnRunClick keeps it as a local.
    TObserver(TFCompute &Form, std::function<double()> Clock, Compute::TRunObserver *Cells)
        : form_(Form), clock_(std::move(Clock)), cells_(Cells)
    {
    }

    void ViewingConditionStarted(int v, int count) override
    {
        vc_ = {v, count};
        if (cells_)
            cells_->ViewingConditionStarted(v, count);
    }
    void WavelengthStarted(int w, int count) override
    {
        Global::CurrentWavelengthIndex = w;
        wl_ = {w, count};
        if (cells_)
            cells_->WavelengthStarted(w, count);
    }
    // Only stored: drawing waits for the next pump, however often the run reports.
    void RaysTraced(uint32_t, uint32_t, int percent) override { rayPercent_ = percent; }
    void WavelengthFinished(int w, int count, int percent) override
    {
        wlPercent_ = percent;
        if (cells_)
            cells_->WavelengthFinished(w, count, percent);
    }
    void ViewingConditionFinished(int v, int count, int percent) override
    {
        vcPercent_ = percent;
        if (cells_)
            cells_->ViewingConditionFinished(v, count, percent);
    }

    void CellFinished(const Compute::TCellReport &cell) override
    {
        if (cells_)
            cells_->CellFinished(cell);
    }
    // Returns true to stop the run. Between pumps the flag is still read, so a stop set during one
    // pump holds at the polls that follow.
    bool Poll() override { return Due() ? PumpNow() : Global::StopRun; }
    // The run's last state stays on the screen.
    void RunEnded(Compute::TRunEnd, const std::string &) override { ShowProgress(); }

private:
    struct TCount {
        int index = 0, count = 0;
    };

    bool Due()
    {
        // The first poll pumps at once because lastPump_ is empty. With an interval of 0.05, after
        // a pump at 10.00 s a poll at 10.03 returns false and one at 10.06 pumps. The time is
        // taken before the messages are handled, so a slow handler counts towards the interval.
        const double now = clock_();
        if (lastPump_ && now - *lastPump_ < Compute::PumpInterval)
            return false;
        lastPump_ = now;
        return true;
    }

    bool PumpNow()
    {
        // Progress is set before messages are handled, so the repaints among them show the new
        // state. ProcessMessages can re-enter this form's handlers; running_ is true by now, which
        // keeps a nested Run click out and makes Close wait.
        ShowProgress();
        Application().ProcessMessages();
        // A modal window asked to close (Escape, the window's close box) ends its loop
        // only after this handler returns: stop the run so that it returns soon.
        if (form_.Modal() && form_.ModalResult() != Dialogs::mrNone) {
            Global::StopRun = true;
            form_.closeAfterRun_ = true;
        }
        return Global::StopRun;
    }

    static void ShowCount(TRzLabel &Label, TCount c)
    {
        // A count of 0 leaves the caption as ClearProgress left it; an index of 2 with a count of
        // 5 shows "2 of 5".
        if (c.count > 0)
            Label.SetCaption(SysUtils::IntToStr(c.index) + " of " + SysUtils::IntToStr(c.count));
    }
    static void ShowPercent(TRzProgressStatus &Bar, int Percent)
    {
        if (Percent >= 0)
            Bar.SetPercent(Percent);
    }

    void ShowProgress()
    {
        ShowCount(*form_.lblVC, vc_);
        ShowCount(*form_.lblWL, wl_);
        ShowPercent(*form_.pbPercentage, rayPercent_);
        ShowPercent(*form_.pbWL, wlPercent_);
        ShowPercent(*form_.pbVC, vcPercent_);
    }

    TFCompute &form_;
    std::function<double()> clock_;
    Compute::TRunObserver *cells_;
    std::optional<double> lastPump_;
    // What the run has reached; a negative percentage or a zero count is not reported yet.
    TCount vc_, wl_;
    int rayPercent_ = -1, wlPercent_ = -1, vcPercent_ = -1;
};

namespace {

// Puts a flag back to false however the handler is left.
class TResetOnExit {
public:
    explicit TResetOnExit(std::function<void()> Reset) : reset_(std::move(Reset)) {}
    // Runs on a plain return and during the unwinding of an exception alike, so the reset itself
    // must not throw.
    ~TResetOnExit() { reset_(); }
    TResetOnExit(const TResetOnExit &) = delete;
    TResetOnExit &operator=(const TResetOnExit &) = delete;

private:
    std::function<void()> reset_;
};

SysUtils::TDateTime Now() { return Application().Dialogs().Now(); }

} // namespace

TFCompute::TFCompute(TComponent *AOwner) : TFCompute(AOwner, Compute::ProgramLinks()) {}

TFCompute::TFCompute(TComponent *AOwner, Compute::TRunLinks Links) : TForm(AOwner), links_(std::move(Links))
{
    SetName("FCompute");
    // FormCreate writes to the controls, so they have to exist first.
    CreateControls();
    WindowParts::FrameEdits(*this);
    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    {
        // No window comes up, so nothing would clear the flag.
        TOnFailure undo([&] { Global::BulkUpdate = false; });
        FormCreate(this);
    }
    FCompute = this;
}

TFCompute::~TFCompute()
{
    // A window freed without being closed must not leave the other windows idle.
    Global::BulkUpdate = false;
    // Another window may have registered itself since; its pointer is left in place.
    if (FCompute == this)
        FCompute = nullptr;
}

void TFCompute::CreateControls()
{
    SetBorderStyle(Forms::bsDialog);
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(700);
    SetClientHeight(436);

    auto label = [this](const std::string &caption, int left, int top, int width) {
        auto *l = new TRzLabel(this);
        l->SetParent(this);
        l->SetBounds(left, top, width, 17);
        l->SetCaption(caption);
        return l;
    };
    // Progress panes with a shaded bar and the percentage written across it (the style
    // first: choosing a style turns the percentage off).
    auto bar = [this](const char *name, int top) {
        auto *b = new TRzProgressStatus(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetAlign(Controls::alNone); // a pane lines up on a status bar; these stand on the form
        b->SetBounds(12, top, 676, 20);
        b->SetBarStyle(RzCommon::bsGradient);
        b->SetShowPercent(true);
        return b;
    };
    auto button = [this](const char *name, const std::string &caption, const std::string &hint, int left) {
        auto *b = new TRzBitBtn(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetBounds(left, 380, 90, 27);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        return b;
    };

    label("Number of Rays:   ", 12, 16, 110);
    dbcbNRays = new TRzDBComboBox(this);
    dbcbNRays->SetName("dbcbNRays");
    dbcbNRays->SetParent(this);
    dbcbNRays->SetBounds(126, 12, 150, 23);
    dbcbNRays->SetHint("Number of rays to be traced");
    dbcbNRays->SetShowHint(true);
    dbcbNRays->SetDropDownCount(9);
    static const char *const items[] = {"10",        "100",        "1,000",       "10,000",       "100,000",
                                        "1,000,000", "10,000,000", "100,000,000", "1,000,000,000"};
    // items holds what the list shows and values what goes with it, matched by position: "1,000"
    // stands for "1000". The two arrays and the loop's 9 have to change together.
    static const char *const values[] = {"10",      "100",      "1000",      "10000",     "100000",
                                         "1000000", "10000000", "100000000", "1000000000"};
    for (int i = 0; i < 9; ++i) {
        dbcbNRays->Items().Add(items[i]);
        dbcbNRays->Values().Add(values[i]);
    }

    cbAutoClose = new TRzCheckBox(this);
    cbAutoClose->SetHotTrack(true);
    cbAutoClose->SetTransparent(true);
    cbAutoClose->SetName("cbAutoClose");
    cbAutoClose->SetParent(this);
    cbAutoClose->SetBounds(510, 6, 178, 36);
    cbAutoClose->SetCaption("Show Results \nafter Completion");
    cbAutoClose->SetChecked(true);

    mProgress = new TRzMemo(this);
    mProgress->SetName("mProgress");
    mProgress->SetParent(this);
    mProgress->SetBounds(12, 46, 676, 168);
    mProgress->SetReadOnly(true);
    mProgress->SetScrollBars(StdCtrls::ssVertical);

    label("Viewing Conditions: ", 12, 224, 140);
    lblVC = label("", 156, 224, 120);
    lblVC->SetName("lblVC");
    pbVC = bar("pbVC", 242);
    label("Wavelength #: ", 12, 270, 140);
    lblWL = label("", 156, 270, 120);
    lblWL->SetName("lblWL");
    pbWL = bar("pbWL", 288);
    label("Ray Tracing Progress: ", 12, 316, 160);
    pbPercentage = bar("pbPercentage", 334);

    btnRun = button("btnRun", "Run", "Start Monte Carlo ray tracing", 410);
    btnStop = button("btnStop", "Stop", "Interrupt Monte Carlo ray tracing", 504);
    btnClose = button("btnClose", "Close", "Close window", 598);
    btnRun->OnClick = [this](TObject *Sender) { btnRunClick(Sender); };
    btnStop->OnClick = [this](TObject *Sender) { btnStopClick(Sender); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnClose->OnClick = [this](TObject *Sender) { btnCloseClick(Sender); };

    StatusBar = new TRzStatusBar(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetParent(this);
    auto place = [this](auto *p, const char *name, int left, int width) {
        p->SetName(name);
        p->SetParent(StatusBar);
        p->SetBounds(left, 0, width, StatusBar->ClientHeight());
        return p;
    };
    spnwl = place(new TRzStatusPane(this), "spnwl", 0, 110);
    spnt = place(new TRzStatusPane(this), "spnt", 110, 140);
    spnv = place(new TRzStatusPane(this), "spnv", 250, 200);
    // The clock at the right end, the run's elapsed time beside it.
    spClock = place(new TRzClockStatus(this), "spClock", 560, 140);
    spClock->SetAlign(Controls::alRight);
    spElapsed = place(new TRzClockStatus(this), "spElapsed", 450, 110);
    spElapsed->SetAlign(Controls::alRight);
    // Time comes in as the current time and goes out as the elapsed time. With a start of 10:00:00
    // the pane shows 00:01:30 at 10:01:30, and it stays at that if the run ended then. The lower
    // bound of 0 covers a system clock set back during the run.
    spElapsed->OnGetDateTime = [this](TObject *, SysUtils::TDateTime &Time) {
        if (!runStart_)
            Time = 0;
        else
            Time = std::max(0.0, (runEnd_ ? *runEnd_ : Time) - *runStart_);
    };
    spElapsed->SetFormat(Compute::ElapsedFormat);
}

DB::TDataSet *TFCompute::DatasetsTable() const { return links_.Datasets ? links_.Datasets->DataSet() : nullptr; }

void TFCompute::PostDatasets()
{
    if (DB::TDataSet *table = DatasetsTable())
        Global::PostIfEditing(*table);
}

void TFCompute::ClearProgress()
{
    lblVC->SetCaption("");
    lblWL->SetCaption("");
    pbPercentage->SetPercent(0);
    pbVC->SetPercent(0);
    pbWL->SetPercent(0);
}

namespace Compute {

void DescribeRaysField(DB::TFieldDef &Def)
{
    Def.DisplayLabel = "Number of Rays";
    // A text that is no number arrives as NaN and gets the message. Any other value gets none
    // here, and one out of range is refused by btnRunClick.
    Def.ValueCheck = [](double v) {
        return std::isnan(v) ? "The allowed range is " + SysUtils::FormatFloat("#,##0", double(MinRays)) + " to "
                                   + SysUtils::FormatFloat("#,##0", double(MaxRays))
                             : std::string();
    };
}

} // namespace Compute

void TFCompute::AddLine(const std::string &Line) { mProgress->Lines().Add(Line); }

void TFCompute::FormCreate(TObject *)
{
    Global::BulkUpdate = true;
    SetCaption(Compute::WindowCaption);
    // Every opening traces a sequence of its own.
    Global::Generator().SeedFromClock();
    tracer_ = std::make_unique<MCRT::TTracer>(Global::Generator());
    if (links_.Datasets) {
        dbcbNRays->SetDataSource(links_.Datasets);
        dbcbNRays->SetDataField("NRays");
    }
    mProgress->Lines().Clear();
    spClock->SetFormat(Global::DateTimeFormat);
    ClearProgress();
    // The panes are filled once, here, so a dataset packed while the window is open would not show
    // in them.
    const DatasetRecord &d = Global::CurrentDataset;
    spnwl->SetCaption(Compute::WavelengthsPaneText(d));
    spnt->SetCaption(Compute::TemperaturePaneText(d));
    spnv->SetCaption(Compute::ViewingConditionsPaneText(d));
    PostDatasets();
}

void TFCompute::btnRunClick(TObject *)
{
    // The button's state is tested too because running_ goes false before the results are stored
    // and shown, while the button stays disabled until the handler is left.
    if (running_ || !btnRun->Enabled())
        return;
    // A run whose record could not be stored would be traced for nothing.
    if (links_.StoreRuns && (!links_.Results || !links_.Results->DatabaseAvailable())) {
        Application().ShowError(Results::RunsRefusedText());
        return;
    }

    // A Stop pressed while no run was active must not end this one.
    Global::StopRun = false;
    closeAfterRun_ = false;
    DatasetRecord &d = Global::CurrentDataset;
    const SysUtils::TDateTime start = Now();
    d.RunStart = start;
    // The table's row wins over the packed record when there is one, since the box edits the row.
    // The value stays 64 bits wide until it is checked: 5,000,000,000 cast to 32 bits would become
    // 705,032,704 and look like a real count.
    long long rays = d.NRays;
    if (DB::TDataSet *table = DatasetsTable())
        rays = table->FieldByName("NRays")->AsLargeInt();
    // A count the record cannot hold is refused below instead of wrapping around.
    if (rays >= 0 && rays <= std::numeric_limits<std::uint32_t>::max())
        d.NRays = std::uint32_t(rays);
    d.Threshold = 1e-12L;
    PostDatasets();

    // Checked before running_ is set and the progress cleared, so a refused run leaves the last
    // run's progress on the window.
    if (rays < Compute::MinRays || rays > Compute::MaxRays) {
        Application().ShowError(Compute::RaysOutOfRangeText);
        return;
    }

    // Nothing of the last run's progress may be taken for this one's.
    ClearProgress();
    runStart_ = start;
    runEnd_.reset();
    spElapsed->UpdateClock();
    running_ = true;
    btnRun->SetEnabled(false);
    // Created after the refusals above, so those returns do not trigger it. From here on each way
    // out, exceptions included, fixes the elapsed time and enables the box and the button again.
    // It touches the controls after a possible Close() below, so the form must outlive this
    // handler.
    TResetOnExit reset([this] {
        if (!runEnd_)
            runEnd_ = Now();
        spElapsed->UpdateClock();
        running_ = false;
        dbcbNRays->SetEnabled(true);
        btnRun->SetEnabled(true);
    });

    AddLine("Dataset Name: " + d.DatasetName + "; Created: " + Global::FormatDateTimeGlobal(d.DateTime));
    AddLine("Preprocessing...");
    // The interpolation has to come before PrepareTracing, which takes the same surface data.
    Interpolation3C::InterpolatePartialReflectances(d, Global::SurfaceMaterials, Global::SurfaceRd, Global::SurfaceRqs,
                                                    Global::SurfaceRg);
    tracer_->PrepareTracing(d, Global::SurfaceMaterials, Global::SurfaceRd, Global::SurfaceRqs, Global::SurfaceRg);
    AddLine("Done.");
    dbcbNRays->SetEnabled(false);
    AddLine("Monte Carlo modeling  started: " + Global::FormatDateTimeGlobal(start));

    std::function<double()> clock = links_.Clock;
    if (!clock)
        clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    TObserver observer(*this, std::move(clock), links_.Cells);
    Compute::TRunOptions options;
    // Without a fixed seed each run draws one word from the generator, so successive runs in the
    // same window take successive words.
    options.Seed = links_.Seed ? *links_.Seed : Global::Generator().NextWord();
    options.Threads = links_.Threads ? *links_.Threads : Global::ComputationThreads();
    std::string text;
    const Compute::TRunEnd end = Compute::Run(*tracer_, rays, options, Compute::ResultTables, observer, text);
    // Has to be false before any Close() below: CloseQuery refuses to close while it is true.
    running_ = false;
    lastEnd_ = end;
    switch (end) {
    case Compute::TRunEnd::Terminated:
    case Compute::TRunEnd::Interrupted:
        AddLine(text);
        AddLine("");
        break;
    case Compute::TRunEnd::Failed:
        Application().ShowError(text);
        AddLine("Failed: " + text);
        break;
    case Compute::TRunEnd::Done: {
        auto addTimes = [&](SysUtils::TDateTime finish) {
            AddLine(" Start: " + Global::FormatDateTimeGlobal(start));
            AddLine("Finish: " + Global::FormatDateTimeGlobal(finish));
            AddLine("Duration: " + Global::ElapsedTimeText(start, finish));
        };
        const SysUtils::TDateTime finish = Now();
        d.RunFinish = finish;
        // Set here so that the elapsed pane agrees with the finish time written below; the reset
        // fills in an end only where none is set yet.
        runEnd_ = finish;
        AddLine("Monte Carlo modeling finished: " + Global::FormatDateTimeGlobal(finish));
        if (!links_.StoreRuns) {
            addTimes(finish);
            break;
        }
        AddLine("Saving results in database...");
        std::string error;
        // A run that was traced but could not be stored counts as failed, and the databases are
        // not saved.
        if (!StoreRun(error)) {
            lastEnd_ = Compute::TRunEnd::Failed;
            Application().ShowError(error);
            AddLine("Failed: " + error);
            AddLine("");
            break;
        }
        AddLine("Done.");
        AddLine("");
        addTimes(finish);
        PostDatasets();
        if (cbAutoClose->Checked()) {
            // The results come up first; the files are written once the user closes them.
            Close();
            if (links_.ShowResults)
                links_.ShowResults();
        }
        SaveDatabases();
        break;
    }
    }
    // Reached after each ending that does not throw. The flag was set by the Close button, by
    // CloseQuery or by PumpNow, and CloseQuery no longer refuses on account of the run because
    // running_ is false.
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        Close();
    }
}

bool TFCompute::StoreRun(std::string &ErrorText)
{
    // The number of rays comes from the packed record, which btnRunClick has set from the table
    // before the run. links_.Results is not null here, because btnRunClick refuses to start a run
    // that is to be stored without it.
    const DatasetRecord &d = Global::CurrentDataset;
    Results::TRunData run;
    run.Dataset = &d;
    run.Tables = &Compute::ResultTables;
    run.Start = d.RunStart;
    run.Finish = d.RunFinish;
    run.NRays = d.NRays;
    if (DB::TDataSet *table = DatasetsTable()) {
        run.Comments = table->FieldByName("Rem")->AsString();
    } else {
        // Lines are joined with a break between them and none at either end, so two lines get one
        // break.
        for (int i = 0; i < d.RemCount; ++i)
            run.Comments += (i ? "\r\n" : "") + d.RemLines[i];
    }
    return links_.Results->AddRunRecord(run, ErrorText);
}

void TFCompute::SaveDatabases()
{
    links_.Results->SaveDatabase();
    if (links_.SaveDatasets)
        links_.SaveDatasets();
    if (links_.SaveMaterials)
        links_.SaveMaterials();
}

void TFCompute::btnStopClick(TObject *) { Global::StopRun = true; }

void TFCompute::btnCloseClick(TObject *)
{
    // During a run this is called from the message pump inside btnRunClick, which still uses the
    // form. The flags let that handler finish and close the window itself.
    if (running_) {
        Global::StopRun = true;
        closeAfterRun_ = true;
        return;
    }
    PostDatasets();
    Close();
}

bool TFCompute::CloseQuery()
{
    if (running_) {
        Global::StopRun = true;
        closeAfterRun_ = true;
        return false;
    }
    // The short circuit matters: edits are settled only if the base class agrees to close.
    return TForm::CloseQuery() && Global::SettleEditsOnClose({{DatasetsTable()}});
}

void TFCompute::FormClose(TObject *, TCloseAction &) { Global::BulkUpdate = false; }
