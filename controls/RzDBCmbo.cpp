/*
 * Ties a combo box to a dataset field, whose value may differ from the item text when Values pairs
 * a value with an item. DataChange shows the field; the user's changes come through Change or
 * Click to UserChose, which marks the link modified, and UpdateData writes GetValue back. The
 * flags inDataChange_, inSetValue_ and forceSetValue_ mark changes made by the code, so that they
 * are not taken for the user's. A separate painter draws a likeness of the combo for PaintCopy.
 */
#include "controls/RzDBCmbo.h"

#include "controls/RzDBCommon.h"
#include "platform/widgets/CustomForms.h"
#include "platform/rtl/ScopeGuards.h"

TRzDBComboBox::TRzDBComboBox(TComponent *AOwner) : TRzComboBox(AOwner), link_(std::make_unique<DB::TFieldDataLink>())
{
    RzDBCommon::BindFieldLink(*link_, this, [this] { DataChange(); }, [this] { UpdateData(); });
    Values().OnChange = [this](TObject *) {
        // New values can match the same field text to another item, so the field is shown again;
        // the flag makes Change ignore the result.
        TFlagGuard forced(forceSetValue_);
        DataChange();
    };
    RecordDefaults();
}

TRzDBComboBox::~TRzDBComboBox()
{
    RzDBCommon::UnbindFieldLink(*link_);
}

void TRzDBComboBox::SetDataSource(DB::TDataSource *Value)
{
    RzDBCommon::SetLinkDataSource(*link_, this, Value);
}

void TRzDBComboBox::SetDataField(const std::string &Value) { link_->SetFieldName(Value); }

void TRzDBComboBox::SetReadOnly(bool Value)
{
    TRzComboBox::SetReadOnly(Value);
    link_->SetReadOnly(Value);
}

void TRzDBComboBox::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzComboBox::Notification(AComponent, Operation);
    RzDBCommon::ForgetFreedSource(*link_, AComponent, Operation);
}

std::string TRzDBComboBox::GetComboText() const
{
    // These two styles have an edit part whose text may match no item; the others can only show an
    // item, or nothing at index -1.
    if (Style() == StdCtrls::csDropDown || Style() == StdCtrls::csSimple)
        return Text();
    const int i = ItemIndex();
    auto *self = const_cast<TRzDBComboBox *>(this);
    return i >= 0 ? self->Items().Get(i) : std::string();
}

void TRzDBComboBox::SetComboText(const std::string &S)
{
    if (S == GetComboText())
        return;
    if (Style() != StdCtrls::csDropDown && Style() != StdCtrls::csSimple) {
        SetItemIndex(S.empty() ? -1 : Items().IndexOf(S));
        return;
    }
    SetText(S);
}

std::string TRzDBComboBox::GetValue() const
{
    auto *self = const_cast<TRzDBComboBox *>(this);
    const int i = ShownIndex();
    // Values runs parallel to the items: with "A" and "B" in it, index 1 gives "B", while index 2
    // or no item falls back to the shown text.
    if (i >= 0 && i < self->Values().Count())
        return self->Values().Get(i);
    return Text();
}

void TRzDBComboBox::SetValue(const std::string &V)
{
    TRzComboBox::SetValue(V);
    // Edit state is not asked for here: a value set by code while the link is not editing leaves
    // the link unmarked.
    if (link_->Editing() && !inDataChange_)
        link_->Modified();
}

void TRzDBComboBox::DataChange()
{
    if (DB::TField *f = link_->Field()) {
        // While this is set, SetValue does not mark the link modified, and Change and Click return
        // at once.
        TFlagGuard changing(inDataChange_);
        const std::string t = f->Text();
        SetValue(t);
        // A field value that matches no item is still offered as plain text.
        if (ItemIndex() < 0)
            SetComboText(t);
    } else {
        inDataChange_ = true;
        SetComboText("");
        SetValue("");
        inDataChange_ = false;
    }
}

void TRzDBComboBox::UpdateData()
{
    if (DB::TField *f = link_->Field())
        f->SetText(GetValue());
}

