/*
 * Edits a fast line series through the pen dialog it derives from, adding check boxes and a
 * null-handling list. FastLineShow takes the series from the form's tag object and loads the
 * controls. After that, each handler writes its own setting straight back to the series. Handlers
 * that write settings first ask Guarded(), which holds only once loading is done and a series is
 * present.
 */
#include "chart/editor/TeeFLineEdi.h"

#include "chart/engine/TeeProcs.h"

TFastLineSeriesEditor::TFastLineSeriesEditor(TComponent *AOwner) : TPenDialog(AOwner, nullptr)
{
    TeeFLineEdi::Register();
    Classes::ReadComponentResource(this, "TeeFLineEdi.vfm");
    Init();
    if (!Control("CBDrawAll"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FastLineShow(Sender); };
}

void TFastLineSeriesEditor::FastLineShow(TObject *Sender)
{
    // Setting the controls below can fire their click handlers; with filled_ off they write
    // nothing back to the series.
    filled_ = false;
    series_ = dynamic_cast<TFastLineSeries *>(TagObject());
    if (series_) {
        SetPen(&series_->Pen);
        Control<TCheckBox>("CBDrawAll")->SetChecked(series_->DrawAllPoints());
        Control<TCheckBox>("CBStairs")->SetChecked(series_->Stairs());
        Control<TCheckBox>("CBInvStairs")->SetChecked(series_->InvertedStairs());
        Control("CBInvStairs")->SetEnabled(series_->Stairs());
        Control<TComboFlat>("CBNulls")->SetItemIndex(int(series_->TreatNulls()));
    }
    FormShow(Sender);
    filled_ = true;
}

void TFastLineSeriesEditor::BLineColorClick(TObject *Sender)
{
    // The inherited handler runs first, so the pen already has the chosen colour when it is copied
    // to the series.
    BColorClick(Sender);
    if (series_ && Pen())
        series_->SetSeriesColor(Pen()->Color());
    // The style samples are drawn in the pen's colour.
    if (CBStyle())
        CBStyle()->Invalidate();
}

void TFastLineSeriesEditor::CBDrawAllClick(TObject *)
{
    if (Guarded())
        series_->SetDrawAllPoints(Control<TCheckBox>("CBDrawAll")->Checked());
}

void TFastLineSeriesEditor::CBStairsClick(TObject *)
{
    const bool stairs = Control<TCheckBox>("CBStairs")->Checked();
    // Done outside the guard, so the inverted box follows this one even while the form is loading.
    Control("CBInvStairs")->SetEnabled(stairs);
    if (Guarded())
        series_->SetStairs(stairs);
}

void TFastLineSeriesEditor::CBInvStairsClick(TObject *)
{
    if (Guarded())
        series_->SetInvertedStairs(Control<TCheckBox>("CBInvStairs")->Checked());
}

void TFastLineSeriesEditor::CBNullsChange(TObject *)
{
    const int i = Control<TComboFlat>("CBNulls")->ItemIndex();
    // A negative index means that no item is selected.
    if (!Guarded() || i < 0)
        return;
    // The item's position is used as the enum value, so the list's items must stay in the order of
    // TTreatNullsStyle.
    series_->SetIgnoreNulls(i == int(Series::tnIgnore));
    series_->SetTreatNulls(Series::TTreatNullsStyle(i));
}

namespace TeeFLineEdi {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TFastLineSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeFLineEdi
