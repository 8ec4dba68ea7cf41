/*
 * Reports statistics of one series as text lines, and runs an editor whose check boxes stand for
 * function series computed from that series. The figures come from one pass over the values plus
 * function classes looked up by name at run time. FillControls finds the function series already
 * in the chart and keeps them in made_, CBFunctionClick adds a missing one or switches an existing
 * one on and off, and Notification drops those being destroyed. While FillControls sets the
 * controls, showing_ is false, so CBFunctionClick ignores changes that the user did not make.
 */
#include "chart/tools/TeeSeriesStats.h"

#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeFunci.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <memory>

namespace TeeSeriesStats {

void Register()
{
    // The initializer of a function-local static runs once, on the first call, so later calls
    // register nothing again.
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TSeriesStatsTool>()});
        TeeFunci::Register();
        TeeToolSeriesEdit::Register();
        Classes::RegisterClass<TSeriesStatsEditor>();
        return true;
    }();
    (void)done;
}

// Some of the functions live in libraries that build on this one, so they are found by
// class name among the registered functions.
TTeeClassRef RegisteredFunction(const std::string &ClassName)
{
    TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        // Entries without a function class are passed over before a name is asked for. The first
        // match in list order wins.
        if (t->FunctionClass && t->FunctionClass.Name() == ClassName)
            return t->FunctionClass;
    }
    return {};
}

} // namespace TeeSeriesStats

TSeriesStatsTool::TSeriesStatsTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner) { RecordDefaults(); }

void TSeriesStatsTool::StatisticsText(std::vector<std::string> &Lines) const
{
    TChartSeries *s = Series();
    if (!s)
        return;
    TChartValueList *values = s->MandatoryValueList();
    const int count = s->Count();
    const auto text = [s](double v) { return SysUtils::FormatFloat(s->ValueFormat(), v); };
    // Exact comparison works here because v is one of the stored values, copied unchanged. The
    // position counts from 0 and is the first match: for 3, 7, 7 the maximum is "at position 1".
    // An empty series gets no position text.
    const auto position = [values, count](double v) -> std::string {
        for (int i = 0; i < count; ++i)
            if (values->ValueAt(i) == v)
                return " at position " + std::to_string(i);
        return {};
    };
    double lo = 0, hi = 0, sum = 0;
    for (int i = 0; i < count; ++i) {
        const double v = values->ValueAt(i);
        // The first value seeds both bounds. Starting from 0 would be wrong for a series such as
        // -5, -2, whose maximum is -2.
        lo = i == 0 ? v : std::min(lo, v);
        hi = i == 0 ? v : std::max(hi, v);
        sum += v;
    }
    Lines.push_back("Number of values: " + std::to_string(count));
    Lines.push_back("Maximum value: " + text(hi) + position(hi));
    Lines.push_back("Minimum value: " + text(lo) + position(lo));
    Lines.push_back({});
    Lines.push_back("Range: " + text(hi - lo));
    Lines.push_back({});
    // The test on count avoids dividing by zero; an empty series shows an average of 0.
    Lines.push_back("Average: " + text(count ? sum / count : 0));
    static const std::pair<const char *, const char *> analyses[] = {
        {"Median:", "TMedianTeeFunction"},        {"Mode:", "TModeTeeFunction"},
        {"Std. Deviation:", "TStdDeviationFunction"}, {"Variance:", "TVarianceFunction"},
        {"Root Mean Square:", "TRMSFunction"},   {"Correlation:", "TCorrelationFunction"}};
    for (const auto &[caption, className] : analyses) {
        std::string line = std::string(caption) + " ";
        // Without a registered class the caption is still added with nothing after it, so the
        // number of lines stays the same.
        if (const TTeeClassRef cls = TeeSeriesStats::RegisteredFunction(className)) {
            // The function object serves this one calculation and is freed at the end of the
            // block; it has no owner and joins no chart.
            std::unique_ptr<TPersistent> made(cls.Create(nullptr));
            if (auto *f = dynamic_cast<TTeeFunction *>(made.get()))
                line += text(f->Calculate(s, -1, -1));
        }
        Lines.push_back(line);
    }
}

// ---------------------------------------------------------------- editor

namespace {
// One row of the "Stats" tab: the names of its two controls and the class of its function.
struct TStatsBox {
    const char *Check, *Button, *FunctionClass;
};
// The position in this table is the box number that made_, BoxOf and FunctionSeries share, so 0 is
// the average and 5 the curve. The names must match the components in the form resource.
constexpr TStatsBox statsBoxes[TSeriesStatsEditor::BoxCount] = {
    {"CBAverage", "BAverage", "TAverageTeeFunction"}, {"CBTrend", "BTrend", "TTrendFunction"},
    {"CBLow", "BLow", "TLowTeeFunction"},             {"CBHigh", "BHigh", "THighTeeFunction"},
    {"CBMedian", "BMedian", "TMedianTeeFunction"},    {"CBCurve", "BCurve", "TCurveFittingFunction"}};
} // namespace

TSeriesStatsEditor::TSeriesStatsEditor(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    // Comes before Load, so that the classes are registered by the time the form resource is read.
    TeeSeriesStats::Register();
    Load("TeeSeriesStatsEdit.vfm");
    if (loaded_)
        Control<TPageControl>("PageControl1")->OnChange = [this](TObject *) { RefreshInfo(); };
}

void TSeriesStatsEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TSeriesToolEditor::Notification(AComponent, Operation);
    // made_ only points at the series and does not own them. Clearing the entry avoids a dangling
    // pointer and lets the next check of that box create a new series.
    if (Operation == TOperation::opRemove)
        for (TChartSeries *&s : made_)
            if (s == AComponent)
                s = nullptr;
}

TChartSeries *TSeriesStatsEditor::FunctionSeries(int Box) const
{
    // The range test accepts the -1 that BoxOf returns for an unknown sender, so BEditClick can
    // pass its result straight on.
    return Box >= 0 && Box < BoxCount ? made_[Box] : nullptr;
}

int TSeriesStatsEditor::BoxOf(TObject *Control) const
{
    for (int i = 0; i < BoxCount; ++i)
        if (Control == FindComponent(statsBoxes[i].Check) || Control == FindComponent(statsBoxes[i].Button))
            return i;
    return -1;
}

void TSeriesStatsEditor::FillControls()
{
    TTeeCustomToolSeries *t = Tool();
    TChartSeries *source = t ? t->Series() : nullptr;
    TCustomAxisPanel *chart = t ? t->ParentChart() : nullptr;
    // The earlier state is put back at the end instead of plain true, so a call made while the
    // controls are already being filled does not switch the handlers on too soon.
    const bool wasShowing = showing_;
    showing_ = false;
    for (int i = 0; i < BoxCount; ++i) {
        made_[i] = nullptr;
        if (source && chart)
            for (int k = 0; k < chart->SeriesCount() && !made_[i]; ++k) {
                TChartSeries *s = chart->SeriesAt(k);
                // A series belongs to a box when it has a function, takes its data from the tool's
                // series and its function is of the box's class. The loop ends at the first such
                // series.
                if (s->FunctionType() && s->DataSource() == source &&
                    Classes::UnqualifiedName(s->FunctionType()->ClassName()) == statsBoxes[i].FunctionClass) {
                    made_[i] = s;
                    s->FreeNotification(this);
                }
            }
        auto *box = Control<TCheckBox>(statsBoxes[i].Check);
        box->SetEnabled(source != nullptr);
        box->SetChecked(made_[i] != nullptr);
        Control(statsBoxes[i].Button)->SetEnabled(box->Checked());
    }
    showing_ = wasShowing;
    RefreshInfo();
}

void TSeriesStatsEditor::RefreshInfo()
{
    auto *memo = Control<TMemo>("MemoInfo");
    if (!memo)
        return;
    // StatisticsText only appends, so the old text is cleared and the whole report built again on
    // each call.
    memo->Lines().Clear();
    if (auto *t = dynamic_cast<TSeriesStatsTool *>(Tool())) {
        std::vector<std::string> lines;
        t->StatisticsText(lines);
        for (const std::string &l : lines)
            memo->Lines().Add(l);
    }
}

void TSeriesStatsEditor::CBFunctionClick(TObject *Sender)
{
    const int i = BoxOf(Sender);
    TTeeCustomToolSeries *t = Tool();
    if (i < 0 || !t || !showing_)
        return;
    const bool checked = Control<TCheckBox>(statsBoxes[i].Check)->Checked();
    Control(statsBoxes[i].Button)->SetEnabled(checked);
    if (made_[i]) {
        // Unchecking hides the series the user may have tuned; it is not thrown away.
        made_[i]->SetActive(checked);
        return;
    }
    TChartSeries *source = t->Series();
    const TTeeClassRef functionClass = TeeSeriesStats::RegisteredFunction(statsBoxes[i].FunctionClass);
    if (!checked || !source || !t->ParentChart() || !functionClass)
        return;
    TComponent *owner = t->Owner();
    // The new series gets the class of the source, so the function of a line series is drawn as a
    // line too.
    const TClassEntry &seriesClass = Classes::FindClass(Classes::UnqualifiedName(source->ClassName()));
    auto *f = dynamic_cast<TTeeFunction *>(functionClass.Create(owner));
    auto *s = dynamic_cast<TChartSeries *>(seriesClass.Create(owner));
    // Both casts must succeed before anything is connected. If one fails, the other object is
    // deleted here, and deleting a null pointer does nothing.
    if (!f || !s) {
        delete f;
        delete s;
        return;
    }
    f->SetName(TeeProcs::UniqueComponentName(owner, "TeeFunction"));
    s->SetName(TeeProcs::UniqueComponentName(owner, "Series"));
    s->ShowInEditor = false;
    s->SetParentChart(t->ParentChart());
    // The function and the data source are what FillControls looks for, so the series is found
    // again the next time the controls are filled.
    s->SetFunction(f);
    s->SetDataSource(source);
    made_[i] = s;
    s->FreeNotification(this);
}

void TSeriesStatsEditor::BEditClick(TObject *Sender)
{
    const int i = BoxOf(Sender);
    TChartSeries *s = FunctionSeries(i);
    auto *chart = s ? dynamic_cast<TCustomChart *>(s->ParentChart()) : nullptr;
    if (!chart)
        return;
    TChartEditor editor(nullptr);
    editor.SetChart(chart);
    editor.SetSeries(s);
    editor.DefaultTab = TeeEdit::cetSeriesGeneral;
    editor.Execute();
}