void TRzDBComboBox::UserChose()
{
    // Typed text that selects no item leaves currentValue_ as it was.
    if (ItemIndex() >= 0)
        currentValue_ = ValueAt(ItemIndex());
    if (link_->Editing())
        link_->Modified();
}

void TRzDBComboBox::Change()
{
    if (inSetValue_ || forceSetValue_ || inDataChange_)
        return;
    // A choice needs edit state; without it the field's value comes back.
    if (!link_->Edit()) {
        DataChange();
        return;
    }
    TRzCustomComboBox::Change();
    UserChose();
}

void TRzDBComboBox::Click()
{
    // Unlike Change, this does not ask for edit state; UserChose marks the link only if it is
    // already editing.
    if (inSetValue_ || inDataChange_)
        return;
    TRzCustomComboBox::Click();
    UserChose();
}

void TRzDBComboBox::DropDown()
{
    // A choice from the list needs edit state: it is entered as the list opens, so that
    // entering it cannot bring the field's old value back over the choice.
    link_->Edit();
    TRzComboBox::DropDown();
}

void TRzDBComboBox::CloseUp()
{
    TRzComboBox::CloseUp();
    // Without edit state a choice could not be stored, so the field's value replaces it.
    if (!link_->Editing())
        DataChange();
}

bool TRzDBComboBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // The wheel would move the selection, so without edit state it is not passed on to the base
    // class.
    if (!link_->Edit())
        return false;
    return TRzComboBox::DoMouseWheelDown(Shift, MousePos);
}

bool TRzDBComboBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!link_->Edit())
        return false;
    return TRzComboBox::DoMouseWheelUp(Shift, MousePos);
}

void TRzDBComboBox::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    // Tab and Enter lie below 32 and are not listed, so moving on or confirming does not start an
    // edit; nor does any key held with Alt.
    if (!Shift.Contains(Controls::ssAlt) &&
        (Key == VK::BACK || Key == VK::ESCAPE || Key == VK::UP || Key == VK::DOWN || Key == VK::DELETE_ || Key >= 32)) {
        // Only the keys that would move the selection are swallowed on refusal; typed characters
        // go on and are stopped in KeyPress.
        if (!link_->Edit() && (Key == VK::UP || Key == VK::DOWN || Key == VK::PRIOR || Key == VK::NEXT)) {
            Key = 0;
            return;
        }
    }
    TRzComboBox::KeyDown(Key, Shift);
    if (Style() == StdCtrls::csDropDownList || OwnerDraws()) {
        // Key is tested after the base class has had it, and setting it to 0 marks it as used up.
        if (Key == VK::ESCAPE) {
            link_->Reset();
            Key = 0;
        } else if (Key == VK::DELETE_ && link_->Editing()) {
            // Delete clears the choice; the field is told, or leaving would keep the old
            // value under an empty face.
            SetItemIndex(-1);
            link_->Modified();
            Key = 0;
        }
    }
}

void TRzDBComboBox::KeyPress(char &Key)
{
    // As a signed char, a character above 127 would be negative and fail the tests for 32 and
    // over.
    const unsigned char k = static_cast<unsigned char>(Key);
    if (Key == 27) {
        // Escape first closes an open list; then it gives up the user's changes.
        if (DroppedDown())
            SetDroppedDown(false);
        else {
            link_->Reset();
            if (Editable())
                SetSel(0, static_cast<int>(Text().size()));
        }
        Key = 0;
        return;
    }
    // With Values filled, the typed text may stand for a different stored value, so the field's
    // character check applies only when the list is empty.
    if (Values().Count() == 0 && k >= 32 && link_->Field() && !link_->Field()->IsValidChar(Key)) {
        InvalidKeyBeep();
        Key = 0;
        return;
    }
    // Keys that would alter the text are dropped when editing is refused; other control characters
    // pass through without starting an edit.
    if ((Key == '\b' || Key == 22 || Key == 24 || k >= 32) && !link_->Edit()) {
        Key = 0;
        return;
    }
    TRzComboBox::KeyPress(Key);
}

void TRzDBComboBox::CMExit()
{
    {
        // A value the field refuses keeps the focus here for the user to mend.
        TOnFailure refocus([this] {
            if (Editable())
                SetSel(0, static_cast<int>(Text().size()));
            if (CanFocus())
                SetFocus();
        });
        // The base class's exit below runs only once the field has taken the value.
        link_->UpdateRecord();
    }
    TRzComboBox::CMExit();
}

// ============================================================ painted copy

void TRzPaintComboBox::DrawSelf(TCanvas &Canvas)
{
    // The combo that owns the painter supplies the colors, font and frame; with another kind of
    // owner nothing is drawn.
    auto *combo = dynamic_cast<TRzDBComboBox *>(Owner());
    if (!combo)
        return;
    // Only the size of Bounds is used: drawing starts at the canvas origin, so the caller's canvas
    // must already be placed there.
    const int w = Bounds.Width(), h = Bounds.Height();
    const int arrow = Forms::GetSystemMetrics(Forms::TSystemMetric::SM_CXVSCROLL);
    const TColor color = combo->Color();
    Canvas.Font().Assign(combo->Font());
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    Canvas.Brush().SetColor(color);
    const TRect all(0, 0, w, h);
    Canvas.FillRect(all);
    // Text and button share an edge inside a margin of 2: with w 100, h 21 and arrow 17, the text
    // spans 2 to 81 and the button 81 to 98.
    const TRect text(2, 2, w - 2 - arrow, h - 2);
    const TRect button(w - arrow - 2, 2, w - 2, h - 2);
    Canvas.FillRect(button);
    const int cx = (button.Left + button.Right) / 2, cy = (button.Top + button.Bottom) / 2;
    // The triangle points down: for that button the center is (89, 10), the tip (89, 12) and the
    // upper corners (84, 7) and (94, 7).
    const TPoint triangle[3] = {TPoint(cx, cy + 2), TPoint(cx - 5, cy - 3), TPoint(cx + 5, cy - 3)};
    Canvas.Pen().SetColor(color);
    Canvas.Brush().SetColor(clBlack);
    Canvas.Polygon(triangle, 3);
    // The brush goes back to the face color, or the text would get the triangle's black behind it.
    Canvas.Brush().SetColor(color);
    const bool ownFrame = combo->FrameVisible() && !combo->UsesThemedFrame();
    if (!ownFrame) {
        if (combo->UsesThemedFrame())
            RzCommon::PaintDropDownArrow(Canvas, button, 1, combo->Enabled());
        else
            RzCommon::PaintThreeDBevel(Canvas, all, true);
    } else {
        const TSides sides = combo->FrameSides();
        const TColor frame = combo->FrameColor();
        if (combo->FrameStyle() == RzCommon::fsFlat)
            RzCommon::PaintSides(Canvas, all, frame, frame, sides);
        else if (combo->FrameStyle() == RzCommon::fsFlatBold)
            RzCommon::PaintBevel(Canvas, all, frame, frame, sides, 2);
        else if (color == clWindow)
            RzCommon::PaintFrameStyle(Canvas, all, combo->FrameStyle(), sides);
        else
            RzCommon::PaintTintedFrameStyle(Canvas, all, color, combo->FrameStyle(), sides);
        if (combo->FlatButtons())
            RzCommon::PaintBevel(Canvas, button, color, color, RzCommon::SidesAll, 2);
    }
    const bool dropDown = combo->Style() == StdCtrls::csDropDown;
    // Centers the line by font height: h 21 and a text height of 13 give 4, or 3 for csDropDown.
    const int y = (h - Canvas.TextHeight("Yy")) / 2 - (dropDown ? 1 : 0);
    if (RzCommon::ThemesEnabled())
        Canvas.Brush().SetStyle(Graphics::bsClear);
    Canvas.TextRect(text, dropDown ? 3 : 4, y, Caption);
}

void TRzDBComboBox::PaintCopy(TCanvas &Canvas)
{
    const DB::TField *f = link_->Field();
    // The painter is refilled on each call, so it follows the current record; the caption is the
    // field's own text, not the item matched through Values.
    paint_->Bounds = BoundsRect();
    paint_->Alignment = f ? ControlAlignmentOf(f->Alignment) : Controls::taLeftJustify;
    paint_->Caption = f ? f->Text() : std::string();
    paint_->DrawSelf(Canvas);
}
