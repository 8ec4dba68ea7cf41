/*
 * Keeps the progress figures of a window-less bar and paints them in the chosen style. Counts of
 * parts are turned into a percentage that goes through SetPercent, where OnChange is fired, while
 * painting reads the stored fields. The total has to be set before the parts done, because it
 * limits them and, outside loading, a new total puts them back to zero; SetProgress keeps that
 * order. A frame controller can replace some frame and background settings, and presses near a
 * status bar's size grip are passed on to the grip.
 */
#include "controls/RzPrgres.h"

#include "controls/RzStatus.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cmath>

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;

TRzCustomProgressBar::TRzCustomProgressBar(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 200, 24);
    Font().SetColor(barColor_);
    RecordDefaults();
}

void TRzCustomProgressBar::Changed()
{
    ++repaints_;
    Repaint();
}

void TRzCustomProgressBar::Change()
{
    if (OnChange)
        OnChange(this, percent_);
}

void TRzCustomProgressBar::SetPercent(int Value)
{
    Value = std::clamp(Value, 0, 0xFFFF);
    if (percent_ == Value)
        return;
    percent_ = Value;
    // The handler runs before the repaint, with the new percentage already stored. A value equal
    // to the old one after clamping never gets here.
    Change();
    Changed();
}

void TRzCustomProgressBar::SetPartsComplete(unsigned Value)
{
    Value = std::min(Value, totalParts_);
    if (partsComplete_ == Value)
        return;
    partsComplete_ = Value;
    // While the control is loading, a stored Percent must not be overwritten by one worked out
    // from the stored parts. A total of 0 has no share to work out.
    if (!IsLoading() && totalParts_ != 0)
        SetPercent(RzCommon::PartsPercent(partsComplete_, totalParts_));
    Changed();
}

void TRzCustomProgressBar::SetTotalParts(unsigned Value)
{
    if (totalParts_ == Value)
        return;
    totalParts_ = Value;
    if (!IsLoading()) {
        partsComplete_ = 0;
        SetPercent(0);
    }
    Changed();
}

void TRzCustomProgressBar::SetProgress(long long PartsComplete, long long TotalParts)
{
    if (TotalParts <= 0) {
        SetPercent(0);
        return;
    }
    // Both counts are held as unsigned, so the total is capped at 4294967295 before the cast, and
    // the parts are brought between 0 and the total: 12 of 10 becomes 10, and -3 becomes 0.
    const long long total = std::min<long long>(TotalParts, 0xFFFFFFFFLL);
    SetTotalParts(static_cast<unsigned>(total));
    SetPartsComplete(static_cast<unsigned>(std::clamp(PartsComplete, 0LL, total)));
}

void TRzCustomProgressBar::SetBarStyle(TBarStyle Value)
{
    if (barStyle_ == Value)
        return;
    barStyle_ = Value;
    showPercent_ = Value != bsLED;
    interiorOffset_ = Value == bsLED ? 1 : 0;
    Changed();
}

void TRzCustomProgressBar::SetBarColor(TColor Value)
{
    if (barColor_ == Value)
        return;
    barColor_ = Value;
    Font().SetColor(Value);
    Changed();
}

void TRzCustomProgressBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The orientation is worked out from the size the base class has just stored: 24 by 200 is
    // vertical, a square is horizontal. One set by hand therefore lasts only until the next call.
    SetOrientation(Width() < Height() ? orVertical : orHorizontal);
}

std::string TRzCustomProgressBar::PercentText() const
{
    TProgressLook k;
    k.ShowPercent = true;
    k.ShowParts = showParts_;
    k.PartsComplete = partsComplete_;
    k.TotalParts = totalParts_;
    k.Percent = percent_;
    return ProgressText(k);
}

void TRzCustomProgressBar::Paint()
{
    // Composed off-screen and copied in one operation.
    TBitmap bmp(std::max(Width(), 1), std::max(Height(), 1), Graphics::pf32bit);
    // The bitmap is at least one pixel each way even when the control has no size; the rectangle
    // below keeps the true size.
    TCanvas &c = bmp.Canvas();
    c.Font().Assign(Font());
    TRect r(0, 0, Width(), Height());
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(borderColor_);
    c.FillRect(r);
    TBorderLook look;
    look.BorderOuter = borderOuter_;
    look.BorderInner = borderInner_;
    look.BorderWidth = borderWidth_;
    look.BevelWidth = bevelWidth_;
    look.BorderColor = borderColor_;
    look.FlatColor = flatColor_;
    look.FlatColorAdjustment = flatColorAdjustment_;
    look.ParentColor = Parent() ? Parent()->Color() : clBtnFace;
    look.ControlColor = backColor_;
    look.CutCorners = true;
    r = PaintInnerOuterBorders(c, r, look);
    if (interiorOffset_ > 0) {
        c.Brush().SetColor(backColor_);
        // Each pass goes on with the rectangle PaintBoxLine returned, and what is left at the end
        // is where the bar itself is drawn.
        for (int i = 0; i < interiorOffset_; ++i)
            r = PaintBoxLine(c, r, backColor_);
    }
    TProgressLook k;
    k.Vertical = orientation_ == orVertical;
    k.TotalParts = totalParts_;
    k.PartsComplete = partsComplete_;
    k.ShowParts = showParts_;
    k.ShowPercent = showPercent_;
    k.Percent = percent_;
    k.NumSegments = numSegments_;
    k.Direction = gradientDirection_;
    k.BackColor = backColor_;
    k.BackColorStop = backColorStop_;
    k.BarColor = barColor_;
    k.BarColorStop = barColorStop_;
    RzCommon::PaintProgress(c, r, k, barStyle_);
    Canvas().Draw(0, 0, &bmp);
}

void TRzCustomProgressBar::ApplyFrameController()
{
    TRzFrameController *fc = FrameController();
    if (!fc || !fc->FrameVisible())
        return;
    // Border and colour fields are written directly, because their setters would each repaint at
    // once; the single Invalidate at the end covers them together.
    if (frameLink_.Accepts(fcpFrameStyle))
        borderOuter_ = fc->FrameStyle();
    if (frameLink_.Accepts(fcpFrameColor)) {
        flatColor_ = fc->FrameColor();
        flatColorAdjustment_ = 0;
    }
    if (frameLink_.Accepts(fcpColor))
        backColor_ = fc->Color();
    if (frameLink_.Accepts(fcpParentColor))
        SetParentColor(fc->ParentColor());
    Invalidate();
}

void TRzCustomProgressBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The size grip of a status bar works through the bar's right end.
    if (RzStatus::PassToSizeGrip(*this, Button, Left() + X))
        return;
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TRzCustomProgressBar::MouseMove(TShiftState Shift, int X, int Y)
{
    // X counts from the bar's own left edge; adding Left() turns it into a position in the parent,
    // as in MouseDown.
    RzStatus::ShowGripCursor(*this, Left() + X);
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TRzCustomProgressBar::CMMouseLeave()
{
    // MouseMove may have left the grip's sizing cursor showing, so the bar's own cursor is put
    // back.
    ShowCursorOver(Cursor());
    TGraphicControl::CMMouseLeave();
}

std::optional<bool> TRzCustomProgressBar::PropStored(std::string_view name) const
{
    if (name == "InteriorOffset" || name == "BorderWidth")
        return true;
    return TGraphicControl::PropStored(name);
}

void TRzCustomProgressBar::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove)
        frameLink_.Removed(AComponent);
}

TRzProgressBar::TRzProgressBar(TComponent *AOwner) : TRzCustomProgressBar(AOwner) { RecordDefaults(); }
