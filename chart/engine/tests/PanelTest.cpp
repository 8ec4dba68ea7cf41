/*
 * Exercises the chart panel without a window on screen: layout of the chart rectangle, order of
 * painting, the off-screen buffer, mouse events, export, printing, shapes and the helper
 * functions. A small panel subclass logs each drawing and fills its chart rectangle red, so a test
 * can count redraws or find the rectangle by pixel colour. Drawing is checked either as the list
 * of calls a recording canvas took down or as pixels of a rendered image. The printer hook, the
 * clipping flag and the palette are shared by the whole program, so the tests that change them set
 * them again at their end.
 */
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// A panel that paints its frame and one red rectangle inside the chart rectangle.
class TTestPanel : public TCustomTeePanelExtended {
public:
    TTestPanel() : TCustomTeePanelExtended(nullptr) {}
    std::vector<std::string> order;
    // Logs "panel" before the frame is painted and "contents" after it, so one complete drawing
    // adds exactly two entries. Other tests use the length of the log to tell a real drawing from
    // a copy of the buffer.
    void DrawContents(const TRect &r) override
    {
        order.push_back("panel");
        PaintPanel(r);
        order.push_back("contents");
        Canvas().Brush().SetStyle(Graphics::bsSolid);
        Canvas().Brush().SetColor(clRed);
        Canvas().Pen().SetStyle(Graphics::psClear);
        Canvas().FillRect(ChartRect);
    }
};

TEST(PanelChartRect, MarginsBorderBevelAndShadow)
{
    // Margins start as 3 at left and right and 4 at top and bottom, read as percent: 3 % of 400 is
    // 12 and 4 % of 250 is 10. A shadow takes twice its size from the side it falls on: 3 to the
    // right moves 388 to 382, -3 moves the left edge from 12 to 18, and 2 downwards moves 240 to
    // 236.
    const struct {
        const char *name;
        std::function<void(TCustomTeePanel &)> setup;
        TRect expected;
    } cases[] = {
        {"percent margins", [](TCustomTeePanel &) {}, TRect(12, 10, 388, 240)},
        {"pixel margins", [](TCustomTeePanel &p) { p.SetMarginUnits(TeeProcs::muPixels); }, TRect(3, 4, 397, 246)},
        {"bevels and border",
         [](TCustomTeePanel &p) {
             // Both bevels and the border count on every side: 2 + 2 + 3 = 7 pixels on top of the
             // margins.
             p.SetBevelOuter(ExtCtrls::bvRaised);
             p.SetBevelInner(ExtCtrls::bvLowered);
             p.SetBevelWidth(2);
             p.Border()->SetVisible(true);
             p.Border()->SetWidth(3);
         },
         TRect(12 + 7, 10 + 7, 388 - 7, 240 - 7)},
        {"shadow right", [](TCustomTeePanel &p) { p.Shadow()->SetHorizSize(3); }, TRect(12, 10, 382, 240)},
        {"shadow left", [](TCustomTeePanel &p) { p.Shadow()->SetHorizSize(-3); }, TRect(18, 10, 388, 240)},
        {"shadow down", [](TCustomTeePanel &p) { p.Shadow()->SetVertSize(2); }, TRect(12, 10, 388, 236)},
    };
    for (const auto &c : cases) {
        TCustomTeePanel panel(nullptr);
        // Must come before the case's setup: it keeps a bevel out of the other cases' numbers, and
        // run afterwards it would undo the outer bevel that one case sets.
        panel.SetBevelOuter(ExtCtrls::bvNone);
        c.setup(panel);
        panel.ChartBounds = TRect(0, 0, 400, 250);
        panel.CalcChartRect();
        EXPECT_EQ(panel.ChartRect, c.expected) << c.name;
    }
}

TEST(PanelChartRect, CollapsedRectangleIsWidened)
{
    TCustomTeePanel panel(nullptr);
    panel.ChartBounds = TRect(0, 0, 400, 250);
    // No width and a bottom above the top. The right edge becomes the left plus 400, the width of
    // the bounds, while the bottom becomes just one pixel below the top.
    panel.ChartRect = TRect(50, 60, 50, 40);
    panel.FixChartRect();
    EXPECT_EQ(panel.ChartRect, TRect(50, 60, 450, 61));
    EXPECT_EQ(panel.ChartWidth, 400);
    EXPECT_EQ(panel.ChartHeight, 1);
    // Corners left of or above zero are pulled to zero while the other two edges stay, so the
    // centre is that of the corrected rectangle: 10 / 2 and 20 / 2.
    panel.ChartRect = TRect(-5, -5, 10, 20);
    panel.FixChartRect();
    EXPECT_EQ(panel.ChartRect, TRect(0, 0, 10, 20));
    EXPECT_EQ(panel.ChartXCenter, 5);
    EXPECT_EQ(panel.ChartYCenter, 10);
}

TEST(PanelDrawing, FrameBeforeContentsThenBevels)
{
    TTestPanel panel;
    panel.SetBounds(0, 0, 100, 80);
    panel.SetColor(clWhite);
    panel.SetBevelOuter(ExtCtrls::bvRaised);
    panel.SetBevelWidth(1);
    TRecordingCanvas rec;
    panel.DrawUnbuffered(&rec, TRect(0, 0, 100, 80));
    EXPECT_EQ(panel.order, (std::vector<std::string>{"panel", "contents"}));
    const auto calls = rec.Calls();
    // An ASSERT, since the lines below index into the calls and records: background, two bevel
    // lines and the contents make four at least.
    ASSERT_GE(calls.size(), 4u);
    // background, the raised bevel's two polylines, then the contents
    EXPECT_EQ(calls[0], "FillRect(0,0,100,80)");
    EXPECT_EQ(rec.Records()[0].BrushColor, clWhite);
    // The raised bevel's light line runs from the bottom left corner up and along the top; the
    // record after it is the dark one for the other two sides.
    EXPECT_EQ(calls[1], "Polyline(0,79,0,0,99,0)");
    EXPECT_EQ(rec.Records()[1].PenColor, clBtnHighlight);
    EXPECT_EQ(rec.Records()[2].PenColor, clBtnShadow);
    // margins 3 and 3 pixels (3 % and 4 %) plus the bevel's width
    EXPECT_EQ(calls.back(), "FillRect(4,4,96,76)");
}

TEST(PanelControl, PaintsOnTheControlAndRepaintsFromItsBuffer)
{
    TTestPanel panel;
    panel.SetBounds(0, 0, 40, 30);
    panel.SetColor(clBlue);
    panel.SetBevelOuter(ExtCtrls::bvNone);
    QImage first = panel.RenderImage();
    ASSERT_EQ(first.width(), 40);
    // The mask drops the alpha byte, leaving red, green and blue as 0xRRGGBB to compare.
    EXPECT_EQ(first.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);   // panel colour
    EXPECT_EQ(first.pixel(20, 15) & 0xFFFFFF, 0xFF0000u); // chart rectangle
    const std::size_t drawn = panel.order.size();
    // a paint while nothing changed copies the off-screen buffer back
    QImage again = panel.RenderImage();
    EXPECT_EQ(panel.order.size(), drawn);
    EXPECT_EQ(again.pixel(20, 15) & 0xFFFFFF, 0xFF0000u);
    // a change marks the buffer stale: the next paint draws the chart again
    panel.SetColor(clLime);
    QImage changed = panel.RenderImage();
    EXPECT_GT(panel.order.size(), drawn);
    EXPECT_EQ(changed.pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
    // while AutoRepaint is off a change leaves the buffer as it is
    panel.AutoRepaint = false;
    panel.SetColor(clBlue);
    const std::size_t before = panel.order.size();
    panel.RenderImage();
    // The new colour alone must not cause a drawing: with AutoRepaint off the log keeps its length
    // although the panel was rendered again.
    EXPECT_EQ(panel.order.size(), before);
}

TEST(PanelControl, MouseLeaveRestoresTheOriginalCursorAndArrowsAreWanted)
{
    TCustomTeePanel panel(nullptr);
    EXPECT_EQ(panel.OriginalCursor, crDefault);
    panel.SetCursor(crHandPoint); // as a tool does over a series
    panel.MouseLeft();
    EXPECT_EQ(panel.Cursor(), crDefault);
    EXPECT_TRUE(panel.WantsKey(VK::LEFT, {}));
    EXPECT_TRUE(panel.WantsKey(VK::DOWN, {}));
}

TEST(PanelDrawing, ClippingPermission)
{
    TCustomTeePanel panel(nullptr);
    EXPECT_TRUE(panel.CanClip());
    // The flag matters once the panel is printing: clipping is then refused or allowed as
    // TeeClipWhenPrinting says. The test ends with the flag on.
    panel.Printing = true;
    TeeProcs::TeeClipWhenPrinting = false;
    EXPECT_FALSE(panel.CanClip());
    TeeProcs::TeeClipWhenPrinting = true;
    EXPECT_TRUE(panel.CanClip());
}

// Notes the number of each mouse event and -1 for an event of another kind. The panel pointer has
// to be set before cancel is, because it is followed without a check.
struct TCountingListener : ITeeEventListener {
    std::vector<int> kinds;
    bool cancel = false;
    TCustomTeePanel *panel = nullptr;
    void TeeEvent(TTeeEvent &e) override
    {
        if (auto *m = dynamic_cast<TTeeMouseEvent *>(&e))
            kinds.push_back(m->Event);
        else
            kinds.push_back(-1);
        if (cancel)
            panel->CancelMouse = true;
    }
};

TEST(PanelEvents, ListenersAddedOnceAndMouseCancelStopsTheLoop)
{
    TCustomTeePanel panel(nullptr);
    TCountingListener a, b;
    a.panel = b.panel = &panel;
    // The result is the listener's index in the list. Adding the first one again returns 0, its
    // old place, and the event counts below show that it is still called once per event.
    EXPECT_EQ(TeeProcs::AddToListOnce(panel.Listeners, &a), 0);
    EXPECT_EQ(TeeProcs::AddToListOnce(panel.Listeners, &b), 1);
    EXPECT_EQ(TeeProcs::AddToListOnce(panel.Listeners, &a), 0);
    panel.MousePressed(tmbLeft, {}, 5, 6);
    panel.MouseMoved({}, 5, 6);
    panel.MouseReleased(tmbLeft, {}, 5, 6);
    // The event numbers are not in the order of the calls: a press is 0, a release 1 and a move 2.
    EXPECT_EQ(a.kinds, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(b.kinds, (std::vector<int>{0, 2, 1}));
    a.cancel = true;
    panel.MousePressed(tmbLeft, {}, 1, 1);
    // The first listener cancels during its own call, so the second one, later in the list, does
    // not hear of this press and stays at three entries.
    EXPECT_EQ(b.kinds.size(), 3u);
    panel.SetView3D(false);
    // The first listener still sets CancelMouse here, yet the second is called: the flag stops the
    // round of a mouse event, not that of the 3D switch.
    EXPECT_EQ(b.kinds.back(), -1); // the 3D switch reaches every listener
    // Removal gives the index the listener had, and -1 once it is no longer in the list.
    EXPECT_EQ(panel.RemoveListener(&a), 0);
    EXPECT_EQ(panel.RemoveListener(&a), -1);
}

TEST(PanelExport, SaveBitmapFileParsesBackToTheRenderedPixels)
{
    TTestPanel panel;
    panel.SetBounds(0, 0, 40, 30);
    panel.SetColor(clNone);
    panel.SetBevelOuter(ExtCtrls::bvNone);
    std::string file = ::testing::TempDir() + "velmora_panel.bmp";
    panel.SaveBitmapFile(file);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Done before the first ASSERT, which leaves the test at once when it fails.
    std::remove(file.c_str());
    BmpCodec::TDib dib = BmpCodec::Decode(bytes.data(), bytes.size());
    ASSERT_EQ(dib.Width, 40);
    ASSERT_EQ(dib.Height, 30);
    ASSERT_EQ(dib.BitCount, 24);
    auto pixel = [&](int x, int y) {
        // A row takes Stride bytes, here 40 * 3 = 120, and each pixel is stored as blue, green,
        // red, hence the reversed order in RGB.
        const std::uint8_t *p = dib.Bits.data() + y * BmpCodec::Stride(40, 24) + 3 * x;
        return RGB(p[2], p[1], p[0]);
    };
    // margins 3 % of 40 = 1 and 4 % of 30 = 1: the red chart rectangle is (1, 1, 39, 29)
    EXPECT_EQ(pixel(0, 0), clWhite); // no panel colour: white background
    EXPECT_EQ(pixel(1, 1), clRed);
    // The right and bottom edges are exclusive, so (38, 28) is the last red pixel and (39, 29) is
    // background again.
    EXPECT_EQ(pixel(38, 28), clRed);
    EXPECT_EQ(pixel(39, 29), clWhite);
}

TEST(PanelExport, CopyBitmapGoesToTheClipboardService)
{
    TScriptedDialogs dialogs;
    TTestPanel panel;
    panel.SetBounds(0, 0, 20, 12);
    panel.SetColor(clBlue);
    panel.SetBevelOuter(ExtCtrls::bvNone);
    panel.SetMarginUnits(TeeProcs::muPixels);
    // Five pixels on each of the four sides leave (5, 5, 15, 7) of the 20 x 12 panel, a strip two
    // rows high; the pixel read at (10, 6) lies in its lower row.
    for (int i = 0; i < 4; ++i)
        panel.SetMarginValue(i, 5);
    panel.CopyBitmapToClipboard();
    ASSERT_FALSE(dialogs.clipboardImage.isNull());
    EXPECT_EQ(dialogs.clipboardImage.width(), 20);
    EXPECT_EQ(dialogs.clipboardImage.height(), 12);
    EXPECT_EQ(dialogs.clipboardImage.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);  // blue panel background
    EXPECT_EQ(dialogs.clipboardImage.pixel(10, 6) & 0xFFFFFF, 0xFF0000u); // red chart rectangle
}

TEST(PanelExport, MetafileOfEmptyRectangleIsOneByOne)
{
    TTestPanel panel;
    // The caller owns the returned metafile.
    std::unique_ptr<TMetafile> mf(panel.ExportMetafile(true, TRect(0, 0, 0, 0)));
    EXPECT_EQ(mf->Width(), 1);
    EXPECT_EQ(mf->Height(), 1);
    EXPECT_FALSE(panel.Canvas().MakingMetafile);
}

TEST(PanelExport, ProportionalMarginsOnAPortraitPage)
{
    TCustomTeePanel panel(nullptr);
    panel.SetBounds(0, 0, 600, 300);
    TeeProcs::Printer.PageInfo = [](int &w, int &h, double &a) {
        w = 4800;
        h = 6600;
        a = 1;
        return true;
    };
    // The chart takes 70 % of the page width, 3360 of 4800, and at 2 : 1 is 1680 high. That leaves
    // (6600 - 1680) / 2 = 2460 above and below, 37.3 % of the height, cut to 37.
    EXPECT_EQ(panel.ProportionalPrintMargins(), TRect(15, 37, 15, 37));
    // The hook belongs to the whole program; left in place, it would give later tests this page.
    TeeProcs::Printer.PageInfo = nullptr;
}

TEST(PanelExport, PrintResolutionShrinksTheLogicalSize)
{
    TCustomTeePanel panel(nullptr);
    panel.SetBounds(0, 0, 400, 200);
    TRect r(0, 0, 800, 400);
    int sw, sh;
    panel.ScaleForPrintResolution(r, sw, sh);
    EXPECT_EQ(TPoint(sw, sh), TPoint(400, 200));
    EXPECT_EQ(r, TRect(0, 0, 400, 200));
    panel.SetPrintResolution(50);
    // The call rewrites the rectangle, so it is set anew before each use.
    r = TRect(0, 0, 800, 400);
    panel.ScaleForPrintResolution(r, sw, sh);
    EXPECT_EQ(TPoint(sw, sh), TPoint(200, 100));
    // Shrunk by 100 % or more nothing would be left to print, or the chart would print upside
    // down: a program asking for that gets the strongest shrink there is.
    for (const int asked : {100, 250, std::numeric_limits<int>::max()}) {
        panel.SetPrintResolution(asked);
        EXPECT_EQ(panel.PrintResolution(), 99) << asked;
        r = TRect(0, 0, 800, 400);
        panel.ScaleForPrintResolution(r, sw, sh);
        // At 99 one percent of the unshrunk size is left: 400 becomes 4 and 200 becomes 2.
        EXPECT_EQ(TPoint(sw, sh), TPoint(4, 2)) << asked;
        EXPECT_EQ(r, TRect(0, 0, 4, 2)) << asked;
    }
    // A larger logical size (the print preview's bar goes down to -100) is kept as asked.
    panel.SetPrintResolution(-100);
    EXPECT_EQ(panel.PrintResolution(), -100);
}

TEST(PanelPrinting, PrintsIntoAPdfFileThroughThePlatformPrinter)
{
    const std::string file = ::testing::TempDir() + "velmora_chart.pdf";
    TTestPanel panel;
    panel.SetBounds(0, 0, 300, 200);
    // without a printer the panel cannot print, but proportional margins still work
    EXPECT_THROW(panel.PrintInRect(TRect(0, 0, 100, 100)), SysUtils::Exception);
    EXPECT_EQ(panel.ProportionalPrintMargins().Left, 15);
    {
        TeeProcs::TChartPrinter printer(file);
        printer.Install();
        const TRect page = panel.PrintMarginsToPageRect();
        // the chart takes 70 % of the page width and keeps its 3 : 2 shape, up to the
        // whole percents of the top and bottom margins
        EXPECT_NEAR(page.Width(), 0.7 * printer.PageWidth(), 1.0);
        // Top and bottom margins are whole percents of the page height, each off by less than one,
        // so the height may differ by up to 2 % of the page.
        EXPECT_NEAR(page.Height(), 0.7 * printer.PageWidth() * 2 / 3, 0.02 * printer.PageHeight());
        EXPECT_EQ(page.Top, printer.PageHeight() - page.Bottom);
        EXPECT_THROW(panel.PrintInRect(page), SysUtils::Exception); // no document begun
        printer.BeginDoc("chart");
        panel.PrintInRect(page);
        EXPECT_FALSE(panel.Printing);
        EXPECT_FALSE(panel.Canvas().MakingMetafile);
        // A single pair of entries: the two refused calls above drew nothing, and the printed one
        // drew the chart once.
        EXPECT_EQ(panel.order, (std::vector<std::string>{"panel", "contents"}));
        printer.EndDoc();
    }
    // The end of the block destroyed the printer, which took its canvas out of the shared hook
    // again.
    EXPECT_FALSE(TeeProcs::Printer.Canvas);
    std::ifstream in(file, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    std::remove(file.c_str());
}

// ---- shapes

TEST(Shapes, TransparentShapeDrawsNothingAndClearBrushHasNoShadow)
{
    TTestPanel panel;
    TRecordingCanvas rec;
    panel.Canvas().SetBufferedDisplay(false);
    panel.Canvas().AttachCanvas(&rec);
    TTeeShape shape(&panel);
    shape.SetTransparent(true);
    shape.PaintRotated(TRect(10, 10, 50, 30), 0, 0);
    EXPECT_TRUE(rec.Calls().empty());

    shape.SetTransparent(false);
    shape.Shadow()->SetSmooth(false);
    shape.Brush()->SetStyle(Graphics::bsClear);
    shape.PaintRotated(TRect(10, 10, 50, 30), 0, 0);
    // The shadow still has its size, but a shape without a filling gets only its outline.
    EXPECT_EQ(rec.Calls(), (std::vector<std::string>{"Rectangle(10,10,50,30)"}));

    // The records add up from one drawing to the next, so the earlier rectangle must go first.
    rec.Clear();
    shape.Brush()->SetStyle(Graphics::bsSolid);
    shape.PaintRotated(TRect(10, 10, 50, 30), 0, 0);
    // the class default shadow (black, 3) first, then the white shape
    EXPECT_EQ(rec.Calls(), (std::vector<std::string>{"Rectangle(13,30,53,34)", "Rectangle(50,13,54,34)",
                                                     "Rectangle(10,10,50,30)"}));
    EXPECT_EQ(rec.Records()[2].BrushColor, clWhite);
}

TEST(Shapes, RotatedShapeOutlinesThePolygonWithoutBevel)
{
    TTestPanel panel;
    TRecordingCanvas rec;
    panel.Canvas().SetBufferedDisplay(false);
    panel.Canvas().AttachCanvas(&rec);
    TTeeShape shape(&panel);
    shape.SetShadow(nullptr);
    shape.SetBevel(ExtCtrls::bvRaised);
    shape.SetShapeStyle(TeeProcs::fosEllipse);
    // The turn is counterclockwise on the screen: the top left corner (0, 0) lies (-10, -5) from
    // the centre and lands at (5, 15). Once rotated, even an ellipse with a bevel is drawn as this
    // plain polygon.
    shape.PaintRotated(TRect(0, 0, 20, 10), 90, 0);
    // corners turned by 90 degrees about (10, 5)
    EXPECT_EQ(rec.Calls(), (std::vector<std::string>{"Polygon(5,15,5,-5,15,-5,15,15)"}));
}

TEST(Shapes, GradientAndPictureAreCreatedOnReadAndFreedByNil)
{
    TTeeShape shape;
    // The IfAny getters only look, where Gradient() and Picture() create the object on first use.
    // Checking with the plain getter would make the very thing whose absence is tested.
    EXPECT_EQ(shape.GradientIfAny(), nullptr);
    shape.Gradient()->SetVisible(true);
    EXPECT_NE(shape.GradientIfAny(), nullptr);
    shape.SetGradient(nullptr);
    EXPECT_EQ(shape.GradientIfAny(), nullptr);
    shape.Picture();
    EXPECT_NE(shape.PictureIfAny(), nullptr);
    shape.SetPicture(nullptr);
    EXPECT_EQ(shape.PictureIfAny(), nullptr);
    EXPECT_EQ(shape.ShadowIfAny()->HorizSize(), 3);
    EXPECT_EQ(shape.ShadowIfAny()->Color(), clBlack);
}

// ---- helpers and messages

TEST(Helpers, FieldsNamesAndText)
{
    // Fields count from 1. An index past the end gives the last field, while 0 gives an empty
    // text.
    EXPECT_EQ(TeeProcs::ExtractField("a;b;c", 5, ";"), "c");
    EXPECT_EQ(TeeProcs::ExtractField("a;b;c", 2, ";"), "b");
    EXPECT_EQ(TeeProcs::ExtractField("a;b;c", 0, ";"), "");
    EXPECT_EQ(TeeProcs::FieldCount("", ";"), 0);
    EXPECT_EQ(TeeProcs::FieldCount("a;b;c", ";"), 3);
    // A null replacement removes the character instead of writing a zero into the text.
    EXPECT_EQ(TeeProcs::ReplaceChar("a,b,c", ',', '\0'), "abc");
    EXPECT_EQ(TeeProcs::ReplaceChar("a,b", ',', ';'), "a;b");
    EXPECT_EQ(TeeProcs::UniqueComponentName(nullptr, "Series"), "Series1");
    TComponent owner(nullptr);
    auto *c1 = new TComponent(&owner);
    c1->SetName("Series1");
    auto *c2 = new TComponent(&owner);
    c2->SetName("Series2");
    EXPECT_EQ(TeeProcs::UniqueComponentName(&owner, "Series"), "Series3");
    TeeProcs::TStringsStack stack;
    stack.PushString("x");
    EXPECT_EQ(stack.PopString(), "x");
    // Popping an empty stack gives an empty text and does not raise.
    EXPECT_EQ(stack.PopString(), "");
}

TEST(Helpers, DateTimeSteps)
{
    EXPECT_EQ(TeeProcs::FindDateTimeStep(1.0 / 24), 12);
    EXPECT_EQ(TeeProcs::FindDateTimeStep(0.3), 27);
    EXPECT_EQ(TeeProcs::NextDateTimeStep(0.5), 1);
    // The next larger step is taken, and beyond a year the answer stays at 365.
    EXPECT_EQ(TeeProcs::NextDateTimeStep(400), 365);
    double march17 = SysUtils::EncodeDate(2021, 3, 17);
    // Step 20 is the half month, starting on the 1st or, as for the 17th, on the 15th.
    EXPECT_EQ(TeeProcs::DateTimeStepStart(20, march17), SysUtils::EncodeDate(2021, 3, 15));
    double week = TeeProcs::DateTimeStepStart(19, march17);
    // day 2 of the date-time count is 1 January 1900, a Monday
    EXPECT_EQ(std::fmod(week - 2, 7.0), 0.0);
    double v = SysUtils::EncodeDate(2021, 3, 1);
    // The second argument gives the direction, false for back. Steps follow the calendar, not the
    // day count: 15 days before 1 March would be 14 February, but the half month starts on the
    // 15th.
    TeeProcs::StepDateTime(true, false, v, 20, 15);
    EXPECT_EQ(v, SysUtils::EncodeDate(2021, 2, 15));
    v = SysUtils::EncodeDate(2021, 11, 1);
    // Likewise three months, not 90 days, which would end on 30 January.
    TeeProcs::StepDateTime(true, true, v, 23, 90);
    EXPECT_EQ(v, SysUtils::EncodeDate(2022, 2, 1));
    // Steps past either end of the calendar stop on its bounds.
    v = SysUtils::EncodeDate(1, 1, 1);
    TeeProcs::StepDateTime(true, false, v, 21, 30);
    EXPECT_EQ(v, SysUtils::MinDateTime);
    v = SysUtils::EncodeDate(1, 3, 1);
    TeeProcs::StepDateTime(true, false, v, 26, 365);
    EXPECT_EQ(v, SysUtils::MinDateTime);
    v = SysUtils::EncodeDate(9999, 12, 1);
    TeeProcs::StepDateTime(true, true, v, 21, 30);
    EXPECT_EQ(v, SysUtils::MaxDateTime);
    v = SysUtils::EncodeDate(9999, 6, 1);
    TeeProcs::StepDateTime(true, true, v, 26, 365);
    EXPECT_EQ(v, SysUtils::MaxDateTime);
}

TEST(Helpers, QuickSortAndPointTests)
{
    std::vector<int> data = {5, 3, 9, 1, 5, 7, 2, 8};
    // The sort sees no values: both callbacks get positions, one comparing and one swapping what
    // lies there. The bounds are inclusive, hence size - 1.
    TeeProcs::QuickSortIndexed(
        0, int(data.size()) - 1, [&](int a, int b) { return data[a] - data[b]; },
        [&](int a, int b) { std::swap(data[a], data[b]); });
    EXPECT_TRUE(std::is_sorted(data.begin(), data.end()));
    // A tolerance of 0 still accepts a point one pixel away.
    EXPECT_TRUE(TeeProcs::PointNearSegment(5, 6, 0, 5, 10, 5, 0));   // one pixel off
    EXPECT_FALSE(TeeProcs::PointNearSegment(5, 8, 0, 5, 10, 5, 1));  // three pixels off
    EXPECT_TRUE(TeeProcs::EllipseRectContainsPoint(0, 0, 20, 10, {10, 5}));
    EXPECT_FALSE(TeeProcs::EllipseRectContainsPoint(0, 0, 20, 10, {19, 9}));
    // A rectangle without width contains nothing, not even a point on its edge.
    EXPECT_FALSE(TeeProcs::EllipseRectContainsPoint(0, 0, 0, 10, {0, 5}));
    double x, y;
    EXPECT_TRUE(TeeProcs::SegmentsCross(0, 0, 10, 10, 0, 10, 10, 0, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    // Both segments have slope 1, so they are parallel and never meet.
    EXPECT_FALSE(TeeProcs::SegmentsCross(0, 0, 1, 1, 5, 0, 6, 1, x, y));
}

TEST(Helpers, PaletteAndMessages)
{
    const TColor two[2] = {clRed, clBlue};
    // The second argument is the last index, not the count: 1 means two colours. Indexes beyond it
    // wrap around, so 3 gives 3 mod 2 = 1, blue.
    TeeProcs::SetPalette(two, 1);
    EXPECT_EQ(TeeProcs::PaletteColor(3), clBlue);
    // A last index of 0 brings back the built-in palette of 20 colours, which also clears the
    // two-colour one away for later tests.
    TeeProcs::SetPalette(two, 0);
    EXPECT_EQ(TeeProcs::TeeCurrentPalette.size(), 20u);
    EXPECT_EQ(TeeProcs::PaletteColor(19), clMedGray);
    EXPECT_EQ(TeeConst::TeeMsg_AxisMinMax, "Axis Minimum Value must be <= Maximum");
    EXPECT_EQ(TeeConst::TeeMsg_TwoLinesOf, "%s\rof %s");
}

} // namespace
