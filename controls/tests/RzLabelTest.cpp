// Labels: the stored angle, the sizes auto-size gives, the copies of the text styles
// found in the painted picture, hover and blink colours, and the link label's colours.
#include "controls/RzLabel.h"

#include "controls/tests/ControlTestKit.h"

#include "platform/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace RzCommon;
using namespace RzLabel;
using namespace Controls;
using namespace Graphics;

namespace {

using ControlTestKit::Hex;
using ControlTestKit::Q;

// Gives each test a fresh form with helpers to place labels on it and to read back its painted
// pixels as sets of points. Controls are created with the form as their owner, so the tests keep
// plain pointers and do not delete them.
struct LabelFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    LabelFixture()
    {
        form->SetBounds(0, 0, 400, 300);
        form->SetColor(clBtnFace);
    }
    template <typename T = TRzLabel>
    T *Make(int l, int t, int w, int h)
    {
        auto *c = new T(form.get());
        c->SetParent(form.get());
        c->SetBounds(l, t, w, h);
        return c;
    }
    // Shows the form and lets pending events run before rendering, so that layout is settled. The
    // RGB32 format holds every pixel as opaque, which lets pixel() be compared with a colour by
    // plain equality.
    QImage Picture()
    {
        form->Show();
        QCoreApplication::processEvents();
        return form->RenderImage().convertToFormat(QImage::Format_RGB32);
    }
    // Every pixel of a colour inside the label, as points relative to the label.
    static std::set<std::pair<int, int>> PixelsOf(const QImage &img, const TControl *c, TColor colour)
    {
        // The image is of the whole form and is read at the control's Left and Top, so this works
        // for controls lying directly on the form. Pixels must match the colour exactly; blended
        // edge pixels are not collected.
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x)
                if (img.pixel(c->Left() + x, c->Top() + y) == Q(colour))
                    out.insert({x, y});
        return out;
    }
    // Shifts the points without clipping them; a caller that needs points inside the label has to
    // drop the others itself.
    static std::set<std::pair<int, int>> Moved(const std::set<std::pair<int, int>> &s, int dx, int dy)
    {
        std::set<std::pair<int, int>> out;
        for (auto [x, y] : s)
            out.insert({x + dx, y + dy});
        return out;
    }
};

// The angle passed in and the one expected back, brought into 0 to 359 by whole turns: -90 + 360 =
// 270, 450 - 360 = 90, -450 + 720 = 270, and 720 becomes 0.
struct AngleCase {
    const char *name;
    int set, stored;
};

class LabelAngle : public LabelFixture, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(LabelAngle, IsKeptWithinOneTurnAndTurnsTheLabel)
{
    auto *l = Make(10, 10, 100, 40);
    l->SetAngle(GetParam().set);
    EXPECT_EQ(l->Angle(), GetParam().stored);
    // The label starts with no rotation; an angle other than 0 turns it to flat rotation by
    // itself, while a full turn leaves it as it was.
    EXPECT_EQ(l->Rotation(), GetParam().stored ? roFlat : roNone);
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelAngle,
                         ::testing::Values(AngleCase{"MinusNinety", -90, 270}, AngleCase{"FourFifty", 450, 90},
                                           AngleCase{"MinusFourFifty", -450, 270}, AngleCase{"FullTurn", 720, 0},
                                           AngleCase{"Thirty", 30, 30}),
                         CaseName::ByName());

TEST_F(LabelFixture, ChoosingFlatRotationStartsUnturnedAtTheCentre)
{
    auto *l = Make(10, 10, 100, 40);
    // The curve, the corner and the angle are set away from the values expected below, so that the
    // change to flat rotation has something to reset.
    l->SetRotation(roCurve);
    l->SetCenterPoint(cpLowerLeft);
    l->SetAngle(45);
    l->SetRotation(roFlat);
    EXPECT_EQ(l->Angle(), 0);
    EXPECT_EQ(l->CenterPoint(), cpCenter);
    l->SetAngle(60);
    // Switching rotation off has to clear the angle too, or a label marked as not turned would
    // keep 60.
    l->SetRotation(roNone);
    EXPECT_EQ(l->Angle(), 0);
}

TEST_F(LabelFixture, AShadowedLabelIsShadowDepthLargerThanItsText)
{
    auto *plain = Make(10, 10, 10, 10);
    plain->SetCaption("Emissivity");
    auto *shadow = Make(10, 40, 10, 10);
    // Depth and style are in place before the caption is set, so the size worked out for the
    // caption can include the shadow.
    shadow->SetShadowDepth(3);
    shadow->SetTextStyle(tsShadow);
    shadow->SetCaption("Emissivity");
    // A one-pixel bitmap is enough here, since it is needed only for a canvas that measures text
    // in the label's font.
    TBitmap b(1, 1);
    b.Canvas().Font().Assign(plain->Font());
    const TSize text = b.Canvas().TextExtent("Emissivity");
    EXPECT_EQ(plain->Width(), text.cx);
    EXPECT_EQ(plain->Height(), text.cy);
    EXPECT_EQ(shadow->Width(), text.cx + 3);
    EXPECT_EQ(shadow->Height(), text.cy + 3);
}

TEST_F(LabelFixture, BordersAndMarginGrowTheAutoSize)
{
    auto *l = Make(10, 10, 10, 10);
    l->SetCaption("Text");
    // The size with no borders and no margin is the base for the sums below.
    const int w = l->Width(), h = l->Height();
    l->SetTextMargin(3);           // sizes again with the next border change
    l->SetBorderOuter(fsLowered);  // 2 a side
    l->SetBorderInner(fsFlat);     // 1 a side
    EXPECT_EQ(l->Width(), w + 2 * (2 + 1 + 3));
    EXPECT_EQ(l->Height(), h + 2 * (2 + 1 + 3));
    // With the left side alone the borders add 2 + 1 to the width and nothing to the height, but
    // the margin of 3 still counts on all four sides: w + 9 and h + 6.
    l->SetBorderSides(TSides{sdLeft});
    EXPECT_EQ(l->Width(), w + 2 + 1 + 2 * 3);
    EXPECT_EQ(l->Height(), h + 2 * 3);
}

TEST_F(LabelFixture, AQuarterTurnSwapsTheAutoSize)
{
    auto *l = Make(10, 10, 10, 10);
    l->SetCaption("Sideways");
    // The unturned size is taken first, because the quarter turn sizes the label again at once.
    const int w = l->Width(), h = l->Height();
    l->SetAngle(90);
    EXPECT_EQ(l->Width(), h);
    EXPECT_EQ(l->Height(), w);
}

// One text style with the copies it should draw. The flag light is an input to the label, while
// highlight and shadow say whether a copy in that colour is expected at all.
struct StyleCase {
    const char *name;
    TTextStyle style;
    bool light;
    // Offsets of the copies in the highlight and the shadow colour from the text itself;
    // absent when that copy is not drawn.
    bool highlight;
    int hx, hy;
    bool shadow;
    int sx, sy;
};

class LabelTextStyle : public LabelFixture, public ::testing::WithParamInterface<StyleCase> {};

// The text is drawn in black, the copies in red and green: the copies found in the
// picture are the text moved by their offsets, less what the text drawn over them hides.
TEST_P(LabelTextStyle, CopiesAreTheTextMovedByTheirOffsets)
{
    const StyleCase &c = GetParam();
    auto *l = Make(20, 20, 10, 10);
    l->Font().SetHeight(-20);
    l->Font().SetColor(clBlack);
    l->SetCaption("HI");
    l->SetHighlightColor(clRed);
    l->SetShadowColor(clLime);
    l->SetShadowDepth(3);
    l->SetLightTextStyle(c.light);
    // A second label, 60 pixels lower with the same font and caption, shows where the plain text
    // falls. Its black pixels are the base from which the expected copies are worked out.
    auto *ref = Make(20, 80, 10, 10);
    ref->Font().Assign(l->Font());
    ref->SetCaption("HI");
    ref->SetShadowDepth(3);
    l->SetTextStyle(c.style);
    // The shadow style makes the label larger than its text, so the reference takes the same style
    // there; for the other styles a normal label serves.
    ref->SetTextStyle(c.style == tsShadow ? tsShadow : tsNormal);
    // Equal bounds make the points of both labels comparable, as they are counted from each
    // label's own corner.
    ref->SetBounds(20, 80, l->Width(), l->Height());
    const QImage img = Picture();
    const auto text = PixelsOf(img, ref, clBlack);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(PixelsOf(img, l, clBlack), text) << "the text itself stands where an unstyled label puts it";
    // Works out the visible part of one copy: the text moved by the offset, without the points the
    // text covers and without those past the right or bottom edge. A copy that is not drawn gives
    // an empty set.
    auto expected = [&](bool drawn, int dx, int dy) {
        std::set<std::pair<int, int>> out;
        if (!drawn)
            return out;
        // Ink beyond the glyph's advance may fall outside the label.
        for (auto p : Moved(text, dx, dy))
            if (!text.count(p) && p.first < l->Width() && p.second < l->Height())
                out.insert(p);
        return out;
    };
    const auto red = PixelsOf(img, l, clRed), green = PixelsOf(img, l, clLime);
    const auto wantRed = expected(c.highlight, c.hx, c.hy), wantGreen = expected(c.shadow, c.sx, c.sy);
    // Where both copies land the later one shows; compare outside the overlap.
    auto outside = [](const std::set<std::pair<int, int>> &s, const std::set<std::pair<int, int>> &o) {
        std::set<std::pair<int, int>> out;
        for (auto p : s)
            if (!o.count(p))
                out.insert(p);
        return out;
    };
    // Each colour is compared without the points where the other copy is wanted, so the result
    // does not depend on which copy was painted last.
    EXPECT_EQ(outside(red, wantGreen), outside(wantRed, wantGreen));
    EXPECT_EQ(outside(green, wantRed), outside(wantGreen, wantRed));
}

// Raised puts the highlight up and to the left and the shadow down and to the right; recessed
// swaps them, and the light variants drop the shadow copy. Those offsets stay at 1 although the
// depth is 3; the shadow style alone moves by the depth.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelTextStyle,
    ::testing::Values(StyleCase{"Raised", tsRaised, false, true, -1, -1, true, 1, 1},
                      StyleCase{"RaisedLight", tsRaised, true, true, -1, -1, false, 0, 0},
                      StyleCase{"Recessed", tsRecessed, false, true, 1, 1, true, -1, -1},
                      StyleCase{"RecessedLight", tsRecessed, true, true, 1, 1, false, 0, 0},
                      StyleCase{"Shadow", tsShadow, false, false, 0, 0, true, 3, 3}),
    CaseName::ByName());

TEST_F(LabelFixture, ADisabledLabelIsGreyWithoutCopies)
{
    auto *l = Make(20, 20, 10, 10);
    l->Font().SetHeight(-20);
    l->SetCaption("HI");
    // A raised label would draw both copies if it were enabled, so finding neither colour shows
    // that the disabled state overrides the style. The checks need clGrayText to differ from
    // clBtnShadow in the colours in use.
    l->SetTextStyle(tsRaised);
    l->SetEnabled(false);
    const QImage img = Picture();
    EXPECT_FALSE(PixelsOf(img, l, clGrayText).empty());
    EXPECT_TRUE(PixelsOf(img, l, clBtnHighlight).empty());
    EXPECT_TRUE(PixelsOf(img, l, clBtnShadow).empty());
}

TEST_F(LabelFixture, TurnedTextStandsUpright)
{
    auto *l = Make(20, 20, 10, 10);
    l->Font().SetHeight(-20);
    l->Font().SetColor(clBlack);
    l->SetCaption("Turned text");
    l->SetAngle(90);
    // Automatic sizing has already swapped the sides for the quarter turn, so the long side is
    // upright before anything is painted.
    ASSERT_GT(l->Height(), l->Width());
    const QImage img = Picture();
    const auto ink = PixelsOf(img, l, clBlack);
    ASSERT_FALSE(ink.empty());
    // The limits start beyond the coordinates the label can have, so the first ink pixel replaces
    // all four of them.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (auto [x, y] : ink) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The ink runs along the label's height, inside it.
    EXPECT_GT(maxY - minY, 2 * (maxX - minX));
    EXPECT_GE(minX, 0);
    EXPECT_LT(maxX, l->Width());
}

TEST_F(LabelFixture, ArcTextRunsAlongTheTopOfTheEllipse)
{
    auto *l = Make(20, 20, 160, 160);
    // Automatic sizing would shrink the label to its caption; the 160 by 160 box must stay for 80
    // to be the centre in both directions.
    l->SetAutoSize(false);
    l->Font().SetHeight(-14);
    l->Font().SetColor(clBlack);
    l->SetCaption("ABCDEFGH");
    l->SetRotation(roCurve);
    l->SetAngle(40);
    const QImage img = Picture();
    const auto ink = PixelsOf(img, l, clBlack);
    ASSERT_FALSE(ink.empty());
    // The characters stand on the upper half, around the centre.
    int left = 0, right = 0;
    for (auto [x, y] : ink) {
        EXPECT_LT(y, 80) << x << "," << y;
        (x < 80 ? left : right)++;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST_F(LabelFixture, CondensedCaptionEndsInAnEllipsisAndKeepsItsSize)
{
    auto *l = Make(20, 20, 60, 20);
    l->SetCaption("A caption much too long for the label");
    l->SetCondenseCaption(ccAtEnd);
    EXPECT_FALSE(l->AutoSize());
    // Setting the caption had sized the label to the full text. Condensing turns automatic sizing
    // off, so the 60 pixels set again here hold.
    l->SetBounds(20, 20, 60, 20);
    l->Font().SetColor(clBlack);
    const QImage img = Picture();
    const auto ink = PixelsOf(img, l, clBlack);
    ASSERT_FALSE(ink.empty());
    int maxX = 0;
    for (auto [x, y] : ink)
        maxX = std::max(maxX, x);
    EXPECT_LT(maxX, 60);
    EXPECT_EQ(l->Width(), 60);
}

TEST_F(LabelFixture, HoverColourComesAndGoesWithThePointer)
{
    auto *l = Make(20, 20, 10, 10);
    l->SetCaption("Hover");
    l->Font().SetColor(clNavy);
    l->SetFlyByEnabled(true);
    l->SetFlyByColor(clRed);
    form->Show();
    // The enter and leave events are sent straight to the label's host widget, so the result does
    // not depend on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(l->Host(), &enter);
    // The hover colour is put into the font itself, so the label has to remember the normal colour
    // to give it back on leaving.
    EXPECT_EQ(l->Font().Color(), clRed);
    EXPECT_EQ(l->CurrentTextColor(), clRed);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(l->Host(), &leave);
    EXPECT_EQ(l->Font().Color(), clNavy);
    // Switched off while the pointer is over it: the colour comes back too.
    QCoreApplication::sendEvent(l->Host(), &enter);
    l->SetFlyByEnabled(false);
    EXPECT_EQ(l->Font().Color(), clNavy);
}

TEST_F(LabelFixture, BlinkingLabelShowsTheBlinkColourOnTheTicks)
{
    auto *blinking = Make(20, 20, 10, 10);
    blinking->SetCaption("Blink");
    blinking->SetBlinkColor(clRed);
    blinking->SetBlinking(true);
    auto *still = Make(20, 60, 10, 10);
    const TColor normal = still->CurrentTextColor();
    TRzBlinkingControlsList &list = TRzBlinkingControlsList::Instance();
    // The phase is shared and may stand either way when the test starts. Each tick flips it, so
    // the colour expected after the first tick is derived from the phase before it.
    const bool shows = !list.Phase();
    list.Tick();
    EXPECT_EQ(blinking->CurrentTextColor(), shows ? clRed : normal);
    list.Tick();
    EXPECT_EQ(blinking->CurrentTextColor(), shows ? normal : clRed);
    EXPECT_EQ(still->CurrentTextColor(), normal);
    blinking->SetBlinking(false);
    EXPECT_EQ(blinking->CurrentTextColor(), normal);
    blinking->SetBlinkIntervalOn(250);
    EXPECT_EQ(still->BlinkIntervalOn(), 250) << "shared by every blinking control";
    // The interval is shared too, so it is set to 500 again and does not stay at 250 for the
    // controls of later tests.
    blinking->SetBlinkIntervalOn(500);
}

TEST_F(LabelFixture, FramedLabelPaintsItsBorders)
{
    auto *l = Make(20, 20, 80, 30);
    l->SetAutoSize(false);
    l->SetBorderOuter(fsLowered);
    l->SetBorderWidth(2);
    l->SetBorderColor(clYellow);
    l->SetColor(clWhite);
    const QImage img = Picture();
    // Row 35 is halfway down the label. From its left edge the lowered border takes columns 20 and
    // 21 and the border width 22 and 23, so the label's own colour starts at 24.
    EXPECT_EQ(Hex(img.pixel(20, 35)), Hex(Q(clBtnShadow))) << "the lowered outer edge";
    EXPECT_EQ(Hex(img.pixel(20 + 2, 35)), Hex(Q(clYellow))) << "the border width";
    EXPECT_EQ(Hex(img.pixel(20 + 4, 35)), Hex(Q(clWhite))) << "the label's own colour inside";
}

TEST_F(LabelFixture, LinkTurnsVisitedOnlyWhenItOpened)
{
    auto *link = Make<TRzURLLabel>(20, 20, 10, 10);
    link->SetCaption("site");
    link->SetURL("https://example.org/");
    EXPECT_EQ(link->Font().Color(), clHighlight);
    const auto saved = TRzURLLabel::Opener;
    bool succeeds = false;
    std::vector<std::string> opened;
    TRzURLLabel::Opener = [&](const std::string &u) {
        opened.push_back(u);
        return succeeds;
    };
    form->Show();
    QTest::mouseClick(link->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(link->Visited());
    succeeds = true;
    QTest::mouseClick(link->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    TRzURLLabel::Opener = saved;
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(link->Visited());
    EXPECT_EQ(link->Font().Color(), TColor(0x800080));
    // A link already visited takes a new visited colour at once, without another click.
    link->SetVisitedColor(clRed);
    EXPECT_EQ(link->Font().Color(), clRed);
}

TEST_F(LabelFixture, OldFrameSidesOfAStoredFormAreDropped)
{
    // The reader finds the label by its class name in the text, so the classes are registered
    // before the form is read.
    RzCommon::RegisterControlClasses();
    Controls::RegisterStandardClasses();
    TForm window(nullptr);
    Classes::ReadComponentText(R"(object Window: TForm
  object Caption: TRzLabel
    Caption = 'Old'
    BorderSides = [sdBottom]
    FrameSides = [sdLeft, sdTop]
  end
end
)",
                               &window);
    auto *l = dynamic_cast<TRzLabel *>(window.FindComponent("Caption"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->BorderSides(), TSides{sdBottom});
    // Writing the form out again shows that the old property was dropped and not carried along.
    EXPECT_EQ(Classes::ComponentToText(&window).find("FrameSides"), std::string::npos);
}


// One caption to condense. For a cut at the end the tail is empty; for a path it is the last
// component with its separator, and the caption must end in it.
struct CondenseCase {
    const char *name;
    TRzCondenseCaption condense;
    const char *caption;
    // Where the dots go: the kept head is shortened and followed by "..." and the tail.
    const char *tail;
};
class LabelCondense : public LabelFixture, public ::testing::WithParamInterface<CondenseCase> {};

// A condensed caption is drawn exactly as the shortest-cut caption that fits would be
// drawn unchanged: the head loses whole characters from its end ("µ" takes two bytes and
// is never cut in half), and a path keeps its last component after the dots.
TEST_P(LabelCondense, DrawsTheLongestHeadThatFitsBeforeTheDots)
{
    const CondenseCase &k = GetParam();
    auto *l = Make(20, 20, 10, 10);
    l->Font().SetColor(clBlack);
    l->SetCaption(k.caption);
    l->SetCondenseCaption(k.condense);
    // The width is fixed after condensing has been set, since the caption before it had sized the
    // label to its full length.
    l->SetBounds(20, 20, 150, 20);
    const QImage condensed = Picture();
    // The expected text, worked out with the label's own font metrics.
    TBitmap probe(1, 1);
    probe.Canvas().Font().Assign(l->Font());
    const std::string caption = k.caption, tail = k.tail;
    ASSERT_GT(probe.Canvas().TextWidth(caption), l->Width()) << "the caption must need condensing";
    // Only the part before the tail may be shortened: "/home/velmora/data/Output/µm-run.txt"
    // leaves the head "/home/velmora/data/Output".
    std::string head = caption.substr(0, caption.size() - tail.size());
    std::vector<std::string> heads; // every character boundary of the head
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so a cut just before one would
    // split it. The other positions are kept, along with the empty head and the whole one.
    for (std::size_t i = 0; i <= head.size(); ++i)
        if (i == head.size() || (static_cast<unsigned char>(head[i]) & 0xC0) != 0x80)
            heads.push_back(head.substr(0, i));
    // If no head fits, even the empty one, the dots and the tail remain as the expected text.
    std::string expected = "..." + tail;
    // The heads grow from the empty one to the full one, so the last that fits overwrites the
    // shorter ones.
    for (const std::string &h : heads)
        if (probe.Canvas().TextWidth(h + "..." + tail) <= l->Width())
            expected = h + "..." + tail;
    // The same label now draws the expected text uncondensed in the same place, so that the two
    // pictures can be compared pixel by pixel.
    l->SetCondenseCaption(ccNone);
    l->SetCaption(expected);
    l->SetBounds(20, 20, 150, 20);
    const QImage plain = Picture();
    EXPECT_EQ(condensed.copy(20, 20, 150, 20), plain.copy(20, 20, 150, 20)) << "expected " << expected;
    // Guards against two empty pictures passing as equal.
    EXPECT_NE(PixelsOf(plain, l, clBlack).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    RzLabel, LabelCondense,
    ::testing::Values(CondenseCase{"AtTheEnd", ccAtEnd, "Spectral reflectance of the sample at 25 °C", ""},
                      CondenseCase{"AtTheEndOfMicroSigns", ccAtEnd, "µµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµ", ""},
                      CondenseCase{"WithinAPath", ccWithinPath, "/home/velmora/data/Output/µm-run.txt", "/µm-run.txt"},
                      CondenseCase{"WithinAWindowsPath", ccWithinPath, "C:\\Velmora\\Data\\Output\\run.txt",
                                   "\\run.txt"}),
    [](const ::testing::TestParamInfo<CondenseCase> &p) { return std::string(p.param.name); });

// One address and caption with the target expected to be opened. The same field gives the expected
// visited state, which is true exactly when something is opened.
struct LinkCase {
    const char *name;
    const char *url, *caption;
    const char *opened; // nullptr: nothing is opened
};
class LinkTarget : public LabelFixture, public ::testing::WithParamInterface<LinkCase> {};

// A link without an address opens its caption, which passes the same check as an address:
// web, mail and file addresses only.
TEST_P(LinkTarget, AnEmptyAddressOpensASafeCaption)
{
    const LinkCase &k = GetParam();
    auto *link = Make<TRzURLLabel>(20, 20, 10, 10);
    link->SetCaption(k.caption);
    link->SetURL(k.url);
    const auto saved = TRzURLLabel::Opener;
    std::vector<std::string> opened;
    TRzURLLabel::Opener = [&](const std::string &u) {
        opened.push_back(u);
        return true;
    };
    form->Show();
    QTest::mouseClick(link->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    TRzURLLabel::Opener = saved;
    EXPECT_EQ(opened, k.opened ? std::vector<std::string>{k.opened} : std::vector<std::string>{});
    EXPECT_EQ(link->Visited(), k.opened != nullptr);
}

// An address of blanks counts as none, and a real address goes before the caption. The last three
// captions are neither web, mail nor file addresses, so the opener must not be called.
INSTANTIATE_TEST_SUITE_P(
    RzURLLabel, LinkTarget,
    ::testing::Values(LinkCase{"WebCaption", "", "https://example.org/velmora", "https://example.org/velmora"},
                      LinkCase{"BlankAddressMailCaption", "   ", "mailto:lab@example.org", "mailto:lab@example.org"},
                      LinkCase{"AddressBeforeCaption", "https://example.org/a", "https://example.org/b",
                               "https://example.org/a"},
                      LinkCase{"PlainWordsCaption", "", "Read the manual", nullptr},
                      LinkCase{"ProgramCaption", "", "/usr/bin/xterm", nullptr},
                      LinkCase{"ScriptCaption", "", "javascript:alert(1)", nullptr}),
    [](const ::testing::TestParamInfo<LinkCase> &p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- accelerators

// A label shows the letter Alt takes the user to its control with: the "&" is not drawn,
// the letter after it is underlined, and the label is as wide as without the mark. Both the
// plain label and the framed one.
struct UnderlineCase {
    // The factory is a plain function pointer returning the common base, so one test body serves
    // both label classes.
    const char *name;
    TLabel *(*make)(TCustomForm *Form);
};

// Instantiated once per label class to give the functions the cases point to; the form owns the
// label and is its parent.
template <typename T>
TLabel *NewLabelOn(TCustomForm *Form)
{
    auto *l = new T(Form);
    l->SetParent(Form);
    return l;
}

class LabelAccelerator : public LabelFixture, public ::testing::WithParamInterface<UnderlineCase> {};

TEST_P(LabelAccelerator, UnderlinesTheLetterAfterTheMarkAndTakesNoRoomForIt)
{
    TLabel *marked = GetParam().make(form.get());
    TLabel *plain = GetParam().make(form.get());
    marked->SetBounds(10, 10, 80, 20);
    plain->SetBounds(10, 50, 80, 20);
    for (TLabel *l : {marked, plain}) {
        l->Font().SetColor(clBlack);
        l->SetAutoSize(true);
    }
    marked->SetCaption("&Name:");
    plain->SetCaption("Name:");
    EXPECT_EQ(marked->Width(), plain->Width());
    const QImage img = Picture();
    const auto withMark = PixelsOf(img, marked, clBlack);
    const auto without = PixelsOf(img, plain, clBlack);
    ASSERT_FALSE(without.empty());
    // What the marked label has beyond the plain one can only be the underline, given that the
    // text itself is drawn alike.
    std::set<std::pair<int, int>> extra;
    for (const auto &p : withMark)
        if (!without.count(p))
            extra.insert(p);
    for (const auto &p : without)
        EXPECT_TRUE(withMark.count(p)) << "the text is drawn alike: " << p.first << "," << p.second;
    ASSERT_FALSE(extra.empty()) << "nothing is underlined";
    // A line under the first letter: one row, no wider than the "N".
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(plain->Font());
    const int letter = scratch.Canvas().TextWidth("N");
    int maxY = 0;
    for (const auto &p : without)
        maxY = std::max(maxY, p.second);
    // The set is ordered by x and then y, so its first point is the leftmost one of the line, and
    // the others must lie in that point's row.
    for (const auto &[x, y] : extra) {
        EXPECT_LE(x, letter + 1) << "under the N only";
        EXPECT_EQ(y, extra.begin()->second) << "one row";
        EXPECT_GE(y, maxY - 1) << "at the foot of the letters";
    }
    // A label told not to show accelerators draws the mark as it is.
    marked->SetShowAccelChar(false);
    // With accelerators off the "&" is an ordinary character, and automatic sizing makes room for
    // it at once.
    EXPECT_GT(marked->Width(), plain->Width());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LabelAccelerator,
    ::testing::Values(UnderlineCase{"Label", NewLabelOn<TLabel>}, UnderlineCase{"RzLabel", NewLabelOn<TRzLabel>}),
    CaseName::ByName());

} // namespace
