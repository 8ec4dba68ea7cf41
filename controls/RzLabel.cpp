/*
 * Draws a bordered caption straight, turned by an angle or along a curve, and measures the label
 * to suit. Paint lays down background and borders, then passes to DrawText, DrawFlatRotated or
 * DrawArc according to rotation_. Each of these supplies a small function that draws one copy of
 * the text, and DrawStyledText calls it for the highlight, shadow and main copies. The hover
 * effect works by changing the font's colour, with the former colour kept in saved_ until the
 * mouse leaves. The link label builds on this: it colours the font by its visited state and opens
 * its address on a click.
 */
#include "controls/RzLabel.h"

#include "controls/RzFraming.h"

#include "platform/Addresses.h"
#include "platform/Forms.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

using namespace RzCommon;
using namespace RzLabel;
using namespace Graphics;
using namespace Controls;

namespace {

// The characters of a UTF-8 text, each as its own string.
std::vector<std::string> Characters(const std::string &Text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < Text.size();) {
        size_t n = 1;
        // The lead byte tells the length of the sequence: 0xC3 starts two bytes, 0xE2 three. A
        // stray continuation byte (0x80..0xBF) counts as one character.
        const auto c = static_cast<unsigned char>(Text[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        // A sequence cut off at the end of the text yields just the bytes that are left.
        n = std::min(n, Text.size() - i);
        out.push_back(Text.substr(i, n));
        i += n;
    }
    return out;
}

double Radians(double Degrees) { return Degrees * std::numbers::pi / 180.0; }

int Round(double V) { return static_cast<int>(std::lround(V)); }

// The copies a text style draws, then the text itself, each through Draw (dx, dy,
// colour): raised and recessed copies one pixel either way, the shadow at Shadow, the text
// at Text.
template <typename Draw>
void DrawStyledText(Draw &&Out, TTextStyle Style, bool Light, TColor Highlight, TColor ShadowColor, TPoint Shadow,
                    TPoint Text, TColor Color)
{
    // The copies overlap, so the order matters: the main text comes last and covers the others.
    // Light drops the shadow copy of the raised and recessed styles but keeps the highlight.
    if (Style == tsRaised) {
        if (!Light)
            Out(1, 1, ShadowColor);
        Out(-1, -1, Highlight);
    } else if (Style == tsRecessed) {
        Out(1, 1, Highlight);
        if (!Light)
            Out(-1, -1, ShadowColor);
    } else if (Style == tsShadow)
        Out(Shadow.X, Shadow.Y, ShadowColor);
    Out(Text.X, Text.Y, Color);
}

} // namespace

// ============================================================ TRzLabel

TRzLabel::TRzLabel(TComponent *AOwner) : TLabel(AOwner), TRzBorderProperties(this, fsNone), TRzBlinkingText(this)
{
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
    SetColor(clBtnFace);
    SetParentColor(true);
    saved_ = Font().Color();
    SetNormalTextColor(saved_, true);
    RecordDefaults();
}

TRzLabel::~TRzLabel() = default;

void TRzLabel::UseOutlineFont()
{
    // During loading the font is left alone, and Loaded makes the same test at the end. An outline
    // font is needed because bitmap fonts cannot be turned freely.
    if (!IsLoading() && !FontIsTrueType(Font()))
        Font().SetName("Verdana");
}

void TRzLabel::SetAngle(int Value)
{
    // Any whole number of turns, either way, comes back into 0..359.
    const int a = ((Value % 360) + 360) % 360;
    // The remainder keeps the sign of Value, hence the added turn: -90 becomes 270, and 725
    // becomes 5.
    if (a == angle_)
        return;
    angle_ = a;
    if (a != 0)
        UseOutlineFont();
    // Paint ignores the angle under roNone. The field is set directly because SetRotation(roFlat)
    // would put the angle just stored back to 0.
    if (a != 0 && rotation_ == roNone)
        rotation_ = roFlat;
    AdjustSize();
    Repaint();
}

void TRzLabel::SetRotation(TRotation Value)
{
    if (rotation_ == Value)
        return;
    if (Value != roNone)
        UseOutlineFont();
    rotation_ = Value;
    // Choosing roNone or roFlat clears the angle, so an angle has to be set after the rotation.
    // Any other mode keeps both the angle and the centre point.
    if (Value == roNone)
        angle_ = 0;
    else if (Value == roFlat) {
        angle_ = 0;
        centerPoint_ = cpCenter;
    }
    AdjustSize();
    Invalidate();
}

void TRzLabel::SetCondenseCaption(TRzCondenseCaption Value)
{
    if (condense_ == Value)
        return;
    condense_ = Value;
    // Condensing shortens a caption that does not fit, whereas automatic sizing would widen the
    // label until it does.
    if (Value != ccNone)
        SetAutoSize(false);
    Invalidate();
}

void TRzLabel::SetFlyByEnabled(bool Value)
{
    if (flyBy_ == Value)
        return;
    flyBy_ = Value;
    // The colour has to be restored here, since CMMouseLeave does nothing once flyBy_ is off and
    // the hover colour would stay.
    if (!Value && hovered_) {
        hovered_ = false;
        Font().SetColor(saved_);
    }
    Invalidate();
}

void TRzLabel::BorderChanged(TRzBorderChange Change)
{
    if (Change == TRzBorderChange::Size)
        AdjustSize();
    Invalidate();
}

TRect TRzLabel::GrowRectByBorders(TRect R) const
{
    // R starts at (0, 0), so the room for both opposite sides is added to Right or Bottom. A 40 x
    // 13 text with a border width of 2 on all sides and a margin of 1 gives 46 x 19, before any
    // border styles.
    auto grow = [&](int w, TSides sides) {
        for (TSide s : {sdLeft, sdRight})
            if (sides.Contains(s))
                R.Right += w;
        for (TSide s : {sdTop, sdBottom})
            if (sides.Contains(s))
                R.Bottom += w;
    };
    grow(FrameStyleWidth(borderOuter_, bevelWidth_), borderSides_);
    grow(borderWidth_, borderSides_);
    grow(textMargin_, SidesAll);
    grow(FrameStyleWidth(borderInner_, bevelWidth_), borderSides_);
    // Half a turn needs the same box as no turn, so 180 is treated like 0.
    const bool turned = rotation_ == roFlat && angle_ != 0 && angle_ != 180;
    if (!turned) {
        if (textStyle_ == tsShadow) {
            R.Right += shadowDepth_;
            R.Bottom += shadowDepth_;
        }
        return R;
    }
    // Half the depth is enough here because DrawFlatRotated moves text and shadow apart by half
    // the depth each.
    if (textStyle_ == tsShadow) {
        R.Right += shadowDepth_ / 2;
        R.Bottom += shadowDepth_ / 2;
    }
    // The result is the upright box around the turned one. At 30 degrees 40 x 13 becomes 41 x 31.
    // At 90 and 270 the remainder is 0, so a quarter turn is added back and the sides swap to 13 x
    // 40.
    double a = Radians(angle_ % 90);
    if (angle_ == 90 || angle_ == 270)
        a += std::numbers::pi / 2;
    const double w = R.Right, h = R.Bottom;
    R.Right = Round(std::cos(a) * w + std::sin(a) * h);
    R.Bottom = Round(std::sin(a) * w + std::cos(a) * h);
    return R;
}

unsigned TRzLabel::CaptionFlags() const
{
    // Drawn with its "&", whose letter is underlined (a turned or curved caption is drawn
    // without it).
    unsigned f = GDI::DT_EXPANDTABS | (ShowAccelChar() ? 0u : GDI::DT_NOPREFIX);
    if (Alignment() == taRightJustify)
        f |= GDI::DT_RIGHT;
    else if (Alignment() == taCenter)
        f |= GDI::DT_CENTER;
    if (WordWrap())
        f |= GDI::DT_WORDBREAK;
    if (condense_ == ccAtEnd)
        f |= GDI::DT_END_ELLIPSIS;
    else if (condense_ == ccWithinPath)
        f |= GDI::DT_PATH_ELLIPSIS;
    return f;
}

bool TRzLabel::CanAutoSize(int &NewWidth, int &NewHeight)
{
    TCanvas &c = Canvas();
    // The canvas may still hold the font or colour of the last painting, so the label's own font
    // is put in before measuring.
    c.Font().Assign(Font());
    // An empty caption is measured as one space, so the label keeps a line's height.
    std::string t = Caption();
    if (t.empty())
        t.push_back(' ');
    TRect r = ShrinkByBorders(TRect(0, 0, Width(), Height()), true);
    // With word wrap the present inner width limits the lines, and only the height is sought.
    // Without it the rectangle starts at no width and the measuring widens it.
    r = TRect(0, 0, WordWrap() ? std::max(0, r.Width()) : 0, 0);
    // The right edge is read as a width below, which holds only for text starting at 0, so the
    // centre and right flags are taken out.
    DrawTextIn(c, t, r, GDI::DT_CALCRECT | (CaptionFlags() & ~(GDI::DT_CENTER | GDI::DT_RIGHT)));
    // A line is as wide as the widest measure of it (see LaidOutTextWidth).
    const int textWidth = WordWrap() ? r.Right : std::max(r.Right, LaidOutTextWidth(ShownText()));
    r = GrowRectByBorders(TRect(0, 0, textWidth, r.Bottom));
    NewWidth = r.Right;
    NewHeight = r.Bottom;
    return true;
}

TPoint TRzLabel::AnchorPoint() const
{
    // The centre point's numeric value is read as a cell of a 3 x 3 grid, row by row: 5 gives
    // column 2 and row 1, the right edge at half height. The order of the enumeration therefore
    // must not change.
    const int col = static_cast<int>(centerPoint_) % 3, row = static_cast<int>(centerPoint_) / 3;
    const int x = col == 0 ? borderWidth_ : col == 1 ? Width() / 2 : Width() - borderWidth_;
    const int y = row == 0 ? borderWidth_ : row == 1 ? Height() / 2 : Height() - borderWidth_;
    return TPoint(x, y);
}

void TRzLabel::Paint()
{
    TCanvas &c = Canvas();
    TBorderLook look = BorderLook();
    look.ControlColor = Color();
    look.Transparent = Transparent();
    // The parent's background has to come before the borders, or it would cover them.
    if (Transparent())
        PaintParentBackground(c);
    const TRect inside = PaintInnerOuterBorders(c, TRect(0, 0, Width(), Height()), look);
    if (!Transparent()) {
        c.Brush().SetColor(Color());
        c.FillRect(inside);
    }
    // With a solid brush each copy of the text would fill the box behind it and wipe out the copy
    // drawn before.
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(Font());
    if (rotation_ == roCurve)
        DrawArc(c);
    else {
        TRect t = ShrinkByBorders(TRect(0, 0, Width(), Height()), true);
        t = TRect(t.Left + textMargin_, t.Top + textMargin_, t.Right - textMargin_, t.Bottom - textMargin_);
        if (rotation_ == roFlat)
            DrawFlatRotated(c, t);
        else
            DrawText(c, t);
    }
    c.Brush().SetStyle(bsSolid);
}

void TRzLabel::DrawText(TCanvas &C, TRect T)
{
    const std::string text = Caption();
    const unsigned flags = CaptionFlags();
    // The vertical place is found by measuring, so captions of several lines work too. Measuring
    // changes the rectangle it is given, hence the copy m.
    if (Layout() != tlTop) {
        TRect m = T;
        const int h = DrawTextIn(C, text.empty() ? " " : text, m, flags | GDI::DT_CALCRECT);
        // A 16 pixel text in a height of 40 leaves 24: centred it starts 12 lower, at the bottom
        // 24 lower.
        const int free = T.Height() - h;
        T.Top += Layout() == tlCenter ? free / 2 : free;
    }
    // The shadow falls to the right and below, so text set against the right or bottom edge steps
    // back by the depth to leave room for it.
    if (textStyle_ == tsShadow && Alignment() == taRightJustify)
        T = TRect(T.Left - shadowDepth_, T.Top, T.Right - shadowDepth_, T.Bottom);
    if (textStyle_ == tsShadow && Layout() == tlBottom)
        T = TRect(T.Left, T.Top - shadowDepth_, T.Right, T.Bottom - shadowDepth_);
    auto copy = [&](int dx, int dy, TColor color) {
        TRect q(T.Left + dx, T.Top + dy, T.Right + dx, T.Bottom + dy);
        C.Font().SetColor(color);
        DrawTextIn(C, text, q, flags);
    };
    // A disabled label drops its text style and draws one grey copy.
    if (!Enabled())
        copy(0, 0, clGrayText);
    else
        DrawStyledText(copy, textStyle_, lightTextStyle_, highlightColor_, shadowColor_,
                       TPoint(shadowDepth_, shadowDepth_), TPoint(0, 0), CurrentTextColor());
}

void TRzLabel::DrawFlatRotated(TCanvas &C, const TRect &T)
{
    const std::string text = ShownText();
    const std::unique_ptr<TFont> turned = MakeRotatedFont(Font(), angle_);
    TPoint p = AnchorPoint();
    // The shadow depth is shared out so that the pair stays centred: with a depth of 4 the shadow
    // goes 2 forward and the text 2 back. For other styles e is 0 and both stay in place.
    const int e = textStyle_ == tsShadow ? shadowDepth_ / 2 : 0;
    // Sizes are taken with the unturned font, since the length along the baseline is what the
    // cases below need. The turned font goes in only afterwards.
    C.Font().Assign(Font());
    const int h = C.TextHeight("Pp") + e;
    const int wt = C.TextWidth(text);
    const int w = wt + e;
    C.Font().Assign(*turned);
    const bool centred = Alignment() == taCenter, right = Alignment() == taRightJustify;
    // Apart from angle 0, p lies on the baseline, and the text runs from it in the turned
    // direction.
    unsigned align = GDI::TA_BASELINE;
    switch (angle_) {
    case 0:
        // Unturned text is placed by its top instead, so an anchor at 10 and a height of 16 give a
        // top of 2.
        align = centred ? GDI::TA_CENTER : GDI::TA_LEFT;
        if (right)
            p.X = T.Right - wt - 2 * e;
        else if (!centred)
            p.X = T.Left + e;
        p.Y -= h / 2;
        break;
    // The text runs upward, so left-aligned text starts at the bottom. The cosine is -1, which
    // moves the baseline right by a quarter of the height. Centred, with a bottom of 100 and a
    // length of 60, it starts at 80 and ends at 20.
    case 90:
        p.X -= Round(std::cos(Radians(180)) * h / 4.0);
        p.Y = centred ? T.Bottom - (T.Bottom - w) / 2 : right ? T.Top + w + e : T.Bottom - e;
        break;
    // The text runs to the left and stands on its head, so left-aligned text starts at the right
    // edge and the baseline lies above the middle.
    case 180:
        p.X = centred ? T.Right - (T.Right - w) / 2 : right ? T.Left + w : T.Right - e;
        p.Y -= h / 4;
        break;
    // The text runs downward, and the cosine of +1 moves the baseline left, opposite to the case
    // of 90.
    case 270:
        p.X -= Round(std::cos(Radians(360)) * h / 4.0);
        p.Y = centred ? (T.Bottom - w) / 2 : right ? T.Bottom - w - e : T.Left + e;
        break;
    // Any other angle centres the text on the anchor, whatever the alignment. The baseline shifts
    // at right angles to the text: at 45 degrees and a height of 16, by 3 right and 3 down.
    default:
        p.X -= Round(std::cos(Radians(angle_ + 90)) * h / 4.0);
        p.Y += Round(std::sin(Radians(angle_ + 90)) * h / 4.0);
        align = GDI::TA_CENTER | GDI::TA_BASELINE;
        break;
    }
    // The alignment belongs to the canvas and outlives this call, so it is put back at the end for
    // whatever is drawn next.
    const unsigned oldAlign = C.GetTextAlign();
    C.SetTextAlign(align);
    auto copy = [&](int dx, int dy, TColor color) {
        C.Font().SetColor(color);
        C.TextRect(T, p.X + dx, p.Y + dy, text);
    };
    if (!Enabled())
        copy(0, 0, clGrayText);
    else
        DrawStyledText(copy, textStyle_, lightTextStyle_, highlightColor_, shadowColor_, TPoint(e, e), TPoint(-e, -e),
                       CurrentTextColor());
    C.SetTextAlign(oldAlign);
}

void TRzLabel::DrawArc(TCanvas &C)
{
    const TPoint centre = AnchorPoint();
    const int col = static_cast<int>(centerPoint_) % 3, row = static_cast<int>(centerPoint_) / 3;
    // An anchor in the middle has half the label on each side of it; one at an edge has the whole
    // width or height to reach across.
    const int rx = (col == 1 ? Width() / 2 : Width()) - 2 * borderWidth_;
    const int ry = (row == 1 ? Height() / 2 : Height()) - 2 * borderWidth_;
    // The step between characters is divided by rx further down, so it has to be positive.
    if (rx <= 0)
        return;
    double theta = Radians(angle_);
    const unsigned oldAlign = C.GetTextAlign();
    C.SetTextAlign(GDI::TA_CENTER | GDI::TA_BASELINE);
    for (const std::string &ch : Characters(ShownText())) {
        // The font is put back for each character because the previous round turned and coloured
        // it, and the sizes below are meant for upright text.
        C.Font().Assign(Font());
        const int hy = C.TextHeight("Yy");
        // Every character gets the same step, whatever its own width.
        const int step = C.TextWidth("w") + 2;
        // An angle of 0 is straight above the centre, and growing angles go to the left. Taking
        // the text height off the radius leaves room for the letters outside their baseline.
        const int x = centre.X - Round(std::sin(theta) * (rx - hy));
        const int y = centre.Y - Round(std::cos(theta) * (ry - hy));
        // Orientation is counted in tenths of a degree, so a quarter turn (pi / 2) becomes 900.
        C.Font().SetOrientation(Round(theta * 1800 / std::numbers::pi));
        auto out = [&](int dx, int dy, TColor color) {
            C.Font().SetColor(color);
            C.TextOut(x + dx, y + dy, ch);
        };
        if (!Enabled()) {
            out(1, 1, clBtnHighlight);
            out(0, 0, clBtnShadow);
        } else
            DrawStyledText(out, textStyle_, lightTextStyle_, highlightColor_, shadowColor_,
                           TPoint(shadowDepth_, shadowDepth_), TPoint(0, 0), CurrentTextColor());
        // Arc length divided by radius gives the angle, and subtracting it moves clockwise: a step
        // of 12 on a radius of 60 is 0.2 radians, about 11.5 degrees.
        theta -= static_cast<double>(step) / rx;
    }
    C.SetTextAlign(oldAlign);
}

void TRzLabel::Loaded()
{
    TLabel::Loaded();
    // Without a rotation mode Paint would draw the caption straight and ignore the angle.
    if (rotation_ == roNone && angle_ != 0)
        rotation_ = roFlat;
    // UseOutlineFont does nothing during loading, so its test is made up for here.
    if (rotation_ != roNone && !FontIsTrueType(Font()))
        Font().SetName("Verdana");
    SetNormalTextColor(Font().Color(), true);
}

void TRzLabel::CMFontChanged()
{
    TLabel::CMFontChanged();
    // Loaded takes over the colour and checks the font once, after the whole label has been read.
    if (IsLoading())
        return;
    if (!Blinking())
        SetNormalTextColor(Font().Color(), true);
    // Here the chosen font wins: the angle is given up, while SetAngle and SetRotation replace the
    // font instead.
    if (angle_ != 0 && !FontIsTrueType(Font()))
        angle_ = 0;
    Invalidate();
}

void TRzLabel::CMTextChanged()
{
    TLabel::CMTextChanged();
    Repaint();
}

void TRzLabel::CMMouseEnter()
{
    // Without the hovered_ test a second enter would save the hover colour as the normal one, and
    // leaving could not restore it.
    if (flyBy_ && !hovered_) {
        hovered_ = true;
        saved_ = Font().Color();
        Font().SetColor(flyByColor_);
    }
    TLabel::CMMouseEnter();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TRzLabel::CMMouseLeave()
{
    if (flyBy_ && hovered_) {
        hovered_ = false;
        Font().SetColor(saved_);
    }
    TLabel::CMMouseLeave();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

std::optional<bool> TRzLabel::PropStored(std::string_view name) const
{
    if (const std::optional<bool> shared = BlinkIntervalStored(name))
        return shared;
    return TLabel::PropStored(name);
}

void TRzLabel::Notification(TComponent *AComponent, TOperation Operation)
{
    TLabel::Notification(AComponent, Operation);
    // The frame link must hear that a component is going away, so it does not keep pointing at a
    // destroyed controller.
    if (Operation == TOperation::opRemove)
        BorderComponentRemoved(AComponent);
}

void TRzLabel::DefineProperties(TFiler *Filer)
{
    TLabel::DefineProperties(Filer);
    // There is no writer, and the last argument is false, so the property is read from forms that
    // contain it but not written again.
    Filer->DefineProperty("FrameSides", TRzOldPropReader::ReadOldSetProp, nullptr, false);
}

// ============================================================ TRzURLLabel

std::function<bool(const std::string &)> TRzURLLabel::Opener = [](const std::string &url) {
    // The opener is a replaceable function, which lets a program put its own in place. Its result
    // decides whether the link counts as visited.
    return Application().Dialogs().ShellOpen(url);
};

TRzURLLabel::TRzURLLabel(TComponent *AOwner) : TRzLabel(AOwner)
{
    SetTextStyle(tsNormal);
    SetCursor(crHandPoint);
    Font().SetColor(clHighlight);
    Font().SetStyle(TFontStyles(fsUnderline));
    RecordDefaults();
}

// The colour follows the present state, so a setter may call this whichever of the two colours it
// changed.
void TRzURLLabel::UpdateLinkColor() { Font().SetColor(visited_ ? visitedColor_ : unvisitedColor_); }

void TRzURLLabel::SetVisited(bool Value)
{
    if (visited_ == Value)
        return;
    visited_ = Value;
    UpdateLinkColor();
    Invalidate();
}

void TRzURLLabel::SetVisitedColor(TColor Value)
{
    if (visitedColor_ == Value)
        return;
    visitedColor_ = Value;
    UpdateLinkColor();
    Invalidate();
}

void TRzURLLabel::SetUnvisitedColor(TColor Value)
{
    if (unvisitedColor_ == Value)
        return;
    unvisitedColor_ = Value;
    UpdateLinkColor();
    Invalidate();
}

bool TRzURLLabel::IsOpenableURL(const std::string &URL)
{
    // Click tests its target here before handing it on, so another kind of link has to be added to
    // this list.
    return Addresses::HasScheme(URL, {"http://", "https://", "mailto:", "file:"});
}

void TRzURLLabel::Click()
{
    // The inherited click runs first, so the address and caption are read as it leaves them.
    TRzLabel::Click();
    // A link without an address opens its caption: the caption passes the same check as
    // an address would, so only web, mail and file addresses are ever handed on.
    const std::string target = !SysUtils::Trim(url_).empty() ? url_ : Caption();
    // The tests run from left to right, so an empty Opener is not called, and the link turns
    // visited only when opening reports success.
    if (!SysUtils::Trim(target).empty() && IsOpenableURL(target) && Opener && Opener(target))
        SetVisited(true);
}
