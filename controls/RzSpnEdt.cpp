/*
 * Draws the small buttons that step a number and runs the controls built on them: a single button,
 * a pair, an edit with a pair inside it, and a spinner with a button at each end. Holding a button
 * starts a repeat timer whose ticks act as further clicks. In the edit, a click passes through the
 * pair's handlers to the edit, which keeps its number as text and parses it whenever the value is
 * asked for. The spinner keeps an integer and draws it. Both restrict the number to the range
 * before storing it. Glyphs go into form descriptions through one shared routine.
 */
#include "controls/RzSpnEdt.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <sstream>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// One set of format settings serves both writing and parsing, so the text FormatValue produces is
// read back with the same decimal separator.
const SysUtils::TFormatSettings &Locale()
{
    static const SysUtils::TFormatSettings fs;
    return fs;
}

// The arrow direction codes of the spin glyphs: up 0, down 1, left 2, right 3.
int ArrowDirection(TRzControlButtonStyle Style)
{
    switch (Style) {
    case RzSpnEdt::cbsUp: return 0;
    case RzSpnEdt::cbsDown: return 1;
    case RzSpnEdt::cbsLeft: return 2;
    default: return 3;
    }
}

} // namespace

// ============================================================ TRzControlButton

TRzControlButton::TRzControlButton(TComponent *AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>())
{
    // A press and release over the button is handled here, not as a plain click.
    SetControlStyle(ControlStyle() - TControlStyle{Controls::csClickEvents});
    SetBounds(0, 0, 17, 21);
    SetColor(clBtnFace);
    // A bitmap edited in place, without SetGlyph, also gets its cells counted again and is
    // redrawn.
    glyph_->OnChange = [this](TObject *) { GlyphChanged(); };
    RecordDefaults();
}

TRzControlButton::~TRzControlButton() = default;

void TRzControlButton::SetFlat(bool Value)
{
    if (flat_ == Value)
        return;
    flat_ = Value;
    Repaint();
}

void TRzControlButton::SetGlyph(const TBitmap *Value)
{
    if (Value)
        glyph_->Assign(*Value);
    else
        glyph_->Assign(TBitmap());
    GlyphChanged();
}

void TRzControlButton::SetNumGlyphs(int Value)
{
    // The count only sticks until the glyph next changes: GlyphChanged replaces it when the width
    // is a whole multiple of the height.
    Value = std::clamp(Value, 1, 4);
    if (numGlyphs_ == Value)
        return;
    numGlyphs_ = Value;
    Invalidate();
}

void TRzControlButton::SetStyle(TRzControlButtonStyle Value)
{
    if (style_ == Value)
        return;
    style_ = Value;
    Invalidate();
}

void TRzControlButton::GlyphChanged()
{
    // A 32 by 16 strip counts as 2 cells and a 64 by 16 one as 4. An 80 by 16 strip would make 5,
    // more than the limit of 4, and is taken as a single picture. At 36 by 16 the width is no
    // multiple of the height, so the count set before stays.
    const int w = glyph_->Width(), h = glyph_->Height();
    // A strip of square cells tells its own count; a zero-width strip keeps one cell so
    // that the cell width never divides by zero.
    if (h > 0 && w > 0 && w % h == 0)
        numGlyphs_ = w / h <= 4 ? w / h : 1;
    Invalidate();
}

TSize TRzControlButton::GlyphSize() const { return TSize{glyph_->Width() / std::max(1, numGlyphs_), glyph_->Height()}; }

// The press itself does not click. Clicks come from the timer's ticks in RepeatStep and from the
// release in MouseUp.
void TRzControlButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button == Controls::mbLeft && Enabled()) {
        if (!down_) {
            down_ = true;
            Invalidate();
        }
        dragging_ = true;
    }
    // The timer starts whatever the mouse button; RepeatStep's test of down_ and dragging_, which
    // only a left press on an enabled button sets, keeps the other ticks from clicking.
    if (RepeatClicks) {
        if (!timer_) {
            timer_ = std::make_unique<TRzRepeatTimer>();
            timer_->OnTick = [this] { RepeatStep(); };
        }
        timer_->Start(InitialDelay);
    }
}

void TRzControlButton::RepeatStep()
{
    // The first tick comes after InitialDelay and the later ones after Delay. Setting the interval
    // at each tick also lets a changed Delay take effect during a press.
    timer_->SetInterval(Delay);
    // The button holds the mouse from the press until the release.
    if (down_ && dragging_) {
        // When a click handler throws, the timer is stopped, so the same failure does not come
        // back with every tick while the button is held.
        TOnFailure stop([this] { timer_->Stop(); });
        Click();
    }
}

void TRzControlButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (dragging_) {
        // The pressed state is cleared and the button repainted before Click, so a handler that
        // takes long or opens a window leaves the button drawn as released.
        dragging_ = false;
        down_ = false;
        // The release point decides: inside the client area it counts as a click, outside the
        // press is dropped. X equal to ClientWidth is already outside.
        mouseOver_ = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
        Repaint();
        if (mouseOver_)
            Click();
    }
    if (timer_)
        timer_->Stop();
}

void TRzControlButton::CMMouseEnter()
{
    TGraphicControl::CMMouseEnter();
    mouseOver_ = true;
    // Only a flat button looks different under the pointer, so the others save the repaint.
    if (flat_)
        Repaint();
}

void TRzControlButton::CMMouseLeave()
{
    TGraphicControl::CMMouseLeave();
    mouseOver_ = false;
    if (flat_)
        Repaint();
}

void TRzControlButton::Paint()
{
    TRect r = ClientRect();
    if (style_ == RzSpnEdt::cbsNone) {
        // DrawButtonFace shrinks r to the area inside the border, and the glyph is centred in what
        // remains.
        DrawButtonFace(r);
        if (!glyph_->Empty()) {
            const TSize gs = GlyphSize();
            TRect g = RzCommon::CentredRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), gs.cx, gs.cy);
            // The glyph sits one pixel right of and below the centre, and two while pressed, so it
            // seems to move with the button.
            const int shift = down_ ? 2 : 1;
            DrawGlyph(Bounds(g.Left + shift, g.Top + shift, g.Width(), g.Height()));
        }
    } else if (style_ == RzSpnEdt::cbsDropDown)
        DrawDropDownButton(r);
    else
        DrawArrowButton(r);
}

// Paints border and background and hands back in R the area inside the border, where the callers
// then place their arrow. A flat button gets a border only while it is pressed or, if enabled,
// under the pointer.
void TRzControlButton::DrawClassicFace(TRect &R)
{
    TCanvas &c = Canvas();
    if (flat_) {
        if (down_ || (mouseOver_ && Enabled()))
            R = RzCommon::PaintFrameStyle(c, R, down_ ? RzCommon::fsStatus : RzCommon::fsPopup);
        c.Brush().SetColor(Color());
    } else {
        if (down_)
            R = RzCommon::PaintBoxLine(c, R, clBtnShadow);
        else
            R = RzCommon::PaintFrameStyle(c, R, style_ == RzSpnEdt::cbsNone ? RzCommon::fsRaised : RzCommon::fsButtonUp);
        // The spin edit's arrows keep the button face whatever colour the edit has.
        const TComponent *owner = Owner();
        // The chain has two steps: CreateButton makes the TRzSpinButtons the owner of the button,
        // and the spin edit is the owner of the TRzSpinButtons. Another owner in between would
        // make this test fail.
        const bool inSpinEdit = owner && dynamic_cast<const TRzSpinEdit *>(owner->Owner());
        const bool face = style_ == RzSpnEdt::cbsNone || style_ == RzSpnEdt::cbsDropDown || inSpinEdit;
        c.Brush().SetColor(face ? clBtnFace : Color());
    }
    c.Brush().SetStyle(Graphics::bsSolid);
    c.FillRect(R);
}

void TRzControlButton::DrawButtonFace(TRect &R) { DrawClassicFace(R); }

void TRzControlButton::DrawArrowButton(TRect &R)
{
    DrawClassicFace(R);
    RzCommon::PaintSpinArrow(Canvas(), R, 0, Enabled(), ArrowDirection(style_));
}

void TRzControlButton::DrawDropDownButton(TRect &R)
{
    DrawClassicFace(R);
    RzCommon::PaintDropDownArrow(Canvas(), R, 0, Enabled());
}

void TRzControlButton::DrawGlyph(const TRect &R)
{
    // Cell 0 is the normal picture, cell 1 the disabled one and cell 2 the pressed one; a strip
    // too short for a state falls back to cell 0. With three cells in a 48 by 16 strip, a pressed
    // button copies 16 pixels from x = 32. The pressed state is tested before the disabled one,
    // and a fourth cell is not drawn.
    const TSize gs = GlyphSize();
    if (gs.cx <= 0 || gs.cy <= 0)
        return;
    int cell = 0;
    if (numGlyphs_ > 2 && down_)
        cell = 2;
    else if (numGlyphs_ >= 2 && !Enabled())
        cell = 1;
    // The cell is copied to a bitmap of its own, so transparency is switched on for the copy and
    // the glyph keeps its own setting.
    TBitmap part(gs.cx, gs.cy, Graphics::pf24bit);
    part.Canvas().CopyRect(Rect(0, 0, gs.cx, gs.cy), glyph_->Canvas(), Bounds(cell * gs.cx, 0, gs.cx, gs.cy));
    part.SetTransparent(true);
    Canvas().Draw(R.Left, R.Top, &part);
}

// ============================================================ TRzSpinButtons

TRzSpinButtons::TRzSpinButtons(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetControlStyle(ControlStyle() - TControlStyle{Controls::csAcceptsControls, Controls::csSetCaption});
    // Both buttons must exist before RestoreArrows and the setters below, which reach into them.
    upRight_ = CreateButton();
    downLeft_ = CreateButton();
    RestoreArrows();
    SetTabStop(false);
    SetParentColor(true);
    SetBounds(0, 0, 16, 25);
    RecordDefaults();
}

TRzSpinButtons::~TRzSpinButtons() = default;

TRzControlButton *TRzSpinButtons::CreateButton()
{
    auto *b = new TRzControlButton(this);
    b->SetParent(this);
    b->RepeatClicks = true;
    b->SetNumGlyphs(2);
    // The handler compares b with upRight_ when the click comes, not now: upRight_ is assigned
    // only after this function has returned.
    b->OnClick = [this, b](TObject *) {
        if (b == upRight_)
            UpRightClick();
        else
            DownLeftClick();
    };
    b->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState, int, int) { ButtonMouseDown(Button); };
    return b;
}

// Gives each button the arrow for the current direction, leaving alone a button that shows a glyph
// of its own.
void TRzSpinButtons::RestoreArrows()
{
    const bool upDown = direction_ == RzSpnEdt::sdUpDown;
    if (!customUpRight_)
        upRight_->SetStyle(upDown ? RzSpnEdt::cbsUp : RzSpnEdt::cbsRight);
    if (!customDownLeft_)
        downLeft_->SetStyle(upDown ? RzSpnEdt::cbsDown : RzSpnEdt::cbsLeft);
}

// Pressing a button moves the focus to FocusControl when that is a tab stop able to take it,
// otherwise to this control on the same terms. In a spin edit FocusControl is the edit, so the
// user can type on after a click.
void TRzSpinButtons::ButtonMouseDown(TMouseButton Button)
{
    if (Button != Controls::mbLeft)
        return;
    TWinControl *target = nullptr;
    if (FocusControl && FocusControl->TabStop() && FocusControl->CanFocus())
        target = FocusControl;
    else if (TabStop() && CanFocus())
        target = this;
    if (target && !target->Focused())
        target->SetFocus();
}

void TRzSpinButtons::UpRightClick()
{
    if (OnUpRightClick)
        OnUpRightClick(this);
}

void TRzSpinButtons::DownLeftClick()
{
    if (OnDownLeftClick)
        OnDownLeftClick(this);
}

void TRzSpinButtons::SetGlyphUpRight(const TBitmap *Value)
{
    upRight_->SetGlyph(Value);
    // The flag must be right before RestoreArrows runs, as it decides whether the arrow returns. A
    // null or empty bitmap clears it, and the button goes back to its arrow.
    customUpRight_ = Value && !Value->Empty();
    if (customUpRight_)
        upRight_->SetStyle(RzSpnEdt::cbsNone);
    RestoreArrows();
}

void TRzSpinButtons::SetGlyphDownLeft(const TBitmap *Value)
{
    downLeft_->SetGlyph(Value);
    customDownLeft_ = Value && !Value->Empty();
    if (customDownLeft_)
        downLeft_->SetStyle(RzSpnEdt::cbsNone);
    RestoreArrows();
}

void TRzSpinButtons::SetDirection(TSpinDirection Value)
{
    if (direction_ == Value)
        return;
    direction_ = Value;
    // A new direction throws away both custom glyphs; clearing them also makes RestoreArrows
    // choose the arrows for the new direction.
    SetGlyphUpRight(nullptr);
    SetGlyphDownLeft(nullptr);
    Invalidate();
}

void TRzSpinButtons::SetOrientation(TOrientation Value)
{
    if (orientation_ == Value)
        return;
    orientation_ = Value;
    // Two buttons side by side need twice the width of two stacked ones: 17 becomes 34, and 17
    // again on the way back. While loading, the width is left as it is, and Loaded lays out the
    // buttons.
    if (!IsLoading())
        SetWidth(Value == RzCommon::orVertical ? Width() / 2 : Width() * 2);
    FitButtons(Width(), Height());
    Invalidate();
}

void TRzSpinButtons::SetFlat(bool Value)
{
    if (flat_ == Value)
        return;
    flat_ = Value;
    upRight_->SetFlat(Value);
    downLeft_->SetFlat(Value);
}

void TRzSpinButtons::SetDelay(int Value) { upRight_->Delay = downLeft_->Delay = Value; }
void TRzSpinButtons::SetInitialDelay(int Value) { upRight_->InitialDelay = downLeft_->InitialDelay = Value; }

// Each button paints from its own Enabled state, so the two are set along with the control that
// holds them.
void TRzSpinButtons::SetButtonsEnabled(bool Value)
{
    SetEnabled(Value);
    upRight_->SetEnabled(Value);
    downLeft_->SetEnabled(Value);
}

void TRzSpinButtons::SetButtonsColor(TColor Value)
{
    SetColor(Value);
    upRight_->SetColor(Value);
    downLeft_->SetColor(Value);
}

// Vertical puts the up or right button on top, horizontal puts it on the right. The second button
// gets the rest of an odd size, so no gap is left: a height of 25 splits into 12 and 13.
void TRzSpinButtons::FitButtons(int W, int H)
{
    if (!upRight_ || !downLeft_ || IsLoading())
        return;
    if (orientation_ == RzCommon::orVertical) {
        upRight_->SetBounds(0, 0, W, H / 2);
        downLeft_->SetBounds(0, H / 2, W, H - H / 2);
    } else {
        downLeft_->SetBounds(0, 0, W / 2, H);
        upRight_->SetBounds(W / 2, 0, W - W / 2, H);
    }
}

void TRzSpinButtons::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The new size is passed in because Width and Height still return the old one until the base
    // class has run.
    FitButtons(AWidth, AHeight);
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TRzSpinButtons::Loaded()
{
    TCustomControl::Loaded();
    FitButtons(Width(), Height());
}

void TRzSpinButtons::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // FocusControl belongs to someone else; the pointer is dropped when that control goes away, as
    // ButtonMouseDown would use it at the next press.
    if (Operation == TOperation::opRemove && AComponent == FocusControl)
        FocusControl = nullptr;
}

bool TRzSpinButtons::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    return Key == VK::UP || Key == VK::DOWN || TCustomControl::WantsKey(Key, Shift);
}

void TRzSpinButtons::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    // The arrow keys go through the buttons' own Click, so the keyboard and the mouse reach the
    // same handlers. Key is not cleared, and the base class still receives it.
    if (Key == VK::UP)
        upRight_->Click();
    else if (Key == VK::DOWN)
        downLeft_->Click();
    TCustomControl::KeyDown(Key, Shift);
}

// ============================================================ TRzRapidFireButton

TRzRapidFireButton::TRzRapidFireButton(TComponent *AOwner)
    : TSpeedButton(AOwner), timer_(std::make_unique<TRzRepeatTimer>())
{
    SetBounds(0, 0, 23, 22);
    timer_->OnTick = [this] { RepeatTick(); };
    RecordDefaults();
}

TRzRapidFireButton::~TRzRapidFireButton() = default;

// Zero stands for no repeating going on; otherwise it tells whether the first delay or the shorter
// round of repeats is in force.
int TRzRapidFireButton::RepeatInterval() const { return timer_->Running() ? timer_->Interval() : 0; }

void TRzRapidFireButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (Button == Controls::mbLeft && Enabled() && RepeatClicks)
        timer_->Start(InitialDelay);
}

void TRzRapidFireButton::RepeatTick()
{
    // The interval changes even when the pointer is off the button, so once it comes back the
    // repeats go on at Delay instead of waiting InitialDelay again.
    timer_->SetInterval(Delay);
    // Dragged off the button, the pointer holds the repeating until it comes back.
    if (!Pushed())
        return;
    TOnFailure stop([&] { timer_->Stop(); });
    Click();
}

void TRzRapidFireButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The timer stops before the base class handles the release, so no repeat can come in while a
    // handler called from there is running.
    timer_->Stop();
    TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TRzRapidFireButton::SetScrollStyle(RzSpnEdt::TRzScrollStyle Value)
{
    if (Value == scrollStyle_)
        return;
    scrollStyle_ = Value;
    Invalidate();
}

void TRzRapidFireButton::Paint()
{
    const bool pushed = Pushed() || Down();
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    c.Brush().SetColor(Color());
    c.FillRect(r);
    // The left and top edges take one colour and the right and bottom the other; swapping the two
    // makes the button look sunken. A flat button has edges only while pushed.
    if (!Flat || pushed) {
        c.Pen().SetColor(pushed ? clBtnShadow : clBtnHighlight);
        c.MoveTo(r.Left, r.Bottom - 1);
        c.LineTo(r.Left, r.Top);
        c.LineTo(r.Right - 1, r.Top);
        c.Pen().SetColor(pushed ? clBtnHighlight : clBtnShadow);
        c.LineTo(r.Right - 1, r.Bottom - 1);
        c.LineTo(r.Left, r.Bottom - 1);
    }
    if (scrollStyle_ != RzSpnEdt::scsNone) {
        // The arrow of a scroll bar's button, pushed in with the button.
        static const int direction[] = {0, 2, 0, 3, 1};
        TRect ar = r;
        if (pushed)
            ar = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
        // The table holds the arrow codes of ArrowDirection, indexed by the scroll style, so its
        // order has to follow the order of that enumeration. A button with a scroll style shows
        // the arrow in place of its caption.
        RzCommon::PaintSpinArrow(c, ar, 0, Enabled(), direction[scrollStyle_]);
    } else if (!Caption().empty()) {
        TRect tr = r;
        c.Brush().SetStyle(Graphics::bsClear);
        c.Font().Assign(Font());
        c.DrawText(Caption(), tr, GDI::DT_CENTER | GDI::DT_VCENTER | GDI::DT_SINGLELINE);
    }
}

// ============================================================ TRzSpinEdit

TRzSpinEdit::TRzSpinEdit(TComponent *AOwner) : TRzCustomEdit(AOwner)
{
    // The buttons come first because the calls further down, such as SetValue and PositionButtons,
    // lead to methods that use them.
    buttons_ = new TRzSpinButtons(this);
    buttons_->SetParent(this);
    buttons_->SetBounds(0, 0, 17, 17);
    buttons_->FocusControl = this;
    buttons_->OnUpRightClick = [this](TObject *) { StepUp(); };
    buttons_->OnDownLeftClick = [this](TObject *) { StepDown(); };
    SetAlignment(Controls::taRightJustify);
    SetWidth(47);
    SetValue(0);
    PositionButtons();
    RecordDefaults();
}

TRzSpinEdit::~TRzSpinEdit() = default;

// Writes a fixed number of decimals: with decimals_ at 2, 3.5 gets two digits after the separator.
// SetDecimals accepts up to 255, but no more than 18 are written.
std::string TRzSpinEdit::FormatValue(long double V) const
{
    return SysUtils::FloatToStrF(V, SysUtils::TFloatFormat::ffFixed, 18, std::min(decimals_, 18), Locale());
}

// Equal bounds mean no range unless checkRange_ is set. With both at 0, 500 passes unchanged, but
// becomes 0 when checkRange_ is on; with bounds 0 and 10, 12 becomes 10.
long double TRzSpinEdit::ClampValue(long double X) const
{
    if (max_ != min_ || checkRange_) {
        if (X < min_)
            return min_;
        if (X > max_)
            return max_;
    }
    return X;
}

// Parses the text at each call, so reading may also write: an empty edit that may not be blank is
// filled with min_. Text that is no number, such as a lone minus sign, gives min_ without being
// changed. A typed number is returned as it stands, even outside the range, until SetValue clamps
// it when the focus leaves.
long double TRzSpinEdit::Value()
{
    const std::string t = Text();
    long double v;
    if (!t.empty())
        return SysUtils::TryStrToFloat(t, v, Locale()) ? v : min_;
    if (AllowBlank)
        return BlankValue;
    // An empty edit shows its lower bound from now on.
    {
        // While filtering_ is set, Change accepts the text as it is. The guard clears the flag
        // even if SetText throws; otherwise the user's later input would go unfiltered.
        TOnExit restored([this] { filtering_ = false; });
        filtering_ = true;
        SetText(SysUtils::FloatToStr(min_, Locale()));
    }
    return SysUtils::TryStrToFloat(Text(), v, Locale()) ? v : min_;
}

void TRzSpinEdit::SetValue(long double X)
{
    // The caret is put back only when the edit has a parent and nothing was selected.
    const bool remember = Parent() != nullptr;
    const int p = SelStart();
    const bool noSelection = SelLength() == 0;
    const int len = static_cast<int>(Text().size());
    {
        TOnExit restored([this] { filtering_ = false; });
        filtering_ = true;
        SetText(FormatValue(ClampValue(X)));
    }
    if (remember && noSelection) {
        const int len2 = static_cast<int>(Text().size());
        // The caret follows the text when a digit is gained or lost: going from "9" to "10" moves
        // it from 1 to 2, and from "10" to "9" back to 1. A change of several characters still
        // moves it by one, and it never goes below 0.
        SetSelStart(std::max(0, len2 == len ? p : len2 > len ? p + 1 : p - 1));
    }
}

void TRzSpinEdit::SetMin(long double X)
{
    if (X == min_)
        return;
    min_ = X;
    // The other bound is pulled along so that min_ does not exceed max_: a minimum of 20 over a
    // maximum of 10 makes both 20. Equal bounds then count as no range unless checkRange_ is set.
    if (X > max_)
        max_ = X;
    // Reading and setting the value again clamps the present text to the new bounds.
    SetValue(Value());
    Invalidate();
}

void TRzSpinEdit::SetMax(long double X)
{
    if (X == max_)
        return;
    max_ = X;
    if (!(X >= min_))
        min_ = X;
    SetValue(Value());
    Invalidate();
}

long long TRzSpinEdit::GetIntegerValue() { return SysUtils::Round(Value()); }

void TRzSpinEdit::SetCheckRange(bool Value)
{
    if (checkRange_ == Value)
        return;
    checkRange_ = Value;
    SetValue(this->Value());
}

void TRzSpinEdit::SetDecimals(int Value)
{
    Value = std::clamp(Value, 0, 255);
    if (decimals_ == Value)
        return;
    decimals_ = Value;
    // Writes the number again with the new count of decimals. The parameter hides the method of
    // the same name, hence this->Value().
    SetValue(this->Value());
}

void TRzSpinEdit::SetIntegersOnly(bool Value)
{
    if (integersOnly_ == Value)
        return;
    integersOnly_ = Value;
    if (Value) {
        // The decimals go to 0 before the value is written, so 2.6 turns into "3" with no fraction
        // behind it. Switching the property off again does not bring the decimals back.
        decimals_ = 0;
        SetValue(static_cast<long double>(SysUtils::Round(this->Value())));
    }
}

void TRzSpinEdit::SetButtonWidth(int Value)
{
    Value = std::max(0, Value);
    if (buttonWidth_ == Value)
        return;
    buttonWidth_ = Value;
    // buttonWidth_ is the width of one button; side by side the pair takes twice as much, 34 for a
    // value of 17.
    buttons_->SetWidth(Orientation() == RzCommon::orVertical ? Value : 2 * Value);
    PositionButtons();
    Invalidate();
}

void TRzSpinEdit::SetOrientation(TOrientation Value)
{
    buttons_->SetOrientation(Value);
    PositionButtons();
    Invalidate();
}

void TRzSpinEdit::SetFlatButtons(bool Value)
{
    if (flatButtons_ == Value)
        return;
    flatButtons_ = Value;
    buttons_->SetFlat(Value);
    PositionButtons();
}

TRzControlButton *TRzSpinEdit::GetSpinButton(TSpinButtonType Button) const
{
    return Button == RzSpnEdt::sbUp ? buttons_->UpRightButton() : buttons_->DownLeftButton();
}

// Asks OnChanging about a step made by button, key or wheel; without a handler the step is
// allowed. Typed text and a direct SetValue do not come through here.
bool TRzSpinEdit::Changing(long double NewValue)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, NewValue, allow);
    return allow;
}

void TRzSpinEdit::ButtonClick(TSpinButtonType Button)
{
    if (OnButtonClick)
        OnButtonClick(this, Button);
}

void TRzSpinEdit::IncrementValue(long double Amount)
{
    if (IsReadOnly()) {
        InvalidKeyBeep();
        return;
    }
    // The handler sees the sum before clamping: at 10 with a maximum of 10 and a step of 1 it is
    // asked about 11. If it agrees, SetValue keeps 10 and ButtonClick is still reported.
    const long double v = Value() + Amount;
    if (Changing(v)) {
        SetValue(v);
        ButtonClick(RzSpnEdt::sbUp);
    }
}

void TRzSpinEdit::DecrementValue(long double Amount)
{
    if (IsReadOnly()) {
        InvalidKeyBeep();
        return;
    }
    const long double v = Value() - Amount;
    if (Changing(v)) {
        SetValue(v);
        ButtonClick(RzSpnEdt::sbDown);
    }
}

bool TRzSpinEdit::IsValidChar(char C) const
{
    const char sep = Locale().DecimalSeparator;
    const std::string t = Text();
    const bool inSet = (C >= '0' && C <= '9') || C == '+' || C == '-' || (!integersOnly_ && C == sep);
    // Control characters such as backspace pass as editing keys, except the carriage return. The
    // cast matters where char is signed: characters above 127 would otherwise be negative and
    // count as control characters.
    bool valid = inSet || (static_cast<unsigned char>(C) < 32 && C != '\r');
    if (valid && C == sep) {
        const bool hasSep = t.find(sep) != std::string::npos;
        // A second separator is allowed only if the selection about to be replaced holds the first
        // one.
        valid = SelLength() > 0 ? (!hasSep || SelText().find(sep) != std::string::npos) : !hasSep;
    }
    if (valid && (C == '+' || C == '-')) {
        const bool signed_ = t.find_first_of("+-") != std::string::npos;
        // A sign may be typed at the very start of text that has none yet, or over a selection
        // that covers the whole text.
        valid = (SelStart() == 0 && !signed_) || (SelLength() > 0 && SelLength() == static_cast<int>(t.size()));
    }
    // Without key editing, backspace and printable characters are refused, while other control
    // characters still pass.
    if (!AllowKeyEdit && (C == '\b' || static_cast<unsigned char>(C) >= 32))
        valid = false;
    return valid;
}

void TRzSpinEdit::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzCustomEdit::KeyDown(Key, Shift);
    // Delete sends no character, so KeyPress and IsValidChar would not stop it; it has to be
    // refused here.
    if (Key == VK::DELETE_ && !AllowKeyEdit) {
        Key = 0;
        InvalidKeyBeep();
    }
    // A key used for a step is set to 0, so that it does not also move the caret in the edit.
    switch (Key) {
    case VK::PRIOR: IncrementValue(PageSize); Key = 0; break;
    case VK::NEXT: DecrementValue(PageSize); Key = 0; break;
    case VK::UP: IncrementValue(Increment); Key = 0; break;
    case VK::DOWN: DecrementValue(Increment); Key = 0; break;
    default: break;
    }
}

void TRzSpinEdit::KeyPress(char &Key)
{
    TRzCustomEdit::KeyPress(Key);
    if (Key != 0 && !IsValidChar(Key)) {
        Key = 0;
        InvalidKeyBeep();
    }
}

void TRzSpinEdit::Change()
{
    if (!filtering_) {
        // Pasted or cut text obeys the rules of typed characters: without key editing the
        // text stays as it was, otherwise characters a number cannot hold are dropped.
        const std::string t = Text();
        const char sep = Locale().DecimalSeparator;
        std::string kept;
        // With a point as separator, "1a2.5.3" is cut down to "12.53" and "5-3" to "53", since a
        // sign counts only before anything else is kept. A read-only edit returns to lastText_;
        // SetValue can still change it because it sets filtering_ first.
        if (AllowKeyEdit && !IsReadOnly()) {
            bool sepSeen = false;
            for (char c : t) {
                if (c >= '0' && c <= '9')
                    kept += c;
                else if ((c == '+' || c == '-') && kept.empty())
                    kept += c;
                else if (c == sep && !integersOnly_ && !sepSeen) {
                    sepSeen = true;
                    kept += c;
                }
            }
        } else
            kept = lastText_;
        if (kept != t) {
            // The flag keeps the corrected text from being filtered a second time when setting it
            // leads back into this method.
            TOnExit restored([this] { filtering_ = false; });
            filtering_ = true;
            SetText(kept);
            return;
        }
    }
    // Only text that was accepted is remembered, so restoring it never brings back a rejected
    // entry.
    lastText_ = Text();
    TRzCustomEdit::Change();
}

void TRzSpinEdit::CMEnter()
{
    TRzCustomEdit::CMEnter();
    UpdateEditMargins();
}

void TRzSpinEdit::CMExit()
{
    TRzCustomEdit::CMExit();
    UpdateEditMargins();
    // An allowed blank stays blank. Any other text is parsed, clamped and written in the standard
    // form; text that is no number becomes min_.
    if (AllowBlank && Text().empty())
        return;
    long double v;
    SetValue(SysUtils::TryStrToFloat(Text(), v, Locale()) ? v : min_);
}

void TRzSpinEdit::CMColorChanged()
{
    TRzCustomEdit::CMColorChanged();
    if (buttons_)
        buttons_->SetButtonsColor(Color());
}

void TRzSpinEdit::CMEnabledChanged()
{
    TRzCustomEdit::CMEnabledChanged();
    UpdateEditMargins();
    buttons_->SetButtonsEnabled(Enabled());
    if (flatButtons_)
        buttons_->SetButtonsColor(Color());
}

void TRzSpinEdit::UpdateMouseState(bool IsMouse, bool Value)
{
    TRzCustomEdit::UpdateMouseState(IsMouse, Value);
    if (!flatButtons_ || !buttons_)
        return;
    // Flat buttons take the highlight colour while the pointer or the focus is on the edit, and
    // otherwise blend in with the edit's own colour.
    const bool hot = Value || InControl();
    buttons_->SetButtonsColor(hot ? FlatButtonColor : Color());
}

bool TRzSpinEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    TRzCustomEdit::DoMouseWheelDown(Shift, MousePos);
    DecrementValue(Shift.Contains(Controls::ssCtrl) ? PageSize : Increment);
    // The wheel counts as handled even when the edit is read-only or OnChanging refuses the step.
    return true;
}

bool TRzSpinEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    TRzCustomEdit::DoMouseWheelUp(Shift, MousePos);
    IncrementValue(Shift.Contains(Controls::ssCtrl) ? PageSize : Increment);
    return true;
}

void TRzSpinEdit::Resize()
{
    TRzCustomEdit::Resize();
    PositionButtons();
}

void TRzSpinEdit::Loaded()
{
    TRzCustomEdit::Loaded();
    PositionButtons();
}

void TRzSpinEdit::ReadOnlyChanged()
{
    TRzCustomEdit::ReadOnlyChanged();
    // A read-only edit hides its buttons, and the layout that follows gives their room back to the
    // text.
    if (buttons_)
        buttons_->SetVisible(!IsReadOnly());
    PositionButtons();
}

TRect TRzSpinEdit::EditAreaRect() const
{
    TRect r = ClientRect();
    if (!IsReadOnly())
        r.Right -= buttons_->Width() + 2;
    return r;
}

void TRzSpinEdit::PositionButtons()
{
    if (!buttons_ || IsLoading())
        return;
    const int minHeight = RzCommon::TextMetricHeight(Font());
    if (Height() < minHeight) {
        SetHeight(minHeight); // the resize places the buttons
        // Going on from here would place the buttons a second time.
        return;
    }
    const int w = buttons_->Width();
    // The edit's border takes 2 pixels on each side; the buttons sit inside it.
    constexpr int border = 2;
    // With a width of 47 and buttons 17 wide, the left edge is 47 - 17 - 4 + 2 = 28, so the
    // buttons end at 45 and leave the 2 pixels of the border. The height loses the border at top
    // and bottom, and never goes below 0.
    buttons_->SetBounds(Width() - w - 4 + border, border, w, std::max(0, Height() - 4));
    UpdateEditMargins();
}

void TRzSpinEdit::UpdateEditMargins()
{
    if (!buttons_)
        return;
    if (IsReadOnly())
        SetMargins(0, 0);
    else if (!IsLoading())
        SetMargins(0, buttons_->Width() + 2);
}

// ============================================================ TRzSpinner

namespace {
// A step past the integers stops at their end instead of wrapping round.
int SaturatedSum(int A, long long B)
{
    // The sum is formed in 64 bits, where an int and an amount of int size cannot overflow, and
    // then cut to the range of int: 2147483647 plus 1 stays 2147483647.
    const long long s = static_cast<long long>(A) + B;
    return static_cast<int>(std::clamp<long long>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

TRzSpinner::TRzSpinner(TComponent *AOwner)
    : TCustomControl(AOwner), imagesLink_(std::make_unique<TChangeLink>()), oldGlyph_(std::make_unique<TBitmap>())
{
    imagesLink_->OnChange = [this] {
        FitToImages();
        Invalidate();
    };
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    SetBounds(0, 0, 85, 21);
    RecordDefaults();
}

TRzSpinner::~TRzSpinner()
{
    // The image list does not belong to the spinner and may outlive it, so the link is taken off
    // the list before it is destroyed.
    if (images_)
        images_->UnRegisterChanges(imagesLink_.get());
}

void TRzSpinner::SetImages(TImageList *Value)
{
    if (images_ == Value)
        return;
    if (images_) {
        // The old list is left completely before the new one is joined, so its changes and its
        // destruction no longer reach this control.
        images_->UnRegisterChanges(imagesLink_.get());
        images_->RemoveFreeNotification(this);
    }
    images_ = Value;
    if (images_) {
        images_->RegisterChanges(imagesLink_.get());
        images_->FreeNotification(this);
        FitToImages();
    }
    Invalidate();
}

// Makes room for the images but never takes any away: a 16 pixel wide image turns a button of 12
// into one of 20, while a button of 16 or more stays as it is.
void TRzSpinner::FitToImages()
{
    if (!images_)
        return;
    if (buttonWidth_ < images_->Width())
        SetButtonWidth(images_->Width() + 4);
    if (Height() < images_->Height())
        SetHeight(images_->Height() + 4);
}

void TRzSpinner::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // When the image list is destroyed, SetImages(nullptr) also takes the link off it, and the
    // buttons go back to arrows.
    if (AComponent == images_)
        SetImages(nullptr);
    frameLink_.Removed(AComponent);
}

// Copies from the frame controller just those settings the link accepts; the rest keep the
// spinner's own values. A controller whose frame is not visible changes nothing.
void TRzSpinner::ApplyFrameController()
{
    TRzFrameController *fc = frameLink_.Get();
    if (!fc || !fc->FrameVisible())
        return;
    if (frameLink_.Accepts(RzCommon::fcpFrameColor))
        frameColor_ = fc->FrameColor();
    if (frameLink_.Accepts(RzCommon::fcpFlatButtonColor))
        buttonColor_ = fc->FlatButtonColor();
    if (frameLink_.Accepts(RzCommon::fcpColor))
        SetColor(fc->Color());
    if (frameLink_.Accepts(RzCommon::fcpParentColor))
        SetParentColor(fc->ParentColor());
    Invalidate();
}

int TRzSpinner::CheckValue(int V) const
{
    if (min_ != max_ || checkRange_)
        return std::clamp(V, min_, std::max(min_, max_));
    return V;
}

bool TRzSpinner::Changing(int NewValue)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, NewValue, allow);
    return allow;
}

void TRzSpinner::Change()
{
    if (OnChange)
        OnChange(this);
}

void TRzSpinner::SetValue(int Value)
{
    // Clamping comes first, so OnChanging is asked about the value that would really be stored,
    // and a step against a bound causes no event. The order is then permission, storing, redraw
    // and OnChange.
    Value = CheckValue(Value);
    if (Value == value_ || !Changing(Value))
        return;
    value_ = Value;
    Invalidate();
    Change();
}

void TRzSpinner::SetMin(int Value)
{
    if (min_ == Value)
        return;
    min_ = Value;
    if (max_ < min_)
        max_ = min_;
    SetValue(value_);
    Invalidate();
}

void TRzSpinner::SetMax(int Value)
{
    if (max_ == Value)
        return;
    max_ = Value;
    if (max_ < min_)
        min_ = max_;
    SetValue(value_);
    Invalidate();
}

void TRzSpinner::SetCheckRange(bool Value)
{
    if (checkRange_ == Value)
        return;
    checkRange_ = Value;
    SetValue(value_);
}

void TRzSpinner::IncrementValue(int Amount)
{
    const int old = value_;
    SetValue(SaturatedSum(old, Amount));
    // The event comes only if the value moved, which a bound or a refusal can prevent. It carries
    // the amount asked for, not the distance covered: from 9 with a maximum of 10, a step of 5
    // reports 5.
    if (value_ != old && OnIncrement)
        OnIncrement(this, Amount);
}

void TRzSpinner::DecrementValue(int Amount)
{
    const int old = value_;
    // The amount is widened before its sign is changed, because the lowest int has no positive
    // counterpart in int.
    SetValue(SaturatedSum(old, -static_cast<long long>(Amount)));
    if (value_ != old && OnDecrement)
        OnDecrement(this, Amount);
}

std::string TRzSpinner::DisplayText() const
{
    if (!showHexValue_)
        return std::to_string(value_);
    char b[16];
    // A negative value shows as its 32-bit pattern: -1 gives FFFFFFFF. Eight digits and the
    // closing zero fit the buffer easily.
    std::snprintf(b, sizeof b, "%X", static_cast<unsigned>(value_));
    return hexValuePrefix_ + b;
}

// With a width of 85 and buttons of 20, x from 0 to 19 is the minus button and from 65 to 84 the
// plus button. If the control is so narrow that they overlap, minus wins.
TRzSpinner::THotArea TRzSpinner::AreaAt(int X, int Y) const
{
    if (Y < 0 || Y >= Height())
        return haNone;
    if (X >= 0 && X < buttonWidth_)
        return haMinus;
    if (X >= Width() - buttonWidth_ && X < Width())
        return haPlus;
    return haNone;
}

void TRzSpinner::Paint()
{
    DrawOutline();
    DrawValue();
    const int w = Width(), h = Height(), bw = buttonWidth_;
    // The buttons are drawn inside the outline and its dividing lines, which is why each rectangle
    // stops one pixel short on every side.
    DrawButton(haMinus, minusDown_, Rect(1, 1, bw - 1, h - 1));
    DrawButton(haPlus, plusDown_, Rect(w - bw + 1, 1, w - 1, h - 1));
    if (Focused() && showFocusRect_) {
        TCanvas &c = Canvas();
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(Color());
        c.DrawFocusRect(Rect(bw + 1, 2, w - bw - 1, h - 2));
    }
}

void TRzSpinner::DrawOutline()
{
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Enabled() ? Color() : clBtnFace);
    c.Pen().SetColor(Enabled() ? frameColor_ : clBtnShadow);
    c.Rectangle(r);
    c.MoveTo(buttonWidth_ - 1, 1);
    c.LineTo(buttonWidth_ - 1, Height() - 1);
    c.MoveTo(Width() - buttonWidth_, 1);
    c.LineTo(Width() - buttonWidth_, Height() - 1);
}

void TRzSpinner::DrawValue()
{
    TCanvas &c = Canvas();
    c.Font().Assign(Font());
    if (!Enabled())
        c.Font().SetColor(clBtnShadow);
    const TRect r(buttonWidth_, 1, Width() - buttonWidth_, Height() - 1);
    const std::string text = DisplayText();
    const int top = r.Top + (r.Height() - c.TextHeight(text)) / 2;
    const unsigned align = c.GetTextAlign();
    // With centred alignment the x passed to TextRect is the middle of the text. The old alignment
    // is restored because the buttons are drawn later on the same canvas.
    c.SetTextAlign(GDI::TA_CENTER);
    c.TextRect(r, Width() / 2, top, text);
    c.SetTextAlign(align);
}

void TRzSpinner::DrawButton(THotArea Which, bool Down, TRect R)
{
    TCanvas &c = Canvas();
    R = RzCommon::PaintBoxLine(c, R, clWindow);
    // Pressed comes before disabled and disabled before hot, so a held button keeps its dark fill
    // with the pointer over it.
    TColor fill = buttonColor_;
    if (Down)
        fill = RzCommon::DarkerShade(buttonColor_, 20);
    else if (!Enabled())
        fill = clBtnFace;
    else if (hot_ == Which) {
        R = RzCommon::PaintBoxLine(c, R, RzCommon::DarkerShade(buttonColor_, 20));
        fill = RzCommon::LighterShade(buttonColor_, 10);
    }
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(fill);
    c.FillRect(R);
    // An index of -1 means no image; the button then shows an arrow, pointing left for minus and
    // right for plus.
    const int image = Which == haMinus ? imageIndexMinus_ : imageIndexPlus_;
    if (images_ && image != -1)
        images_->Draw(c, R.Left + (R.Width() - images_->Width()) / 2, R.Top + (R.Height() - images_->Height()) / 2, image,
                      Enabled());
    else
        RzCommon::PaintSpinArrow(c, R, 0, Enabled(), Which == haMinus ? 2 : 3);
    c.Pen().SetColor(clWindowText);
    c.Brush().SetColor(clWindow);
}

void TRzSpinner::StepAt(THotArea Area)
{
    if (Area == haPlus)
        IncrementValue(Increment);
    else if (Area == haMinus)
        DecrementValue(Increment);
}

// The press takes the focus and starts the timer but does not step yet. A short click steps once
// in MouseUp; a longer hold steps in RepeatStep as well.
void TRzSpinner::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (CanFocus() && !Focused())
        SetFocus();
    // RepeatStep finds its button from this point, so it must be set even if the mouse never moves
    // during the press.
    lastMouse_ = TPoint{X, Y};
    if (Button != Controls::mbLeft)
        return;
    pressed_ = AreaAt(X, Y);
    if (pressed_ == haNone)
        return;
    minusDown_ = pressed_ == haMinus;
    plusDown_ = pressed_ == haPlus;
    if (!timer_) {
        timer_ = std::make_unique<TRzRepeatTimer>();
        timer_->OnTick = [this] { RepeatStep(); };
    }
    timer_->Start(InitialDelay);
    Repaint();
}

void TRzSpinner::RepeatStep()
{
    timer_->SetInterval(Delay);
    TOnFailure stop([this] { timer_->Stop(); });
    // The button under the pointer now: dragging onto the other one reverses the steps.
    StepAt(AreaAt(lastMouse_.X, lastMouse_.Y));
}

void TRzSpinner::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    lastMouse_ = TPoint{X, Y};
    const THotArea area = AreaAt(X, Y);
    if (area != hot_) {
        hot_ = area;
        Repaint();
    }
}

void TRzSpinner::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    lastMouse_ = TPoint{X, Y};
    if (Button != Controls::mbLeft)
        return;
    if (timer_)
        timer_->Stop();
    // The pressed button is copied and the state cleared before StepAt, so handlers called by the
    // step find the spinner released, with its timer stopped.
    const THotArea pressed = pressed_;
    pressed_ = haNone;
    minusDown_ = plusDown_ = false;
    Repaint();
    // A press dragged off its button and released elsewhere is no click.
    if (pressed != haNone && AreaAt(X, Y) == pressed)
        StepAt(pressed);
}

void TRzSpinner::CMMouseLeave()
{
    TCustomControl::CMMouseLeave();
    if (hot_ != haNone) {
        hot_ = haNone;
        Repaint();
    }
}

void TRzSpinner::CMEnabledChanged()
{
    TCustomControl::CMEnabledChanged();
    Repaint();
}

void TRzSpinner::CMEnter()
{
    TCustomControl::CMEnter();
    Repaint();
}

void TRzSpinner::CMExit()
{
    TCustomControl::CMExit();
    Repaint();
}

bool TRzSpinner::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    // The four arrow keys have consecutive codes from Left to Down, so one range covers them all.
    return (Key >= VK::LEFT && Key <= VK::DOWN) || TCustomControl::WantsKey(Key, Shift);
}

void TRzSpinner::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK::PRIOR: IncrementValue(PageSize); break;
    case VK::NEXT: DecrementValue(PageSize); break;
    case VK::LEFT: case VK::DOWN: case VK::SUBTRACT: DecrementValue(Increment); break;
    case VK::UP: case VK::RIGHT: case VK::ADD: IncrementValue(Increment); break;
    // Keys not used here return with Key untouched; those that made a step are set to 0 below.
    default: return;
    }
    Key = 0;
}

void TRzSpinner::KeyPress(char &Key)
{
    // When Enter has moved the focus on, the key is used up and the base class does not see it.
    if (TabOnEnter && RzCommon::MoveFocusOnEnter(this, Key))
        return;
    TCustomControl::KeyPress(Key);
}

bool TRzSpinner::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    TCustomControl::DoMouseWheelDown(Shift, MousePos);
    DecrementValue(Shift.Contains(Controls::ssCtrl) ? PageSize : Increment);
    return true;
}

bool TRzSpinner::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    TCustomControl::DoMouseWheelUp(Shift, MousePos);
    IncrementValue(Shift.Contains(Controls::ssCtrl) ? PageSize : Increment);
    return true;
}

namespace {
// A bitmap's picture as its own file writes it.
std::string PictureOf(const TBitmap &Bitmap)
{
    std::ostringstream out;
    Bitmap.SaveToStream(out);
    return out.str();
}

// A glyph kept in a form description: a 4-byte little-endian length, then the bitmap
// file. The glyph is replaced only when the whole record reads; the bytes are kept to
// be written back unchanged while the glyph still shows what they held.
} // namespace

void RzSpnEdt::DefineGlyph(TFiler *Filer, const std::string &Name, bool Stored, const std::function<TBitmap &()> &Glyph,
                           const std::function<void(const TBitmap &)> &SetGlyph, TStoredGlyph &Kept)
{
    // Both run at once, inside this call.
    Filer->DefineBinaryProperty(
        Name,
        [&Kept, &SetGlyph, &Glyph](TStream &Stream) {
            // The whole rest of the stream is taken, so bytes after the bitmap are kept too and
            // written back with it.
            std::vector<std::uint8_t> data = Stream.ReadBytes(Stream.Remaining());
            if (data.size() < 4)
                throw EReadError("Bitmap image is not valid");
            // The lowest byte comes first: hexadecimal 36 04 00 00 gives 436, or 1078 bytes. Each
            // byte is widened before the shift, so the top one cannot run into a sign bit.
            const std::uint32_t size = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                                       std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24;
            // The subtraction cannot wrap round, since fewer than 4 bytes were refused above.
            if (size > data.size() - 4)
                throw EReadError("Bitmap image is not valid");
            std::istringstream in(std::string(reinterpret_cast<const char *>(data.data()) + 4, size));
            // Loading goes into a separate bitmap, so a failure there leaves the present glyph and
            // the kept bytes as they were.
            TBitmap read;
            read.LoadFromStream(in);
            SetGlyph(read);
            Kept.Bytes = std::move(data);
            // The picture is taken from the glyph after it was set, not from the bitmap just read,
            // because the writer compares with that same glyph later.
            Kept.Picture = PictureOf(Glyph());
        },
        [&Kept, &Glyph](TStream &Stream) {
            const std::string picture = PictureOf(Glyph());
            // An unchanged glyph writes its original bytes, so loading and saving a form leaves
            // that entry the same. A glyph changed since then gives another picture and gets a new
            // record.
            if (!Kept.Bytes.empty() && picture == Kept.Picture) {
                Stream.WriteBytes(Kept.Bytes);
                return;
            }
            const auto size = static_cast<std::uint32_t>(picture.size());
            const std::uint8_t length[4] = {std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(size >> 16),
                                            std::uint8_t(size >> 24)};
            Stream.Write(length, 4);
            Stream.Write(picture.data(), picture.size());
        },
        Stored);
}

void TRzSpinEdit::DefineProperties(TFiler *Filer)
{
    TRzCustomEdit::DefineProperties(Filer);
    // With no writer and a stored flag of false, this name is accepted when a form is read but
    // never written again. The spinner does the same with three names of its own.
    Filer->DefineProperty("FlatButtonParentColor", TRzOldPropReader::ReadOldBooleanProp, nullptr, false);
    // The glyph is set through the edit's own setter and written only if it is a custom one, so
    // plain arrows leave nothing in the form.
    RzSpnEdt::DefineGlyph(
        Filer, "ButtonUpGlyph.Data", buttons_->CustomUpRightGlyph(), [this]() -> TBitmap & { return ButtonUpGlyph(); },
        [this](const TBitmap &B) { SetButtonUpGlyph(&B); }, storedUp_);
    RzSpnEdt::DefineGlyph(
        Filer, "ButtonDownGlyph.Data", buttons_->CustomDownLeftGlyph(),
        [this]() -> TBitmap & { return ButtonDownGlyph(); }, [this](const TBitmap &B) { SetButtonDownGlyph(&B); },
        storedDown_);
}

void TRzSpinner::DefineProperties(TFiler *Filer)
{
    TCustomControl::DefineProperties(Filer);
    Filer->DefineProperty("NumGlyphsMinus", TRzOldPropReader::ReadOldIntegerProp, nullptr, false);
    Filer->DefineProperty("NumGlyphsPlus", TRzOldPropReader::ReadOldIntegerProp, nullptr, false);
    Filer->DefineProperty("Flat", TRzOldPropReader::ReadOldBooleanProp, nullptr, false);
}

void TRzControlButton::DefineProperties(TFiler *Filer)
{
    TGraphicControl::DefineProperties(Filer);
    RzSpnEdt::DefineGlyph(
        Filer, "Glyph.Data", !glyph_->Empty(), [this]() -> TBitmap & { return *glyph_; },
        [this](const TBitmap &B) { SetGlyph(&B); }, storedGlyph_);
}

void TRzSpinButtons::DefineProperties(TFiler *Filer)
{
    TCustomControl::DefineProperties(Filer);
    // Reading goes through SetGlyphUpRight and not straight to the button, as only that also sets
    // customUpRight_ and switches off the arrow style.
    RzSpnEdt::DefineGlyph(
        Filer, "GlyphUpRight.Data", customUpRight_, [this]() -> TBitmap & { return upRight_->Glyph(); },
        [this](const TBitmap &B) { SetGlyphUpRight(&B); }, storedUpRight_);
    RzSpnEdt::DefineGlyph(
        Filer, "GlyphDownLeft.Data", customDownLeft_, [this]() -> TBitmap & { return downLeft_->Glyph(); },
        [this](const TBitmap &B) { SetGlyphDownLeft(&B); }, storedDownLeft_);
}
