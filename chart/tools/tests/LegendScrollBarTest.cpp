// The legend scroll bar: where it stands beside the legend, how the thumb follows the
// first shown item, what arrows, track and drags do, paging, and the stored form the
// fitting window keeps.
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "chart/tools/tests/ToolsTestKit.h"
#include "platform/TypInfo.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

TPoint Mid(const TRect &r) { return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

// A 400 × 300 chart on the recording canvas (6 pixels a character, 13 a line) with
// n series in its right-hand legend, so that only some of them fit.
struct ScrollLegendChart {
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    TLegendScrollBar *bar;
    explicit ScrollLegendChart(int n, int height = 300)
    {
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.SetMarginUnits(TeeProcs::muPixels);
        for (int i = 0; i < 4; ++i)
            chart.SetMarginValue(i, 0);
        chart.SetView3D(false);
        chart.SetBounds(0, 0, 400, height);
        for (int i = 0; i < n; ++i) {
            auto *s = chart.AddSeriesOfClass<TLineSeries>();
            s->SetTitle("S" + std::to_string(i));
            s->AddPointXY(0, i);
            s->AddPointXY(1, i + 1);
        }
        bar = new TLegendScrollBar(nullptr);
        bar->SetParentChart(&chart);
        Draw();
    }
    ~ScrollLegendChart() { delete bar; }
    void Draw()
    {
        chart.SetBufferedDisplay(false);
        canvas.Clear();
        chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
        chart.Canvas().AttachCanvas(&canvas);
    }
    TChartLegend &Legend() { return *chart.Legend(); }
    // Rectangles drawn with the given brush colour.
    int RectanglesFilled(TColor c, const TRect &r) const
    {
        int n = 0;
        for (const auto &rec : canvas.Records())
            if (rec.Op == "Rectangle" && rec.BrushColor == c && TRect(rec.Args[0], rec.Args[1], rec.Args[2], rec.Args[3]) == r)
                ++n;
        return n;
    }
    std::vector<TColor> PolygonFills() const
    {
        std::vector<TColor> fills;
        for (const auto &rec : canvas.Records())
            if (rec.Op == "Polygon")
                fills.push_back(rec.BrushColor);
        return fills;
    }
};

} // namespace

TEST(LegendScrollBar, StandsAtTheRightEdgeOfAVerticalLegendAndMakesRoomForItself)
{
    ScrollLegendChart plain(40);
    plain.bar->SetActive(false);
    plain.Draw();
    const TRect without = plain.Legend().ShapeBounds;

    ScrollLegendChart t(40);
    const TRect legend = t.Legend().ShapeBounds;
    // the legend grew by the bar's size plus one
    EXPECT_EQ(legend.Right - legend.Left, without.Right - without.Left + 18 + 1);
    EXPECT_FALSE(t.bar->Horizontal());
    const int S = 18, R = legend.Right, T = legend.Top, B = legend.Bottom;
    EXPECT_EQ(t.bar->BarRect(), TRect(R - S - 1, T, R, B));
    EXPECT_EQ(t.bar->FirstArrowRect(), TRect(R - S - 1, T, R, T + S));
    EXPECT_EQ(t.bar->SecondArrowRect(), TRect(R - S - 1, B - S, R, B));
    // the bar is filled with its back colour and outlined with its pen
    EXPECT_EQ(t.RectanglesFilled(clScrollBar, t.bar->BarRect()), 1);
    EXPECT_EQ(t.RectanglesFilled(clScrollBar, t.bar->FirstArrowRect()), 1);
    EXPECT_EQ(t.RectanglesFilled(clScrollBar, t.bar->SecondArrowRect()), 1);
    // the arrow triangles, s = 18 div 6 = 3
    const int l = R - S - 1;
    EXPECT_EQ(t.bar->FirstArrow()[0], TPoint(l + 3, T + 18 - 6));
    EXPECT_EQ(t.bar->FirstArrow()[1], TPoint(l + 9, T + 3));
    EXPECT_EQ(t.bar->SecondArrow()[1], TPoint(l + 9, B - 3));
    // at the top: the first arrow is grey, the second is black
    EXPECT_EQ(t.PolygonFills(), (std::vector<TColor>{clGray, clBlack}));
}

TEST(LegendScrollBar, ThumbFollowsTheFirstShownItem)
{
    ScrollLegendChart t(40);
    TChartLegend &legend = t.Legend();
    const int max = t.bar->Max(), page = t.bar->PageSize();
    EXPECT_EQ(max, 40);
    ASSERT_GT(page, 1);
    ASSERT_LT(page, 40);
    EXPECT_EQ(page, legend.LastShownIndex() + 1);
    const TRect L = legend.ShapeBounds;
    const int track = (L.Bottom - L.Top) - 36;
    const double scale = double(track) / max;
    const int length = std::max(4, int(std::nearbyint(page * scale)));
    EXPECT_EQ(t.bar->ThumbStart(), L.Top + 18);
    EXPECT_EQ(t.bar->ThumbEnd(), L.Top + 18 + length + 1);

    legend.SetFirstValue(10);
    t.Draw();
    const int start = L.Top + int(std::nearbyint(10 * scale)) + 18;
    EXPECT_EQ(t.bar->ThumbStart(), start);
    EXPECT_EQ(t.bar->Position(), 10);
    // the thumb is drawn in its silver brush over its whole rectangle
    EXPECT_EQ(t.RectanglesFilled(clSilver, t.bar->ThumbRect()), 1);
}

struct ScrollCase {
    const char *name;
    int first;       // the legend's first value before
    int x, y;        // press point: 0 first arrow, 1 second arrow, 2 track above, 3 track below
    int expectFirst; // -1: the last position, 100: one large change
    bool fires;
};

void PrintTo(const ScrollCase &c, std::ostream *os) { *os << c.name; }

class LegendScrollClicks : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(LegendScrollClicks, PressMovesTheLegendAndFires)
{
    const ScrollCase &c = GetParam();
    ScrollLegendChart t(40);
    const int last = t.bar->Max() - t.bar->PageSize();
    t.Legend().SetFirstValue(c.first < 0 ? last : c.first);
    t.Draw();
    int fired = 0;
    t.bar->OnScrolled = [&](TObject *) { ++fired; };
    TPoint p;
    switch (c.x) {
    case 0:
        p = Mid(t.bar->FirstArrowRect());
        break;
    case 1:
        p = Mid(t.bar->SecondArrowRect());
        break;
    case 2:
        p = TPoint(Mid(t.bar->ThumbRect()).X, t.bar->ThumbStart() - 1);
        break;
    default:
        p = TPoint(Mid(t.bar->ThumbRect()).X, t.bar->ThumbEnd() + 1);
        break;
    }
    const int largeChange = t.bar->PageSize() / 4;
    t.bar->MouseDown(p.X, p.Y);
    t.bar->MouseUp();
    const int want = c.expectFirst < 0 ? last : c.expectFirst == 100 ? largeChange : c.expectFirst;
    EXPECT_EQ(t.Legend().FirstValue(), want);
    EXPECT_EQ(fired, c.fires ? 1 : 0);
    // a press that scrolled started the auto-repeat; the release stopped it
    if (c.fires) {
        ASSERT_NE(t.bar->RepeatTimer(), nullptr);
        EXPECT_FALSE(t.bar->RepeatTimer()->Enabled());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegendScrollClicks,
    ::testing::Values(ScrollCase{"FirstArrowAtTopDoesNothing", 0, 0, 0, 0, false},
                      ScrollCase{"FirstArrowStepsBack", 5, 0, 0, 4, true},
                      ScrollCase{"SecondArrowStepsOn", 0, 1, 0, 1, true},
                      ScrollCase{"SecondArrowAtTheEndStaysAndFires", -1, 1, 0, -1, true},
                      ScrollCase{"TrackBelowTheThumbPagesOn", 0, 3, 0, 100, true}),
    CaseName::ByName());

TEST(LegendScrollBar, DraggingTheThumbAccumulatesAndStaysInsideTheBar)
{
    ScrollLegendChart t(40);
    const int last = t.bar->Max() - t.bar->PageSize();
    const TRect track = t.bar->TrackRect();
    const int extent = track.Bottom - track.Top;
    // a drag of 1.6 positions one short of the end would round past it: it stops at the end
    t.Legend().SetFirstValue(last - 1);
    t.Draw();
    const TPoint grab = Mid(t.bar->ThumbRect());
    t.bar->MouseDown(grab.X, grab.Y);
    const int pixels = int(std::ceil(1.6 * extent / t.bar->Max()));
    t.bar->MouseMove(grab.X, grab.Y + pixels);
    EXPECT_EQ(t.Legend().FirstValue(), last);
    t.bar->MouseUp();

    // less than a position's worth of pixels does not move; the remainder accumulates
    t.Legend().SetFirstValue(0);
    t.Draw();
    const TPoint g2 = Mid(t.bar->ThumbRect());
    t.bar->MouseDown(g2.X, g2.Y);
    const double perPosition = double(extent) / t.bar->Max();
    const int small = int(perPosition / 2);
    t.bar->MouseMove(g2.X, g2.Y + small);
    EXPECT_EQ(t.Legend().FirstValue(), 0);
    t.bar->MouseMove(g2.X, g2.Y + int(std::ceil(perPosition * 3)));
    EXPECT_EQ(t.Legend().FirstValue(), 3);
    t.bar->MouseUp();
}

TEST(LegendScrollBar, AutoRepeatStepsAtTheInitialDelayThenEvery50Ms)
{
    ScrollLegendChart t(40);
    const TPoint p = Mid(t.bar->SecondArrowRect());
    t.bar->MouseDown(p.X, p.Y);
    TTimer *timer = t.bar->RepeatTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 250);
    timer->Timer();
    EXPECT_EQ(t.Legend().FirstValue(), 2);
    EXPECT_EQ(timer->Interval(), 50);
    timer->Timer();
    EXPECT_EQ(t.Legend().FirstValue(), 3);
    t.bar->MouseUp();
    EXPECT_FALSE(timer->Enabled());
}

TEST(LegendScrollBar, WhenNeededShowsNothingWhileEveryItemFits)
{
    ScrollLegendChart plain(3);
    plain.bar->SetActive(false);
    plain.Draw();
    const TRect without = plain.Legend().ShapeBounds;

    ScrollLegendChart t(3);
    t.bar->SetDrawStyle(TeeLegendScrollBar::dsWhenNeeded);
    t.Draw();
    EXPECT_EQ(t.Legend().ShapeBounds, without);
    EXPECT_TRUE(t.PolygonFills().empty());

    // always: drawn, and with every item shown both arrows are grey
    t.bar->SetDrawStyle(TeeLegendScrollBar::dsAlways);
    t.Draw();
    EXPECT_EQ(t.PolygonFills(), (std::vector<TColor>{clGray, clGray}));
}

TEST(LegendScrollBar, ProportionalThumbNeverShrinksBelowItsMinimum)
{
    // one item per page of many: 400 items in a legend 40 pixels high
    ScrollLegendChart t(400, 60);
    ASSERT_GT(t.bar->Max(), 0);
    EXPECT_EQ(t.bar->ThumbEnd() - t.bar->ThumbStart(), 4 + 1);
}

TEST(LegendScrollBar, WithChartPagesOneStepIsOnePage)
{
    ScrollLegendChart t(2);
    TChartSeries *s = t.chart.SeriesAt(0);
    for (int i = 2; i < 25; ++i)
        s->AddPointXY(i, i);
    t.chart.Pages().SetMaxPointsPerPage(10);
    t.Draw();
    EXPECT_EQ(t.bar->Max(), 3);
    EXPECT_EQ(t.bar->PageSize(), 1);
    EXPECT_EQ(t.bar->Position(), 0);
    t.bar->DoScroll(1, false);
    EXPECT_EQ(t.chart.Pages().Current(), 2);
    EXPECT_EQ(t.bar->Position(), 1);
}

TEST(LegendScrollBar, AThumbStyleLoadsItsPictureAndSizesTheBarWithoutTheEvent)
{
    TLegendScrollBar bar(nullptr);
    int changes = 0;
    bar.OnChangeSize = [&](TObject *) { ++changes; };
    const struct {
        TeeLegendScrollBar::TScrollThumbStyle style;
        int w, h;
    } pictures[] = {{TeeLegendScrollBar::stsThumb1, 17, 16},
                    {TeeLegendScrollBar::stsThumb2, 12, 12},
                    {TeeLegendScrollBar::stsThumb3, 29, 13},
                    {TeeLegendScrollBar::stsThumb4, 9, 10}};
    for (const auto &p : pictures) {
        bar.GetThumb()->SetStyle(p.style);
        EXPECT_EQ(bar.ThumbSize(), p.w) << p.style;
        EXPECT_EQ(bar.Size(), p.h) << p.style;
    }
    EXPECT_EQ(changes, 0);
    bar.GetThumb()->SetStyle(TeeLegendScrollBar::stsCustom);
    EXPECT_FALSE(bar.GetThumb()->GetImage()->HasGraphic());
    bar.SetSize(30);
    EXPECT_EQ(changes, 1);
    bar.SetSize(30);
    EXPECT_EQ(changes, 1);
}

// Sizes set after a style was chosen are stored with it and read back as they were: the
// style's picture, loaded again as the bar is read, does not size the bar then.
TEST(LegendScrollBar, SizesSetAfterAThumbStyleAreReadBack)
{
    TeeLegendScrollBar::Register();
    const struct {
        TeeLegendScrollBar::TScrollThumbStyle style;
        int size, thumbSize;
    } cases[] = {{TeeLegendScrollBar::stsThumb1, 30, 20},
                 {TeeLegendScrollBar::stsThumb3, 18, 5},
                 {TeeLegendScrollBar::stsThumb4, 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        TLegendScrollBar bar(nullptr);
        bar.GetThumb()->SetStyle(c.style);
        bar.SetSize(c.size);
        bar.SetThumbSize(c.thumbSize);
        const std::string text = Classes::ComponentToText(&bar);
        TLegendScrollBar back(nullptr);
        Classes::ReadComponentText(text, &back);
        EXPECT_EQ(back.Size(), c.size) << text;
        EXPECT_EQ(back.ThumbSize(), c.thumbSize) << text;
        EXPECT_EQ(back.GetThumb()->Style(), c.style);
        EXPECT_TRUE(back.GetThumb()->GetImage()->HasGraphic());
        EXPECT_EQ(Classes::ComponentToText(&back), text);
    }
}

// The bar's thickness and the thumb's lengths beyond any surface are refused by name, as
// stored and as a program sets them, and the bar keeps what it had; the largest fair
// ones are taken.
TEST(LegendScrollBar, SizesBeyondAnySurfaceAreRefusedByName)
{
    TeeLegendScrollBar::Register();
    const struct {
        const char *Setting;
        std::string Value;
        bool Refused;
    } cases[] = {
        {"Size", "2147483647", true},       {"Size", "-2147483648", true},     {"Size", "1000000", false},
        {"ThumbSize", "2147483647", true},  {"Thumb.Size", "-1000001", true},  {"ThumbSize", "-1000000", false},
        {"MinThumbSize", "2147483647", true}, {"MinThumbSize", "1000000", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Setting) + " = " + c.Value);
        TLegendScrollBar bar(nullptr);
        const int size = bar.Size(), thumb = bar.ThumbSize(), least = bar.MinThumbSize();
        std::vector<std::string> reported;
        Classes::ReadComponentText(std::string("object Bar: TLegendScrollBar\n  ") + c.Setting + " = " + c.Value + "\nend\n",
                                   &bar, [&](TReader &r) {
                                       r.OnError = [&](TReader &, const std::string &message) {
                                           reported.push_back(message);
                                           return true;
                                       };
                                   });
        const std::string name = std::string(c.Setting) == "MinThumbSize" ? "MinThumbSize" : "Size";
        if (c.Refused) {
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_NE(reported[0].find(c.Setting), std::string::npos) << reported[0];
            EXPECT_NE(reported[0].find(name + " must be between -1000000 and 1000000 (" + c.Value + " given)"),
                      std::string::npos)
                << reported[0];
            EXPECT_EQ(bar.Size(), size);
            EXPECT_EQ(bar.ThumbSize(), thumb);
            EXPECT_EQ(bar.MinThumbSize(), least);
            // a program asking for it is refused alike
            TLegendScrollBar other(nullptr);
            EXPECT_THROW(TypInfo::SetPropText(&other, std::string(c.Setting) == "Thumb.Size" ? "ThumbSize" : c.Setting, c.Value),
                         std::exception);
        } else {
            EXPECT_TRUE(reported.empty());
            EXPECT_EQ(TypInfo::GetPropText(&bar, c.Setting), c.Value);
        }
    }
}

// The fitting window keeps an inactive bar in its form.
TEST(LegendScrollBar, TheFittingWindowsStoredBarLoadsInactiveAndDrawsNothing)
{
    TeeLegendScrollBar::Register();
    const std::string text = "object ChartTool1: TLegendScrollBar\n"
                             "  Active = False\n"
                             "  DrawStyle = dsAlways\n"
                             "  Size = 10\n"
                             "  Thumb.Style = stsThumb4\n"
                             "  ThumbSize = 9\n"
                             "end\n";
    ScrollLegendChart t(40);
    TLegendScrollBar &bar = *t.bar;
    Classes::ReadComponentText(text, &bar);
    EXPECT_FALSE(bar.Active());
    EXPECT_EQ(bar.Size(), 10);
    EXPECT_EQ(bar.ThumbSize(), 9);
    EXPECT_EQ(bar.GetThumb()->Style(), TeeLegendScrollBar::stsThumb4);
    EXPECT_TRUE(bar.GetThumb()->GetImage()->HasGraphic());
    t.Draw();
    EXPECT_TRUE(t.PolygonFills().empty());
    // written back, it reads the same
    const std::string again = Classes::ComponentToText(&bar);
    TLegendScrollBar copy(nullptr);
    Classes::ReadComponentText(again, &copy);
    EXPECT_EQ(Classes::ComponentToText(&copy), again);
    EXPECT_NE(again.find("DrawStyle = dsAlways"), std::string::npos) << again;
}

TEST(LegendScrollBar, TheToolRegistryOffersTheLegendBar)
{
    TeeLegendScrollBar::Register();
    bool found = false;
    for (int i = 0; i < Chart::ToolTypesList().Count(); ++i)
        found = found || Chart::ToolTypesList().GetToolClass(i).Name() == "TLegendScrollBar";
    EXPECT_TRUE(found);
}

// A person scrolls the legend of a chart on a form with the mouse.
TEST(LegendScrollBar, MouseClicksOnTheShownChartScrollTheLegend)
{
    auto form = std::make_unique<TCustomForm>(nullptr);
    form->SetBounds(0, 0, 420, 320);
    auto *chart = new TChart(form.get());
    chart->SetParent(form.get());
    chart->SetBounds(0, 0, 400, 300);
    for (int i = 0; i < 40; ++i) {
        auto *s = chart->AddSeriesOfClass<TLineSeries>();
        s->SetTitle("S" + std::to_string(i));
        s->AddPointXY(0, i);
    }
    auto *bar = new TLegendScrollBar(form.get());
    bar->SetParentChart(chart);
    form->Show();
    QCoreApplication::processEvents();
    const QImage before = chart->RenderImage().convertToFormat(QImage::Format_RGB32);
    const TRect thumb = bar->ThumbRect();
    const TPoint down = Mid(bar->SecondArrowRect());
    ASSERT_GT(down.Y, 0);
    QTest::mouseClick(chart->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(down.X, down.Y));
    QTest::mouseClick(chart->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(down.X, down.Y));
    EXPECT_EQ(chart->Legend()->FirstValue(), 2);
    const QImage after = chart->RenderImage().convertToFormat(QImage::Format_RGB32);
    // the thumb moved down the track: its old top rows now show the bar's back colour
    const int x = (thumb.Left + thumb.Right) / 2, y = thumb.Top + 1;
    EXPECT_EQ(before.pixel(x, y), ToolsTestKit::Rgb(clSilver));
    EXPECT_EQ(after.pixel(x, y), ToolsTestKit::Rgb(clScrollBar));
    EXPECT_GT(bar->ThumbRect().Top, thumb.Top);
    form->Hide();
}
