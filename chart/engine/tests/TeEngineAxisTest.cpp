// Axis settings, scale, conversions, label steps and texts; the "Data" stream of a
// series; the axis panel's layout and drawing order on a recording canvas.
#include "chart/engine/TeEngine.h"
#include "platform/TypInfo.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Text is measured and drawn on the recording canvas (6 pixels a character, 13 a line).
void UseCanvas(TCustomAxisPanel &chart, TCanvas *canvas)
{
    chart.SetBufferedDisplay(false);
    chart.Canvas().AttachCanvas(canvas);
}

// Draws the whole chart unbuffered on the canvas with the chart rectangle filling R.
void DrawWhole(TCustomAxisPanel &chart, TCanvas &canvas, const TRect &R)
{
    chart.SetBevelOuter(ExtCtrls::bvNone);
    chart.SetMarginUnits(TeeProcs::muPixels);
    for (int i = 0; i < 4; ++i)
        chart.SetMarginValue(i, 0);
    chart.SetBounds(0, 0, R.Width(), R.Height());
    chart.DrawUnbuffered(&canvas, R);
    chart.Canvas().AttachCanvas(&canvas);
}

// A chart whose plot rectangle is (100, 50) - (500, 350) and whose axes are placed
// on it without any room for labels, so that pixels follow from the range alone.
struct PlacedChart {
    TCustomAxisPanel chart{nullptr};
    PlacedChart()
    {
        chart.ChartRect = TRect{100, 50, 500, 350};
        for (int i = 0; i < chart.Axes().Count(); ++i)
            chart.Axes().AxisAt(i)->CalcRect(chart.ChartRect);
    }
};

TEST(AxisAttributes, SharedPensFontAndTitleRepaintAndStoreAgainstTheirDefaults)
{
    TCustomAxisPanel chart(nullptr);
    TChartAxis *top = chart.TopAxis(), *left = chart.LeftAxis();
    EXPECT_EQ(left->Axis.Width(), 2);
    EXPECT_FALSE(left->MinorGrid.Visible());
    EXPECT_EQ(left->Grid.Style(), Graphics::psDot);
    EXPECT_TRUE(left->Title.Transparent());
    // per-axis defaults decide what is stored
    EXPECT_EQ(top->Grid.ZPosition(), 100);
    EXPECT_FALSE(TypInfo::IsStoredProp(&top->Grid, "ZPosition"));
    top->Grid.SetZPosition(50);
    EXPECT_TRUE(TypInfo::IsStoredProp(&top->Grid, "ZPosition"));
    EXPECT_EQ(left->Title.Angle(), 90);
    EXPECT_FALSE(TypInfo::IsStoredProp(&left->Title, "Angle"));
    left->Title.SetAngle(-90);
    EXPECT_EQ(left->Title.Angle(), 270);
    EXPECT_TRUE(TypInfo::IsStoredProp(&left->Title, "Angle"));
    // a real change repaints the chart once, a repeated value does not
    const int before = chart.RepaintRequests;
    left->Grid.SetColor(clRed);
    left->LabelsFont.SetSize(14);
    left->Title.SetCaption("Y");
    EXPECT_EQ(chart.RepaintRequests, before + 3);
    left->Grid.SetColor(clRed);
    left->Title.SetCaption("Y");
    EXPECT_EQ(chart.RepaintRequests, before + 3);
}

TEST(AxisSettings, SetRangeOrdersAndWidensAndClearsAutomatic)
{
    TCustomAxisPanel chart(nullptr);
    TChartAxis *a = chart.LeftAxis();
    a->SetRange(8, 2);
    EXPECT_EQ(a->Minimum(), 2);
    EXPECT_EQ(a->Maximum(), 8);
    a->SetRange(5, 5);
    EXPECT_EQ(a->Minimum(), 5);
    EXPECT_EQ(a->Maximum(), 5 + 1e-10);
    EXPECT_FALSE(a->Automatic());
    EXPECT_FALSE(a->AutomaticMinimum());
    EXPECT_FALSE(a->AutomaticMaximum());
}

TEST(AxisSettings, InvalidValuesRaiseAndKeepTheOldOne)
{
    TCustomAxisPanel chart(nullptr);
    TChartAxis *a = chart.BottomAxis();
    a->SetRange(0, 10);
    struct Case {
        std::function<void()> set;
        const char *message;
    };
    const Case cases[] = {
        {[&] { a->SetMaximum(-1); }, "Axis Maximum Value must be >= Minimum"},
        {[&] { a->SetMinimum(11); }, "Axis Minimum Value must be <= Maximum"},
        {[&] { a->SetIncrement(-0.5); }, "Axis increment must be >= 0"},
        {[&] { a->SetLogarithmicBase(1); }, "Axis Logarithmic Base should be <> 1 and > 0"},
        {[&] { a->SetLogarithmicBase(0); }, "Axis Logarithmic Base should be <> 1 and > 0"},
        {[&] { a->SetLabelsSeparation(-1); }, "Labels Separation % must be greater than 0"},
    };
    for (const Case &c : cases) {
        try {
            c.set();
            ADD_FAILURE() << c.message;
        } catch (const AxisException &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(a->Minimum(), 0);
    EXPECT_EQ(a->Maximum(), 10);
    EXPECT_EQ(a->Increment(), 0);
    EXPECT_EQ(a->LogarithmicBase(), 10);
    a->SetLogarithmicBase(0.5);
    EXPECT_EQ(a->LogarithmicBase(), 0.5);
    EXPECT_THROW(chart.SetChart3DPercent(0), SysUtils::Exception);
    EXPECT_THROW(chart.Pages().SetMaxPointsPerPage(-1), ChartException);
}

TEST(AxisSettings, AutomaticFlagsFollowEachOther)
{
    TCustomAxisPanel chart(nullptr);
    TChartAxis *a = chart.BottomAxis();
    a->SetAutomaticMinimum(false);
    EXPECT_FALSE(a->Automatic());
    a->SetAutomaticMinimum(true);
    EXPECT_TRUE(a->Automatic());
    a->SetAutomatic(false);
    EXPECT_FALSE(a->AutomaticMaximum());
    chart.BeginLoading();
    a->SetAutomatic(true);
    EXPECT_FALSE(a->AutomaticMinimum());
    chart.EndLoading();
}

TEST(AxisSettings, LogarithmicRefusedForNegativeData)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(0, -3);
    s->AddPointXY(1, 4);
    EXPECT_THROW(chart.LeftAxis()->SetLogarithmic(true), AxisException);
    EXPECT_FALSE(chart.LeftAxis()->Logarithmic());
    s->XValues()->SetDateTime(true);
    EXPECT_THROW(chart.BottomAxis()->SetLogarithmic(true), AxisException);
}

TEST(AxisScale, AutomaticRangeFollowsTheSeries)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    for (double x : {-2.0, 3.0, 7.5})
        s->AddPointXY(x, x * x);
    chart.BottomAxis()->RecalcMinMax();
    chart.LeftAxis()->RecalcMinMax();
    EXPECT_EQ(chart.BottomAxis()->Minimum(), -2);
    EXPECT_EQ(chart.BottomAxis()->Maximum(), 7.5);
    EXPECT_EQ(chart.LeftAxis()->Minimum(), 4);
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 56.25);
}

struct PixelCase {
    const char *name;
    bool horizontal, inverted;
    double min, max, value;
    int pixel;
};

void PrintTo(const PixelCase &c, std::ostream *os) { *os << c.name; }

class AxisPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(AxisPixels, LinearConversionAndItsInverse)
{
    const PixelCase &c = GetParam();
    PlacedChart p;
    TChartAxis *a = c.horizontal ? p.chart.BottomAxis() : p.chart.LeftAxis();
    a->SetInverted(c.inverted);
    a->SetWorkingRange(c.min, c.max);
    const int px = c.horizontal ? a->CalcXPixel(c.value) : a->CalcYPixel(c.value);
    EXPECT_EQ(px, c.pixel);
    EXPECT_EQ(a->CalcPixel(c.value), c.pixel);
    EXPECT_NEAR(a->PixelToValue(px), c.value, 1e-9);
}

// Plot 400 pixels wide from x = 100 and 300 high from y = 50.
INSTANTIATE_TEST_SUITE_P(Cases, AxisPixels,
                         ::testing::Values(PixelCase{"horizontal", true, false, 0, 10, 2.5, 200},
                                           PixelCase{"horizontal inverted", true, true, 0, 10, 2.5, 400},
                                           PixelCase{"horizontal around zero", true, false, -5, 5, 0, 300},
                                           PixelCase{"vertical", false, false, 0, 100, 25, 275},
                                           PixelCase{"vertical inverted", false, true, 0, 100, 25, 125},
                                           PixelCase{"vertical maximum at top", false, false, 10, 20, 20, 50}),
                         CaseName::ByName());

TEST(AxisScale, ZeroRangeClampingAndFastCalculation)
{
    PlacedChart p;
    TChartAxis *a = p.chart.BottomAxis();
    a->SetWorkingRange(3, 3);
    EXPECT_EQ(a->CalcXPixel(3), 300);
    EXPECT_EQ(a->CalcXPixel(-1e6), 300);
    a->SetWorkingRange(0, 1);
    EXPECT_EQ(a->CalcXPixel(1e9), 32767);
    EXPECT_EQ(a->CalcXPixel(-1e9), -32767);
    p.chart.Axes().SetFastCalc(true);
    // The fast conversion clamps as well instead of overflowing.
    EXPECT_EQ(a->CalcXPixel(1e9), 32767);
    EXPECT_EQ(a->CalcXPixel(0.5), 300);
}

TEST(AxisScale, LogarithmicConversion)
{
    PlacedChart p;
    TChartAxis *a = p.chart.BottomAxis();
    a->SetLogarithmic(true);
    a->SetWorkingRange(1, 1000);
    // 400 pixels for three decades.
    EXPECT_EQ(a->CalcXPixel(10), 100 + 133);
    EXPECT_EQ(a->CalcXPixel(100), 100 + 267);
    EXPECT_EQ(a->CalcXPixel(0), 100);
    EXPECT_EQ(a->CalcXPixel(-5), 100);
    EXPECT_EQ(a->PixelToValue(100), 1);
    EXPECT_EQ(a->PixelToValue(500), 1000);
    EXPECT_NEAR(a->PixelToValue(300), std::sqrt(1000.0) * 1, 1e-9 * 1000);
    EXPECT_EQ(a->ValueExtentInPixels(10), 133);
    TChartAxis *v = p.chart.LeftAxis();
    v->SetLogarithmic(true);
    v->SetWorkingRange(1, 100);
    EXPECT_EQ(v->CalcYPixel(10), 200);
    EXPECT_EQ(v->CalcYPixel(0), 350);
}

TEST(AxisScale, PixelOffsetsKeepRoomFree)
{
    PlacedChart p;
    TChartAxis *a = p.chart.LeftAxis();
    a->SetWorkingRange(0, 100);
    a->ApplyPixelOffsets(TRect{0, 10, 0, 0});
    // The top 10 pixels hold no data: the maximum now sits 10 pixels lower.
    EXPECT_EQ(a->CalcYPixel(100), 60);
    EXPECT_EQ(a->CalcYPixel(0), 350);
}

struct StepCase {
    const char *name;
    double min, max;
    int count;
    double step;
};

void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

class NumericSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(NumericSteps, OneTwoFiveUntilTheLabelsFit)
{
    const StepCase &c = GetParam();
    PlacedChart p;
    TChartAxis *a = p.chart.BottomAxis();
    a->SetWorkingRange(c.min, c.max);
    const double s = a->NiceIncrementForCount(c.count);
    EXPECT_NEAR(s, c.step, c.step * 1e-9);
    EXPECT_LE(std::round((c.max - c.min) / s), c.count);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumericSteps,
                         ::testing::Values(StepCase{"unit range in four", 0, 1, 4, 0.5},
                                           StepCase{"unit range in ten", 0, 1, 10, 0.1},
                                           StepCase{"hundred in four", 0, 100, 4, 50},
                                           StepCase{"hundred in eight", 0, 100, 8, 20},
                                           StepCase{"across zero", -3, 7, 5, 2},
                                           StepCase{"thousand in three", 0, 1000, 3, 500}),
                         CaseName::ByName());

// The axis's label texts over the range, the largest value first, in the owner's format (empty:
// the default one), as the axis chooses its step for them.
std::vector<std::string> FormattedLabelTexts(TChartAxis &axis, const char *format, double min, double max)
{
    if (*format)
        axis.SetAxisValuesFormat(format);
    axis.SetWorkingRange(min, max);
    std::vector<std::string> texts;
    for (double v : axis.LabelValues())
        texts.push_back(axis.ValueToLabelText(v));
    return texts;
}

// Labels never repeat: where the format cannot tell two neighbouring steps apart, the
// axis takes a larger step; where it can, the step is left as the room allows.
struct DistinctCase {
    const char *name;
    const char *format; // empty: the default format
    double min, max;
    std::vector<std::string> labels; // from the top down
};

class DistinctLabels : public ::testing::TestWithParam<DistinctCase> {};

TEST_P(DistinctLabels, NeighbouringLabelsReadDifferently)
{
    const DistinctCase &c = GetParam();
    PlacedChart p;
    TRecordingCanvas canvas; // 13 pixels a line: about 20 labels fit the 300-pixel left axis
    UseCanvas(p.chart, &canvas);
    TChartAxis *a = p.chart.LeftAxis();
    const std::vector<std::string> texts = FormattedLabelTexts(*a, c.format, c.min, c.max);
    EXPECT_EQ(texts, c.labels) << "range " << c.min << " .. " << c.max << ", step " << a->ComputeLabelStep();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistinctLabels,
    ::testing::Values(
        DistinctCase{"WholeNumberFormat", "0", 0, 3, {"3", "2", "1", "0"}},
        DistinctCase{"FormatFineEnoughKeepsTheStep", "0.0000", 0.9990, 0.9998,
                     {"0.9998", "0.9997", "0.9996", "0.9995", "0.9994", "0.9993", "0.9992", "0.9991", "0.9990"}}),
    CaseName::ByName());

// A format that cannot show four distinct labels over the range grows the decimals the
// step needs, all of them shown so that the labels line up; the step is measured again
// with the longer labels. Formats with an exponent are kept as they are.
struct GrowCase {
    const char *name;
    bool bottom; // the 400-pixel bottom axis (labels measured by their width), else the left
    const char *format; // empty: the default format
    double min, max;
    const char *first, *last; // the top and the bottom label
    std::size_t count;
};

class GrowingDecimals : public ::testing::TestWithParam<GrowCase> {};

TEST_P(GrowingDecimals, FormatGrowsUntilFourLabelsReadDifferently)
{
    const GrowCase &c = GetParam();
    PlacedChart p;
    TRecordingCanvas canvas; // 6 pixels a character, 13 a line
    UseCanvas(p.chart, &canvas);
    TChartAxis *a = c.bottom ? p.chart.BottomAxis() : p.chart.LeftAxis();
    const std::vector<std::string> texts = FormattedLabelTexts(*a, c.format, c.min, c.max);
    ASSERT_EQ(texts.size(), c.count) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts.front(), c.first);
    EXPECT_EQ(texts.back(), c.last);
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_NE(texts[i], texts[i - 1]);
    // The owner's format is what is stored and what the editor shows.
    EXPECT_EQ(a->AxisValuesFormat(), *c.format ? std::string(c.format) : std::string("#,##0.###"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrowingDecimals,
    ::testing::Values(
        GrowCase{"EmissivitiesNearOne", false, "", 0.998, 1.0, "1.0000", "0.9980", 21},
        GrowCase{"RangeInsideOneFormatUnit", false, "", 0.9985, 0.9995, "0.99950", "0.99850", 21},
        GrowCase{"WholeNumberFormatBelowOne", false, "0", 0, 0.5, "0.50", "0.00", 11},
        GrowCase{"ThousandsKeepTheirSeparators", false, "", 1e6, 1e6 + 0.001, "1,000,000.00100",
                 "1,000,000.00000", 21},
        GrowCase{"LiteralTextAfterTheDigits", false, "0.0 K", 300, 300.02, "300.020 K", "300.000 K", 21},
        GrowCase{"BottomAxisMeasuresTheWiderLabels", true, "", 0.998, 1.0, "1.0000", "0.9980", 11},
        GrowCase{"ExponentFormatIsKept", false, "0.0E+00", 0.998, 1.0, "1.0E+00", "1.0E+00", 1}),
    CaseName::ByName());

TEST(AxisLabels, GrownFormatLeavesCustomLabelsAndASetFormatAlone)
{
    PlacedChart p;
    TRecordingCanvas canvas;
    UseCanvas(p.chart, &canvas);
    TChartAxis *a = p.chart.LeftAxis();
    a->SetWorkingRange(0.998, 1.0);
    a->ComputeLabelStep();
    EXPECT_EQ(a->LabelValuesFormat(), "#,##0.0000");
    EXPECT_EQ(a->ValueToLabelText(0.9985), "0.9985");
    // A format set afterwards is used as it is until the next step is computed.
    a->SetAxisValuesFormat("0.00");
    EXPECT_EQ(a->ValueToLabelText(0.9985), "1.00");
    a->ComputeLabelStep();
    EXPECT_EQ(a->LabelValuesFormat(), "0.0000");
    // A range wide enough for the format keeps it.
    a->SetWorkingRange(0, 1);
    a->ComputeLabelStep();
    EXPECT_EQ(a->LabelValuesFormat(), "0.00");
    // So does a step of the owner's that the format writes, however few labels it gives.
    a->SetWorkingRange(0, 40);
    a->SetIncrement(20);
    EXPECT_EQ(a->ComputeLabelStep(), 20);
    EXPECT_EQ(a->LabelValuesFormat(), "0.00");
}

// Value labels whose texts would cover each other are thinned as they are placed: of two
// labels that would overlap, the later one is left out, so that every label drawn stands
// apart from its neighbours, and an axis whose labels already stand apart keeps them all.
// Label boxes along the axis are computed independently from the recording canvas's
// metrics: 6 pixels a character across, 13 a line (lines parted by carriage returns).
struct ApartCase {
    const char *name;
    bool bottom;
    double max;                 // values from 0 to max on the axis
    const char *replaced;       // the label text given a new text by the chart's handler
    const char *replacement;    // (every label when replaced is empty and this is not)
    bool allDrawn;              // the labels stand apart: every value of the step is drawn
};

class LabelsApart : public ::testing::TestWithParam<ApartCase> {};

TEST_P(LabelsApart, DrawnLabelsNeverOverlap)
{
    const ApartCase &c = GetParam();
    TRecordingCanvas canvas;
    TCustomAxisPanel chart(nullptr);
    UseCanvas(chart, &canvas);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(0, 0);
    s->AddPointXY(c.max, c.max);
    const std::string replaced = c.replaced, replacement = c.replacement;
    if (!replacement.empty())
        chart.OnGetAxisLabel = [&](TChartAxis *, TChartSeries *, int, std::string &Text) {
            if (replaced.empty())
                Text += replacement;
            else if (Text == replaced)
                Text = replacement;
        };
    DrawWhole(chart, canvas, TRect{0, 0, 400, 300});
    TChartAxis *a = c.bottom ? chart.BottomAxis() : chart.LeftAxis();
    const TAxisItems &items = a->Items();
    auto extent = [&](const std::string &text) {
        if (!c.bottom)
            return 13 * int(1 + std::count(text.begin(), text.end(), '\r'));
        std::size_t widest = 0, from = 0;
        for (std::size_t to; (to = text.find('\r', from)) != std::string::npos; from = to + 1)
            widest = std::max(widest, to - from);
        return 6 * int(std::max(widest, text.size() - from));
    };
    ASSERT_GE(items.size(), 4u);
    for (std::size_t i = 1; i < items.size(); ++i) {
        const int gap = std::abs(a->CalcPixel(items[i].Value()) - a->CalcPixel(items[i - 1].Value()));
        EXPECT_GE(2 * gap, extent(items[i].Text()) + extent(items[i - 1].Text()))
            << items[i - 1].Text() << " and " << items[i].Text() << " overlap";
    }
    // Every label drawn is on the canvas, and each drawn value lies on the axis's step.
    const std::vector<double> values = a->LabelValues();
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_NE(std::find(values.begin(), values.end(), items[i].Value()), values.end()) << items[i].Text();
    if (c.allDrawn)
        EXPECT_EQ(items.size(), values.size());
    else
        EXPECT_LT(items.size(), values.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelsApart,
    ::testing::Values(ApartCase{"ReadableBottomLabelsAllDrawn", true, 10, "", "", true},
                      ApartCase{"ReadableLeftLabelsAllDrawn", false, 100, "", "", true},
                      ApartCase{"LongLabelAmongShortOnes", true, 10, "5", "five, the middle of the scale", false},
                      ApartCase{"ThreeLineLabelOnTheLeftAxis", false, 100, "50", "50\r(half\rway)", false}),
    CaseName::ByName());

TEST(DateTimeSteps, CalendarTableSteps)
{
    PlacedChart p;
    TChartAxis *a = p.chart.BottomAxis();
    a->SetWorkingRange(0, 30);
    // 30 days in at most 3 steps: after 7 days the table goes on with 15 days.
    EXPECT_NEAR(a->DateTimeIncrementForCount(3), 15, 1e-9);
    EXPECT_NEAR(a->DateTimeIncrementForCount(4), 7, 1e-9);
    a->SetWorkingRange(0, 1);
    EXPECT_NEAR(a->DateTimeIncrementForCount(5), 6.0 / 24, 1e-12);
    a->SetWorkingRange(0, 10.0 / 1440);
    EXPECT_NEAR(a->DateTimeIncrementForCount(3), 5.0 / 1440, 1e-12);
    EXPECT_EQ(TeeProcs::FindDateTimeStep(15), 20);
    EXPECT_EQ(TeeProcs::FindDateTimeStep(10), 27);
}

TEST(DateTimeSteps, CalendarStepsDownByHalfMonthsMonthsAndYears)
{
    PlacedChart p;
    auto *s = p.chart.AddSeries(new TChartSeries(nullptr));
    s->XValues()->SetDateTime(true);
    s->AddPointXY(SysUtils::EncodeDate(2020, 1, 1), 1);
    TChartAxis *a = p.chart.BottomAxis();
    ASSERT_TRUE(a->IsDateTime());
    using SysUtils::EncodeDate;
    EXPECT_EQ(a->PreviousLabelValue(EncodeDate(2021, 3, 20), 20, 15), EncodeDate(2021, 3, 15));
    EXPECT_EQ(a->PreviousLabelValue(EncodeDate(2021, 3, 15), 20, 15), EncodeDate(2021, 3, 1));
    EXPECT_EQ(a->PreviousLabelValue(EncodeDate(2021, 3, 1), 20, 15), EncodeDate(2021, 2, 15));
    EXPECT_EQ(a->PreviousLabelValue(EncodeDate(2021, 1, 1), 21, 30), EncodeDate(2020, 12, 1));
    EXPECT_EQ(a->PreviousLabelValue(EncodeDate(2021, 1, 1), 25, 182), EncodeDate(2020, 7, 1));
    EXPECT_EQ(a->PreviousLabelValue(EncodeDate(2021, 1, 1), 26, 365), EncodeDate(2020, 1, 1));
    EXPECT_EQ(TeEngine::DateTimeStepStart(EncodeDate(2021, 3, 17) + 0.5, 19), EncodeDate(2021, 3, 15));
}

TEST(AxisLabels, TextsThroughTheValueFormats)
{
    PlacedChart p;
    TChartAxis *a = p.chart.LeftAxis();
    EXPECT_EQ(a->ValueToLabelText(1234.5678), "1,234.568");
    EXPECT_EQ(a->ValueToLabelText(-0.5), "-0.5");
    a->SetAxisValuesFormat("0.00E+00");
    EXPECT_EQ(a->ValueToLabelText(1500), "1.50E+03");
    a->SetAxisValuesFormat("0.0");
    a->SetLabelsMultiLine(true);
    p.chart.OnGetAxisLabel = [](TChartAxis *, TChartSeries *s, int i, std::string &t) {
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(i, -1);
        t = "v " + t;
    };
    EXPECT_EQ(a->ValueToLabelText(2), "v\r2.0");
    auto *s = p.chart.AddSeries(new TChartSeries(nullptr));
    s->XValues()->SetDateTime(true);
    s->AddPointXY(SysUtils::EncodeDate(2024, 2, 29), 1);
    TChartAxis *b = p.chart.BottomAxis();
    b->IsDateTime();
    b->SetDateTimeFormat("dd mmm");
    EXPECT_EQ(b->ValueToLabelText(SysUtils::EncodeDate(2024, 2, 29)), "v 29 Feb");
}

TEST(AxisLabels, ValueLabelsStepDownFromARoundedMaximum)
{
    PlacedChart p;
    TRecordingCanvas canvas; // 6 pixels a character
    UseCanvas(p.chart, &canvas);
    TChartAxis *a = p.chart.BottomAxis();
    a->SetWorkingRange(0, 10);
    a->SetIncrement(2);
    const std::vector<double> v = a->LabelValues();
    EXPECT_EQ(v, (std::vector<double>{10, 8, 6, 4, 2, 0}));
    a->SetIncrement(0);
    a->SetWorkingRange(0.3, 9.7);
    const std::vector<double> w = a->LabelValues();
    ASSERT_FALSE(w.empty());
    const double step = w[0] - w[1];
    for (std::size_t i = 0; i < w.size(); ++i) {
        EXPECT_NEAR(std::remainder(w[i], step), 0, 1e-9);
        EXPECT_GE(w[i], 0.3);
        EXPECT_LE(w[i], 9.7);
    }
}

TEST(AxisLabels, LogarithmicLabelsArePowersOfTheBase)
{
    PlacedChart p;
    TRecordingCanvas canvas;
    UseCanvas(p.chart, &canvas);
    TChartAxis *a = p.chart.LeftAxis();
    a->SetLogarithmic(true);
    a->SetWorkingRange(1, 1000);
    EXPECT_EQ(a->LabelValues(), (std::vector<double>{1, 10, 100, 1000}));
    a->SetLogarithmicBase(2);
    a->SetWorkingRange(1, 16);
    EXPECT_EQ(a->LabelValues(), (std::vector<double>{1, 2, 4, 8, 16}));
}

TEST(AxisLabels, TextLabelStyleFollowsPointLabels)
{
    TCustomAxisPanel chart(nullptr);
    EXPECT_EQ(chart.BottomAxis()->EffectiveLabelStyle(), TeEngine::talNone);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(0, 1);
    EXPECT_EQ(chart.BottomAxis()->EffectiveLabelStyle(), TeEngine::talValue);
    s->SetPointLabel(0, "Mon");
    EXPECT_EQ(chart.BottomAxis()->EffectiveLabelStyle(), TeEngine::talText);
    EXPECT_EQ(chart.LeftAxis()->EffectiveLabelStyle(), TeEngine::talValue);
    s->SetPointLabel(0, "");
    EXPECT_EQ(chart.BottomAxis()->EffectiveLabelStyle(), TeEngine::talValue);
}

// ---------------------------------------------------------------------------------
// The "Data" stream

std::vector<std::uint8_t> Le(double v)
{
    std::uint8_t b[8];
    std::memcpy(b, &v, 8);
    return std::vector<std::uint8_t>(b, b + 8);
}

TEST(DataStream, PlainValuesOnly)
{
    TChartSeries s(nullptr);
    s.AddPointXY(0, 5);
    s.AddPointXY(1, 7);
    s.AddPointXY(2, 9);
    std::vector<std::uint8_t> expected{0, 3, 0, 0, 0};
    for (double v : {5.0, 7.0, 9.0}) {
        auto b = Le(v);
        expected.insert(expected.end(), b.begin(), b.end());
    }
    EXPECT_EQ(s.WriteDataStream(), expected);
    EXPECT_EQ(expected.size(), 29u);
}

TEST(DataStream, RoundTripOfXColoursAndLabels)
{
    TChartSeries s(nullptr);
    s.SetSeriesColor(clRed);
    s.AddPointXY(1.5, 10, "one", clBlue);
    s.AddPointXY(4, 20);
    s.AddPointXY(9, -3, "", clRed);
    const auto bytes = s.WriteDataStream();
    EXPECT_EQ(bytes[0], 1 | 2 | 4);
    // Each point: X, Y, colour, label length and text.
    EXPECT_EQ(bytes.size(), 5u + 3 * (8 + 8 + 4 + 1) + 3);
    TChartSeries t(nullptr);
    t.ReadDataStream(bytes);
    ASSERT_EQ(t.PointCount(), 3);
    EXPECT_TRUE(t.OwnData);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.XValueAt(i), s.XValueAt(i));
        EXPECT_EQ(t.YValueAt(i), s.YValueAt(i));
        EXPECT_EQ(t.StoredPointColor(i), s.StoredPointColor(i));
        EXPECT_EQ(t.PointLabel(i), s.PointLabel(i));
    }
}

TEST(DataStream, LongSeriesAndLateDifferencesAreKept)
{
    TChartSeries s(nullptr);
    s.XValues()->SetOrder(TeEngine::loNone);
    for (int i = 0; i < 20000; ++i)
        s.AddPointXY(i, i % 7);
    auto bytes = s.WriteDataStream();
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes.size(), 5u + 20000 * 8);
    // A difference only at point 15000 still sets the columns.
    s.SetXValueAt(15000, 15000.5);
    s.SetPointLabel(19999, "last");
    s.SetPointColor(12000, clLime);
    bytes = s.WriteDataStream();
    EXPECT_EQ(bytes[0], 1 | 2 | 4);
    TChartSeries t(nullptr);
    t.XValues()->SetOrder(TeEngine::loNone);
    t.ReadDataStream(bytes);
    EXPECT_EQ(t.XValueAt(15000), 15000.5);
    EXPECT_EQ(t.PointLabel(19999), "last");
    EXPECT_EQ(t.PointLabel(0), "");
    EXPECT_EQ(t.StoredPointColor(12000), clLime);
}

TEST(DataStream, HorizontalSeriesWritesYThenXAndReadingSorts)
{
    TChartSeries h(nullptr);
    h.MakeXMandatory();
    h.XValues()->SetOrder(TeEngine::loNone);
    h.YValues()->SetOrder(TeEngine::loNone);
    h.AddPointXY(5, 2);
    h.AddPointXY(6, 3);
    const auto bytes = h.WriteDataStream();
    ASSERT_EQ(bytes[0], 1);
    std::vector<std::uint8_t> expected{1, 2, 0, 0, 0};
    for (double v : {2.0, 5.0, 3.0, 6.0}) {
        auto b = Le(v);
        expected.insert(expected.end(), b.begin(), b.end());
    }
    EXPECT_EQ(bytes, expected);

    TChartSeries d(nullptr);
    d.XValues()->SetOrder(TeEngine::loNone);
    for (double x : {3.0, 2.0, 1.0})
        d.AddPointXY(x, x * 10);
    TChartSeries sorted(nullptr);
    sorted.ReadDataStream(d.WriteDataStream());
    EXPECT_EQ(sorted.XValueAt(0), 1);
    EXPECT_EQ(sorted.YValueAt(0), 10);
    EXPECT_EQ(sorted.XValueAt(2), 3);
}

TEST(DataStream, DamagedStreamsAreRefusedAndLeaveTheSeries)
{
    TChartSeries s(nullptr);
    s.AddPointXY(0, 1, "a");
    s.AddPointXY(1, 2, "bb");
    const auto good = s.WriteDataStream();
    TChartSeries t(nullptr);
    t.AddPointXY(0, 42);
    for (std::size_t cut : {std::size_t(0), std::size_t(3), good.size() - 1}) {
        std::vector<std::uint8_t> bad(good.begin(), good.begin() + static_cast<long>(cut));
        EXPECT_THROW(t.ReadDataStream(bad), ChartException) << cut;
        ASSERT_EQ(t.PointCount(), 1);
        EXPECT_EQ(t.YValueAt(0), 42);
    }
    std::vector<std::uint8_t> huge{0, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_THROW(t.ReadDataStream(huge), ChartException);
    std::vector<std::uint8_t> negative{0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_THROW(t.ReadDataStream(negative), ChartException);
}

// The points of a data stream as a stream reads them, field by field: the reading the
// series did before it read its bytes in place, kept as the reference.
struct FieldPoint {
    double X = 0, Y = 0;
    std::int32_t Color = 0;
    std::string Label;
    TSeriesMarkPosition Mark;
};

std::vector<FieldPoint> PointsFieldByField(const std::vector<std::uint8_t> &Data)
{
    TMemoryStream r(Data);
    const std::uint8_t flags = r.ReadUInt8();
    const std::int32_t n = r.ReadInt32();
    std::vector<FieldPoint> points;
    for (std::int32_t t = 0; t < n; ++t) {
        FieldPoint p;
        p.X = (flags & 1) ? r.ReadDouble() : t;
        p.Y = r.ReadDouble();
        p.Color = (flags & 2) ? r.ReadInt32() : std::int32_t(clDefault);
        if (flags & 4)
            p.Label = r.ReadString(r.ReadUInt8());
        if (flags & 8) {
            TSeriesMarkPosition &m = p.Mark;
            m.ArrowFromX = r.ReadInt32();
            m.ArrowFromY = r.ReadInt32();
            m.ArrowFix = r.ReadUInt8() != 0;
            m.ArrowToX = r.ReadInt32();
            m.ArrowToY = r.ReadInt32();
            m.Custom = r.ReadUInt8() != 0;
            m.Height = r.ReadInt32();
            m.Left = r.ReadInt32();
            m.Top = r.ReadInt32();
            m.Width = r.ReadInt32();
        }
        points.push_back(p);
    }
    EXPECT_EQ(r.Remaining(), 0u);
    return points;
}

// Every field of every point comes in as a stream reads it, and a stream cut anywhere is
// refused with the series left as it was.
TEST(DataStream, EveryFieldReadsAsAStreamReadsIt)
{
    TChartSeries s(nullptr);
    s.XValues()->SetOrder(TeEngine::loNone);
    for (int i = 0; i < 40; ++i) {
        const std::string label = i % 3 == 0 ? "" : i % 3 == 1 ? std::to_string(i) + " \xC2\xB5m" : std::to_string(i) + "\xC2\xB0";
        s.AddPointXY(i % 2 ? -i * 0.5 : i * 1e300, std::ldexp(1.0, -i) - 7, label, i % 4 ? clDefault : TColor(0x102030 + i));
    }
    TSeriesMarkPosition moved;
    moved.Custom = true;
    moved.ArrowFix = true;
    moved.Left = -5;
    moved.Top = 1 << 30;
    moved.Width = 77;
    s.Marks.Positions.SetPosition(7, moved);
    const std::vector<std::uint8_t> bytes = s.WriteDataStream();
    ASSERT_EQ(bytes[0], 1 | 2 | 4 | 8);
    const std::vector<FieldPoint> expected = PointsFieldByField(bytes);

    TChartSeries t(nullptr);
    t.XValues()->SetOrder(TeEngine::loNone);
    t.ReadDataStream(bytes);
    ASSERT_EQ(t.PointCount(), int(expected.size()));
    for (int i = 0; i < t.PointCount(); ++i) {
        const FieldPoint &p = expected[std::size_t(i)];
        EXPECT_EQ(t.XValueAt(i), p.X) << i;
        EXPECT_EQ(t.YValueAt(i), p.Y) << i;
        EXPECT_EQ(std::int32_t(t.StoredPointColor(i)), p.Color) << i;
        EXPECT_EQ(t.PointLabel(i), p.Label) << i;
        const TSeriesMarkPosition *m = t.Marks.Positions.PositionAt(i);
        ASSERT_TRUE(m) << i;
        EXPECT_EQ(std::tie(m->ArrowFromX, m->ArrowFromY, m->ArrowFix, m->ArrowToX, m->ArrowToY, m->Custom, m->Height,
                           m->Left, m->Top, m->Width),
                  std::tie(p.Mark.ArrowFromX, p.Mark.ArrowFromY, p.Mark.ArrowFix, p.Mark.ArrowToX, p.Mark.ArrowToY,
                           p.Mark.Custom, p.Mark.Height, p.Mark.Left, p.Mark.Top, p.Mark.Width))
            << i;
    }
    EXPECT_EQ(t.WriteDataStream(), bytes);

    TChartSeries kept(nullptr);
    kept.AddPointXY(0, 42, "kept");
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<std::uint8_t> shorter(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        EXPECT_THROW(kept.ReadDataStream(shorter), ChartException) << cut;
        ASSERT_EQ(kept.PointCount(), 1) << cut;
        EXPECT_EQ(kept.YValueAt(0), 42) << cut;
        EXPECT_EQ(kept.PointLabel(0), "kept") << cut;
    }
}

TEST(DataStream, GarbageAroundValidPointsIsRefused)
{
    TChartSeries s(nullptr);
    s.AddPointXY(0, 1, "a");
    s.AddPointXY(1, 2, "bb");
    TSeriesMarkPosition moved;
    moved.Custom = true;
    s.Marks.Positions.SetPosition(1, moved);
    const auto good = s.WriteDataStream();
    ASSERT_EQ(good[0] & 8, 8) << "the stream carries mark positions";
    // The second point's mark position is the last 34 bytes; its Custom byte is at 17.
    const std::size_t custom = good.size() - 34 + 17;
    ASSERT_EQ(good[custom], 1);
    struct Case {
        const char *name;
        std::vector<std::uint8_t> bytes;
        const char *error;
    };
    auto with = [&](std::size_t at, std::uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    auto longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"UnknownFlag", with(0, good[0] | 0x10), "Series data stream is corrupted (unknown contents flags 28)."},
        {"CustomByteTwo", with(custom, 2),
         "Series data stream is corrupted (mark position of point 1 has a Boolean other than 0 or 1)."},
        {"TrailingByte", longer, "Series data stream is corrupted (1 bytes after the last point)."},
    };
    TChartSeries t(nullptr);
    t.AddPointXY(0, 42);
    for (const Case &c : cases) {
        try {
            t.ReadDataStream(c.bytes);
            ADD_FAILURE() << c.name;
        } catch (const ChartException &e) {
            EXPECT_STREQ(e.what(), c.error) << c.name;
        }
        ASSERT_EQ(t.PointCount(), 1) << c.name;
        EXPECT_EQ(t.YValueAt(0), 42) << c.name;
    }
    t.ReadDataStream(good);
    EXPECT_EQ(t.PointCount(), 2);
}

// A stored label is one length byte and the UTF-8 bytes: a longer label is cut to 255 bytes
// where it comes into the series, between two characters, and what is written reads back as
// the series holds it.
struct LongLabel {
    const char *Name;
    std::string Given, Held;
};

void PrintTo(const LongLabel &c, std::ostream *os) { *os << c.Name; }

class DataStreamLabels : public testing::TestWithParam<LongLabel> {};

TEST_P(DataStreamLabels, AreHeldToTheLengthByteAndReadBackAsHeld)
{
    const LongLabel &c = GetParam();
    TChartSeries s(nullptr);
    s.AddPointXY(0, 1, c.Given);
    s.AddPointXY(1, 2, "short");
    s.SetPointLabel(1, c.Given);
    s.Labels().SetLabelAt(3, c.Given); // beyond the points, as a data source may give it
    for (int i : {0, 1, 3})
        EXPECT_EQ(s.Labels().LabelAt(i), c.Held) << i;
    TChartSeries t(nullptr);
    t.ReadDataStream(s.WriteDataStream());
    ASSERT_EQ(t.PointCount(), 2);
    EXPECT_EQ(t.PointLabel(0), c.Held);
    EXPECT_EQ(t.PointLabel(1), c.Held);
    EXPECT_EQ(t.WriteDataStream(), s.WriteDataStream());
}

// Labels of the micro and degree signs, two bytes each in UTF-8.
std::string LongLabelOf(const std::string &Lead, const char *Sign, int Signs, int Tail)
{
    std::string t = Lead;
    for (int i = 0; i < Signs; ++i)
        t += Sign;
    return t + std::string(std::size_t(Tail), 'z');
}

INSTANTIATE_TEST_SUITE_P(
    Labels, DataStreamLabels,
    testing::Values(LongLabel{"ExactlyTheLimit", std::string(255, 'y'), std::string(255, 'y')},
                    LongLabel{"OneByteOver", std::string(256, 'x'), std::string(255, 'x')},
                    // "µ" would take bytes 255 and 256: it is left out whole.
                    LongLabel{"MicroAcrossTheCut", LongLabelOf(std::string(254, 'x'), "\xC2\xB5", 1, 44),
                              std::string(254, 'x')},
                    // "°" ends at byte 255: it is kept whole.
                    LongLabel{"DegreeEndingAtTheCut", LongLabelOf(std::string(253, 'x'), "\xC2\xB0", 1, 45),
                              LongLabelOf(std::string(253, 'x'), "\xC2\xB0", 1, 0)},
                    LongLabel{"ThreeHundredMicros", LongLabelOf("", "\xC2\xB5", 300, 0),
                              LongLabelOf("", "\xC2\xB5", 127, 0)}),
    [](const testing::TestParamInfo<LongLabel> &i) { return std::string(i.param.Name); });

// ---------------------------------------------------------------------------------
// The axis panel

TEST(AxisPanel, SeriesListEventsAndColours)
{
    TCustomAxisPanel chart(nullptr);
    std::vector<std::string> log;
    chart.OnSeriesEvent = [&](TSeriesEventKind k, TChartSeries *) { log.push_back("event" + std::to_string(k)); };
    chart.OnRemoveSeries = [&](TChartSeries *s) {
        log.push_back("removed, listed " + std::to_string(chart.SeriesList().IndexOf(s)));
    };
    auto *a = chart.AddSeries(new TChartSeries(nullptr));
    auto *b = chart.AddSeries(new TChartSeries(nullptr));
    EXPECT_EQ(a->SeriesColor(), clRed);
    EXPECT_EQ(b->SeriesColor(), clGreen);
    EXPECT_EQ(b->NameOrDefault(), "Series2");
    log.clear();
    chart.RemoveSeries(a);
    EXPECT_EQ(log, (std::vector<std::string>{"event1", "removed, listed -1"}));
    EXPECT_EQ(a->ParentChart(), nullptr);
    EXPECT_THROW(chart.SeriesAt(1), ChartException);
    delete a;
    EXPECT_EQ(chart.SeriesCount(), 1);
}

// A page kept beyond the points (points taken away after it was set) shows as the last page,
// with its first point among the points; the page comes back with the points. Pages and
// page sizes up to the largest int give first points without overflow.
TEST(AxisPanel, PagingShowsTheLastPageWhilePointsAreAway)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    for (int i = 0; i < 25; ++i)
        s->AddPointXY(i, i);
    TChartPage &pages = chart.Pages();
    pages.SetMaxPointsPerPage(10);
    pages.SetCurrent(3);
    while (s->PointCount() > 5)
        s->DeletePoint(s->PointCount() - 1);
    EXPECT_EQ(pages.PageCount(), 1);
    EXPECT_EQ(pages.Current(), 1);
    EXPECT_EQ(pages.FirstIndexOfPage(), 0);
    EXPECT_EQ(chart.AxisExtreme(chart.BottomAxis(), true), 0);
    pages.PreviousPage();
    EXPECT_EQ(pages.Current(), 1);
    for (int i = 5; i < 25; ++i)
        s->AddPointXY(i, i);
    EXPECT_EQ(pages.Current(), 3);
    EXPECT_EQ(pages.FirstIndexOfPage(), 20);
    pages.PreviousPage();
    EXPECT_EQ(pages.Current(), 2);

    pages.SetCurrent(std::numeric_limits<int>::max());
    EXPECT_EQ(pages.Current(), 3);
    EXPECT_EQ(pages.FirstIndexOfPage(), 20);
    pages.NextPage();
    EXPECT_EQ(pages.Current(), 3);
    pages.SetMaxPointsPerPage(std::numeric_limits<int>::max());
    EXPECT_EQ(pages.PageCount(), 1);
    EXPECT_EQ(pages.Current(), 1);
    EXPECT_EQ(pages.FirstIndexOfPage(), 0);
    EXPECT_EQ(chart.AxisExtreme(chart.BottomAxis(), false), 24);
}

TEST(AxisPanel, PagingCountsAndClamps)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    for (int i = 0; i < 25; ++i)
        s->AddPointXY(i, i);
    chart.Pages().SetMaxPointsPerPage(10);
    EXPECT_EQ(chart.Pages().PageCount(), 3);
    chart.Pages().SetCurrent(5);
    EXPECT_EQ(chart.Pages().Current(), 3);
    EXPECT_EQ(chart.AxisExtreme(chart.BottomAxis(), true), 20);
    EXPECT_EQ(chart.AxisExtreme(chart.BottomAxis(), false), 24);
    chart.Pages().SetScaleLastPage(false);
    // Five points spread over the width of ten.
    EXPECT_EQ(chart.AxisExtreme(chart.BottomAxis(), false), 20 + 4 * 10 / 5.0);
    chart.Pages().SetMaxPointsPerPage(0);
    EXPECT_EQ(chart.Pages().PageCount(), 1);
    EXPECT_EQ(chart.Pages().Current(), 1);
}

// A series that draws nothing on axes, like a pie.
class NoAxesSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    bool DrawsOnAxes() const override { return false; }
};

TEST(AxisPanel, AxesHideBehindASeriesThatDrawsNoAxes)
{
    TCustomAxisPanel chart(nullptr);
    auto *pie = chart.AddSeries(new NoAxesSeries(nullptr));
    EXPECT_FALSE(chart.IsAxisVisible(chart.BottomAxis()));
    auto *line = chart.AddSeries(new TChartSeries(nullptr));
    chart.ExchangeSeries(pie, line);
    EXPECT_TRUE(chart.IsAxisVisible(chart.BottomAxis()));
    EXPECT_FALSE(chart.IsAxisVisible(chart.TopAxis()));
}

class StageTool : public TTeeCustomTool {
public:
    StageTool(std::vector<std::string> *log) : TTeeCustomTool(nullptr), log_(log) {}
    void ChartNotify(int Stage) override { log_->push_back("tool" + std::to_string(Stage)); }
    std::vector<std::string> *log_;
};

class LoggingSeries : public TChartSeries {
public:
    LoggingSeries(std::vector<std::string> *log) : TChartSeries(nullptr), log_(log) {}
    void DrawPoint(int i) override { log_->push_back("point" + std::to_string(i)); }
    std::vector<std::string> *log_;
};

TEST(AxisPanel, DrawingOrderWithAxesBehindAndInFront)
{
    for (bool behind : {true, false}) {
        std::vector<std::string> log;
        TRecordingCanvas canvas;
        TCustomAxisPanel chart(nullptr);
        UseCanvas(chart, &canvas);
        chart.SetAxisBehind(behind);
        auto *tool = new StageTool(&log);
        chart.Tools().AddTool(tool);
        auto *s = chart.AddSeries(new LoggingSeries(&log));
        s->AddPointXY(0, 1);
        s->AddPointXY(1, 2);
        chart.OnBeforeDrawAxes = [&](TObject *) { log.push_back("axes"); };
        chart.OnBeforeDrawSeries = [&](TObject *) { log.push_back("series"); };
        chart.OnAfterDraw = [&](TObject *) { log.push_back("after"); };
        DrawWhole(chart, canvas, TRect{0, 0, 400, 300});
        std::vector<std::string> expected =
            behind ? std::vector<std::string>{"tool2", "tool3", "axes", "tool1", "series", "point0",
                                              "point1", "tool4", "tool0", "after"}
                   : std::vector<std::string>{"tool2", "tool1", "series", "point0", "point1",
                                              "tool4", "tool3", "axes", "tool0", "after"};
        EXPECT_EQ(log, expected) << behind;
    }
}

TEST(AxisPanel, LayoutReservesRoomForLabelsAndTicks)
{
    TRecordingCanvas canvas; // 6 pixels a character, 13 a line
    TCustomAxisPanel chart(nullptr);
    UseCanvas(chart, &canvas);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(0, 0);
    s->AddPointXY(10, 100);
    DrawWhole(chart, canvas, TRect{0, 0, 400, 300});
    const int ticks = 2 + 1 + 4; // axis pen width + 1, tick length
    EXPECT_EQ(chart.ChartRect.Bottom, 300 - 13 - ticks);
    EXPECT_EQ(chart.ChartRect.Top, 0);
    EXPECT_EQ(chart.ChartRect.Right, 400);
    // The left axis keeps the widest label, a blank and the ticks.
    int widest = 0;
    std::vector<int> bottomTexts;
    for (const auto &r : canvas.Records())
        if (r.Op == "TextOut") {
            if (r.Args[0] < chart.ChartRect.Left)
                widest = std::max(widest, 6 * static_cast<int>(r.Text.size()));
            else
                bottomTexts.push_back(r.Args[0]);
        }
    EXPECT_EQ(chart.ChartRect.Left, widest + 6 + ticks);
    // Bottom labels sit on the ticks, which are the pixels of the label values.
    TChartAxis *b = chart.BottomAxis();
    ASSERT_FALSE(b->TickPixels().empty());
    for (std::size_t i = 0; i < b->TickPixels().size(); ++i)
        EXPECT_EQ(b->TickPixels()[i], bottomTexts[i]);
    EXPECT_EQ(b->CalcXPixel(0), chart.ChartRect.Left);
    EXPECT_EQ(b->CalcXPixel(10), chart.ChartRect.Right);
}

TEST(AxisPanel, IsAChartPanel_BackgroundFirstAndChartRectangleFromTheMargins)
{
    TRecordingCanvas canvas;
    TCustomAxisPanel chart(nullptr);
    chart.SetBounds(0, 0, 400, 300);
    chart.SetBevelOuter(ExtCtrls::bvNone);
    chart.SetColor(clYellow);
    chart.SetView3D(false);
    chart.AddSeries(new TChartSeries(nullptr))->AddPointXY(0, 1);
    chart.DrawUnbuffered(&canvas, TRect{0, 0, 400, 300});
    ASSERT_FALSE(canvas.Records().empty());
    EXPECT_EQ(canvas.Calls()[0], "FillRect(0,0,400,300)");
    EXPECT_EQ(canvas.Records()[0].BrushColor, clYellow);
    // a series on the left and bottom axes: the top and right sides keep
    // the panel's margins of 4 % of 300 and 3 % of 400
    EXPECT_EQ(chart.ChartRect.Top, 12);
    EXPECT_EQ(chart.ChartRect.Right, 388);
    EXPECT_EQ(chart.ChartWidth, chart.ChartRect.Right - chart.ChartRect.Left);
    EXPECT_TRUE(chart.AutoRepaint);
}

TEST(AxisPanel, GridEveryNthTick)
{
    TRecordingCanvas canvas;
    TCustomAxisPanel chart(nullptr);
    UseCanvas(chart, &canvas);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(0, 0);
    s->AddPointXY(10, 10);
    TChartAxis *b = chart.BottomAxis();
    b->SetIncrement(1);
    b->Grid.SetDrawEvery(2);
    chart.LeftAxis()->Grid.SetVisible(false);
    DrawWhole(chart, canvas, TRect{0, 0, 400, 300});
    std::vector<int> gridX;
    const auto &recs = canvas.Records();
    for (std::size_t i = 0; i + 1 < recs.size(); ++i)
        if (recs[i].Op == "MoveTo" && recs[i].PenStyle == Graphics::psDot && recs[i + 1].Op == "LineTo" &&
            recs[i].Args[0] == recs[i + 1].Args[0])
            gridX.push_back(recs[i].Args[0]);
    // Ticks run from 10 down to 0; every second one, inside the axis, has a grid line,
    // drawn on the back wall of this 3D chart.
    std::vector<int> expected;
    for (int v : {8, 6, 4, 2})
        expected.push_back(chart.Canvas().ProjectPoint(b->CalcXPixel(v), chart.ChartRect.Top + 1, chart.Width3D).X);
    EXPECT_EQ(gridX, expected);
}

TEST(AxisPanel, AnExceptionWhileDrawingLeavesTheChartPaintable)
{
    TRecordingCanvas canvas;
    TCustomAxisPanel chart(nullptr);
    UseCanvas(chart, &canvas);
    chart.AddSeries(new TChartSeries(nullptr))->AddPointXY(0, 1);
    chart.OnBeforeDrawSeries = [](TObject *) { throw std::runtime_error("bad text"); };
    // The error reaches the caller, and the chart is left as it was before the draw.
    std::string error;
    try {
        chart.DrawContents(TRect{0, 0, 200, 100});
    } catch (const std::runtime_error &e) {
        error = e.what();
    }
    EXPECT_EQ(error, "bad text");
    EXPECT_TRUE(chart.AutoRepaint);
    const int before = chart.RepaintRequests;
    chart.LeftAxis()->SetIncrement(3);
    EXPECT_EQ(chart.RepaintRequests, before + 1);
}

} // namespace

// Label steps at either end of the calendar stop at its edge instead of raising out of a
// paint.
TEST(DateTimeSteps, CalendarEndsBoundTheLabelSteps)
{
    using SysUtils::EncodeDate;
    struct Case {
        const char *name;
        double from, to, increment;
    } cases[] = {
        {"MonthsUpToTheLastDay", EncodeDate(9999, 6, 1), EncodeDate(9999, 12, 31), 30},
        {"YearsUpToTheLastDay", EncodeDate(9990, 1, 1), EncodeDate(9999, 12, 31), 365},
        {"HalfMonthsUpToTheLastDay", EncodeDate(9999, 11, 1), EncodeDate(9999, 12, 31), 15},
        {"MonthsDownToTheFirstDay", EncodeDate(1, 1, 1), EncodeDate(1, 6, 30), 30},
        {"YearsDownToTheFirstDay", EncodeDate(1, 1, 1), EncodeDate(9, 12, 31), 365},
        {"HalfMonthsDownToTheFirstDay", EncodeDate(1, 1, 1), EncodeDate(1, 2, 28), 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlacedChart p;
        TRecordingCanvas canvas;
        UseCanvas(p.chart, &canvas);
        auto *s = p.chart.AddSeries(new TChartSeries(nullptr));
        s->XValues()->SetDateTime(true);
        s->AddPointXY(c.from, 1);
        s->AddPointXY(c.to, 2);
        TChartAxis *a = p.chart.BottomAxis();
        ASSERT_TRUE(a->IsDateTime());
        a->SetExactDateTime(true);
        a->SetIncrement(c.increment);
        a->SetWorkingRange(c.from, c.to);
        std::vector<double> v;
        ASSERT_NO_THROW(v = a->LabelValues());
        EXPECT_FALSE(v.empty());
        for (double x : v) {
            EXPECT_GE(x, c.from);
            EXPECT_LE(x, c.to);
        }
    }
}

// A value half way between two pixels goes to the even one, whatever rounding the processor
// is set to: the pixels of a chart do not change with the mode another library leaves set.
TEST(AxisConversion, HalfWayBetweenPixelsGoesToTheEvenOneInEveryRoundingMode)
{
    TRecordingCanvas canvas;
    TCustomAxisPanel chart(nullptr);
    UseCanvas(chart, &canvas);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(0, 0);
    s->AddPointXY(1, 1);
    DrawWhole(chart, canvas, TRect{0, 0, 400, 300});
    TChartAxis &axis = *chart.BottomAxis();
    const int start = axis.IStartPos(), size = axis.IEndPos() - axis.IStartPos();
    ASSERT_GT(size, 10);
    // a value a pixel: each half value lies half way between two pixels
    axis.SetRange(0, size);
    DrawWhole(chart, canvas, TRect{0, 0, 400, 300});
    ASSERT_EQ(axis.IStartPos(), start);
    ASSERT_EQ(axis.IEndPos() - axis.IStartPos(), size);
    const int before = std::fegetround();
    TOnExit restore([before] { std::fesetround(before); });
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::vector<int> pixels;
        std::fesetround(mode);
        for (int k = -3; k < 6; ++k)
            pixels.push_back(axis.CalcXPixel(k + 0.5));
        std::fesetround(before);
        for (int k = -3; k < 6; ++k) {
            const int below = start + k, even = below % 2 == 0 ? below : below + 1;
            EXPECT_EQ(pixels[std::size_t(k + 3)], even) << "value " << k + 0.5 << " in mode " << mode;
        }
    }
}
