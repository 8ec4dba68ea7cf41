// Pies as users set them up in 3D: several pies on one chart, each in its own cell or
// all in one place, in the pie's own rotated view and in the orthogonal one; a pie seen
// from above with its rim under its face; a ring's shadow. Each picture is probed at
// pixels computed from the pie's circle and the chart's projection, and left in
// "chart-views" (ScratchFiles::Kept).
#include "chart/engine/tests/ChartViewChecks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chartviews;

namespace {

const TColor kBack = RGB(250, 250, 200);

// A pie's slices as the user reads them: a point half-way out along each wide slice's
// middle shows the slice's colour on its face, which lies at the slice's top depth.
void ExpectSlicesShown(TChart &chart, const TBitmap &bitmap, TPieSeries &pie, const std::string &what)
{
    ASSERT_FALSE(pie.Angles().empty()) << what << ": no slice angles, the pie was not drawn";
    int probed = 0;
    for (int i = 0; i < pie.Count(); ++i) {
        const TPieAngle &a = pie.Angles()[std::size_t(i)];
        if (a.EndAngle - a.StartAngle < 0.4)
            continue;
        const TPoint p = pie.PointOnCircle(a.MidAngle, pie.XRadius() * 0.6, pie.YRadius() * 0.6);
        const int z = chart.View3D() ? pie.EndZ : 0;
        const TPoint s = Projected(chart, p.X, p.Y, z);
        EXPECT_EQ(PixelOf(bitmap, s), pie.PointColor(i)) << what << " slice " << i << " at " << s.X << "," << s.Y;
        ++probed;
    }
    EXPECT_GT(probed, 0) << what;
}

std::unique_ptr<TChart> PiesChart(int count, View v, Series::TMultiPie multi)
{
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetColor(kBack);
    chart->Legend()->SetVisible(false);
    chart->SetView3D(v != View::Flat);
    for (int k = 0; k < count; ++k) {
        auto *pie = new TPieSeries(chart.get());
        pie->SetParentChart(chart.get());
        pie->SetMultiPie(multi);
        pie->Marks.SetVisible(false);
        pie->Shadow()->SetVisible(false);
        // values of their own per pie, so that the slices differ from pie to pie
        for (int i = 0; i < 4; ++i)
            pie->AddValue(10 + 7 * ((i + k) % 4) + k);
    }
    // after the pies set their own view: the user may still pick the orthogonal one
    if (v == View::Orthogonal)
        chart->View3DOptions()->SetOrthogonal(true);
    return chart;
}

struct PiesCase {
    const char *name;
    int count;
    View view;
    Series::TMultiPie multi;
};

class SeveralPies : public ::testing::TestWithParam<PiesCase> {};

// Two or three pies on a 3D chart each draw their slices, in their own cells of the plot
// with the automatic sharing, or one over the other without it (the last one drawn then
// shows); as in 2D.
TEST_P(SeveralPies, EachPieDrawsItsSlices)
{
    const PiesCase &c = GetParam();
    auto chart = PiesChart(c.count, c.view, c.multi);
    TBitmap bitmap(320, 320);
    Draw(*chart, bitmap, std::string("pies-") + c.name);
    const int first = c.multi == Series::mpAutomatic ? 0 : c.count - 1;
    for (int k = first; k < c.count; ++k) {
        auto *pie = dynamic_cast<TPieSeries *>(chart->SeriesAt(k));
        ASSERT_NE(pie, nullptr);
        ExpectSlicesShown(*chart, bitmap, *pie, "pie " + std::to_string(k));
    }
    if (c.multi == Series::mpAutomatic && c.count >= 2) {
        // each in a cell of its own
        auto *a = dynamic_cast<TPieSeries *>(chart->SeriesAt(0));
        auto *b = dynamic_cast<TPieSeries *>(chart->SeriesAt(1));
        EXPECT_NE(TPoint(a->CircleXCenter(), a->CircleYCenter()), TPoint(b->CircleXCenter(), b->CircleYCenter()));
    }
}

const PiesCase kPiesCases[] = {
    {"TwoRotated", 2, View::Rotated, Series::mpAutomatic},
    {"TwoOrthogonal", 2, View::Orthogonal, Series::mpAutomatic},
    {"ThreeRotated", 3, View::Rotated, Series::mpAutomatic},
    {"ThreeOrthogonal", 3, View::Orthogonal, Series::mpAutomatic},
    {"TwoOnePlaceRotated", 2, View::Rotated, Series::mpDisabled},
    {"TwoOnePlaceOrthogonal", 2, View::Orthogonal, Series::mpDisabled},
    {"TwoFlat", 2, View::Flat, Series::mpAutomatic},
};
INSTANTIATE_TEST_SUITE_P(PieViews, SeveralPies, ::testing::ValuesIn(kPiesCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace

// Which series draw point by point together with the others of their depth row in 3D:
// bars side by side do; bars side by side over all series, and pies, draw their points
// themselves, even when the user puts them in one row.
TEST(DepthRows, PiesAndBarsOverAllSeriesDrawOnTheirOwn)
{
    TChart chart(nullptr);
    chart.SetView3D(true);
    auto *a = new TBarSeries(&chart), *b = new TBarSeries(&chart);
    for (TBarSeries *s : {a, b}) {
        s->SetParentChart(&chart);
        s->AddValue(3);
        s->SetZOrder(0);
    }
    a->SetMultiBar(Series::mbSide);
    EXPECT_TRUE(a->SharesDepthSlot());
    EXPECT_TRUE(b->SharesDepthSlot());
    a->SetMultiBar(Series::mbSideAll);
    EXPECT_EQ(b->MultiBar(), Series::mbSideAll);
    EXPECT_FALSE(a->SharesDepthSlot());
    EXPECT_FALSE(b->SharesDepthSlot());
    TChart pies(nullptr);
    pies.SetView3D(true);
    auto *p = new TPieSeries(&pies), *q = new TPieSeries(&pies);
    for (TPieSeries *s : {p, q}) {
        s->SetParentChart(&pies);
        s->AddValue(1);
    }
    ASSERT_EQ(p->EffectiveZOrder(), q->EffectiveZOrder());
    EXPECT_FALSE(p->SharesDepthSlot());
    EXPECT_FALSE(q->SharesDepthSlot());
}

namespace {

// A 3D pie of three wide slices and a quarter made of thousands of slices, each far
// narrower than a pixel of the rim, as a user's pie of many small values is.
struct ThinSlicesCase {
    const char *name;
    int explode;
    int angleSize;
    bool pen;
};

class ThinPieSlices : public ::testing::TestWithParam<ThinSlicesCase> {};

// The wide slices show their colours at their places and the quarter of thin slices shows
// theirs all over it, as the pie of the same quarter in one slice does; slices narrower
// than a pixel are drawn together, a pixel of the rim at a time.
TEST_P(ThinPieSlices, ShowWhereThePageShowsThem)
{
    const ThinSlicesCase &c = GetParam();
    constexpr int kThin = 4000;
    const TColor wide[] = {clRed, clGreen, clBlue}, thin = clYellow;
    const auto makeChart = [&](bool asOne) {
        auto chart = std::make_unique<TChart>(nullptr);
        chart->SetColor(kBack);
        chart->Legend()->SetVisible(false);
        chart->SetView3D(true);
        auto *pie = new TPieSeries(chart.get());
        pie->SetParentChart(chart.get());
        pie->Marks.SetVisible(false);
        pie->Shadow()->SetVisible(false);
        pie->Gradient()->SetVisible(false);
        pie->Pen.SetVisible(c.pen);
        pie->SetAngleSize(c.angleSize);
        for (TColor w : wide)
            pie->AddValue(30, "", w);
        if (asOne)
            pie->AddValue(30, "", thin);
        else
            for (int i = 0; i < kThin; ++i)
                pie->AddValue(30.0 / kThin, "", thin);
        pie->SetExplodeBiggest(c.explode);
        return chart;
    };
    auto chart = makeChart(false);
    TBitmap bitmap(320, 320);
    Draw(*chart, bitmap, std::string("thin-slices-") + c.name);
    auto *pie = dynamic_cast<TPieSeries *>(chart->SeriesAt(0));
    ASSERT_NE(pie, nullptr);
    ExpectSlicesShown(*chart, bitmap, *pie, c.name);
    // The quarter of thin slices, probed away from its edges (where the pen or the
    // neighbouring slice's edge may lie) on its face, as the one-slice pie shows it there.
    auto reference = makeChart(true);
    TBitmap one(320, 320);
    Draw(*reference, one, std::string("thin-slices-as-one-") + c.name);
    const double from = pie->Angles()[3].StartAngle, to = pie->Angles()[std::size_t(pie->Count() - 1)].EndAngle;
    ASSERT_GT(to - from, 0.5) << c.name;
    for (int k = 1; k <= 5; ++k)
        for (const double out : {0.35, 0.6, 0.85}) {
            const double angle = from + (to - from) * k / 6;
            const TPoint p = pie->PointOnCircle(angle, pie->XRadius() * out, pie->YRadius() * out);
            const TPoint s = Projected(*chart, p.X, p.Y, pie->EndZ);
            EXPECT_EQ(PixelOf(one, s), thin) << c.name << " reference at " << s.X << "," << s.Y;
            if (!c.pen)
                EXPECT_EQ(PixelOf(bitmap, s), thin) << c.name << " at " << s.X << "," << s.Y;
            else
                // every thin slice's outline crosses the quarter: the pen or the slices show
                EXPECT_TRUE(PixelOf(bitmap, s) == thin || PixelOf(bitmap, s) == clBlack)
                    << c.name << " at " << s.X << "," << s.Y;
        }
}

const ThinSlicesCase kThinCases[] = {
    {"Whole", 0, 360, false},     {"WholeWithPen", 0, 360, true}, {"Exploded", 10, 360, false},
    {"SemiPie", 0, 180, false},   {"SemiPieWithPen", 0, 180, true},
};
INSTANTIATE_TEST_SUITE_P(PieViews, ThinPieSlices, ::testing::ValuesIn(kThinCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
