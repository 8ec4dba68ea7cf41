// Smith chart series: impedances at their reflection coefficient, and the grid's
// resistance circles and reactance arcs against their closed forms.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/series/TeeSmith.h"
#include "chart/series/tests/KindChecks.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace {

// Draws a Smith chart into a recording canvas and compares the recorded ellipses, arcs, lines and
// point positions with values worked out here from the closed forms. SmithChart holds the canvas,
// a bare flat chart and its one series; a test adds points, sets up the grid, calls Draw and only
// then reads radii, centre and recorded operations. Grid tests give a grid its own pen colour,
// which is how Ops separates its operations from the rest. Tests at the end cover a series without
// a chart, points that have no position, and a round trip through storage.
struct SmithChart {
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    TSmithSeries *smith;
    explicit SmithChart(int w = 420, int h = 360)
    {
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.SetView3D(false);
        chart.Legend()->SetVisible(false);
        chart.SetBounds(0, 0, w, h);
        smith = chart.AddSeriesOfClass<TSmithSeries>();
        // Marks are hidden so that point labels add nothing to the recorded drawing.
        smith->Marks.SetVisible(false);
    }
    void Draw()
    {
        chart.SetBufferedDisplay(false);
        // Drops what an earlier Draw recorded, so Ops reports the latest drawing alone.
        canvas.Clear();
        chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
        // Leaves the chart's canvas attached to the recorder once the drawing call has returned.
        chart.Canvas().AttachCanvas(&canvas);
    }
    // Matches operation name and pen colour exactly and keeps drawing order, which the grid tests
    // rely on when they index the result. The records are copies, so a later Draw does not disturb
    // them.
    std::vector<TRecordingCanvas::TRecord> Ops(const std::string &op, TColor pen) const
    {
        std::vector<TRecordingCanvas::TRecord> r;
        for (const auto &rec : canvas.Records())
            if (rec.Op == op && rec.PenColor == pen)
                r.push_back(rec);
        return r;
    }
    // The reflection coefficient (z - 1) / (z + 1) in pixels.
    TPoint Gamma(double r, double x) const
    {
        // For z = 1 + 1j this is j / (2 + j) = 0.2 + 0.4j, a fifth of the radius right of the
        // centre and two fifths above it. The imaginary part is subtracted below because pixel
        // rows grow downwards. z = -1 would divide by zero, so callers must not pass it.
        const std::complex<double> z(r, x), g = (z - 1.0) / (z + 1.0);
        return TPoint(smith->CircleXCenter() + int(std::lround(g.real() * smith->XRadius())),
                      smith->CircleYCenter() - int(std::lround(g.imag() * smith->YRadius())));
    }
};

struct ZCase {
    const char *name;
    double r, x;
};

class SmithPositions : public ::testing::TestWithParam<ZCase> {};

} // namespace

TEST_P(SmithPositions, PointLiesAtItsReflectionCoefficient)
{
    const ZCase &k = GetParam();
    SmithChart s;
    s.smith->AddPoint(k.r, k.x);
    s.Draw();
    // In a very small circle every point would fall within the one-pixel tolerance, so a radius
    // above 100 is required for the comparison to prove anything.
    ASSERT_GT(s.smith->XRadius(), 100);
    const TPoint got = s.smith->PointPixelPosition(0), want = s.Gamma(k.r, k.x);
    // rounding of the two formulas may differ by one pixel
    EXPECT_LE(std::abs(got.X - want.X), 1) << got.X << " " << want.X;
    EXPECT_LE(std::abs(got.Y - want.Y), 1) << got.Y << " " << want.Y;
}

// The cases reach the centre, both ends and both halves: 0 gives -1, the left end; 1 gives 0, the
// centre; 1e9 comes within rounding of the right end. 0.5 - 2j gives 0.52 - 0.64j, below the
// centre, and a pure reactance has modulus 1 and lies on the outer circle.
INSTANTIATE_TEST_SUITE_P(Impedances, SmithPositions,
                         ::testing::Values(ZCase{"short", 0, 0}, ZCase{"matched", 1, 0}, ZCase{"inductive", 1, 1},
                                           ZCase{"capacitive", 0.5, -2}, ZCase{"open", 1e9, 0},
                                           ZCase{"pure_reactance", 0, 0.7}),
                         [](const ::testing::TestParamInfo<ZCase> &p) { return std::string(p.param.name); });

TEST(SmithSeries, ExactPositionsOfTheNamedPoints)
{
    SmithChart s;
    s.smith->AddPoint(0, 0);
    s.smith->AddPoint(1, 0);
    s.smith->AddPoint(1, 1);
    s.Draw();
    const int cx = s.smith->CircleXCenter(), cy = s.smith->CircleYCenter();
    EXPECT_EQ(s.smith->PointPixelPosition(0), TPoint(cx - s.smith->XRadius(), cy));
    EXPECT_EQ(s.smith->PointPixelPosition(1), TPoint(cx, cy));
    // Rounds with TeCanvas::Round instead of std::lround and expects equality, where the
    // parameterised test allows a pixel.
    EXPECT_EQ(s.smith->PointPixelPosition(2), TPoint(cx + TeCanvas::Round(0.2 * s.smith->XRadius()),
                                                     cy - TeCanvas::Round(0.4 * s.smith->YRadius())));
}

TEST(SmithSeries, ResistanceCirclesTouchTheRightEdge)
{
    SmithChart s;
    s.smith->AddPoint(1, 0);
    // The colour serves as a tag: Ops finds the circles by it.
    s.chart.BottomAxis()->Grid.SetColor(0x0000FA);
    s.chart.BottomAxis()->Grid.SetVisible(true);
    // The grid circles need the axes behind the series; with the axes in front none are recorded.
    s.chart.SetAxisBehind(true);
    s.Draw();
    const auto circles = s.Ops("Ellipse", 0x0000FA);
    // One ellipse per grid value, in the order of ResistanceGrid; the loop below indexes both with
    // i, so a wrong count has to stop the test.
    ASSERT_EQ(circles.size(), 7u);
    const int xr = s.smith->XRadius(), yr = s.smith->YRadius(), right = s.smith->CircleRect().Right;
    for (std::size_t i = 0; i < circles.size(); ++i) {
        // A value of 1 would give centre 0.5 and radius 0.5, spanning 0 to 1 of the unit circle.
        // Centre plus radius is (v + 1) / (v + 1) = 1 for each v, which is why the circles all
        // meet at the right end.
        const double v = TeeSmith::ResistanceGrid[i];
        // closed form: centre v / (v + 1), radius 1 / (v + 1) of the unit circle
        const double cx = s.smith->CircleXCenter() + v / (v + 1) * xr, rx = xr / (v + 1), ry = yr / (v + 1);
        SCOPED_TRACE(v);
        // every circle shares the outer circle's right end
        EXPECT_EQ(circles[i].Args[2], circles[0].Args[2]);
        EXPECT_NEAR(circles[i].Args[2], right, 1);
        // Args are read as left, top, right, bottom. Dividing by 2.0 keeps the half pixel of an
        // odd width, which the tolerance then absorbs.
        EXPECT_NEAR((circles[i].Args[0] + circles[i].Args[2]) / 2.0, cx, 1.0);
        EXPECT_NEAR((circles[i].Args[2] - circles[i].Args[0]) / 2.0, rx, 1.0);
        EXPECT_NEAR((circles[i].Args[3] - circles[i].Args[1]) / 2.0, ry, 1.0);
        // Integer division here, since the result is compared exactly with a whole pixel.
        EXPECT_EQ((circles[i].Args[1] + circles[i].Args[3]) / 2, s.smith->CircleYCenter());
    }
    // v = 0 is the outer circle
    EXPECT_EQ(circles[0].Args[0], s.smith->CircleRect().Left);
}

TEST(SmithSeries, ReactanceArcsLieOnTheirCirclesBetweenTheOuterCircleAndTheRightEnd)
{
    SmithChart s;
    s.smith->AddPoint(1, 0);
    s.chart.LeftAxis()->Grid.SetColor(0x00FA00);
    s.chart.LeftAxis()->Grid.SetVisible(true);
    s.chart.SetAxisBehind(true);
    s.Draw();
    const auto arcs = s.Ops("Arc", 0x00FA00);
    // 11 non-zero reactances, each with its negative twin
    ASSERT_EQ(arcs.size(), 22u);
    const int xr = s.smith->XRadius(), yr = s.smith->YRadius(), right = s.smith->CircleRect().Right;
    const int cy = s.smith->CircleYCenter();
    for (std::size_t k = 0; k < 11; ++k) {
        // The table's first entry is skipped: zero reactance has no finite circle and is drawn as
        // the straight line checked after the loop.
        const double v = TeeSmith::ReactanceGrid[k + 1];
        SCOPED_TRACE(v);
        // Arcs are recorded in pairs, the positive reactance at 2k and its negative twin at 2k +
        // 1.
        const auto &up = arcs[2 * k].Args, &down = arcs[2 * k + 1].Args;
        // closed form: centre (1, 1 / x), radius 1 / x
        EXPECT_NEAR((up[0] + up[2]) / 2.0, right, 1.0);
        // With v = 2 the centre is half a radius above the middle line and the arc's own radius is
        // half of the outer one; the twin mirrors this below the line.
        EXPECT_NEAR((up[1] + up[3]) / 2.0, cy - yr / v, 1.0);
        EXPECT_NEAR((up[2] - up[0]) / 2.0, xr / v, 1.0);
        EXPECT_NEAR((down[1] + down[3]) / 2.0, cy + yr / v, 1.0);
        // the upper arc starts on the outer circle at r = 0
        EXPECT_EQ(TPoint(up[4], up[5]), s.smith->ZToPos(0, v));
        // The mirrored arc has its outer end in the second pair of coordinates, where the upper
        // arc has it in the first.
        EXPECT_EQ(TPoint(down[6], down[7]), s.smith->ZToPos(0, -v));
        // the impedance 1 + jv lies on its arc's circle
        const TPoint p = s.smith->ZToPos(1, v);
        // Each distance is divided by its own radius, so the test also holds when the arc is an
        // ellipse in pixels. For v = 1 the point (0.2, 0.4) is (-0.8, -0.6) from the centre (1,
        // 1), at distance 1. The tolerance covers whole-pixel rounding, which weighs more on small
        // arcs.
        const double dx = (p.X - (up[0] + up[2]) / 2.0) / ((up[2] - up[0]) / 2.0);
        const double dy = (p.Y - (up[1] + up[3]) / 2.0) / ((up[3] - up[1]) / 2.0);
        EXPECT_NEAR(std::hypot(dx, dy), 1.0, 0.05);
    }
    const auto lines = s.Ops("LineTo", 0x00FA00);
    // Zero reactance is the horizontal diameter; the record holds the end of the line, at the
    // right end of the circle.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(TPoint(lines[0].Args[0], lines[0].Args[1]), TPoint(right, cy));
}

TEST(SmithSeries, WithTheAxesInFrontOnlyTheOuterCircleIsDrawn)
{
    SmithChart s;
    s.smith->AddPoint(1, 0);
    s.chart.SetAxisBehind(false);
    s.chart.LeftAxis()->Grid.SetColor(0x00FA00);
    s.chart.BottomAxis()->Grid.SetColor(0x0000FA);
    s.Draw();
    EXPECT_TRUE(s.Ops("Arc", 0x00FA00).empty());
    EXPECT_TRUE(s.Ops("Ellipse", 0x0000FA).empty());
}

TEST(SmithSeries, LabelsShrinkTheCircleOnlyWhenShown)
{
    // The two charts differ only in the labels setting, so the difference in radius can come from
    // nothing else.
    SmithChart with, without;
    with.smith->AddPoint(1, 0);
    without.smith->AddPoint(1, 0);
    without.smith->SetCLabels(false);
    with.Draw();
    without.Draw();
    EXPECT_LT(with.smith->YRadius(), without.smith->YRadius());
    EXPECT_FALSE(without.smith->CLabels());
    // The setting is kept by the chart's left axis, so switching it off on the series shows there
    // too.
    EXPECT_FALSE(without.chart.LeftAxis()->Labels());
}

TEST(SmithSeries, AxisSettingsWithoutAChartReadTheirDefaults)
{
    TSmithSeries s(nullptr);
    // Without a chart there is no axis to hold the setting: the call has no effect and the getter
    // still answers true. Pen and font fall back to the series' own pen and its marks' font.
    s.SetRLabels(false);
    EXPECT_TRUE(s.RLabels());
    EXPECT_EQ(s.RCirclePen(), &s.Pen);
    EXPECT_EQ(s.CLabelsFont(), s.Marks.Font());
}

TEST(SmithSeries, ImpedancesWithoutAReflectionCoefficientAreNotJoined)
{
    SmithChart s;
    s.smith->Pointer()->SetVisible(false);
    // A colour of its own lets Ops pick out the joining lines.
    s.smith->SetSeriesColor(0x0000F0);
    s.smith->AddPoint(1, 0);
    s.smith->AddPoint(std::numeric_limits<double>::quiet_NaN(), 0);
    // z + 1 is zero here, so the quotient does not exist; the point before it is not a number at
    // all.
    s.smith->AddPoint(-1, 0);
    s.smith->AddPoint(0, 1);
    s.Draw();
    const auto lines = s.Ops("LineTo", 0x0000F0);
    // Four usable points would give three joins. With the middle two left out a single line
    // remains, ending at the last point.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(TPoint(lines[0].Args[0], lines[0].Args[1]), s.smith->ZToPos(0, 1));
}

TEST(SmithSeries, RegisteredAndStoredUnchanged)
{
    TeeStore::RegisterChartClasses();
    TeeSmith::Register();
    kindchecks::ExpectRegistered({"TSmithSeries", "Smith", "Extended", "TSmithSeriesEdit", 2});
    // The binary and the text form go through the same round trip.
    for (bool asText : {false, true}) {
        TChart original(nullptr);
        auto *s = static_cast<TSmithSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TSmithSeries>()));
        s->AddPoint(0.5, 0.25, "z1");
        s->AddPoint(2, -1);
        s->SetImagSymbol("j");
        s->CirclePen()->SetColor(0x345678);
        // Labels are on by default, so a reader that lost this property would be noticed.
        s->SetCLabels(false);
        s->CCirclePen()->SetColor(0x00AA00);
        const std::string first = kindchecks::Written(original, asText);
        TChart loaded(nullptr);
        kindchecks::Read(first, loaded);
        ASSERT_EQ(loaded.SeriesCount(), 1);
        auto *l = dynamic_cast<TSmithSeries *>(loaded.SeriesAt(0));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Count(), 2);
        EXPECT_EQ(l->ResistanceValues()->Value(1), 2);
        EXPECT_EQ(l->ReactanceValues()->Value(1), -1);
        EXPECT_EQ(l->ImagSymbol(), "j");
        EXPECT_EQ(l->CirclePen()->Color(), TColor(0x345678));
        EXPECT_FALSE(l->CLabels());
        EXPECT_EQ(l->CCirclePen()->Color(), TColor(0x00AA00));
        // Writing the loaded chart again must reproduce the first output exactly, which also
        // covers stored properties not compared one by one above.
        EXPECT_EQ(kindchecks::Written(loaded, asText), first) << (asText ? "text" : "binary");
    }
}
