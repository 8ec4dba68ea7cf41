// Series kinds whose marks start shown (bars, slices, big candles) or hidden again below
// a kind that shows them (error bars): a stored chart keeps the marks as the user left
// them, and a kind's own start is not written at all.
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/series/BigCandl.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MarksCase {
    const char *Name;
    TTeeClassRef (*Kind)();
    bool ShownAtStart;
};

class MarksShown : public ::testing::TestWithParam<MarksCase> {
protected:
    void SetUp() override
    {
        TeeStore::RegisterChartClasses();
        TeeSeriesKinds::Register();
    }
};

TEST_P(MarksShown, AStoredChartKeepsTheMarksAsLeft)
{
    const MarksCase &c = GetParam();
    for (const bool asText : {true, false}) {
        TChart original(nullptr);
        TChartSeries *s = Chart::CreateNewSeries(&original, &original, c.Kind());
        ASSERT_NE(s, nullptr);
        s->FillSampleValues(4);
        ASSERT_EQ(s->Marks.Visible(), c.ShownAtStart);
        EXPECT_EQ(kindchecks::Written(original, true).find("Marks.Visible"), std::string::npos)
            << "a kind's own start is written";

        s->Marks.SetVisible(!c.ShownAtStart);
        TChart loaded(nullptr);
        kindchecks::Read(kindchecks::Written(original, asText), loaded);
        ASSERT_EQ(loaded.SeriesCount(), 1);
        EXPECT_EQ(loaded.SeriesAt(0)->Marks.Visible(), !c.ShownAtStart) << (asText ? "text" : "binary");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MarksShown,
    ::testing::Values(MarksCase{"Bar", [] { return TeeClassOf<TBarSeries>(); }, true},
                      MarksCase{"HorizontalBar", [] { return TeeClassOf<THorizBarSeries>(); }, true},
                      MarksCase{"Pie", [] { return TeeClassOf<TPieSeries>(); }, true},
                      MarksCase{"BigCandle", [] { return TeeClassOf<TBigCandleSeries>(); }, true},
                      MarksCase{"ErrorBar", [] { return TeeClassOf<TErrorBarSeries>(); }, false},
                      MarksCase{"Line", [] { return TeeClassOf<TLineSeries>(); }, false}),
    [](const ::testing::TestParamInfo<MarksCase> &p) { return std::string(p.param.Name); });

} // namespace
