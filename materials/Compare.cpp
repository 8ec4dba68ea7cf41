#include "materials/Compare.h"

#include "app/Global.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzPanel.h"
#include "core/Global.h"
#include "materials/FittingMain.h"
#include "materials/FittingMonitor.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

TFCompare *FCompare = nullptr;

namespace {

std::string Fixed(long double v) { return SysUtils::FloatToStrF(v, SysUtils::TFloatFormat::ffFixed, 14, 12); }

} // namespace

std::string TFCompare::StatusText(bool Stored, int StoredMetric, double StoredObjF, int NewMetric,
                                  long double NewObjF)
{
    if (!Stored)
        return {};
    if (StoredMetric != NewMetric)
        return "Solutions were obtained for different metrics";
    return StoredObjF < NewObjF ? "No fitting improvement was obtained" : "The better solution is found";
}

TFCompare::TFCompare(TComponent *AOwner, TFFittingMonitor &Monitor) : TForm(AOwner), monitor_(Monitor)
{
    SetName("FCompare");
    SetCaption("VELMORA: Compare Solutions");
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(720);
    SetClientHeight(420);
    auto memo = [this](const char *name, const std::string &caption, int left) {
        auto *gb = new TRzGroupBox(this);
        gb->SetParent(this);
        gb->SetBounds(left, 6, 350, 330);
        gb->SetCaption(caption);
        auto *m = new TRzMemo(this);
        m->SetName(name);
        m->SetParent(gb);
        m->SetAlign(alClient);
        m->SetReadOnly(true);
        return m;
    };
    mmOld = memo("mmOld", "Old Solution", 6);
    mmNew = memo("mmNew", "New Solution", 362);
    auto button = [this](const char *name, const std::string &caption, int left) {
        auto *b = new TRzBitBtn(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetBounds(left, 350, 160, 27);
        b->SetCaption(caption);
        return b;
    };
    btnDismiss = button("btnDismiss", "Dismiss", 6);
    btnReplace = button("btnReplace", "Replace", 172);
    btnCreateNew = button("btnCreateNew", "Create New Record", 338);
    sbStatus = new TRzStatusBar(this);
    sbStatus->SetName("sbStatus");
    sbStatus->SetParent(this);
    sbStatus->SetAlign(alBottom);
    sbStatus->SetHeight(20);
    sbStatus->SetSimpleStatus(true);
    btnDismiss->OnClick = [this](TObject *s) { btnDismissClick(s); };
    btnReplace->OnClick = [this](TObject *s) { btnReplaceClick(s); };
    btnCreateNew->OnClick = [this](TObject *s) { btnCreateNewClick(s); };

    const PSO_BRDF::TSwarmRun &run = monitor_.Run();
    const int newMetric = monitor_.Settings().Metric;
    std::string oldText;
    bool stored = false;
    int storedMetric = -1;
    double storedObjF = 0;
    if (FFittingMain && !FFittingMain->cds3C->IsEmpty()) {
        DB::TDataSet &m = *FFittingMain->cds3C;
        stored = !m.FieldByName("ObjF")->IsNull();
        storedMetric = m.FieldByName("Metric")->IsNull() ? -1 : m.FieldByName("Metric")->AsInteger();
        storedObjF = m.FieldByName("ObjF")->AsFloat();
        for (const char *f : {"Metric", "ObjF", "KD", "RD", "KS", "RS", "SigmaS", "KG", "RG", "SigmaG", "DHR_D",
                              "FittingFinishTime", "FittingDuration"}) {
            DB::TField *x = m.FieldByName(f);
            std::string v = x->IsNull() ? std::string() : x->AsString();
            if (std::string(f) == "FittingFinishTime" && !x->IsNull())
                v = Global::FormatDateTimeGlobal(x->AsDateTime());
            oldText += std::string(f) + " = " + v + "\r\n";
        }
    }
    mmOld->SetText(oldText);
    if (run.HasResult) {
        using namespace PSO_BRDF;
        const TParams &p = run.BestParams();
        long double kd = 0, kqs = 0, kg = 0;
        Global::NormaliseWeights(kd, kqs, kg, p[piKd], p[piKqs], p[piKg]);
        std::string t = std::string("Metric = ") + (newMetric == 0 ? "C (Rel.)" : "L2") + "\r\n";
        t += "ObjF = " + Fixed(run.BestObjective) + "\r\n";
        t += "FittingFinishTime = " + Global::FormatDateTimeGlobal(monitor_.Times().FinishTime) + "\r\n";
        t += "FittingDuration = " + monitor_.Times().DurationText + "\r\n";
        t += "KD = " + Fixed(kd) + "\r\nDHR_D = " + Fixed(kd * p[piRd]) + "\r\nRD = " + Fixed(p[piRd]) + "\r\n";
        t += "KS = " + Fixed(kqs) + "\r\nRS = " + Fixed(p[piRqs]) + "\r\nSigmaS = " + Fixed(p[piSigmaQs]) + "\r\n";
        t += "KG = " + Fixed(kg) + "\r\nRG = " + Fixed(p[piRg]) + "\r\nSigmaG = " + Fixed(p[piSigmaG]);
        mmNew->SetText(t);
    }
    status_ = StatusText(stored, storedMetric, storedObjF, newMetric, run.BestObjective);
    sbStatus->SetSimpleCaption(status_);
    btnReplace->SetEnabled(run.HasResult);
    btnCreateNew->SetEnabled(run.HasResult);
    FCompare = this;
}

void TFCompare::btnDismissClick(TObject *) { Close(); }

void TFCompare::btnReplaceClick(TObject *)
{
    if (FFittingMain && Application().AskYesNo("Existing results will be overwritten\rContinue?") == mrYes)
        FFittingMain->StoreFitResult(false, monitor_.Run(), monitor_.Settings(), monitor_.Times());
    Close();
}

void TFCompare::btnCreateNewClick(TObject *)
{
    if (FFittingMain)
        FFittingMain->StoreFitResult(true, monitor_.Run(), monitor_.Settings(), monitor_.Times());
    Close();
}
