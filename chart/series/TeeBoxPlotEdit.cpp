/*
 * Fills a form with the settings of the box series found in its TagObject and writes edits
 * straight back to that series. Each show links the pens, sets the texts and adds symbol pages
 * still absent. The change handlers act only while Guarded() holds, so nothing is written back
 * while FormShow fills the form. The form deletes the pages itself and drops its pointer when one
 * is destroyed elsewhere.
 */
#include "chart/series/TeeBoxPlotEdit.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/StdCtrls.h"

TBoxSeriesEditor::TBoxSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Runs before the resource is read, since the reader can only create components of classes
    // already registered.
    TeeBoxPlotEdit::Register();
    Classes::ReadComponentResource(this, "TeeBoxPlotEdit.vfm");
    if (!Control("ELength"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TBoxSeriesEditor::~TBoxSeriesEditor()
{
    // Pages destroyed earlier are null here, thanks to Notification, and deleting null does
    // nothing.
    for (TSeriesPointerEditor *p : pages_)
        delete p;
}

void TBoxSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    for (TSeriesPointerEditor *&p : pages_)
        if (AComponent == p)
            p = nullptr;
}

void TBoxSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TCustomBoxSeries *>(TagObject());
    if (!series_)
        return;
    // Setting the texts below can fire the change handlers; with showing_ false, Guarded() keeps
    // them from writing to the series.
    showing_ = false;
    Control<TButtonPen>("BMedian")->LinkPen(series_->MedianPen());
    Control<TButtonPen>("BWhisker")->LinkPen(series_->WhiskerPen());
    Control<TEdit>("ELength")->SetText(SysUtils::FloatToStr(series_->WhiskerLength()));
    Control<TEdit>("EPos")->SetText(SysUtils::FloatToStr(series_->Position()));
    // The order is that of pages_: index 0 is the box, 1 ExtrOut and 2 MildOut.
    const std::pair<TSeriesPointer *, std::string> symbols[] = {
        {series_->Pointer(), TeeProTexts::Text(102)}, {series_->ExtrOut(), TeeProTexts::Text(103)},
         {series_->MildOut(), TeeProTexts::Text(104)}};
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (!pages_[i] && Parent()) {
            pages_[i] = TeePoEdi::AddPointerEditorPage(this, symbols[i].first, symbols[i].second);
            if (pages_[i])
                pages_[i]->FreeNotification(this);
        }
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

// Empty text is a number being typed; anything else must be a number, and the reason
// it is not is told at once.
void TBoxSeriesEditor::ELengthChange(TObject *)
{
    const std::string text = Control<TEdit>("ELength")->Text();
    if (Guarded() && !text.empty())
        Application().SafeCall([this, &text] { series_->SetWhiskerLength(double(SysUtils::StrToFloat(text))); });
}

void TBoxSeriesEditor::EPosChange(TObject *)
{
    const std::string text = Control<TEdit>("EPos")->Text();
    if (Guarded() && !text.empty())
        Application().SafeCall([this, &text] { series_->SetPosition(double(SysUtils::StrToFloat(text))); });
}

namespace TeeBoxPlotEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        TeePoEdi::Register();
        Classes::RegisterClass<TBoxSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeBoxPlotEdit
