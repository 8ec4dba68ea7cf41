#include "chart/tools/TeeSeriesStats.h"

#include "chart/editor/TeeFunci.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <memory>

namespace TeeSeriesStats {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TSeriesStatsTool>()});
        TeeFunci::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeSeriesStats

namespace {

// The analysis functions live in libraries that build on this one, so they are found
// by class name among the registered functions; an unknown class gives no value.
TTeeClassRef RegisteredFunction(const char *ClassName)
{
    TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        if (t->FunctionClass && t->FunctionClass.Name() == ClassName)
            return t->FunctionClass;
    }
    return {};
}

} // namespace

TSeriesStatsTool::TSeriesStatsTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner) { RecordDefaults(); }

void TSeriesStatsTool::StatisticsText(std::vector<std::string> &Lines) const
{
    TChartSeries *s = Series();
    if (!s)
        return;
    TChartValueList *values = s->MandatoryValueList();
    const int count = s->Count();
    const auto text = [s](double v) { return SysUtils::FormatFloat(s->ValueFormat(), v); };
    const auto position = [values, count](double v) -> std::string {
        for (int i = 0; i < count; ++i)
            if (values->ValueAt(i) == v)
                return " at position " + std::to_string(i);
        return {};
    };
    double lo = 0, hi = 0, sum = 0;
    for (int i = 0; i < count; ++i) {
        const double v = values->ValueAt(i);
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
    Lines.push_back("Average: " + text(count ? sum / count : 0));
    static const std::pair<const char *, const char *> analyses[] = {
        {"Median:", "TMedianTeeFunction"},        {"Mode:", "TModeTeeFunction"},
        {"Std. Deviation:", "TStdDeviationFunction"}, {"Variance:", "TVarianceFunction"},
        {"Root Mean Square:", "TRMSFunction"},   {"Correlation:", "TCorrelationFunction"}};
    for (const auto &[caption, className] : analyses) {
        std::string line = std::string(caption) + " ";
        if (const TTeeClassRef cls = RegisteredFunction(className)) {
            std::unique_ptr<TPersistent> made(cls.Create(nullptr));
            if (auto *f = dynamic_cast<TTeeFunction *>(made.get()))
                line += text(f->Calculate(s, -1, -1));
        }
        Lines.push_back(line);
    }
}
