// The framed gauges: the dial's needle at the angle of its value, the linear bar's
// indicator length, the numeric gauge's texts, bands of several gauges, and each
// kind written and read back; the digit fonts lit where their outlines put bars and dots.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeFilters.h"
#include "chart/series/TeeCircularGauge.h"
#include "chart/series/TeeGauges.h"
#include "chart/series/TeeLinearGauge.h"
#include "chart/series/TeeNumericGauge.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/GaugeCharts.h"
#include "chart/series/tests/KindChecks.h"
#include "platform/graphics/QtBridge.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using gaugecharts::GaugeChart;

namespace {

struct DialCase {
    const char *name;
    double minimum, maximum, value, totalAngle, rotation;
};

class DialNeedle : public ::testing::TestWithParam<DialCase> {};

} // namespace

// The needle's tip lies at the value's angle, counted from straight down and
// turning clockwise from a start that centres the scale's gap at the bottom.
TEST_P(DialNeedle, TipPointsAtTheValuesAngle)
{
    const DialCase &k = GetParam();
    GaugeChart<TCircularGauge> g;
    g.gauge->SetMaximum(k.maximum);
    g.gauge->SetMinimum(k.minimum);
    g.gauge->SetTotalAngle(k.totalAngle);
    g.gauge->SetRotationAngle(k.rotation);
    g.gauge->SetValue(k.value);
    g.Draw();
    const double expected = (360 - k.totalAngle) / 2 + k.rotation +
                            (k.value - k.minimum) * k.totalAngle / (k.maximum - k.minimum);
    const TPoint tip = g.gauge->Needle()[3];
    const double dx = g.gauge->XCenter() - tip.X, dy = tip.Y - g.gauge->YCenter();
    // independent of the code's own conversion: 0 degrees is down, 90 left
    double seen = std::atan2(dx, dy) * 180 / M_PI;
    double diff = std::fmod(std::fabs(seen - expected), 360.0);
    diff = std::min(diff, 360 - diff);
    const double length = std::hypot(dx, dy);
    ASSERT_GT(length, 40);
    EXPECT_LT(diff, 180 / M_PI * 1.5 / length) << seen << " vs " << expected;
    // the needle's length is 100 - Distance percent of the radius inside the ticks
    const int radius = std::min(g.gauge->XRadius(), g.gauge->YRadius()) - g.gauge->Ticks()->VertSize();
    EXPECT_NEAR(length, std::lrint(0.7 * radius), 1.5);
    std::vector<int> polygon;
    for (const TPoint &p : g.gauge->Needle()) {
        polygon.push_back(p.X);
        polygon.push_back(p.Y);
    }
    EXPECT_TRUE(g.Drew("Polygon", polygon));
}

INSTANTIATE_TEST_SUITE_P(Values, DialNeedle,
                         ::testing::Values(DialCase{"Minimum", 0, 100, 0, 300, 0},
                                           DialCase{"Middle", 0, 100, 50, 300, 0},
                                           DialCase{"Maximum", 0, 100, 100, 300, 0},
                                           DialCase{"OffsetScaleMiddleIsUp", 50, 150, 100, 300, 0},
                                           DialCase{"HalfDial", 0, 10, 2.5, 180, 0},
                                           DialCase{"Rotated", 0, 100, 25, 270, 45}),
                         [](const ::testing::TestParamInfo<DialCase> &p) { return std::string(p.param.name); });

TEST(CircularGauge, MiddleOfAnOffsetScalePointsStraightUpAndLabelsBothEnds)
{
    GaugeChart<TCircularGauge> g;
    g.gauge->SetMinimum(50);
    g.gauge->SetMaximum(150);
    g.gauge->SetValue(100);
    g.Draw();
    EXPECT_EQ(g.gauge->Needle()[3].X, g.gauge->XCenter());
    EXPECT_LT(g.gauge->Needle()[3].Y, g.gauge->YCenter());
    ASSERT_FALSE(g.gauge->Labels().empty());
    EXPECT_EQ(g.gauge->Labels().front().Text, "50");
    EXPECT_EQ(g.gauge->Labels().back().Text, "150");
    // a full circle labels both ends, at the same place
    g.gauge->SetTotalAngle(360);
    g.Draw();
    EXPECT_EQ(g.gauge->Labels().front().Value, 50);
    EXPECT_EQ(g.gauge->Labels().back().Value, 150);
    // a one-pixel needle when no length is left
    g.gauge->CircularHand()->SetDistance(100);
    g.Draw();
    EXPECT_EQ(g.gauge->NeedleLength(), 1);
    EXPECT_EQ(std::hypot(g.gauge->Needle()[3].X - g.gauge->XCenter(), g.gauge->Needle()[3].Y - g.gauge->YCenter()), 1);
    // drawing leaves the hand's own size alone
    EXPECT_EQ(g.gauge->CircularHand()->VertSize(), 30);
}

TEST(CircularGauge, BandsWidenAlongTheArcAndAnEmptyRangeDrawsNothing)
{
    GaugeChart<TCircularGauge> g;
    g.Draw();
    ASSERT_EQ(g.gauge->Bands().size(), 2u); // red 80..100, green 0..70
    const std::vector<TPoint> &red = g.gauge->Bands()[0];
    ASSERT_GT(red.size(), 4u);
    const int half = int(red.size()) / 2;
    auto width = [&](int i) {
        const TPoint o = red[std::size_t(i)], in = red[red.size() - 1 - std::size_t(i)];
        return std::hypot(o.X - in.X, o.Y - in.Y);
    };
    EXPECT_GT(width(half - 1), width(0));
    g.gauge->RedLine()->SetStartValue(90);
    g.gauge->RedLine()->SetEndValue(90);
    g.Draw();
    EXPECT_EQ(g.gauge->Bands().size(), 1u);
}

TEST(CircularGauge, UprightLabelsAreCentredOverTheirTicksAtTheTop)
{
    GaugeChart<TCircularGauge> g;
    g.gauge->SetRotateLabels(false);
    g.Draw();
    bool top = false;
    for (const auto &l : g.gauge->Labels())
        if (l.Value == 50) {
            top = true;
            const int w = g.canvas.TextWidth(l.Text);
            // the label's middle lies on the vertical through the centre
            EXPECT_NEAR(l.At.X + w / 2.0, g.gauge->XCenter(), 1.5);
        }
    EXPECT_TRUE(top);
}

namespace {
struct BarCase {
    const char *name;
    double minimum, maximum, value;
    bool horizontal;
    double share; // part of the bar the indicator covers
};
class LinearIndicator : public ::testing::TestWithParam<BarCase> {};
} // namespace

TEST_P(LinearIndicator, CoversTheValuesShareOfTheBar)
{
    const BarCase &k = GetParam();
    GaugeChart<TLinearGauge> g;
    g.gauge->SetHorizontal(k.horizontal);
    g.gauge->SetMinimum(k.minimum);
    g.gauge->SetMaximum(k.maximum);
    g.gauge->SetValue(k.value);
    g.Draw();
    const TRect inner = g.gauge->InnerBounds(), bar = g.gauge->BarBounds();
    const int innerLength = k.horizontal ? inner.Right - inner.Left : inner.Bottom - inner.Top;
    const int length = k.horizontal ? bar.Right - bar.Left : bar.Bottom - bar.Top;
    EXPECT_EQ(length, std::lrint(0.8 * innerLength));
    const TRect hand = g.gauge->HandBounds();
    const int covered = k.horizontal ? hand.Right - hand.Left : hand.Bottom - hand.Top;
    EXPECT_NEAR(covered, k.share * length, 1.0);
    if (covered > 0) {
        // it starts where the scale starts: the left end, or the bottom of a vertical bar
        if (k.horizontal)
            EXPECT_EQ(hand.Left, bar.Left);
        else
            EXPECT_EQ(hand.Bottom, bar.Bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, LinearIndicator,
                         ::testing::Values(BarCase{"Zero", 0, 100, 0, true, 0},
                                           BarCase{"Half", 0, 100, 50, true, 0.5},
                                           BarCase{"Full", 0, 100, 100, true, 1},
                                           BarCase{"OffsetScale", 50, 150, 75, true, 0.25},
                                           BarCase{"BeyondTheEndStopsAtIt", 0, 100, 150, true, 1},
                                           BarCase{"BelowTheStartDrawsNothing", 0, 100, -20, true, 0},
                                           BarCase{"EndsGivenUpsideDown", 100, 0, 25, true, 0.25},
                                           BarCase{"Vertical", 0, 100, 30, false, 0.3}),
                         [](const ::testing::TestParamInfo<BarCase> &p) { return std::string(p.param.name); });

TEST(LinearGauge, ElevenLabelsAndTheLargestValueStays)
{
    GaugeChart<TLinearGauge> g;
    g.gauge->SetValue(20);
    g.Draw();
    std::vector<double> want;
    for (int i = 0; i <= 10; ++i)
        want.push_back(i * 10);
    EXPECT_EQ(g.gauge->LabelledValues(), want);
    g.gauge->SetHorizontal(false);
    g.Draw();
    std::reverse(want.begin(), want.end());
    EXPECT_EQ(g.gauge->LabelledValues(), want);
    g.gauge->SetHorizontal(true);
    g.gauge->SetValue(150);
    g.gauge->SetValue(20);
    EXPECT_EQ(g.gauge->MaxValue(), 150);
    g.gauge->SetMaximum(g.gauge->Minimum());
    g.Draw();
    EXPECT_TRUE(g.gauge->LabelledValues().empty());
    EXPECT_EQ(g.gauge->HandBounds(), TRect());
}

TEST(NumericGauge, ShowsTheFormattedValueInsideItsFace)
{
    GaugeChart<TNumericGauge> g;
    int changes = 0;
    g.gauge->OnChange = [&](TObject *) { ++changes; };
    g.gauge->SetValueFormat("0.00");
    g.gauge->SetValue(12.5);
    EXPECT_EQ(changes, 1);
    g.gauge->SetValue(12.5);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(g.gauge->Markers().Count(), 3);
    EXPECT_EQ(g.gauge->ValueMarker()->Text(), "12.50");
    EXPECT_EQ(g.gauge->UnitsMarker()->Text(), "MHz");
    EXPECT_EQ(g.gauge->TextMarker()->Text(), "FREQ");
    g.Draw();
    const TRect inner = g.gauge->InnerBounds();
    bool shown = false;
    for (const auto &r : g.canvas.Records())
        if (r.Op == "TextOut" && r.Text == "12.50") {
            shown = true;
            EXPECT_TRUE(TeCanvas::XYInRect(r.Args[0], r.Args[1], inner));
            EXPECT_EQ(r.FontName, TeeNumericGauge::LEDFontName);
        }
    EXPECT_TRUE(shown);
    // the markers are the gauge's, not tools of the chart
    EXPECT_EQ(g.chart.Tools().Count(), 0);
    g.gauge->SetDigitalFont(TeeNumericGauge::dfDot);
    g.Draw();
    for (const auto &r : g.canvas.Records())
        if (r.Op == "TextOut" && r.Text == "12.50") {
            EXPECT_EQ(r.FontName, TeeNumericGauge::LCDFontName);
        }
}

TEST(NumericGauge, TwoGaugesShareTheChartHeight)
{
    GaugeChart<TNumericGauge> g;
    auto *second = g.chart.AddSeriesOfClass<TLinearGauge>();
    g.Draw();
    const int h = (g.chart.ChartRect.Bottom - g.chart.ChartRect.Top) / 2;
    EXPECT_EQ(g.gauge->GaugeBounds().Top, g.chart.ChartRect.Top);
    EXPECT_EQ(g.gauge->GaugeBounds().Bottom - g.gauge->GaugeBounds().Top, h - 3);
    EXPECT_EQ(second->GaugeBounds().Top, g.chart.ChartRect.Top + h);
    EXPECT_EQ(g.gauge->PointIndexAt(g.gauge->GaugeBounds().Left + 5, g.gauge->GaugeBounds().Top + 5), 0);
    EXPECT_EQ(g.gauge->PointIndexAt(g.gauge->GaugeBounds().Left + 5, second->GaugeBounds().Top + 5), -1);
    // a frame of no width leaves the face the whole gauge
    g.gauge->Frame()->SetWidth(0);
    g.Draw();
    EXPECT_EQ(g.gauge->InnerBounds(), g.gauge->GaugeBounds());
}

TEST(NumericGauge, AMarkerListOfAnotherClassIsRefusedAndChangesNothing)
{
    GaugeChart<TNumericGauge> g;
    g.gauge->UnitsMarker()->SetText("rpm");
    // a list that holds an annotation of another kind
    TMemoryStream bad;
    const std::int32_t one = 1;
    bad.WriteBuffer(&one, sizeof one);
    Classes::RegisterClass<TRectangleTool>();
    TRectangleTool other(nullptr);
    Classes::WriteComponent(bad, &other);
    bad.SetPosition(0);
    EXPECT_THROW(g.gauge->ReadMarkers(bad), EFilerError);
    ASSERT_EQ(g.gauge->Markers().Count(), 3);
    EXPECT_EQ(g.gauge->UnitsMarker()->Text(), "rpm");
    // a count the bytes cannot hold
    TMemoryStream huge;
    const std::int32_t many = 1000000;
    huge.WriteBuffer(&many, sizeof many);
    huge.SetPosition(0);
    EXPECT_THROW(g.gauge->ReadMarkers(huge), EReadError);
    EXPECT_EQ(g.gauge->Markers().Count(), 3);
}

namespace {
void ExpectWrittenBack(TChart &chart)
{
    for (bool asText : {false, true}) {
        const std::string written = kindchecks::Written(chart, asText);
        TChart loaded(nullptr);
        kindchecks::Read(written, loaded);
        ASSERT_EQ(loaded.SeriesCount(), chart.SeriesCount());
        for (int i = 0; i < chart.SeriesCount(); ++i)
            EXPECT_EQ(loaded.SeriesAt(i)->ClassName(), chart.SeriesAt(i)->ClassName());
        EXPECT_EQ(kindchecks::Written(loaded, asText), written) << asText;
    }
}
} // namespace

TEST(GaugeFamily, EachKindIsWrittenAndReadBackUnchanged)
{
    TeeStore::RegisterChartClasses();
    TeeCircularGauge::Register();
    TChart chart(nullptr);
    auto *numeric = static_cast<TNumericGauge *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TNumericGauge>()));
    numeric->SetValue(7);
    numeric->UnitsMarker()->SetText("rpm");
    numeric->Frame()->SetWidth(6);
    auto *linear = static_cast<TLinearGauge *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TLinearGauge>()));
    linear->SetHorizontal(false);
    linear->SetValue(33);
    linear->GreenLine()->SetEndValue(50);
    auto *dial = static_cast<TCircularGauge *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TCircularGauge>()));
    dial->SetValue(64);
    dial->SetTotalAngle(270);
    dial->CircularHand()->SetDistance(20);
    dial->SetRotateLabels(false);
    ExpectWrittenBack(chart);

    const std::string written = kindchecks::Written(chart, true);
    TChart loaded(nullptr);
    kindchecks::Read(written, loaded);
    auto *n = dynamic_cast<TNumericGauge *>(loaded.SeriesAt(0));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Value(), 7);
    ASSERT_EQ(n->Markers().Count(), 3);
    EXPECT_EQ(n->ValueMarker()->Text(), "7");
    EXPECT_EQ(n->UnitsMarker()->Text(), "rpm");
    EXPECT_EQ(n->TextMarker()->Text(), "FREQ");
    auto *l = dynamic_cast<TLinearGauge *>(loaded.SeriesAt(1));
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->Horizontal());
    EXPECT_EQ(l->Value(), 33);
    EXPECT_EQ(l->GreenLine()->EndValue(), 50);
    auto *d = dynamic_cast<TCircularGauge *>(loaded.SeriesAt(2));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Value(), 64);
    EXPECT_EQ(d->TotalAngle(), 270);
    EXPECT_EQ(d->CircularHand()->Distance(), 20);
    EXPECT_TRUE(d->Frame()->Circled());
}

namespace {
// The four gauge kinds, registered with the chart classes.
std::vector<TTeeClassRef> GaugeFamilyKinds()
{
    TeeStore::RegisterChartClasses();
    TeeGauges::Register();
    TeeCircularGauge::Register();
    return {TeeClassOf<TNumericGauge>(), TeeClassOf<TLinearGauge>(), TeeClassOf<TCircularGauge>(),
            TeeClassOf<TGaugeSeries>()};
}
} // namespace

// A gauge's Value is its one point, and a stored chart holds both, the points after the
// settings: a Value that differs from the stored point (a chart edited by hand) is the
// value read, and the chart is saved with it in both places.
TEST(GaugeFamily, AStoredValueIsReadOverTheStoredPoint)
{
    for (const TTeeClassRef &kind : GaugeFamilyKinds()) {
        SCOPED_TRACE(kind.Name());
        TChart chart(nullptr);
        TChartSeries *gauge = Chart::CreateNewSeries(&chart, &chart, kind);
        TypInfo::SetPropText(gauge, "Value", "40");
        std::string text = kindchecks::Written(chart, true);
        const std::size_t at = text.find(" Value = 40.0\n");
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, 13, " Value = 55.0");
        for (int save = 0; save < 2; ++save) {
            TChart loaded(nullptr);
            kindchecks::Read(text, loaded);
            ASSERT_EQ(loaded.SeriesCount(), 1);
            TChartSeries *back = loaded.SeriesAt(0);
            EXPECT_EQ(TypInfo::GetFloatProp(back, "Value"), 55) << "save " << save;
            ASSERT_EQ(back->Count(), 1);
            EXPECT_EQ(back->YValueAt(0), 55);
            if (auto *numeric = dynamic_cast<TNumericGauge *>(back)) {
                EXPECT_EQ(numeric->ValueMarker()->Text(), "55");
            }
            text = kindchecks::Written(loaded, true);
        }
    }
}

// A numeric gauge's value text follows its value however the value came: points added
// one by one (as a change of kind copies the old series' points) show as SetValue does.
TEST(GaugeFamily, ANumericGaugeFilledPointByPointShowsItsValue)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    auto *numeric = static_cast<TNumericGauge *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TNumericGauge>()));
    numeric->ClearPoints();
    numeric->AddPointXY(0, 42);
    EXPECT_EQ(numeric->Value(), 42);
    EXPECT_EQ(numeric->ValueMarker()->Text(), "42");
    numeric->ClearPoints();
    numeric->AddPointXY(3, 17.5, "x");
    EXPECT_EQ(numeric->ValueMarker()->Text(), SysUtils::FormatFloat(numeric->ValueFormat(), 17.5));
}

// A stored gauge that holds no value (a chart saved without its data, or written by
// hand) opens at one value each time, so the file saves one way.
TEST(GaugeFamily, AGaugeStoredWithoutAValueOpensAtOneValue)
{
    for (const TTeeClassRef &kind : GaugeFamilyKinds()) {
        SCOPED_TRACE(kind.Name());
        // the chart saved without its data, and its Value taken out
        std::string text;
        {
            TChart chart(nullptr);
            Chart::CreateNewSeries(&chart, &chart, kind);
            TMemoryStream out;
            TeeStore::WriteChartStream(&chart, out, false, true);
            const std::vector<std::uint8_t> bytes = out.TakeBytes();
            std::istringstream lines(std::string(bytes.begin(), bytes.end()));
            for (std::string line; std::getline(lines, line);)
                if (line.find(" Value = ") == std::string::npos)
                    text += line + "\n";
        }
        std::vector<double> values;
        std::vector<std::string> saves;
        for (int read = 0; read < 6; ++read) {
            TChart loaded(nullptr);
            kindchecks::Read(text, loaded);
            ASSERT_EQ(loaded.SeriesCount(), 1);
            values.push_back(TypInfo::GetFloatProp(loaded.SeriesAt(0), "Value"));
            saves.push_back(kindchecks::Written(loaded, true));
        }
        for (int read = 1; read < 6; ++read) {
            EXPECT_EQ(values[read], values[0]) << "read " << read;
            EXPECT_TRUE(saves[read] == saves[0]) << "read " << read;
        }
    }
}

TEST(GaugeFamily, RegisteredOnTheGaugesPageAndPictured)
{
    TeeStore::RegisterChartClasses();
    TeeCircularGauge::Register();
    kindchecks::ExpectRegistered({"TNumericGauge", "Numeric\rGauge", "Gauges", "TNumericGaugeEditor", 1});
    kindchecks::ExpectRegistered({"TCircularGauge", "Circular\rGauge", "Gauges", "TCircularGaugeEditor", 1});
    // the linear gauge has a second entry for its vertical form
    std::vector<std::pair<std::string, int>> linear;
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
        if (t->SeriesClass && t->SeriesClass.Name() == "TLinearGauge") {
            EXPECT_EQ(*t->GalleryPage, "Gauges");
            linear.emplace_back(*t->Description, t->SubIndex);
        }
    }
    EXPECT_EQ(linear, (std::vector<std::pair<std::string, int>>{{"Linear\rGauge", 0}, {"Vertical", 1}}));
    for (const char *cls : {"TNumericGauge", "TLinearGauge", "TCircularGauge"})
        kindchecks::ExpectPreviewShowsSeries(cls, "Gauges");
}

// The picture: the needle's body lies between the centre and the tip, the bar's
// indicator fills the bar up to the value, in the colours they were given.
TEST(GaugeFamily, PictureShowsNeedleAndIndicatorWhereComputed)
{
    GaugeChart<TCircularGauge> dial;
    dial.chart.SetBounds(0, 0, 300, 300);
    dial.gauge->SetValue(35);
    dial.gauge->CircularHand()->Gradient()->SetVisible(false);
    dial.gauge->CircularHand()->Shadow()->SetVisible(false);
    dial.gauge->CircularHand()->Brush()->SetColor(0x00FF00);
    TBitmap picture(300, 300);
    ChartSample::Render(dial.chart, picture);
    picture.SaveToPngFile("gauge-circular.png");
    const TPoint c(dial.gauge->XCenter(), dial.gauge->YCenter()), tip = dial.gauge->Needle()[3];
    // two thirds of the way out: past the centre knob, inside the needle's width
    const TPoint on(c.X + (tip.X - c.X) * 2 / 3, c.Y + (tip.Y - c.Y) * 2 / 3);
    EXPECT_EQ(picture.Canvas().Pixels(on.X, on.Y), TColor(0x00FF00));

    GaugeChart<TLinearGauge> bar;
    bar.chart.SetBounds(0, 0, 300, 200);
    bar.gauge->SetValue(40);
    bar.gauge->Hand()->SetTransparency(0);
    bar.gauge->Hand()->Brush()->SetColor(0xFF0000);
    TBitmap strip(300, 200);
    ChartSample::Render(bar.chart, strip);
    strip.SaveToPngFile("gauge-linear.png");
    const TRect b = bar.gauge->BarBounds();
    const int y = (b.Top + b.Bottom) / 2, p = bar.gauge->ValuePosition(40);
    EXPECT_EQ(strip.Canvas().Pixels(b.Left + p / 2, y), TColor(0xFF0000));
    EXPECT_NE(strip.Canvas().Pixels(b.Left + p + (b.Right - b.Left - p) / 2, y), TColor(0xFF0000));
}

namespace {
struct ScaleCase {
    const char *name;
    double minimum, maximum, increment;
    int majors; // scale values the dial and the dial gauge write
};
class HostileScale : public ::testing::TestWithParam<ScaleCase> {};
} // namespace

// Scales a stored chart may hold: every gauge draws them in bounded time, writing
// only the values a sane scale has.
TEST_P(HostileScale, IsDrawnInBoundedSteps)
{
    const ScaleCase &k = GetParam();
    EXPECT_EQ(TeeGauges::ScaleSteps(k.maximum - k.minimum, k.increment), k.majors - 1);
    GaugeChart<TGaugeSeries> dial;
    dial.gauge->SetMaximum(k.maximum);
    dial.gauge->SetMinimum(k.minimum);
    dial.chart.LeftAxis()->SetIncrement(k.increment);
    dial.chart.LeftAxis()->SetMinorTickCount(3);
    dial.Draw();
    EXPECT_EQ(int(dial.gauge->LabelledValues().size()), std::max(0, k.majors));
    GaugeChart<TCircularGauge> round;
    round.gauge->SetMaximum(k.maximum);
    round.gauge->SetMinimum(k.minimum);
    round.chart.BottomAxis()->SetIncrement(k.increment);
    round.chart.BottomAxis()->SetMinorTickCount(3);
    round.Draw();
    EXPECT_EQ(int(round.gauge->Labels().size()), std::max(0, k.majors));
    // the bar takes a tenth of its range as its increment
    GaugeChart<TLinearGauge> bar;
    bar.gauge->SetMaximum(k.maximum);
    bar.gauge->SetMinimum(k.minimum);
    bar.chart.BottomAxis()->SetMinorTickCount(3);
    bar.Draw();
    EXPECT_LE(bar.gauge->LabelledValues().size(), 11u);
}

INSTANTIATE_TEST_SUITE_P(Scales, HostileScale,
                         ::testing::Values(ScaleCase{"Plain", 0, 100, 25, 5},
                                           ScaleCase{"EmptyRange", 5, 5, 10, 0},
                                           ScaleCase{"TooManyTicks", 0, 1e9, 1, 0},
                                           ScaleCase{"StepsTooSmallToMoveTheValue", 1e12, 1e12 + 2.44140625e-4, 5e-5, 5},
                                           ScaleCase{"HugeRange", -1e308, 1e308, 1e300, 0}),
                         [](const ::testing::TestParamInfo<ScaleCase> &p) { return std::string(p.param.name); });

// ---- the digit fonts

namespace {

// The named font at 100 pixels to the em: font units map to pixels by a tenth.
TBitmap TextPicture(const char *Family, const std::string &Text, int X, int Y)
{
    TBitmap b(400, 160, Graphics::pf24bit);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, b.Width(), b.Height()));
    c.Brush().SetStyle(Graphics::bsClear);
    c.Font().SetName(Family);
    c.Font().SetHeight(-100);
    c.Font().SetColor(clBlack);
    c.TextOut(X, Y, Text);
    return b;
}

// A font-unit point of a character drawn with its cell's top left at (X, Y).
TColor PixelAt(TBitmap &b, int X, int Y, OutlineFont::TOutlinePoint p)
{
    return b.Canvas().Pixels(X + p.X / 10, Y + 80 - p.Y / 10);
}

struct DigitCase {
    const char *name;
    char digit;
};

class SegmentDigit : public ::testing::TestWithParam<DigitCase> {};
class DotDigit : public ::testing::TestWithParam<DigitCase> {};

} // namespace

TEST(DigitFonts, TheGaugesFontNamesResolveToTheirOwnFamilies)
{
    TeeNumericGauge::Register();
    EXPECT_EQ(QtBridge::FontFamilyFor(TeeNumericGauge::LEDFontName).toStdString(), TeeNumericGauge::LEDFontName);
    EXPECT_EQ(QtBridge::FontFamilyFor(TeeNumericGauge::LCDFontName).toStdString(), TeeNumericGauge::LCDFontName);
    // the font editors' name lists offer both
    const std::vector<std::string> fonts = Screen().Fonts();
    for (const char *name : {TeeNumericGauge::LEDFontName, TeeNumericGauge::LCDFontName})
        EXPECT_NE(std::find(fonts.begin(), fonts.end(), name), fonts.end()) << name;
    // every digit has a glyph of its own in both
    for (char d = '0'; d <= '9'; ++d) {
        EXPECT_NE(TeeNumericGauge::SegmentsOf(char32_t(d)), 0u) << d;
        EXPECT_NE(TeeNumericGauge::DotRow(char32_t(d), 3) | TeeNumericGauge::DotRow(char32_t(d), 0), 0u) << d;
    }
}

// Each bar of a digit is lit exactly when the digit uses it.
TEST_P(SegmentDigit, LightsItsBarsOnly)
{
    TeeNumericGauge::Register();
    const char d = GetParam().digit;
    TBitmap b = TextPicture(TeeNumericGauge::LEDFontName, std::string(1, d), 20, 20);
    const unsigned bars = TeeNumericGauge::SegmentsOf(char32_t(d));
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(PixelAt(b, 20, 20, TeeNumericGauge::SegmentCentre(s)), (bars >> s) & 1 ? clBlack : clWhite)
            << "bar " << s;
    // between the bars the cell stays empty
    EXPECT_EQ(PixelAt(b, 20, 20, {300, 500}), clWhite);
    EXPECT_EQ(PixelAt(b, 20, 20, {300, 200}), clWhite);
}

INSTANTIATE_TEST_SUITE_P(Digits, SegmentDigit,
                         ::testing::Values(DigitCase{"One", '1'}, DigitCase{"Two", '2'}, DigitCase{"Four", '4'},
                                           DigitCase{"Seven", '7'}, DigitCase{"Eight", '8'}, DigitCase{"Zero", '0'}),
                         [](const ::testing::TestParamInfo<DigitCase> &p) { return std::string(p.param.name); });

// Unit texts ("MHz", "kHz", "FREQ") read as their letters: each letter's bars differ from
// every digit's and every other letter's, and each bar's centre is lit exactly when the
// letter uses it.
TEST(DigitFonts, LettersOfUnitsAreToldApartFromDigitsAndEachOther)
{
    TeeNumericGauge::Register();
    const std::u32string letters = U"MHZFREQNKTWXVY";
    std::vector<unsigned> seen;
    for (char d = '0'; d <= '9'; ++d)
        seen.push_back(TeeNumericGauge::SegmentsOf(char32_t(d)));
    for (const char32_t l : letters) {
        const unsigned bars = TeeNumericGauge::SegmentsOf(l);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), bars), 0) << char(l);
        seen.push_back(bars);
        TBitmap b = TextPicture(TeeNumericGauge::LEDFontName, std::string(1, char(l)), 20, 20);
        for (int s = 0; s < TeeNumericGauge::SegmentCount; ++s) {
            // the whole middle bar covers both its halves
            const bool lit = ((bars >> s) & 1) || ((s == 7 || s == 8) && (bars & (1u << 6)));
            EXPECT_EQ(PixelAt(b, 20, 20, TeeNumericGauge::SegmentCentre(s)), lit ? clBlack : clWhite)
                << char(l) << " bar " << s;
        }
    }
    // lower case takes the capital's bars where it has none of its own
    EXPECT_EQ(TeeNumericGauge::SegmentsOf(U'z'), TeeNumericGauge::SegmentsOf(U'Z'));
    EXPECT_EQ(TeeNumericGauge::SegmentsOf(U'k'), TeeNumericGauge::SegmentsOf(U'K'));
}

// The dot-matrix font lights the dots of its five-by-seven picture.
TEST_P(DotDigit, LightsItsDotsOnly)
{
    TeeNumericGauge::Register();
    const char d = GetParam().digit;
    TBitmap b = TextPicture(TeeNumericGauge::LCDFontName, std::string(1, d), 20, 20);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
            const bool on = TeeNumericGauge::DotRow(char32_t(d), row) & (0x10u >> col);
            EXPECT_EQ(PixelAt(b, 20, 20, TeeNumericGauge::DotCentre(col, row)), on ? clBlack : clWhite)
                << "row " << row << " column " << col;
        }
}

INSTANTIATE_TEST_SUITE_P(Digits, DotDigit,
                         ::testing::Values(DigitCase{"One", '1'}, DigitCase{"Three", '3'}, DigitCase{"Eight", '8'}),
                         [](const ::testing::TestParamInfo<DigitCase> &p) { return std::string(p.param.name); });

// The gauge's value marker draws in the bar font: the bars of "7" are lit in the cell
// where its text was written, the others are not.
TEST(DigitFonts, TheNumericGaugeShowsItsValueInBars)
{
    GaugeChart<TNumericGauge> g;
    g.gauge->SetValueFormat("0");
    g.gauge->SetValue(7);
    g.gauge->ValueMarker()->Shape()->Font()->SetHeight(-100);
    g.gauge->ValueMarker()->Shape()->Font()->SetColor(clBlack);
    // the recording measures text as the bitmap will
    g.canvas.TextMetrics = [](const std::string &text, const TFont &font) {
        TBitmap m(1, 1);
        m.Canvas().Font().Assign(const_cast<TFont *>(&font));
        return m.Canvas().TextExtent(text);
    };
    g.Draw();
    const TRecordingCanvas::TRecord *seven = nullptr;
    for (const auto &r : g.canvas.Records())
        if (r.Op == "TextOut" && r.Text == "7")
            seven = &r;
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->FontName, TeeNumericGauge::LEDFontName);
    TBitmap b(g.chart.Width(), g.chart.Height());
    ChartSample::Render(g.chart, b);
    // the marker's box fits its text, which starts at the point written to
    const int x = seven->Args[0], y = seven->Args[1];
    const unsigned bars = TeeNumericGauge::SegmentsOf(U'7');
    for (int s = 0; s < 7; ++s) {
        const TColor c = PixelAt(b, x, y, TeeNumericGauge::SegmentCentre(s));
        if ((bars >> s) & 1)
            EXPECT_EQ(c, clBlack) << "bar " << s;
        else
            EXPECT_NE(c, clBlack) << "bar " << s;
    }
}

// The centre's gradient turns with the hand: a value far beyond the scale (1E308 against a
// scale of 0 to 100, an angle no integer holds) turns it within a turn, as a value on the
// scale does, at every drawing.
TEST(CircularGauge, CentreGradientOfAValueFarBeyondTheScaleTurnsWithinATurn)
{
    // Every turned gradient passes its angle to the rotation, which is heard here and done.
    TeeFilters::RegisterStandardFilters();
    const auto rotate = TeCanvas::GradientRotationHook;
    std::vector<int> angles;
    TeCanvas::GradientRotationHook = [&angles, rotate](TBitmap &b, int angle) {
        angles.push_back(angle);
        if (rotate)
            rotate(b, angle);
    };
    TOnExit unhook([rotate] { TeCanvas::GradientRotationHook = rotate; });
    for (const double value : {72.0, 1e300, 1e308, -1e308}) {
        SCOPED_TRACE(value);
        angles.clear();
        GaugeChart<TCircularGauge> round;
        round.gauge->Center()->SetVisible(true);
        round.gauge->Center()->Gradient()->SetVisible(true);
        round.gauge->SetValue(value);
        round.Draw();
        round.Draw();
        ASSERT_FALSE(angles.empty());
        for (const int a : angles) {
            EXPECT_GT(a, 90 - 360);
            EXPECT_LT(a, 90 + 360);
        }
        EXPECT_EQ(round.gauge->Value(), value);
    }
}
