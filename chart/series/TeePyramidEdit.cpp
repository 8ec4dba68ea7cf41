/*
 * Connects the controls of a form resource to one pyramid series. The constructor loads the
 * controls, FormShow takes the series from the form's tag object and fills them, and the change
 * handlers then write straight to the series. Until FormShow has found a series, the handlers do
 * nothing.
 */
#include "chart/series/TeePyramidEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

TPyramidSeriesEditor::TPyramidSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The control classes are registered before the resource that names them is read.
    TeePyramidEdit::Register();
    Classes::ReadComponentResource(this, "TeePyramidEdit.vfm");
    if (!Control("UDSize"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TPyramidSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TPyramidSeries *>(TagObject());
    if (!series_)
        return;
    // Setting the up-down's position below can fire Edit1Change; while shown_ is false that
    // handler writes nothing back to the series.
    shown_ = false;
    Control<TButtonPen>("BPen")->LinkPen(&series_->Pen);
    Control<TUpDown>("UDSize")->SetPosition(series_->SizePercent());
    Control<TCheckBox>("CBColorEach")->SetChecked(series_->ColorEachPoint());
    auto *color = Control<TButtonColor>("BColor");
    TeePenDlg::LinkSeriesColor(*color, series_);
    // A single colour has no use while each slice has its own, so the button is the inverse of the
    // check box.
    color->SetEnabled(!series_->ColorEachPoint());
    TeeProcs::TranslateForm(this);
    shown_ = true;
}

void TPyramidSeriesEditor::CBColorEachClick(TObject *)
{
    if (!series_)
        return;
    series_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
    Control("BColor")->SetEnabled(!series_->ColorEachPoint());
}

void TPyramidSeriesEditor::Button1Click(TObject *)
{
    if (series_)
        TeeBrushDlg::EditBrush(this, &series_->Brush);
}

void TPyramidSeriesEditor::Edit1Change(TObject *)
{
    if (shown_ && series_)
        series_->SetSizePercent(TeeMargins::UpDownValue(*Control<TUpDown>("UDSize")));
}

namespace TeePyramidEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TPyramidSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeePyramidEdit
