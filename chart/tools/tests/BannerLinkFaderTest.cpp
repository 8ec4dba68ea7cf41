// The banner (scrolling and blinking text), the link (a clickable address) and the
// fader (the chart fading in from or out into a colour) on a shown chart. Their timers
// are ticked by hand: the real ones are given intervals that never elapse in a test.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/engine/TeCanvas.h"
#include "chart/tools/TeeBannerTool.h"
#include "chart/tools/TeeFaderTool.h"
#include "chart/tools/TeeLinkTool.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

constexpr int Never = 1000000; // milliseconds: a timer interval no test waits for

// TColor keeps red in the lowest byte, so this is red E0 with 10 each of green and blue. The
// searches below want exactly this colour, so pixels blended at the rim of a letter do not count
// as text.
constexpr TColor TextColor = 0x1010E0; // a red no series is drawn in

// A 100 x 30 box at (60, 40) with red text on white.
template <typename Tool>
void PlaceBox(Tool *tool, const std::string &text)
{
    // Each setter here serves the pixel checks: a fixed place makes the coordinates known, and an
    // opaque white box without a shadow leaves the text as the source of the red.
    tool->Shape()->SetCustomPosition(true);
    tool->SetLeft(60);
    tool->SetTop(40);
    tool->SetWidth(100);
    tool->SetHeight(30);
    tool->Shape()->SetColor(clWhite);
    tool->Shape()->SetTransparent(false);
    tool->Shape()->Shadow()->SetVisible(false);
    tool->Shape()->Font()->SetColor(TextColor);
    tool->SetText(text);
}

// The leftmost column of the box that shows red, -1 when none does.
int LeftmostRed(const ShownChart &t, const TRect &box)
{
    // The scan goes column by column, so the first hit is already the leftmost one and the search
    // can stop. Both borders of the box are included.
    for (int x = box.Left; x <= box.Right; ++x)
        for (int y = box.Top; y <= box.Bottom; ++y)
            if (t.Pixel(x, y) == Rgb(TextColor))
                return x;
    return -1;
}

// ---------------------------------------------------------------- banner

struct BannerChart : ShownChart {
    TBannerTool *banner = nullptr;
    BannerChart()
    {
        // Slowed down before anything can run the event loop.
        banner = new TBannerTool(form.get());
        banner->SetName("Banner");
        // The long delay is set before the banner gets its chart, so the real scroll timer has no
        // short interval left to tick with when Settle runs.
        banner->SetScrollDelay(Never);
        banner->SetParentChart(chart);
        banner->SetBlinkDelayOn(Never);
        banner->SetBlinkDelayOff(Never);
        PlaceBox(banner, "III");
        Settle();
    }
    // Calls the timer's handler directly, which moves the text by exactly n steps however long the
    // test takes.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            banner->ScrollTimer()->Timer();
    }
    TRect Box() { return banner->Bounds(); }
};

TEST(BannerTool, TheTextMovesFivePixelsLeftOnEachTick)
{
    BannerChart t;
    // With scrolling off the text stands at its normal place; that column is the reference for the
    // moved positions.
    t.banner->SetScroll(false);
    t.Settle();
    const int home = LeftmostRed(t, t.Box());
    // This rules out the -1 of a search without a hit and makes sure there is free space to the
    // left of the text.
    ASSERT_GT(home, t.Box().Left);
    t.banner->SetScroll(true);
    t.Settle();
    // It starts a whole box width to the right of its place, out of the box.
    EXPECT_EQ(LeftmostRed(t, t.Box()), -1);
    // The ticks add up to 16, 18 and 20. At 5 pixels each, ScrollOffset is then -80, -90 and -100,
    // so the text has 20, 10 and 0 pixels left to its place.
    for (int ticks : {16, 2, 2}) {
        t.Ticks(ticks);
        t.Settle();
        const int offset = 100 + t.banner->ScrollOffset();
        EXPECT_EQ(LeftmostRed(t, t.Box()), home + offset) << "offset " << offset;
    }
    EXPECT_EQ(t.banner->TextOffset(), 0); // after 20 ticks it stands at its place
}

TEST(BannerTool, TheOffsetRunsAcrossTwoBoxWidthsAndStartsOver)
{
    BannerChart t;
    // Entry 0 is the offset before the first tick, so seen[i] is the offset after i ticks and 41
    // ticks give 42 entries.
    std::vector<int> seen{t.banner->TextOffset()};
    for (int i = 0; i < 41; ++i) {
        t.Ticks(1);
        seen.push_back(t.banner->TextOffset());
    }
    EXPECT_EQ(seen[0], 100);
    EXPECT_EQ(seen[1], 95);
    // 40 steps of 5 take the offset from 100 to 100 - 200 = -100. That value is still shown, and
    // the next tick starts over at 100.
    EXPECT_EQ(seen[40], -100);
    EXPECT_EQ(seen[41], 100);
    // The loop stops at entry 40 because the step into entry 41 is the jump back and not a move by
    // 5.
    for (std::size_t i = 1; i < 41; ++i)
        EXPECT_EQ(seen[i], seen[i - 1] - 5) << i;
}

TEST(BannerTool, LeftToRightRestartsFromZeroAndMovesRight)
{
    BannerChart t;
    // Seven ticks move the offset away from its start; without them the reset to zero by the
    // change of direction could not be seen.
    t.Ticks(7);
    t.banner->SetScrollDirection(TeeBannerTool::sdLeftRight);
    EXPECT_EQ(t.banner->ScrollOffset(), 0);
    EXPECT_EQ(t.banner->TextOffset(), -100);
    t.Ticks(3);
    // From -100, three steps of 5 to the right give -85. The next 37 complete the 40 steps to 100,
    // and one more tick returns to -100.
    EXPECT_EQ(t.banner->TextOffset(), -85);
    t.Ticks(37);
    EXPECT_EQ(t.banner->TextOffset(), 100);
    t.Ticks(1);
    EXPECT_EQ(t.banner->TextOffset(), -100);
}

TEST(BannerTool, ScrollOffPutsTheTextAtItsPlace)
{
    BannerChart t;
    // After five ticks the text is still 75 pixels off its place, so the zero below comes from
    // switching the scrolling off.
    t.Ticks(5);
    t.banner->SetScroll(false);
    EXPECT_EQ(t.banner->TextOffset(), 0);
    EXPECT_FALSE(t.banner->ScrollTimer()->Enabled());
}

TEST(BannerTool, BlinkHidesAndShowsWithItsTwoDelays)
{
    BannerChart t;
    t.banner->SetScroll(false);
    // With the banner inactive, the pixel read next is the chart behind the box. It is compared
    // later to show that a blink hides the box as well as its text.
    t.banner->SetActive(false);
    t.Settle();
    const QRgb bare = t.Pixel(t.Box().Left + 5, t.Box().Top + 5);
    t.banner->SetActive(true);
    // One more than the other delay: the two phases can be told apart by their interval, and both
    // are still too long to elapse.
    t.banner->SetBlinkDelayOn(Never + 1);
    t.banner->SetBlink(true);
    EXPECT_EQ(t.banner->BlinkTimer()->Interval(), Never + 1); // the first interval
    t.Settle();
    EXPECT_NE(LeftmostRed(t, t.Box()), -1);
    t.banner->BlinkTimer()->Timer();
    t.Settle();
    EXPECT_FALSE(t.banner->Shown());
    // The tick that hides the banner also loads the delay of the hidden phase; the tick that shows
    // it again loads that of the shown phase.
    EXPECT_EQ(t.banner->BlinkTimer()->Interval(), Never);
    EXPECT_EQ(t.Pixel(t.Box().Left + 5, t.Box().Top + 5), bare);
    // Switched off while hidden, it stays hidden until blinking resumes and ticks.
    t.banner->SetBlink(false);
    t.Settle();
    EXPECT_EQ(LeftmostRed(t, t.Box()), -1);
    t.banner->SetBlink(true);
    t.banner->BlinkTimer()->Timer();
    t.Settle();
    EXPECT_TRUE(t.banner->Shown());
    EXPECT_EQ(t.banner->BlinkTimer()->Interval(), Never + 1);
    EXPECT_NE(LeftmostRed(t, t.Box()), -1);
}

TEST(BannerTool, IsStoredAndLoadedBack)
{
    BannerChart t;
    // Scrolling goes off first, which stops its timer. The delay can then drop to 80 ms without
    // real ticks moving the text.
    t.banner->SetScroll(false);
    t.banner->SetScrollDelay(80);
    t.banner->SetScrollDirection(TeeBannerTool::sdLeftRight);
    t.banner->SetBlinkDelayOff(300);
    // Long enough not to elapse while the test runs, yet different from the other delay, so the
    // interval checked after loading shows which phase blinking starts with.
    t.banner->SetBlinkDelayOn(30000);
    t.banner->SetBlink(true);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TBannerTool", "Scroll = False", "ScrollDelay = 80", "ScrollDirection = sdLeftRight",
                             "BlinkDelayOff = 300", "Text = 'III'"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    EXPECT_NE(text.find("Blink = True"), std::string::npos) << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
    TCustomForm back(nullptr);
    Classes::ReadComponentText(text, &back);
    auto *b = dynamic_cast<TBannerTool *>(back.FindComponent("Banner"));
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->Scroll());
    EXPECT_EQ(b->ScrollDelay(), 80);
    EXPECT_EQ(b->ScrollDirection(), TeeBannerTool::sdLeftRight);
    EXPECT_TRUE(b->Blink());
    EXPECT_EQ(b->BlinkTimer()->Interval(), 30000); // its first interval is the shown phase's
    b->SetBlink(false);
    // Assign is tried on a banner without owner or chart, so the settings must be copied without
    // either.
    TBannerTool copy(nullptr);
    copy.Assign(t.banner);
    EXPECT_EQ(copy.ScrollDelay(), 80);
    EXPECT_EQ(copy.BlinkDelayOff(), 300);
    EXPECT_FALSE(copy.Scroll());
    t.banner->SetBlink(false);
}

// ---------------------------------------------------------------- link

struct LinkChart : ShownChart {
    TLinkTool *link = nullptr;
    LinkChart()
    {
        link = Add<TLinkTool>("Link");
        PlaceBox(link, "Example");
        Settle();
    }
    // Ten pixels in from the top left corner lies well within the 100 x 30 box that PlaceBox sets.
    TPoint Inside() { return TPoint(link->Bounds().Left + 10, link->Bounds().Top + 10); }
    void ClickInside(Qt::MouseButton b = Qt::LeftButton)
    {
        const TPoint p = Inside();
        QTest::mouseClick(Host(), b, Qt::NoModifier, QPoint(p.X, p.Y));
    }
};

// A freshly made link without a chart shows the defaults. In TColor order 0x800000 is blue at half
// strength, which is navy.
TEST(LinkTool, IsAnUnderlinedNavyTextWithTheHand)
{
    TLinkTool link(nullptr);
    EXPECT_EQ(link.Cursor(), crHandPoint);
    EXPECT_EQ(link.Shape()->Font()->Color(), TColor(0x800000));
    EXPECT_TRUE(link.Shape()->Font()->Style().testFlag(Graphics::fsUnderline));
    EXPECT_TRUE(link.Shape()->Transparent());
}

TEST(LinkTool, HoveringTheLinkShowsTheHand)
{
    LinkChart t;
    // The mouse starts outside the box, so the hand seen afterwards comes from moving onto the
    // link.
    t.Move(5, 250);
    EXPECT_NE(t.chart->Cursor(), crHandPoint);
    t.Move(t.Inside().X, t.Inside().Y);
    EXPECT_EQ(t.chart->Cursor(), crHandPoint);
}

// One row is one click: the link gets url and text, and opened is the exact address that must be
// passed on.
struct OpenCase {
    const char *name;
    const char *url;
    const char *text;
    const char *opened; // nullptr: nothing is opened
};

class LinkOpens : public ::testing::TestWithParam<OpenCase> {};

TEST_P(LinkOpens, OnlyWebAndMailAddressesLeaveTheProgram)
{
    const OpenCase &c = GetParam();
    LinkChart t;
    // Records the addresses that the click opens, so it has to exist before the click.
    TScriptedDialogs dialogs;
    t.link->SetURL(c.url);
    t.link->SetText(c.text);
    t.Settle();
    t.ClickInside();
    // Comparing the whole list checks the address and also that a single click opens it once.
    if (c.opened)
        EXPECT_EQ(dialogs.opened, std::vector<std::string>{c.opened});
    else
        EXPECT_TRUE(dialogs.opened.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LinkOpens,
    ::testing::Values(OpenCase{"the address", "https://example.org/a", "Example", "https://example.org/a"},
                      OpenCase{"the address without blanks", "  http://example.org  ", "Example", "http://example.org"},
                      OpenCase{"a mail address", "mailto:someone@example.org", "Mail", "mailto:someone@example.org"},
                      OpenCase{"a web text in any case", "", "  HTTP://Example.org ", "HTTP://Example.org"},
                      OpenCase{"a www text without scheme", "", " www.example.org ", "http://www.example.org"},
                      OpenCase{"a www address without scheme", "www.example.org", "Example", "http://www.example.org"},
                      OpenCase{"a www address in capitals", " WWW.Example.org/A ", "Example", "http://WWW.Example.org/A"},
                      OpenCase{"a file address", "file:///etc/passwd", "Example", nullptr},
                      OpenCase{"a command", "xterm -e sh", "Example", nullptr},
                      OpenCase{"an address inside the text", "", "see http://example.org", nullptr},
                      OpenCase{"plain text", "", "Example", nullptr}),
    [](const auto &p) { return CaseName::FromText(p.param.name); });

TEST(LinkTool, TheRightButtonAndClicksOutsideOpenNothing)
{
    LinkChart t;
    TScriptedDialogs dialogs;
    // The address is a valid one, so if nothing opens, the reason is the button or the place of
    // the click.
    t.link->SetURL("https://example.org");
    t.ClickInside(Qt::RightButton);
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 250));
    EXPECT_TRUE(dialogs.opened.empty());
}

TEST(LinkTool, AnAddressBecomesTheTextOnlyOfALinkWithoutOne)
{
    TLinkTool link(nullptr);
    // The link has no text yet, so it takes the address. Once it has a text of its own, the second
    // SetURL leaves that text alone.
    link.SetURL("https://example.org");
    EXPECT_EQ(link.Text(), "https://example.org");
    link.SetText("Example");
    link.SetURL("https://example.com");
    EXPECT_EQ(link.Text(), "Example");
}

TEST(LinkTool, ItsHintReplacesTheChartsWhileTheMouseIsOverIt)
{
    LinkChart t;
    t.chart->SetHint("The chart");
    t.link->SetHint("Go there");
    // Starts outside the link, so the next move enters it and the exchange of hints happens there.
    t.Move(5, 250);
    t.Move(t.Inside().X, t.Inside().Y);
    EXPECT_EQ(t.chart->Hint(), "Go there");
    EXPECT_TRUE(t.chart->ShowHint());
    // It shows at once, below the mouse.
    ASSERT_NE(t.link->HintWindow(), nullptr);
    EXPECT_TRUE(t.link->HintWindow()->Visible());
    // The window's bounds are in screen coordinates, so the point 20 pixels below the mouse is
    // converted before the comparison.
    const TPoint below = t.chart->ClientToScreen(TPoint(t.Inside().X, t.Inside().Y + 20));
    EXPECT_EQ(t.link->HintWindow()->BoundsRect().Top, below.Y);
    t.Move(5, 250);
    // Leaving the link must bring back the hint the chart had before, not an empty one.
    EXPECT_EQ(t.chart->Hint(), "The chart");
    EXPECT_FALSE(t.link->HintWindow()->Visible());
    // Freed while its hint shows, it gives the chart its own hint back.
    t.Move(t.Inside().X, t.Inside().Y);
    EXPECT_EQ(t.chart->Hint(), "Go there");
    // From here on t.link points to a deleted tool and must not be used.
    delete t.link;
    EXPECT_EQ(t.chart->Hint(), "The chart");
}

TEST(LinkTool, IsStoredAndLoadedBack)
{
    LinkChart t;
    t.link->SetURL("https://example.org");
    t.link->SetHint("Go there");
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TLinkTool", "URL = 'https://example.org'", "Hint = 'Go there'"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    // The fragments show that the properties are written at all; this compares the stored text as
    // a whole.
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
    TLinkTool copy(nullptr);
    copy.Assign(t.link);
    EXPECT_EQ(copy.URL(), "https://example.org");
    EXPECT_EQ(copy.Hint(), "Go there");
    EXPECT_EQ(copy.Text(), "Example");
}

// ---------------------------------------------------------------- fader

struct FaderChart : ShownChart {
    TFaderTool *fader = nullptr;
    QImage plain;
    int stops = 0;
    FaderChart()
    {
        // Its red, green and blue parts all differ, so a blend that mixed up two channels would
        // not match.
        chart->SetColor(0x40C0E0);
        fader = Add<TFaderTool>("Fader");
        fader->OnStop = [this](TObject *) { ++stops; };
        Settle();
        // The picture without a fade is kept as the reference that the expected frames are
        // calculated from and compared with.
        plain = image;
    }
    // One tick and the picture it leaves on the screen; the event loop is not run, so
    // the real timer never ticks in between.
    void Tick()
    {
        fader->FaderTimer()->Timer();
        // Rendered into the same format as the reference, so that whole images can be compared for
        // equality.
        image = chart->RenderImage().convertToFormat(QImage::Format_RGB32);
    }
    void Start()
    {
        // The order matters: Start sets the timer's interval to 1 ms itself, so the long interval
        // has to be put in afterwards.
        fader->Start();
        fader->FaderTimer()->SetInterval(Never);
    }
};

// The frame's colour at a point: the chart's share (100 - p) % over the fader's colour.
QRgb Blend(QRgb chart, TColor colour, int p)
{
    // Here p is the fader's share in percent. With p = 25, a chart value of 200 and a fader value
    // of 255, the result is 255 + 0.75 * (200 - 255) = 213.75, rounded to 214.
    const QRgb c = Rgb(colour);
    const auto mix = [p](int a, int b) { return int(std::lround(b + (100 - p) / 100.0 * (a - b))); };
    return qRgb(mix(qRed(chart), qRed(c)), mix(qGreen(chart), qGreen(c)), mix(qBlue(chart), qBlue(c)));
}

// Two steps per channel are allowed, because the drawn blend may round differently from the
// calculation here.
void ExpectNear(QRgb got, QRgb want, const char *where)
{
    EXPECT_NEAR(qRed(got), qRed(want), 2) << where;
    EXPECT_NEAR(qGreen(got), qGreen(want), 2) << where;
    EXPECT_NEAR(qBlue(got), qBlue(want), 2) << where;
}

TEST(FaderTool, FadingInRisesFromBlackToTheChartInThirtyFiveFrames)
{
    FaderChart t;
    t.Start();
    // The points lie near the chart's corner, in its middle and at a place given by axis values,
    // so the fade is checked beyond the plot area too.
    const QPoint probes[] = {{5, 5}, {200, 150}, {t.XPixel(1), t.YPixel(10)}};
    int frames = 0;
    // The limit of 100 frames ends the loop if OnStop is not called; the count below then fails
    // instead of the test hanging.
    while (t.stops == 0 && frames < 100) {
        t.Tick();
        // Each frame lowers the black share by 3. Frame 0 is all black, frame 33 still has 1 % of
        // it, and frame 34 would reach 102 and is cut to 100. That makes 35 frames counted from 0.
        const int p = 100 - std::min(100, 3 * frames);
        for (const QPoint &q : probes)
            ExpectNear(t.image.pixel(q), Blend(t.plain.pixel(q), clBlack, p), "frame");
        if (frames == 0) {
            EXPECT_EQ(t.image.pixel(200, 150), qRgb(0, 0, 0));
        }
        ++frames;
    }
    EXPECT_EQ(frames, 35);
    // The last frame must match the plain chart exactly, without the tolerance used along the way.
    EXPECT_EQ(t.image, t.plain);
    EXPECT_FALSE(t.fader->Running());
}

TEST(FaderTool, TheFirstFrameStaysForTheInitialDelay)
{
    FaderChart t;
    t.fader->SetInitialDelay(250);
    // Uses the fader's own Start, because the helper would overwrite the interval this test looks
    // at.
    t.fader->Start();
    EXPECT_EQ(t.fader->FaderTimer()->Interval(), 1);
    t.fader->FaderTimer()->Timer();
    // The first tick shows the first frame and then sets the initial delay as the wait for the
    // second. The tick after it goes back to 1 ms.
    EXPECT_EQ(t.fader->FaderTimer()->Interval(), 250);
    t.fader->FaderTimer()->Timer();
    EXPECT_EQ(t.fader->FaderTimer()->Interval(), 1);
    // The interval is back to 1 ms, so the timer is stopped before an event loop could make it
    // tick for real.
    t.fader->FaderTimer()->SetEnabled(false);
}

TEST(FaderTool, FadingOutEndsInThePlainColourUntilTheChartRepaints)
{
    FaderChart t;
    t.fader->SetStyle(TeeFaderTool::fsFadeOut);
    t.fader->SetColor(clWhite);
    // The frames stand at 0, 25, 50, 75 and 100 %, so the fade ends with the fifth tick: two
    // single ones, then three in the loop.
    t.fader->SetSpeed(25);
    t.Start();
    t.Tick();
    // The first frame of a fade out has no share of the colour yet, so it equals the plain chart.
    EXPECT_EQ(t.image, t.plain);
    t.Tick();
    ExpectNear(t.image.pixel(200, 150), Blend(t.plain.pixel(200, 150), clWhite, 25), "25 %");
    for (int i = 0; i < 3; ++i)
        t.Tick();
    EXPECT_EQ(t.stops, 1);
    EXPECT_EQ(t.image.pixel(200, 150), qRgb(255, 255, 255));
    t.image = t.chart->RenderImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(t.image.pixel(200, 150), qRgb(255, 255, 255)); // shown again, not redrawn
    // Invalidating forces a real redraw, which drops the finished fade and shows the chart again.
    t.chart->Invalidate();
    t.image = t.chart->RenderImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(t.image, t.plain);
}

TEST(FaderTool, ASpeedOfAHundredGivesTwoFrames)
{
    FaderChart t;
    // The first tick shows 0 % and the second 100 %. Even at the highest step used here the
    // starting frame is not skipped, so OnStop comes with the second tick.
    t.fader->SetSpeed(100);
    t.Start();
    t.Tick();
    EXPECT_EQ(t.stops, 0);
    t.Tick();
    EXPECT_EQ(t.stops, 1);
    EXPECT_EQ(t.fader->Progress(), 100);
}

TEST(FaderTool, AResizedChartGetsAFrameOfItsNewSize)
{
    FaderChart t;
    t.fader->SetSpeed(100);
    t.Start();
    t.Tick();
    ASSERT_NE(t.fader->Frame(), nullptr);
    EXPECT_EQ(t.fader->Frame()->Width(), 400);
    // At this speed the fade needs two ticks and has had one, so the chart changes size in the
    // middle of it. The next Start and tick must build a new frame rather than reuse the one 400
    // pixels wide.
    t.chart->SetBounds(0, 0, 300, 200);
    t.Start();
    t.Tick();
    EXPECT_EQ(t.fader->Frame()->Width(), 300);
    EXPECT_EQ(t.fader->Frame()->Height(), 200);
}

TEST(FaderTool, IsStoredAndLoadedBack)
{
    FaderChart t;
    t.fader->SetColor(clNavy);
    // A fractional speed shows that the value is kept as a fraction both in the text and by
    // Assign.
    t.fader->SetSpeed(1.5);
    t.fader->SetStyle(TeeFaderTool::fsFadeOut);
    t.fader->SetInitialDelay(40);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TFaderTool", "Speed = 1.5", "Style = fsFadeOut", "InitialDelay = 40"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
    TFaderTool copy(nullptr);
    copy.Assign(t.fader);
    EXPECT_EQ(copy.Color(), clNavy);
    EXPECT_EQ(copy.Speed(), 1.5);
}

} // namespace
