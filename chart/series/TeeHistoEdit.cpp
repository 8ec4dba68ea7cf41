/*
 * Connects the controls of a form loaded from a resource to one histogram series. The caller puts
 * the series in TagObject before the form is shown; FormShow picks it up and fills the controls,
 * and the change handlers then write straight to the series. Without a histogram series there, the
 * handlers do nothing.
 */
#include "chart/series/TeeHistoEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

THistogramSeriesEditor::THistogramSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Must come before the resource is read, because the reader creates components from their
    // registered class names.
    TeeHistoEdit::Register();
    Classes::ReadComponentResource(this, "TeeHistoEdit.vfm");
    if (!Control("CBColorEach"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void THistogramSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<THistogramSeries *>(TagObject());
    if (!series_)
        return;
    Control<TCheckBox>("CBColorEach")->SetChecked(series_->ColorEachPoint());
    auto *color = Control<TButtonColor>("BAreaColor");
    TeePenDlg::LinkSeriesColor(*color, series_);
    // One colour for the whole series has no use while each point has its own, so the button
    // follows the check box here and in CBColorEachClick.
    color->SetEnabled(!series_->ColorEachPoint());
    Control<TButtonPen>("BAreaLinesPen")->LinkPen(series_->LinesPen());
    Control<TButtonPen>("BAreaLinePen")->LinkPen(&series_->Pen);
    Control<TUpDown>("UDTransp")->SetPosition(series_->Transparency());
    TeeProcs::TranslateForm(this);
    // Set last, so the change event that filling UDTransp may raise on the first show is not taken
    // for an edit.
    shown_ = true;
}

void THistogramSeriesEditor::CBColorEachClick(TObject *)
{
    if (!series_)
        return;
    series_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
    Control("BAreaColor")->SetEnabled(!series_->ColorEachPoint());
}

void THistogramSeriesEditor::Button1Click(TObject *)
{
    if (series_)
        TeeBrushDlg::EditBrush(this, &series_->Brush);
}

void THistogramSeriesEditor::Edit1Change(TObject *)
{
    if (shown_ && series_)
        series_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

namespace TeeHistoEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<THistogramSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeHistoEdit
