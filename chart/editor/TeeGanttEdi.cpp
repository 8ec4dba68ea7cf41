/*
 * Loads a dialog from the Gantt series given as its tag object and writes each edit straight back
 * to that series. The controls come from a form resource and are looked up by name. FormShow fills
 * them while showing_ is off, and the change handlers ignore calls until it is on again, so
 * loading the controls does not write to the series.
 */
#include "chart/editor/TeeGanttEdi.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/engine/TeeProcs.h"

TGanttSeriesEditor::TGanttSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Registration comes before the resource is read, because the reader creates the components
    // from their class names.
    TeeGanttEdi::Register();
    Classes::ReadComponentResource(this, "TeeGanttEdi.vfm");
    if (!Control("BConnLines"))
        return; // the reader's scratch copy
    SetBorderStyle(Forms::bsDialog);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TGanttSeriesEditor::~TGanttSeriesEditor() { delete pointerPage_; }

void TGanttSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // Forgets a page destroyed elsewhere, so that the destructor does not delete it a second time.
    if (Operation == TOperation::opRemove && AComponent == pointerPage_)
        pointerPage_ = nullptr;
}

void TGanttSeriesEditor::FormShow(TObject *)
{
    gantt_ = dynamic_cast<TGanttSeries *>(TagObject());
    if (!gantt_)
        return;
    showing_ = false;
    Control<TUpDown>("UDPointVertSize")->SetPosition(gantt_->Pointer()->VertSize());
    Control<TCheckBox>("CBColorEach")->SetChecked(gantt_->ColorEachPoint());
    Control<TUpDown>("UpDown1")->SetPosition(gantt_->Transparency());
    Control<TButtonPen>("BConnLines")->LinkPen(gantt_->ConnectingPen());
    TeePenDlg::LinkSeriesColor(*Control<TButtonColor>("BColor"), gantt_);
    Control("BColor")->SetEnabled(!gantt_->ColorEachPoint());
    // Added at most once while the page lives; a form shown without a parent gets none.
    if (!pointerPage_ && Parent()) {
        TSeriesPointerEditor *page = TeePoEdi::AddPointerEditorPage(this, gantt_->Pointer(), "Gantt");
        pointerPage_ = page;
        if (page) {
            page->FreeNotification(this);
            page->HideSizeControls();
        }
    }
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TGanttSeriesEditor::SEPointVertSizeChange(TObject *)
{
    if (showing_ && gantt_)
        gantt_->Pointer()->SetVertSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDPointVertSize")));
}

void TGanttSeriesEditor::Edit1Change(TObject *)
{
    if (showing_ && gantt_)
        gantt_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UpDown1")));
}

void TGanttSeriesEditor::CBColorEachClick(TObject *)
{
    if (!showing_ || !gantt_)
        return;
    gantt_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
    // Read back from the series; one colour for the whole series applies only while the points are
    // not coloured separately.
    Control("BColor")->SetEnabled(!gantt_->ColorEachPoint());
}

namespace TeeGanttEdi {

void Register()
{
    // The static's initialiser runs once, so repeated calls from each constructor cost nothing.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TGanttSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeGanttEdi
