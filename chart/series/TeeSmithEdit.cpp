/*
 * Shows the settings of one Smith series in a form and writes each change back to the series at
 * once, with no apply step. FormShow takes the series from TagObject and fills the controls while
 * showing_ is false, so handlers set off by the filling are stopped by Guarded. The pen buttons
 * are linked to the pens themselves and need no handler here. The extra circled page is made on
 * the first showing that has a parent.
 */
#include "chart/series/TeeSmithEdit.h"

#include "chart/editor/TeeCircledEdit.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/StdCtrls.h"

TSmithSeriesEdit::TSmithSeriesEdit(TComponent *AOwner) : TForm(AOwner)
{
    // The control classes must be registered before the resource is read, since the reader creates
    // them by name.
    TeeSmithEdit::Register();
    Classes::ReadComponentResource(this, "TeeSmithEdit.vfm");
    if (!Control("CBC"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// Notification clears circledPage_ when the page is freed first, so this never deletes it twice.
TSmithSeriesEdit::~TSmithSeriesEdit() { delete circledPage_; }

void TSmithSeriesEdit::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == circledPage_)
        circledPage_ = nullptr;
}

void TSmithSeriesEdit::FormShow(TObject *)
{
    series_ = dynamic_cast<TSmithSeries *>(TagObject());
    if (!series_)
        return;
    showing_ = false;
    Control<TCheckBox>("CBC")->SetChecked(series_->CLabels());
    Control<TCheckBox>("CBR")->SetChecked(series_->RLabels());
    Control<TButtonPen>("BCPen")->LinkPen(series_->CCirclePen());
    Control<TButtonPen>("BRPen")->LinkPen(series_->RCirclePen());
    Control<TButtonPen>("BCircle")->LinkPen(series_->CirclePen());
    Control<TButtonPen>("BBorder")->LinkPen(&series_->Pen);
    Control<TCheckBox>("CBColorEach")->SetChecked(series_->ColorEachPoint());
    Control<TEdit>("EImag")->SetText(series_->ImagSymbol());
    // FormShow can run more than once; the test keeps a second page from being added.
    if (!circledPage_ && Parent()) {
        circledPage_ = TeeCircledEdit::AddCircledEditorPage(this, series_);
        if (circledPage_)
            circledPage_->FreeNotification(this);
    }
    TeeProcs::TranslateForm(this);
    // Set last, so changes caused by filling or translating the form do not reach the series.
    showing_ = true;
}

void TSmithSeriesEdit::CBCClick(TObject *)
{
    if (Guarded())
        series_->SetCLabels(Control<TCheckBox>("CBC")->Checked());
}

void TSmithSeriesEdit::CBRClick(TObject *)
{
    if (Guarded())
        series_->SetRLabels(Control<TCheckBox>("CBR")->Checked());
}

void TSmithSeriesEdit::BCFontClick(TObject *)
{
    // Only the series is tested, as filling the controls does not click this button.
    if (series_)
        TeeEdiFont::EditFont(this, series_->CLabelsFont());
}

void TSmithSeriesEdit::BRFontClick(TObject *)
{
    if (series_)
        TeeEdiFont::EditFont(this, series_->RLabelsFont());
}

void TSmithSeriesEdit::CBColorEachClick(TObject *)
{
    if (Guarded())
        series_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
}

void TSmithSeriesEdit::EImagChange(TObject *)
{
    if (Guarded())
        series_->SetImagSymbol(Control<TEdit>("EImag")->Text());
}

namespace TeeSmithEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        TeeCircledEdit::Register();
        Classes::RegisterClass<TSmithSeriesEdit>();
        return true;
    }();
    (void)done;
}

} // namespace TeeSmithEdit
