// A series whose kind a user changed (the gallery's "change series type") is saved as it
// is: for a kind of each family A (line, bar, pie, point, area, gauge, surface, candle),
// filled with its own sample values, turned into every registered kind B, the chart saved, read back and saved again gives the same file, in the
// binary, the text and the XML form. What the new kind took over from the old one and what
// its own constructor gave it are told apart by what a new series of the kind reads back
// when a file leaves a setting out.
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void ChangedKindRegister()
{
    TeeTools::Register();
    TeeSeriesKinds::Register();
    TeeStore::RegisterChartClasses();
}

TTeeClassRef ChangedKindClass(const std::string &Name)
{
    const TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        if (t->SeriesClass && !t->FunctionClass && t->SeriesClass.Name() == Name)
            return t->SeriesClass;
    }
    return {};
}

std::string ChangedKindSave(TCustomChart &Chart, int Form)
{
    TMemoryStream s;
    if (Form == 2)
        TeeStore::WriteChartXML(&Chart, s, true, true);
    else
        TeeStore::WriteChartStream(&Chart, s, true, Form == 1);
    const Bytes b = s.TakeBytes();
    return std::string(b.begin(), b.end());
}

// The first line where two texts differ, both ways, for a readable failure.
std::string ChangedKindFirstDifference(const std::string &First, const std::string &Again)
{
    std::istringstream a(First), b(Again);
    std::string la, lb;
    int line = 0;
    while (true) {
        ++line;
        const bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
        if (!ha && !hb)
            return "same lines";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(line) + ": \"" + (ha ? la : "<end>") + "\" then \"" +
                   (hb ? lb : "<end>") + "\"";
    }
}

// What differs for one change of kind: empty when each form saves the same again.
std::string ChangedKindDifference(const std::string &From, const std::string &Into)
{
    static const char *const FormNames[] = {"binary", "text", "XML"};
    TChart chart(nullptr);
    TChartSeries *s = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass(From));
    s->SetName("Series1");
    ChartSample::SeedSampleValues(20261216u);
    s->FillSampleValues();
    Chart::ChangeSeriesClass(s, ChangedKindClass(Into));
    std::string first[3];
    for (int form = 0; form < 3; ++form)
        first[form] = ChangedKindSave(chart, form);
    std::string again[3];
    for (int read = 0; read < 2; ++read) {
        TChart loaded(nullptr);
        TMemoryStream in(Bytes(first[read].begin(), first[read].end()));
        TeeStore::ReadChartStream(&loaded, in);
        again[read] = ChangedKindSave(loaded, read);
        if (read == 1)
            again[2] = ChangedKindSave(loaded, 2);
    }
    std::string out;
    for (int form = 0; form < 3; ++form)
        if (first[form] != again[form])
            out += std::string(out.empty() ? "" : "; ") + FormNames[form] +
                   (form == 0 ? std::string() : " " + ChangedKindFirstDifference(first[form], again[form]));
    return out;
}

// Changes of kind that still save two ways, each with why. The table only shrinks: a pair
// that saves alike again must leave it.
const std::set<std::string> &ChangedKindKnownDifferences()
{
    static const std::set<std::string> known = {
        // Into a grid kind (surface, contour, water fall, colour grid, tower, iso-surface):
        // the first save holds the old kind's XValues.Order = loAscending, the grid read
        // back holds and saves loNone.
        "TLineSeries->TSurfaceSeries", "TBarSeries->TSurfaceSeries", "TPointSeries->TSurfaceSeries",
        "TAreaSeries->TSurfaceSeries", "TNumericGauge->TSurfaceSeries", "TCandleSeries->TSurfaceSeries",
        "TLineSeries->TContourSeries", "TBarSeries->TContourSeries", "TPointSeries->TContourSeries",
        "TAreaSeries->TContourSeries", "TNumericGauge->TContourSeries", "TCandleSeries->TContourSeries",
        "TLineSeries->TWaterFallSeries", "TBarSeries->TWaterFallSeries", "TPointSeries->TWaterFallSeries",
        "TAreaSeries->TWaterFallSeries", "TNumericGauge->TWaterFallSeries", "TCandleSeries->TWaterFallSeries",
        "TLineSeries->TColorGridSeries", "TBarSeries->TColorGridSeries", "TPointSeries->TColorGridSeries",
        "TAreaSeries->TColorGridSeries", "TNumericGauge->TColorGridSeries", "TCandleSeries->TColorGridSeries",
        "TLineSeries->TTowerSeries", "TBarSeries->TTowerSeries", "TPointSeries->TTowerSeries",
        "TAreaSeries->TTowerSeries", "TNumericGauge->TTowerSeries", "TCandleSeries->TTowerSeries",
        "TLineSeries->TIsoSurfaceSeries", "TBarSeries->TIsoSurfaceSeries", "TPointSeries->TIsoSurfaceSeries",
        "TAreaSeries->TIsoSurfaceSeries", "TNumericGauge->TIsoSurfaceSeries",
        "TCandleSeries->TIsoSurfaceSeries",
        // A pie into a box plot: the first save holds Pointer.Dark3D = True, the box plot
        // read back saves its pointer's brush colour there instead.
        "TPieSeries->TBoxSeries", "TPieSeries->THorizBoxSeries",
        // Into an organisation chart: the first save holds an empty item list, the chart
        // read back saves items.
        "TLineSeries->TOrgSeries", "TBarSeries->TOrgSeries", "TPieSeries->TOrgSeries",
        "TPointSeries->TOrgSeries", "TAreaSeries->TOrgSeries", "TNumericGauge->TOrgSeries",
        "TSurfaceSeries->TOrgSeries", "TCandleSeries->TOrgSeries",
    };
    return known;
}

// A line turned into a bar keeps the line's marks callout, read back too; a bar turned
// into a line keeps the bar's longer one.
TEST(ChangedKindCallout, IsKeptThroughTheChangeAndTheSave)
{
    ChangedKindRegister();
    const std::pair<const char *, const char *> changes[] = {{"TLineSeries", "TBarSeries"},
                                                             {"TBarSeries", "TLineSeries"}};
    for (const auto &[from, into] : changes) {
        SCOPED_TRACE(std::string(from) + "->" + into);
        TChart chart(nullptr);
        TChartSeries *s = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass(from));
        const int length = s->Marks.CalloutLength();
        Chart::ChangeSeriesClass(s, ChangedKindClass(into));
        EXPECT_EQ(s->Marks.CalloutLength(), length);
        for (bool asText : {false, true}) {
            TMemoryStream out;
            TeeStore::WriteChartStream(&chart, out, true, asText);
            TChart loaded(nullptr);
            TMemoryStream in(out.TakeBytes());
            TeeStore::ReadChartStream(&loaded, in);
            ASSERT_EQ(loaded.SeriesCount(), 1);
            EXPECT_EQ(loaded.SeriesAt(0)->Marks.CalloutLength(), length) << asText;
        }
    }
}

// The kinds changed from: one of each family, which between them hold what the others
// take over (a bar's marks, a pie's unordered x values, a surface's grid, a candle's
// prices, a gauge's single value); every kind of every family takes a minute.
const char *const ChangedKindSources[] = {"TLineSeries",   "TBarSeries",     "TPieSeries",    "TPointSeries",
                                          "TAreaSeries",   "TNumericGauge",  "TSurfaceSeries", "TCandleSeries"};

class ChangedKind : public testing::TestWithParam<std::string> {};

TEST_P(ChangedKind, FromEveryKindSavesAlikeWhenReadBack)
{
    ChangedKindRegister();
    const std::string into = GetParam();
    std::vector<std::string> failed, healed;
    for (const std::string from : ChangedKindSources) {
        const std::string pair = from + "->" + into;
        std::string why;
        try {
            why = ChangedKindDifference(from, into);
        } catch (const std::exception &e) {
            why = std::string("raised ") + e.what();
        }
        const bool known = ChangedKindKnownDifferences().count(pair) > 0;
        if (!why.empty() && !known)
            failed.push_back(pair + ": " + why);
        if (why.empty() && known)
            healed.push_back(pair);
    }
    std::string failedText, healedText;
    for (const std::string &f : failed)
        failedText += "\n  " + f;
    for (const std::string &h : healed)
        healedText += "\n  " + h;
    EXPECT_TRUE(failed.empty()) << failed.size() << " changes save two ways:" << failedText;
    EXPECT_TRUE(healed.empty()) << "saved alike now, take them out of the known differences:" << healedText;
}

std::vector<std::string> ChangedKindTargets()
{
    ChangedKindRegister();
    return ChartSample::KindNames();
}

INSTANTIATE_TEST_SUITE_P(Into, ChangedKind, testing::ValuesIn(ChangedKindTargets()),
                         [](const testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
