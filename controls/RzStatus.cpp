/*
 * Draws one-line panes for a status bar and keeps them current. Property setters store a value and
 * go through RequestRepaint, which counts the request and invalidates; Paint then draws background
 * and frame first and the text or progress bar over them. Polling panes register with one shared
 * list whose timer calls TimerExpired on the visible ones, and the clock uses that call to
 * reformat its text. While a form loads, sizing and derived values are held back, and Loaded
 * catches up on the sizing. Mouse input over the bar's size grip is handed on to the bar.
 */
#include "controls/RzStatus.h"

#include "controls/RzPanel.h"
#include "platform/widgets/ActnList.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cmath>

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;

using RzStatus::GripWidth;

// False means the press was not used and the caller should treat it as its own, as with a right
// click or a parent that is not a status bar.
bool RzStatus::PassToSizeGrip(const TControl &Control, TMouseButton Button, int BarX)
{
    auto *bar = dynamic_cast<TRzStatusBar *>(Control.Parent());
    // The grip takes the press wherever the mouse shows its cursor: the bar's grip rectangle.
    if (!bar || Button != Controls::mbLeft || !bar->ShowSizeGrip() || !bar->SizeGripValid()
        || BarX < bar->SizeGripRect().Left)
        return false;
    bar->BeginSizeGrip();
    return true;
}

// The range is closed on both sides: left of the grip or past the bar's right edge the control
// gets its own cursor back.
void RzStatus::ShowGripCursor(TControl &Control, int BarX)
{
    auto *bar = dynamic_cast<TRzStatusBar *>(Control.Parent());
    const bool onGrip =
        bar && bar->ShowSizeGrip() && bar->SizeGripValid() && BarX >= bar->SizeGripRect().Left && BarX < bar->Width();
    Control.ShowCursorOver(onGrip ? crSizeNWSE : Control.Cursor());
}

// ============================================================ TRzCustomStatusPane

TRzCustomStatusPane::TRzCustomStatusPane(TComponent *AOwner) : TGraphicControl(AOwner), TRzBlinkingText(this)
{
    // The pane starts transparent, so it must not claim to cover its whole area; SetTransparent
    // keeps this style in step later.
    SetControlStyle(ControlStyle() - TControlStyle{Controls::csOpaque});
    SetBounds(0, 0, 100, 20);
    SetAlign(alLeft);
    fillColor_ = Color();
    SetNormalTextColor(Font().Color(), true);
    RecordDefaults();
}

TRzCustomStatusPane::~TRzCustomStatusPane() = default;

// Counts requests, not paintings: several requests before the next paint may be drawn once. The
// colour change handlers call Invalidate directly and are not counted.
void TRzCustomStatusPane::RequestRepaint()
{
    ++repaints_;
    Invalidate();
}

void TRzCustomStatusPane::SetAutoSize(bool Value)
{
    if (autoSize_ == Value)
        return;
    // Switching AutoSize off leaves the width as it was last set, since AdjustSize then does
    // nothing.
    autoSize_ = Value;
    AdjustSize();
    RequestRepaint();
}

void TRzCustomStatusPane::SetCaptionOffset(int Value)
{
    if (captionOffset_ == Value)
        return;
    captionOffset_ = Value;
    AdjustSize();
    RequestRepaint();
}

void TRzCustomStatusPane::SetDefaultWidth(int Value)
{
    if (defaultWidth_ == Value)
        return;
    defaultWidth_ = Value;
    AdjustSize();
    RequestRepaint();
}

void TRzCustomStatusPane::SetFillColor(TColor Value)
{
    // Cleared even when Value equals the present colour, so that a later change of Color no longer
    // overwrites it.
    parentFillColor_ = false;
    Store(fillColor_, Value);
}

void TRzCustomStatusPane::SetParentFillColor(bool Value)
{
    if (parentFillColor_ == Value)
        return;
    parentFillColor_ = Value;
    // The handler copies Color into the fill colour when following is on. Turning it off keeps the
    // last fill colour.
    if (Parent() && !IsLoading())
        CMParentColorChanged();
}

void TRzCustomStatusPane::SetTransparent(bool Value)
{
    if (transparent_ == Value)
        return;
    transparent_ = Value;
    SetOpaqueStyle(*this, !Value);
    RequestRepaint();
}

bool TRzCustomStatusPane::ShowHintText(const std::string &Hint)
{
    if (!AutoHint)
        return false;
    SetCaption(Hint);
    return true;
}

bool TRzCustomStatusPane::ExecuteAction(TBasicAction *AAction)
{
    // Only a hint action that ShowHintText accepts ends here; with AutoHint off it takes the
    // inherited route like other actions.
    if (auto *hint = dynamic_cast<THintAction *>(AAction); hint && ShowHintText(hint->Hint()))
        return true;
    return TGraphicControl::ExecuteAction(AAction);
}

int TRzCustomStatusPane::AutoSizeWidth()
{
    if (Caption().empty())
        return defaultWidth_;
    // The small bitmap only lends a canvas with the pane's font; DT_CALCRECT measures without
    // drawing.
    TBitmap bmp(1, 1);
    bmp.Canvas().Font().Assign(Font());
    TRect r(0, 0, Width(), Height());
    DrawTextIn(bmp.Canvas(), Caption(), r, GDI::DT_CALCRECT | GDI::DT_NOPREFIX | GDI::DT_EXPANDTABS);
    // The rectangle starts at 0, so Right is the text width. With the default border of 1 and
    // offset of 2, a caption 50 pixels wide gives 2 + 50 + 2 + 6 = 60.
    return 2 * borderWidth_ + r.Right + captionOffset_ + 6;
}

void TRzCustomStatusPane::AdjustSize()
{
    // Skipped while loading, when caption, font and offset may still change; Loaded calls it
    // again.
    if (autoSize_ && !IsLoading())
        SetWidth(AutoSizeWidth());
}

TRect TRzCustomStatusPane::TextRect() const
{
    // No frame takes 0 pixels, the thin styles 1 and the others 2. A 100 by 20 pane with border 1
    // and a flat frame has b = 2 and the text rectangle (2, 2, 98, 18).
    const int frame = frameStyle_ == fsNone                                                     ? 0
                      : (frameStyle_ == fsFlat || frameStyle_ == fsStatus || frameStyle_ == fsPopup) ? 1
                                                                                                : 2;
    const int b = borderWidth_ + frame;
    return TRect(b, b, Width() - b, Height() - b);
}

bool TRzCustomStatusPane::IsUnderSizeGrip() const
{
    const auto *bar = dynamic_cast<const TRzStatusBar *>(Parent());
    return bar && bar->ShowSizeGrip() && bar->SizeGripValid() && Left() + Width() >= bar->ClientWidth();
}

// The background comes first and covers the full pane, while the frame is drawn inside the border
// width. On a gradient bar the pane's own frame style is ignored and a single divider at its left
// edge replaces it.
void TRzCustomStatusPane::DrawFrame(TCanvas &C)
{
    TRect r(0, 0, Width(), Height());
    if (!transparent_) {
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(Color());
        C.FillRect(r);
    } else {
        PaintParentBackground(C);
    }
    C.Pen().SetWidth(1);
    r = TRect(r.Left + borderWidth_, r.Top + borderWidth_, r.Right - borderWidth_, r.Bottom - borderWidth_);
    if (const auto *bar = dynamic_cast<const TRzStatusBar *>(Parent()); bar && bar->VisualStyle() == vsGradient) {
        // A pane at the bar's left border has no neighbour to be divided from, so it gets no line.
        if (bar->BorderWidth() >= Left())
            return;
        TColor start, stop, divider;
        StatusBarGradientColors(bar->GradientColorStyle(), start, stop, divider);
        C.Pen().SetColor(divider);
        C.MoveTo(r.Left, r.Top + 1);
        C.LineTo(r.Left, r.Bottom - 1);
        return;
    }
    if (frameStyle_ != fsFlat) {
        PaintFrameStyle(C, r, frameStyle_);
        return;
    }
    // Four separate lines leave out the corner pixels, which gives the flat frame its slightly
    // rounded look.
    C.Pen().SetColor(ShiftLuminance(flatColor_, flatColorAdjustment_));
    C.MoveTo(r.Left, r.Top + 1);
    C.LineTo(r.Left, r.Bottom - 1);
    C.MoveTo(r.Left + 1, r.Top);
    C.LineTo(r.Right - 1, r.Top);
    C.MoveTo(r.Right - 1, r.Top + 1);
    C.LineTo(r.Right - 1, r.Bottom - 1);
    C.MoveTo(r.Left + 1, r.Bottom - 1);
    C.LineTo(r.Right - 1, r.Bottom - 1);
}

void TRzCustomStatusPane::DrawCaption(TCanvas &C, const std::string &Text)
{
    C.Font().Assign(Font());
    C.Font().SetColor(Enabled() ? CurrentTextColor() : clGrayText);
    const TRect t = TextRect();
    int x;
    unsigned align;
    // x is the anchor that the text alignment refers to: right end, middle or left start. For a
    // text rectangle from 2 to 98 and offset 2 these are 95, 50 and 5; the offset plays no part
    // when centred.
    switch (alignment_) {
    case taRightJustify:
        align = GDI::TA_RIGHT;
        x = t.Right - captionOffset_ - 1;
        break;
    case taCenter:
        align = GDI::TA_CENTER;
        x = (t.Left + t.Right) / 2;
        break;
    default:
        align = GDI::TA_LEFT;
        x = t.Left + captionOffset_ + 1;
        break;
    }
    // Measures a fixed sample instead of Text, so the line keeps its height whatever letters are
    // shown. A text height of 13 in a rectangle from 2 to 18 gives y = 2 + 3 / 2 = 3.
    const int y = t.Top + (t.Height() - C.TextHeight("Pp")) / 2;
    // A clear brush keeps the text from wiping out the parent background that DrawFrame has
    // painted.
    if (transparent_) {
        C.Brush().SetStyle(bsClear);
    } else {
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(fillColor_);
    }
    const unsigned saved = C.GetTextAlign();
    C.SetTextAlign(align);
    C.TextRect(t, x, y, Text);
    // The alignment stays set on the canvas, so the previous one is put back for whatever draws
    // next.
    C.SetTextAlign(saved);
    C.Brush().SetStyle(bsSolid);
}

void TRzCustomStatusPane::Paint()
{
    TCanvas &c = Canvas();
    DrawFrame(c);
    // ShownText is the hook for descendants: the clock supplies its formatted time here while its
    // Caption stays untouched.
    DrawCaption(c, ShownText());
}

void TRzCustomStatusPane::CMTextChanged()
{
    TGraphicControl::CMTextChanged();
    AdjustSize();
    RequestRepaint();
}

void TRzCustomStatusPane::CMFontChanged()
{
    TGraphicControl::CMFontChanged();
    // While loading, the font colour is not passed on yet; Loaded does that once the font is
    // complete.
    if (IsLoading())
        return;
    SetNormalTextColor(Font().Color(), false);
    AdjustSize();
}

void TRzCustomStatusPane::CMColorChanged()
{
    TGraphicControl::CMColorChanged();
    if (parentFillColor_)
        fillColor_ = Color();
    Invalidate();
}

void TRzCustomStatusPane::CMParentColorChanged()
{
    TGraphicControl::CMParentColorChanged();
    if (parentFillColor_)
        fillColor_ = Color();
    Invalidate();
}

void TRzCustomStatusPane::CMMouseEnter()
{
    TGraphicControl::CMMouseEnter();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TRzCustomStatusPane::MouseMove(TShiftState Shift, int X, int Y)
{
    // X counts from the pane's left edge; adding Left gives the bar coordinate the grip test
    // expects.
    RzStatus::ShowGripCursor(*this, Left() + X);
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TRzCustomStatusPane::CMMouseLeave()
{
    // MouseMove may have left the sizing cursor showing, so the pane's own is restored on the way
    // out.
    ShowCursorOver(Cursor());
    TGraphicControl::CMMouseLeave();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TRzCustomStatusPane::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The bar's size grip works through a pane that covers it.
    if (IsUnderSizeGrip() && RzStatus::PassToSizeGrip(*this, Button, Left() + X))
        return;
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

std::optional<bool> TRzCustomStatusPane::PropStored(std::string_view name) const
{
    // The first rule that knows the name decides; an empty result passes the question on to the
    // next one.
    if (name == "FillColor" && parentFillColor_)
        return false;
    if (const std::optional<bool> shared = BlinkIntervalStored(name))
        return shared;
    return TGraphicControl::PropStored(name);
}

// Each property is taken over only if the link accepts its notification. The frame fields are
// written directly, and the one Invalidate at the end covers them together.
void TRzCustomStatusPane::ApplyFrameController()
{
    TRzFrameController *fc = FrameController();
    if (!fc || !fc->FrameVisible())
        return;
    if (frameLink_.Accepts(fcpFrameStyle))
        frameStyle_ = fc->FrameStyle();
    if (frameLink_.Accepts(fcpFrameColor)) {
        flatColor_ = fc->FrameColor();
        // The controller's colour replaces FlatColor, so the pane's own luminance shift, 30 by
        // default, must not be applied to it.
        flatColorAdjustment_ = 0;
    }
    // SetFillColor also ends following the parent, so a colour change caused by SetParentColor
    // below does not overwrite this fill.
    if (frameLink_.Accepts(fcpColor))
        SetFillColor(fc->Color());
    if (frameLink_.Accepts(fcpParentColor))
        SetParentColor(fc->ParentColor());
    Invalidate();
}

void TRzCustomStatusPane::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove)
        frameLink_.Removed(AComponent);
}

void TRzCustomStatusPane::Loaded()
{
    TGraphicControl::Loaded();
    // A pane with its own colour has to paint it, and DrawFrame fills with Color only when the
    // pane is not transparent.
    if (!ParentColor())
        transparent_ = false;
    SetNormalTextColor(Font().Color(), true);
    AdjustSize();
}

// ============================================================ polling

namespace {
// Returns a reference to the pointer itself, so Instance can fill it and the last pane's
// destructor can reset it to null.
TRzPollingList *&SharedPollingList()
{
    static TRzPollingList *list = nullptr;
    return list;
}
} // namespace

TRzPollingList::TRzPollingList() : timer_(std::make_unique<TTimer>(nullptr))
{
    timer_->SetInterval(500);
    // The callback holds a bare this; the list owns the timer, so the two end together.
    timer_->SetOnTimer([this](TObject *) { Tick(); });
    timer_->SetEnabled(true);
}

TRzPollingList::~TRzPollingList() = default;

// May return null and does not create the list, unlike Instance.
TRzPollingList *TRzPollingList::Existing() { return SharedPollingList(); }

TRzPollingList &TRzPollingList::Instance()
{
    TRzPollingList *&list = SharedPollingList();
    if (!list)
        list = new TRzPollingList();
    return *list;
}

bool TRzPollingList::Active() const { return timer_->Enabled(); }
void TRzPollingList::SetActive(bool Value) { timer_->SetEnabled(Value); }
int TRzPollingList::Interval() const { return timer_->Interval(); }
// Values outside the range are limited, not refused: -5 becomes 0 and 70000 becomes 65535.
void TRzPollingList::SetInterval(int Value) { timer_->SetInterval(std::clamp(Value, 0, 0xFFFF)); }

void TRzPollingList::Tick()
{
    // Loops over a copy, because a handler that creates a pane appends to panes_. The new pane
    // gets its first call on the next tick.
    const std::vector<TRzPollingStatus *> panes = panes_;
    for (TRzPollingStatus *p : panes)
        if (p->Visible())
            p->TimerExpired();
}

TRzPollingStatus::TRzPollingStatus(TComponent *AOwner) : TRzCustomStatusPane(AOwner)
{
    // The first polling pane creates the list and with it the running timer.
    TRzPollingList::Instance().panes_.push_back(this);
    RecordDefaults();
}

TRzPollingStatus::~TRzPollingStatus()
{
    TRzPollingList *&list = SharedPollingList();
    if (!list)
        return;
    std::erase(list->panes_, this);
    // The last pane takes the list along, and the shared settings with it: a polling pane created
    // later starts again enabled at 500.
    if (list->panes_.empty()) {
        delete list;
        list = nullptr;
    }
}

bool TRzPollingStatus::Active() const { return TRzPollingList::Instance().Active(); }
void TRzPollingStatus::SetActive(bool Value) { TRzPollingList::Instance().SetActive(Value); }
int TRzPollingStatus::Interval() const { return TRzPollingList::Instance().Interval(); }
void TRzPollingStatus::SetInterval(int Value) { TRzPollingList::Instance().SetInterval(Value); }

std::optional<bool> TRzPollingStatus::PropStored(std::string_view name) const
{
    // These two tests mirror the values set in the TRzPollingList constructor and must change
    // together with them.
    if (name == "Active")
        return !Active();
    if (name == "Interval")
        return Interval() != 500;
    return TRzCustomStatusPane::PropStored(name);
}

void TRzPollingStatus::TimerExpired()
{
    if (OnTimerExpired)
        OnTimerExpired(this);
}

// ============================================================ TRzClockStatus

TRzClockStatus::TRzClockStatus(TComponent *AOwner) : TRzPollingStatus(AOwner) { SetWidth(150); RecordDefaults(); }

void TRzClockStatus::SetFormat(const std::string &Value)
{
    if (format_ == Value)
        return;
    format_ = Value;
    UpdateClock();
    RequestRepaint();
}

void TRzClockStatus::UpdateClock()
{
    // The application's service tells the time, so that a scripted clock shows everywhere.
    SysUtils::TDateTime now = Application().Dialogs().Now();
    // The handler gets the time by reference, so what it leaves in now is what is formatted.
    if (OnGetDateTime)
        OnGetDateTime(this, now);
    const std::string text = SysUtils::FormatDateTime(format_.empty() ? "c" : format_, now);
    // Ticks that give the same text cost no repaint: a format showing only hours and minutes
    // repaints about once a minute, though the timer runs twice a second by default.
    if (text != shown_) {
        shown_ = text;
        AdjustSize();
        RequestRepaint();
    }
}

void TRzClockStatus::Loaded()
{
    TRzPollingStatus::Loaded();
    UpdateClock();
    AdjustSize();
}

void TRzClockStatus::TimerExpired()
{
    // The text is refreshed before the event, so a handler reading ShownTime sees the new one.
    UpdateClock();
    TRzPollingStatus::TimerExpired();
}

TRect TRzClockStatus::TextRect() const
{
    TRect r = TRzCustomStatusPane::TextRect();
    // Keeps the time clear of the grip: in a pane 150 wide with the default border and frame the
    // right edge moves from 148 to 136.
    if (IsUnderSizeGrip())
        r.Right -= GripWidth;
    return r;
}

// ============================================================ TRzProgressStatus

TRzProgressStatus::TRzProgressStatus(TComponent *AOwner) : TRzCustomStatusPane(AOwner)
{
    SetShowHint(true);
    RecordDefaults();
}

void TRzProgressStatus::SetPercent(int Value)
{
    Value = std::clamp(Value, 0, 0xFFFF);
    if (percent_ == Value)
        return;
    percent_ = Value;
    // The request is counted and Repaint then draws without waiting for the message loop, so a
    // long task shows its progress while it runs.
    RequestRepaint();
    Repaint();
}

void TRzProgressStatus::SetPartsComplete(unsigned Value)
{
    // Limited by the total, so 12 of 10 becomes 10, and with no total set the count stays 0.
    Value = std::min(Value, totalParts_);
    if (partsComplete_ == Value)
        return;
    partsComplete_ = Value;
    // While loading, the percentage is not derived, so a stored Percent is not overwritten; the
    // total is also checked to be nonzero before it serves as the base.
    if (!IsLoading() && totalParts_ != 0)
        SetPercent(RzCommon::PartsPercent(partsComplete_, totalParts_));
    RequestRepaint();
}

void TRzProgressStatus::SetTotalParts(unsigned Value)
{
    totalParts_ = Value;
    // A new total starts a new run, even if it equals the old one. During loading the stored count
    // and percentage are kept.
    if (!IsLoading()) {
        partsComplete_ = 0;
        SetPercent(0);
    }
    RequestRepaint();
}

void TRzProgressStatus::SetBarStyle(TBarStyle Value)
{
    barStyle_ = Value;
    // Callers wanting the percentage must set ShowPercent after the style, also when the style is
    // unchanged.
    showPercent_ = false;
    RequestRepaint();
}

void TRzProgressStatus::Paint()
{
    TCanvas &c = Canvas();
    DrawFrame(c);
    c.Font().Assign(Font());
    TRect r = TextRect();
    // One more pixel is left free above and below the bar: a text rectangle from 2 to 18 becomes 3
    // to 17.
    r = TRect(r.Left, r.Top + 1, r.Right, r.Bottom - 1);
    TProgressLook k;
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
    // A pane leaves its background as it is beyond the filled part: the bar it sits on shows.
    k.Transparent = true;
    RzCommon::PaintProgress(c, r, k, barStyle_);
}
