// The volume pipe: slice boundaries against the area of the narrowing pipe, null and
// negative points, the cone's limits, hit tests, its picture, registration, streams
// and its editor driven by clicks and keys.
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/ChartSample.h"
#include "chart/series/TeeVolumePipe.h"
#include "chart/series/TeeVolumePipeEdit.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"
#include "chart/series/tests/SeriesPageChecks.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EditorTestKit;

namespace {

// Each test builds its own copy, so no series or setting carries over. The fixed 400 by 300 size
// and the flat view without bevel, legend or marks leave the pipe's geometry to the values a test
// adds.
struct PipeChart {
    TChart chart{nullptr};
    TVolumePipeSeries *pipe = nullptr;
    PipeChart()
    {
        TeeStore::RegisterChartClasses();
        TeeVolumePipe::Register();
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.SetView3D(false);
        chart.Legend()->SetVisible(false);
        chart.SetBounds(0, 0, 400, 300);
        pipe = chart.AddSeriesOfClass<TVolumePipeSeries>();
        pipe->Marks.SetVisible(false);
    }
    // The bitmap has the chart's own size, so a point taken from SliceOf can be used directly as a
    // pixel of the picture. Tests that read Outline or SliceOf draw first.
    TBitmap Draw()
    {
        TBitmap b(chart.Width(), chart.Height());
        ChartSample::Render(chart, b);
        return b;
    }
};

// The pipe's area between its left edge and x pixels to the right of it.
double AreaUpTo(const TVolumePipeOutline &o, double x)
{
    // The height at x is H0 - D * x / W, so this is the area of a trapezoid with parallel sides H0
    // and that height. With H0 = 100, H1 = 70 and W = 200 the whole area is 17000, while x = 100
    // already gives 9250, more than half.
    const double D = o.H0 - o.H1;
    return x * (2 * o.H0 - D * x / o.W) / 2;
}

} // namespace

TEST(VolumePipe, TwoEqualValuesMeetLeftOfTheMiddleWhereTheAreaHalves)
{
    PipeChart c;
    c.pipe->AddValue(1);
    c.pipe->AddValue(1);
    c.Draw();
    const TVolumePipeOutline o = c.pipe->Outline();
    ASSERT_GT(o.W, 100);
    EXPECT_EQ(o.H0 - o.H1, 2 * (o.P[1].Y - o.P[0].Y));
    // The boundary is a whole pixel, so it can miss the exact point by up to one column. No column
    // of a narrowing pipe holds more than H0, which is why H0 is the tolerance for the area below.
    const int f = c.pipe->BoundaryOffset(o, 0);
    EXPECT_LT(f, o.W / 2);
    // the left half of a narrowing pipe holds more than half its area
    EXPECT_NEAR(AreaUpTo(o, f), o.Area / 2.0, o.H0);
    // The last boundary is the full width, so rounding leaves no strip at the right end without a
    // slice.
    EXPECT_EQ(c.pipe->BoundaryOffset(o, 1), o.W);
    // Corners 0 and 1 are the right edge, bottom then top, and corner 2 is the top of the left
    // edge. The other tests take their sample points from this order.
    const std::vector<TPoint> first = c.pipe->SliceOf(0), second = c.pipe->SliceOf(1);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].X, o.P[0].X + f);
    EXPECT_EQ(first[2].X, o.P[0].X);
    // Neighbouring slices share exactly the same boundary, with neither a gap nor an overlap.
    EXPECT_EQ(second[2].X, first[0].X);
    EXPECT_EQ(second[0].X, o.P[1].X);
    EXPECT_EQ(second[1].Y, o.P[1].Y);
    // the pipe stands in the vertical axis's place, which the chart keeps visible
    EXPECT_FALSE(c.chart.LeftAxis()->IsVisibleNow);
    EXPECT_TRUE(c.chart.LeftAxis()->Visible());
}

TEST(VolumePipe, SlicesAreFilledInThePointColours)
{
    PipeChart c;
    // A gradient would blend the colour along the slice, and the exact comparison of pixels below
    // needs a flat fill.
    c.pipe->Gradient()->SetVisible(false);
    c.pipe->AddValue(3, "", 0x0000C0);
    c.pipe->AddValue(1, "", 0x00C000);
    TBitmap b = c.Draw();
    for (int i = 0; i < 2; ++i) {
        const std::vector<TPoint> s = c.pipe->SliceOf(i);
        // The point halfway between the slice's sides, and halfway down its right edge, keeps
        // clear of the lines drawn around it. The same point then serves for the hit test.
        const int x = (s[0].X + s[2].X) / 2, y = (s[0].Y + s[1].Y) / 2;
        EXPECT_EQ(b.Canvas().Pixels(x, y), c.pipe->PointColor(i)) << i;
        EXPECT_EQ(c.pipe->PointIndexAt(x, y), i);
    }
    // A point in the chart's corner lies outside the pipe and belongs to no slice.
    EXPECT_EQ(c.pipe->PointIndexAt(1, 1), -1);
}

TEST(VolumePipe, AGradientRunsFromThePointColourThroughWhite)
{
    PipeChart c;
    c.pipe->AddValue(5, "", 0x0000C0);
    TBitmap b = c.Draw();
    const std::vector<TPoint> s = c.pipe->SliceOf(0);
    const int x = (s[0].X + s[2].X) / 2;
    // The top edge slopes, so the lower of the two top corners, which has the larger Y, plus two
    // pixels is inside the slice at any x between them. The higher corner could give a point above
    // the pipe.
    const int top = std::max(s[1].Y, s[2].Y) + 2, middle = (s[0].Y + s[1].Y) / 2;
    EXPECT_EQ(b.Canvas().Pixels(x, middle), clWhite);
    EXPECT_NE(b.Canvas().Pixels(x, top), clWhite);
}

TEST(VolumePipe, ANullPointsShareGoesToTheNextSlice)
{
    PipeChart c;
    c.pipe->AddValue(2);
    c.pipe->AddNullValue(2);
    c.pipe->AddValue(2);
    c.Draw();
    const TVolumePipeOutline o = c.pipe->Outline();
    EXPECT_TRUE(c.pipe->SliceOf(1).empty());
    const std::vector<TPoint> first = c.pipe->SliceOf(0), third = c.pipe->SliceOf(2);
    ASSERT_EQ(third.size(), 4u);
    // The null point has no slice, and the third one starts where the first ends, so it covers
    // both remaining thirds.
    EXPECT_EQ(third[2].X, first[0].X);
    EXPECT_EQ(third[0].X, o.P[1].X);
    // The null point's value still counts in the total: the first slice ends at 2 / (2 + 2 + 2), a
    // third of the area, and not at half.
    EXPECT_NEAR(AreaUpTo(o, first[0].X - o.P[0].X), o.Area / 3.0, o.H0);
}

// A negative value has no share: the pipe is cut as if it were not there, instead of a
// boundary running back to the left.
TEST(VolumePipe, ANegativeValueIsLeftOutLikeANullPoint)
{
    PipeChart c;
    c.pipe->AddValue(1);
    c.pipe->AddValue(-5);
    c.pipe->AddValue(1);
    c.Draw();
    const TVolumePipeOutline o = c.pipe->Outline();
    EXPECT_TRUE(c.pipe->SliceOf(1).empty());
    const std::vector<TPoint> first = c.pipe->SliceOf(0), third = c.pipe->SliceOf(2);
    // Here the total is 1 + 1 = 2, without the -5, so the boundary lies at half the area. This
    // differs from a null point, whose value stays in the total and widens the next slice.
    EXPECT_NEAR(AreaUpTo(o, first[0].X - o.P[0].X), o.Area / 2.0, o.H0);
    EXPECT_EQ(third[2].X, first[0].X);
    EXPECT_EQ(third[0].X, o.P[1].X);
}

// The narrowing a pipe is drawn with: what is stored is kept, so that a chart drawn saves
// what it read; beyond a point (or twice the height the other way) it is drawn at the end.
struct ConeCase {
    const char *name;
    // The value set on the series, and the value expected from DrawnConePercent, which is limited
    // to the range from -100 to 100.
    int percent, drawn;
    bool slicesHaveWidth;
};

class VolumePipeCone : public ::testing::TestWithParam<ConeCase> {};

