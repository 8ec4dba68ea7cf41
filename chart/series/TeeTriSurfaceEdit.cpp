/*
 * Fills a form from the triangle surface series found in TagObject and writes each change straight
 * back to it. FormShow does the filling with showing_ off, and the check box and transparency
 * handlers ignore events until it is on again. The pens and the brush are handed over by pointer,
 * so no handler here copies their values.
 */
#include "chart/series/TeeTriSurfaceEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/series/TeeGriEd.h"
#include "chart/engine/TeeProcs.h"

TTriSurfaceSeriesEditor::TTriSurfaceSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Registration comes before the resource is read, because the reader has to find the classes
    // the form names.
    TeeTriSurfaceEdit::Register();
    Classes::ReadComponentResource(this, "TeeTriSurfaceEdit.vfm");
    if (!Control("UDTransp"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TTriSurfaceSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TCustomTriSurfaceSeries *>(TagObject());
    if (!series_)
        return;
    // Setting a control can raise its change event; with the flag off, such an event cannot write
    // back from a half-filled form.
    showing_ = false;
    Control<TButtonPen>("Button2")->LinkPen(&series_->Pen);
    Control<TButtonPen>("Button1")->LinkPen(series_->Border());
    Control<TCheckBox>("CBFastBrush")->SetChecked(series_->FastBrush());
    Control<TCheckBox>("CBHide")->SetChecked(series_->HideTriangles());
    Control<TUpDown>("UDTransp")->SetPosition(series_->Transparency());
    TGrid3DSeriesEditor::AddPage(this, series_, gridPage_);
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TTriSurfaceSeriesEditor::Button3Click(TObject *)
{
    if (series_)
        TeeBrushDlg::EditBrush(this, &series_->Brush);
}

void TTriSurfaceSeriesEditor::CBFastBrushClick(TObject *)
{
    // SetFastBrush only stores the value, so no redraw follows, unlike the two handlers below.
    if (showing_ && series_)
        series_->SetFastBrush(Control<TCheckBox>("CBFastBrush")->Checked());
}

void TTriSurfaceSeriesEditor::CBHideClick(TObject *)
{
    if (showing_ && series_)
        series_->SetHideTriangles(Control<TCheckBox>("CBHide")->Checked());
}

void TTriSurfaceSeriesEditor::ETranspChange(TObject *)
{
    if (showing_ && series_)
        series_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

namespace TeeTriSurfaceEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TTriSurfaceSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeTriSurfaceEdit
