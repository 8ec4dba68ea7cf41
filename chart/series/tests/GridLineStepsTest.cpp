// The grid lines of a colour grid, one every XGridEvery-th column and ZGridEvery-th row,
// for steps from one up to the largest a stored chart may hold: the count is the number
// of rows (columns) divided by the step, rounded up, however large the step.
#include "chart/series/TeeSurfa.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/TypInfo.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct StepCase {
    const char *name;
    int every; // both steps
};

void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

const StepCase kStepCases[] = {
    {"EveryRow", 1},         {"EverySecondRow", 2},  {"EveryThirdRow", 3},
    {"OneMoreThanTheRows", 6}, {"LargestButOne", INT_MAX - 1}, {"Largest", INT_MAX},
};

class GridLineSteps : public ::testing::TestWithParam<StepCase> {};

} // namespace

TEST_P(GridLineSteps, OneLineEveryStepUpToTheLast)
{
    constexpr int Columns = 5, Rows = 4;
    const TColor pen = 0x0A0B0C;
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    TChart chart(nullptr);
    charttest::Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *grid = chart.AddSeriesOfClass<TColorGridSeries>();
    grid->Pen.SetVisible(true);
    grid->Pen.SetColor(pen);
    for (int z = 1; z <= Rows; ++z)
        for (int x = 1; x <= Columns; ++x)
            grid->AddXYZ(x, x + z, z);
    chart.BottomAxis()->SetRange(1, Columns + 1);
    chart.LeftAxis()->SetRange(1, Rows + 1);
    const int every = GetParam().every;
    // As a stored chart gives them.
    TypInfo::SetPropText(grid, "XGridEvery", std::to_string(every));
    TypInfo::SetPropText(grid, "ZGridEvery", std::to_string(every));
    ASSERT_EQ(grid->XGridEvery(), every);
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    int horizontal = 0, vertical = 0;
    const std::vector<TRecordingCanvas::TRecord> &recs = canvas.Records();
    for (std::size_t i = 0; i + 1 < recs.size(); ++i)
        if (recs[i].Op == "MoveTo" && recs[i + 1].Op == "LineTo" && recs[i + 1].PenColor == pen) {
            horizontal += recs[i].Args[1] == recs[i + 1].Args[1];
            vertical += recs[i].Args[0] == recs[i + 1].Args[0];
        }
    // Rows 1, 1 + every, 1 + 2 every, ... up to the last: ceil(rows / every) of them.
    const long long wide = every;
    EXPECT_EQ(horizontal, int((Rows + wide - 1) / wide));
    EXPECT_EQ(vertical, int((Columns + wide - 1) / wide));
}

INSTANTIATE_TEST_SUITE_P(Steps, GridLineSteps, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase> &p) { return std::string(p.param.name); });
