#include "controls/RzButton.h"

#include "controls/RzGrafx.h"
#include "controls/RzSpnEdt.h"

#include "platform/graphics/Graphics.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/PaintRegions.h"
#include "platform/rtl/ScopeGuards.h"

#include <array>

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;

TRzCustomButton::TRzCustomButton(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{Controls::csCaptureMouse, Controls::csSetCaption, Controls::csDoubleClicks});
    SetBounds(0, 0, 115, 17);
    SetTabStop(true);
    RecordDefaults();
}

TRzCustomButton::~TRzCustomButton() = default;

void TRzCustomButton::SetTransparent(bool Value)
{
    if (transparent_ == Value)
        return;
    transparent_ = Value;
    Invalidate();
}

bool TRzCustomButton::UseThemes() const { return themeAware_ && ThemesEnabled(); }

void TRzCustomButton::HotColors(TColor &S, TColor &E) const
{
    if (hotTrackColorType_ == htctActual) {
        E = hotTrackColor_;
        S = MixColors(clWhite, hotTrackColor_, 190);
    } else {
        S = OppositeHueColor(hotTrackColor_, 180);
        E = DarkerShade(S, 30);
    }
}

void TRzCustomButton::DrawCaption(TCanvas &C, TRect R, unsigned Flags)
{
    C.Brush().SetStyle(bsClear);
    C.Font().Assign(Font());
    const std::string text = Caption();
    TRect m = R;
    const int h = DrawTextIn(C, text, m,
                             GDI::DT_CALCRECT | GDI::DT_EXPANDTABS | GDI::DT_WORDBREAK | GDI::DT_VCENTER | GDI::DT_CENTER);
    switch (alignmentVertical_) {
    case avTop: R.Bottom = R.Top + h; break;
    case avCenter:
        R.Top = (R.Top + R.Bottom - h) / 2;
        R.Bottom = R.Top + h;
        break;
    case avBottom: R.Top = R.Bottom - h - 1; break;
    }
    auto copy = [&](int dx, int dy, TColor color) {
        TRect q(R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy);
        C.Font().SetColor(color);
        C.DrawText(text, q, Flags);
    };
    if (Enabled()) {
        if (textStyle_ == tsRaised || textStyle_ == tsRecessed) {
            const TColor light = textStyle_ == tsRaised ? textHighlightColor_ : textShadowColor_;
            const TColor dark = textStyle_ == tsRaised ? textShadowColor_ : textHighlightColor_;
            if (textStyle_ == tsRecessed || !lightTextStyle_)
                copy(1, 1, dark);
            if (textStyle_ == tsRaised || !lightTextStyle_)
                copy(-1, -1, light);
        } else if (textStyle_ == tsShadow) {
            if (Flags & GDI::DT_RIGHT)
                copy(0, textShadowDepth_, textShadowColor_);
            else
                copy(textShadowDepth_, textShadowDepth_, textShadowColor_);
        }
        C.Font().SetColor(Font().Color());
        if (Flags & GDI::DT_RIGHT)
            R = TRect(R.Left - textShadowDepth_, R.Top, R.Right - textShadowDepth_, R.Bottom);
    } else {
        C.Font().SetColor(ColorsAlike(Color(), clGrayText) ? cl3DDkShadow : clGrayText);
    }
    C.DrawText(text, R, Flags);
    C.Brush().SetStyle(bsSolid);
}

void TRzCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != Controls::mbLeft || !Enabled())
        return;
    mouseDownFlag_ = true;
    if (CanFocus() && !Focused()) {
        SetFocus();
        // A control that would not let the focus go keeps it, and the press pushes nothing.
        if (!Focused()) {
            mouseDownFlag_ = false;
            return;
        }
    }
    showDown_ = true;
    RefreshAfterClick();
    dragging_ = true;
}

void TRzCustomButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!dragging_)
        return;
    const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
    if (inside != showDown_) {
        showDown_ = inside;
        RefreshAfterClick();
    }
}

void TRzCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (dragging_) {
        dragging_ = false;
        showDown_ = false;
        if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight())
            PerformClick();
        RefreshAfterClick();
    }
    mouseDownFlag_ = false;
}

void TRzCustomButton::CMMouseEnter()
{
    mouseOver_ = true;
    TCustomControl::CMMouseEnter();
    if (OnMouseEnter)
        OnMouseEnter(this);
    if (hotTrack_ || UseThemes())
        InvalidateContent();
}

void TRzCustomButton::InvalidateContent() { PaintRegions::InvalidateRect(*this, ContentRect()); }

void TRzCustomButton::CMMouseLeave()
{
    mouseOver_ = false;
    TCustomControl::CMMouseLeave();
    if (OnMouseLeave)
        OnMouseLeave(this);
    if (hotTrack_ || UseThemes())
        InvalidateContent();
}

void TRzCustomButton::CMEnabledChanged()
{
    TCustomControl::CMEnabledChanged();
    Invalidate();
    // A disabled button cannot keep the keyboard: the next control of the window takes it
    // (or none, when no other can).
    if (!Enabled() && Parent() && Focused())
        if (auto *window = dynamic_cast<TWinControl *>(TopLevel()); window && window != this)
            if (!window->SelectNext(this, true, true))
                window->SetActiveControl(nullptr);
}

void TRzCustomButton::CMTextChanged()
{
    TCustomControl::CMTextChanged();
    Invalidate();
}

void TRzCustomButton::CMEnter()
{
    TCustomControl::CMEnter();
    RepaintButton();
}

void TRzCustomButton::CMExit()
{
    TCustomControl::CMExit();
    RepaintButton();
}

// ============================================================ TRzButton

namespace {

// The buttons of the window Control is on, whichever parent holds them.
template <typename F>
void ForEachButton(TControl *Control, F &&Each)
{
    TControl *top = Control->TopLevel();
    auto *root = dynamic_cast<TWinControl *>(top);
    if (!root)
        return;
    std::vector<TWinControl *> pending{root};
    while (!pending.empty()) {
        TWinControl *w = pending.back();
        pending.pop_back();
        for (int i = 0; i < w->ControlCount(); ++i) {
            TControl *c = w->Controls(i);
            if (auto *b = dynamic_cast<TRzButton *>(c))
                Each(b);
            if (auto *wc = dynamic_cast<TWinControl *>(c))
                pending.push_back(wc);
        }
    }
}

} // namespace

TRzButton::TRzButton(TComponent *AOwner) : TRzCustomButton(AOwner)
{
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
    RecordDefaults();
}

TRzButton::~TRzButton() = default;

void TRzButton::SetDefault(bool Value)
{
    if (default_ == Value)
        return;
    default_ = Value;
    FocusChanged();
}

void TRzButton::FocusChanged()
{
    ForEachButton(this, [](TRzButton *b) { b->Invalidate(); });
    Invalidate();
}

bool TRzButton::Active() const
{
    auto *top = dynamic_cast<TWinControl *>(TopLevel());
    TWinControl *focused = top ? top->ActiveControl() : nullptr;
    if (focused && (dynamic_cast<TRzButton *>(focused) || dynamic_cast<TButton *>(focused)))
        return focused == this;
    return default_;
}

void TRzButton::SetHotTrack(bool Value)
{
    TRzCustomButton::SetHotTrack(Value);
    SetTransparent(Value);
}

void TRzButton::SetGroupIndex(int Value)
{
    if (groupIndex_ == Value)
        return;
    groupIndex_ = Value;
    if (Value == 0)
        down_ = false;
    NotifyGroup();
    Invalidate();
}

void TRzButton::SetAllowAllUp(bool Value)
{
    if (allowAllUp_ == Value)
        return;
    allowAllUp_ = Value;
    NotifyGroup();
}

void TRzButton::SetDown(bool Value)
{
    if (groupIndex_ == 0)
        Value = false;
    if (Value == down_ || (down_ && !allowAllUp_ && groupIndex_ != 0))
        return;
    down_ = Value;
    Invalidate();
    if (Value)
        NotifyGroup();
}

void TRzButton::NotifyGroup()
{
    if (groupIndex_ == 0 || !Parent())
        return;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto *b = dynamic_cast<TRzButton *>(Parent()->Controls(i)); b && b != this)
            b->GroupChanged(this);
}

void TRzButton::GroupChanged(TRzButton *Sender)
{
    if (Sender->groupIndex_ != groupIndex_)
        return;
    if (Sender->down_ && down_) {
        down_ = false;
        Invalidate();
    }
    allowAllUp_ = Sender->allowAllUp_;
}

void TRzButton::PerformClick()
{
    if (groupIndex_ != 0)
        SetDown(!down_);
    else
        RefreshAfterClick();
    const TFlagGuard clicking(clicking_);
    Click();
}

void TRzButton::Click()
{
    if (TCustomForm *f = ParentForm())
        f->SetModalResult(modalResult_);
    TRzCustomButton::Click();
}

bool TRzButton::CMDialogKey(std::uint16_t Key, TShiftState Shift)
{
    if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || !CanFocus())
        return false;
    if ((Key == VK::RETURN && Active()) || (Key == VK::ESCAPE && cancel_)) {
        Click();
        return true;
    }
    return false;
}

bool TRzButton::CMDialogChar(char Key)
{
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return false;
    Click();
    return true;
}

void TRzButton::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    if (Key == VK::SPACE && !Shift.Contains(ssAlt)) {
        keyToggle_ = true;
        showDown_ = true;
        RefreshAfterClick();
    }
    TRzCustomButton::KeyDown(Key, Shift);
}

void TRzButton::KeyUp(std::uint16_t &Key, TShiftState Shift)
{
    if (Key == VK::SPACE) {
        showDown_ = false;
        if (keyToggle_)
            PerformClick();
        RefreshAfterClick();
    }
    TRzCustomButton::KeyUp(Key, Shift);
}

void TRzButton::CMEnter()
{
    TRzCustomButton::CMEnter();
    FocusChanged();
}

void TRzButton::CMExit()
{
    TRzCustomButton::CMExit();
    keyToggle_ = false;
    showDown_ = false;
    RefreshAfterClick();
    FocusChanged();
}

void TRzButton::DefineProperties(TFiler *Filer)
{
    TRzCustomButton::DefineProperties(Filer);
    Filer->DefineProperty("FrameFlat", [this](TReader &R) { SetHotTrack(R.ReadBoolean()); }, nullptr, false);
}

TRect TRzButton::FaceContentRect() const
{
    TRect r(5, 5, ClientWidth() - 5, ClientHeight() - 5);
    if (!HotTrack() && !UseThemes() && ((groupIndex_ != 0 && down_) || showDown_))
        r = TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    return r;
}

void TRzButton::BuildDownPattern(TBitmap &Bitmap) const
{
    Bitmap.SetSize(8, 8);
    const TColor face = ColorToRGB(Color());
    const TColor dot = face == TColor(0xC0C0C0) ? TColor(0x808080) : TColor(0xC0C0C0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            Bitmap.Canvas().SetPixel(x, y, (x % 2) == (y % 2) ? dot : face);
}

void TRzButton::PaintHotTrackLook(TCanvas &C, TRect &R)
{
    const TColor parent = Parent() ? Parent()->Color() : clBtnFace;
    // The rounded corners show the parent.
    C.Brush().SetColor(parent);
    C.FillRect(R);
    const TColor dark = Enabled() ? DarkerShade(parent, 20) : parent;
    const TColor light = Enabled() ? LighterShade(parent, 20) : parent;
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        C.Pen().SetColor(color);
        C.MoveTo(x1, y1);
        C.LineTo(x2, y2);
    };
    line(dark, R.Left, R.Top + 2, R.Left, R.Bottom - 2);
    line(dark, R.Left + 2, R.Top, R.Right - 2, R.Top);
    line(light, R.Right - 1, R.Top + 2, R.Right - 1, R.Bottom - 2);
    line(light, R.Left + 2, R.Bottom - 1, R.Right - 2, R.Bottom - 1);
    C.SetPixel(R.Left + 1, R.Top + 1, dark);
    C.SetPixel(R.Right - 2, R.Top + 1, dark);
    C.SetPixel(R.Left + 1, R.Bottom - 2, dark);
    C.SetPixel(R.Right - 2, R.Bottom - 2, light);
    R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);

    TColor frame = frameColor_;
    if (!Enabled())
        frame = Color() == clBtnFace ? LighterShade(clBtnShadow, 30) : DarkerShade(Color(), 80);
    line(frame, R.Left, R.Top + 1, R.Left, R.Bottom - 1);
    line(frame, R.Left + 1, R.Top, R.Right - 1, R.Top);
    line(frame, R.Right - 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    line(frame, R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom - 1);
    R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);

    if (!Enabled() || Pressed()) {
        C.Brush().SetColor(Enabled() ? DarkerShade(Color(), 10) : Color());
        C.FillRect(R);
        return;
    }
    line(DarkerShade(Color(), 20), R.Left, R.Bottom - 2, R.Right, R.Bottom - 2);
    line(DarkerShade(Color(), 30), R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
    const TRect face(R.Left, R.Top, R.Right, R.Bottom - 2);
    if (FullColorDisplay)
        RzGrafx::ShadeRect(C, face, gdHorizontalEnd, 1, DarkerShade(Color(), 10), LighterShade(Color(), 30));
    else {
        C.Brush().SetColor(Color());
        C.FillRect(face);
    }
    if (MouseOverButton()) {
        TColor s, e;
        HotColors(s, e);
        PaintHighlightRing(C, R, gdHorizontalEnd, e, s);
    } else if (groupIndex_ == 0 && (Active() || Focused())) {
        TColor h = HighlightColor();
        if (ColorsAlike(h, clBtnFace))
            h = DarkerShade(h, 30);
        const TColor k = LighterShade(Color(), 30);
        PaintHighlightRing(C, R, gdHorizontalEnd, MixColors(h, k, 160), MixColors(h, k, 60));
    }
}

void TRzButton::PaintClassicLook(TCanvas &C, TRect &R)
{
    if (groupIndex_ == 0 && (((Active() || Focused()) && !showDown_) || clicking_))
        R = PaintSides(C, R, clWindowFrame, clWindowFrame, SidesAll);
    const bool grouped = groupIndex_ != 0;
    if (Color() == clBtnFace) {
        if (grouped)
            R = PaintFrameStyle(C, R, Pressed() ? fsLowered : fsButtonUp);
        else
            R = PaintButtonBevel(C, R, showDown_);
    } else if (!grouped)
        R = PaintTintedButtonBorder(C, R, Color(), showDown_);
    else if (Pressed())
        R = PaintTintedFrameStyle(C, R, Color(), fsLowered);
    else
        R = PaintTintedButtonBorder(C, R, Color(), false);
    C.Brush().SetColor(Color());
    C.FillRect(R);
}

void TRzButton::Paint()
{
    TCanvas &C = Canvas();
    const int inset = HotTrack() || UseThemes() ? 3 : 4;
    TRect f(inset, inset, ClientWidth() - inset, ClientHeight() - inset);
    if (groupIndex_ != 0 && Pressed())
        f = TRect(f.Left + 1, f.Top + 1, f.Right + 1, f.Bottom + 1);
    TRect r(0, 0, ClientWidth(), ClientHeight());
    if (HotTrack())
        PaintHotTrackLook(C, r);
    else
        PaintClassicLook(C, r);
    if (groupIndex_ != 0 && down_ && showDownPattern_) {
        TBitmap pattern;
        BuildDownPattern(pattern);
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                C.SetPixel(x, y, pattern.Canvas().GetPixel(x % 8, y % 8));
    }
    C.Font().Assign(Font());
    C.Brush().SetColor(Color());
    DrawButtonCaption(C);
    if (Focused() && showFocusRect_)
        PaintDottedFocus(C, f);
    TRzCustomButton::Paint();
}

void TRzButton::DrawButtonCaption(TCanvas &C)
{
    unsigned flags = GDI::DT_EXPANDTABS | GDI::DT_WORDBREAK;
    if (alignment_ == taRightJustify)
        flags |= GDI::DT_RIGHT;
    else if (alignment_ == taCenter)
        flags |= GDI::DT_CENTER;
    DrawCaption(C, FaceContentRect(), flags);
}

// ============================================================ TRzBitBtn

namespace {

struct TStockKind {
    const char *caption;
    TModalResult result;
};
const std::array<TStockKind, 11> StockKinds{{{"", Dialogs::mrNone},
                                             {"OK", Dialogs::mrOk},
                                             {"Cancel", Dialogs::mrCancel},
                                             {"&Help", Dialogs::mrNone},
                                             {"&Yes", Dialogs::mrYes},
                                             {"&No", Dialogs::mrNo},
                                             {"&Close", Dialogs::mrNone},
                                             {"Abort", Dialogs::mrAbort},
                                             {"&Retry", Dialogs::mrRetry},
                                             {"&Ignore", Dialogs::mrIgnore},
                                             {"&All", Dialogs::mrAll}}};

bool KindIsDefault(TBitBtnKind K) { return K == Buttons::bkOK || K == Buttons::bkYes; }
bool KindIsCancel(TBitBtnKind K) { return K == Buttons::bkCancel || K == Buttons::bkNo; }

// The mark of a stock kind in a 16 x 16 cell at X, in Color.
void DrawStockMark(TCanvas &C, TBitBtnKind Kind, int X, TColor Color)
{
    C.Pen().SetColor(Color);
    C.Pen().SetWidth(2);
    auto line = [&](int x1, int y1, int x2, int y2) {
        C.MoveTo(X + x1, y1);
        C.LineTo(X + x2, y2);
    };
    switch (Kind) {
    case Buttons::bkOK:
    case Buttons::bkYes:
        line(3, 8, 6, 11);
        line(6, 11, 12, 4);
        break;
    case Buttons::bkAll:
        line(1, 8, 4, 11);
        line(4, 11, 9, 4);
        line(6, 8, 9, 11);
        line(9, 11, 14, 4);
        break;
    case Buttons::bkCancel:
    case Buttons::bkNo:
    case Buttons::bkAbort:
        line(4, 4, 12, 12);
        line(12, 4, 4, 12);
        break;
    case Buttons::bkHelp:
        line(5, 5, 7, 3);
        line(7, 3, 10, 3);
        line(10, 3, 11, 6);
        line(11, 6, 8, 9);
        line(8, 9, 8, 11);
        line(8, 13, 8, 14);
        break;
    case Buttons::bkClose:
        line(4, 2, 4, 14);
        line(4, 2, 11, 2);
        line(11, 2, 11, 14);
        line(8, 8, 9, 8);
        break;
    case Buttons::bkRetry:
        line(4, 4, 12, 4);
        line(12, 4, 12, 12);
        line(12, 12, 4, 12);
        line(4, 12, 4, 8);
        line(4, 8, 2, 10);
        break;
    case Buttons::bkIgnore: line(3, 8, 13, 8); break;
    case Buttons::bkCustom: break;
    }
    C.Pen().SetWidth(1);
}

// The 32 x 16 strip of a stock kind: the mark in its colour, then greyed.
const TBitmap &StockGlyph(TBitBtnKind Kind)
{
    static std::array<std::unique_ptr<TBitmap>, 11> cache;
    std::unique_ptr<TBitmap> &entry = cache[static_cast<size_t>(Kind)];
    if (!entry) {
        static const std::array<TColor, 11> colors{0,        0x008000, 0x0000C0, 0x800000, 0x008000, 0x0000C0,
                                                   0x404040, 0x0000C0, 0x808000, 0x008080, 0x008000};
        entry = std::make_unique<TBitmap>(32, 16);
        TCanvas &c = entry->Canvas();
        c.Brush().SetColor(clOlive);
        c.FillRect(TRect(0, 0, 32, 16));
        DrawStockMark(c, Kind, 0, colors[static_cast<size_t>(Kind)]);
        DrawStockMark(c, Kind, 17, clBtnHighlight);
        DrawStockMark(c, Kind, 16, clBtnShadow);
    }
    return *entry;
}

} // namespace

TRzBitBtn::TRzBitBtn(TComponent *AOwner)
    : TRzButton(AOwner), glyph_(std::make_unique<TBitmap>()), imagesLink_(std::make_unique<TChangeLink>())
{
    imagesLink_->OnChange = [this] { Invalidate(); };
    RecordDefaults();
}

TRzBitBtn::~TRzBitBtn() = default;

void TRzBitBtn::DefineProperties(TFiler *Filer)
{
    TRzButton::DefineProperties(Filer);
    if (!storedGlyph_)
        storedGlyph_ = std::make_unique<RzSpnEdt::TStoredGlyph>();
    RzSpnEdt::DefineGlyph(
        Filer, "Glyph.Data", CurrentKind() == Buttons::bkCustom && !glyph_->Empty(),
        [this]() -> TBitmap & { return *glyph_; }, [this](const TBitmap &B) { SetGlyph(B); }, *storedGlyph_);
}

TBitBtnKind TRzBitBtn::CurrentKind() const
{
    if (kind_ != Buttons::bkCustom &&
        (Default() != KindIsDefault(kind_) || Cancel() != KindIsCancel(kind_) ||
         ModalResult() != StockKinds[static_cast<size_t>(kind_)].result || modifiedGlyph_))
        return Buttons::bkCustom;
    return kind_;
}

TBitBtnKind TRzBitBtn::Kind()
{
    kind_ = CurrentKind();
    return kind_;
}

std::optional<bool> TRzBitBtn::PropStored(std::string_view name) const
{
    using Classes::SameText;
    const TBitBtnKind kind = CurrentKind();
    if (kind != Buttons::bkCustom) {
        for (const char *own : {"Cancel", "Default", "Glyph", "ModalResult", "NumGlyphs"})
            if (SameText(name, own))
                return false;
        if (SameText(name, "Caption") && Caption() == StockKinds[static_cast<size_t>(kind)].caption)
            return false;
    }
    return TRzButton::PropStored(name);
}

void TRzBitBtn::SetKind(TBitBtnKind Value)
{
    if (kind_ == Value)
        return;
    if (Value != Buttons::bkCustom) {
        SetDefault(KindIsDefault(Value));
        SetCancel(KindIsCancel(Value));
        if (!IsLoading() || Caption().empty())
            SetCaption(StockKinds[static_cast<size_t>(Value)].caption);
        SetModalResult(StockKinds[static_cast<size_t>(Value)].result);
        glyph_->Assign(StockGlyph(Value));
        numGlyphs_ = 2;
        modifiedGlyph_ = false;
    }
    kind_ = Value;
    Invalidate();
}

void TRzBitBtn::SetGlyph(const TBitmap &Value)
{
    glyph_->Assign(Value);
    modifiedGlyph_ = true;
    GlyphChanged();
}

void TRzBitBtn::GlyphChanged()
{
    const int w = glyph_->Width(), h = glyph_->Height();
    if (h > 0 && w % h == 0) {
        const int n = w / h;
        numGlyphs_ = n >= 1 && n <= 4 ? n : 1;
    }
    Invalidate();
}

void TRzBitBtn::SetNumGlyphs(int Value) { Store(numGlyphs_, std::clamp(Value, 1, 4)); }

void TRzBitBtn::SetMargin(int Value)
{
    if (Value >= -1)
        Store(margin_, Value);
}

void TRzBitBtn::SetImages(TImageList *Value)
{
    if (images_ == Value)
        return;
    if (images_) {
        images_->UnRegisterChanges(imagesLink_.get());
        images_->RemoveFreeNotification(this);
    }
    images_ = Value;
    if (images_) {
        images_->RegisterChanges(imagesLink_.get());
        images_->FreeNotification(this);
    }
    Invalidate();
}

void TRzBitBtn::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzButton::Notification(AComponent, Operation);
    // The list is already being torn down: it has dropped the link itself.
    if (Operation == TOperation::opRemove && AComponent == images_) {
        images_ = nullptr;
        Invalidate();
    }
}

namespace {

// A glyph button's image follows the action's while the two agree.
class TBitBtnActionLink : public TControlActionLink {
public:
    explicit TBitBtnActionLink(TRzBitBtn *Client) : TControlActionLink(Client), button_(Client) {}
    bool IsImageIndexLinked() const override
    {
        return TControlActionLink::IsImageIndexLinked() && button_->ImageIndex() == CustomAction()->ImageIndex();
    }
    void SetImageIndex(int Value) override
    {
        if (IsImageIndexLinked())
            button_->SetImageIndex(Value);
    }

private:
    TRzBitBtn *button_;
};

} // namespace

std::unique_ptr<TControlActionLink> TRzBitBtn::CreateActionLink() { return std::make_unique<TBitBtnActionLink>(this); }

void TRzBitBtn::ActionChange(TBasicAction *Sender, bool CheckDefaults)
{
    TRzButton::ActionChange(Sender, CheckDefaults);
    if (auto *a = dynamic_cast<TCustomAction *>(Sender); a && (!CheckDefaults || imageIndex_ == -1))
        SetImageIndex(a->ImageIndex());
}

void TRzBitBtn::ChangeScale(int M, int D)
{
    if (D == 0)
        return;
    SetMargin(Graphics::MulDiv(margin_, M, D));
    SetSpacing(Graphics::MulDiv(spacing_, M, D));
}

TSize TRzBitBtn::GlyphSize() const
{
    if (UsesImageList())
        return TSize(images_->Width(), images_->Height());
    return TSize(glyph_->Width() / std::max(1, numGlyphs_), glyph_->Height());
}

int TRzBitBtn::CaptionHeight() const
{
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(Font());
    TRect r = TRzButton::FaceContentRect();
    return DrawTextIn(scratch.Canvas(), Caption(), r,
                      GDI::DT_CALCRECT | GDI::DT_EXPANDTABS | GDI::DT_WORDBREAK | GDI::DT_VCENTER | GDI::DT_CENTER);
}

TRect TRzBitBtn::FaceContentRect() const
{
    TRect r = TRzButton::FaceContentRect();
    if (!UsesImageList() && glyph_->Empty())
        return r;
    const TSize g = GlyphSize();
    if (margin_ >= 0) {
        switch (layout_) {
        case RzButton::blGlyphLeft: r.Left += margin_ + g.cx + spacing_; break;
        case RzButton::blGlyphRight: r.Right -= margin_ + g.cx + spacing_; break;
        case RzButton::blGlyphTop: r.Top += margin_ + g.cy + spacing_; break;
        case RzButton::blGlyphBottom: r.Bottom -= margin_ + g.cy + spacing_; break;
        }
        return r;
    }
    const int h = CaptionHeight();
    switch (layout_) {
    case RzButton::blGlyphLeft: r.Left += g.cx + spacing_ - 1; break;
    case RzButton::blGlyphRight: r.Right -= g.cx + spacing_ - 1; break;
    case RzButton::blGlyphTop:
        r.Top = r.Top + (Height() - h - g.cy - spacing_) / 2 + g.cy;
        r.Bottom = r.Top + h;
        break;
    case RzButton::blGlyphBottom:
        r.Top = r.Top + (Height() - h - g.cy - spacing_) / 2;
        r.Bottom = r.Top + h;
        break;
    }
    return r;
}

TRect TRzBitBtn::LayoutGlyphAndText() const
{
    TRect r = TRzButton::FaceContentRect();
    const bool themed = UseThemes();
    if (showDown_)
        r = themed ? TRect(r.Left - 1, r.Top, r.Right - 1, r.Bottom) : TRect(r.Left - 1, r.Top - 1, r.Right - 1, r.Bottom - 1);
    const TSize g = GlyphSize();
    if (margin_ >= 0) {
        switch (layout_) {
        case RzButton::blGlyphLeft: r.Left += margin_; break;
        case RzButton::blGlyphRight: r.Left = r.Right - margin_ - g.cx; break;
        case RzButton::blGlyphTop: r.Top += margin_; break;
        case RzButton::blGlyphBottom: r.Top = r.Bottom - margin_ - g.cy; break;
        }
    } else {
        const int h = CaptionHeight();
        switch (layout_) {
        case RzButton::blGlyphLeft: break;
        case RzButton::blGlyphRight: r.Left = r.Right - g.cx; break;
        case RzButton::blGlyphTop: r.Top = (Height() - h - g.cy - spacing_) / 2; break;
        case RzButton::blGlyphBottom: r.Top = r.Top + h + (Height() - h - g.cy - spacing_) / 2; break;
        }
    }
    if (layout_ == RzButton::blGlyphTop || layout_ == RzButton::blGlyphBottom)
        r.Left += (r.Right - r.Left - g.cx + 1) / 2;
    else
        r.Top += (r.Bottom - r.Top - g.cy + 1) / 2;
    r.Right = r.Left + g.cx;
    r.Bottom = r.Top + g.cy;
    if (showDown_)
        r = themed ? TRect(r.Left + 2, r.Top, r.Right + 2, r.Bottom) : TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    return r;
}

int TRzBitBtn::GlyphCell() const
{
    if (numGlyphs_ == 4 && Down())
        return 3;
    if (numGlyphs_ >= 3 && showDown_)
        return 2;
    if (numGlyphs_ >= 2 && !Enabled())
        return 1;
    return 0;
}

void TRzBitBtn::DrawButtonCaption(TCanvas &C)
{
    TRzButton::DrawButtonCaption(C);
    const TRect g = LayoutGlyphAndText();
    if (kind_ == Buttons::bkCustom && UsesImageList())
        DrawImageListGlyph(C, g);
    else if (!glyph_->Empty())
        DrawGlyph(C, g);
}

void TRzBitBtn::DrawImageListGlyph(TCanvas &C, const TRect &R)
{
    if (disabledIndex_ == -1)
        images_->Draw(C, R.Left, R.Top, imageIndex_, Enabled());
    else
        images_->Draw(C, R.Left, R.Top, Enabled() ? imageIndex_ : disabledIndex_, true);
}

void TRzBitBtn::DrawGlyph(TCanvas &C, const TRect &R)
{
    const TSize g = GlyphSize();
    const int cell = GlyphCell();
    TBitmap scratch(g.cx, g.cy);
    scratch.Canvas().CopyRect(TRect(0, 0, g.cx, g.cy), C, R);
    RzGrafx::StretchTransparentBitmap(scratch.Canvas(), *glyph_, TRect(0, 0, g.cx, g.cy), glyph_->TransparentColor(),
                                      TRect(cell * g.cx, 0, (cell + 1) * g.cx, g.cy));
    C.Draw(R.Left, R.Top, &scratch);
}
