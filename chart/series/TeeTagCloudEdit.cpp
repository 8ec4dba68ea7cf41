/*
 * Ties a form's controls to one tag cloud series, so that edits reach the series as they are made.
 * Construction registers the classes and loads the form resource. Each showing then takes the
 * series from the form's tag object and copies its settings into the controls. The change handlers
 * carry values back the other way, and showing_ keeps them quiet while the controls are being
 * filled.
 */
#include "chart/series/TeeTagCloudEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeGriEd.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

TTagCloudEditor::TTagCloudEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeTagCloudEdit::Register();
    Classes::ReadComponentResource(this, "TeeTagCloudEdit.vfm");
    if (!Control("PageControl1"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabOptions"));
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TTagCloudEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TTagCloudSeries *>(TagObject());
    if (!series_)
        return;
    // A change handler fired by the filling below finds this false and writes nothing back.
    showing_ = false;
    Control<TEdit>("EFilter")->SetText(series_->Filter());
    TCustomAxisPanel *chart = series_->ParentChart();
    // Clipping belongs to the chart, not to the series, so without a parent chart the box is
    // unchecked and disabled.
    Control<TCheckBox>("CBClip")->SetChecked(chart && chart->ClipPoints());
    Control("CBClip")->SetEnabled(chart != nullptr);
    Control<TButtonPen>("ButtonPen1")->LinkPen(&series_->Pen);
    Control<TUpDown>("UDSep")->SetPosition(series_->TagSeparation());
    // The font and gradient editors are created once and their pointers kept, so a second showing
    // does not embed another pair.
    if (!fontEditor_) {
        fontEditor_ = TeeEdiFont::EmbedFontEditor(*Control<TWinControl>("TabFont"));
        if (fontEditor_)
            fontEditor_->BindFont(series_->Font());
    }
    if (!gradientEditor_) {
        gradientEditor_ = new TTeeGradientEditor(this, series_->Gradient());
        TeePenDlg::EmbedFormWithTag(*gradientEditor_, *Control<TWinControl>("TabGradient"), series_->Gradient());
    }
    TGrid3DSeriesEditor::AddPage(this, series_, palettePage_);
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabOptions"));
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TTagCloudEditor::EFilterChange(TObject *)
{
    if (showing_ && series_)
        series_->SetFilter(Control<TEdit>("EFilter")->Text());
}

void TTagCloudEditor::CBClipClick(TObject *)
{
    if (showing_ && series_ && series_->ParentChart())
        series_->ParentChart()->SetClipPoints(Control<TCheckBox>("CBClip")->Checked());
}

void TTagCloudEditor::Button1Click(TObject *)
{
    // No showing_ test here: filling the controls does not press buttons.
    if (series_)
        TeeBrushDlg::EditBrush(this, &series_->Brush);
}

void TTagCloudEditor::ESepChange(TObject *)
{
    if (showing_ && series_)
        series_->SetTagSeparation(TeeMargins::UpDownValue(*Control<TUpDown>("UDSep")));
}

namespace TeeTagCloudEdit {

void Register()
{
    // The initialiser of a static local runs on the first call only, so each constructor can call
    // Register again.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TTagCloudEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeTagCloudEdit
