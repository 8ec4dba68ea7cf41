/*
 * Runs the colour dialog and implements the editor's small controls: a button that shows and edits
 * a colour, and a flat drop-down list. A button is linked to a published property of some object;
 * painting reads the colour through that link, and a click passes it through the dialog and writes
 * it back. The custom colours picked in the dialog live in one list shared by all its uses. The
 * controls are painted by the platform first and add their own symbol or frame over the result.
 * Their classes must be registered before a stored form can create them by name.
 */
#include "chart/engine/TeCanvas.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/CustomForms.h"

#include <memory>

// ---------------------------------------------------------------- colour dialog

std::vector<TColor> &TeCanvas::CustomColorList()
{
    // Created on the first call and handed out by reference, so EditColor's write to it is what
    // the next dialog starts with.
    static std::vector<TColor> list;
    return list;
}

TColor TeCanvas::EditColor(TComponent *AOwner, TColor AColor)
{
    TColorDialog dialog(AOwner);
    dialog.Color = AColor;
    dialog.CustomColors = CustomColorList();
    const bool ok = dialog.Execute();
    // the user's custom colours are offered again next time, whatever the answer
    CustomColorList() = dialog.CustomColors;
    return ok ? dialog.Color : AColor;
}

// AColor is written only when the answer is true. Cancelling and confirming the same colour both
// return false, so callers need not tell them apart.
bool TeCanvas::EditColorChanged(TComponent *AOwner, TColor &AColor)
{
    const TColor chosen = EditColor(AOwner, AColor);
    if (chosen == AColor)
        return false;
    AColor = chosen;
    return true;
}

// ---------------------------------------------------------------- TTeeButton

TTeeButton::TTeeButton(TComponent *AOwner) : TButton(AOwner) { RecordDefaults(); }

void TTeeButton::LinkProperty(TObject *Instance, const std::string &PropName)
{
    // The object is not owned and must outlive the link. Both instance_ and info_ have to be
    // tested before use: a null object returns early without touching info_, and an unpublished
    // name leaves instance_ set with info_ empty.
    instance_ = Instance;
    if (!Instance)
        return;
    // A name the object does not publish links nothing rather than failing the page.
    if (!PropName.empty() && TypInfo::IsPublishedProp(Instance, PropName))
        info_ = TypInfo::GetPropInfo(Instance, PropName);
    else
        info_.reset();
    // Painted with the page it is on: an editor links its buttons as its page is shown, and
    // a paint at once would only be painted over by the page's own paint.
    Invalidate();
}

TRect TTeeButton::SymbolRect() const
{
    const int h = Height(), w = Width();
    // The quarter is an integer division: a button 75 wide and 25 high has a quarter of 6, which
    // gives a symbol from 56 to 69 across and from 7 to 19 down.
    return TRect(w - 19, h - (h / 4) * 3, w - 6, h - h / 4);
}

void TTeeButton::PaintOver(TCanvas &Canvas)
{
    TTeeCanvas3D canvas;
    canvas.SetBufferedDisplay(false);
    canvas.AttachCanvas(&Canvas);
    DrawSymbol(canvas);
    // Lets go of the borrowed canvas before the temporary one is destroyed.
    canvas.AttachCanvas(nullptr);
}

// ---------------------------------------------------------------- TButtonColor

TButtonColor::TButtonColor(TComponent *AOwner) : TTeeButton(AOwner) { RecordDefaults(); }

TColor TButtonColor::CurrentColor() const
{
    // The handler takes precedence over the linked property, and the button's own colour_ field
    // serves only when neither is there.
    if (OnGetColor)
        return OnGetColor();
    if (instance_ && info_)
        return Graphics::ColorToRGB(static_cast<TColor>(TypInfo::GetOrdProp(instance_, info_->Name)));
    return color_;
}

void TButtonColor::SetCurrentColor(TColor Value)
{
    if (instance_ && info_)
        TypInfo::SetOrdProp(instance_, info_->Name, Value);
    else
        color_ = Value;
}

void TButtonColor::Click()
{
    TColor c = CurrentColor();
    // A cancelled or unchanged choice ends here, so the base Click, and with it the click handler,
    // runs only after a new colour has been set.
    if (!TeCanvas::EditColorChanged(this, c))
        return;
    SetCurrentColor(c);
    Repaint();
    TTeeButton::Click();
}

void TButtonColor::DrawSymbol(TTeeCanvas &Canvas)
{
    const TColor c = CurrentColor();
    if (c == clNone)
        return;
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    Canvas.Brush().SetColor(c);
    Canvas.Pen().SetColor(clBlack);
    // A disabled button loses the black outline but keeps the colour itself.
    Canvas.Pen().SetStyle(Enabled() ? Graphics::psSolid : Graphics::psClear);
    Canvas.DrawRect(SymbolRect());
}

// ---------------------------------------------------------------- TComboFlat

TComboFlat::TComboFlat(TComponent *AOwner) : TComboBox(AOwner, StdCtrls::csDropDownList)
{
    SetHeight(21);
    SetItemHeight(13);
    RecordDefaults();
}

// Without a dropped width of its own the list is as wide as the control, and PropStored then finds
// nothing to store.
int TComboFlat::DropDownWidth() const { return DroppedWidth() > 0 ? DroppedWidth() : Width(); }

void TComboFlat::SetDropDownWidth(int Value) { SetDroppedWidth(Value); }

std::optional<bool> TComboFlat::PropStored(std::string_view name) const
{
    if (name == "DropDownWidth")
        return DropDownWidth() != Width();
    return TComboBox::PropStored(name);
}

void TComboFlat::AddItem(const std::string &Text, TObject *AObject) { Items().AddObject(Text, AObject); }

std::string TComboFlat::SelectedText() const
{
    const int i = ItemIndex();
    // No selection gives an index of -1, which yields an empty text here and null in
    // SelectedObject.
    return i >= 0 && i < ItemsObject()->Count() ? ItemsObject()->Get(i) : std::string();
}

TObject *TComboFlat::SelectedObject() const
{
    const int i = ItemIndex();
    return i >= 0 && i < ItemsObject()->Count() ? ItemsObject()->GetObject(i) : nullptr;
}

void TComboFlat::SetMouseInside(bool Value)
{
    mouseInside_ = Value;
    Invalidate();
}

void TComboFlat::CMMouseEnter()
{
    SetMouseInside(true);
    TComboBox::CMMouseEnter();
}

void TComboFlat::CMMouseLeave()
{
    SetMouseInside(false);
    TComboBox::CMMouseLeave();
}

// Any change of the focus ends the hot look; the focused look is the control's own.
void TComboFlat::CMEnter()
{
    SetMouseInside(false);
    TComboBox::CMEnter();
}

void TComboFlat::CMExit()
{
    SetMouseInside(false);
    TComboBox::CMExit();
}

void TComboFlat::PaintOver(TCanvas &Canvas)
{
    // Under the mouse or with the focus, the control's own border stays visible; otherwise the
    // frames below cover it.
    if (mouseInside_ || Focused())
        return;
    TRect r = ClientRect();
    Canvas.Brush().SetStyle(Graphics::bsClear);
    Canvas.Pen().SetStyle(Graphics::psSolid);
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetColor(clBtnFace);
    Canvas.Rectangle(r);
    Canvas.Rectangle(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    // The drop-down button keeps a flat frame in the window colour.
    Canvas.Pen().SetColor(clWindow);
    // With the right edge at 100 and a metric of 17, the button's frame starts at 81.
    const int left = r.Right - Forms::GetSystemMetrics(Forms::TSystemMetric::SM_CXSIZE) - 2;
    Canvas.Rectangle(left, r.Top + 1, r.Right - 1, r.Bottom - 1);
    Canvas.MoveTo(r.Right - 2, r.Top);
    Canvas.LineTo(r.Right - 2, r.Bottom);
}

void TeCanvas::RegisterEditorControls()
{
    // The static's initializer runs once, so repeated calls register nothing twice.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TTeeButton>();
        Classes::RegisterClass<TButtonColor>();
        Classes::RegisterClass<TComboFlat>();
        return true;
    }();
    (void)done;
}
