// The dial gauge: the hand at the angle of its value, the scale's labels, and the
// value kept inside the scale when its ends move.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/series/TeeGauges.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/GaugeCharts.h"
#include "chart/series/tests/KindChecks.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct PlainGaugeChart : gaugecharts::GaugeChart<TGaugeSeries> {
    // The hand's direction seen from the centre: 0 degrees left, 90 up.
    double HandDegrees() const
    {
        const double dx = gauge->CircleXCenter() - gauge->HandEnd().X;
        const double dy = gauge->CircleYCenter() - gauge->HandEnd().Y;
        double a = std::atan2(dy, dx) * 180 / M_PI;
        return a < 0 ? a + 360 : a;
    }
};

struct AngleCase {
    const char *name;
    double minimum, maximum, value, totalAngle;
    int rotation;
    double degrees; // where the hand must point, 0 left, 90 up
};

class GaugeHand : public ::testing::TestWithParam<AngleCase> {};

} // namespace

TEST_P(GaugeHand, PointsAtTheValuesAngle)
{
    const AngleCase &k = GetParam();
    PlainGaugeChart g;
    g.gauge->SetMaximum(k.maximum);
    g.gauge->SetMinimum(k.minimum);
    g.gauge->SetTotalAngle(k.totalAngle);
    g.gauge->SetRotationAngle(k.rotation);
    g.gauge->SetValue(k.value);
    g.Draw();
    // the hand's end lies HandDistance inside the circle, so its direction is exact
    // to within the rounding of one pixel at that radius
    const double r = g.gauge->XRadius() - g.gauge->HandDistance();
    ASSERT_GT(r, 50);
    const double tolerance = 180 / M_PI / r * 1.5;
    double diff = std::fabs(g.HandDegrees() - k.degrees);
    diff = std::min(diff, 360 - diff);
    EXPECT_LT(diff, tolerance) << g.HandDegrees();
    EXPECT_NEAR(std::hypot(g.gauge->HandEnd().X - g.gauge->CircleXCenter(),
                           g.gauge->HandEnd().Y - g.gauge->CircleYCenter()),
                r, 1.5);
    // the hand is drawn as a line between its ends
    bool drawn = false;
    for (const auto &rec : g.canvas.Records())
        drawn |= rec.Op == "LineTo" && rec.Args == std::vector<int>{g.gauge->HandEnd().X, g.gauge->HandEnd().Y};
    EXPECT_TRUE(drawn);
}

// With the defaults the scale runs from the upper left (45 degrees) over the top to
// the upper right (135 degrees).
INSTANTIATE_TEST_SUITE_P(Values, GaugeHand,
                         ::testing::Values(AngleCase{"Minimum", 0, 100, 0, 90, 135, 45},
                                           AngleCase{"Middle", 0, 100, 50, 90, 135, 90},
                                           AngleCase{"Maximum", 0, 100, 100, 90, 135, 135},
                                           AngleCase{"Quarter", 0, 100, 25, 90, 135, 67.5},
                                           AngleCase{"OffsetScale", 50, 150, 100, 180, 180, 90},
                                           AngleCase{"HalfCircleStart", 0, 10, 0, 180, 90, 270},
                                           AngleCase{"EmptyScale", 5, 5, 5, 90, 135, 90}),
                         [](const ::testing::TestParamInfo<AngleCase> &p) { return std::string(p.param.name); });

TEST(Gauge, FullCircleLabelsEachAngleOnce)
{
    PlainGaugeChart g;
    g.chart.LeftAxis()->SetIncrement(25);
    g.gauge->SetTotalAngle(360);
    g.Draw();
    EXPECT_EQ(g.gauge->LabelledValues(), (std::vector<double>{0, 25, 50, 75}));
    g.gauge->SetTotalAngle(270);
    g.Draw();
    EXPECT_EQ(g.gauge->LabelledValues(), (std::vector<double>{0, 25, 50, 75, 100}));
    g.gauge->SetMaximum(0);
    g.Draw();
    EXPECT_TRUE(g.gauge->LabelledValues().empty());
}

TEST(Gauge, ScaleEndsPullTheValueAndChangesAreReported)
{
    PlainGaugeChart g;
    int changes = 0;
    g.gauge->OnChange = [&](TObject *) { ++changes; };
    g.gauge->SetValue(70);
    EXPECT_EQ(changes, 1);
    g.gauge->SetValue(70);
    EXPECT_EQ(changes, 1);
    g.gauge->SetMaximum(60);
    EXPECT_DOUBLE_EQ(g.gauge->Value(), 60);
    EXPECT_EQ(changes, 2);
    g.gauge->SetMinimum(65);
    EXPECT_DOUBLE_EQ(g.gauge->Value(), 65);
    // a gauge holds one value: adding sets it
    g.gauge->AddValue(61);
    EXPECT_EQ(g.gauge->PointCount(), 1);
    EXPECT_DOUBLE_EQ(g.gauge->Value(), 61);
}

TEST(Gauge, AttachingMakesTheChartFlatAndTheHandIsHit)
{
    PlainGaugeChart g;
    EXPECT_FALSE(g.chart.View3D());
    EXPECT_EQ(g.chart.LeftAxis()->TickLength(), 14);
    g.gauge->SetValue(50);
    g.Draw();
    const TPoint s = g.gauge->HandStart(), e = g.gauge->HandEnd();
    EXPECT_EQ(g.gauge->PointIndexAt((s.X + e.X) / 2, (s.Y + e.Y) / 2), 0);
    EXPECT_EQ(g.gauge->PointIndexAt((s.X + e.X) / 2 + 10, (s.Y + e.Y) / 2), -1);
}

TEST(Gauge, RegisteredWrittenBackAndPictured)
{
    TeeStore::RegisterChartClasses();
    TeeGauges::Register();
    kindchecks::ExpectRegistered({"TGaugeSeries", "Gauge", "Gauges", "TGaugeSeriesEditor", 1});
    TChart chart(nullptr);
    auto *g = static_cast<TGaugeSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TGaugeSeries>()));
    g->SetValue(42);
    g->SetTotalAngle(270);
    g->SetHandStyle(TeeGauges::hsTriangle);
    g->EndPoint()->SetVisible(true);
    for (bool asText : {false, true}) {
        const std::string written = kindchecks::Written(chart, asText);
        TChart loaded(nullptr);
        kindchecks::Read(written, loaded);
        ASSERT_EQ(loaded.SeriesCount(), 1);
        auto *l = dynamic_cast<TGaugeSeries *>(loaded.SeriesAt(0));
        ASSERT_NE(l, nullptr);
        EXPECT_DOUBLE_EQ(l->Value(), 42);
        EXPECT_EQ(kindchecks::Written(loaded, asText), written);
    }
    kindchecks::ExpectPreviewShowsSeries("TGaugeSeries", "Gauges");
}

// A dial chart the user switched to 3D, with walls and its own tick lengths, comes back as it
// was saved: only a gauge added to a chart sets the chart up, not one read with it.
TEST(Gauge, AChartSwitchedTo3DIsReadBackIn3D)
{
    TeeStore::RegisterChartClasses();
    TeeGauges::Register();
    TChart chart(nullptr);
    auto *g = static_cast<TGaugeSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TGaugeSeries>()));
    g->SetValue(42);
    ASSERT_FALSE(chart.View3D());
    chart.SetView3D(true);
    chart.SetView3DWalls(true);
    chart.LeftAxis()->SetTickLength(9);
    chart.LeftAxis()->SetMinorTickLength(3);
    for (bool asText : {false, true}) {
        SCOPED_TRACE(asText ? "text" : "binary");
        const std::string written = kindchecks::Written(chart, asText);
        TChart loaded(nullptr);
        kindchecks::Read(written, loaded);
        EXPECT_TRUE(loaded.View3D());
        EXPECT_TRUE(loaded.View3DWalls());
        EXPECT_EQ(loaded.LeftAxis()->TickLength(), 9);
        EXPECT_EQ(loaded.LeftAxis()->MinorTickLength(), 3);
        EXPECT_EQ(kindchecks::Written(loaded, asText), written);
    }
}

TEST(Gauge, StaysFlatAndRoundOnTheGallerysThreeDSwitch)
{
    TeeStore::RegisterChartClasses();
    TeeGauges::Register();
    kindchecks::GalleryWindow window;
    TChartGalleryPanel *panel = window.panel;
    panel->CreateGalleryPage("Gauges");
    TGalleryChart *dial = window.PreviewOf("TGaugeSeries");
    ASSERT_NE(dial, nullptr);
    auto *g = static_cast<TGaugeSeries *>(dial->SeriesAt(0));
    panel->SetView3D(false);
    g->SetCircled(false);
    panel->SetView3D(true);
    EXPECT_FALSE(dial->View3D());
    EXPECT_TRUE(g->Circled());
    // another kind on the same switch does turn 3D: the switch itself works
    PlainGaugeChart other;
    TLineSeries *line = other.chart.AddSeriesOfClass<TLineSeries>();
    line->SetGalleryView3D(true);
    EXPECT_TRUE(other.chart.View3D());
}
