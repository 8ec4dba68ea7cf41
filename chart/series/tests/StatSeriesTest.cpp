// Box plots and histogram series: the box statistics against the quartile rule,
// the bars' geometry, the gallery pictures and stored charts.
#include "chart/engine/ChartSample.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/StatCharHisto.h"
#include "chart/series/TeeBoxPlot.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"
#include "chart/engine/tests/ChartTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The common classes and the three kinds of this file, needed by the tests that read stored charts
// or look into the gallery.
void RegisterStatSeriesKinds()
{
    TeeStore::RegisterChartClasses();
    TeeBoxPlot::Register();
    StatCharHisto::Register();
    ErrorBar::Register();
}

// Returns a value, so only EXPECT can be used here: a failure is reported and the test goes on
// with whatever s holds.
TBoxStatistics Stats(const std::vector<double> &v, double whisker = 1.5)
{
    TBoxStatistics s;
    EXPECT_TRUE(TeeBoxPlot::ComputeStatistics(v, whisker, s));
    return s;
}

} // namespace

TEST(BoxPlot, OneToNine)
{
    // The quartile position is (n + 1) / 4 = 2.5, counted from one, halfway between 2 and 3; the
    // upper one is 7.5. With the range between them at 5, the inner fences lie 1.5 times that
    // outside the box (-5 and 15) and the outer ones 3 times (-12.5 and 22.5). No sample is
    // outside, so the whiskers reach 1 and 9.
    const TBoxStatistics s = Stats({1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(s.Median, 5);
    EXPECT_EQ(s.Quartile1, 2.5);
    EXPECT_EQ(s.Quartile3, 7.5);
    EXPECT_EQ(s.InnerFence1, -5);
    EXPECT_EQ(s.InnerFence3, 15);
    EXPECT_EQ(s.OuterFence1, -12.5);
    EXPECT_EQ(s.OuterFence3, 22.5);
    EXPECT_EQ(s.AdjacentPoint1, 1);
    EXPECT_EQ(s.AdjacentPoint3, 9);
}

TEST(BoxPlot, TableWithOutliers)
{
    // n = 11: Q1 = v[2] (a = 3), Q3 = v[8] (a = 9), IQR 4; inner fences -4 and 12,
    // outer fences -10 and 18: 15 is a mild outlier, 30 an extreme one.
    const std::vector<double> v{-3, 1, 2, 3, 4, 5, 5, 6, 6, 15, 30};
    const TBoxStatistics s = Stats(v);
    EXPECT_EQ(s.Median, 5);
    EXPECT_EQ(s.Quartile1, 2);
    EXPECT_EQ(s.Quartile3, 6);
    EXPECT_EQ(s.InnerFence1, -4);
    EXPECT_EQ(s.InnerFence3, 12);
    EXPECT_EQ(s.OuterFence1, -10);
    EXPECT_EQ(s.OuterFence3, 18);
    // the whiskers end at the last samples inside the inner fences
    EXPECT_EQ(s.AdjacentPoint1, -3);
    EXPECT_EQ(s.AdjacentPoint3, 6);
    // The box belongs to no chart and is never drawn, so its statistics have to be worked out by
    // an explicit call before the symbols are asked for.
    TBoxSeries box(nullptr);
    for (double x : v)
        box.AddValue(x);
    box.RecalcStats();
    // The symbol depends on the value alone, which need not be a sample. A fence belongs to the
    // zone inside it: 12 is no outlier and 18 still a mild one, and only beyond 18 does the
    // extreme symbol begin. The lower side mirrors this at -10 and -10.5.
    EXPECT_EQ(box.OutlierSymbol(-3), nullptr);
    EXPECT_EQ(box.OutlierSymbol(12), nullptr) << "a sample on the inner fence is no outlier";
    EXPECT_EQ(box.OutlierSymbol(12.5), box.MildOut());
    EXPECT_EQ(box.OutlierSymbol(15), box.MildOut());
    EXPECT_EQ(box.OutlierSymbol(18), box.MildOut());
    EXPECT_EQ(box.OutlierSymbol(30), box.ExtrOut());
    EXPECT_EQ(box.OutlierSymbol(-10), box.MildOut());
    EXPECT_EQ(box.OutlierSymbol(-10.5), box.ExtrOut());
}

TEST(BoxPlot, EvenCountInterpolatesTheQuartiles)
{
    // n = 8: a = 2.25 -> v1 + 0.25 (v2 - v1); a = 6.75 -> v5 + 0.75 (v6 - v5)
    const TBoxStatistics s = Stats({10, 20, 30, 40, 50, 60, 70, 80});
    EXPECT_DOUBLE_EQ(s.Median, 45);
    EXPECT_DOUBLE_EQ(s.Quartile1, 22.5);
    EXPECT_DOUBLE_EQ(s.Quartile3, 67.5);
}

TEST(BoxPlot, OneSampleGivesAZeroHeightBox)
{
    // Both quartiles fall on the only sample, so the range between them is 0 and the fences
    // collapse onto it.
    const TBoxStatistics s = Stats({4});
    for (double v : {s.Median, s.Quartile1, s.Quartile3, s.InnerFence1, s.InnerFence3, s.OuterFence1, s.OuterFence3,
                     s.AdjacentPoint1, s.AdjacentPoint3})
        EXPECT_EQ(v, 4);
    // Without samples there is nothing to compute, which the false result tells; the structure's
    // contents are not looked at.
    TBoxStatistics none;
    EXPECT_FALSE(TeeBoxPlot::ComputeStatistics({}, 1.5, none));
}

TEST(BoxPlot, SamplesInDescendingOrderAreSortedInACopy)
{
    TChart chart(nullptr);
    auto *box = static_cast<TBoxSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TBoxSeries>()));
    // Added from 9 down to 1, so quartiles read from the unsorted list would come out swapped.
    for (int v = 9; v >= 1; --v)
        box->AddValue(v);
    box->RecalcStats();
    EXPECT_EQ(box->Median(), 5);
    EXPECT_EQ(box->Quartile1(), 2.5);
    EXPECT_EQ(box->Quartile3(), 7.5);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(box->SampleValues()->Value(i), 9 - i) << "the series' own order changed";
}

TEST(BoxPlot, CustomValuesAreKeptAndWidenTheAxis)
{
    TChart chart(nullptr);
    auto *box = static_cast<TBoxSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TBoxSeries>()));
    for (int v = 1; v <= 9; ++v)
        box->AddValue(v);
    // With custom values on, RecalcStats must leave the statistics alone; the samples 1 to 9 would
    // otherwise put the median back to 5.
    box->SetUseCustomValues(true);
    box->SetMedian(100);
    box->SetOuterFence3(500);
    box->RecalcStats();
    EXPECT_EQ(box->Median(), 100);
    // The axis has to reach the custom outer fence, although the largest sample is only 9.
    EXPECT_EQ(box->LargestY(), 500);
    // The box takes up a single place across its axis, so both ends of the X range are the
    // position itself.
    box->SetPosition(3);
    EXPECT_EQ(box->LargestX(), 3);
    EXPECT_EQ(box->SmallestX(), 3);
}

// The picture of a box with an outlier: the box's edges at the quartiles' pixels
// and the whisker's cap at the adjacent point, in the pen's colour.
TEST(BoxPlot, DrawsTheBoxAndWhiskersWhereTheStatisticsSay)
{
    RegisterStatSeriesKinds();
    TChart chart(nullptr);
    // Without the 3D view and the legend, the converted pixel positions can be checked straight on
    // the picture.
    chart.SetView3D(false);
    chart.SetBounds(0, 0, 300, 300);
    chart.Legend()->SetVisible(false);
    auto *box = static_cast<TBoxSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TBoxSeries>()));
    for (double v : {-3.0, 1.0, 2.0, 3.0, 4.0, 5.0, 5.0, 6.0, 6.0, 15.0, 30.0})
        box->AddValue(v);
    // Box outline and whiskers get different colours, so a red pixel can only be part of a
    // whisker.
    box->Pointer()->Pen()->SetColor(clBlack);
    box->WhiskerPen()->SetColor(clRed);
    box->SetPosition(1);
    TBitmap picture(300, 300);
    // Rendering lays out the axes; the pixel conversions below are only valid after it.
    ChartSample::Render(chart, picture);
    // Leaves the picture in the working directory, to be looked at when a check fails.
    picture.SaveToPngFile("boxplot.png");
    const int x = box->XValueToPixel(1);
    const int q1 = box->YValueToPixel(2), q3 = box->YValueToPixel(6), top = box->YValueToPixel(6);
    // a white box inside the quartiles
    EXPECT_EQ(picture.Canvas().Pixels(x + 3, (q1 + q3) / 2), clWhite);
    // the upper whisker runs from the box to the adjacent point 6 (no length) and
    // the lower one down to -3, capped there in red
    const int low = box->YValueToPixel(-3);
    // Eight pixels to the side is off the whisker's vertical line, so red there has to be the cap.
    // The next check, on the box's X, finds the line itself.
    EXPECT_EQ(picture.Canvas().Pixels(x + 8, low), clRed);
    EXPECT_EQ(picture.Canvas().Pixels(x, (q1 + low) / 2), clRed);
    (void)top;
    // the mild outlier 15 is a circle and the extreme 30 a star, both at the box's X
    const int mild = box->YValueToPixel(15), extreme = box->YValueToPixel(30);
    // between the two, off the grid lines, is the plain back
    const TColor back = picture.Canvas().Pixels(x + 2, (mild + extreme) / 2);
    // The circle is tested at its left edge, as its middle might look like the background; the
    // star is tested where its lines meet.
    EXPECT_NE(picture.Canvas().Pixels(x - box->MildOut()->HorizSize(), mild), back);
    EXPECT_NE(picture.Canvas().Pixels(x, extreme), back);
}

// Marks of a box stand at the box's position, each at the height of its sample.
class BoxMarks : public ::testing::TestWithParam<bool> {};

TEST_P(BoxMarks, MarksStandOnTheBoxPosition)
{
    RegisterStatSeriesKinds();
    const bool horizontal = GetParam();
    TChart chart(nullptr);
    charttest::Prepare(chart, 300, 300);
    chart.Legend()->SetVisible(false);
    // Both branches are cast to the shared base, since the two arms of the conditional have to
    // agree on one type.
    TCustomBoxSeries *box = horizontal
                                ? static_cast<TCustomBoxSeries *>(chart.AddSeriesOfClass<THorizBoxSeries>())
                                : static_cast<TCustomBoxSeries *>(chart.AddSeriesOfClass<TBoxSeries>());
    for (double v : {-3.0, 1.0, 2.0, 4.0, 7.0, 15.0, 30.0})
        box->AddValue(v);
    box->SetPosition(1);
    box->Marks.SetVisible(true);
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    // Worked out after drawing, when the axes have their final pixels.
    const int position = horizontal ? box->YValueToPixel(1) : box->XValueToPixel(1);
    for (int i = 0; i < box->Count(); ++i) {
        const std::string text = box->MarkText(i);
        const TSeriesMarkPosition *stored = box->Marks.Positions.PositionAt(i);
        // The position is followed through a pointer on the next lines, so the test has to stop if
        // none was stored.
        ASSERT_NE(stored, nullptr) << text;
        const TSeriesMarkPosition &m = *stored;
        // The centre of the mark across the sample axis. Halving a whole-pixel size can be off by
        // one, hence the tolerance below.
        const int across = horizontal ? m.Top + m.Height / 2 : m.Left + m.Width / 2;
        EXPECT_NEAR(across, position, 1) << text;
        // the mark still points along the axis at its own sample
        const int along = horizontal ? box->XValueToPixel(box->SampleValues()->Value(i))
                                     : box->YValueToPixel(box->SampleValues()->Value(i));
        // Moving a mark to the box's position must leave its arrow alone: along the sample axis
        // the arrow still starts exactly at its sample.
        EXPECT_EQ(horizontal ? m.ArrowFromX : m.ArrowFromY, along) << text;
        // A stored position does not prove the mark was painted, so its text is also looked for
        // among the recorded drawing calls.
        bool drawn = false;
        for (const auto &r : canvas.Records())
            drawn = drawn || (r.Op == "TextOut" && r.Text == text);
        EXPECT_TRUE(drawn) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, BoxMarks, ::testing::Bool(),
                         [](const auto &p) { return p.param ? std::string("Horizontal") : std::string("Vertical"); });

// The parameter is true for horizontal bars.
class HistogramBars : public ::testing::TestWithParam<bool> {};

TEST_P(HistogramBars, BarsShareEdgesAndTheFirstIsSymmetric)
{
    TChart chart(nullptr);
    chart.SetView3D(false);
    chart.SetBounds(0, 0, 400, 300);
    THistogramSeries *h = GetParam()
                              ? static_cast<THistogramSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<THorizHistogramSeries>()))
                              : static_cast<THistogramSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<THistogramSeries>()));
    // Both kinds get the lengths 1, 2, 3, 1, 2, 3 at the places 0 to 5; the horizontal one has the
    // length in X and the place in Y.
    for (int i = 0; i < 6; ++i) {
        if (GetParam())
            h->AddPointXY(1 + i % 3, i);
        else
            h->AddPointXY(i, 1 + i % 3);
    }
    TBitmap picture(400, 300);
    // The bars' bounds are only known once the chart has been laid out and drawn.
    ChartSample::Render(chart, picture);
    TRect prev = h->BarBounds(0);
    if (!GetParam()) {
        // The first bar has no neighbour to take its edge from, so it has to extend as far to one
        // side of its point as to the other.
        const int x0 = h->PointPixelX(0);
        EXPECT_EQ(x0 - prev.Left, prev.Right - x0);
    } else {
        const int y0 = h->PointPixelY(0);
        EXPECT_EQ(prev.Bottom - y0, y0 - prev.Top);
    }
    for (int i = 1; i < 6; ++i) {
        const TRect r = h->BarBounds(i);
        if (!GetParam()) {
            // Neighbours overlap by one pixel, so their borders fall on the same line instead of
            // doubling.
            EXPECT_EQ(r.Left, prev.Right - 1) << i;
            EXPECT_EQ(r.Top, h->PointPixelY(i));
        } else {
            // Pixels count downwards while Y grows upwards, so the next bar lies above the
            // previous one and its bottom meets that one's top, with the same overlap of one
            // pixel.
            EXPECT_EQ(r.Bottom, prev.Top + 1) << i;
            EXPECT_EQ(r.Right, h->PointPixelX(i) + 1);
        }
        prev = r;
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, HistogramBars, ::testing::Bool(),
                         [](const auto &p) { return p.param ? std::string("Horizontal") : std::string("Vertical"); });

TEST(Histogram, GalleryStyles)
{
    // The styles are applied one after another to the same series without a reset, so each check
    // looks only at the setting its own style changes. The indexes follow the order of the names
    // listed.
    THistogramSeries h(nullptr);
    std::vector<std::string> names;
    h.ListGalleryStyles([&](const std::string &s) { names.push_back(s); });
    EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Hollow", "No Border", "Lines", "Transparency"}));
    h.ApplyGalleryStyle(1);
    EXPECT_EQ(h.Brush.Style(), Graphics::bsClear);
    h.ApplyGalleryStyle(2);
    EXPECT_FALSE(h.Pen.Visible());
    h.ApplyGalleryStyle(3);
    EXPECT_TRUE(h.LinesPen()->Visible());
    h.ApplyGalleryStyle(4);
    EXPECT_EQ(h.Transparency(), 30);
}

namespace {

// What the gallery should hold for one kind: its class name, caption, the name of its editor, and
// its number of sample series.
struct StatKind {
    const char *cls, *description, *editor;
    int samples;
};

} // namespace

class StatKindsGallery : public ::testing::TestWithParam<StatKind> {};

TEST_P(StatKindsGallery, PreviewShowsTheSeries)
{
    RegisterStatSeriesKinds();
    const StatKind &k = GetParam();
    // Checks the registration first; the preview is then made from the class name alone, as the
    // gallery does.
    kindchecks::ExpectRegistered({k.cls, k.description, "Stats", k.editor, k.samples});
    kindchecks::ExpectPreviewShowsSeries(k.cls, "Stats");
}

// The test names skip the first letter of the class name, so TBoxSeries runs as BoxSeries.
INSTANTIATE_TEST_SUITE_P(Kinds, StatKindsGallery,
                         ::testing::Values(StatKind{"THistogramSeries", "Histogram", "THistogramSeriesEditor", 1},
                                           StatKind{"THorizHistogramSeries", "Horizontal\rHistogram", "THistogramSeriesEditor", 1},
                                           StatKind{"TBoxSeries", "BoxPlot", "TBoxSeriesEditor", 2},
                                           StatKind{"THorizBoxSeries", "Horizontal\rBoxPlot", "TBoxSeriesEditor", 2},
                                           StatKind{"TErrorBarSeries", "Error Bar", "TErrorSeriesEditor", 1},
                                           StatKind{"TErrorSeries", "Error", "TErrorSeriesEditor", 1},
                                           StatKind{"THighLowSeries", "High-Low", "THighLowEditor", 1}),
                         [](const auto &p) { return std::string(p.param.cls + 1); });

// The parameter picks the text form when true and the binary form when false, for both tests
// below.
class StatSeriesStream : public ::testing::TestWithParam<bool> {};

TEST_P(StatSeriesStream, BoxesAndHistogramsSurviveARoundTrip)
{
    RegisterStatSeriesKinds();
    TChart chart(nullptr);
    auto *box = static_cast<TBoxSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TBoxSeries>()));
    box->FillSampleValues(12);
    box->SetPosition(2);
    box->SetWhiskerLength(2.5);
    box->MedianPen()->SetColor(clRed);
    box->MildOut()->SetStyle(Series::psDiamond);
    auto *custom = static_cast<THorizBoxSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<THorizBoxSeries>()));
    custom->FillSampleValues(8);
    // Custom values are switched on before the two statistics are set, so a later recalculation
    // does not replace them.
    custom->SetUseCustomValues(true);
    custom->SetQuartile1(-1.25);
    custom->SetAdjacentPoint3(77);
    auto *h = static_cast<THistogramSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<THistogramSeries>()));
    h->FillSampleValues(7);
    h->LinesPen()->SetVisible(true);
    h->SetTransparency(40);
    Chart::CreateNewSeries(&chart, &chart, TeeClassOf<THorizHistogramSeries>())->FillSampleValues(5);
    // Written before any check on the series, so that asking for a property cannot influence what
    // is stored.
    const std::string first = kindchecks::Written(chart, GetParam());
    // the computed statistics of a box are not stored; custom ones are
    EXPECT_EQ(box->PropStored("Median"), std::optional<bool>(false));
    EXPECT_EQ(custom->PropStored("Median"), std::optional<bool>(true));
    // Read into an empty chart, so whatever is found afterwards came from the stored form.
    TChart back(nullptr);
    kindchecks::Read(first, back);
    ASSERT_EQ(back.SeriesCount(), 4);
    auto *b0 = dynamic_cast<TBoxSeries *>(back.SeriesAt(0));
    ASSERT_NE(b0, nullptr);
    EXPECT_EQ(b0->Position(), 2);
    EXPECT_EQ(b0->WhiskerLength(), 2.5);
    EXPECT_EQ(b0->MildOut()->Style(), Series::psDiamond);
    EXPECT_EQ(b0->PointCount(), box->PointCount());
    auto *b1 = dynamic_cast<THorizBoxSeries *>(back.SeriesAt(1));
    ASSERT_NE(b1, nullptr);
    EXPECT_TRUE(b1->UseCustomValues());
    EXPECT_EQ(b1->Quartile1(), -1.25);
    EXPECT_EQ(b1->AdjacentPoint3(), 77);
    auto *h2 = dynamic_cast<THistogramSeries *>(back.SeriesAt(2));
    ASSERT_NE(h2, nullptr);
    EXPECT_TRUE(h2->LinesPen()->Visible());
    EXPECT_EQ(h2->Transparency(), 40);
    // Checked by its own class, because a horizontal histogram also passes as a THistogramSeries.
    EXPECT_NE(dynamic_cast<THorizHistogramSeries *>(back.SeriesAt(3)), nullptr);
    // Writing the chart again compares everything at once, including settings not checked one by
    // one above.
    EXPECT_EQ(kindchecks::Written(back, GetParam()), first);
}

// Settings put back to what a plain pen or symbol has are written too: the box's own
// starting values differ from those.
TEST_P(StatSeriesStream, BoxSettingsBackAtPlainDefaultsSurvive)
{
    RegisterStatSeriesKinds();
    TChart chart(nullptr);
    auto *box = static_cast<TBoxSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TBoxSeries>()));
    box->FillSampleValues(6);
    // Each value here equals that of a plain pen or symbol. A writer that left it out for that
    // reason would have the reader keep the box's own starting value instead.
    box->MedianPen()->SetStyle(Graphics::psSolid);
    box->MildOut()->SetStyle(Series::psRectangle);
    box->ExtrOut()->SetStyle(Series::psRectangle);
    box->Pointer()->SetDraw3D(true);
    box->Pointer()->Brush()->SetColor(clDefault);
    box->Marks.SetVisible(true);
    const std::string first = kindchecks::Written(chart, GetParam());
    TChart back(nullptr);
    kindchecks::Read(first, back);
    auto *b = dynamic_cast<TBoxSeries *>(back.SeriesAt(0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->MedianPen()->Style(), Graphics::psSolid);
    EXPECT_EQ(b->MildOut()->Style(), Series::psRectangle);
    EXPECT_EQ(b->ExtrOut()->Style(), Series::psRectangle);
    EXPECT_TRUE(b->Pointer()->Draw3D());
    EXPECT_EQ(b->Pointer()->Brush()->Color(), clDefault);
    EXPECT_TRUE(b->Marks.Visible());
    // Also shows that reading did not mark further settings as changed, which would make the
    // second form longer.
    EXPECT_EQ(kindchecks::Written(back, GetParam()), first);
}

// Bool supplies false and then true, so each round trip runs once in binary and once as text.
INSTANTIATE_TEST_SUITE_P(Forms, StatSeriesStream, ::testing::Bool(),
                         [](const auto &p) { return p.param ? std::string("Text") : std::string("Binary"); });
