#include "controls/RzSpnEdt.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>

namespace {

const SysUtils::TFormatSettings &Locale()
{
    static const SysUtils::TFormatSettings fs;
    return fs;
}

// Draws a small filled triangle pointing up (Dir 0), down (1), left (2) or right (3).
void Arrow(TCanvas &c, const TRect &r, int dir, TColor color)
{
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    TPoint p[3];
    switch (dir) {
    case 0: p[0] = {cx - 3, cy + 1}; p[1] = {cx + 3, cy + 1}; p[2] = {cx, cy - 2}; break;
    case 1: p[0] = {cx - 3, cy - 1}; p[1] = {cx + 3, cy - 1}; p[2] = {cx, cy + 2}; break;
    case 2: p[0] = {cx + 1, cy - 3}; p[1] = {cx + 1, cy + 3}; p[2] = {cx - 2, cy}; break;
    default: p[0] = {cx - 1, cy - 3}; p[1] = {cx - 1, cy + 3}; p[2] = {cx + 2, cy}; break;
    }
    c.Pen().SetColor(color);
    c.Brush().SetColor(color);
    c.Polygon(p, 3);
}

} // namespace

// ============================================================ TRzRapidFireButton

TRzRapidFireButton::TRzRapidFireButton(TComponent *AOwner) : TGraphicControl(AOwner), timer_(std::make_unique<TTimer>(nullptr))
{
    // The press clicks; the release must not click again.
    SetControlStyle(ControlStyle() - TControlStyle{csClickEvents});
    SetBounds(0, 0, 23, 22);
    timer_->SetEnabled(false);
    timer_->SetOnTimer([this](TObject *) { RepeatTick(); });
}

TRzRapidFireButton::~TRzRapidFireButton() = default;

int TRzRapidFireButton::RepeatInterval() const { return timer_->Enabled() ? timer_->Interval() : 0; }

void TRzRapidFireButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled())
        return;
    down_ = true;
    Invalidate();
    if (RepeatClicks) {
        timer_->SetInterval(InitialDelay);
        timer_->SetEnabled(true);
    }
    Click();
}

void TRzRapidFireButton::RepeatTick()
{
    timer_->SetInterval(Delay);
    if (!down_)
        return;
    {
        TOnFailure undo([&] {
            timer_->SetEnabled(false);
            down_ = false;
        });
        Click();
    }
}

void TRzRapidFireButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    timer_->SetEnabled(false);
    if (down_) {
        down_ = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TRzRapidFireButton::Paint()
{
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    c.Brush().SetColor(Color());
    c.FillRect(r);
    if (!Flat || down_) {
        c.Pen().SetColor(down_ ? clBtnShadow : clBtnHighlight);
        c.MoveTo(r.Left, r.Bottom - 1);
        c.LineTo(r.Left, r.Top);
        c.LineTo(r.Right - 1, r.Top);
        c.Pen().SetColor(down_ ? clBtnHighlight : clBtnShadow);
        c.LineTo(r.Right - 1, r.Bottom - 1);
        c.LineTo(r.Left, r.Bottom - 1);
    }
    if (!Caption().empty()) {
        TRect tr = r;
        c.Brush().SetStyle(Graphics::bsClear);
        c.Font().Assign(Font());
        c.DrawText(Caption(), tr, GDI::DT_CENTER | GDI::DT_VCENTER | GDI::DT_SINGLELINE);
    }
}

// ============================================================ TRzSpinEdit

TRzSpinEdit::TRzSpinEdit(TComponent *AOwner) : TRzCustomEdit(AOwner)
{
    up_ = new TRzRapidFireButton(this);
    up_->SetParent(this);
    up_->OnClick = [this](TObject *) { StepUp(); };
    down_ = new TRzRapidFireButton(this);
    down_->SetParent(this);
    down_->OnClick = [this](TObject *) { StepDown(); };
    SetAlignment(Controls::taRightJustify);
    SetWidth(47);
    SetValue(0);
    PositionButtons();
}

TRzSpinEdit::~TRzSpinEdit() = default;

std::string TRzSpinEdit::FormatValue(long double V) const
{
    return SysUtils::FloatToStrF(V, SysUtils::TFloatFormat::ffFixed, 18, std::min(decimals_, 18), Locale());
}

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

long double TRzSpinEdit::Value() const
{
    const std::string t = Text();
    if (t.empty())
        return AllowBlank ? BlankValue : min_;
    long double v;
    if (!SysUtils::TryStrToFloat(t, v, Locale()))
        return min_;
    // A typed value outside the range reads as typed, so that the window can tell the
    // user; it is clamped when it is written back (on leaving the edit, a step or a setter).
    return v;
}

void TRzSpinEdit::SetValue(long double X)
{
    const bool remember = Parent() != nullptr;
    const int p = SelStart();
    const bool noSelection = SelLength() == 0;
    const int len = static_cast<int>(Text().size());
    filtering_ = true;
    {
        TOnExit restored([&] { filtering_ = false; });
        SetText(FormatValue(ClampValue(X)));
    }
    if (remember && noSelection) {
        const int len2 = static_cast<int>(Text().size());
        SetSelStart(std::max(0, len2 == len ? p : len2 > len ? p + 1 : p - 1));
    }
}

void TRzSpinEdit::SetMin(long double X)
{
    if (X == min_)
        return;
    min_ = X;
    if (X > max_)
        max_ = X;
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

long long TRzSpinEdit::GetIntegerValue() const { return SysUtils::Round(Value()); }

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
    SetValue(this->Value());
}

void TRzSpinEdit::SetIntegersOnly(bool Value)
{
    if (integersOnly_ == Value)
        return;
    integersOnly_ = Value;
    if (Value) {
        decimals_ = 0;
        SetValue(static_cast<long double>(SysUtils::Round(this->Value())));
    }
}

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
    const long double v = Value() + Amount;
    if (Changing(v)) {
        SetValue(v);
        ButtonClick(sbUp);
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
        ButtonClick(sbDown);
    }
}

bool TRzSpinEdit::IsValidChar(char C) const
{
    const char sep = Locale().DecimalSeparator;
    const std::string t = Text();
    const bool inSet = (C >= '0' && C <= '9') || C == '+' || C == '-' || (!integersOnly_ && C == sep);
    bool valid = inSet || (static_cast<unsigned char>(C) < 32 && C != '\r');
    if (valid && C == sep) {
        const bool hasSep = t.find(sep) != std::string::npos;
        valid = SelLength() > 0 ? (!hasSep || SelText().find(sep) != std::string::npos) : !hasSep;
    }
    if (valid && (C == '+' || C == '-')) {
        const bool signed_ = t.find_first_of("+-") != std::string::npos;
        valid = (SelStart() == 0 && !signed_) || (SelLength() > 0 && SelLength() == static_cast<int>(t.size()));
    }
    if (!AllowKeyEdit && (C == '\b' || static_cast<unsigned char>(C) >= 32))
        valid = false;
    return valid;
}

void TRzSpinEdit::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzCustomEdit::KeyDown(Key, Shift);
    if (Key == VK::DELETE_ && !AllowKeyEdit) {
        Key = 0;
        InvalidKeyBeep();
    }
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
            filtering_ = true;
            SetText(kept);
            filtering_ = false;
            return;
        }
    }
    lastText_ = Text();
    TRzCustomEdit::Change();
}

void TRzSpinEdit::CMExit()
{
    TRzCustomEdit::CMExit();
    if (AllowBlank && Text().empty())
        return;
    SetValue(Value());
}

bool TRzSpinEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    TRzCustomEdit::DoMouseWheelDown(Shift, MousePos);
    DecrementValue(Shift.Contains(ssCtrl) ? PageSize : Increment);
    return true;
}

bool TRzSpinEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    TRzCustomEdit::DoMouseWheelUp(Shift, MousePos);
    IncrementValue(Shift.Contains(ssCtrl) ? PageSize : Increment);
    return true;
}

void TRzSpinEdit::Resize()
{
    TRzCustomEdit::Resize();
    PositionButtons();
}

void TRzSpinEdit::ReadOnlyChanged()
{
    TRzCustomEdit::ReadOnlyChanged();
    PositionButtons();
}

void TRzSpinEdit::PositionButtons()
{
    if (!up_ || !down_)
        return;
    const bool visible = !IsReadOnly();
    up_->SetVisible(visible);
    down_->SetVisible(visible);
    const int w = 17;
    const int h = std::max(1, Height() - 4);
    up_->SetBounds(Width() - w - 2, 0, w, h / 2);
    down_->SetBounds(Width() - w - 2, h / 2, w, h - h / 2);
    SetMargins(0, visible ? w + 2 : 0);
}

// ============================================================ TRzSpinner

TRzSpinner::TRzSpinner(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 80, 20);
}

void TRzSpinner::SetValue(int Value)
{
    Value = std::clamp(Value, min_, std::max(min_, max_));
    if (Value == value_)
        return;
    value_ = Value;
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TRzSpinner::SetMin(int Value)
{
    min_ = Value;
    if (max_ < min_)
        max_ = min_;
    SetValue(value_);
}

void TRzSpinner::SetMax(int Value)
{
    max_ = Value;
    if (min_ > max_)
        min_ = max_;
    SetValue(value_);
}

void TRzSpinner::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK::UP: case VK::RIGHT: SetValue(value_ + Increment); Key = 0; break;
    case VK::DOWN: case VK::LEFT: SetValue(value_ - Increment); Key = 0; break;
    case VK::PRIOR: SetValue(value_ + PageSize); Key = 0; break;
    case VK::NEXT: SetValue(value_ - PageSize); Key = 0; break;
    default: break;
    }
}

void TRzSpinner::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    const int bw = Height();
    if (X < bw)
        SetValue(value_ - Increment);
    else if (X >= Width() - bw)
        SetValue(value_ + Increment);
}

void TRzSpinner::Paint()
{
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    c.Brush().SetColor(Color());
    c.FillRect(r);
    const int bw = r.Height();
    Arrow(c, Rect(0, 0, bw, bw), 2, Enabled() ? clBtnText : clGrayText);
    Arrow(c, Rect(r.Right - bw, 0, r.Right, bw), 3, Enabled() ? clBtnText : clGrayText);
    TRect tr(bw, 0, r.Right - bw, r.Bottom);
    c.Font().Assign(Font());
    c.Brush().SetStyle(Graphics::bsClear);
    c.DrawText(std::to_string(value_), tr, GDI::DT_CENTER | GDI::DT_VCENTER | GDI::DT_SINGLELINE);
    if (Focused()) {
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(Color());
        c.DrawFocusRect(TRect(bw + 1, 2, r.Right - bw - 1, r.Bottom - 2));
    }
}
