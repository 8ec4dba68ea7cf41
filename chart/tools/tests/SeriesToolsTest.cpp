// The picture, animation, clipping and full-screen tools on a shown chart: where the
// picture lands, the frames an animation passes through, what clipping keeps off the
// chart's margins, and where the chart goes and comes back from the full-screen window.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeeStore.h"
#include "platform/Classes.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTest>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Builds a w by h bitmap of one colour by writing the bytes of its rows directly. The tests hand
// it to a tool as the picture and then look for that colour on the drawn chart.
TBitmap Uniform(int w, int h, TColor c)
{
    TBitmap b(w, h, Graphics::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A pf24bit row holds three bytes per pixel, so pixel x begins at byte 3 * x. Another
            // pixel format would need another step here.
            std::uint8_t *p = b.ScanLine(y) + 3 * x;
            // The row stores blue, green, red, while a TColor keeps red in its lowest byte and
            // blue in bits 16 to 23. clRed, 0x0000FF, therefore becomes the bytes 0, 0, 255.
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
        }
    return b;
}

// A fixed axis range, set in the order the axis accepts.
void Range(TChartAxis *a, double lo, double hi)
{
    // Automatic scaling goes off first, as the fixed limits are to stand in place of the computed
    // ones.
    a->SetAutomatic(false);
    // The order keeps the minimum from passing the maximum between the two calls. From 0..4 to
    // 6..9 the maximum goes to 9 first, since a minimum of 6 would lie above 4. From 0..4 to
    // -5..-2 the minimum goes first, since a maximum of -2 would lie below 0.
    if (lo > a->Maximum()) {
        a->SetMaximum(hi);
        a->SetMinimum(lo);
    } else {
        a->SetMinimum(lo);
        a->SetMaximum(hi);
    }
}

// ---------------------------------------------------------------- chart image

struct ImageCase {
    // Also gives the case its test name, through CaseName::FromText.
    const char *name;
    // True ties the picture to a line series of its own; false leaves the tool without a series,
    // and the axes' ranges are then expected.
    bool withSeries;
    // Low value first in each pair. Pixel rows count downwards, so y1 gives the top edge of the
    // expected rectangle and y0 the bottom edge.
    double x0, x1, y0, y1; // the values the picture should span
};

class ChartImageSpan : public ::testing::TestWithParam<ImageCase> {};

// Checks the place twice: the rectangle the tool reports against the pixel positions of the
// expected values, then the drawn pixels on both sides of its edges. A right rectangle with a
// wrongly painted picture, or the reverse, fails.
TEST_P(ChartImageSpan, StretchesThePictureOverTheValueRange)
{
    ShownChart t;
    // Both cases share this left axis. The series case expects 3 to 7 of it, which leaves clear
    // space above and below the picture for the outer probes.
    Range(t.chart->LeftAxis(), 0, 10);
    auto *img = t.Add<TChartImageTool>("Image");
    const TBitmap pic = Uniform(8, 8, clFuchsia);
    img->Picture()->SetGraphic(&pic);
    if (GetParam().withSeries) {
        // The two points are opposite corners of the expected span: x from 1 to 3 and y from 3 to
        // 7, the numbers of the "series range" case.
        auto *s = new TLineSeries(t.form.get());
        s->SetName("Frame");
        s->SetParentChart(t.chart);
        s->AddPointXY(1, 3);
        s->AddPointXY(3, 7);
        img->SetSeries(s);
    }
    // The rectangle, the value positions and the pixels are read after this call, so they belong
    // to the same layout.
    t.Settle();
    const ImageCase &c = GetParam();
    const TRect r = img->ImageRect();
    EXPECT_EQ(r, TRect(t.XPixel(c.x0), t.YPixel(c.y1), t.XPixel(c.x1), t.YPixel(c.y0)));
    const QRgb fuchsia = Rgb(clFuchsia);
    // Probes away from the series' lines, just inside and just outside each edge.
    const int midY = (r.Top + r.Bottom) / 2 + 7;
    const int midX = (r.Left + r.Right) / 2 + 7;
    EXPECT_EQ(t.Pixel(r.Left + 3, midY), fuchsia);
    EXPECT_EQ(t.Pixel(r.Right - 3, midY), fuchsia);
    EXPECT_EQ(t.Pixel(midX, r.Top + 3), fuchsia);
    EXPECT_EQ(t.Pixel(midX, r.Bottom - 3), fuchsia);
    if (c.withSeries) {
        EXPECT_NE(t.Pixel(r.Left - 3, midY), fuchsia);
        EXPECT_NE(t.Pixel(r.Right + 3, midY), fuchsia);
        EXPECT_NE(t.Pixel(midX, r.Top - 3), fuchsia);
        EXPECT_NE(t.Pixel(midX, r.Bottom + 3), fuchsia);
    } else {
        // Without a series the picture fills the whole span of both axes, and the outer probes are
        // limited to the left and bottom sides.
        EXPECT_NE(t.Pixel(r.Left - 3, midY), fuchsia);
        EXPECT_NE(t.Pixel(midX, r.Bottom + 4), fuchsia);
    }
}

// The "axis ranges" case expects 0 to 4 across, the span of the shown chart's default series on
// its bottom axis, and 0 to 10 upwards, the range the test sets on the left axis.
INSTANTIATE_TEST_SUITE_P(Ranges, ChartImageSpan,
                         ::testing::Values(ImageCase{"series range", true, 1, 3, 3, 7},
                                           ImageCase{"axis ranges", false, 0, 4, 0, 10}),
                         [](const auto &p) { return CaseName::FromText(p.param.name); });

// Looks at one picture through two bottom axis ranges. The narrow one puts the picture's ends
// outside the chart rectangle and tests the clipping; the wide one brings them inside, where the
// frame can be probed.
TEST(ChartImageTool, AVisiblePenFramesThePictureAndFollowsAZoom)
{
    ShownChart t;
    auto *img = t.Add<TChartImageTool>("Image");
    const TBitmap pic = Uniform(4, 4, clAqua);
    img->Picture()->SetGraphic(&pic);
    img->Pen.SetVisible(true);
    img->Pen.SetColor(clRed);
    // One pixel wide, so the probe for the frame has to hit the column r.Left itself.
    img->Pen.SetWidth(1);
    img->SetSeries(t.series);
    // The picture runs from 0 to 4, so this range cuts a quarter of it off at each side.
    Range(t.chart->BottomAxis(), 1, 3);
    t.Settle();
    // Zoomed in, the picture spans the series' values 0 to 4, wider than the chart: it is
    // clipped to the chart rectangle, so the area left of the axis stays clear.
    const TRect cr = t.chart->ChartRect;
    EXPECT_EQ(t.Pixel(cr.Left + 5, (cr.Top + cr.Bottom) / 2 + 9), Rgb(clAqua));
    EXPECT_NE(t.Pixel(cr.Left - 5, (cr.Top + cr.Bottom) / 2 + 9), Rgb(clAqua));
    // Now one unit stays free on each side of the picture. The new minimum of -1 is not above the
    // current maximum of 3, so Range moves the minimum first.
    Range(t.chart->BottomAxis(), -1, 5);
    t.Settle();
    const TRect r = img->ImageRect();
    EXPECT_EQ(r.Left, t.XPixel(0));
    // The frame's left edge, away from the series' line.
    EXPECT_EQ(t.Pixel(r.Left, (r.Top + r.Bottom) / 2 + 13), Rgb(clRed));
}

// ---------------------------------------------------------------- animation

// Every frame's mandatory values, recorded from OnStep.
std::vector<std::vector<double>> Frames(TSeriesAnimationTool &a)
{
    // Filled by the handler while the animation runs, one entry for each call of OnStep.
    std::vector<std::vector<double>> frames;
    // This takes the tool's OnStep, so a test that needs a step handler of its own cannot use this
    // helper. OnStart and OnStop are left as the caller set them.
    a.OnStep = [&frames](TSeriesAnimationTool *Sender, int) {
        std::vector<double> v;
        // The animation shows its progress by changing the series' own values, so reading the list
        // in the middle of a step gives what that frame draws.
        TChartValueList *l = Sender->Series()->MandatoryValueList();
        for (int i = 0; i < l->Count(); ++i)
            v.push_back(l->Value(i));
        frames.push_back(v);
    };
    // The run is over when Execute returns, so the frames are complete at that point. Steps, start
    // value and grouping have to be set before the helper is called.
    a.Execute();
    return frames;
}

// Copies the values the series holds at this moment. Called after Execute, it shows whether the
// animation has put the series' own values back.
std::vector<double> Values(TChartSeries *s)
{
    std::vector<double> v;
    for (int i = 0; i < s->MandatoryValueList()->Count(); ++i)
        v.push_back(s->MandatoryValueList()->Value(i));
    return v;
}

// Follows one plain run from start to end. Each frame is the own value times f plus the start
// value times 1 - f, with f going from 0 to 1.
TEST(SeriesAnimationTool, GrowsFromTheSmallestValueToTheSeriesOwnValues)
{
    ShownChart t({{0, 2}, {1, 10}, {2, 6}});
    auto *a = t.Add<TSeriesAnimationTool>("Anim");
    a->SetSeries(t.series);
    // Four steps make five frames, at f = 0, 0.25, 0.5, 0.75 and 1, because the start position is
    // a frame too.
    a->SetSteps(4);
    int starts = 0, stops = 0;
    a->OnStart = [&](TObject *) { ++starts; };
    a->OnStop = [&](TObject *) { ++stops; };
    const auto frames = Frames(*a);
    ASSERT_EQ(frames.size(), 5u);
    // The start value is the smallest of 2, 10 and 6, so the point with value 2 stands still
    // through the whole run.
    EXPECT_EQ(frames.front(), (std::vector<double>{2, 2, 2}));
    // f = 0.5: half the own value plus half the start value.
    EXPECT_EQ(frames[2], (std::vector<double>{2, 6, 4}));
    // The last frame already holds the exact own values, so nothing jumps when the run ends.
    EXPECT_EQ(frames.back(), (std::vector<double>{2, 10, 6}));
    EXPECT_EQ(Values(t.series), (std::vector<double>{2, 10, 6}));
    // One start and one stop belong to the run as a whole, whatever the number of frames.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(a->Running());
}

// Ten points with the values 1 to 10 grow in groups of three. Frames 0 to 2 belong to the first
// group, 3 to 5 to the second, 6 to 8 to the third and 9 to 11 to the single point left over.
TEST(SeriesAnimationTool, GroupsOfPointsGrowOneAfterTheOther)
{
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 10; ++i)
        pts.push_back({double(i), double(i + 1)});
    ShownChart t(pts);
    auto *a = t.Add<TSeriesAnimationTool>("Anim");
    a->SetSeries(t.series);
    a->SetSteps(2);
    // With this off the start value set next counts; otherwise the points would start from their
    // smallest value, 1.
    a->SetStartAtMin(false);
    a->SetStartValue(0);
    a->SetDrawEvery(3);
    const auto frames = Frames(*a);
    // Groups of 3, 3, 3 and 1 points, three frames each.
    ASSERT_EQ(frames.size(), 12u);
    // The second group's last frame: the first two groups are done, the rest waits at 0.
    EXPECT_EQ(frames[5], (std::vector<double>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
    // The middle frame of the last group: f is 0.5, so the tenth point stands at half of 10 while
    // the nine before it are finished.
    EXPECT_EQ(frames[10], (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 5}));
}

// Stop is called from inside the step handler, while the series holds intermediate values. The run
// has to end there and restore them.
TEST(SeriesAnimationTool, StoppingDuringAStepPutsEveryValueBackAtOnce)
{
    ShownChart t({{0, 1}, {1, 9}, {2, 4}});
    auto *a = t.Add<TSeriesAnimationTool>("Anim");
    a->SetSeries(t.series);
    a->SetSteps(10);
    a->SetLoop(TeeTools::salOneWay);
    int steps = 0;
    a->OnStep = [&](TSeriesAnimationTool *Sender, int Step) {
        ++steps;
        if (Step == 3)
            Sender->Stop();
    };
    a->Execute();
    // Steps count from 0, so step 3 is the fourth call. A fifth would mean that the animation went
    // on after Stop.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(Values(t.series), (std::vector<double>{1, 9, 4}));
    EXPECT_FALSE(a->Running());
}

// Six frames cover the way out and the way back. The return scales the own values by a falling f
// and does not head for the start value of 2.
TEST(SeriesAnimationTool, ACircularLoopShrinksTowardsZeroOnItsWayBack)
{
    ShownChart t({{0, 2}, {1, 8}});
    auto *a = t.Add<TSeriesAnimationTool>("Anim");
    a->SetSeries(t.series);
    a->SetSteps(2);
    a->SetLoop(TeeTools::salCircular);
    std::vector<std::vector<double>> frames;
    a->OnStep = [&](TSeriesAnimationTool *Sender, int) {
        frames.push_back(Values(Sender->Series()));
        // Two steps make three frames in each direction, so the sixth ends the first full circle.
        // The size check after the run also shows that no frame follows the stop.
        if (frames.size() == 6)
            Sender->Stop();
    };
    a->Execute();
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0], (std::vector<double>{2, 2}));
    EXPECT_EQ(frames[2], (std::vector<double>{2, 8}));
    EXPECT_EQ(frames[3], (std::vector<double>{2, 8}));
    // Half of 2 and 8. A return towards the start value of 2 would give 2 and 5 here.
    EXPECT_EQ(frames[4], (std::vector<double>{1, 4}));
    EXPECT_EQ(frames[5], (std::vector<double>{0, 0}));
    // Stopped at a frame where both values are 0, the series still gets its own values back.
    EXPECT_EQ(Values(t.series), (std::vector<double>{2, 8}));
}

// With 0 steps Execute has to return without calling OnStart or OnStep, and with the series
// untouched.
TEST(SeriesAnimationTool, NoStepsAnimatesNothingAndKeepsTheValues)
{
    ShownChart t({{0, 2}, {1, 8}});
    auto *a = t.Add<TSeriesAnimationTool>("Anim");
    a->SetSeries(t.series);
    a->SetSteps(0);
    int events = 0;
    a->OnStart = [&](TObject *) { ++events; };
    a->OnStep = [&](TSeriesAnimationTool *, int) { ++events; };
    a->Execute();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(Values(t.series), (std::vector<double>{2, 8}));
}

// The exception leaves the handler at step 2 of 4, when the second value is halfway between 2 and
// 8. It must reach the caller of Execute, and on its way the values are restored and the running
// state is cleared.
TEST(SeriesAnimationTool, AnExceptionFromAHandlerStillPutsTheValuesBack)
{
    ShownChart t({{0, 2}, {1, 8}});
    auto *a = t.Add<TSeriesAnimationTool>("Anim");
    a->SetSeries(t.series);
    a->SetSteps(4);
    a->OnStep = [](TSeriesAnimationTool *, int Step) {
        if (Step == 2)
            throw SysUtils::Exception("stop here");
    };
    EXPECT_THROW(a->Execute(), SysUtils::Exception);
    EXPECT_EQ(Values(t.series), (std::vector<double>{2, 8}));
    EXPECT_FALSE(a->Running());
}

// ---------------------------------------------------------------- clip series

TEST(ClipSeriesTool, KeepsTheSeriesInsideItsAxes)
{
    // Draws a fresh chart with or without the tool and tells whether the line's red shows above
    // the chart rectangle. The run without the tool must find red, or the run with it would prove
    // nothing.
    auto linePixelAbove = [](bool clip) {
        ShownChart t({{0, 0}, {1, 10}});
        // The line climbs to 10 but the axis ends at 5, so the upper half of the line leaves the
        // chart rectangle.
        Range(t.chart->LeftAxis(), 0, 5);
        Range(t.chart->BottomAxis(), 0, 2);
        // Makes room above the chart rectangle, so that the probed row, 6 pixels above its top, is
        // still on the picture.
        t.chart->SetMarginTop(20);
        // The chart's own clipping off, so that only the tool keeps the line inside.
        t.chart->SetClipPoints(false);
        t.series->SetSeriesColor(clRed);
        if (clip)
            t.Add<TClipSeriesTool>("Clip")->SetSeries(t.series);
        t.Settle();
        const int top = t.chart->ChartRect.Top;
        const int y = top - 6;
        EXPECT_GE(y, 0);
        // Where the line from (0, 0) to (1, 10) crosses the row y.
        const double x0 = t.XPixel(0), y0 = t.YPixel(0), x1 = t.XPixel(1), y1 = t.YPixel(10);
        // Linear interpolation along the line. If 0 lies at row 200 and 10 at row 0, the axis top
        // is at row 100 and row 94 is probed: (94 - 200) / (0 - 200) = 0.53 of the way from x0 to
        // x1.
        const int x = static_cast<int>(x0 + (x1 - x0) * (y - y0) / (y1 - y0));
        bool red = false;
        // Two columns to either side allow for the rounding of x and of the drawn line.
        for (int dx = -2; dx <= 2; ++dx)
            red = red || t.Pixel(x + dx, y) == Rgb(clRed);
        return red;
    };
    EXPECT_TRUE(linePixelAbove(false));
    EXPECT_FALSE(linePixelAbove(true));
}

// ---------------------------------------------------------------- full screen

TEST(FullScreenTool, TheReleaseKeyPutsTheChartBackInItsWindow)
{
    ShownChart t;
    // Gives the chart an alignment that the tool has to take away and later restore. The bounds
    // are read afterwards, so they are those of the aligned chart.
    t.chart->SetAlign(Controls::alClient);
    const TRect bounds = t.chart->BoundsRect();
    auto *f = t.Add<TFullScreenTool>("Full");
    EXPECT_FALSE(f->Active());
    f->SetActive(true);
    ASSERT_NE(f->Window(), nullptr);
    EXPECT_EQ(t.chart->Parent(), f->Window());
    EXPECT_EQ(t.chart->BoundsRect(), TRect(0, 0, Screen().Width(), Screen().Height()));
    // Aligned to nothing, the chart keeps the screen-sized bounds checked above.
    EXPECT_EQ(t.chart->Align(), Controls::alNone);
    EXPECT_EQ(f->Window()->BorderStyle(), Forms::bsNone);
    // Lets the new window handle its pending events before keys are sent to it.
    QCoreApplication::processEvents();
    // Another key leaves it on.
    QTest::keyClick(f->Window()->Host(), Qt::Key_A);
    EXPECT_TRUE(f->Active());
    // Escape ends the full screen here without ReleaseKey having been set.
    QTest::keyClick(f->Window()->Host(), Qt::Key_Escape);
    EXPECT_FALSE(f->Active());
    EXPECT_EQ(f->Window(), nullptr);
    EXPECT_EQ(t.chart->Parent(), t.form.get());
    EXPECT_EQ(t.chart->BoundsRect(), bounds);
    EXPECT_EQ(t.chart->Align(), Controls::alClient);
    // Pending events run while the chart and its form still exist.
    QCoreApplication::processEvents();
}

// Closing the window is a second way out, and it must leave the tool and the chart as switching
// the tool off does.
TEST(FullScreenTool, ClosingTheFullScreenWindowPutsTheChartBack)
{
    ShownChart t;
    const TRect bounds = t.chart->BoundsRect();
    auto *f = t.Add<TFullScreenTool>("Full");
    f->SetActive(true);
    ASSERT_NE(f->Window(), nullptr);
    f->Window()->Close();
    EXPECT_FALSE(f->Active());
    EXPECT_EQ(t.chart->Parent(), t.form.get());
    EXPECT_EQ(t.chart->BoundsRect(), bounds);
    QCoreApplication::processEvents();
}

// The chart sits in the full-screen window when the tool is deleted, so the tool has to move it
// back as it goes. Afterwards f is gone, and the checks read the chart alone.
TEST(FullScreenTool, FreeingTheActiveToolPutsTheChartBack)
{
    ShownChart t;
    const TRect bounds = t.chart->BoundsRect();
    auto *f = t.Add<TFullScreenTool>("Full");
    f->SetActive(true);
    delete f;
    EXPECT_EQ(t.chart->Parent(), t.form.get());
    EXPECT_EQ(t.chart->BoundsRect(), bounds);
    QCoreApplication::processEvents();
}

TEST(FullScreenTool, AChartReadWithTheToolOnKeepsItsPlaceUntilTheToolIsSwitchedOn)
{
    ShownChart t;
    // Left off while the form is written: switched on, it would move the chart out of the form.
    // The Active line is put into the text by hand instead.
    t.Add<TFullScreenTool>("Full");
    std::string text = Classes::ComponentToText(t.form.get());
    const std::string header = "object Full: TFullScreenTool\n";
    const std::size_t at = text.find(header);
    ASSERT_NE(at, std::string::npos) << text;
    // The column of "object" plus two for a property inside it. With the line break at 100 and
    // "object" at 105, the object is indented by 4 and the new line by 6.
    const std::size_t indent = at - text.rfind('\n', at) - 1 + 2;
    text.insert(at + header.size(), std::string(indent, ' ') + "Active = True\n");

    TCustomForm back(nullptr);
    Classes::ReadComponentText(text, &back);
    auto *chart = dynamic_cast<TChart *>(back.FindComponent("Chart1"));
    auto *f = dynamic_cast<TFullScreenTool *>(back.FindComponent("Full"));
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(f, nullptr);
    // Read as it was written: on, the chart where and as large as it was stored.
    EXPECT_TRUE(f->Active());
    // Active without a window is a valid state after reading: the flag is loaded, but the chart is
    // not moved.
    EXPECT_EQ(f->Window(), nullptr);
    EXPECT_EQ(chart->Parent(), &back);
    EXPECT_EQ(chart->BoundsRect(), TRect(0, 0, 400, 300));
    EXPECT_EQ(Classes::ComponentToText(&back), text);
    // Switched off and on, it shows the chart full screen, and puts it back.
    f->SetActive(false);
    f->SetActive(true);
    ASSERT_NE(f->Window(), nullptr);
    EXPECT_EQ(chart->BoundsRect(), TRect(0, 0, Screen().Width(), Screen().Height()));
    f->SetActive(false);
    EXPECT_EQ(chart->Parent(), &back);
    EXPECT_EQ(chart->BoundsRect(), TRect(0, 0, 400, 300));
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- storing

TEST(SeriesTools, PictureAnimationClipAndFullScreenToolsAreStoredAndLoadedBack)
{
    ShownChart t;
    auto *img = t.Add<TChartImageTool>("Image");
    const TBitmap pic = Uniform(3, 2, clLime);
    img->Picture()->SetGraphic(&pic);
    img->SetSeries(t.series);
    img->Pen.SetVisible(true);
    auto *a = t.Add<TSeriesAnimationTool>("Anim");
    a->SetSeries(t.series);
    // The settings are moved away from their defaults, 25 steps instead of 100 for one, because
    // form text leaves out properties that still have their default value.
    a->SetSteps(25);
    a->SetDrawEvery(2);
    a->SetLoop(TeeTools::salCircular);
    a->SetStartAtMin(false);
    a->SetStartValue(-1.5);
    a->SetDelay(30);
    t.Add<TClipSeriesTool>("Clip")->SetSeries(t.series);
    t.Add<TFullScreenTool>("Full")->SetReleaseKey(13);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"Steps = 25", "DrawEvery = 2", "Loop = salCircular", "StartAtMin = False",
                             "StartValue = -1.5", "Delay = 30", "ReleaseKey = 13", "Series = Series1"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    // The full-screen tool was not switched on, so its stored text must not say that it was.
    EXPECT_EQ(text.find("Active = True"), std::string::npos) << text;
    TCustomForm back(nullptr);
    Classes::ReadComponentText(text, &back);
    // Writing the loaded form again and comparing the texts also covers the properties that are
    // not checked one by one.
    EXPECT_EQ(Classes::ComponentToText(&back), text);
    auto *img2 = dynamic_cast<TChartImageTool *>(back.FindComponent("Image"));
    ASSERT_NE(img2, nullptr);
    // The series is stored by name, and the name must lead to the series of the new form.
    EXPECT_EQ(img2->Series(), back.FindComponent("Series1"));
    auto *f2 = dynamic_cast<TFullScreenTool *>(back.FindComponent("Full"));
    ASSERT_NE(f2, nullptr);
    EXPECT_FALSE(f2->Active());
    EXPECT_EQ(f2->Window(), nullptr);

    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
}

// The pictures go into the chart's own stream with their filters: the image tool's and
// a colour band's come back with the same pixels, in both forms of the stream.
TEST(SeriesTools, PicturesOfTheImageToolAndOfAColourBandAreStoredWithTheChart)
{
    // Loading creates the tools from the class names in the stream, which requires the classes to
    // be registered.
    TeeTools::Register();
    TChart chart(nullptr);
    // Owned by the chart, so that the chart's stream holds them.
    auto *img = new TChartImageTool(&chart);
    img->SetName("Image1");
    img->SetParentChart(&chart);
    TBitmap pic = Uniform(5, 4, clLime);
    // One pixel of another colour in the last column of the last row shows whether the picture
    // comes back whole and the right way round.
    pic.Canvas().SetPixel(4, 3, clMaroon);
    img->Picture()->SetGraphic(&pic);
    // Stored beside the picture, not worked into it: the loaded pixels are compared with the
    // unfiltered colours below.
    img->Picture()->Filters()->Add<TInvertFilter>();
    auto *band = new TColorBandTool(&chart);
    band->SetName("Band1");
    band->SetParentChart(&chart);
    band->SetAxis(chart.LeftAxis());
    const TBitmap bandPic = Uniform(2, 2, clTeal);
    band->Picture()->SetGraphic(&bandPic);
    for (const bool asText : {false, true}) {
        TMemoryStream first;
        TeeStore::WriteChartStream(&chart, first, false, asText);
        // Writing leaves the position at the end of the stream, and loading reads from the current
        // position.
        first.SetPosition(0);
        TChart back(nullptr);
        TeeStore::LoadChartFromStream(&back, first);
        TChartImageTool *img2 = nullptr;
        TColorBandTool *band2 = nullptr;
        // The tools are found by their type, so the order in which they were loaded does not
        // matter. The chart holds one of each.
        for (int i = 0; i < back.Tools().Count(); ++i) {
            if (auto *a = dynamic_cast<TChartImageTool *>(back.Tools().ToolAt(i)))
                img2 = a;
            if (auto *b = dynamic_cast<TColorBandTool *>(back.Tools().ToolAt(i)))
                band2 = b;
        }
        ASSERT_NE(img2, nullptr);
        ASSERT_NE(band2, nullptr);
        auto *got = dynamic_cast<TBitmap *>(img2->Picture()->Graphic());
        ASSERT_NE(got, nullptr) << (asText ? "text" : "binary");
        EXPECT_EQ(got->Width(), 5);
        EXPECT_EQ(got->Height(), 4);
        // Still lime and not its inverse, so the filter has not changed the stored pixels.
        EXPECT_EQ(got->Canvas().Pixels(0, 0), clLime);
        EXPECT_EQ(got->Canvas().Pixels(4, 3), clMaroon);
        ASSERT_TRUE(img2->Picture()->HasFilters());
        EXPECT_NE(dynamic_cast<TInvertFilter *>(img2->Picture()->Filters()->GetItem(0)), nullptr);
        auto *gotBand = dynamic_cast<TBitmap *>(band2->Picture()->Graphic());
        ASSERT_NE(gotBand, nullptr);
        EXPECT_EQ(gotBand->Canvas().Pixels(1, 1), clTeal);
        TMemoryStream second;
        TeeStore::WriteChartStream(&back, second, false, asText);
        // Built from pointer ranges, the strings keep zero bytes, so the binary form is compared
        // over its full length.
        EXPECT_EQ(std::string(second.Memory(), second.Memory() + second.Size()),
                  std::string(first.Memory(), first.Memory() + first.Size()));
    }
}

} // namespace

namespace {

// Puts one tool of each registered class on a single chart and sends the chart through both stream
// forms. A newly registered tool is covered without a change here.
TEST(ChartTools, AChartWithEveryRegisteredToolIsStoredAndLoadedBackUnchanged)
{
    ShownChart t;
    TTeeToolTypes &types = Chart::ToolTypesList();
    // A lower bound, so that a short or empty list cannot let the loops below pass with little or
    // nothing tested.
    ASSERT_GE(types.Count(), 19);
    // Owned by the chart, series and tools go into the chart's own stream.
    auto *series = new TLineSeries(t.chart);
    series->SetName("Line1");
    series->SetParentChart(t.chart);
    // Gives the uneven values 1, 3, 5, 2, 4, 1.
    for (int i = 0; i < 6; ++i)
        series->AddPointXY(i, (i * 7) % 5 + 1);
    for (int i = 0; i < types.Count(); ++i) {
        auto *tool = dynamic_cast<TTeeCustomTool *>(types.GetToolClass(i).Create(t.chart));
        ASSERT_NE(tool, nullptr) << types.GetToolClass(i).Name();
        // The tools share one owner, so each needs a name of its own; the first is Tool1.
        tool->SetName("Tool" + std::to_string(i + 1));
        tool->SetParentChart(t.chart);
        // Tools that work on a series get one, so their reference to it goes through the stream as
        // well.
        if (auto *s = dynamic_cast<TTeeCustomToolSeries *>(tool))
            s->SetSeries(series);
    }
    t.Settle();
    EXPECT_EQ(t.chart->Tools().Count(), types.Count());
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), Classes::ComponentToText(t.form.get()));

    // Writes the text form whichever form the chart was loaded from, so the binary round can be
    // compared as readable text too.
    auto streamText = [](TChart *c) {
        TMemoryStream s;
        TeeStore::WriteChartStream(c, s, true, true);
        return std::string(reinterpret_cast<const char *>(s.Memory()), s.Size());
    };
    // The line removed next is 15 characters long with its line break. If the text had no such
    // line, erase would throw and the test would fail.
    std::string text = streamText(t.chart);
    // The shown chart has a tab position on its form; a loaded chart has no parent.
    text.erase(text.find("  TabOrder = 0\n"), 15);
    for (int i = 0; i < types.Count(); ++i)
        EXPECT_NE(text.find(types.GetToolClass(i).Name()), std::string::npos) << types.GetToolClass(i).Name();
    for (const bool asText : {true, false}) {
        TMemoryStream s;
        TeeStore::WriteChartStream(t.chart, s, true, asText);
        s.SetPosition(0);
        TChart back(nullptr);
        TeeStore::LoadChartFromStream(&back, s);
        EXPECT_EQ(back.Tools().Count(), types.Count());
        EXPECT_EQ(streamText(&back), text) << (asText ? "text" : "binary");
    }
    t.image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/every-tool.png")));
    // Kept beside the picture for the file checker.
    TeeStore::SaveChartToFile(t.chart, ScratchFiles::Kept("screenshots/every-tool"), true, false);
}

} // namespace
