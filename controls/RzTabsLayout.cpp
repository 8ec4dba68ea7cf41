// Tab layout: sizes from captions, images and style, placement in rows, the band, card
// and page rectangles, scrolling state, and the tab shapes, regions and hit test.
#include "controls/RzTabs.h"

#include "platform/widgets/ComCtrls.h"

#include <algorithm>
#include <cstdlib>

using namespace RzTabs;

namespace {

// Splits at CR LF pairs and nowhere else, so a lone line feed stays inside its line. A trailing
// pair yields a last empty line: "A\r\n" gives "A" and "".
std::vector<std::string> SplitCaption(const std::string &S)
{
    std::vector<std::string> lines;
    // An empty caption has no lines at all, not one empty line, so MeasureText gives it a size of
    // 0 by 0.
    if (S.empty())
        return lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = S.find("\r\n", from);
        if (at == std::string::npos) {
            lines.push_back(S.substr(from));
            break;
        }
        lines.push_back(S.substr(from, at - from));
        from = at + 2;
    }
    return lines;
}

// The line as measured: its first accelerator mark removed ("&&" gives one "&", a
// trailing "&" stays).
std::string WithoutFirstMark(const std::string &Line)
{
    const std::size_t at = Line.find('&');
    // A mark with nothing after it cannot underline a character, so the line is measured whole.
    // Later marks stay in place: "A&B&C" is measured as "AB&C".
    if (at == std::string::npos || at + 1 == Line.size())
        return Line;
    return Line.substr(0, at) + Line.substr(at + 1);
}

} // namespace

// Gives code outside this unit the same line breaks that MeasureText uses, so what is drawn and
// what was measured agree on the number of lines.
std::vector<std::string> RzTabs::CaptionLines(const std::string &S) { return SplitCaption(S); }

// ---------------------------------------------------------------- measuring

void TRzCustomTabControl::SelectRotatedFont(TCanvas &C, bool Bold, bool Underline) const
{
    // Starts from the control's own font and then overrides bold and underline with the arguments.
    // The font's other styles pass through unchanged.
    C.Font().Assign(Font());
    TFontStyles st = Font().Style();
    st.setFlag(Graphics::fsBold, Bold);
    st.setFlag(Graphics::fsUnderline, Underline);
    C.Font().SetStyle(st);
    // The orientation counts tenths of a degree: 900 turns the text to read upwards, 2700
    // downwards. The downward form is used for vertical text on tabs at the right side.
    int esc = 0;
    if (textOrientation_ == RzCommon::orVertical)
        esc = tabOrientation_ == toRight ? 2700 : 900;
    C.Font().SetOrientation(esc);
}

// Adds up the lines of a caption. With Horizontal the lines stack downwards, otherwise they stand
// side by side and the axes swap. Two lines of 30 by 13 and 40 by 13 give 40 by 26 horizontally
// and 26 by 40 vertically.
TSize TRzCustomTabControl::MeasureText(const std::string &Text, bool Horizontal, bool Bold)
{
    std::string s = AcceleratorsShown() ? Text : RzCommon::StripAccelerators(Text);
    // Measuring needs a canvas but no drawing surface of any size, so a bitmap of one pixel is
    // made on first use and kept for later calls.
    if (!offscreen_)
        offscreen_ = std::make_unique<TBitmap>(1, 1);
    TCanvas &c = offscreen_->Canvas();
    // The canvas is shared with ScrollButtonBase, so its state is saved before the font is
    // selected and restored once the lines are measured.
    const int saved = c.SaveDC();
    SelectRotatedFont(c, Bold, Font().HasStyle(Graphics::fsUnderline));
    TSize r(0, 0);
    for (const std::string &line : SplitCaption(s)) {
        TSize e = c.TextExtent(WithoutFirstMark(line));
        if (Horizontal) {
            r.cx = std::max(r.cx, e.cx);
            r.cy += e.cy;
        } else {
            r.cx += e.cy;
            r.cy = std::max(r.cy, e.cx);
        }
    }
    c.RestoreDC(saved);
    return r;
}

// The horizontal run of a tab's sloping end for a height H, used also as the amount by which
// neighbours overlap. For H = 20 a double slant gives 20 and a single slant 10; the styles without
// a slant use tabOverlap_ whatever H is.
int TRzCustomTabControl::SlopeRun(int H) const
{
    switch (tabStyle_) {
    case tsSingleSlant:
    case tsBackSlant:
        return H / 2;
    case tsDoubleSlant:
        return H;
    case tsSquareCorners:
        // LayoutTabs steps on by length - slope + 1. The extra 1 here cancels that + 1, so square
        // tabs overlap by exactly tabOverlap_ pixels.
        return tabOverlap_ + 1;
    default:
        return tabOverlap_;
    }
}

// Turns the content size A by B into the outer size of a tab by adding padding and, along the
// band, room for the sloping or cut ends. With tabHeight_ 0, content of 40 by 13 on a top band
// gives W = 42 and H = 15: 46 by 19 in the default case, 76 by 19 for a double slant.
TSize TRzCustomTabControl::TabSizeFromContent(int A, int B) const
{
    const int W = A + 2, H = B + 2, C = cutCornerSize_, TH = tabHeight_ / 2;
    const bool across = tabOrientation_ == toTop || tabOrientation_ == toBottom;
    const bool horzText = textOrientation_ == RzCommon::orHorizontal;
    switch (tabStyle_) {
    case tsSingleSlant:
    case tsBackSlant:
        // The run is taken from H + 4, the final height, not from the bare content. With H = 15 it
        // is 19 / 2 = 9 at both ends, so W = 42 becomes 18 + 42 + 4 = 64 when tabHeight_ is 0.
        return across ? TSize(2 * SlopeRun(H + 4) + W + 4 + TH, H + 4)
                      : TSize(W + 4, 2 * SlopeRun(W + 4) + H + 4 + TH);
    case tsDoubleSlant:
        return across ? TSize(2 * SlopeRun(H) + W + 4 + tabHeight_, H + 4)
                      : TSize(W + 4, 2 * SlopeRun(W) + H + 4 + tabHeight_);
    case tsCutCorner:
        if (horzText)
            return across ? TSize(2 * C + W + 6, H + 5) : TSize(W + C + 5, H + 8);
        return across ? TSize(W + 8, H + C + 5) : TSize(W + 5, 2 * C + H + 6);
    default:
        return TSize(W + 4, H + 4);
    }
}

// The room a tab's image, caption and close button need before any padding. LayoutTabs calls it
// for visible tabs and passes the result on to TabSizeFromContent.
TSize TRzCustomTabControl::TabContentSize(int Index)
{
    const TRzTabData *t = tabs_.Items(Index);
    int iw = 0, ih = 0;
    // The image size counts only when there is an image list and the tab has an index; -1 means no
    // image.
    if (images_ && t->ImageIndex != -1) {
        iw = images_->Width();
        ih = images_->Height();
    }
    const bool horz = textOrientation_ == RzCommon::orHorizontal;
    // Measured with boldCurrentTab_ for this tab whether or not it is selected, so selecting
    // another tab does not change widths.
    TSize text = t->Caption.empty() ? TSize(0, 0) : MeasureText(t->Caption, horz, boldCurrentTab_);
    // The margin parts image and text: without an image there is none.
    const int margin = t->ImageIndex == -1 ? 0 : imageMargin_;
    int w = 0, h = 0;
    switch (imagePosition_) {
    case ipLeft:
    case ipRight:
        w = margin + iw + text.cx;
        h = std::max(ih, text.cy);
        break;
    case ipTop:
    case ipBottom:
        w = std::max(iw, text.cx);
        h = margin + ih + text.cy;
        break;
    case ipBack:
        w = std::max(iw, text.cx);
        h = std::max(ih, text.cy);
        break;
    case ipStretch:
        // A stretched image adapts to the tab, so it adds nothing to the content size.
        w = text.cx;
        h = text.cy;
        break;
    }
    // Keeps a tab with a short or empty caption from shrinking to nothing: it gets at least the
    // room of one "A", or three for the rounded styles.
    const TSize a = MeasureText(IsRoundedStyle(tabStyle_) ? "AAA" : "A", horz, boldCurrentTab_);
    // A font height may be negative, which on Windows means character height instead of cell
    // height, hence the absolute value.
    const int fh = std::abs(Font().Height());
    const TSize minimum = horz ? TSize(a.cx, fh) : TSize(fh, a.cy);
    // The minimum applies to an automatic dimension, marked by 0. A fixed width or height replaces
    // the computed size in LayoutTabs anyway.
    if (tabWidth_ == 0)
        w = std::max(w, minimum.cx);
    if (tabHeight_ == 0)
        h = std::max(h, minimum.cy);
    // The close button lies beside the text, so the 20 pixels go to the width or height along the
    // band, and only when the text runs along the band too.
    if (showCloseButtonOnActiveTab_) {
        const bool topBottom = tabOrientation_ == toTop || tabOrientation_ == toBottom;
        if (horz && topBottom)
            w += 20;
        else if (!horz && !topBottom)
            h += 20;
    }
    return TSize(w, h);
}

// ---------------------------------------------------------------- band, card and page

int TRzCustomTabControl::CornerReserve() const { return IsRoundedStyle(tabStyle_) ? 3 : 0; }

// How deep the band is, from the control's edge to the card. Rows overlap, so rows after the first
// add less than a full tab: with a tab depth of 20, an overlap of 2, three rows and a rounded
// style it is 3 + 20 + 2 * 18 = 59. It reads fixedDimension_ and rowCount_, so both must be set
// first.
int TRzCustomTabControl::TabBandThickness() const
{
    // Without a card the tabs have the control to themselves, and the band takes its whole depth.
    if (!cardVisible_)
        return (tabOrientation_ == toLeft || tabOrientation_ == toRight) ? Width() - 1 : Height() - 1;
    return CornerReserve() + fixedDimension_ + (fixedDimension_ - rowOverlap_) * (rowCount_ - 1);
}

// The band in client coordinates. Right and bottom are given as the last pixel, so a control 200
// wide has a band ending at 199.
TRect TRzCustomTabControl::TabBandRect() const
{
    const int W = Width(), H = Height(), t = TabBandThickness();
    switch (tabOrientation_) {
    case toTop: {
        TRect r(0, 0, W - 1, t);
        // The shadow takes two pixels at the right of the card. The band gives up the same two, as
        // PageRect does, so tabs and card end in line.
        if (showShadow_ && tabSequence_ == tsStandard)
            r.Right -= 2;
        return r;
    }
    case toBottom:
        return TRect(0, H - 1 - t, W - 1, H - 1);
    case toLeft:
        return TRect(0, 0, t, H - 1);
    case toRight:
        return TRect(W - 1 - t, 0, W - 1, H - 1);
    }
    return TRect();
}

// The band's extent in the direction the tabs follow one another. It does not depend on the band's
// thickness, so RowCountFor can use it before the number of rows is known.
int TRzCustomTabControl::TabBandLength() const
{
    const TRect r = TabBandRect();
    return (tabOrientation_ == toLeft || tabOrientation_ == toRight) ? r.Height() : r.Width();
}

// The card behind row Row, with row 0 in front. Each step back moves the card by one row towards
// the band's outer edge and shifts it sideways by rowIndent_. With three rows, a row step of 20,
// an indent of 5 and a thickness of 60, a top card for row 1 starts 40 down, ends 20 above the
// bottom and is inset 5 left and right.
TRect TRzCustomTabControl::CardRect(int Row) const
{
    const int W = Width(), H = Height();
    TRect r(0, 0, W - 1, H - 1);
    // With no tabs there is no band to leave room for, so the card fills the control.
    if (tabs_.Count() == 0 && cardVisible_)
        return r;
    const int FD = fixedDimension_;
    const int d = TabBandThickness() - Row * (FD - rowOverlap_);
    const int e = Row * (FD - rowOverlap_);
    const int f = Row * rowIndent_;
    // The indent on the far side shrinks as the near one grows. Their sum is (rowCount_ - 1) *
    // rowIndent_ for any row, so the cards are equally wide, matching the length LayoutTabs
    // reserves for a row.
    const int g = (rowCount_ - Row - 1) * rowIndent_;
    const bool std_ = tabSequence_ == tsStandard;
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    switch (tabOrientation_) {
    case toTop:
        r = std_ ? TRect(L + f, T + d, R - g, B - e) : TRect(L + g, T + d, R - f, B - e);
        break;
    case toLeft:
        r = std_ ? TRect(L + d, T + g, R - e, B - f) : TRect(L + d, T + f, R - e, B - g);
        break;
    case toBottom:
        r = std_ ? TRect(L + f, T + e, R - g, B - d) : TRect(L + g, T + e, R - f, B - d);
        break;
    case toRight:
        r = std_ ? TRect(L + e, T + f, R - d, B - g) : TRect(L + e, T + g, R - d, B - f);
        break;
    }
    // A control smaller than its band would turn the rectangle inside out; an empty one is
    // returned instead.
    if (r.Left > r.Right || r.Top > r.Bottom)
        r = TRect(0, 0, 0, 0);
    // A hidden card keeps the edge that faces the tabs, while the other three are pushed past the
    // control's borders and so cannot be seen.
    if (!cardVisible_) {
        switch (tabOrientation_) {
        case toTop:
            r.Left = -3, r.Right = W + 2, r.Bottom = H + 2;
            break;
        case toBottom:
            r.Left = -3, r.Right = W + 2, r.Top = -3;
            break;
        case toLeft:
            r.Top = -3, r.Bottom = H + 2, r.Right = W + 2;
            break;
        case toRight:
            r.Top = -3, r.Bottom = H + 2, r.Left = -3;
            break;
        }
    }
    return r;
}

// The area pages are aligned to, derived from the front card. It differs from the card by the
// frame's pixels, so a change to how the frame is drawn has to be matched here.
TRect TRzCustomTabControl::PageRect() const
{
    // A rectangle of one pixel outside the client area: pages stay children of the control but
    // take no visible space.
    if (!cardVisible_)
        return TRect(-2, -2, -1, -1);
    TRect r = CardRect(0);
    if (showCardFrame_ && showFullFrame_) {
        // Left and top step inside the frame. Right and bottom can stay, because the card gives
        // its last pixel there while a control's rectangle ends before that value.
        r.Left += 1;
        r.Top += 1;
        if (tabOrientation_ == toTop && tabSequence_ == tsStandard && showShadow_) {
            r.Right -= 2;
            r.Bottom -= 2;
        }
    } else if (showCardFrame_) {
        if (tabOrientation_ == toTop)
            r.Top += 1;
        // Adding 1 turns the card's last pixel into an exclusive bound, so the page also covers
        // the right and bottom edge, where this frame form leaves it no line to spare.
        r.Right += 1;
        r.Bottom += 1;
    } else {
        if (!showFullFrame_) {
            if (tabOrientation_ == toLeft)
                r.Left -= 1;
            else if (tabOrientation_ == toBottom)
                r.Bottom += 1;
            else if (tabOrientation_ == toRight)
                r.Right += 1;
        }
        r.Right += 1;
        r.Bottom += 1;
    }
    return r;
}

void TRzCustomTabControl::AlignControls(TControl *AControl, TRect &Rect)
{
    // The base class places the children first, so the event handler finds them in their final
    // positions.
    TCustomControl::AlignControls(AControl, Rect);
    if (OnAlignControls && !IsLoading())
        OnAlignControls(this);
}

// The lazy layout run from here may itself call Realign, which can lead back here.
// UpdateAfterLayout clears tabsDirty_ before doing anything else, so the second pass goes straight
// to PageRect.
void TRzCustomTabControl::AdjustClientRect(TRect &Rect) const
{
    // Pages made in code are aligned before the first paint: lay the tabs out for them.
    if (tabsDirty_ && !IsLoading() && !IsDestroying())
        const_cast<TRzCustomTabControl *>(this)->UpdateAfterLayout();
    Rect = PageRect();
}

// The smallest side of a scroll button: the height of an "A" in the plain font plus a small
// border. Bold and underline are off, so the size does not follow those styles.
int TRzCustomTabControl::ScrollButtonBase()
{
    if (!offscreen_)
        offscreen_ = std::make_unique<TBitmap>(1, 1);
    TCanvas &c = offscreen_->Canvas();
    const int saved = c.SaveDC();
    SelectRotatedFont(c, false, false);
    const int a = c.TextHeight("A") + (textOrientation_ == RzCommon::orVertical ? 2 : 4);
    c.RestoreDC(saved);
    return a;
}

// Widens the button with the band when the text runs along the band and the tab depth was set by
// hand. With a base of 17 and a depth of 24 the width is 22, while an automatic depth leaves it at
// 17.
int TRzCustomTabControl::ScrollButtonWidth()
{
    const int a = ScrollButtonBase();
    const bool topBottom = tabOrientation_ == toTop || tabOrientation_ == toBottom;
    const bool horz = textOrientation_ == RzCommon::orHorizontal;
    if ((topBottom && horz && tabHeight_ >= 1) || (!topBottom && !horz && tabWidth_ >= 1))
        return std::max(a, fixedDimension_ - 2);
    return a;
}

// The button must fit across the band, so the depth less 2 is the upper bound unless a depth of at
// least the base was set by hand. Base 17 and depth 24 give 17 for automatic tabs and 22 for a
// fixed height of 24.
int TRzCustomTabControl::ScrollButtonHeight()
{
    const int a = ScrollButtonBase();
    const bool horz = textOrientation_ == RzCommon::orHorizontal;
    if (tabOrientation_ == toTop || tabOrientation_ == toBottom)
        return (!horz || tabHeight_ < a) ? std::min(a, fixedDimension_ - 2) : std::max(a, fixedDimension_ - 2);
    return (horz || tabWidth_ < a) ? std::min(a, fixedDimension_ - 2) : std::max(a, fixedDimension_ - 2);
}

// The logical position that lands on the band's starting edge, which LogicalToPhysical subtracts.
// For rounded styles it leaves 2 pixels more, the amount the selected tab grows sideways. An
// invalid firstInView_ means no scrolling.
int TRzCustomTabControl::ScrollOffset() const
{
    if (firstInView_ < 0 || firstInView_ >= tabs_.Count())
        return 0;
    const int r2 = IsRoundedStyle(tabStyle_) ? 2 : 0;
    const TRect &t = tabs_.Items(firstInView_)->TabRect;
    return tabSequence_ == tsStandard ? t.Left - r2 - margin_ : r2 + margin_ + t.Right;
}

// Tells whether a tab lies completely in the visible stretch, measured from firstInView_. With S =
// 266 and an offset of 50, a tab from 100 to 180 is in view since 180 - 50 = 130. Callers may set
// firstInView_ first to try another scroll position.
bool TRzCustomTabControl::TabInView(int Index) const
{
    if (Index < 0 || Index >= tabs_.Count() || !tabs_.Items(Index)->Visible)
        return false;
    if (!scrollNeeded_)
        return true;
    // The scroll pair's width as last placed (the measurement needs a canvas).
    const int S = TabBandLength() - 2 * scrollButtonWidthCache_ - 2 * margin_ - BandButtonsLength();
    const TRect &t = tabs_.Items(Index)->TabRect;
    const int a = ScrollOffset();
    // Both ends are tested: a tab scrolled off before the offset fails the first condition, one
    // reaching under the scroll buttons the second.
    if (tabSequence_ == tsStandard)
        return t.Left >= a && t.Right - a <= S;
    return a >= t.Right && a - t.Left <= S;
}

// ---------------------------------------------------------------- layout

int TRzCustomTabControl::FirstVisibleTab() const
{
    for (int i = 0; i < tabs_.Count(); ++i)
        if (tabs_.Items(i)->Visible)
            return i;
    return -1;
}

int TRzCustomTabControl::LastVisibleTab() const
{
    for (int i = tabs_.Count() - 1; i >= 0; --i)
        if (tabs_.Items(i)->Visible)
            return i;
    return -1;
}

int TRzCustomTabControl::VisibleTabCount() const
{
    int n = 0;
    for (int i = 0; i < tabs_.Count(); ++i)
        n += tabs_.Items(i)->Visible ? 1 : 0;
    return n;
}

// Room taken by the close and menu buttons, which share the scroll button's width plus a gap of 2.
// It uses the cached width, so UpdateAfterLayout refreshes that before laying out the tabs.
int TRzCustomTabControl::BandButtonsLength() const
{
    if (tabs_.Count() == 0)
        return 0;
    return (showCloseButton_ ? scrollButtonWidthCache_ + 2 : 0) + (showMenuButton_ ? scrollButtonWidthCache_ + 2 : 0);
}

int TRzCustomTabControl::TabLength(int, const TSize &Size) const
{
    return (tabOrientation_ == toLeft || tabOrientation_ == toRight) ? Size.cy : Size.cx;
}

// Measures the visible tabs, derives the common depth and the row count, then places the tabs in
// logical coordinates: X runs along the band and Y from its outer edge to the card, whatever side
// the band is on. The order matters, since each stage reads fields the one before has set.
void TRzCustomTabControl::LayoutTabs()
{
    const bool leftRight = tabOrientation_ == toLeft || tabOrientation_ == toRight;
    const bool horz = textOrientation_ == RzCommon::orHorizontal;
    std::vector<TSize> content(static_cast<std::size_t>(tabs_.Count()));
    int mcw = 0, mch = 0;
    for (int i = 0; i < tabs_.Count(); ++i)
        if (tabs_.Items(i)->Visible) {
            content[static_cast<std::size_t>(i)] = TabContentSize(i);
            mcw = std::max(mcw, content[static_cast<std::size_t>(i)].cx);
            mch = std::max(mch, content[static_cast<std::size_t>(i)].cy);
        }
    const TSize a = MeasureText(IsRoundedStyle(tabStyle_) ? "AAA" : "A", horz, boldCurrentTab_);
    const int fh = std::abs(Font().Height());
    const TSize minimum = horz ? TSize(a.cx, fh) : TSize(fh, a.cy);
    int MW = 0, MH = 0;
    for (int i = 0; i < tabs_.Count(); ++i)
        if (tabs_.Items(i)->Visible) {
            const TSize c = content[static_cast<std::size_t>(i)];
            const TSize s = TabSizeFromContent(std::max(c.cx, minimum.cx), std::max(c.cy, minimum.cy));
            MW = std::max(MW, s.cx);
            MH = std::max(MH, s.cy);
        }
    if (tabWidth_ > 0)
        MW = tabWidth_;
    if (tabHeight_ > 0)
        MH = tabHeight_;
    // The dimension across the band is shared by all tabs. It has to be stored before RowCountFor
    // and TabBandThickness run, as both build on it.
    fixedDimension_ = leftRight ? MW : MH;
    sizes_.assign(static_cast<std::size_t>(tabs_.Count()), TSize(0, 0));
    for (int i = 0; i < tabs_.Count(); ++i)
        if (tabs_.Items(i)->Visible) {
            TSize c = content[static_cast<std::size_t>(i)];
            // Across the band the content is raised to the largest one. The slanted styles compute
            // their run from that depth, so their ends come out alike on neighbouring tabs.
            if (leftRight)
                c.cx = std::max(c.cx, mcw);
            else
                c.cy = std::max(c.cy, mch);
            TSize s = TabSizeFromContent(c.cx, c.cy);
            if (tabWidth_ > 0)
                s.cx = tabWidth_;
            if (tabHeight_ > 0)
                s.cy = tabHeight_;
            sizes_[static_cast<std::size_t>(i)] = s;
        }
    SetRowCount(RowCountFor());

    const int FD = fixedDimension_;
    // Row 0 lies next to the card and later rows move outwards. With a thickness of 59, a depth of
    // 20 and an overlap of 2, the rows start at 39, 21 and 3; the last 3 pixels are the corner
    // reserve.
    int y0 = TabBandThickness() - FD;
    int L = TabBandLength() - 2 * margin_;
    if (multiLine_)
        L -= (rowCount_ - 1) * rowIndent_;
    else
        L -= BandButtonsLength() + 2 * ScrollButtonWidth() + 2;
    // A selected rounded tab grows by 2 at both sides, which a tab of full length would have no
    // room for.
    const int limit = IsRoundedStyle(tabStyle_) ? L - 4 : L;
    const int slope = SlopeRun(FD);
    int row = 0;
    bool newRowDue = false;
    const bool standard = tabSequence_ == tsStandard;
    // In the reversed sequence the tabs are placed from the start towards negative X and moved
    // into positive range at the end.
    int p = standard ? margin_ : -margin_;
    auto newRow = [&] {
        ++row;
        y0 -= FD - rowOverlap_;
        p = standard ? margin_ : -margin_;
    };
    for (int i = 0; i < tabs_.Count(); ++i) {
        TRzTabData *t = tabs_.Items(i);
        if (!t->Visible)
            continue;
        const int len = std::min(TabLength(i, sizes_[static_cast<std::size_t>(i)]), limit);
        // The row after a tab that fills its own row is opened when another visible tab turns up.
        // Opening it at once would leave an empty row behind the last tab.
        if (newRowDue) {
            newRow();
            newRowDue = false;
        }
        const int start = standard ? margin_ : -margin_;
        bool alone = false;
        // A tab that no longer fits starts a new row, unless it is already first in its row. If it
        // does not fit there either it stays alone. With L = 100 and no margin, a second tab of 60
        // goes to row 1 because 60 + 60 reaches 100.
        if (multiLine_ && (standard ? p + len >= L : p - len <= -L)) {
            if (p != start)
                newRow();
            if (standard ? p + len >= L : p - len <= -L)
                alone = true;
        }
        if (standard) {
            t->TabRect = TRect(p, y0, p + len, y0 + FD);
            // Neighbours share slope - 1 pixels: a tab of 60 at 0 with a slope of 10 puts the next
            // one at 51.
            p = p + len - slope + 1;
        } else {
            t->TabRect = TRect(p - len, y0, p, y0 + FD);
            p = p - len + slope - 1;
        }
        t->Row = row;
        if (alone) {
            newRowDue = true;
        }
    }
    if (!standard) {
        // For a single line the shift makes the first tab's right edge measure the whole run,
        // which UpdateAfterLayout compares with the room. Tabs of 60 and 50 without margin and
        // with slope 1 move from -60..0 and -110..-60 to 50..110 and 0..50. ScrollOffset moves
        // along, so the shift does not show on screen.
        const int shift = multiLine_ ? Width() : std::abs(p);
        for (int i = 0; i < tabs_.Count(); ++i)
            if (tabs_.Items(i)->Visible) {
                TRect &r = tabs_.Items(i)->TabRect;
                r.Left += shift;
                r.Right += shift;
            }
    }
    AlignRows();
}

// Runs the placement of LayoutTabs in advance to learn how many rows it needs. More rows mean more
// indent and so shorter rows, which can call for yet another row, so it starts over after each
// increase. With L = 100, an indent of 5, slope 1, no margin and three tabs of 60, the budget goes
// from 1 to 2 to 3.
int TRzCustomTabControl::RowCountFor()
{
    if (!multiLine_)
        return 1;
    std::vector<int> visible;
    for (int i = 0; i < tabs_.Count(); ++i)
        if (tabs_.Items(i)->Visible)
            visible.push_back(i);
    if (visible.empty())
        return 1;
    const int slope = SlopeRun(fixedDimension_);
    int budget = 1;
    int L = TabBandLength() - 2 * margin_;
    // Each restart raises the budget by one: the number of rows never exceeds the tabs.
    for (int guard = 0; guard <= static_cast<int>(visible.size()) + 1; ++guard) {
        int p = margin_, r = 1;
        bool restart = false;
        const int limit = IsRoundedStyle(tabStyle_) ? L - 4 : L;
        for (std::size_t k = 0; k < visible.size();) {
            const int len = std::min(TabLength(visible[k], sizes_[static_cast<std::size_t>(visible[k])]), limit);
            // The comparison must stay the exact opposite of the one in LayoutTabs, or the rows
            // counted and the rows filled would differ.
            if (p + len < L) {
                p += len - slope + 1;
                ++k;
            } else if (r < budget) {
                // A tab at the start of a row that still does not fit is taken as placed. Without
                // this step the same tab would be tried again in row after row.
                ++r;
                if (p == margin_)
                    ++k; // alone on its row: it keeps that row
                // The last tab is alone in the last permitted row: it is accepted as it is, since
                // another row would not make it fit.
                p = margin_;
            } else if (p > margin_ || k + 1 < visible.size()) {
                ++budget;
                L -= rowIndent_;
                restart = true;
                break;
            } else {
                ++k;
            }
        }
        if (!restart)
            return r;
    }
    return budget;
}

// Stretches the tabs of a row until the row fills the band. It applies to multiple lines with
// alignTabs_ on and an automatic length; a length set by hand is kept.
void TRzCustomTabControl::AlignRows()
{
    if (!multiLine_ || !alignTabs_)
        return;
    const bool leftRight = tabOrientation_ == toLeft || tabOrientation_ == toRight;
    if ((!leftRight && tabWidth_ != 0) || (leftRight && tabHeight_ != 0))
        return;
    const bool standard = tabSequence_ == tsStandard;
    for (int row = 0; row < rowCount_; ++row) {
        std::vector<int> members;
        for (int i = 0; i < tabs_.Count(); ++i)
            if (tabs_.Items(i)->Visible && tabs_.Items(i)->Row == row)
                members.push_back(i);
        if (members.empty())
            continue;
        const int n = static_cast<int>(members.size());
        const TRect &f = tabs_.Items(members.front())->TabRect;
        const TRect &l = tabs_.Items(members.back())->TabRect;
        int e = standard ? l.Right - f.Left : f.Right - l.Left;
        // Leaves the 2 pixels at both ends that a selected rounded tab grows into.
        if (IsRoundedStyle(tabStyle_))
            e += 4;
        const int s = TabBandLength() - 2 * margin_ - (rowCount_ - 1) * rowIndent_ - e;
        if (s <= 0)
            continue;
        int before = 0;
        for (int k = 0; k < n; ++k) {
            // The remainder goes to the first tabs, a pixel to each. A surplus of 7 over three
            // tabs is shared as 3, 2, 2, with the tabs shifted by 0, 3 and 5, so the row grows by
            // exactly 7.
            const int grow = s / n + (k < s % n ? 1 : 0);
            TRect &r = tabs_.Items(members[static_cast<std::size_t>(k)])->TabRect;
            if (standard) {
                r.Left += before;
                r.Right += before + grow;
            } else {
                r.Right -= before;
                r.Left -= before + grow;
            }
            before += grow;
        }
    }
}

// Rotates the rows so that the tab's row becomes row 0 and the others keep their cyclic order. The
// tabs keep their place along the band, so no new layout is needed.
void TRzCustomTabControl::BringRowToFront(int Index)
{
    if (!multiLine_ || Index < 0 || Index >= tabs_.Count())
        return;
    int m = 0;
    for (int i = 0; i < tabs_.Count(); ++i)
        if (tabs_.Items(i)->Visible)
            m = std::max(m, tabs_.Items(i)->Row);
    const int r = tabs_.Items(Index)->Row;
    if (r == 0)
        return;
    // One rectangle per row is copied before anything moves, because the loop below overwrites the
    // tops and bottoms it takes them from.
    std::vector<TRect> rowRect(static_cast<std::size_t>(m + 1));
    std::vector<bool> known(static_cast<std::size_t>(m + 1), false);
    for (int i = 0; i < tabs_.Count(); ++i) {
        const TRzTabData *t = tabs_.Items(i);
        if (t->Visible && !known[static_cast<std::size_t>(t->Row)]) {
            known[static_cast<std::size_t>(t->Row)] = true;
            rowRect[static_cast<std::size_t>(t->Row)] = t->TabRect;
        }
    }
    for (int i = 0; i < tabs_.Count(); ++i) {
        TRzTabData *t = tabs_.Items(i);
        if (!t->Visible)
            continue;
        // For m = 2 and r = 1 the rows 0, 1, 2 become 2, 0, 1.
        t->Row = (t->Row + m - r + 1) % (m + 1);
        t->TabRect.Top = rowRect[static_cast<std::size_t>(t->Row)].Top;
        t->TabRect.Bottom = rowRect[static_cast<std::size_t>(t->Row)].Bottom;
    }
    regionCache_.Clear();
    InvalidateTabs();
}

// Brings layout, scroll position, selection and page area up to date after a change, and does
// nothing while they are current. Functions that need tab positions call it first, as TabAtPoint
// does.
void TRzCustomTabControl::UpdateAfterLayout()
{
    if (!tabsDirty_)
        return;
    // Cleared before the work starts, so calls that come back here through SetTabIndex or Realign
    // return at once.
    tabsDirty_ = false;
    scrollButtonWidthCache_ = ScrollButtonWidth();
    LayoutTabs();
    regionCache_.Clear();
    const int f = FirstVisibleTab(), v = LastVisibleTab();
    scrollNeeded_ = false;
    if (!multiLine_ && f >= 0) {
        // The room is taken without scroll buttons, since the question is whether they are needed
        // at all.
        const int S = TabBandLength() - 2 * margin_ - BandButtonsLength();
        scrollNeeded_ = tabSequence_ == tsStandard ? S < tabs_.Items(v)->TabRect.Right
                                                   : S < tabs_.Items(f)->TabRect.Right;
    }
    if (!scrollNeeded_) {
        firstInView_ = f;
    } else {
        // Looks for a first tab near the old one, forwards and then backwards. TabInView measures
        // from firstInView_, so that field is set to the candidate before asking. If no tab fits,
        // the first visible one is used.
        const int old = std::max(firstInView_, 0);
        int found = -1;
        for (int i = old; i < tabs_.Count() && found < 0; ++i) {
            firstInView_ = i;
            if (TabInView(i))
                found = i;
        }
        for (int i = old - 1; i >= 0 && found < 0; --i) {
            firstInView_ = i;
            if (TabInView(i))
                found = i;
        }
        firstInView_ = found >= 0 ? found : f;
    }
    // If the selected tab can no longer be selected, the nearest selectable one at or after it is
    // taken, else the nearest before it. An index past the end starts at the last tab: index 5
    // with three tabs starts at 2.
    if (tabIndex_ >= 0 && f >= 0) {
        const int n = tabs_.Count();
        int pick = -1;
        for (int i = tabIndex_; i < n && pick < 0; ++i)
            if (CanSelectTab(i))
                pick = i;
        for (int i = std::min(tabIndex_, n) - (tabIndex_ >= n ? 1 : 0); i >= 0 && pick < 0; --i)
            if (CanSelectTab(i))
                pick = i;
        if (pick >= 0 && pick != tabIndex_) {
            // The old value is put back instead of false, so a caller that had already raised the
            // flag keeps it raised.
            const bool old = suppressChanging_;
            suppressChanging_ = true;
            SetTabIndex(pick);
            suppressChanging_ = old;
        }
    }
    const TRect pr = PageRect();
    // Children are realigned the first time and when the page area has really changed. The new
    // area is noted before Realign, so a nested pass sees it as done.
    if (!alignedOnce_ || !(pr == alignedPageRect_)) {
        alignedOnce_ = true;
        alignedPageRect_ = pr;
        Realign();
    }
}

// ---------------------------------------------------------------- shapes

TPoint TRzCustomTabControl::LogicalToPhysical(TPoint P) const
{
    // Maps X along the band and Y from its outer edge to the client area. A bottom band mirrors Y,
    // so Y = 0 falls on the control's lower edge. On a left band in standard order X runs upwards,
    // hence the minus sign.
    const TRect b = TabBandRect();
    const int a = ScrollOffset();
    const bool standard = tabSequence_ == tsStandard;
    switch (tabOrientation_) {
    case toTop:
        return standard ? TPoint(P.X + b.Left - a, P.Y + b.Top) : TPoint(P.X + b.Right - a, P.Y + b.Top);
    case toLeft:
        return standard ? TPoint(P.Y + b.Left, b.Bottom + a - P.X) : TPoint(P.Y + b.Left, b.Top + a - P.X);
    case toBottom:
        return standard ? TPoint(P.X + b.Left - a, b.Bottom - P.Y) : TPoint(P.X + b.Right - a, b.Bottom - P.Y);
    case toRight:
        return standard ? TPoint(b.Right - P.Y, P.X + b.Top - a) : TPoint(b.Right - P.Y, b.Bottom + P.X - a);
    }
    return P;
}

// Mirrored or turned orientations swap the corners, so the rectangle is put in order again with
// its smaller values at left and top.
TRect TRzCustomTabControl::LogicalRectToPhysical(const TRect &R) const
{
    const TPoint a = LogicalToPhysical(TPoint(R.Left, R.Top));
    const TPoint b = LogicalToPhysical(TPoint(R.Right, R.Bottom));
    return TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

TRect TRzCustomTabControl::TabLogicalRect(int Index) const
{
    const TRzTabData *t = tabs_.Items(Index);
    TRect r = t->TabRect;
    // The row indent is added here and not stored in TabRect. BringRowToFront can therefore change
    // a tab's row and get the right indent without touching Left and Right.
    if (t->Row > 0) {
        const int d = t->Row * rowIndent_ * (tabSequence_ == tsStandard ? 1 : -1);
        r.Left += d;
        r.Right += d;
    }
    // The selected rounded tab stands out by 2 pixels on three sides. The side towards the card
    // stays, so it still joins the card.
    if (IsRoundedStyle(tabStyle_) && Index == tabIndex_) {
        r.Left -= 2;
        r.Right += 2;
        r.Top -= 2;
    }
    return r;
}

TRect TRzCustomTabControl::TabClientRect(int Index) const { return LogicalRectToPhysical(TabLogicalRect(Index)); }

// The outline in logical coordinates, from the lower left corner over the top to the lower right;
// the base line is left open. For a rectangle 0, 0, 80, 20 a double slant without soft corners
// gives (0,20), (20,0), (60,0), (80,20).
std::vector<TPoint> TRzCustomTabControl::TabShapePoints(int Index) const
{
    const TRect lr = TabLogicalRect(Index);
    const int L = lr.Left, T = lr.Top, R = lr.Right, B = lr.Bottom, h = B - T, C = cutCornerSize_;
    using P = TPoint;
    switch (tabStyle_) {
    case tsSingleSlant:
        if (softCorners_)
            return {P(L, B), P(L, T + 2), P(L + 2, T), P(R - h - 4, T), P(R - h + 2, T + 2), P(R, B)};
        return {P(L, B), P(L, T + 2), P(L + 2, T), P(R - h, T), P(R, B)};
    case tsDoubleSlant:
        if (softCorners_)
            return {P(L, B), P(L + h - 2, T + 2), P(L + h + 4, T), P(R - h - 4, T), P(R - h + 2, T + 2), P(R, B)};
        return {P(L, B), P(L + h, T), P(R - h, T), P(R, B)};
    case tsBackSlant:
        if (softCorners_)
            return {P(L, B), P(L + h - 2, T + 2), P(L + h + 4, T), P(R - 2, T), P(R, T + 2), P(R, B)};
        return {P(L, B), P(L + h, T), P(R - 2, T), P(R, T + 2), P(R, B)};
    case tsCutCorner:
        return {P(L, B), P(L, T), P(R - C, T), P(R, T + C), P(R, B)};
    case tsRoundCorners:
        return {P(L, B), P(L, T + 2), P(L + 2, T), P(R - 2, T), P(R, T + 2), P(R, B)};
    case tsSquareCorners:
        return {P(L, B), P(L, T), P(R, T), P(R, B)};
    }
    return {};
}

std::vector<TPoint> TRzCustomTabControl::TabPolygon(int Index) const
{
    std::vector<TPoint> pts = TabShapePoints(Index);
    for (TPoint &p : pts)
        p = LogicalToPhysical(p);
    return pts;
}

// The region for hit testing, made on first demand and looked up by client rectangle. The cache
// owns it, so the pointer must not be kept past a later Add, Clear or change of capacity.
const TRegion *TRzCustomTabControl::TabRegion(int Index)
{
    const TRect key = TabClientRect(Index);
    if (const TRegion *r = regionCache_.Lookup(key))
        return r;
    const std::vector<TPoint> pts = TabPolygon(Index);
    // Fewer than three points enclose no area, so there is nothing to hit.
    if (pts.size() < 3)
        return nullptr;
    TRegion rgn = TRegion::CreatePolygon(pts.data(), static_cast<int>(pts.size()), GDI::ALTERNATE);
    return regionCache_.Add(key, std::move(rgn));
}

// Returns the tab under a client point, or -1. The layout is settled first, so the answer does not
// rest on positions from before a change.
int TRzCustomTabControl::TabAtPoint(int X, int Y)
{
    UpdateAfterLayout();
    const int n = tabs_.Count();
    if (n == 0 || firstInView_ < 0)
        return -1;
    auto hit = [&](int i) {
        if (!TabInView(i))
            return false;
        const TRect r = TabClientRect(i);
        // A cheap rectangle test comes before the region, so regions are made just for tabs the
        // point may lie in.
        if (!(X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom))
            return false;
        // A region that cannot be made answers "no tab" rather than failing the mouse.
        try {
            const TRegion *rgn = TabRegion(i);
            return rgn && rgn->Contains(X, Y);
        } catch (const std::exception &) {
            return false;
        }
    };
    // The selected tab is asked first because neighbours overlap: a point in the shared strip
    // belongs to it.
    if (tabIndex_ >= 0 && tabIndex_ < n && hit(tabIndex_))
        return tabIndex_;
    int i = firstInView_;
    do {
        if (i != tabIndex_ && hit(i))
            return i;
        // Goes round all tabs once from the first in view. The loop stops on returning to
        // firstInView_, so that index must be below n.
        i = (i + 1) % n;
    } while (i != firstInView_);
    return -1;
}

// ---------------------------------------------------------------- region cache

const TRegion *TRzTabRegionCache::Lookup(const TRect &Rect) const
{
    // Finds an exact match of the rectangle and leaves the order alone, so using a region does not
    // protect it from being trimmed.
    for (const Item &it : items_)
        if (it.Rect == Rect)
            return it.Region.get();
    return nullptr;
}

const TRegion *TRzTabRegionCache::Add(const TRect &Rect, TRegion Region)
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Rect == Rect) {
            // Moves the known entry to the front and keeps the others in order: of a, b, c, d with
            // i = 2 comes c, a, b, d. The stored region stays and the one passed in is dropped.
            std::rotate(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(i),
                        items_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return items_.front().Region.get();
        }
    // New entries go to the front and Trim drops them from the back. The regions are held by
    // pointer, so moving items within the vector does not invalidate addresses already returned.
    items_.insert(items_.begin(), Item{Rect, std::make_unique<TRegion>(std::move(Region))});
    const TRegion *r = items_.front().Region.get();
    Trim();
    return r;
}

// -1 means no limit. Zero is refused, because Add returns a pointer to the entry it has just put
// in front and Trim must leave that one standing.
void TRzTabRegionCache::SetCapacity(int Value)
{
    if (Value < -1 || Value == 0)
        throw ERzTabControlError("Capacity must be -1 (to cache all regions) or > 0");
    if (Value == capacity_)
        return;
    capacity_ = Value;
    Trim();
}

void TRzTabRegionCache::Trim()
{
    if (capacity_ != -1)
        while (static_cast<int>(items_.size()) > capacity_)
            items_.pop_back();
}
