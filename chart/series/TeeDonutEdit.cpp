/*
 * Edits the hole of a donut series directly: a change in the arrows goes straight to the series,
 * with no Apply step. Each show takes the series from the form's tag object, adds the pie editor
 * as a further page if it is not there yet, and then fills the arrows.
 */
#include "chart/series/TeeDonutEdit.h"

#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePieEdit.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

TDonutSeriesEditor::TDonutSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeDonutEdit::Register();
    Classes::ReadComponentResource(this, "TeeDonutEdit.vfm");
    if (!Control("UDDonut"))
        return; // the reader's scratch copy
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// Deleting is harmless if the page went first, because Notification has cleared the pointer by
// then.
TDonutSeriesEditor::~TDonutSeriesEditor() { delete piePage_; }

void TDonutSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == piePage_)
        piePage_ = nullptr;
}

void TDonutSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TDonutSeries *>(TagObject());
    if (!series_)
        return;
    // Off while the controls are filled, so EDonutChange does not write the loaded value back into
    // the series.
    shown_ = false;
    // The page is added once and only when the form sits inside a parent; later shows reuse it.
    if (!piePage_ && Parent()) {
        piePage_ = TeeEdiSeri::AddEditorPage(this, TeeClassOf<TPieSeriesEditor>(), 1, TeeProTexts::Text(9), series_);
        // Asks to be told when the page is freed, which Notification needs to drop its pointer.
        if (piePage_)
            piePage_->FreeNotification(this);
    }
    Control<TUpDown>("UDDonut")->SetPosition(series_->DonutPercent());
    TeeProcs::TranslateForm(this);
    shown_ = true;
}

void TDonutSeriesEditor::EDonutChange(TObject *)
{
    if (shown_ && series_)
        series_->SetDonutPercent(TeeMargins::UpDownValue(*Control<TUpDown>("UDDonut")));
}

namespace TeeDonutEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TDonutSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeDonutEdit
