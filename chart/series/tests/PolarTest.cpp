// Polar, radar, polar bar, wind rose and clock series: points at the pixels their
// angle and radius give, the null rules, labels, rings and the stored form.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/series/TeePolar.h"
#include "chart/series/TeeRose.h"
#include "chart/series/tests/KindChecks.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Streams.h"
#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Checks the polar kinds mostly without pixels: PolarChart draws into a canvas that records its
// calls, and the tests pick out lines and ellipses by operation and pen colour. A test adds series
// and points, calls Draw, and only then reads positions, because the circle's centre and radii
// come from the layout made while drawing. Expected works out the same positions independently
// from the circle. Labels, legend texts and registration need no drawing, and the stored form is
// tested by writing a chart, reading it back and writing it again.
constexpr double Pi = std::numbers::pi;

// A flat chart without bevel, legend or marks, so that few recorded calls come from anything but
// the axes and the series.
struct PolarChart {
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    explicit PolarChart(int w = 400, int h = 300)
    {
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.SetView3D(false);
        chart.Legend()->SetVisible(false);
        chart.SetBounds(0, 0, w, h);
        // With a fixed range of 0 to 100 a radius value is a percentage of the circle's radius,
        // which Expected relies on.
        chart.LeftAxis()->SetRange(0, 100);
    }
    // Adds a series of the given kind. The series count used for the colour already includes the
    // new one, so the first series gets 0x101 and the second 0x111, and their lines can be told
    // apart.
    template <typename T = TPolarSeries>
    T *Add()
    {
        auto *s = chart.AddSeriesOfClass<T>();
        s->Marks.SetVisible(false);
        // a colour of its own, apart from the axes' black
        s->SetSeriesColor(0x0000F1 + 0x10 * chart.SeriesCount());
        return s;
    }
    void Draw()
    {
        // Unbuffered drawing sends the calls straight to the recording canvas. Clearing it first
        // keeps a second Draw in one test from adding to the records of the first.
        chart.SetBufferedDisplay(false);
        canvas.Clear();
        chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
        chart.Canvas().AttachCanvas(&canvas);
    }
    // Returns copies in drawing order, so tests can compare whole sequences, and a result stays
    // valid after the next Draw clears the canvas.
    std::vector<TRecordingCanvas::TRecord> Ops(const std::string &op) const
    {
        std::vector<TRecordingCanvas::TRecord> r;
        for (const auto &rec : canvas.Records())
            if (rec.Op == op)
                r.push_back(rec);
        return r;
    }
};

// The position of a radius on a 0..100 axis at an angle, from the circle alone.
TPoint Expected(const TCircledSeries &s, double angle, double radius, double rotation = 0)
{
    // Angles run counterclockwise from three o'clock and pixel rows grow downwards, hence the
    // minus for y. The offset is rounded before it is added to the centre: at 90 degrees, radius
    // 50 and a vertical radius of 121, the point is 61 pixels above the centre. This holds only
    // for a linear axis from 0 to 100.
    const double t = (angle + rotation) * Pi / 180;
    return TPoint(s.CircleXCenter() + int(std::lround(std::cos(t) * radius * s.XRadius() / 100.0)),
                  s.CircleYCenter() - int(std::lround(std::sin(t) * radius * s.YRadius() / 100.0)));
}

// The name becomes the test's suffix, so it may hold only letters, digits and underscores. The
// rotation is in whole degrees and is added to the angle.
struct PositionCase {
    const char *name;
    double angle, radius;
    int rotation;
};

class PolarPositions : public ::testing::TestWithParam<PositionCase> {};

} // namespace

TEST_P(PolarPositions, PointLiesAtItsAngleAndRadius)
{
    const PositionCase &k = GetParam();
    PolarChart p;
    auto *s = p.Add();
    s->SetRotationAngle(k.rotation);
    s->AddPolar(k.angle, k.radius);
    p.Draw();
    // On a tiny circle different angles would round to the same pixel and the comparison would
    // prove little.
    ASSERT_GT(s->XRadius(), 50);
    EXPECT_EQ(s->PointPixelPosition(0), Expected(*s, k.angle, k.radius, k.rotation));
    EXPECT_EQ(s->PointPixelX(0), s->PointPixelPosition(0).X);
}

// The rotated case ends at 30 + 45 = 75 degrees; the centre case has radius 0, where the angle
// must not matter.
INSTANTIATE_TEST_SUITE_P(Angles, PolarPositions,
                         ::testing::Values(PositionCase{"east", 0, 100, 0}, PositionCase{"north", 90, 50, 0},
                                           PositionCase{"thirty", 30, 70, 0}, PositionCase{"southwest", 225, 25, 0},
                                           PositionCase{"rotated", 30, 80, 45}, PositionCase{"centre", 123, 0, 0}),
                         [](const ::testing::TestParamInfo<PositionCase> &p) { return std::string(p.param.name); });

TEST(PolarSeries, ValuesBelowTheAxisOrOnAFlatAxisLieAtTheCentre)
{
    PolarChart p;
    auto *s = p.Add();
    // A radius below the minimum of 0 is held at the centre and not carried through to the
    // opposite side.
    s->AddPolar(45, -5);
    s->AddPolar(90, 50);
    p.Draw();
    const TPoint centre(s->CircleXCenter(), s->CircleYCenter());
    EXPECT_EQ(s->PointPixelPosition(0), centre);
    // An axis from 50 to 50 has no span to divide by, so even a radius equal to both ends goes to
    // the centre. The second Draw lays the chart out again with this range.
    p.chart.LeftAxis()->SetRange(50, 50);
    p.Draw();
    EXPECT_EQ(s->PointPixelPosition(1), centre);
}

TEST(PolarSeries, RadiiFarBeyondTheAxisStayFiniteAndMarginsStayDrawable)
{
    PolarChart p;
    auto *s = p.Add();
    // Scaled to pixels, 1e300 would not fit an int, so the distance is limited to 100000000
    // pixels. At angle 0 all of it goes into x and y stays at the centre.
    s->AddPolar(0, 1e300);
    s->SetLabelsMargin(2000000000);
    // The margin is cut to 1000, and drawing with circle labels below uses that value.
    EXPECT_EQ(s->LabelsMargin(), 1000);
    s->SetCircleLabels(true);
    p.Draw();
    const TPoint far = s->PointPixelPosition(0);
    EXPECT_EQ(far.X, s->CircleXCenter() + 100000000);
    EXPECT_EQ(far.Y, s->CircleYCenter());
}

TEST(PolarSeries, LogarithmicRadiusFollowsTheLogarithm)
{
    PolarChart p;
    // The range starts at 1, whose logarithm is 0, so the position is simply the ratio of two
    // logarithms.
    p.chart.LeftAxis()->SetRange(1, 1000);
    p.chart.LeftAxis()->SetLogarithmic(true);
    auto *s = p.Add();
    s->AddPolar(0, 10);
    p.Draw();
    // a third of the way out: ln 10 / ln 1000
    EXPECT_EQ(s->PointPixelPosition(0).X, s->CircleXCenter() + int(std::lround(s->XRadius() / 3.0)));
}

TEST(PolarSeries, PointsWithoutAFiniteAngleOrRadiusAreNeverJoinedThroughTheCentre)
{
    PolarChart p;
    auto *s = p.Add();
    // With the circle left open, the only lines in the series' pen colour are those between
    // consecutive points.
    s->SetCloseCircle(false);
    s->Pointer()->SetVisible(false);
    s->AddPolar(0, 50);
    s->AddPolar(std::numeric_limits<double>::quiet_NaN(), 50);
    s->AddPolar(90, std::numeric_limits<double>::infinity());
    s->AddPolar(180, 50);
    p.Draw();
    const TPoint a = s->PointPixelPosition(0), b = s->PointPixelPosition(3);
    const TPoint centre(s->CircleXCenter(), s->CircleYCenter());
    // Collects the ends of lines only; the start of a line is a separate MoveTo. A single entry
    // equal to the fourth point therefore means that the pen went past both unplaced points in one
    // stroke.
    std::vector<TPoint> ends;
    for (const auto &r : p.Ops("LineTo"))
        if (r.PenColor == s->Pen.Color())
            ends.emplace_back(r.Args[0], r.Args[1]);
    // the only line of the series joins its two placed points
    EXPECT_EQ(ends, std::vector<TPoint>{b});
    EXPECT_NE(a, centre);
    EXPECT_FALSE(s->HasPosition(1));
    EXPECT_FALSE(s->HasPosition(2));
}

TEST(PolarSeries, NullPointsFollowTheTreatNullsStyle)
{
    // Each style gets a chart of its own, so the line counts do not mix.
    for (TTreatNullsStyle style : {Series::tnDontPaint, Series::tnSkip}) {
        PolarChart p;
        auto *s = p.Add();
        s->SetCloseCircle(false);
        s->Pointer()->SetVisible(false);
        s->SetTreatNulls(style);
        s->AddPolar(0, 50);
        // The colour clNone is what marks this point as null; its angle and radius are valid
        // numbers.
        s->AddPolar(90, 50, {}, clNone);
        s->AddPolar(180, 50);
        p.Draw();
        // Of three points with the middle one null, skipping draws one line from the first to the
        // third. Not painting drops both lines that touch the null, which leaves none.
        int lines = 0;
        for (const auto &r : p.Ops("LineTo"))
            if (r.PenColor == s->Pen.Color())
                ++lines;
        // skipping joins the neighbours; not painting leaves a gap
        EXPECT_EQ(lines, style == Series::tnSkip ? 1 : 0);
    }
}

TEST(PolarSeries, ClosingTheCircleJoinsTheLastPointToTheFirst)
{
    PolarChart p;
    auto *s = p.Add();
    s->Pointer()->SetVisible(false);
    // Closing is left at its default, which is on, so the three points give three lines and the
    // last ends at the first point.
    for (double a : {0.0, 120.0, 240.0})
        s->AddPolar(a, 80);
    p.Draw();
    std::vector<TPoint> ends;
    for (const auto &r : p.Ops("LineTo"))
        if (r.PenColor == s->Pen.Color())
            ends.emplace_back(r.Args[0], r.Args[1]);
    EXPECT_EQ(ends, (std::vector<TPoint>{s->PointPixelPosition(1), s->PointPixelPosition(2), s->PointPixelPosition(0)}));
}

TEST(PolarSeries, ClockwiseLabelsMirrorTheAnglesAndTwiceGivesThemBack)
{
    PolarChart p;
    auto *s = p.Add();
    s->AddPolar(30, 1);
    s->AddPolar(200, 1);
    // Each call with true mirrors the stored angles, even when the setting is already on: 30
    // becomes 360 - 30 = 330 and then 30 again. Callers must not treat it as a setter that can be
    // repeated without effect.
    s->SetClockWiseLabels(true);
    EXPECT_EQ(s->XValueAt(0), 330);
    s->SetClockWiseLabels(true);
    EXPECT_EQ(s->XValueAt(0), 30);
    EXPECT_EQ(s->XValueAt(1), 200);
    // The two escaped bytes are the degree sign in UTF-8. Angle 0 is labelled 0 and not 360, while
    // 30 reads 330 as long as the labels run clockwise.
    EXPECT_EQ(s->CircleLabelText(0, 0), "0\xC2\xB0");
    EXPECT_EQ(s->CircleLabelText(1, 30), "330\xC2\xB0");
    s->SetClockWiseLabels(false);
    EXPECT_EQ(s->CircleLabelText(1, 30), "30\xC2\xB0");
}

TEST(PolarSeries, SpokesFallEveryTenDegreesWithoutAnIncrement)
{
    PolarChart p;
    auto *s = p.Add();
    s->AddPolar(0, 10);
    p.chart.LeftAxis()->Grid.SetVisible(false);
    p.chart.BottomAxis()->Grid.SetVisible(true);
    // A colour used by nothing else in the chart singles out the spokes among the recorded lines.
    p.chart.BottomAxis()->Grid.SetColor(0x0000FE);
    p.Draw();
    std::vector<TPoint> ends;
    for (const auto &r : p.Ops("LineTo"))
        if (r.PenColor == 0x0000FE)
            ends.emplace_back(r.Args[0], r.Args[1]);
    // Without an increment the step is 10 degrees, and 360 / 10 = 36. Spokes are drawn from 0
    // upwards, so the tenth, index 9, stands at 90 degrees; PointOnCircle takes that in radians.
    ASSERT_EQ(ends.size(), 36u);
    EXPECT_EQ(ends[9], s->PointOnCircle(Pi / 2, s->XRadius(), s->YRadius()));
}

// The increments a polar series shows are those of the axes it is on. A stored chart that
// holds them (as a hand-made or older save may, before the series' axes) gives each to the
// axis the series is on once the series is read, a custom one too; a negative one is
// refused by name and changes no axis.
TEST(PolarSeries, StoredIncrementsGoToTheAxesTheSeriesIsOn)
{
    TeeStore::RegisterChartClasses();
    TeePolar::Register();
    // Says which axis the series is moved to before it is stored. Radius increments belong to the
    // vertical axis and angle increments to the horizontal one.
    enum Axes { Right, Custom, Top };
    const struct {
        const char *Line;
        Axes On;
        double Taken; // by the axis the series is on; the standard axes keep 0 otherwise
        bool Refused;
    } cases[] = {
        {"RadiusIncrement = 25", Right, 25, false},
        {"RadiusIncrement = 25", Custom, 25, false},
        {"AngleIncrement = 30", Top, 30, false},
        {"RadiusIncrement = -3", Right, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Line) + " on axis " + std::to_string(c.On));
        TChart chart(nullptr);
        auto *polar = static_cast<TPolarSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TPolarSeries>()));
        polar->AddPolar(10, 20);
        if (c.On == Right)
            polar->SetVertAxis(TeEngine::aRightAxis);
        if (c.On == Top)
            polar->SetHorizAxis(TeEngine::aTopAxis);
        if (c.On == Custom) {
            TChartAxis *a = chart.CustomAxes().AddAxis();
            a->SetHorizontal(false);
            polar->SetCustomVertAxis(a);
        }
        // The chart is written as text so that a property line can be inserted by hand before it
        // is read again.
        std::string text = kindchecks::Written(chart, true);
        const std::size_t block = text.find("TPolarSeries\n");
        ASSERT_NE(block, std::string::npos) << text;
        // Start of the line that opens the series' block. If no line break came before it, rfind
        // would give npos and adding 1 would wrap to 0, the start of the text.
        const std::size_t header = text.rfind('\n', block) + 1;
        // Takes the blanks before the word object and adds two, the depth of a property: a header
        // indented by two gives a line indented by four.
        const std::string indent = text.substr(header, text.find('o', header) - header) + "  ";
        // Inserted directly below the header, so the increment is read before the series' own axes
        // are known and has to be held until the series is complete.
        text.insert(text.find('\n', block) + 1, indent + c.Line + "\n");

        TChart loaded(nullptr);
        std::vector<std::string> refused;
        {
            TMemoryStream in(std::vector<std::uint8_t>(text.begin(), text.end()));
            // Returning true lets the reading go on after a refused property, so the series is
            // still loaded and can be checked below.
            TeeStore::ReadChartStream(&loaded, in, [&](TReader &, const std::string &m) {
                refused.push_back(m);
                return true;
            });
        }
        // Must stop the test on a wrong count, because the first message is read next.
        ASSERT_EQ(refused.size(), c.Refused ? 1u : 0u);
        if (c.Refused) {
            EXPECT_NE(refused[0].find("RadiusIncrement"), std::string::npos) << refused[0];
        }
        ASSERT_EQ(loaded.SeriesCount(), 1);
        auto *back = dynamic_cast<TPolarSeries *>(loaded.SeriesAt(0));
        ASSERT_NE(back, nullptr);
        // The custom axis is asked for only when neither other case holds, since the list is empty
        // in the loaded chart otherwise.
        TChartAxis *on = c.On == Right ? loaded.RightAxis() : c.On == Top ? loaded.TopAxis() : loaded.CustomAxes().AxisAt(0);
        EXPECT_EQ(on->Increment(), c.Taken);
        // The series must report the increment of the axis it is on. In the refused case both stay
        // 0.
        EXPECT_EQ(c.On == Top ? back->AngleIncrement() : back->RadiusIncrement(), c.Taken);
        // A custom axis is none of these four, so in that case all of them must have kept 0.
        for (TChartAxis *standard : {loaded.LeftAxis(), loaded.RightAxis(), loaded.TopAxis(), loaded.BottomAxis()}) {
            if (standard != on) {
                EXPECT_EQ(standard->Increment(), 0);
            }
        }
    }
}

TEST(PolarSeries, AnIncrementTooFineToDrawGivesTheDefaultSpokes)
{
    PolarChart p;
    auto *s = p.Add();
    s->AddPolar(0, 10);
    p.chart.LeftAxis()->Grid.SetVisible(false);
    p.chart.BottomAxis()->Grid.SetVisible(true);
    p.chart.BottomAxis()->Grid.SetColor(0x0000FE);
    // Taken literally, this would ask for 3.6e302 spokes; the step falls back to 10 degrees and 36
    // spokes.
    p.chart.BottomAxis()->SetIncrement(1e-300);
    p.Draw();
    int spokes = 0;
    for (const auto &r : p.Ops("LineTo"))
        spokes += r.PenColor == 0x0000FE;
    EXPECT_EQ(spokes, 36);
}

TEST(PolarSeries, RingsStandAtTheRadiusLabels)
{
    PolarChart p;
    auto *s = p.Add();
    s->AddPolar(0, 10);
    p.chart.LeftAxis()->SetIncrement(25);
    p.chart.LeftAxis()->Grid.SetColor(0x00FE00);
    p.chart.BottomAxis()->Grid.SetVisible(false);
    p.Draw();
    // An ellipse is recorded by its bounding box, so half its width is the horizontal radius of
    // the ring.
    std::vector<int> radii;
    for (const auto &r : p.Ops("Ellipse"))
        if (r.PenColor == 0x00FE00)
            radii.push_back((r.Args[2] - r.Args[0]) / 2);
    // labels on the axis: from the maximum down to the minimum, both included
    const int xr = s->XRadius();
    EXPECT_EQ(radii, (std::vector<int>{xr, int(std::lround(xr * 0.75)), int(std::lround(xr * 0.5)),
                                       int(std::lround(xr * 0.25)), 0}));
    // labels between the ticks: neither end gets a ring
    p.chart.LeftAxis()->SetLabelsOnAxis(false);
    // Both the recording and the list are emptied, or the five rings of the first pass would be
    // counted again. The rings at 100 and 0 drop out and those at 75, 50 and 25 remain.
    p.Draw();
    radii.clear();
    for (const auto &r : p.Ops("Ellipse"))
        if (r.PenColor == 0x00FE00)
            radii.push_back((r.Args[2] - r.Args[0]) / 2);
    EXPECT_EQ(radii, (std::vector<int>{int(std::lround(xr * 0.75)), int(std::lround(xr * 0.5)),
                                       int(std::lround(xr * 0.25))}));
}

TEST(PolarSeries, OnlyTheFirstOfTwoDrawsTheBackgroundAndOnlyTheLastTheGrid)
{
    PolarChart p;
    auto *a = p.Add();
    auto *b = p.Add();
    a->AddPolar(0, 10);
    b->AddPolar(0, 20);
    // Different pen colours show which series drew the circle: the first does so once, and the
    // second must not paint over it.
    a->CirclePen()->SetColor(0x0000FD);
    b->CirclePen()->SetColor(0x0000FC);
    p.Draw();
    int first = 0, second = 0;
    for (const auto &r : p.Ops("Ellipse")) {
        first += r.PenColor == 0x0000FD;
        second += r.PenColor == 0x0000FC;
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(RadarSeries, FivePointsMakePentagonalRingsFromTwelveOClock)
{
    PolarChart p;
    auto *s = p.Add<TRadarSeries>();
    // No angles are given: five values divide the circle into steps of 360 / 5 = 72 degrees.
    for (double v : {80.0, 60.0, 40.0, 70.0, 50.0})
        s->AddValue(v);
    p.Draw();
    EXPECT_EQ(s->SideCount(), 5);
    EXPECT_EQ(s->RotationAngle(), 90);
    EXPECT_EQ(s->PointPixelPosition(0), Expected(*s, 0, 80, 90));
    // The second point ends at 72 + 90 = 162 degrees, to the upper left, so the points run
    // counterclockwise from the top.
    EXPECT_EQ(s->PointPixelPosition(1), Expected(*s, 72, 60, 90));
    // the outer ring is a pentagon: six vertices, the last the first
    std::vector<TPoint> ring;
    for (const auto &r : p.Ops("LineTo"))
        if (r.PenColor == s->CirclePen()->Color())
            ring.emplace_back(r.Args[0], r.Args[1]);
    // Must hold before the ring is indexed up to 5.
    ASSERT_GE(ring.size(), 6u);
    EXPECT_EQ(ring[0], s->PointOnCircle(0, s->XRadius(), s->YRadius()));
    EXPECT_EQ(ring[5], ring[0]);
}

TEST(RadarSeries, LabelsAreThePointLabels)
{
    PolarChart p;
    auto *s = p.Add<TRadarSeries>();
    // The first value has a text and the second has none. The second then shows its index, 1, and
    // not its value, 2.
    s->AddValue(1, "Cars");
    s->AddValue(2);
    EXPECT_EQ(s->CircleLabelText(0, 0), "Cars");
    EXPECT_EQ(s->CircleLabelText(1, 0), "1");
}

TEST(PolarBarSeries, EachPointIsARadialLineFromTheCentre)
{
    PolarChart p;
    auto *s = p.Add<TPolarBarSeries>();
    s->Pointer()->SetVisible(false);
    s->AddPolar(30, 50);
    s->AddPolar(150, 90);
    p.Draw();
    std::vector<TPoint> ends;
    for (const auto &r : p.Ops("LineTo"))
        if (r.PenColor == s->Pen.Color())
            ends.emplace_back(r.Args[0], r.Args[1]);
    // Exactly one line end for each point shows that the bars are not joined to each other and no
    // closing line is drawn.
    EXPECT_EQ(ends, (std::vector<TPoint>{s->PointPixelPosition(0), s->PointPixelPosition(1)}));
}

TEST(PolarSeries, HitTestFindsThePointAndTheFilledTriangle)
{
    PolarChart p;
    auto *s = p.Add();
    s->AddPolar(0, 80);
    s->AddPolar(90, 80);
    // A solid brush fills the triangle between the centre and the two points, which makes its
    // inside count for the hit test.
    s->Brush.SetStyle(Graphics::bsSolid);
    p.Draw();
    const TPoint a = s->PointPixelPosition(0);
    EXPECT_EQ(s->PointIndexAt(a.X, a.Y), 0);
    // A fifth of the radius right and up lies within the triangle, whose slanted side runs between
    // the points at 80. The hit reports index 0, the point where the triangle starts. The last
    // probe is in the opposite quarter and finds nothing.
    const TPoint inside(s->CircleXCenter() + s->XRadius() / 5, s->CircleYCenter() - s->YRadius() / 5);
    EXPECT_EQ(s->PointIndexAt(inside.X, inside.Y), 0);
    EXPECT_EQ(s->PointIndexAt(s->CircleXCenter() - s->XRadius() / 2, s->CircleYCenter() + s->YRadius() / 4), -1);
}

// ---------------------------------------------------------------------------------
// Wind rose and clock

struct CompassCase {
    const char *name;
    double angle;
    const char *label;
};

// Each case gives an angle and the label expected for it.
class WindRoseLabels : public ::testing::TestWithParam<CompassCase> {};

TEST_P(WindRoseLabels, CompassNames)
{
    const CompassCase &k = GetParam();
    // The label depends on the angle alone, so the series needs neither a chart nor a drawing.
    TWindRoseSeries s(nullptr);
    EXPECT_EQ(s.CircleLabelText(0, k.angle), k.label);
}

// Angles run counterclockwise from north, so 90 is west and 270 east. A name appears only at its
// own angle, not at the nearest one: 22 gives an empty text and 22.5 gives NNW, while 15.4 is
// taken as 15.
INSTANTIATE_TEST_SUITE_P(Angles, WindRoseLabels,
                         ::testing::Values(CompassCase{"north", 0, "N"}, CompassCase{"between", 22, ""},
                                           CompassCase{"half_step", 22.5, "NNW"}, CompassCase{"rounded", 15.4, "NNNW"},
                                           CompassCase{"west", 90, "W"}, CompassCase{"east", 270, "E"},
                                           CompassCase{"full", 360, "N"}, CompassCase{"ene", 292.5, "ENE"}),
                         [](const ::testing::TestParamInfo<CompassCase> &p) { return std::string(p.param.name); });

TEST(WindRoseSeries, MirroredLabelsAndAngles)
{
    PolarChart p;
    auto *s = p.Add<TWindRoseSeries>();
    EXPECT_TRUE(s->CircleLabels());
    EXPECT_EQ(s->RotationAngle(), 90);
    s->SetMirrorLabels(true);
    // Mirrored, 90 is read as 360 - 90 = 270, which is east.
    EXPECT_EQ(s->CircleLabelText(0, 90), "E");
    s->AddPolar(90, 100);
    s->SetMirrorAngles(true);
    p.Draw();
    // 360 - 90 with the rotation of 90 lies at three o'clock
    EXPECT_EQ(s->PointPixelPosition(0), Expected(*s, 270, 100, 90));
    // 270 + 90 makes a full turn, and radius 100 reaches the rim, so x is exactly one radius right
    // of the centre.
    EXPECT_EQ(s->PointPixelPosition(0).X, s->CircleXCenter() + s->XRadius());
}

TEST(ClockSeries, HandsPointAtTheTime)
{
    PolarChart p;
    auto *s = p.Add<TClockSeries>();
    // 210 of 1440 minutes, as a fraction of a day.
    s->OnGetTime = [](TClockSeries *, double &t) { t = (3 * 60 + 30) / 1440.0; };
    s->PenHours()->SetColor(0x0000FB);
    p.Draw();
    // 3:30: the hour hand 105 degrees clockwise from the top
    const TPoint end = s->HandEnd(1.3, 255);
    // Hands use counterclockwise angles: 360 - 105 = 255, plus the quarter turn that puts 0 at the
    // top. The length is in halves of the radius, so 1.3 reaches 0.65 of the way to the rim.
    const double t = (255 + 90) * Pi / 180;
    EXPECT_EQ(end, TPoint(s->CircleXCenter() + int(std::lround(std::cos(t) * 1.3 * s->XRadius() / 2)),
                          s->CircleYCenter() - int(std::lround(std::sin(t) * 1.3 * s->YRadius() / 2))));
    // At 345 degrees the end lies to the right of the centre and a little below it, which also
    // catches a wrong sign in the formula above.
    EXPECT_GT(end.X, s->CircleXCenter());
    EXPECT_GT(end.Y, s->CircleYCenter());
    s->SetStyle(TeeRose::cssDecimal);
    EXPECT_EQ(s->CircleLabelText(0, 0), "12");
    // The hour follows from the clockwise angle: (360 - 270) / 30 = 3, and 330 gives 1. Angle 0
    // reads 12 and never 0.
    EXPECT_EQ(s->CircleLabelText(3, 270), "3");
    s->SetStyle(TeeRose::cssRoman);
    EXPECT_EQ(s->CircleLabelText(0, 0), "XII");
    EXPECT_EQ(s->CircleLabelText(1, 330), "I");
}

TEST(ClockSeries, TicksEverySecondAndListsTheTimeShown)
{
    PolarChart p;
    auto *s = p.Add<TClockSeries>();
    EXPECT_EQ(s->Timer()->Interval(), 1000);
    EXPECT_TRUE(s->Timer()->Enabled());
    // 14:05:09 is 50709 of the day's 86400 seconds.
    s->OnGetTime = [](TClockSeries *, double &t) { t = (14 * 3600 + 5 * 60 + 9) / 86400.0; };
    EXPECT_EQ(s->LegendItemCount(), 1);
    EXPECT_EQ(s->LegendItemColor(0), clNone);
    EXPECT_EQ(s->LegendItemText(0, TeEngine::ltsPlain), "14:05:09");
    // a tick repaints and leaves the timer running
    s->Timer()->Timer();
    EXPECT_TRUE(s->Timer()->Enabled());
}

TEST(ClockSeries, LeavingTheChartGivesBackItsAxes)
{
    TChart chart(nullptr);
    // Set explicitly so that the restored value can be told from the hidden state the clock brings
    // about when it joins the chart.
    chart.SetAxisVisible(true);
    auto *s = chart.AddSeriesOfClass<TClockSeries>();
    EXPECT_FALSE(chart.AxisVisible());
    // One spoke for each hour: 360 / 12.
    EXPECT_EQ(s->AngleIncrement(), 30);
    s->SetParentChart(nullptr);
    EXPECT_TRUE(chart.AxisVisible());
    // Once detached, the series is deleted here by the test.
    delete s;
}

// ---------------------------------------------------------------------------------
// Registration and the stored form

TEST(PolarKinds, RegisteredWithTheirPagesAndEditors)
{
    TeeStore::RegisterChartClasses();
    TeePolar::Register();
    TeeRose::Register();
    using kindchecks::Entry;
    // Each entry names the class, its gallery title, its page and its editor. The register calls
    // above must come first.
    for (const Entry &e : {Entry{"TPolarSeries", "Polar", "Extended", "TPolarSeriesEditor", 2},
                           Entry{"TRadarSeries", "Radar", "Extended", "TPolarSeriesEditor", 2},
                           Entry{"TPolarBarSeries", "Polar Bar", "Extended", "TPolarSeriesEditor", 2},
                           Entry{"TWindRoseSeries", "Wind Rose", "Other", "TWindRoseEditor", 1},
                           Entry{"TClockSeries", "Clock", "Other", "TClockEditor", 1}})
        kindchecks::ExpectRegistered(e);
}

// The parameter chooses the form: true writes text, false writes binary.
class PolarStream : public ::testing::TestWithParam<bool> {};

TEST_P(PolarStream, EveryKindComesBackUnchanged)
{
    TeeStore::RegisterChartClasses();
    TeePolar::Register();
    TeeRose::Register();
    TChart original(nullptr);
    auto *polar = static_cast<TPolarSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TPolarSeries>()));
    // The settings below touch plain values, pens, a font, a brush and points, so that a property
    // lost in storing shows up in the checks or in the final comparison.
    polar->AddPolar(10, 20, "a");
    polar->AddPolar(100, 40);
    polar->SetCircleLabels(true);
    polar->SetCircleLabelsRotated(true);
    polar->SetLabelsMargin(7);
    polar->SetCloseCircle(false);
    polar->SetTransparency(30);
    polar->SetTreatNulls(Series::tnSkip);
    polar->CirclePen()->SetColor(0x123456);
    polar->CircleLabelsFont()->SetSize(11);
    polar->Brush.SetStyle(Graphics::bsSolid);
    auto *radar = static_cast<TRadarSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TRadarSeries>()));
    radar->AddValue(5, "Cars");
    auto *bar = static_cast<TPolarBarSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TPolarBarSeries>()));
    bar->AddPolar(45, 3);
    auto *rose = static_cast<TWindRoseSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TWindRoseSeries>()));
    rose->AddPolar(90, 7);
    rose->SetMirrorAngles(true);
    rose->SetMirrorLabels(true);
    auto *clock = static_cast<TClockSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TClockSeries>()));
    clock->SetStyle(TeeRose::cssDecimal);
    clock->PenSeconds()->SetColor(0x00FF00);
    const bool asText = GetParam();

    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    // Stops the test before the series are fetched by index; they come back in the order they were
    // created.
    ASSERT_EQ(loaded.SeriesCount(), 5);
    auto *p2 = dynamic_cast<TPolarSeries *>(loaded.SeriesAt(0));
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->Count(), 2);
    EXPECT_EQ(p2->AngleValues()->Value(1), 100);
    EXPECT_EQ(p2->RadiusValues()->Value(1), 40);
    EXPECT_EQ(p2->PointLabel(0), "a");
    EXPECT_TRUE(p2->CircleLabels());
    EXPECT_TRUE(p2->CircleLabelsRotated());
    EXPECT_EQ(p2->LabelsMargin(), 7);
    EXPECT_FALSE(p2->CloseCircle());
    EXPECT_EQ(p2->Transparency(), 30);
    EXPECT_EQ(p2->TreatNulls(), Series::tnSkip);
    EXPECT_EQ(p2->CirclePen()->Color(), TColor(0x123456));
    EXPECT_EQ(p2->CircleLabelsFont()->Size(), 11);
    EXPECT_EQ(p2->Brush.Style(), Graphics::bsSolid);
    // These two are checked here by class only; their points are covered by the comparison of the
    // written forms.
    EXPECT_NE(dynamic_cast<TRadarSeries *>(loaded.SeriesAt(1)), nullptr);
    EXPECT_NE(dynamic_cast<TPolarBarSeries *>(loaded.SeriesAt(2)), nullptr);
    auto *r2 = dynamic_cast<TWindRoseSeries *>(loaded.SeriesAt(3));
    ASSERT_NE(r2, nullptr);
    EXPECT_TRUE(r2->MirrorAngles());
    EXPECT_TRUE(r2->MirrorLabels());
    auto *c2 = dynamic_cast<TClockSeries *>(loaded.SeriesAt(4));
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->Style(), TeeRose::cssDecimal);
    EXPECT_EQ(c2->PenSeconds()->Color(), TColor(0x00FF00));

    // Writing the loaded chart again must give identical bytes, which also covers properties that
    // have no check of their own above.
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, PolarStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });

// ---------------------------------------------------------------------------------
// The gallery's 2D/3D switch, called as the gallery calls it: through the common series type

namespace {

// The function adds the kind to a given chart and returns it as the common series type, so the
// call in the test goes through that type and not the concrete class.
struct GallerySwitchCase {
    const char *name;
    std::function<TCustomChartSeries *(PolarChart &)> add;
    bool follows3D;
};

class PolarGallerySwitch : public ::testing::TestWithParam<GallerySwitchCase> {};

} // namespace

TEST_P(PolarGallerySwitch, ThreeDFollowsTheSwitchOnlyWhereTheKindAllowsIt)
{
    PolarChart c;
    TCustomChartSeries *s = GetParam().add(c);
    // The chart starts flat, so a kind that does not follow the switch must leave it flat here.
    // Switching back must end flat for every kind.
    s->SetGalleryView3D(true);
    EXPECT_EQ(c.chart.View3D(), GetParam().follows3D);
    s->SetGalleryView3D(false);
    EXPECT_FALSE(c.chart.View3D());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PolarGallerySwitch,
    ::testing::Values(GallerySwitchCase{"Polar", [](PolarChart &c) -> TCustomChartSeries * { return c.Add<TPolarSeries>(); }, true},
                      GallerySwitchCase{"Radar", [](PolarChart &c) -> TCustomChartSeries * { return c.Add<TRadarSeries>(); }, true},
                      GallerySwitchCase{"WindRose", [](PolarChart &c) -> TCustomChartSeries * { return c.Add<TWindRoseSeries>(); }, false},
                      GallerySwitchCase{"Clock", [](PolarChart &c) -> TCustomChartSeries * { return c.Add<TClockSeries>(); }, false}),
    [](const ::testing::TestParamInfo<GallerySwitchCase> &p) { return std::string(p.param.name); });
