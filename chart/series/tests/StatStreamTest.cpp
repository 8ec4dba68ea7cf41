// Charts with the statistical functions written and read back in both stream forms.
#include "KindChecks.h"

#include "chart/series/CurvFitt.h"
#include "chart/series/StatCharStats.h"
#include "chart/series/TeeCount.h"
#include "chart/series/TeeCumu.h"
#include "chart/series/TeeHistogram.h"
#include "chart/series/TeeSubsetEditor.h"

#include "chart/engine/Series.h"

#include <gtest/gtest.h>

namespace {

// The test calls this before it builds or reads a chart. It runs once per stream form in the same
// process, so registering the same classes again must do no harm.
void Register()
{
    StatCharStats::Register();
    TeeCount::Register();
    TeeCumu::Register();
    TeeHistogram::Register();
    CurvFitt::Register();
    TeeSubsetEditor::Register();
}

// A source and one output series per function, the functions away from defaults.
void Build(TChart &chart)
{
    // Each call appends a series, so the order of the calls below fixes the indexes the test reads
    // back: source 0, Fit 1, Hist 2 and Subset last. A series added in between shifts them.
    auto line = [&] { return Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TLineSeries>()); };
    auto *source = line();
    source->SetName("Source");
    for (int i = 0; i < 12; ++i)
        source->AddPointXY(i, (i % 5) * 1.5 + i * 0.25);
    // Functions belong to the chart's owner, as the editor makes them, and are
    // written inside the series they compute.
    auto add = [&](TTeeFunction *f, const char *name) {
        TChartSeries *out = line();
        out->SetName(name);
        f->SetName(std::string(name) + "Function");
        out->SetFunction(f);
        out->SetDataSource(source);
    };
    auto *fit = new TCurveFittingFunction(&chart);
    fit->SetPolyDegree(3);
    fit->SetFactor(2);
    fit->SetFirstCalcPoint(1);
    fit->SetLastPoint(9);
    add(fit, "Fit");
    auto *hist = new THistogramFunction(&chart);
    hist->SetNumBins(6);
    hist->SetCumulative(true);
    hist->SetDataStyle(TeeHistogram::hdsRound);
    add(hist, "Hist");
    auto *sd = new TStdDeviationFunction(&chart);
    sd->SetComplete(true);
    add(sd, "Dev");
    add(new TExpTrendFunction(&chart), "ExpTrend");
    add(new TCumulative(&chart), "Cumu");
    auto *subset = new TSubsetTeeFunction(&chart);
    subset->SetStartValue(2.5);
    subset->SetEndValue(8);
    add(subset, "Subset");
    // The subset was added last, so it is the series reached here. A call to add after this line
    // would move the setting to another series.
    chart.SeriesAt(chart.SeriesCount() - 1)->YValues()->SetValueSource("Y");
}

} // namespace

class StatStream : public ::testing::TestWithParam<bool> {};

TEST_P(StatStream, FunctionsSurviveARoundTrip)
{
    Register();
    TChart chart(nullptr);
    Build(chart);
    const std::string first = kindchecks::Written(chart, GetParam());
    TChart back(nullptr);
    // Read gets no flag for the form, so the same call must take both the text and the binary
    // result.
    kindchecks::Read(first, back);
    ASSERT_EQ(back.SeriesCount(), chart.SeriesCount());
    auto *fit = dynamic_cast<TCurveFittingFunction *>(back.SeriesAt(1)->FunctionType());
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->PolyDegree(), 3);
    EXPECT_EQ(fit->Factor(), 2);
    EXPECT_EQ(fit->FirstCalcPoint(), 1);
    EXPECT_EQ(fit->LastPoint(), 9);
    auto *hist = dynamic_cast<THistogramFunction *>(back.SeriesAt(2)->FunctionType());
    ASSERT_NE(hist, nullptr);
    EXPECT_EQ(hist->NumBins(), 6);
    EXPECT_TRUE(hist->Cumulative());
    EXPECT_EQ(hist->DataStyle(), TeeHistogram::hdsRound);
    auto *subset = dynamic_cast<TSubsetTeeFunction *>(back.SeriesAt(back.SeriesCount() - 1)->FunctionType());
    ASSERT_NE(subset, nullptr);
    EXPECT_EQ(subset->StartValue(), 2.5);
    EXPECT_EQ(subset->EndValue(), 8);
    EXPECT_EQ(back.SeriesAt(back.SeriesCount() - 1)->YValues()->ValueSource(), "Y");
    // The range 2.5 to 8 applies to X: the points at X 3 to 8 make six. Eight of the source's Y
    // values lie in that range, so the count would show a mix-up of the two.
    EXPECT_EQ(back.SeriesAt(back.SeriesCount() - 1)->Count(), 6);
    // Writing the copy again covers what is not checked one by one, such as the Complete flag of
    // the deviation and the trend and cumulative functions.
    EXPECT_EQ(kindchecks::Written(back, GetParam()), first);
}

// The parameter is true for text, and its name becomes the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Forms, StatStream, ::testing::Bool(),
                         [](const auto &p) { return p.param ? std::string("Text") : std::string("Binary"); });