TEST_P(VolumePipeCone, NarrowsWithinItsLimits)
{
    PipeChart c;
    c.pipe->SetConePercent(GetParam().percent);
    c.pipe->AddValue(4);
    c.pipe->AddValue(6);
    c.Draw();
    // Drawing must not write the limited value back: 150 is still 150 here although the pipe is
    // drawn with 100.
    EXPECT_EQ(c.pipe->ConePercent(), GetParam().percent);
    EXPECT_EQ(c.pipe->DrawnConePercent(), GetParam().drawn);
    const TVolumePipeOutline o = c.pipe->Outline();
    // The narrowing is split between the top and the bottom edge, so each takes half of it: 15 of
    // 30, or -20 of -40.
    const int h = GetParam().drawn / 2;
    // The left corners lie two pixels inside the full height, and the right ones are measured from
    // that full height. With P[0].Y = 12 and P[3].Y = 288 the full height is 280; at 30 percent
    // the top edge drops by 42 from the full top, which is 40 below P[0].
    EXPECT_EQ(o.P[1].Y - o.P[0].Y, int(std::lrint((o.P[3].Y + 2 - (o.P[0].Y - 2)) * h * 0.01)) - 2);
    const std::vector<TPoint> s = c.pipe->SliceOf(0);
    // The test for an empty slice comes first because the corners are read only when there are
    // any.
    EXPECT_EQ(!s.empty() && s[0].X > s[2].X, GetParam().slicesHaveWidth);
    // At 100 percent the two edges each take half the height and meet, so the right edge has no
    // height left.
    if (GetParam().drawn == 100) {
        EXPECT_EQ(o.H1, 0);
    }
}

// The two ends of the integer range check that limiting the percentage does not overflow. The
// smallest one is written as a subtraction because 2147483648 alone does not fit an int. The case
// names become test names, so they may hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, VolumePipeCone,
                         ::testing::Values(ConeCase{"Default", 30, 30, true}, ConeCase{"Straight", 0, 0, false},
                                           ConeCase{"ToAPoint", 100, 100, true},
                                           ConeCase{"BeyondAPoint", 150, 100, true},
                                           ConeCase{"AtTheTopOfTheIntegers", 2147483647, 100, true},
                                           ConeCase{"Widening", -40, -40, true},
                                           ConeCase{"AtTheFootOfTheIntegers", -2147483647 - 1, -100, true}),
                         [](const ::testing::TestParamInfo<ConeCase> &p) { return std::string(p.param.name); });

TEST(VolumePipe, MarksStandOverTheirSlicesAtTheTop)
{
    PipeChart c;
    c.pipe->Marks.SetVisible(true);
    c.pipe->AddValue(1, "a");
    c.pipe->AddValue(1, "b");
    c.Draw();
    const TVolumePipeOutline o = c.pipe->Outline();
    // The pipe starts lower than its usual inset of two pixels, which leaves room for the marks
    // above it.
    EXPECT_GT(o.P[0].Y, c.chart.ChartRect.Top + 2);
    for (int i = 0; i < 2; ++i) {
        const TRect r = c.pipe->Marks.Positions.PositionAt(i)->BoundsRect();
        const std::vector<TPoint> s = c.pipe->SliceOf(i);
        EXPECT_EQ(r.Top, c.chart.ChartRect.Top) << i;
        EXPECT_NEAR((r.Left + r.Right) / 2.0, (s[0].X + s[2].X) / 2.0, 1) << i;
    }
}

TEST(VolumePipe, RegisteredAndWrittenBackUnchanged)
{
    TeeStore::RegisterChartClasses();
    TeeVolumePipe::Register();
    kindchecks::ExpectRegistered({"TVolumePipeSeries", "VolumePipe", "Stats", "TVolumePipeSeriesEditor", 1});
    TChart chart(nullptr);
    auto *s = static_cast<TVolumePipeSeries *>(
        Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TVolumePipeSeries>()));
    s->FillSampleValues();
    EXPECT_EQ(s->PointCount(), 5);
    EXPECT_EQ(s->PointLabel(3), "Monitors");
    // The cone, the line colour and the direction are changed so that the reading below has
    // settings of its own to bring back.
    s->SetConePercent(45);
    s->LinesPen()->SetColor(0x00AA00);
    s->Gradient()->SetDirection(TeCanvas::gdRightLeft);
    // Each form is read into a fresh chart and written again. Comparing the two writings also
    // finds a difference in properties that are not checked by name here.
    for (bool asText : {false, true}) {
        const std::string written = kindchecks::Written(chart, asText);
        TChart loaded(nullptr);
        kindchecks::Read(written, loaded);
        ASSERT_EQ(loaded.SeriesCount(), 1);
        auto *l = dynamic_cast<TVolumePipeSeries *>(loaded.SeriesAt(0));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->ConePercent(), 45);
        EXPECT_EQ(l->LinesPen()->Color(), 0x00AA00);
        EXPECT_EQ(l->Gradient()->Direction(), TeCanvas::gdRightLeft);
        EXPECT_TRUE(l->Gradient()->Visible());
        EXPECT_EQ(kindchecks::Written(loaded, asText), written) << (asText ? "text" : "binary");
    }
}

TEST(VolumePipe, GalleryPreviewShowsThePipe)
{
    TeeStore::RegisterChartClasses();
    TeeVolumePipe::Register();
    kindchecks::ExpectPreviewShowsSeries("TVolumePipeSeries", "Stats");
}

// ---- editor

namespace {
struct PipeEditor : kindchecks::KindEditorFixture {
    PipeEditor() : KindEditorFixture(320, 200) { TeeVolumePipe::Register(); }
};
} // namespace

TEST_F(PipeEditor, BindsConeGradientPensAndPattern)
{
    auto *p = chart.AddSeriesOfClass<TVolumePipeSeries>();
    p->FillSampleValues(5);
    p->SetConePercent(40);
    auto *e = Open<TVolumePipeSeriesEditor>(p);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), p);
    EXPECT_EQ(e->Control<TEdit>("Edit2")->Text(), "40");
    EXPECT_TRUE(e->Control<TCheckBox>("CheckGradient")->Checked());
    EXPECT_EQ(e->Control<TComboBox>("CBDirection")->ItemIndex(), 0);
    EXPECT_EQ(e->Control<TButtonPen>("ButtonPen1")->Pen(), &p->Pen);
    EXPECT_EQ(e->Control<TButtonPen>("ButtonPen2")->Pen(), p->LinesPen());
    // Opening the editor fills its controls, and that must not change the series.
    EXPECT_EQ(p->ConePercent(), 40);
    TypeOver(e->Control("Edit2"), "20");
    EXPECT_EQ(p->ConePercent(), 20);
    TControl *arrows = e->Control("UpDown1");
    // Three pixels from the top is the upper arrow, and one click adds a step of 5: 20 becomes 25.
    ClickAt(arrows, arrows->Width() / 2, 3);
    EXPECT_EQ(p->ConePercent(), 25);
    Click(e->Control("CheckGradient"));
    EXPECT_FALSE(p->Gradient()->Visible());
    PickItem(e->Control<TComboBox>("CBDirection"), 1);
    EXPECT_EQ(p->Gradient()->Direction(), TeCanvas::gdRightLeft);
    PickItem(e->Control<TComboBox>("CBDirection"), 0);
    EXPECT_EQ(p->Gradient()->Direction(), TeCanvas::gdTopBottom);
    // checking "back clear" clears the brush colour; unchecking leaves it
    p->Brush.SetColor(0x123456);
    Click(e->Control("CheckBox1"));
    EXPECT_EQ(p->Brush.Color(), clNone);
    p->Brush.SetColor(0x123456);
    Click(e->Control("CheckBox1"));
    EXPECT_EQ(p->Brush.Color(), 0x123456);
    bool patternOfTheSeries = false;
    // The check is set up before the click that opens the dialog. Comparing addresses shows that
    // the dialog works on the series' own brush and not on a copy.
    WhileShown<TBrushDialog>([&](TBrushDialog &d) { patternOfTheSeries = d.Brush() == &p->Brush; });
    Click(e->Control("Button1"));
    EXPECT_TRUE(patternOfTheSeries);
    kindchecks::NextPenDialogTypesWidth("3");
    Click(e->Control("ButtonPen2"));
    EXPECT_EQ(p->LinesPen()->Width(), 3);
}

// A direction other than top-bottom shows as "Left Right".
TEST_F(PipeEditor, AnyDirectionButTopBottomShowsAsLeftRight)
{
    auto *p = chart.AddSeriesOfClass<TVolumePipeSeries>();
    p->Gradient()->SetDirection(TeCanvas::gdFromCenter);
    auto *e = Open<TVolumePipeSeriesEditor>(p);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TComboBox>("CBDirection")->ItemIndex(), 1);
    // The combo has no item of its own for this direction, so showing the nearest one must not be
    // written back to the gradient.
    EXPECT_EQ(p->Gradient()->Direction(), TeCanvas::gdFromCenter);
}
