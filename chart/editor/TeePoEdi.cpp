/*
 * Edits one point symbol live: values set in the controls go straight to the pointer, with no copy
 * to apply or discard at the end. FormShow is the entry: it takes the tagged object, either a bare
 * pointer or a series that supplies one, and fills the controls from it. Meanwhile showing_ is
 * false, which makes the handlers that write values back return early. ApplyVisible, Apply3DRule
 * and UpdateDefaultBox then keep the dependent controls in step with the pointer. The form runs as
 * a dialog or as a page, and in both cases the tag must be in place before it is shown.
 */
#include "chart/editor/TeePoEdi.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"

// The resource is read first because Init finds the controls by name. A derived form takes the
// other constructor and has to read its own resource before it calls Init.
TSeriesPointerEditor::TSeriesPointerEditor(TComponent *AOwner) : TForm(AOwner)
{
    Classes::ReadComponentResource(this, "TeePoEdi.vfm");
    Init();
}

// The form is read by the most derived class, which the stream names.
TSeriesPointerEditor::TSeriesPointerEditor(TComponent *AOwner, std::nullptr_t) : TForm(AOwner) {}

// Needs the controls to exist already. When TBTransp is not found it stops with no handler
// attached and no alignment set, so the lines after that test can use the control unchecked.
void TSeriesPointerEditor::Init()
{
    TeePoEdi::Register();
    if (!Control("TBTransp"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TTrackBar>("TBTransp")->OnChange = [this](TObject *Sender) { TBTranspChange(Sender); };
    if (auto *styles = Control<TComboFlat>("CBStyle"))
        styles->OnDrawItem = [this, styles](TWinControl *, int Index, const TRect &Rect, TOwnerDrawState) {
            CBStyleDrawItem(styles->Canvas(), Index, Rect);
        };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// The tag is tried as a pointer first and as a series second. A bare pointer leaves series_ null,
// which hides the two boxes that belong to a series. A tag that is neither, or a series without a
// pointer, leaves the controls unfilled.
void TSeriesPointerEditor::FormShow(TObject *)
{
    TObject *tagged = TagObject();
    pointer_ = dynamic_cast<TSeriesPointer *>(tagged);
    series_ = nullptr;
    if (!pointer_) {
        series_ = dynamic_cast<TCustomSeries *>(tagged);
        pointer_ = series_ ? series_->Pointer() : nullptr;
    }
    if (!pointer_)
        return;
    // Filling a control can fire its change handler; with showing_ false the handler returns
    // instead of writing to the pointer in the middle of the fill.
    showing_ = false;
    Control("CBColorEach")->SetVisible(series_ != nullptr);
    Control("CBColorEach")->SetEnabled(series_ != nullptr);
    Control("CBIgnoreNulls")->SetVisible(series_ != nullptr);
    Control("CBIgnoreNulls")->SetEnabled(series_ != nullptr);
    if (series_) {
        Control<TCheckBox>("CBColorEach")->SetChecked(series_->ColorEachPoint());
        Control<TCheckBox>("CBIgnoreNulls")->SetChecked(series_->TreatNulls() == Series::tnIgnore);
    }
    Control<TCheckBox>("CBDrawPoint")->SetChecked(pointer_->Visible());
    ApplyVisible(pointer_->Visible());
    Control<TCheckBox>("CB3dPoint")->SetChecked(pointer_->Draw3D());
    Control<TUpDown>("UDPointHorizSize")->SetPosition(pointer_->HorizSize());
    Control<TUpDown>("UDPointVertSize")->SetPosition(pointer_->VertSize());
    Control<TComboFlat>("CBStyle")->SetItemIndex(int(pointer_->Style()));
    Control<TCheckBox>("CBInflate")->SetChecked(pointer_->InflateMargins());
    Control<TCheckBox>("CBPoDark")->SetChecked(pointer_->Dark3D());
    Control<TTrackBar>("TBTransp")->SetPosition(pointer_->Transparency());
    // ApplyVisible ran above before CB3dPoint had its value, and the state of CBPoDark depends on
    // that box, so the rule is applied again now that it is filled.
    Apply3DRule();
    UpdateDefaultBox();
    Control<TButtonPen>("BPoinPenCol")->LinkPen(pointer_->Pen());
    if (!pointer_->AllowChangeSize)
        HideSizeControls();
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TSeriesPointerEditor::HideSizeControls()
{
    for (const char *n : {"LWidth", "SEPointHorizSize", "UDPointHorizSize", "LHeight", "SEPointVertSize",
                          "UDPointVertSize"})
        Control(n)->SetVisible(false);
}

// A visible pointer leaves the two 3D boxes to Apply3DRule, since being visible is only one of its
// conditions; a hidden one disables them outright. Controls not named in the list, such as
// TBTransp and CBColorEach, keep their state.
void TSeriesPointerEditor::ApplyVisible(bool Visible)
{
    if (Visible)
        Apply3DRule();
    else {
        Control("CB3dPoint")->SetEnabled(false);
        Control("CBPoDark")->SetEnabled(false);
    }
    for (const char *n : {"CBInflate", "SEPointHorizSize", "UDPointHorizSize", "SEPointVertSize", "UDPointVertSize",
                          "BPointFillColor", "CBStyle", "LStyle", "BPoinPenCol", "CBDefBrushColor"})
        Control(n)->SetEnabled(Visible);
}

// The 3D box is enabled only for a visible pointer of a solid style in a chart with View3D on; a
// pointer without a series or chart fails this. For a visible rectangle in a 3D chart with
// CB3dPoint unticked, CB3dPoint is enabled and CBPoDark is not.
void TSeriesPointerEditor::Apply3DRule()
{
    const TSeriesPointerStyle style = pointer_->Style();
    TCustomAxisPanel *chart = pointer_->Series() ? pointer_->Series()->ParentChart() : nullptr;
    // A circle counts as solid only when the canvas draws in true 3D; the rectangle and the two
    // triangles count on any canvas.
    const bool solid = style == Series::psRectangle || style == Series::psTriangle ||
                       style == Series::psDownTriangle ||
                       (style == Series::psCircle && chart && chart->Canvas().DrawsInTrue3D());
    const bool on = chart && chart->View3D() && solid && pointer_->Visible();
    Control("CB3dPoint")->SetEnabled(on);
    Control("CBPoDark")->SetEnabled(on && Control<TCheckBox>("CB3dPoint")->Checked());
}

// The box is ticked only when the fill and the pen are both clDefault; one custom colour is enough
// to untick it.
void TSeriesPointerEditor::UpdateDefaultBox()
{
    // Clearing showing_ keeps this tick from running CBDefBrushColorClick, which would change
    // colours. The old value is restored rather than set to true, because FormShow calls this
    // while it is still filling.
    const bool was = showing_;
    showing_ = false;
    Control<TCheckBox>("CBDefBrushColor")
        ->SetChecked(pointer_->FillColor() == clDefault && pointer_->Pen()->Color() == clDefault);
    showing_ = was;
}

void TSeriesPointerEditor::CBStyleDrawItem(TCanvas &Canvas, int Index, const TRect &Rect)
{
    // The combo has given the brush and the font the list's colours, the highlight's for
    // the selected item.
    const TColor back = Canvas.Brush().Color();
    const TColor fore = Canvas.Font().Color();
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    // The background is painted before the index test, so a row without an item is still cleared.
    Canvas.FillRect(Rect);
    auto *styles = Control<TComboFlat>("CBStyle");
    if (Index < 0 || !styles || Index >= styles->Items().Count())
        return;
    // Styles past psHexagon get their name only, without a figure.
    if (pointer_ && Index <= int(Series::psHexagon)) {
        // A default fill is shown in the series' colour; a bare pointer has no series to ask and
        // keeps clDefault.
        TColor color = pointer_->FillColor();
        if (color == clDefault && pointer_->Series())
            color = pointer_->Series()->SeriesColor();
        TTeeCanvas3D figure;
        figure.AttachCanvas(&Canvas);
        pointer_->PrepareCanvas(figure, color);
        const auto style = TSeriesPointerStyle(Index);
        // Figures made of lines alone would not show without a pen.
        const bool linesOnly = style == Series::psCross || style == Series::psDiagCross || style == Series::psStar ||
                               style == Series::psSmallDot;
        // The replacement pen is set on the drawing canvas only, so the pointer's own hidden pen
        // stays as it is.
        if (linesOnly && !pointer_->Pen()->Visible()) {
            figure.Pen().SetStyle(Graphics::psSolid);
            figure.Pen().SetWidth(1);
            figure.Pen().SetColor(color);
        }
        // The figure is placed 6 pixels in from the left and the name starts at 14. Changing the
        // offset or the size of 4 means checking that the two still do not overlap.
        pointer_->DrawShape(figure, false, Rect.Left + 6, Rect.Top + 8, 4, 4, color, style);
    }
    // The figure leaves its colour as the canvas's text background, behind the brush's
    // back (the brush may already hold the list's colour again, so setting it changes
    // nothing): the name is written on the item's own background, in the list's text colour.
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    Canvas.Brush().SetColor(back);
    Canvas.SetBkMode(GDI::TRANSPARENT);
    Canvas.Font().SetColor(fore);
    Canvas.TextOut(Rect.Left + 14, Rect.Top + 2, styles->Items().Get(Index));
}

void TSeriesPointerEditor::CBDrawPointClick(TObject *)
{
    if (!showing_ || !pointer_)
        return;
    const bool on = Control<TCheckBox>("CBDrawPoint")->Checked();
    // The pointer is changed before ApplyVisible, because Apply3DRule reads the visibility from
    // the pointer and not from the box.
    pointer_->SetVisible(on);
    ApplyVisible(on);
}

void TSeriesPointerEditor::CB3dPointClick(TObject *)
{
    if (!showing_ || !pointer_)
        return;
    const bool on = Control<TCheckBox>("CB3dPoint")->Checked();
    pointer_->SetDraw3D(on);
    // The full rule is not needed here: this box can be clicked only while Apply3DRule has it
    // enabled, so only its own tick decides.
    Control("CBPoDark")->SetEnabled(on);
}

void TSeriesPointerEditor::CBPoDarkClick(TObject *)
{
    if (showing_ && pointer_)
        pointer_->SetDark3D(Control<TCheckBox>("CBPoDark")->Checked());
}

void TSeriesPointerEditor::CBInflateClick(TObject *)
{
    if (showing_ && pointer_)
        pointer_->SetInflateMargins(Control<TCheckBox>("CBInflate")->Checked());
}

void TSeriesPointerEditor::SEPointHorizSizeChange(TObject *)
{
    if (showing_ && pointer_)
        pointer_->SetHorizSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDPointHorizSize")));
}

void TSeriesPointerEditor::SEPointVertSizeChange(TObject *)
{
    if (showing_ && pointer_)
        pointer_->SetVertSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDPointVertSize")));
}

void TSeriesPointerEditor::CBStyleChange(TObject *)
{
    if (!showing_ || !pointer_)
        return;
    // The list index is cast straight to the style, so the items must stand in the order of the
    // enumeration. With nothing selected the index is -1 and the style is kept.
    const int i = Control<TComboFlat>("CBStyle")->ItemIndex();
    if (i >= 0)
        pointer_->SetStyle(TSeriesPointerStyle(i));
    Apply3DRule();
}

// Editing the brush can move the fill to or from clDefault, so the default box is worked out again
// and the style list, which draws its figures in the fill colour, is repainted.
void TSeriesPointerEditor::BPointFillColorClick(TObject *)
{
    if (!pointer_)
        return;
    TeeBrushDlg::EditBrush(this, pointer_->Brush());
    UpdateDefaultBox();
    Control("CBStyle")->Invalidate();
}

// Ticking sets both colours to clDefault. Unticking with a default pen makes the pen black and
// leaves the fill alone, which is enough for UpdateDefaultBox to find the box unticked later. A
// pen that already has its own colour is not touched.
void TSeriesPointerEditor::CBDefBrushColorClick(TObject *)
{
    if (!showing_ || !pointer_)
        return;
    if (Control<TCheckBox>("CBDefBrushColor")->Checked()) {
        pointer_->ChangeFillColor(clDefault);
        pointer_->Pen()->SetColor(clDefault);
    } else if (pointer_->Pen()->Color() == clDefault)
        pointer_->Pen()->SetColor(clBlack);
    Control("BPoinPenCol")->Invalidate();
    Control("CBStyle")->Invalidate();
}

// Changes no pen here: the button received the pen through LinkPen in FormShow. This only
// refreshes what depends on the pen's colour.
void TSeriesPointerEditor::BPoinPenColClick(TObject *)
{
    if (!pointer_)
        return;
    UpdateDefaultBox();
    Control("CBStyle")->Invalidate();
}

void TSeriesPointerEditor::Button2Click(TObject *)
{
    if (pointer_)
        TeeShadowEditor::EditShadow(this, pointer_->Shadow());
}

void TSeriesPointerEditor::BGradientClick(TObject *)
{
    if (pointer_)
        TeeEdiGrad::EditGradient(this, pointer_->Gradient(), !pointer_->FullGradient);
}

void TSeriesPointerEditor::TBTranspChange(TObject *)
{
    if (showing_ && pointer_)
        pointer_->SetTransparency(Control<TTrackBar>("TBTransp")->Position());
}

void TSeriesPointerEditor::CBColorEachClick(TObject *)
{
    if (showing_ && series_)
        series_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
}

// A null treatment other than tnIgnore is shown as unticked and survives until the user clicks;
// from then on the box writes either tnIgnore or tnDontPaint.
void TSeriesPointerEditor::CBIgnoreNullsClick(TObject *)
{
    if (showing_ && series_)
        series_->SetTreatNulls(Control<TCheckBox>("CBIgnoreNulls")->Checked() ? Series::tnIgnore
                                                                              : Series::tnDontPaint);
}

void TSeriesPointerEditor::Button1Click(TObject *) { SetModalResult(Dialogs::mrOk); }

namespace TeePoEdi {

// Returns true whichever way the dialog is closed. The edits are already in the pointer by then,
// so closing without the button undoes nothing.
bool EditPointer(TComponent *Parent, TSeriesPointer *Pointer)
{
    // The form's reader looks its classes up by name, so they must be known before it runs.
    Register();
    auto editor = TeePenDlg::CreateEditorDialog<TSeriesPointerEditor>(Parent);
    editor->SetCaption("Pointer");
    // Must come before ShowModal, since FormShow reads the tag to find what to edit.
    editor->SetTagObject(Pointer);
    editor->Control("CBInflate")->SetVisible(false);
    editor->Control("PanelBottom")->SetVisible(true);
    editor->ShowModal();
    return true;
}

// The result is null when the page that was added is not of this class, so callers have to test
// it.
TSeriesPointerEditor *AddPointerEditorPage(TControl *Control, TSeriesPointer *Pointer, const std::string &Caption)
{
    auto *page = dynamic_cast<TSeriesPointerEditor *>(
        TeeEdiSeri::AddEditorPage(Control, TeeClassOf<TSeriesPointerEditor>(), 1, Caption, Pointer));
    // A kind with several symbols adds several of these pages to one owner: the
    // description's form name may be taken only once there.
    if (page)
        page->SetName("");
    return page;
}

// The static initialiser runs once, so this can be called before each use at no cost.
void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TSeriesPointerEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeePoEdi
