/*
 * Offers the chart editor dialog to a window in two forms: a component that shows it modally on
 * Execute, and a panel that keeps one embedded. Both hold the chart as a notified link, so a chart
 * that is destroyed clears the pointer through Notification. The modal component also links a
 * series and keeps the pair consistent: setting one may drop or replace the other. Execute builds
 * a new dialog, copies the settings in before showing it, and leaves the cleanup to two scope
 * guards. The panel passes a change of chart on to its dialog.
 */
#include "chart/editor/TeeEdit.h"

#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"

#include <memory>

namespace {

// Windows hold the editor components in their form descriptions.
void RegisterEditClasses()
{
    static const bool done = [] {
        Classes::RegisterClass<TChartEditor>();
        Classes::RegisterClass<TChartEditorPanel>();
        return true;
    }();
    (void)done;
}

} // namespace

TCustomChartEditor::TCustomChartEditor(TComponent *AOwner) : TComponent(AOwner) { RegisterEditClasses(); }

TCustomChartEditor::~TCustomChartEditor() { SetChart(nullptr); }

void TCustomChartEditor::SetChart(TCustomChart *Value)
{
    if (!TeePenDlg::SetNotifiedLink(this, chart_, Value))
        return;
}

void TCustomChartEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == chart_)
        chart_ = nullptr;
}

TChartEditor::TChartEditor(TComponent *AOwner) : TCustomChartEditor(AOwner) { RecordDefaults(); }

TChartEditor::~TChartEditor() { SetSeries(nullptr); }

void TChartEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomChartEditor::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == series_)
        series_ = nullptr;
}

void TChartEditor::SetChart(TCustomChart *Value)
{
    TCustomChartEditor::SetChart(Value);
    // A series of another chart cannot stay selected. A null chart leaves the series as it is,
    // because the test needs a chart to compare with.
    if (Value && series_ && series_->ParentChart() != Value)
        SetSeries(nullptr);
}

void TChartEditor::SetSeries(TChartSeries *Value)
{
    if (series_ == Value)
        return;
    if (series_)
        series_->RemoveFreeNotification(this);
    series_ = Value;
    if (series_)
        series_->FreeNotification(this);
    // With no chart set, the chart stays unset; otherwise it follows the series. The nested
    // SetChart finds the series' parent equal to the new chart, so it does not clear the series
    // and the two setters do not loop.
    if (series_ && Chart() && Chart() != series_->ParentChart())
        SetChart(dynamic_cast<TCustomChart *>(series_->ParentChart()));
}

void TChartEditor::Execute()
{
    TCustomChart *chart = Chart();
    if (!chart)
        return;
    auto form = std::make_unique<TChartEditForm>(nullptr);
    // Whatever happens while the dialog shows, the window hears that it closed, and a
    // chart whose repainting was held repaints again.
    TOnExit close([&] {
        // Cleared first, so that Dialog() already returns null inside the OnClose handler, while
        // the form itself lives until the reset below.
        dialog_ = nullptr;
        if (OnClose)
            OnClose(form.get());
        form.reset();
    });
    dialog_ = form.get();
    form->Tree()->SetVisible(TreeView);
    // Set before SetChart, because that call restores the saved place and reads this flag.
    form->RememberPosition = RememberPosition;
    form->SetCaption(Title);
    form->Options = Options;
    form->SetChart(chart);
    form->HighLightTabs = HighLightTabs;
    form->EditSeries = series_;
    form->ApplyHelpOption();
    form->DefaultTab = int(DefaultTab);
    form->HideTabs = HideTabs;
    form->LBSeries()->OnChangeOrder = [this](TChartListBox *Sender, TChartSeries *A, TChartSeries *B) {
        if (OnChangeSeriesOrder)
            OnChangeSeriesOrder(Sender, A, B);
    };
    if (OnShow)
        OnShow(form.get());
    const bool holdRepaint = !AutoRepaint;
    const bool oldRepaint = chart->AutoRepaint;
    // Declared after the close guard, so it runs before it: the chart's repainting is restored by
    // the time OnClose is called.
    TOnExit repaint([&] {
        if (!holdRepaint)
            return;
        // The chart may have gone with the dialog still open.
        if (TCustomChart *c = Chart()) {
            c->AutoRepaint = oldRepaint;
            c->Invalidate();
        }
    });
    if (holdRepaint)
        chart->AutoRepaint = false;
    TeeProcs::TranslateForm(form.get());
    // A dialog that has not been scaled yet is at the screen's density.
    const int current = form->PixelsPerInch() ? form->PixelsPerInch() : Screen().PixelsPerInch();
    // Zero keeps the current density. A request for 144 on a dialog at 96 scales it by 144/96, one
    // and a half times.
    if (PixelsPerInch != 0 && PixelsPerInch != current) {
        form->ScaleBy(PixelsPerInch, current);
        form->SetPixelsPerInch(PixelsPerInch);
    }
    form->ShowModal();
    // Reached only when the dialog closed normally: the click that opened it is spent.
    if (Chart())
        Chart()->CancelMouse = true;
}

TChartEditorPanel::TChartEditorPanel(TComponent *AOwner) : TPanel(AOwner)
{
    RegisterEditClasses();
    SetBevelOuter(ExtCtrls::bvLowered);
    SetBounds(Left(), Top(), 409, 291);
    RecordDefaults();
    editor_ = new TChartEditForm(this);
    TeeProcs::TranslateForm(editor_);
    // Both flags go off before a chart is set, so SetChart does not move or resize the embedded
    // dialog to a saved place.
    editor_->RememberPosition = false;
    editor_->RememberSize = false;
    editor_->SetBorderStyle(Forms::bsNone);
    editor_->Control("PanBottom")->SetVisible(false);
    // The panel shows before it has a chart, so it has no tree to offer.
    editor_->Tree()->SetVisible(false);
    editor_->SetAlign(Controls::alClient);
    editor_->SetParent(this);
    editor_->Show();
}

TChartEditorPanel::~TChartEditorPanel() { SetChart(nullptr); }

void TChartEditorPanel::SetChart(TCustomChart *Value)
{
    if (!TeePenDlg::SetNotifiedLink(this, chart_, Value))
        return;
    editor_->SetChart(chart_);
}

void TChartEditorPanel::Notification(TComponent *AComponent, TOperation Operation)
{
    TPanel::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == chart_) {
        chart_ = nullptr;
        editor_->SetChart(nullptr);
    }
}
