/*
 * Checks HTML text drawing, measuring and colour parsing with font metrics simple enough to work
 * out positions by hand. The fixture attaches a chart canvas to a recording canvas; a test draws
 * HTML through the first and reads the recorded calls, with their fonts and colours, from the
 * second. The font belongs to the canvas and keeps what an unclosed tag did to it, so tests that
 * draw and then measure set it back in between. The picture test also replaces two global hooks
 * and clears them before it ends.
 */
#include "chart/engine/TeeHtml.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

// Text metrics that follow the font size alone: a character is Size pixels wide
// and a line twice the size high (8 x 16 at the default 8 points).
struct HtmlCanvas : ::testing::Test {
    // Declared ahead of the chart canvas, which is given its address, so that it is destroyed
    // after it.
    TRecordingCanvas rec;
    TTeeCanvas3D canvas;
    HtmlCanvas()
    {
        // The width counts the bytes of the piece as drawn, with entities already replaced; name
        // and style add nothing, so bold text is no wider.
        rec.TextMetrics = [](const std::string &text, const TFont &font) {
            return TSize(static_cast<int>(text.size()) * font.Size(), 2 * font.Size());
        };
        canvas.SetBufferedDisplay(false);
        canvas.AttachCanvas(&rec);
        // The tests rely on this starting font: closing a font tag has to bring back Tahoma, 8
        // points and black.
        canvas.Font().SetName("Tahoma");
        canvas.Font().SetSize(8);
        canvas.Font().SetColor(clBlack);
    }
    // Returns copies in drawing order, which stay valid when the recorder is cleared. Rectangles,
    // lines and pictures are left out.
    std::vector<TRecordingCanvas::TRecord> Texts() const
    {
        std::vector<TRecordingCanvas::TRecord> r;
        for (const auto &x : rec.Records())
            if (x.Op == "TextOut")
                r.push_back(x);
        return r;
    }
    // The call strings hold position and text but no font; tests of style or colour use Texts
    // instead.
    std::vector<std::string> TextCalls() const
    {
        std::vector<std::string> r;
        for (const auto &x : Texts())
            r.push_back(x.Call());
        return r;
    }
};

using Calls = std::vector<std::string>;

struct RunCase {
    const char *Name;
    const char *Html;
    Calls Drawn;
    // Width of the widest line and height of all lines together: three lines with at most two
    // characters make 16 x 48.
    TSize Extent;
};

// The fixture is already a Test, so the parameter comes through WithParamInterface; TestWithParam
// would bring in a second Test base.
class HtmlRuns : public HtmlCanvas, public ::testing::WithParamInterface<RunCase> {};

TEST_P(HtmlRuns, DrawnPiecesAndMeasuredExtent)
{
    const RunCase &c = GetParam();
    const TSize drawn = TeeHtml::RenderHtml(canvas, 0, 0, true, c.Html);
    EXPECT_EQ(TextCalls(), c.Drawn);
    EXPECT_EQ(drawn, c.Extent);
    // Drawing may end with a tag still open, as after H1 or b, and measuring starts from the font
    // it finds. Without the reset the same text could measure larger.
    canvas.Font().SetSize(8);
    canvas.Font().SetStyle({});
    EXPECT_EQ(TeeHtml::MeasureHtmlText(canvas, c.Html), c.Extent);
}

// Positions follow from 8 x 16 characters at 8 points, 10 x 20 at 10 points.
INSTANTIATE_TEST_SUITE_P(
    Html, HtmlRuns,
    ::testing::Values(
        RunCase{"Plain", "Hello", {"TextOut(0,0,'Hello')"}, {40, 16}},
        RunCase{"BoldRun", "a<b>bc</b>d", {"TextOut(0,0,'a')", "TextOut(8,0,'bc')", "TextOut(24,0,'d')"}, {32, 16}},
        // a larger piece raises the line; a smaller one after it sits lower by the difference less one
        RunCase{"BiggerSize", "<font size=+2>ab</font>c", {"TextOut(0,0,'ab')", "TextOut(20,3,'c')"}, {28, 23}},
        RunCase{"LineBreaks", "ab<br>cd<p>e", {"TextOut(0,0,'ab')", "TextOut(0,16,'cd')", "TextOut(0,32,'e')"},
                {16, 48}},
        RunCase{"TrailingCrLfEndsTheLine", "ab\r\n<b>cd", {"TextOut(0,0,'ab')", "TextOut(0,16,'cd')"}, {16, 32}},
        RunCase{"LeadingCrLfMovesAtOnceAndAgain", "ab<br>\r\ncd", {"TextOut(0,0,'ab')", "TextOut(0,32,'cd')"},
                {16, 48}},
        RunCase{"CrLfInsideTextEndsTheLine", "ab\r\ncd\r\ne", {"TextOut(0,0,'ab')", "TextOut(0,16,'cd')", "TextOut(0,32,'e')"},
                {16, 48}},
        RunCase{"CrLfAfterTagEndsTheLineOnce", "<b>ab</b>\r\ncd", {"TextOut(0,0,'ab')", "TextOut(0,16,'cd')"},
                {16, 32}},
        RunCase{"StrayLessThan", "a < b", {"TextOut(0,0,'a ')", "TextOut(16,0,'< b')"}, {40, 16}},
        RunCase{"UnknownTagIsText", "<blink>x", {"TextOut(0,0,'<blink>')", "TextOut(56,0,'x')"}, {64, 16}},
        RunCase{"EntitiesReplacedOnce", "a&amp;lt;b &LT;", {"TextOut(0,0,'a&lt;b &LT;')"}, {88, 16}},
        RunCase{"AmpersandBeforeQuotIsReplacedOnce", "&amp;quot;&quot;", {"TextOut(0,0,'&quot;\"')"}, {56, 16}},
        RunCase{"HeadingSize", "<H1>Wd", {"TextOut(0,0,'Wd')"}, {96, 96}},
        RunCase{"EmptyCloseWithNothingOpenIsText", "</>x", {"TextOut(0,0,'</')", "TextOut(16,0,'x')"}, {24, 16}}),
    [](const auto &named) { return std::string(named.param.Name); });

TEST_F(HtmlCanvas, StylesAndColoursOfEachPiece)
{
    // Four pieces of one character start at 5, 13, 21 and 29. The hex colour is in red, green,
    // blue order, so FF0000 is clRed although TColor keeps red in its lowest byte.
    TeeHtml::DrawHtmlText(canvas, 5, 7, "<b><i>x</i>y</b><font color=#FF0000 name=\"COURIER NEW\">z</font>w");
    const auto t = Texts();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].FontStyle, TFontStyles(Graphics::fsBold) | Graphics::fsItalic);
    EXPECT_EQ(t[1].FontStyle, TFontStyles(Graphics::fsBold));
    EXPECT_EQ(t[2].FontColor, clRed);
    EXPECT_EQ(t[2].FontName, "COURIER NEW");
    EXPECT_EQ(t[3].FontColor, clBlack);
    EXPECT_EQ(t[3].FontName, "Tahoma");
    EXPECT_EQ(t[3].Call(), "TextOut(29,7,'w')");
}

TEST_F(HtmlCanvas, EmptyCloseRestoresFontAfterFontTagAndRemovesBoldAfterBoldTag)
{
    // What the empty close does depends on the tag opened last: after the font tag the saved font
    // returns, after b just the style goes.
    TeeHtml::DrawHtmlText(canvas, 0, 0, "<font size=12>a</>b<b>c</>d");
    const auto t = Texts();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].FontSize, 12);
    EXPECT_EQ(t[1].FontSize, 8);
    EXPECT_EQ(t[2].FontStyle, TFontStyles(Graphics::fsBold));
    EXPECT_EQ(t[3].FontStyle, TFontStyles());
}

TEST_F(HtmlCanvas, SavedFontKeepsBothStyles)
{
    // The big tag is the last one opened, so the empty close undoes the step from 8 to 10 points
    // and leaves b and i in force.
    TeeHtml::DrawHtmlText(canvas, 0, 0, "<b><i><big>a</>b");
    const auto t = Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].FontSize, 10);
    EXPECT_EQ(t[1].FontSize, 8);
    EXPECT_EQ(t[1].FontStyle, TFontStyles(Graphics::fsBold) | Graphics::fsItalic);
}

TEST_F(HtmlCanvas, OpenTagsStayWithTheirOwnText)
{
    TeeHtml::THtmlStacks left;
    TeeHtml::RenderHtml(canvas, 0, 0, true, "<B><I>x</I></B><font size=9>y", &left);
    // Closing tags with a name end the style but leave their opening tags listed. The font entry
    // describes the font before the tag, hence size 8 and not 9.
    EXPECT_EQ(left.StyleTags, (std::vector<std::string>{"<B>", "<I>"}));
    EXPECT_EQ(left.Fonts.size(), 1u);
    EXPECT_EQ(left.Fonts[0], "<FONT size=8 name=Tahoma color=0 weight=NORMAL>");
    // the next text starts with nothing open: its "</>" has nothing to close
    rec.Clear();
    // The stacks are passed in still filled and come back empty. The font, however, stayed at 9
    // points, which puts z at 2 * 9 = 18.
    TeeHtml::RenderHtml(canvas, 0, 0, true, "</>z", &left);
    EXPECT_EQ(TextCalls(), (Calls{"TextOut(0,0,'</')", "TextOut(18,0,'z')"}));
    EXPECT_TRUE(left.StyleTags.empty());
}

TEST_F(HtmlCanvas, SubAndSuperscriptMoveByTheSmallerLine)
{
    // <SUB> at 4 points moves 8 down, </SUB> back 16 (line at 8 points): net 8 up.
    TeeHtml::DrawHtmlText(canvas, 0, 0, "a<sub>b</sub>c<super>d</super>");
    const auto t = Texts();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1].FontSize, 4);
    // 8 is the move down by the small line, 16 - 8 - 1 = 7 the drop of a smaller piece on a taller
    // line: 15 together. The next text stands 16 higher, at -1.
    EXPECT_EQ(t[1].Args[1], 8 + 16 - 8 - 1);
    EXPECT_EQ(t[2].Args[1], 15 - 16);
    // From -1 up by half the small line, 4, then down by the same 7: 2.
    EXPECT_EQ(t[3].Args[1], -1 - 4 + 16 - 8 - 1);
}

TEST_F(HtmlCanvas, ImagePlaceholderDoesNotMoveTheText)
{
    TeeHtml::DrawHtmlText(canvas, 0, 0, "x<IMG SRC=pic.xyz>y");
    EXPECT_EQ(TextCalls(), (Calls{"TextOut(0,0,'x')", "TextOut(8,0,'y')"}));
    // The checks in the loop would pass unnoticed if no rectangle were recorded; the flag rules
    // that out.
    bool rect = false;
    for (const auto &r : rec.Records())
        if (r.Op == "Rectangle") {
            EXPECT_EQ(r.Call(), "Rectangle(8,0,48,40)");
            EXPECT_EQ(r.PenColor, clRed);
            EXPECT_EQ(r.BrushColor, clWhite);
            rect = true;
        }
    EXPECT_TRUE(rect);
    canvas.Font().SetSize(8);
    // The extent does count the picture: 8 + 40 = 48 wide, and 40 high instead of the text's 16.
    EXPECT_EQ(TeeHtml::MeasureHtmlText(canvas, "x<IMG SRC=pic.xyz>y"), TSize(48, 40));
}

// Outside a paint (a picture made for a file) a web address is read through the hook as a
// file is; a paint's own fetching is tested with the download cache.
TEST_F(HtmlCanvas, ImagesOfFilesAndAddressesComeThroughTheHook)
{
    std::vector<std::string> asked;
    // The extension arrives with its dot and in upper case, although the sources are written with
    // .bmp.
    TeeHtml::GraphicForExtension = [](const std::string &ext) -> std::unique_ptr<TGraphic> {
        return ext == ".BMP" ? std::make_unique<TBitmap>() : nullptr;
    };
    // Stands in for files and network: it notes the source, writes a 3 x 2 bitmap and returns 0
    // for success.
    TeeHtml::LoadSourceToStream = [&](const std::string &source, std::ostream &out) {
        asked.push_back(source);
        TBitmap b(3, 2);
        b.SaveToStream(out);
        return 0;
    };
    TeeHtml::DrawHtmlText(canvas, 0, 0, "<img src=\"http://example.org/a.bmp\"><img src=a.bmp>");
    TeeHtml::DrawHtmlText(canvas, 0, 0, "<img src=b.bmp width=6>");
    // The hooks are global and the second refers to the local list, so they must not outlive this
    // test.
    TeeHtml::GraphicForExtension = nullptr;
    TeeHtml::LoadSourceToStream = nullptr;
    EXPECT_EQ(asked, (std::vector<std::string>{"http://example.org/a.bmp", "a.bmp", "b.bmp"}));
    std::vector<std::string> pictures;
    for (const auto &r : rec.Records())
        if (r.Op == "Draw" || r.Op == "StretchDraw" || r.Op == "Rectangle")
            pictures.push_back(r.Op + ":" + std::to_string(r.Args[0]) + "," + std::to_string(r.Args[1]));
    // the picture of the address at the start, the file's after it
    ASSERT_GE(pictures.size(), 3u);
    EXPECT_EQ(pictures[0], "Draw:0,0");
    // The first picture, 3 x 2, moves the second by its width and its height. The last one is
    // stretched because width=6 differs from its own 3.
    EXPECT_EQ(pictures[1], "Draw:3,2");
    EXPECT_EQ(pictures.back(), "StretchDraw:0,0");
}

TEST_F(HtmlCanvas, RuleDrawsAHundredPixelGreyLine)
{
    TeeHtml::DrawHtmlText(canvas, 4, 0, "ab<hr>c");
    std::vector<std::string> lines;
    for (const auto &r : rec.Records())
        if (r.Op == "LineTo") {
            EXPECT_EQ(r.PenColor, static_cast<TColor>(0x808080));
            lines.push_back(r.Call());
        }
    // The rule ends 100 pixels right of the text's left edge, 4 + 100, and not of the end of ab.
    // The text after it starts a new line at that edge.
    EXPECT_EQ(lines, (std::vector<std::string>{"LineTo(104,0)"}));
    EXPECT_EQ(TextCalls().back(), "TextOut(4,16,'c')");
}

TEST_F(HtmlCanvas, UnknownFontFieldStopsTheText)
{
    EXPECT_THROW(TeeHtml::DrawHtmlText(canvas, 0, 0, "a<font face=x>b"), SysUtils::Exception);
    // Pieces are drawn as they are read, so what stands before the faulty tag is already on the
    // canvas when the exception comes.
    EXPECT_EQ(TextCalls(), (Calls{"TextOut(0,0,'a')"}));
    EXPECT_THROW(TeeHtml::DrawHtmlText(canvas, 0, 0, "<font weight=heavy>b"), SysUtils::Exception);
    EXPECT_THROW(TeeHtml::DrawHtmlText(canvas, 0, 0, "<font size=big>b"), SysUtils::EConvertError);
}

// Sizes and line counts a file may hold: the positions pass the int range on the way, the
// extent and the drawn pieces come back clamped, never wrapped round to small values.
TEST_F(HtmlCanvas, PositionsBeyondTheIntRangeAreClamped)
{
    // the largest size a font takes, and enough lines of it to pass the int range
    canvas.Font().SetSize(1000000);
    // Read back because the font may limit the size asked for; the expected values follow from the
    // size it really has.
    const int size = canvas.Font().Size();
    canvas.Font().SetSize(8);
    std::string text = "<font size=1000000>";
    // Ten lines more than fit in an int. Were the size 1000, that would be 1073751 lines of 2000,
    // or 2147502000, above 2147483647.
    for (int i = 0; i < std::numeric_limits<int>::max() / (2 * size) + 10; ++i)
        text += "x<br>";
    const TSize measured = TeeHtml::MeasureHtmlText(canvas, text);
    // The limit is half the int range, so two such values can still be added without overflow.
    EXPECT_EQ(measured.cy, std::numeric_limits<int>::max() / 2);
    EXPECT_EQ(measured.cx, size);
    canvas.Font().SetSize(8);
    TeeHtml::DrawHtmlText(canvas, 0, 0, text);
    int last = 0;
    for (const auto &t : Texts()) {
        // A position that wrapped round would be smaller than the one before it.
        EXPECT_GE(t.Args[1], last);
        last = t.Args[1];
    }
    EXPECT_EQ(last, std::numeric_limits<int>::max() / 2);
}

// A long text of many tags and entities measures as the sum of its pieces.
TEST_F(HtmlCanvas, LongTextMeasuresAsItsPieces)
{
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "<b>a&amp;</b>";
    // Each round leaves two characters, a and the ampersand, on the same line: 800000 x 16.
    EXPECT_EQ(TeeHtml::MeasureHtmlText(canvas, text), TSize(50000 * 2 * 8, 16));
}

TEST(HtmlColours, NamesHexAndIdentifiers)
{
    EXPECT_EQ(TeeHtml::HtmlColor("red"), static_cast<TColor>(0x0000FF));
    EXPECT_EQ(TeeHtml::HtmlColor(" Lime "), static_cast<TColor>(0x00FF00));
    // The # form puts red first, so this is 0x302010 as a TColor.
    EXPECT_EQ(TeeHtml::HtmlColor("#102030"), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(TeeHtml::HtmlColor("clNavy"), clNavy);
    // The $ form is a plain number in TColor order, blue first; green in the middle reads the same
    // either way. Decimal 255 fills the lowest byte, which is red.
    EXPECT_EQ(TeeHtml::HtmlColor("$00FF00"), clLime);
    EXPECT_EQ(TeeHtml::HtmlColor("255"), clRed);
    EXPECT_THROW(TeeHtml::HtmlColor("#12"), SysUtils::EConvertError);
    EXPECT_THROW(TeeHtml::HtmlColor("mauve"), SysUtils::EConvertError);
}

TEST_F(HtmlCanvas, CanvasDrawsHtmlTextOnlyInHtmlFormat)
{
    // The format is chosen per call: as normal text the tag is drawn letter by letter, as HTML it
    // is taken out.
    canvas.TextOutHtml(0, 0, "<b>x", TeCanvas::ttfNormal);
    canvas.TextOutHtml(0, 20, "<b>x", TeCanvas::ttfHtml);
    EXPECT_EQ(TextCalls(), (Calls{"TextOut(0,0,'<b>x')", "TextOut(0,20,'x')"}));
}

} // namespace
