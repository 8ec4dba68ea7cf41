/*
 * Adds frames, drop buttons and a colour chooser to the edit controls. TRzNonClientBand lies over
 * its whole owner, but its window region leaves out the middle, so it paints and takes the mouse
 * only along the edges and over the drop button. A press there, Alt+Down or F4 leads to
 * PerformDropDown, which sets the state flags, runs DropDown and CloseUp, and clears the flags
 * however they end. TRzColorEdit replaces the dropping step with a colour popup and paints the
 * chosen colour where text would be. dropButtonVisible_ holds what was asked for and
 * showDropButton_ what is on show, which lets a read-only edit hide its button and get it back.
 */
#include "controls/RzEdit.h"

#include "controls/RzBorder.h"
#include "controls/RzPopups.h"

#include <algorithm>

namespace {
// The width of the system's scroll-bar arrows, which the drop button takes.
constexpr int ScrollArrowWidth = RzEdit::DropButtonWidth;
// The function keys have consecutive codes, so F4 is three after F1.
constexpr std::uint16_t KeyF4 = VK::F1 + 3;
} // namespace

// ============================================================ TRzNonClientBand

TRzNonClientBand::TRzNonClientBand(TWinControl *AOwner) : TCustomControl(AOwner)
{
    SetTabStop(false);
    SetParent(AOwner);
}

void TRzNonClientBand::Fit(int Width, int RightExtra)
{
    // The parent must be set and be a TWinControl, which the constructor sees to; the cast does
    // not check it.
    const auto *owner = static_cast<const TWinControl *>(Parent());
    const TRect all(0, 0, owner->Width(), owner->Height());
    // Skips rebuilding the region when neither the border nor the owner's size has changed.
    if (Width == width_ && RightExtra == rightExtra_ && all == fitted_)
        return;
    width_ = Width;
    rightExtra_ = RightExtra;
    fitted_ = all;
    SetBounds(0, 0, all.Right, all.Bottom);
    // For an owner of 100 by 24, a Width of 2 and a RightExtra of 17, the opening is (2, 2, 81,
    // 22). The band keeps 2 pixels on three sides and 19 on the right.
    const TRect inner(Width, Width, all.Right - Width - RightExtra, all.Bottom - Width);
    TRegion band = TRegion::CreateRect(all);
    // An owner too small to have an inside keeps the full rectangle as its band.
    if (!inner.IsEmpty())
        band.Combine(TRegion::CreateRect(all), TRegion::CreateRect(inner), Regions::RGN_DIFF);
    SetWindowRgn(&band);
}

void TRzNonClientBand::Paint()
{
    if (OnPaintBand)
        OnPaintBand(Canvas());
}

void TRzNonClientBand::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // The flag is true for a press, and MouseUp sends false, so one handler serves both.
    if (OnBandMouse)
        OnBandMouse(Button, true, X, Y);
}

void TRzNonClientBand::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (OnBandMouse)
        OnBandMouse(Button, false, X, Y);
}

// ============================================================ TRzCustomEdit

TRzCustomEdit::TRzCustomEdit(TComponent *AOwner) : TRzFramed<TCustomEdit>(AOwner)
{
    UseNonClientBand();
    RecordDefaults();
}

void TRzCustomEdit::SetReadOnly(bool Value)
{
    if (Value == TCustomEdit::ReadOnly())
        return;
    TCustomEdit::SetReadOnly(Value);
    ReadOnlyChanged();
}

void TRzCustomEdit::ReadOnlyChanged()
{
    // Goes by IsReadOnly() and not by the value just set. Hiding leaves dropButtonVisible_ alone,
    // so RestoreDropButton knows whether there was a button to bring back.
    if (IsReadOnly())
        HideDropButton();
    else
        RestoreDropButton();
    UpdateColors();
    InvalidateFrame();
}

void TRzCustomEdit::SetTextHint(const std::string &Value)
{
    if (textHint_ == Value)
        return;
    textHint_ = Value;
    // While loading, the text is only stored.
    if (!IsLoading())
        ApplyTextHint();
}

void TRzCustomEdit::SetTextHintVisibleOnFocus(bool Value)
{
    if (textHintVisibleOnFocus_ == Value)
        return;
    textHintVisibleOnFocus_ = Value;
    if (!IsLoading())
        ApplyTextHint();
}

void TRzCustomEdit::ApplyTextHint()
{
    // Unless it may show on focus, the hint is blanked while the control is entered. The result
    // depends on InControl(), so CMEnter and CMExit both call this again; textHint_ keeps the real
    // text.
    TCustomEdit::SetTextHint(InControl() && !textHintVisibleOnFocus_ ? std::string() : textHint_);
}

void TRzCustomEdit::CMEnter()
{
    TRzFramed<TCustomEdit>::CMEnter();
    ApplyTextHint();
}

void TRzCustomEdit::ValidateError()
{
    std::string message;
    if (OnGetErrorText)
        OnGetErrorText(this, message);
    // A message from the handler replaces the standard error. An empty one falls back to the
    // inherited behaviour.
    if (!message.empty())
        throw EDBEditError(message);
    TRzFramed<TCustomEdit>::ValidateError();
}

void TRzCustomEdit::CMExit()
{
    TRzFramed<TCustomEdit>::CMExit();
    ApplyTextHint();
    // An open popup may take the focus, and the button must then stay down until PerformDropDown
    // releases it.
    if (!droppedDown_)
        buttonDown_ = false;
}

void TRzCustomEdit::UpdateMouseState(bool IsMouse, bool Value)
{
    TRzFramed<TCustomEdit>::UpdateMouseState(IsMouse, Value);
    // Repaints only where hovering can change the look: a button on show, flat or with a
    // hot-tracked frame, and not held down.
    if (showDropButton_ && (flatButtons_ || FrameHotTrack()) && !buttonDown_)
        InvalidateFrame();
}

void TRzCustomEdit::SetDropButtonVisible(bool Value)
{
    if (dropButtonVisible_ == Value)
        return;
    dropButtonVisible_ = Value;
    SetDropButtonShown(Value);
}

void TRzCustomEdit::SetDropButtonShown(bool Value)
{
    if (showDropButton_ == Value)
        return;
    showDropButton_ = Value;
    // The right margin keeps the text clear of the button, and the band must be refitted to cover
    // the new width.
    SetMargins(LeftMargin(), Value ? ScrollArrowWidth : 0);
    UpdateBand();
}

void TRzCustomEdit::HideDropButton()
{
    if (dropButtonVisible_)
        SetDropButtonShown(false);
}

void TRzCustomEdit::RestoreDropButton()
{
    if (dropButtonVisible_)
        SetDropButtonShown(true);
}

void TRzCustomEdit::SetFlatButtons(bool Value)
{
    if (flatButtons_ == Value)
        return;
    flatButtons_ = Value;
    InvalidateFrame();
}

int TRzCustomEdit::BandRightExtra() const { return showDropButton_ ? ScrollArrowWidth : 0; }

TRect TRzCustomEdit::DropButtonRect() const
{
    if (!showDropButton_)
        return TRect();
    // With an arrow width of 17, an edit of 100 by 24 has its button at (81, 2, 98, 22), inside a
    // 2-pixel border.
    return TRect(Width() - 2 - ScrollArrowWidth, 2, Width() - 2, Height() - 2);
}

void TRzCustomEdit::PaintNonClient(TCanvas &Canvas)
{
    TRzFramed<TCustomEdit>::PaintNonClient(Canvas);
    if (!FrameVisible() || UsesThemedFrame())
        RzCommon::PaintThreeDBevel(Canvas, Rect(0, 0, Width(), Height()), true);
    // Drawn last so that the button lies on top of the frame.
    if (showDropButton_)
        DrawFrameAndButton(Canvas, DropButtonRect());
}

// Draws one of three looks: raised, flat under the mouse or focus, and flat at rest, which has no
// border. Each border call returns the rectangle left inside it, and assigning that to B keeps the
// fill from covering the border.
void RzEdit::PaintDropButton(TCanvas &Canvas, TRect B, bool Flat, bool Hot, bool Down, TColor FlatButtonColor,
                             TColor Face, bool Enabled)
{
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    if (!Flat) {
        B = Down ? RzCommon::PaintBoxLine(Canvas, B, clBtnShadow) : RzCommon::PaintFrameStyle(Canvas, B, RzCommon::fsButtonUp);
        Canvas.Brush().SetColor(clBtnFace);
    } else if (Hot) {
        // For the plain button face, swapping highlight and shadow makes the bevel look pressed
        // in. Other colours get a tinted frame instead.
        if (FlatButtonColor == clBtnFace) {
            B = RzCommon::PaintBevel(Canvas, B, Down ? clBtnShadow : clBtnHighlight, Down ? clBtnHighlight : clBtnShadow,
                                     RzCommon::SidesAll, 1);
        } else
            B = RzCommon::PaintTintedFrameStyle(Canvas, B, FlatButtonColor, Down ? RzCommon::fsStatus : RzCommon::fsPopup);
        Canvas.Brush().SetColor(FlatButtonColor);
    } else
        Canvas.Brush().SetColor(Face);
    Canvas.FillRect(B);
    RzCommon::PaintDropDownArrow(Canvas, B, 0, Enabled);
}

void TRzCustomEdit::DrawFrameAndButton(TCanvas &Canvas, TRect B)
{
    RzEdit::PaintDropButton(Canvas, B, flatButtons_, InControl() || OverControl(), buttonDown_, FlatButtonColor,
                            StateColor(), Enabled());
}

void TRzCustomEdit::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TRzCustomEdit::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TRzCustomEdit::PerformDropDown()
{
    // droppedDown_ also blocks a second drop-down from a key or click that arrives while the first
    // is open.
    if (!showDropButton_ || droppedDown_)
        return;
    // A failing handler still leaves the button up and the edit closed.
    TOnExit closed([this] {
        droppedDown_ = false;
        buttonDown_ = false;
        InvalidateFrame();
    });
    droppedDown_ = true;
    buttonDown_ = true;
    InvalidateFrame();
    // DropDown is treated as finished when it returns, so CloseUp follows directly. If DropDown
    // throws, CloseUp is skipped but the guard above still runs.
    DropDown();
    CloseUp();
}

void TRzCustomEdit::BandMouse(TMouseButton Button, bool Pressed, int X, int Y)
{
    if (!Pressed || Button != Controls::mbLeft || !Enabled())
        return;
    const TRect b = DropButtonRect();
    // The right edge is exclusive. Vertically the full height counts, so a press on the border
    // just above or below the button works too.
    if (!showDropButton_ || X < b.Left || X >= b.Right || Y < 0 || Y >= Height())
        return;
    // The focus moves before the drop-down opens, so the control being left handles its exit
    // first.
    if (CanFocus() && !Focused())
        SetFocus();
    PerformDropDown();
}

void TRzCustomEdit::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzFramed<TCustomEdit>::KeyDown(Key, Shift);
    if (!showDropButton_)
        return;
    const bool altOnly = Shift.Contains(Controls::ssAlt) && !Shift.Contains(Controls::ssCtrl) && !Shift.Contains(Controls::ssShift);
    const bool none = !Shift.Contains(Controls::ssAlt) && !Shift.Contains(Controls::ssCtrl) && !Shift.Contains(Controls::ssShift);
    // F4 must come without modifiers, which leaves Alt+F4 to the window. Key is cleared first, so
    // it counts as used even if the drop-down throws.
    if ((Key == VK::DOWN && altOnly) || (Key == KeyF4 && none)) {
        Key = 0;
        PerformDropDown();
    }
}

// ============================================================ TRzMemo

TRzMemo::TRzMemo(TComponent *AOwner) : TRzFramedMemo<TMemo>(AOwner)
{
    SetColor(clWindow);
    UseNonClientBand();
    RecordDefaults();
}

// ============================================================ TRzRichEdit

TRzRichEdit::TRzRichEdit(TComponent *AOwner) : TRzFramedMemo<TRichEdit>(AOwner)
{
    SetColor(clWindow);
    UseNonClientBand();
    RecordDefaults();
}

void TRzRichEdit::SetLineColumn(int L, int C)
{
    SetLine(L);
    // The column is set only if the requested line was reached; otherwise it would apply to some
    // other line.
    if (GetLine() == L)
        SetColumn(C);
}

void TRzRichEdit::SelectionChange()
{
    TRzFramedMemo<TRichEdit>::SelectionChange();
    ClipboardChange();
}

// ============================================================ TRzColorEdit

TRzColorEdit::TRzColorEdit(TComponent *AOwner) : TRzCustomEdit(AOwner)
{
    // Without csDoubleClicks a quick second press arrives as an ordinary press.
    SetControlStyle(ControlStyle() - TControlStyle{Controls::csDoubleClicks});
    SetParentColor(false);
    SetDropButtonVisible(true);
    UpdateBand();
    RecordDefaults();
}

void TRzColorEdit::SetCustomColors(TRzCustomColors *Value)
{
    if (Value == customColors_)
        return;
    // The colour list is not owned. The notification lets Notification clear the pointer when the
    // list is freed, so the old list's must be withdrawn before switching.
    if (customColors_)
        customColors_->RemoveFreeNotification(this);
    customColors_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TRzColorEdit::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzCustomEdit::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == customColors_)
        customColors_ = nullptr;
}

void TRzColorEdit::SetSelectedColor(TColor Value)
{
    if (selectedColor_ == Value)
        return;
    selectedColor_ = Value;
    InvalidateFrame();
}

void TRzColorEdit::PickColor(TColor Value)
{
    // SetSelectedColor is silent, so OnChange marks a pick, and it fires even if the same colour
    // was picked again.
    SetSelectedColor(Value);
    if (OnChange)
        OnChange(this);
}

void TRzColorEdit::DropDown()
{
    // OnDropDown fires even for a read-only edit; only the picking is skipped.
    TRzCustomEdit::DropDown();
    if (IsReadOnly())
        return;
    TColor c = selectedColor_;
    // A handler in OnPickColor takes the place of the built-in popup. In both cases c starts as
    // the current colour, and a false result leaves the selection unchanged.
    if (OnPickColor ? OnPickColor(this, c) : ShowPicker(c))
        PickColor(c);
}

bool TRzColorEdit::ShowPicker(TColor &Color)
{
    if (!Parent())
        return false;
    // The panel lives on the stack and owns the picker, so both are gone when this returns and
    // results must be copied out before then.
    TRzPopupPanel panel(this);
    panel.SetParent(Parent());
    panel.Font().SetName(Font().Name());
    auto *picker = new TRzColorPicker(&panel);
    picker->SetParent(&panel);
    picker->PopupMode = true;
    picker->SetButtonColor(PopupButtonColor);
    picker->SetButtonFontColor(PopupButtonFontColor);
    picker->SetNoColorCaption(NoColorCaption);
    picker->SetShowNoColor(ShowNoColor);
    picker->SetCustomColorCaption(CustomColorCaption);
    picker->SetDefaultColorCaption(DefaultColorCaption);
    picker->SetShowCustomColor(ShowCustomColor);
    picker->SetShowDefaultColor(ShowDefaultColor);
    picker->SetShowSystemColors(ShowSystemColors);
    picker->ShowColorHints = ShowColorHints;
    picker->SetCustomColor(CustomColor);
    picker->SetDefaultColor(DefaultColor);
    picker->SetSelectedColor(selectedColor_);
    picker->SetCustomColors(customColors_);
    picker->ColorDlgOptions = ColorDlgOptions;
    // fsFlat counts only with a visible frame that is not themed, while fsFlatBold counts
    // regardless.
    if ((FrameVisible() && !UsesThemedFrame() && FrameStyle() == RzCommon::fsFlat) ||
        FrameStyle() == RzCommon::fsFlatBold) {
        picker->SetBorderOuter(RzCommon::fsFlat);
        picker->SetFlatColor(FrameColor());
    }
    panel.SetBounds(0, 0, picker->Width(), picker->Height());
    // Capturing the panel by reference works because the picker cannot outlive it. A click closes
    // the popup, which lets Popup return.
    picker->OnClick = [&panel](TObject *) { panel.ClosePopup(); };
    Picker = picker;
    // Declared after the panel and so run before it is destroyed: Picker is null by the time the
    // picker goes, even if Popup throws.
    TOnExit forget([this] { Picker = nullptr; });
    if (!panel.Popup(this))
        return false;
    // Read only after an accepted popup, so cancelling also keeps the old CustomColor.
    Color = picker->SelectedColor();
    CustomColor = picker->CustomColor();
    return true;
}

void TRzColorEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRzCustomEdit::MouseDown(Button, Shift, X, Y);
}

void TRzColorEdit::BandMouse(TMouseButton Button, bool Pressed, int, int Y)
{
    if (!Pressed || Button != Controls::mbLeft || !Enabled() || !ShowDropButton())
        return;
    // The real X is ignored and the button's left edge passed instead, so a press anywhere on the
    // band opens the popup.
    TRzCustomEdit::BandMouse(Button, Pressed, DropButtonRect().Left, Y);
}

void TRzColorEdit::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    // The window's keys go on to it as from any edit: Tab and Shift+Tab to the next
    // control, Enter and Escape to the default and cancel buttons, Alt with a letter to
    // the control whose caption underlines it. Nothing else can be typed here, but the
    // keyboard must not be kept in the edit.
    const bool accelerator = Shift.Contains(Controls::ssAlt) && !Shift.Contains(Controls::ssCtrl)
                             && ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'));
    if (!WantsKey(Key, Shift) || accelerator)
        return;
    // Of the rest, only the drop keys reach the edit.
    const bool f4 = Key == KeyF4 && !Shift.Contains(Controls::ssCtrl) && !Shift.Contains(Controls::ssShift);
    const bool altDown = Key == VK::DOWN && Shift.Contains(Controls::ssAlt) && !Shift.Contains(Controls::ssCtrl) && !Shift.Contains(Controls::ssShift);
    // Alt+F4 is passed on unchanged so that the window can still be closed with it.
    if (f4 && Shift.Contains(Controls::ssAlt))
        return;
    if (f4 || altDown) {
        // Both drop keys are turned into a plain F4 with no shift state, the one form of F4 the
        // inherited handler accepts.
        Key = KeyF4;
        TRzCustomEdit::KeyDown(Key, TShiftState());
        return;
    }
    Key = 0;
}

// Swallows every character, since the edit shows a colour and takes no typed text.
void TRzColorEdit::KeyPress(char &Key) { Key = 0; }

void TRzColorEdit::Change()
{
    // The text of a colour edit is never the user's: changes of it are not reported.
}

void TRzColorEdit::PaintNonClient(TCanvas &Canvas)
{
    const TRect all(0, 0, Width(), Height());
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    // The background is filled first because the inherited painting puts the frame and button on
    // top of it.
    Canvas.Brush().SetColor(Color());
    Canvas.FillRect(all);
    TRzCustomEdit::PaintNonClient(Canvas);
    // The swatch lies 2 pixels inside the border and clear of the button. With a size of 100 by 24
    // and a button of 17, it goes from (2, 2, 81, 22) to (4, 4, 79, 20).
    TRect r(2, 2, Width() - 2 - BandRightExtra(), Height() - 2);
    r = TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    const bool focused = InControl() || DroppedDown();
    // No colour is shown as diagonal hatching, darker while focused or dropped down, so it cannot
    // be mistaken for a real colour.
    if (selectedColor_ == clNone) {
        const TColor c = focused ? clBtnShadow : clBtnFace;
        Canvas.Pen().SetColor(c);
        Canvas.Brush().SetColor(c);
        Canvas.Brush().SetStyle(Graphics::bsBDiagonal);
        Canvas.Rectangle(r);
        // Puts the solid style back so that later fills on this canvas are not hatched.
        Canvas.Brush().SetStyle(Graphics::bsSolid);
    } else {
        const TRect inner = RzCommon::PaintBevel(Canvas, r, clBtnShadow, clBtnShadow, RzCommon::SidesAll, 1);
        Canvas.Brush().SetColor(selectedColor_);
        Canvas.FillRect(inner);
    }
    if (focused) {
        Canvas.Brush().SetColor(Color());
        Canvas.DrawFocusRect(r);
    }
}
