/*
 * Shows a finished fitting run beside the fit stored in the current record and lets the user keep
 * either. The constructor does nearly all the work: it builds two identical columns of read-only
 * edits, fills the old one from the main window's dataset and the new one from the monitor's best
 * parameters, then derives a one-line verdict from both objective values. The button handlers read
 * the monitor again when clicked rather than the displayed text. Storing is left to FFittingMain,
 * so the handlers test that pointer before using it.
 */
#include "materials/Compare.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzStatus.h"
#include "core/Global.h"
#include "materials/FittingMain.h"
#include "materials/FittingMonitor.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

TFCompare *FCompare = nullptr;

namespace {

// One format for both columns, so that equal values read as equal text. It takes long double
// because the swarm's results have that type; stored doubles widen without loss.
std::string Fixed(long double v) { return SysUtils::FloatToStrF(v, SysUtils::TFloatFormat::ffFixed, 14, 12); }

} // namespace

// The order of the tests matters: without a stored fit there is nothing to compare, and objective
// values of different metrics are not comparable, so numbers are looked at last. A smaller
// objective is the better one: stored 0.02 against new 0.03 gives "No fitting improvement was
// obtained", stored 0.03 against new 0.02 the opposite.
std::string TFCompare::StatusText(bool Stored, int StoredMetric, double StoredObjF, int NewMetric,
                                  long double NewObjF)
{
    if (!Stored)
        return {};
    if (StoredMetric != NewMetric)
        return "Solutions were obtained for different metrics";
    return StoredObjF < NewObjF ? "No fitting improvement was obtained" : "The better solution is found";
}

namespace Compare {

// The order here is a contract with the constructor, which fills both columns by index. A row
// added or moved has to change here, in the old solution's field list and in the new solution's
// initialiser together, or values appear under the wrong caption. With too few captions the array
// would end in null pointers.
const char *const RowCaptions[RowCount] = {"Metric: ",   "Objective Function: ", "K_d: ",   "R_d: ",
                                           "DHR_d: ",    "K_qs: ",               "R_qs: ",  "Sigma_qs: ",
                                           "K_g: ",      "R_g: ",                "Sigma_g: ", "Fitting Finish Time: ",
                                           "Fitting Duration: "};

} // namespace Compare

// Builds one column and hands its edits back through Edits, indexed by row. The form owns the
// controls, while the group box is merely the parent that places them, so the raw pointers stay
// valid as long as the form keeps its components.
TRzGroupBox *TFCompare::SolutionGroup(const char *Name, const std::string &Caption, int Left,
                                      std::array<TRzEdit *, Compare::RowCount> &Edits)
{
    auto *gb = new TRzGroupBox(this);
    gb->SetName(Name);
    gb->SetParent(this);
    // Height follows the row count: 30 + 13 * 28 = 394. The last edit starts at 22 + 12 * 28 = 358
    // and ends at 381, which leaves 13 pixels below it.
    gb->SetBounds(Left, 6, 390, 30 + Compare::RowCount * 28);
    gb->SetCaption(Caption);
    for (int i = 0; i < Compare::RowCount; ++i) {
        auto *l = new TRzLabel(this);
        l->SetParent(gb);
        l->SetBounds(10, 26 + i * 28, 140, 17);
        l->SetCaption(Compare::RowCaptions[i]);
        auto *e = new TRzEdit(this);
        // Name is unique to its group, which keeps the edits' component names distinct within the
        // form, such as gbOldValue0 and gbNewValue0.
        e->SetName(std::string(Name) + "Value" + std::to_string(i));
        e->SetParent(gb);
        e->SetBounds(150, 22 + i * 28, 230, 23);
        e->SetReadOnly(true);
        Edits[std::size_t(i)] = e;
    }
    return gb;
}

// Monitor is kept by reference and used again by the click handlers, so it has to outlive the
// form.
TFCompare::TFCompare(TComponent *AOwner, TFFittingMonitor &Monitor) : TForm(AOwner), monitor_(Monitor)
{
    SetName("FCompare");
    SetCaption("VELMORA: Compare Solutions");
    SetBorderStyle(Forms::bsSizeable);
    // The user cannot shrink the window below the size that shows its controls.
    KeepLeastSize();
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(800);
    // 30 + 13 * 28 + 80 = 474. The groups end at 6 + 394 = 400, the buttons span 410 to 437 and
    // the status panel takes the lowest 20 pixels from 454.
    SetClientHeight(30 + Compare::RowCount * 28 + 80);
    gbOld = SolutionGroup("gbOld", "Old Solution", 6, edOld);
    gbNew = SolutionGroup("gbNew", "New Solution", 404, edNew);
    auto button = [this](const char *name, const std::string &caption, int left) {
        auto *b = new TRzBitBtn(this);
        b->SetName(name);
        b->SetParent(this);
        // Reads the position of gbOld, so the groups must be created before any button.
        b->SetBounds(left, gbOld->Top() + gbOld->Height() + 10, 150, 27);
        b->SetCaption(caption);
        return b;
    };
    btnDismiss = button("btnDismiss", "Dismiss", 6);
    btnReplace = button("btnReplace", "Replace", 162);
    btnCreateNew = button("btnCreateNew", "Create New Record", 318);
    btnComputeDHR = button("btnComputeDHR", "Compute DHR", 474);
    auto *pnlStatus = new TRzPanel(this);
    pnlStatus->SetParent(this);
    pnlStatus->SetAlign(Controls::alBottom);
    pnlStatus->SetHeight(20);
    pnlStatus->SetBorderOuter(RzCommon::fsNone);
    spClock = new TRzClockStatus(this);
    spClock->SetName("spClock");
    spClock->SetParent(pnlStatus);
    spClock->SetAlign(Controls::alRight);
    spClock->SetWidth(150);
    spClock->SetFormat(Global::DateTimeFormat);
    sbStatus = new TRzStatusBar(this);
    sbStatus->SetName("sbStatus");
    sbStatus->SetParent(pnlStatus);
    sbStatus->SetAlign(Controls::alClient);
    sbStatus->SetSimpleStatus(true);
    btnDismiss->OnClick = [this](TObject *s) { btnDismissClick(s); };
    btnReplace->OnClick = [this](TObject *s) { btnReplaceClick(s); };
    btnCreateNew->OnClick = [this](TObject *s) { btnCreateNewClick(s); };
    btnComputeDHR->OnClick = [this](TObject *s) { btnComputeDHRClick(s); };

    const PSO_BRDF::TSwarmRun &run = monitor_.Run();
    const int newMetric = monitor_.Settings().Metric;
    bool stored = false;
    // -1 stands for no stored metric. It leaves the metric row blank, where a default of 0 would
    // pass for a real metric number.
    int storedMetric = -1;
    double storedObjF = 0;
    // Both solutions read alike: the same rows, the metric by its name, numbers in one format.
    auto show = [](std::array<TRzEdit *, Compare::RowCount> &edits, const Compare::TSolutionText &text) {
        for (int i = 0; i < Compare::RowCount; ++i)
            edits[std::size_t(i)]->SetText(text[std::size_t(i)]);
    };
    // The main window may be absent or its dataset empty. The old column then stays blank, stored
    // stays false and the verdict is empty.
    if (FFittingMain && !FFittingMain->cds3C->IsEmpty()) {
        DB::TDataSet &m = *FFittingMain->cds3C;
        // A record counts as holding a fit when its ObjF is set; the other fields may still be
        // null one by one. storedObjF is read regardless, since StatusText ignores it when stored
        // is false.
        stored = !m.FieldByName("ObjF")->IsNull();
        storedMetric = m.FieldByName("Metric")->IsNull() ? -1 : m.FieldByName("Metric")->AsInteger();
        storedObjF = m.FieldByName("ObjF")->AsFloat();
        Compare::TSolutionText old;
        auto number = [&](const char *f) {
            DB::TField *x = m.FieldByName(f);
            // A null field becomes an empty text, so that a value never fitted is not mistaken for
            // a fitted zero.
            return x->IsNull() ? std::string() : Fixed(x->AsFloat());
        };
        old[0] = storedMetric < 0 ? std::string() : FittingMain::MetricName(storedMetric);
        // These ten fields fill rows 1 to 10: ObjF goes to row 1 and SigmaG to row 10. Rows 0, 11
        // and 12 are not plain numbers and are set separately.
        const char *fields[] = {"ObjF", "KD", "RD", "DHR_D", "KS", "RS", "SigmaS", "KG", "RG", "SigmaG"};
        for (int i = 0; i < 10; ++i)
            old[std::size_t(i + 1)] = number(fields[i]);
        DB::TField *finish = m.FieldByName("FittingFinishTime");
        old[11] = finish->IsNull() ? std::string() : Global::FormatDateTimeGlobal(finish->AsDateTime());
        old[12] = m.FieldByName("FittingDuration")->AsString();
        show(edOld, old);
    }
    if (run.HasResult) {
        using namespace PSO_BRDF;
        const TParams &p = run.BestParams();
        long double kd = 0, kqs = 0, kg = 0;
        // The swarm's weights pass through NormaliseWeights before display, and DHR_d is formed
        // from the resulting kd. With kd = 0.5 and R_d = 0.4 the row shows 0.2.
        Global::NormaliseWeights(kd, kqs, kg, p[piKd], p[piKqs], p[piKg]);
        show(edNew, {FittingMain::MetricName(newMetric), Fixed(run.BestObjective), Fixed(kd), Fixed(p[piRd]),
                     Fixed(kd * p[piRd]), Fixed(kqs), Fixed(p[piRqs]), Fixed(p[piSigmaQs]), Fixed(kg),
                     Fixed(p[piRg]), Fixed(p[piSigmaG]), Global::FormatDateTimeGlobal(monitor_.Times().RunFinishTime),
                     monitor_.Times().RunDurationText});
    }
    status_ = StatusText(stored, storedMetric, storedObjF, newMetric, run.BestObjective);
    sbStatus->SetSimpleCaption(status_);
    // Without a result there is nothing to store or integrate, which leaves Dismiss as the one
    // usable button.
    btnReplace->SetEnabled(run.HasResult);
    btnCreateNew->SetEnabled(run.HasResult);
    btnComputeDHR->SetEnabled(run.HasResult);
    FCompare = this;
}

void TFCompare::btnComputeDHRClick(TObject *)
{
    // The button is enabled by the run's result alone, so the record has to be checked here: the
    // material's name and date are taken from it.
    if (!monitor_.Run().HasResult || !FFittingMain || FFittingMain->cds3C->IsEmpty())
        return;
    DB::TDataSet &m = *FFittingMain->cds3C;
    TFFittingMonitor::ShowSolutionDHR(this, monitor_.Run(), m.FieldByName("MaterialName")->AsString(),
                                      m.FieldByName("DateTime")->AsDateTime());
}

void TFCompare::btnDismissClick(TObject *) { Close(); }

void TFCompare::btnReplaceClick(TObject *)
{
    // The false argument overwrites the current record, hence the question first;
    // btnCreateNewClick passes true for a new record and needs none.
    if (FFittingMain && Application().AskYesNo("Existing results will be overwritten\rContinue?") == Dialogs::mrYes)
        FFittingMain->StoreFitResult(false, monitor_.Run(), monitor_.Settings(), monitor_.Times());
    Close();
}

void TFCompare::btnCreateNewClick(TObject *)
{
    if (FFittingMain)
        FFittingMain->StoreFitResult(true, monitor_.Run(), monitor_.Settings(), monitor_.Times());
    Close();
}
