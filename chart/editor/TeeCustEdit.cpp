/*
 * Edits a line-type series, writing each change straight to it. FormShow takes the series from the
 * form's tag object and fills the controls with showing_ off; Guarded tests that flag, so the
 * handlers store nothing during the fill. Controls that only a line series can use are hidden for
 * other series. The first show inside a parent also adds a page for the series' pointer, which
 * this form deletes with itself unless the page goes first.
 */
#include "chart/editor/TeeCustEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/engine/TeeProcs.h"

TCustomSeriesEditor::TCustomSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeCustEdit::Register();
    Classes::ReadComponentResource(this, "TeeCustEdit.vfm");
    if (!Control("TBTransp"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    // This handler is not marked Q_INVOKABLE like the others, so it is connected in code, after
    // the check that the track bar exists.
    Control<TTrackBar>("TBTransp")->OnChange = [this](TObject *Sender) { TBTranspChange(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TCustomSeriesEditor::~TCustomSeriesEditor()
{
    // Null when the page was freed earlier, since Notification clears it; deleting null does
    // nothing.
    delete pointerPage_;
}

void TCustomSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // Keeps pointerPage_ either null or alive. Without this the destructor would delete a page
    // that something else had already freed.
    if (Operation == TOperation::opRemove && AComponent == pointerPage_)
        pointerPage_ = nullptr;
}

void TCustomSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TCustomSeries *>(TagObject());
    if (!series_)
        return;
    // A repeated show fills controls that are already live, so writing is switched off again until
    // the fill is done.
    showing_ = false;
    Control<TCheckBox>("CBColorEach")->SetChecked(series_->ColorEachPoint());
    Control<TButtonPen>("BLineBorder")->LinkPen(series_->LinePen());
    // The list's order must follow the enumeration: the value 2 selects the third item, and
    // CBStackChange casts the index back the same way.
    Control<TComboFlat>("CBStack")->SetItemIndex(int(series_->Stacked()));
    Control<TCheckBox>("CBClick")->SetChecked(series_->ClickableLine());
    Control<TCheckBox>("CheckBox1")->SetChecked(series_->ColorEachLine());

    // only a line series has an area below its line, stairs and a 3D height
    auto *line = dynamic_cast<TLineSeries *>(series_.get());
    // For other series these controls are left unfilled, and the loop below hides them.
    if (line) {
        Control<TCheckBox>("CBStairs")->SetChecked(line->Stairs());
        Control<TCheckBox>("CBInvStairs")->SetChecked(line->InvertedStairs());
        Control("CBInvStairs")->SetEnabled(line->Stairs());
        Control<TCheckBox>("CBDark3D")->SetChecked(line->Dark3D());
        Control<TUpDown>("UDHeight")->SetPosition(line->LineHeight());
        Control<TButtonPen>("BOutline")->LinkPen(line->OutLine());
        Control<TButtonGradient>("BGradient")->LinkGradient(line->Gradient());
        Control<TComboFlat>("CBNulls")->SetItemIndex(int(line->TreatNulls()));
        Control<TTrackBar>("TBTransp")->SetPosition(line->Transparency());
    }
    for (const char *name : {"BBrush", "BOutline", "GBStair", "CBDark3D", "LHeight", "EHeight", "UDHeight", "BGradient",
                             "LTransp", "TBTransp"})
        Control(name)->SetVisible(line != nullptr);
    TeePenDlg::LinkSeriesColor(*Control<TButtonColor>("BLineColor"), series_);

    // Made once, and only when the form sits in a parent; a later show finds pointerPage_ set and
    // adds no second page.
    if (!pointerPage_ && Parent()) {
        TSeriesPointerEditor *page = TeePoEdi::AddPointerEditorPage(this, series_->Pointer(), "Point");
        pointerPage_ = page;
        // Asks the page to report its end to this form, which is what lets Notification clear the
        // pointer.
        if (page)
            page->FreeNotification(this);
    }
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TCustomSeriesEditor::BLineBorderClick(TObject *)
{
    // The line's pen and the series' colour appear on two buttons, so using one redraws the other.
    Control("BLineColor")->Invalidate();
}

void TCustomSeriesEditor::BLineColorClick(TObject *)
{
    Control("BLineBorder")->Invalidate();
}

void TCustomSeriesEditor::CBColorEachClick(TObject *)
{
    if (Guarded())
        series_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
}

void TCustomSeriesEditor::CBStackChange(TObject *)
{
    // The index is -1 when no item is selected, which must not be cast to a stacking style.
    const int i = Control<TComboFlat>("CBStack")->ItemIndex();
    if (Guarded() && i >= 0)
        series_->SetStacked(TCustomSeriesStack(i));
}

void TCustomSeriesEditor::CBClickClick(TObject *)
{
    if (Guarded())
        series_->SetClickableLine(Control<TCheckBox>("CBClick")->Checked());
}

void TCustomSeriesEditor::CheckBox1Click(TObject *)
{
    if (Guarded())
        series_->SetColorEachLine(Control<TCheckBox>("CheckBox1")->Checked());
}

void TCustomSeriesEditor::CBStairsClick(TObject *)
{
    const bool stairs = Control<TCheckBox>("CBStairs")->Checked();
    // Follows the tick even during the fill, because inverting matters only with stairs; just the
    // write to the series is guarded.
    Control("CBInvStairs")->SetEnabled(stairs);
    if (Guarded())
        series_->SetStairs(stairs);
}

void TCustomSeriesEditor::CBInvStairsClick(TObject *)
{
    if (Guarded())
        series_->SetInvertedStairs(Control<TCheckBox>("CBInvStairs")->Checked());
}

void TCustomSeriesEditor::CBDark3DClick(TObject *)
{
    if (Guarded())
        series_->SetDark3D(Control<TCheckBox>("CBDark3D")->Checked());
}

void TCustomSeriesEditor::EHeightChange(TObject *)
{
    if (Guarded())
        series_->SetLineHeight(TeeMargins::UpDownValue(*Control<TUpDown>("UDHeight")));
}

void TCustomSeriesEditor::BBrushClick(TObject *)
{
    // The dialog gets the series' own brush, not a copy. Nothing is filled here, so a series is
    // all it needs.
    if (series_)
        TeeBrushDlg::EditBrush(this, &series_->Brush);
}

void TCustomSeriesEditor::CBNullsChange(TObject *)
{
    const int i = Control<TComboFlat>("CBNulls")->ItemIndex();
    if (Guarded() && i >= 0)
        series_->SetTreatNulls(TTreatNullsStyle(i));
}

void TCustomSeriesEditor::TBTranspChange(TObject *)
{
    if (Guarded())
        series_->SetTransparency(Control<TTrackBar>("TBTransp")->Position());
}

void TCustomSeriesEditor::Button1Click(TObject *)
{
    if (!series_)
        return;
    // the line's shadow is drawn hard and opaque: those settings do not apply
    auto editor = TeePenDlg::CreateEditorDialog<TTeeShadowEditor>(this);
    editor->SetShadow(series_->Shadow());
    editor->Control("BOK")->SetVisible(true);
    // A name the shadow form does not have is skipped, so the list may differ from its resource.
    for (const char *name : {"CBSmooth", "LTransp", "EShadowTransp", "UDShadowTransp"})
        if (TControl *c = editor->Control(name))
            c->SetVisible(false);
    editor->ShowModal();
}

namespace TeeCustEdit {

void Register()
{
    // The static's initializer runs once, so each constructor can call Register without
    // registering the classes again.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TButtonGradient>();
        Classes::RegisterClass<TCustomSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeCustEdit
