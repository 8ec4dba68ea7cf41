// Drawing a chart never changes what it saves: a chart saved after it has been drawn is
// the chart saved before, for every part that colours a gradient or a symbol per point
// while it draws (a stair area's steps, a pie's slices, gradient bars, the legend's
// symbols, the marks' colour squares), in 2D and in 3D.
#include "chart/engine/tests/ChartViewChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace chartviews;

namespace {

// The name serves twice: as the test's suffix, so it must be unique and made of letters, digits or
// underscores as GoogleTest demands, and as part of the kept picture's file name. The function
// receives a chart without series and adds its own.
struct KeepCase {
    const char *name;
    std::function<void(TChart &)> setUp;
};

// Neighbouring points differ in colour (points 0, 2 and 4 are bluish, 1 and 3 reddish), so a part
// coloured point by point has to switch colour at each step of the drawing.
void Points(TChartSeries &s)
{
    const double ys[] = {3, 7, 2, 8, 5};
    for (int i = 0; i < 5; ++i)
        s.AddPointXY(i, ys[i], "", i % 2 ? RGB(200, 30, 30) : RGB(30, 30, 200));
}

// Neither colour is used by a point, so a point's colour left behind in a gradient or symbol after
// drawing shows up in the saved text.
const TColor kUserStart = RGB(12, 34, 56), kUserEnd = RGB(65, 43, 21);

const KeepCase kKeepCases[] = {
    {"StairAreaWithGradient",
     [](TChart &chart) {
         auto *s = new TAreaSeries(&chart);
         s->SetParentChart(&chart);
         s->SetStairs(true);
         s->Gradient()->SetVisible(true);
         s->Gradient()->SetStartColor(kUserStart);
         s->Gradient()->SetEndColor(kUserEnd);
         Points(*s);
     }},
    {"LineRibbonWithGradient",
     [](TChart &chart) {
         auto *s = new TLineSeries(&chart);
         s->SetParentChart(&chart);
         s->Gradient()->SetVisible(true);
         s->Gradient()->SetStartColor(kUserStart);
         s->Gradient()->SetEndColor(kUserEnd);
         Points(*s);
     }},
    {"PieWithGradient",
     [](TChart &chart) {
         auto *s = new TPieSeries(&chart);
         s->SetParentChart(&chart);
         s->Gradient()->SetVisible(true);
         s->SetGradientBright(40);
         s->Gradient()->SetStartColor(kUserStart);
         s->Gradient()->SetEndColor(kUserEnd);
         Points(*s);
     }},
    {"GradientBars",
     [](TChart &chart) {
         auto *s = new TBarSeries(&chart);
         s->SetParentChart(&chart);
         // Here the bar style selects the gradient; the series cases above call SetVisible on it
         // instead.
         s->SetBarStyle(Series::bsRectGradient);
         s->Gradient()->SetStartColor(kUserStart);
         s->Gradient()->SetEndColor(kUserEnd);
         Points(*s);
     }},
    {"LegendSymbolGradient",
     [](TChart &chart) {
         auto *s = new TBarSeries(&chart);
         s->SetParentChart(&chart);
         s->SetColorEachPoint(true);
         Points(*s);
         chart.Legend()->SetVisible(true);
         chart.Legend()->Symbol()->Gradient()->SetVisible(true);
         chart.Legend()->Symbol()->Gradient()->SetStartColor(kUserStart);
         chart.Legend()->Symbol()->Gradient()->SetEndColor(kUserEnd);
     }},
    {"MarksSymbol",
     [](TChart &chart) {
         auto *s = new TBarSeries(&chart);
         s->SetParentChart(&chart);
         Points(*s);
         s->Marks.SetVisible(true);
         s->Marks.Symbol()->SetVisible(true);
         s->Marks.Symbol()->SetColor(kUserStart);
         s->Marks.Symbol()->Brush()->SetColor(kUserEnd);
     }},
};

// The lines of the second text that the first does not have, one a line.
std::string ChangedLines(const std::string &before, const std::string &after)
{
    // Lines are matched by content, not by position: "A, B" against "A, C" gives "C", while a line
    // that only moved or vanished gives nothing.
    std::istringstream a(before), b(after);
    std::vector<std::string> old;
    for (std::string line; std::getline(a, line);)
        old.push_back(line);
    std::string changed;
    for (std::string line; std::getline(b, line);)
        if (std::find(old.begin(), old.end(), line) == old.end())
            changed += line + "\n";
    return changed;
}

class DrawingKeepsValues : public ::testing::TestWithParam<KeepCase> {};

// Each view gets a freshly built chart, so nothing one view's drawing leaves behind can reach the
// next.
TEST_P(DrawingKeepsValues, SavedAfterDrawingAsBefore)
{
    for (View v : {View::Flat, View::Orthogonal, View::Rotated}) {
        SCOPED_TRACE(ViewName(v));
        TChart chart(nullptr);
        GetParam().setUp(chart);
        SetView(chart, v);
        chart.SetBounds(0, 0, 300, 220);
        // Taken after the view and the bounds are set, so that only what the drawing itself does
        // can make the later text differ.
        const std::string before = Classes::ComponentToText(&chart);
        TBitmap bitmap(300, 220);
        Draw(chart, bitmap, std::string("keeps-") + GetParam().name + "-" + ViewName(v));
        // Comparing with an empty string makes a failure print the very properties that changed.
        EXPECT_EQ(ChangedLines(before, Classes::ComponentToText(&chart)), "");
        // and a second drawing draws the same picture
        TBitmap again(300, 220);
        // Rendered without Draw, which would save a second file over the kept picture of the same
        // name.
        ChartSample::Render(chart, again);
        int differ = 0;
        // Differing pixels are summed over all 66,000, so a mismatch reports one count instead of
        // a failure for each pixel.
        for (int y = 0; y < 220; ++y)
            for (int x = 0; x < 300; ++x)
                differ += PixelOf(bitmap, TPoint(x, y)) != PixelOf(again, TPoint(x, y));
        EXPECT_EQ(differ, 0);
    }
}

// A new entry in kKeepCases is picked up here by itself, and its name ends the test's name, as in
// "SavedAfterDrawingAsBefore/GradientBars".
INSTANTIATE_TEST_SUITE_P(Drawing, DrawingKeepsValues, ::testing::ValuesIn(kKeepCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
