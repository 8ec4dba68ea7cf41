/*
 * Edits a volume pipe series found in TagObject: its narrowing, its two pens, its brush and the
 * gradient of its slices. FormShow fills the controls with shown_ off, and the change handlers
 * then write single settings to the series as they are altered. CheckBox1 differs from the others:
 * FormShow does not fill it, and it acts as an instruction to clear the brush colour, applied on a
 * click and again after the brush dialog.
 */
#include "chart/series/TeeVolumePipeEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

TVolumePipeSeriesEditor::TVolumePipeSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeVolumePipeEdit::Register();
    Classes::ReadComponentResource(this, "TeeVolumePipeEdit.vfm");
    if (!Control("CheckGradient"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TVolumePipeSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TVolumePipeSeries *>(TagObject());
    if (!series_)
        return;
    // Switched off again at each showing, so that events raised by filling do not write to the
    // series. A stored cone percent is therefore not replaced merely by being displayed.
    shown_ = false;
    Control<TUpDown>("UpDown1")->SetPosition(series_->ConePercent());
    Control<TButtonPen>("ButtonPen1")->LinkPen(&series_->Pen);
    Control<TButtonPen>("ButtonPen2")->LinkPen(series_->LinesPen());
    Control<TCheckBox>("CheckGradient")->SetChecked(series_->Gradient()->Visible());
    // The list tells only top-to-bottom from the rest: any other direction shows as item 1 and
    // stays stored until the user picks an item.
    Control<TComboBox>("CBDirection")
        ->SetItemIndex(series_->Gradient()->Direction() == TeCanvas::gdTopBottom ? 0 : 1);
    TeeProcs::TranslateForm(this);
    shown_ = true;
}

void TVolumePipeSeriesEditor::Edit2Change(TObject *)
{
    if (shown_ && series_)
        series_->SetConePercent(TeeMargins::UpDownValue(*Control<TUpDown>("UpDown1")));
}

// Callers must have checked series_ first. Unticking the box does nothing, so the earlier brush
// colour does not come back.
void TVolumePipeSeriesEditor::ClearBackWhenAsked()
{
    if (Control<TCheckBox>("CheckBox1")->Checked())
        series_->Brush.SetColor(clNone);
}

void TVolumePipeSeriesEditor::Button1Click(TObject *)
{
    if (!series_)
        return;
    TeeBrushDlg::EditBrush(this, &series_->Brush);
    // Runs after the dialog call, so a ticked box overrides a colour chosen there.
    ClearBackWhenAsked();
}

void TVolumePipeSeriesEditor::CheckBox1Click(TObject *)
{
    if (shown_ && series_)
        ClearBackWhenAsked();
}

void TVolumePipeSeriesEditor::CheckGradientClick(TObject *)
{
    // The gradient shows only in a 2D view; in 3D the slices are filled from the series' brush
    // whatever this box says.
    if (shown_ && series_)
        series_->Gradient()->SetVisible(Control<TCheckBox>("CheckGradient")->Checked());
}

void TVolumePipeSeriesEditor::CBDirectionChange(TObject *)
{
    if (shown_ && series_)
        series_->Gradient()->SetDirection(Control<TComboBox>("CBDirection")->ItemIndex() == 0
                                              ? TeCanvas::gdTopBottom
                                              : TeCanvas::gdRightLeft);
}

namespace TeeVolumePipeEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TVolumePipeSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeVolumePipeEdit
