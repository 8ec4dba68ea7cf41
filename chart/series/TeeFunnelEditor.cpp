/*
 * Lets the user change a funnel series directly, with no separate apply step. Each show takes the
 * series from the form's TagObject and fills the controls from it; after that, the handlers write
 * back to the series.
 */
#include "chart/series/TeeFunnelEditor.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <cmath>

TFunnelSeriesEditor::TFunnelSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The control classes must be registered before the resource that uses them is read.
    TeeFunnelEditor::Register();
    Classes::ReadComponentResource(this, "TeeFunnelEditor.vfm");
    if (!Control("DifLimit"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TFunnelSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TFunnelSeries *>(TagObject());
    if (!series_)
        return;
    // Keeps the fill from writing back: a stored limit of 12.5 is shown as 13, and DifLimitChange
    // would otherwise store the rounded value.
    shown_ = false;
    Control<TButtonPen>("ButtonPen1")->LinkPen(series_->LinesPen());
    Control<TButtonPen>("ButtonPen2")->LinkPen(&series_->Pen);
    Control<TButtonColor>("AboveColor")->LinkProperty(series_, "AboveColor");
    Control<TButtonColor>("WithinColor")->LinkProperty(series_, "WithinColor");
    Control<TButtonColor>("BelowColor")->LinkProperty(series_, "BelowColor");
    Control<TUpDown>("UDDifLimit")->SetPosition(int(std::lround(series_->DifferenceLimit())));
    TeeProcs::TranslateForm(this);
    shown_ = true;
}

void TFunnelSeriesEditor::Button1Click(TObject *)
{
    // Edits the fill pattern; the colour drawn still comes from each point's status.
    if (series_)
        TeeBrushDlg::EditBrush(this, &series_->Brush);
}

void TFunnelSeriesEditor::DifLimitChange(TObject *)
{
    if (shown_ && series_)
        series_->SetDifferenceLimit(TeeMargins::UpDownValue(*Control<TUpDown>("UDDifLimit")));
}

namespace TeeFunnelEditor {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TFunnelSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeFunnelEditor
