// Tab control painting: background, rows of tabs from the outermost inward, the active
// tab over its neighbours, the front card last; frames recorded as a display list and
// played back, with the card's drop shadow mixed into the colour behind the control.
#include "controls/RzTabs.h"

#include "controls/RzGrafx.h"
#include "platform/widgets/ComCtrls.h"

#include <algorithm>
#include <memory>

using namespace RzTabs;

namespace {

// Codes of the display list, a flat run of ints. dlFrame stands alone; each other code is followed
// by two operands, so playback steps by one or by three. A four-point tab outline thus takes 16
// ints: marker 3, frame 1, move 3 and three lines of 3. A new code must keep the three-int form or
// PlayDisplayList needs a case for its length.
enum : int { dlFrame = 0, dlMarker = 2, dlMove = 3, dlLine = 4, dlShadow30 = 5, dlShadow15 = 6 };

// Moves each edge inward by the amounts given. Negative values grow the rectangle, which
// PaintTabContent and PaintHighlightBar rely on: Shrink(b, -1, -1) adds a pixel on all four sides.
void Shrink(TRect &R, int Dx, int Dy)
{
    R.Left += Dx;
    R.Right -= Dx;
    R.Top += Dy;
    R.Bottom -= Dy;
}

void Move(TRect &R, int Dx, int Dy)
{
    R.Left += Dx;
    R.Right += Dx;
    R.Top += Dy;
    R.Bottom += Dy;
}

// The comparisons are strict, so rectangles that merely share an edge do not meet: one ending at x
// = 100 misses one starting at 100.
bool Meets(const TRect &A, const TRect &B)
{
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// The number of outline points each style's shape has.
int ExpectedPoints(TRzTabStyle Style, bool Soft)
{
    switch (Style) {
    case tsSingleSlant:
    case tsBackSlant:
        return Soft ? 6 : 5;
    case tsDoubleSlant:
        return Soft ? 6 : 4;
    case tsCutCorner:
        return 5;
    case tsRoundCorners:
        return 6;
    case tsSquareCorners:
        return 4;
    }
    return 0;
}

} // namespace

// Paints a button face either as a gradient inside a one-pixel frame or as one flat colour with
// the same frame. Down wins over Hot in both, and a disabled button takes the flat path whatever
// the gradient setting. The brush is left solid either way.
void RzTabs::PaintBandButtonFace(TCanvas &Canvas, const TRect &R, const TRzCustomTabControl &TabControl, bool Enabled,
                                 TColor FrameColor, bool Hot, bool Down)
{
    const TColor b = TabControl.ButtonColor();
    TColor lt = RzCommon::LighterShade(b, 20), dk = RzCommon::DarkerShade(b, 20);
    if (Enabled && TabControl.UseGradients()) {
        TRect r = R;
        // The shading stays one pixel inside R because the frame drawn below occupies the edge.
        Shrink(r, 1, 1);
        if (Down) {
            lt = RzCommon::DarkerShade(lt, 30);
            dk = RzCommon::DarkerShade(dk, 30);
        } else if (Hot) {
            lt = RzCommon::LighterShade(lt, 30);
            dk = RzCommon::LighterShade(dk, 30);
        }
        RzGrafx::ShadeRect(Canvas, r, RzCommon::gdHorizontalEnd, 1, dk, lt);
        // With a clear brush Rectangle draws its outline only; a solid one would fill over the
        // gradient just laid down.
        Canvas.Brush().SetStyle(Graphics::bsClear);
        Canvas.Pen().SetColor(FrameColor);
        Canvas.Pen().SetStyle(Graphics::psSolid);
        Canvas.Rectangle(R);
        Canvas.Brush().SetStyle(Graphics::bsSolid);
        return;
    }
    TColor c = b;
    if (!Enabled)
        c = RzCommon::LighterShade(clBtnShadow, 30);
    else if (Down)
        c = RzCommon::DarkerShade(b, 30);
    else if (Hot)
        c = RzCommon::LighterShade(b, 30);
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    Canvas.Brush().SetColor(c);
    Canvas.Pen().SetColor(FrameColor);
    Canvas.Pen().SetStyle(Graphics::psSolid);
    Canvas.Rectangle(R);
}

// Composes the whole control in a bitmap kept between paints and copies it to the screen in one
// step, so half-drawn states are not seen. Pending layout is brought up to date first, since the
// size and the tab rectangles used below depend on it.
void TRzCustomTabControl::Paint()
{
    paintedOnce_ = true;
    UpdateAfterLayout();
    const int W = Width(), H = Height();
    if (!offscreen_)
        offscreen_ = std::make_unique<TBitmap>(W, H);
    if (offscreen_->Width() != W || offscreen_->Height() != H)
        offscreen_->SetSize(W, H);
    TCanvas &c = offscreen_->Canvas();
    const TRect all(0, 0, W, H);
    // A true result means the background has been dealt with, so neither the parent's background
    // nor the plain fill is laid over it.
    if (!DoPaintBackground(c, all)) {
        if (transparent_ && Parent()) {
            PaintParentBackground(c);
        } else {
            c.Brush().SetStyle(Graphics::bsSolid);
            c.Brush().SetColor(backgroundColor_);
            c.FillRect(all);
        }
    }
    PlaceCloseButton();
    PlaceMenuButton();
    PlaceScroller();
    PlaceActiveCloseButton();
    PaintTabs(c);
    // Drawn after the tabs and the front card so that neither covers it.
    if (indicatorShown_)
        PaintDragIndicator(c);
    Canvas().CopyRect(all, c, all);
}

// An arrow in DragIndicatorColor pointing at the drop position: the indicator's rectangle
// less two triangles.
void TRzCustomTabControl::PaintDragIndicator(TCanvas &C)
{
    const TRect r = indicatorRect_;
    C.Brush().SetStyle(Graphics::bsSolid);
    C.Brush().SetColor(DragIndicatorColor);
    C.Pen().SetStyle(Graphics::psClear);
    using P = TPoint;
    std::vector<P> arrow;
    const int x = r.Left, y = r.Top;
    // The tip points from the tabs' outer side toward the card. For top tabs with the rectangle's
    // corner at (100, 20) the vertices are (100, 20), (115, 20) and (107, 28), an arrow pointing
    // down.
    switch (tabOrientation_) {
    case toTop:
        arrow = {P(x, y), P(x + 15, y), P(x + 7, y + 8)};
        break;
    case toBottom:
        arrow = {P(x, y + 8), P(x + 15, y + 8), P(x + 7, y)};
        break;
    case toLeft:
        arrow = {P(x, y), P(x + 8, y + 7), P(x, y + 15)};
        break;
    case toRight:
        arrow = {P(x + 8, y), P(x, y + 7), P(x + 8, y + 15)};
        break;
    }
    C.Polygon(arrow);
    C.Pen().SetStyle(Graphics::psSolid);
}

// Paints back to front: overlapping is settled by order alone. Walking the indexes downward puts
// each tab over the one after it, a back row's card goes down before the tabs of the row in front,
// and the active tab and card 0 close the sequence. With no tabs the front card is still painted.
void TRzCustomTabControl::PaintTabs(TCanvas &C)
{
    const int n = tabs_.Count();
    if (n > 0) {
        int f = 0;
        // Finds the first visible tab of row 0. The walk starts just before it and wraps, so row 0
        // comes last. With tabs 0 to 2 in row 1 and 3 to 5 in row 0, f is 3, s is 2, and the order
        // is 2, 1, 0, 5, 4, 3.
        for (int i = 0; i < n; ++i)
            if (tabs_.Items(i)->Visible && tabs_.Items(i)->Row == 0) {
                f = i;
                break;
            }
        const int s = f == 0 ? n - 1 : f - 1;
        int c = rowCount_ - 1;
        int i = s;
        do {
            const TRzTabData *t = tabs_.Items(i);
            if (t->Visible && TabInView(i) && i >= firstInView_ && i != tabIndex_) {
                // Reaching a tab of a nearer row means the row held in c is finished, so its card
                // is painted before this tab. In the six-tab example that happens at tab 5, when c
                // drops from 1 to 0. Card 0 is never painted here.
                if (t->Row < c && c > 0) {
                    PaintCard(C, c);
                    c = t->Row;
                }
                PaintTab(C, i);
            }
            i = i == 0 ? n - 1 : i - 1;
        } while (i != s);
        // Row 1's card is still due when the walk painted no tab of row 0, for instance when the
        // active tab, which the walk skips, is the only one there.
        if (c == 1)
            PaintCard(C, 1);
        if (tabIndex_ >= 0 && tabIndex_ < n && tabIndex_ >= firstInView_ && TabInView(tabIndex_))
            PaintTab(C, tabIndex_);
    }
    PaintCard(C, 0);
}

// Draws one tab in two stages: background and content clipped to the tab's shape, then the
// outline, recorded in displayList_ and played without that clip so the region's edge cannot cut
// into it.
void TRzCustomTabControl::PaintTab(TCanvas &C, int Index)
{
    const TRect r = TabClientRect(Index);
    if (!Meets(r, TRect(0, 0, Width(), Height())))
        return;
    // A region or saved state that cannot be had leaves the tab drawn plainly: its
    // outline only. Nothing is raised out of a paint.
    const TRegion *rgn = nullptr;
    try {
        rgn = TabRegion(Index);
    } catch (const std::exception &) {
        rgn = nullptr;
    }
    if (rgn) {
        const int saved = C.SaveDC();
        // Zero means the state was not saved. The clip could then not be undone and would affect
        // whatever is painted next, so the filling is skipped.
        if (saved != 0) {
            C.SelectClipRgn(rgn);
            PaintTabBackground(C, Index, r);
            PaintTabContent(C, Index, r);
            C.RestoreDC(saved);
        }
    }
    const std::vector<TPoint> pts = TabPolygon(Index);
    // A shape with an unexpected number of points is not outlined; the check also guards the use
    // of pts[0] below.
    if (static_cast<int>(pts.size()) != ExpectedPoints(tabStyle_, softCorners_))
        return;
    // The list is shared with the card frames, so it is emptied before each recording. The path is
    // not closed here: no line is added from the last point back to the first, which leaves the
    // side toward the card open.
    displayList_.clear();
    displayList_.insert(displayList_.end(), {dlMarker, 0, Index, dlFrame, dlMove, pts[0].X, pts[0].Y});
    for (std::size_t k = 1; k < pts.size(); ++k)
        displayList_.insert(displayList_.end(), {dlLine, pts[k].X, pts[k].Y});
    PlayDisplayList(C);
}

// Fills the card of one row and then plays its frame over the fill. An all-zero rectangle from
// CardRect means there is nothing to paint for that row.
void TRzCustomTabControl::PaintCard(TCanvas &C, int Row)
{
    TRect r = CardRect(Row);
    if (r == TRect(0, 0, 0, 0))
        return;
    // FillRect leaves out the right and bottom edges, while DrawCardFrame places its corners on
    // those very coordinates. The extra pixel carries the fill under the frame.
    // DoPaintCardBackground receives the enlarged rectangle too.
    if (cardVisible_) {
        r.Right += 1;
        r.Bottom += 1;
    }
    if (!DoPaintCardBackground(C, Row, r)) {
        C.Brush().SetStyle(Graphics::bsSolid);
        // Cards of all rows take the active tab's colour when tabs are coloured.
        // PaintTabBackground picks the active tab's fill by the same rule, so tab and card join
        // without a visible seam; change the two together.
        C.Brush().SetColor(useColoredTabs_ && tabIndex_ >= 0 && tabIndex_ < tabs_.Count()
                               ? tabs_.Items(tabIndex_)->Color
                               : Color());
        C.FillRect(r);
    }
    if (showCardFrame_) {
        displayList_.clear();
        displayList_.insert(displayList_.end(), {dlMarker, 1, Row});
        DrawCardFrame(Row);
        PlayDisplayList(C);
    }
}

// Chooses three colours and then one way of filling: v for the active tab, lt and dk as the ends
// of a gradient, or lt alone for a flat fill. Nothing is done when DoPaintTabBackground reports
// that it painted the tab.
void TRzCustomTabControl::PaintTabBackground(TCanvas &C, int Index, const TRect &R)
{
    if (DoPaintTabBackground(C, Index, R))
        return;
    const TRzTabData *t = tabs_.Items(Index);
    TColor v, lt, dk;
    if (useColoredTabs_) {
        v = t->Color;
        lt = RzCommon::LighterShade(v, 20);
        // When the lightened colour is practically white, the dark end becomes the button face
        // colour instead of a darker shade of the tab's own.
        dk = RzCommon::ColorsAlike(lt, clWhite) ? clBtnFace : RzCommon::DarkerShade(v, 40);
    } else {
        v = Color();
        lt = tabColors_.Unselected();
        dk = tabColors_.Shadow();
    }
    if (hotTrack_ && hotTrackStyle_ == htsTab && Index == hotTab_) {
        if (hotTrackColorSource_ == htcsTabColor) {
            dk = RzCommon::DarkerShade(dk, 30);
        } else if (hotTrackColorType_ == RzCommon::htctActual) {
            lt = RzCommon::LighterShade(hotTrackColor_, 60);
            dk = hotTrackColor_;
        } else {
            dk = RzCommon::OppositeHueColor(hotTrackColor_, 140);
            lt = RzCommon::LighterShade(dk, 60);
        }
    }
    C.Brush().SetStyle(Graphics::bsSolid);
    // The active tab ignores gradients and hot colours, keeping the same flat colour as the card
    // it opens into.
    if (Index == tabIndex_) {
        C.Brush().SetColor(v);
        C.FillRect(R);
    } else if (useGradients_ && RzCommon::FullColorDisplay) {
        // Bottom tabs pass the two colours in the reverse order of top tabs, and right tabs in the
        // reverse of left ones, so the shading is mirrored and the same colour faces the card on
        // both sides of a pair.
        switch (tabOrientation_) {
        case toTop:
            RzGrafx::ShadeRect(C, R, RzCommon::gdHorizontalEnd, 1, dk, lt);
            break;
        case toBottom:
            RzGrafx::ShadeRect(C, R, RzCommon::gdHorizontalEnd, 1, lt, dk);
            break;
        case toLeft:
            RzGrafx::ShadeRect(C, R, RzCommon::gdVerticalEnd, 1, dk, lt);
            break;
        case toRight:
            RzGrafx::ShadeRect(C, R, RzCommon::gdVerticalEnd, 1, lt, dk);
            break;
        }
    } else {
        C.Brush().SetColor(lt);
        C.FillRect(R);
    }
}

// Works inward in stages: c is the tab less its slopes, corners and focus margin; tr is c less the
// image and the close button, and receives the caption; ir is the strip of c holding the image.
// Colours are chosen next, then bar, caption and focus rectangle are drawn in that order. PaintTab
// has already set the clip to the tab's shape.
void TRzCustomTabControl::PaintTabContent(TCanvas &C, int Index, const TRect &R)
{
    const TRzTabData *t = tabs_.Items(Index);
    const bool tb = tabOrientation_ == toTop || tabOrientation_ == toBottom;
    const bool horz = textOrientation_ == RzCommon::orHorizontal;
    const bool standard = tabSequence_ == tsStandard;
    // The slope is computed from the tab's depth, the distance from outer edge to card: height for
    // top and bottom tabs, width for side tabs.
    const int s = SlopeRun(tb ? R.Height() : R.Width());
    const int cc = cutCornerSize_;
    TRect c = R;
    // Gives up N pixels at the tab's outer edge; bottom and right tabs also move one pixel
    // toward the card.
    auto trimOuter = [&](int N) {
        switch (tabOrientation_) {
        case toTop:
            c.Top += N;
            break;
        case toBottom:
            c.Bottom -= N;
            Move(c, 0, 1);
            break;
        case toLeft:
            c.Left += N;
            break;
        case toRight:
            c.Right -= N;
            Move(c, 1, 0);
            break;
        }
    };
    switch (tabStyle_) {
    case tsSingleSlant:
    case tsDoubleSlant:
        // The slanted end gives up 2 * s + 2 pixels, then small shifts centre the rest by
        // eye-sized steps. For a top tab of (0, 0, 100, 24) and s = 5, c goes through (1, 1, 99,
        // 23), (1, 1, 87, 23) and (3, 1, 89, 23) to (4, 3, 90, 23) after the common shift and
        // trim.
        if (tabStyle_ == tsSingleSlant) {
            Shrink(c, 1, 1);
            if (tb) {
                c.Right -= 2 * s + 2;
                Move(c, 2, 0);
            } else if (tabOrientation_ == toLeft) {
                c.Top += 2 * s + 2;
                Move(c, 0, -2);
            } else {
                c.Bottom -= 2 * s + 2;
                Move(c, 0, 2);
            }
        } else if (tb) {
            // Both ends slope, so each loses s less the one pixel just added. With a width of 0 to
            // 100 and s = 5 the result is 4 to 96, then 5 to 97 after the common shift.
            Shrink(c, -1, 1);
            Shrink(c, s, 0);
        } else {
            Shrink(c, 1, -1);
            Shrink(c, 0, s);
            c.Bottom += 2;
        }
        Move(c, tb ? 1 : 0, tb ? 0 : 1);
        trimOuter(2);
        break;
    case tsBackSlant:
        Shrink(c, 1, 1);
        // The mirror of the single slant: room is taken at the left, at the bottom for left tabs
        // and at the top for right tabs. A top tab of (0, 0, 100, 24) with s = 5 ends as (10, 3,
        // 96, 23).
        if (tb) {
            c.Left += 2 * s + 2;
            Move(c, -3, 0);
            if (tabOrientation_ == toTop) {
                c.Top += 2;
            } else {
                c.Bottom -= 2;
                Move(c, 0, -1);
            }
        } else {
            if (tabOrientation_ == toLeft) {
                c.Bottom -= 2 * s + 2;
                Move(c, 0, 2);
            } else {
                c.Top += 2 * s + 2;
                Move(c, 0, -2);
            }
            Move(c, 0, -1);
            if (tabOrientation_ == toLeft) {
                c.Left += 2;
            } else {
                c.Right -= 2;
                Move(c, 1, 0);
            }
        }
        break;
    case tsCutCorner:
        // The cut is cleared in the direction that suits the text. Text running along the tab
        // gives up cc + 3 pixels at both ends; text running across it gives up the depth of the
        // cut at the outer edge instead and keeps nearly the full length.
        if (!horz) {
            if (tb)
                Shrink(c, 4, 1);
            else
                Shrink(c, 1, cc + 3);
            trimOuter(tb ? cc + 3 : 5);
        } else {
            if (tb)
                Shrink(c, cc + 3, 1);
            else
                Shrink(c, 1, 4);
            trimOuter(tb ? 3 : cc + 5);
        }
        break;
    case tsRoundCorners:
    case tsSquareCorners:
        if (horz)
            Shrink(c, 4, 2);
        else
            Shrink(c, 2, 4);
        break;
    }
    // Room for the focus rectangle is taken on all tabs, not just the focused one, so captions do
    // not shift as the focus comes and goes.
    if (FocusCuesShown() && showFocusRect_)
        Shrink(c, 1, 1);

    const bool hasImage = images_ && t->ImageIndex != -1;
    const int iw = hasImage ? images_->Width() : 0, ih = hasImage ? images_->Height() : 0;
    const int m = t->ImageIndex == -1 ? 0 : imageMargin_;
    TRect tr = c;
    // The caption gives up the image's size plus the margin on the image's side: a 16-pixel image
    // with a margin of 4 moves tr.Left by 20. Positions without a case here leave the caption the
    // whole of c.
    switch (imagePosition_) {
    case ipLeft:
        tr.Left += iw + m;
        break;
    case ipTop:
        tr.Top += ih + m;
        break;
    case ipRight:
        tr.Right -= iw + m;
        break;
    case ipBottom:
        tr.Bottom -= ih + m;
        break;
    default:
        break;
    }
    // Room for the close button is reserved only on the active tab, and only when the text runs
    // along the tab. It lies at the end of the reading direction in the standard sequence: right
    // for top and bottom tabs, top for left tabs, bottom for right tabs. Otherwise the opposite
    // end is used.
    const bool closeRoom = showCloseButtonOnActiveTab_ && Index == tabIndex_ && ((horz && tb) || (!horz && !tb));
    if (closeRoom) {
        if (tb)
            (standard ? tr.Right -= 20 : tr.Left += 20);
        else if (tabOrientation_ == toLeft)
            (standard ? tr.Top += 20 : tr.Bottom -= 20);
        else
            (standard ? tr.Bottom -= 20 : tr.Top += 20);
    }
    // An image at the same end as the close button moves inward by the same 20 pixels that the
    // caption gave up, so the two do not overlap.
    if (hasImage) {
        TRect ir = c;
        switch (imagePosition_) {
        case ipLeft:
            ir.Right = ir.Left + iw;
            if (closeRoom && tb && !standard)
                Move(ir, 20, 0);
            break;
        case ipTop:
            ir.Bottom = ir.Top + ih;
            if (closeRoom && ((tabOrientation_ == toLeft && standard) || (tabOrientation_ == toRight && !standard)))
                Move(ir, 0, 20);
            break;
        case ipRight:
            ir.Left = ir.Right - iw;
            if (closeRoom && tb && standard)
                Move(ir, -20, 0);
            break;
        case ipBottom:
            ir.Top = ir.Bottom - ih;
            if (closeRoom && ((tabOrientation_ == toLeft && !standard) || (tabOrientation_ == toRight && standard)))
                Move(ir, 0, -20);
            break;
        default:
            break;
        }
        int x = c.Left, y = c.Top;
        // ir is exactly as wide as the image for left and right positions, and exactly as high for
        // top and bottom, so only the alignment across the strip has an effect. With ipStretch the
        // image is drawn at c's top left corner.
        if (imagePosition_ != ipStretch) {
            x = imageAlignment_ == haLeft     ? ir.Left
                : imageAlignment_ == haCenter ? ir.Left + (ir.Width() - iw) / 2
                                              : ir.Right - iw;
            y = imageAlignmentVertical_ == vaTop      ? ir.Top
                : imageAlignmentVertical_ == vaCenter ? ir.Top + (ir.Height() - ih) / 2
                                                      : ir.Bottom - ih;
        }
        // A tab with its own disabled picture has it drawn as an enabled image, so it is not
        // greyed a second time; without one, the normal picture is drawn with the tab's enabled
        // state.
        if (t->DisabledIndex == -1)
            images_->Draw(C, x, y, t->ImageIndex, t->Enabled);
        else
            images_->Draw(C, x, y, t->Enabled ? t->ImageIndex : t->DisabledIndex, true);
    }

    TColor textColor;
    // Hot tracking is tested before selection, so an active tab under the mouse takes the hot text
    // colour and the hot bar instead of its selected ones. A disabled tab gets neither.
    if (t->Enabled && Index == hotTab_ && hotTrack_) {
        TColor d = textColors_.Selected();
        if (hotTrackStyle_ == htsText)
            d = hotTrackColorType_ == RzCommon::htctActual ? hotTrackColor_
                                                           : RzCommon::OppositeHueColor(hotTrackColor_, 140);
        textColor = DoGetTextColor(Index, tsHotTrack, d);
        if (hotTrackStyle_ == htsTabBar) {
            TColor bar = hotTrackColorSource_ == htcsTabColor ? RzCommon::DarkerShade(t->Color, 40)
                         : hotTrackColorType_ == RzCommon::htctActual
                             ? hotTrackColor_
                             : RzCommon::OppositeHueColor(hotTrackColor_, 140);
            PaintHighlightBar(C, Index, bar);
        }
    } else if (t->Enabled && Index == tabIndex_) {
        textColor = DoGetTextColor(Index, tsSelected, textColors_.Selected());
        if (hotTrack_ && hotTrackStyle_ == htsTabBar)
            PaintHighlightBar(C, Index, tabColors_.HighlightBar());
    } else if (t->Enabled) {
        textColor = DoGetTextColor(Index, tsUnselected, textColors_.Unselected());
    } else {
        textColor = DoGetTextColor(Index, tsDisabled, textColors_.Disabled());
    }

    if (!t->Caption.empty())
        DrawCaption(C, Index, tr, textColor);

    if (FocusCuesShown() && showFocusRect_ && Index == tabIndex_ && Focused()) {
        TRect f = tr;
        if (tb) {
            Shrink(f, -1, 0);
            f.Bottom += 1;
        } else {
            Shrink(f, 0, -1);
        }
        if (IsRoundedStyle(tabStyle_))
            switch (tabOrientation_) {
            case toTop:
                f.Top += 1;
                break;
            case toLeft:
                f.Left += 2;
                break;
            case toBottom:
                f.Bottom -= 1;
                break;
            case toRight:
                f.Right -= 2;
                break;
            }
        C.DrawFocusRect(f);
    }
}

// Draws the bar along the tab's outer edge. The rectangle is first grown by a pixel, so for a top
// tab starting at y = 10 it spans 9 to 15, and the clip set in PaintTab cuts off what lies outside
// the shape. The pen is left solid and the brush colour is put back.
void TRzCustomTabControl::PaintHighlightBar(TCanvas &C, int Index, TColor Color)
{
    TRect b = TabClientRect(Index);
    Shrink(b, -1, -1);
    switch (tabOrientation_) {
    case toTop:
        b.Bottom = b.Top + 6;
        break;
    case toLeft:
        b.Right = b.Left + 6;
        break;
    case toBottom:
        b.Top = b.Bottom - 4;
        break;
    case toRight:
        b.Left = b.Right - 4;
        break;
    }
    const TColor old = C.Brush().Color();
    C.Pen().SetStyle(Graphics::psClear);
    C.Brush().SetStyle(Graphics::bsSolid);
    C.Brush().SetColor(Color);
    C.Rectangle(b);
    C.Pen().SetStyle(Graphics::psSolid);
    C.Brush().SetColor(old);
}

// Text is measured as if horizontal, so for rotated text the sides are swapped: a 30 by 12 piece
// becomes 12 by 30, and its length is then the vertical step to the next piece.
TSize TRzCustomTabControl::PieceExtent(TCanvas &C, const std::string &Piece) const
{
    const TSize e = C.TextExtent(Piece);
    return textOrientation_ == RzCommon::orHorizontal ? e : TSize(e.cy, e.cx);
}

// Aligns the caption in two steps: T is narrowed to the block of all lines, then each line is
// aligned on its own within T. T also serves as the clip for the text. A block larger than T makes
// d negative, which widens T evenly on both sides instead of cutting the text there.
void TRzCustomTabControl::DrawCaption(TCanvas &C, int Index, TRect T, TColor Color)
{
    const TRzTabData *t = tabs_.Items(Index);
    const bool bold = Index == tabIndex_ && boldCurrentTab_;
    const bool horz = textOrientation_ == RzCommon::orHorizontal;
    const TSize whole = MeasureText(t->Caption, horz, bold);
    if (horz) {
        if (textAlignmentVertical_ == vaCenter) {
            const int d = (T.Height() - whole.cy) / 2;
            T.Top += d;
            T.Bottom -= d;
        } else if (textAlignmentVertical_ == vaBottom) {
            T.Top = T.Bottom - whole.cy;
        }
    } else if (tabOrientation_ == toRight) {
        if (textAlignment_ == haLeft) {
            T.Right = T.Left + whole.cx;
        } else if (textAlignment_ == haCenter) {
            const int d = (T.Width() - whole.cx) / 2;
            T.Left += d;
            T.Right -= d;
        }
    } else if (textAlignment_ == haCenter) {
        const int d = (T.Width() - whole.cx) / 2;
        T.Left += d;
        T.Right -= d;
    } else if (textAlignment_ == haRight) {
        T.Left = T.Right - whole.cx;
    }
    const std::string caption = AcceleratorsShown() ? t->Caption : RzCommon::StripAccelerators(t->Caption);
    // Running offset across the lines, grown by each line's thickness: its height for horizontal
    // text, its width for rotated text.
    int a = 0;
    for (const std::string &line : RzTabs::CaptionLines(caption)) {
        const TSize l = MeasureText(line, horz, bold);
        int x, y;
        if (horz) {
            const int off = textAlignment_ == haLeft ? 0 : textAlignment_ == haCenter ? (T.Width() - l.cx) / 2
                                                                                     : T.Width() - l.cx;
            x = T.Left + off;
            y = T.Top + a;
            a += l.cy;
        } else if (tabOrientation_ == toRight) {
            const int off = textAlignmentVertical_ == vaCenter ? (T.Height() - l.cy) / 2
                            : textAlignmentVertical_ == vaBottom ? T.Height() - l.cy
                                                                 : 0;
            x = T.Right - a;
            y = T.Top + off;
            a += l.cx;
        } else {
            const int off = textAlignmentVertical_ == vaTop      ? T.Height() - l.cy
                            : textAlignmentVertical_ == vaCenter ? (T.Height() - l.cy) / 2
                                                                 : 0;
            x = T.Left + a;
            y = T.Bottom - off;
            a += l.cx;
        }
        DrawAcceleratedText(C, T, x, y, Color, line, bold);
    }
}

// Splits the line at its first ampersand into text before, the accelerator letter and text after,
// and draws the pieces one after another, the middle one underlined. "Sa&ve" becomes "Sa", "v",
// "e". A line with no ampersand, or with its first one at the very end, is drawn whole.
void TRzCustomTabControl::DrawAcceleratedText(TCanvas &C, const TRect &Clip, int X, int Y, TColor Color,
                                              const std::string &Line, bool Bold)
{
    std::vector<std::string> pieces;
    const std::size_t at = Line.find('&');
    if (at == std::string::npos || at + 1 >= Line.size()) {
        pieces.push_back(Line);
    } else if (Line[at + 1] == '&') {
        // A doubled ampersand stands for one literal character: "a&&b" gives "a&", an empty middle
        // piece and "b". The empty piece keeps index 1 reserved for the underlined letter, so
        // nothing is underlined.
        pieces = {Line.substr(0, at + 1), std::string(), Line.substr(at + 2)};
    } else {
        pieces = {Line.substr(0, at), Line.substr(at + 1, 1), Line.substr(at + 2)};
    }
    const bool underlined = Font().HasStyle(Graphics::fsUnderline);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::string &p = pieces[k];
        SelectRotatedFont(C, Bold, k == 1 ? true : underlined);
        C.Font().SetColor(Graphics::ColorToRGB(Color));
        // Transparent text over a clear brush leaves the tab's gradient or image visible between
        // the letters.
        C.SetBkMode(GDI::TRANSPARENT);
        C.Brush().SetStyle(Graphics::bsClear);
        if (!p.empty())
            C.TextRect(Clip, X, Y, p);
        if (!p.empty() && pieces.size() > 1) {
            // The start of the next piece is moved on by this piece's extent while its font is
            // still selected: rightward for horizontal text, down for right tabs, up otherwise.
            const TSize e = PieceExtent(C, p);
            if (textOrientation_ == RzCommon::orHorizontal)
                X += e.cx;
            else if (tabOrientation_ == toRight)
                Y += e.cy;
            else
                Y -= e.cy;
        }
    }
    C.Brush().SetStyle(Graphics::bsSolid);
}

// Draws nothing itself: it appends the frame's path to displayList_, which PaintCard has emptied
// and marked beforehand and plays afterwards. P1 to P4 are the card's corners clockwise from the
// top left. The frame is broken between G1 and G2, where the active tab opens into the card.
void TRzCustomTabControl::DrawCardFrame(int Row)
{
    const TRect cr = CardRect(Row);
    const TPoint P1(cr.Left, cr.Top), P2(cr.Right, cr.Top), P3(cr.Right, cr.Bottom), P4(cr.Left, cr.Bottom);
    auto &d = displayList_;
    auto mv = [&d](int x, int y) { d.insert(d.end(), {dlMove, x, y}); };
    auto ln = [&d](int x, int y) { d.insert(d.end(), {dlLine, x, y}); };
    auto mvP = [&](TPoint p) { mv(p.X, p.Y); };
    auto lnP = [&](TPoint p) { ln(p.X, p.Y); };
    const bool shadowCase = tabOrientation_ == toTop && tabSequence_ == tsStandard && showShadow_;
    auto shadow = [&] {
        // Without shadow codes in the list, playback has no shadow pixels to mix on a hot-track
        // repaint.
        if (hotTrackRepaint_)
            return;
        // Two lines fill the two pixels the frame leaves free at the right and bottom. With P3 at
        // (200, 150) the frame runs at x = 198, the stronger shade at 199 and the weaker at 200.
        // The last weak segment overwrites the stronger pixel at the lower left end, softening it.
        mv(P2.X - 1, P2.Y + 1);
        d.insert(d.end(), {dlShadow30, P3.X - 1, P3.Y - 1, dlShadow30, P4.X, P4.Y - 1});
        mv(P2.X - 1, P2.Y);
        d.insert(d.end(), {dlShadow15, P2.X, P2.Y, dlShadow15, P3.X, P3.Y, dlShadow15, P4.X, P4.Y, dlShadow15, P4.X,
                           P4.Y - 1});
    };
    d.push_back(dlFrame);
    const int n = tabs_.Count();
    bool gap = false;
    TPoint G1, G2;
    if (n > 0 && tabIndex_ >= 0 && tabIndex_ < n) {
        const std::vector<TPoint> pts = TabShapePoints(tabIndex_);
        if (!pts.empty()) {
            // G1 is the left foot of the tab for top and bottom tabs, the lower one for left tabs
            // and the upper one for right tabs. The paths below therefore lift the pen between G1
            // and G2 in whichever order their direction meets them.
            G1 = LogicalToPhysical(TPoint(pts.front().X + 1, pts.front().Y));
            G2 = LogicalToPhysical(pts.back());
            // Only the front card is opened, and only while the active tab is in view; otherwise
            // the frame is drawn unbroken.
            gap = Row == 0 && TabInView(tabIndex_);
        }
    }
    if (!gap) {
        if (shadowCase) {
            mvP(P1);
            ln(P2.X - 2, P2.Y);
            ln(P3.X - 2, P3.Y - 2);
            ln(P4.X, P4.Y - 2);
            lnP(P1);
            shadow();
        } else {
            mvP(P1);
            lnP(P2);
            if (showFullFrame_) {
                lnP(P3);
                lnP(P4);
                lnP(P1);
            }
        }
        return;
    }
    const bool full = showFullFrame_;
    if (!IsRoundedStyle(tabStyle_)) {
        switch (tabOrientation_) {
        // Without the full frame, only the card's edge facing the tabs is drawn, in two parts
        // around the gap. For left, bottom and right tabs that line is moved one pixel outward
        // from the card.
        case toTop:
            if (shadowCase) {
                mvP(P1), lnP(G1), mvP(G2), ln(P2.X - 2, P2.Y);
                if (full)
                    ln(P3.X - 2, P3.Y - 2), ln(P4.X, P4.Y - 2), ln(P1.X, P1.Y - 1);
                shadow();
            } else if (full) {
                mvP(P1), lnP(G1), mvP(G2), lnP(P2), lnP(P3), lnP(P4), lnP(P1);
            } else {
                mvP(P1), lnP(G1), mvP(G2), ln(P2.X + 1, P2.Y);
            }
            break;
        case toLeft:
            if (full)
                mvP(P1), lnP(P2), lnP(P3), lnP(P4), lnP(G1), mvP(G2), lnP(P1);
            else
                mv(P4.X - 1, P4.Y), ln(G1.X - 1, G1.Y), mv(G2.X - 1, G2.Y), ln(P1.X - 1, P1.Y - 1);
            break;
        case toBottom:
            if (full)
                mvP(P1), lnP(P2), lnP(P3), ln(G2.X - 1, G2.Y), mv(G1.X - 1, G1.Y), lnP(P4), lnP(P1);
            else
                mv(P3.X, P3.Y + 1), ln(G2.X - 1, G2.Y + 1), mv(G1.X - 1, G1.Y + 1), ln(P4.X - 1, P4.Y + 1);
            break;
        case toRight:
            if (full)
                mvP(P1), lnP(P2), lnP(G1), mvP(G2), lnP(P3), lnP(P4), lnP(P1);
            else
                mv(P2.X + 1, P2.Y), ln(G1.X + 1, G1.Y), mv(G2.X + 1, G2.Y), ln(P3.X + 1, P3.Y + 1);
            break;
        }
        return;
    }
    auto cornerFix = [&] { mvP(G2), lnP(G2), ln(G2.X + 1, G2.Y); };
    switch (tabOrientation_) {
    case toTop:
        if (shadowCase) {
            mv(P4.X, P4.Y - 2), lnP(P1), lnP(G1), mvP(G2), ln(P2.X - 2, P2.Y), ln(P3.X - 2, P3.Y - 2),
                ln(P4.X - 1, P4.Y - 2);
            shadow();
            d.push_back(dlFrame);
        } else if (full) {
            mvP(P4), lnP(P1), lnP(G1), mvP(G2), lnP(P2), lnP(P3), ln(P4.X - 1, P4.Y);
        } else {
            mvP(P1), lnP(G1), mvP(G2), ln(P2.X + 1, P2.Y);
        }
        cornerFix();
        break;
    case toLeft:
        if (full)
            mvP(P4), lnP(G1), mvP(G2), lnP(P1), lnP(P2), lnP(P3), ln(P4.X - 1, P4.Y);
        else
            mv(P4.X - 1, P4.Y), ln(G1.X - 1, G1.Y), mv(G2.X - 1, G2.Y), ln(P1.X - 1, P1.Y);
        break;
    case toBottom:
        if (full)
            mvP(P4), lnP(P1), lnP(P2), lnP(P3), ln(G2.X - 1, G2.Y), mv(G1.X - 1, G1.Y), lnP(P4);
        else
            mv(P3.X, P3.Y + 1), ln(G2.X - 1, G2.Y + 1), mv(G1.X - 1, G1.Y + 1), ln(P4.X - 1, P4.Y + 1);
        break;
    case toRight:
        if (full)
            mvP(P4), lnP(P1), ln(P2.X + 1, P2.Y), mvP(P2), lnP(G1), mvP(G2), lnP(P3), ln(P4.X - 1, P4.Y);
        else
            mv(P2.X + 1, P2.Y), ln(G1.X + 1, G1.Y), mv(G2.X + 1, G2.Y), ln(P3.X + 1, P3.Y + 1);
        break;
    }
}

// Runs the recorded codes in order on the given canvas. Lines use the canvas pen, while shadows
// are set pixel by pixel from a separate picture of what lies behind the control.
void TRzCustomTabControl::PlayDisplayList(TCanvas &C)
{
    TColor frame = RzCommon::ShiftLuminance(flatColor_, flatColorAdjustment_);
    // The shadow darkens what shows behind the control, pixel by pixel: the parent's face.
    std::unique_ptr<TBitmap> behind;
    // The picture is made only when a value equal to a shadow code occurs in the list, which
    // spares most lists a bitmap and a parent repaint. The sizes are kept at 1 or more so a
    // collapsed control still gets a valid bitmap.
    if (std::any_of(displayList_.begin(), displayList_.end(), [](int v) { return v == dlShadow30 || v == dlShadow15; })) {
        behind = std::make_unique<TBitmap>(std::max(1, Width()), std::max(1, Height()));
        behind->Canvas().Brush().SetStyle(Graphics::bsSolid);
        behind->Canvas().Brush().SetColor(Parent() ? Parent()->Color() : backgroundColor_);
        behind->Canvas().FillRect(TRect(0, 0, behind->Width(), behind->Height()));
        PaintParentBackground(behind->Canvas());
    }
    C.Pen().SetStyle(Graphics::psSolid);
    C.Pen().SetWidth(1);
    const std::size_t n = displayList_.size();
    for (std::size_t k = 0; k < n;) {
        const int code = displayList_[k];
        if (code == dlFrame) {
            C.Pen().SetColor(frame);
            ++k;
            continue;
        }
        // An entry whose two operands are not both present ends the playback, so nothing is read
        // past the end of the list.
        if (k + 2 >= n)
            break;
        const int x = displayList_[k + 1], y = displayList_[k + 2];
        k += 3;
        switch (code) {
        case dlMarker:
            frame = RzCommon::ShiftLuminance(flatColor_, flatColorAdjustment_);
            break;
        case dlMove:
            C.MoveTo(x, y);
            break;
        case dlLine:
            C.LineTo(x, y);
            break;
        case dlShadow30:
        case dlShadow15: {
            const int strength = code == dlShadow30 ? 30 : 15;
            auto shade = [&](int px, int py) {
                if (!behind || px < 0 || py < 0 || px >= behind->Width() || py >= behind->Height())
                    return;
                // The colour is mixed from the picture behind, not from the canvas, so a pixel
                // covered twice, such as a corner shared by two segments, does not get darker; the
                // later strength simply replaces the earlier.
                C.SetPixel(px, py, RzCommon::MixColors(clBlack, behind->Canvas().Pixels(px, py), strength));
            };
            // A shadow segment runs from the pen position to (x, y). The ends are swapped if
            // needed so the loops can count upward, and both end pixels are included. Segments
            // must be horizontal or vertical; a diagonal one shades nothing.
            TPoint a = C.PenPos(), b(x, y);
            if (b.X < a.X || b.Y < a.Y)
                std::swap(a, b);
            if (a.Y == b.Y)
                for (int px = a.X; px <= b.X; ++px)
                    shade(px, a.Y);
            else if (a.X == b.X)
                for (int py = a.Y; py <= b.Y; ++py)
                    shade(a.X, py);
            // Setting pixels does not move the pen, so it is moved by hand for the next segment to
            // join on. It uses x and y because b may hold the start after the swap: going from
            // (200, 150) to (0, 150), the pen must end at x = 0.
            C.MoveTo(x, y);
            break;
        }
        default:
            break;
        }
    }
}

// Tabs changed while the control was hidden are laid out as it shows, before its first paint:
// laid out by that paint, the pages would move while it draws, and a picture of the window
// taken before the event loop paints again would show no tabs.
void TRzCustomTabControl::CMShowingChanged()
{
    TCustomControl::CMShowingChanged();
    // The notification comes on hiding as well as on showing, hence the first test. Layout is also
    // left alone while the control is loading or being destroyed, when its tabs and pages may be
    // incomplete.
    if (Showing() && !IsLoading() && !IsDestroying())
        UpdateAfterLayout();
}
