/*
 * Swaps the X and Z of a grid series on request, through a tool and the form that edits it. The
 * form lists the chart's grid series, stores the chosen one in the tool and calls Transpose from
 * its button. Both hold plain pointers to components they do not own, so they depend on removal
 * notices to clear them.
 */
#include "chart/series/TeeTransposeTool.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeSurfa.h"
#include "chart/tools/TeeToolSeriesEdit.h"
#include "platform/widgets/StdCtrls.h"

namespace TeeTransposeTool {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TGridTransposeTool>()});
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TGridTransposeToolEdit>();
        return true;
    }();
    (void)done;
}

} // namespace TeeTransposeTool

// ---------------------------------------------------------------- grid

TGridTransposeTool::TGridTransposeTool(TComponent *AOwner) : TTeeCustomTool(AOwner) { RecordDefaults(); }

// Withdraws the notification request, so the series does not later call a tool that is gone.
TGridTransposeTool::~TGridTransposeTool() { SetSeries(nullptr); }

void TGridTransposeTool::SetSeries(TChartSeries *s)
{
    if (s == series_)
        return;
    // The old series is released before the new one is stored; otherwise its removal notice would
    // still come to this tool.
    if (series_)
        series_->RemoveFreeNotification(this);
    series_ = s;
    if (s)
        s->FreeNotification(this);
}

void TGridTransposeTool::Notification(TComponent *AComponent, TOperation Operation)
{
    TTeeCustomTool::Notification(AComponent, Operation);
    // The series is already being removed, so the pointer is cleared directly instead of through
    // SetSeries.
    if (Operation == TOperation::opRemove && AComponent == series_)
        series_ = nullptr;
}

void TGridTransposeTool::Transpose()
{
    auto *grid = dynamic_cast<TCustom3DGridSeries *>(series_);
    if (!Active() || !grid)
        return;
    // The swapped points go into a temporary series first, because x, y and z refer to the grid's
    // own lists, which must stay intact until all have been read. A point with X 2, Y 7, Z 5 goes
    // in as 5, 7, 2.
    TCustom3DGridSeries swapped(nullptr);
    const TChartValueList &x = *grid->XValues(), &y = *grid->YValues(), &z = *grid->ZValues();
    for (int i = 0; i < grid->Count(); ++i)
        swapped.AddPointXYZ(z.Value(i), y.Value(i), x.Value(i));
    // The colours stay as they were: the palette is kept across the copy.
    const TCustom3DPalette palette = grid->Palette();
    grid->CopyValuesFrom(&swapped);
    grid->AssignPaletteEntries(palette);
    grid->RepaintChart();
}

// ---------------------------------------------------------------- editors

TGridTransposeToolEdit::TGridTransposeToolEdit(TComponent *AOwner) : TForm(AOwner)
{
    TeeTransposeTool::Register();
    Classes::ReadComponentResource(this, "TeeGridTransposeEdit.vfm");
    if (!Control("BTranspose"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *) { FormShow(); };
}

void TGridTransposeToolEdit::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == tool_)
        tool_ = nullptr;
}

void TGridTransposeToolEdit::FormShow()
{
    // Relinked on each showing, as the form may be shown for another tool; a tag of another class
    // leaves nothing to edit.
    TeePenDlg::SetNotifiedLink(this, tool_, dynamic_cast<TGridTransposeTool *>(TagObject()));
    if (!tool_)
        return;
    showing_ = false;
    TeeToolSeriesEdit::FillSeriesCombo(
        *Control<TComboBox>("CBSeries"), tool_->ParentChart(),
        [](TChartSeries *s) { return dynamic_cast<TCustom3DGridSeries *>(s) != nullptr; }, tool_->Series());
    // The button follows the tool's series here and again after each choice in the combo.
    Control("BTranspose")->SetEnabled(tool_->Series() != nullptr);
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TGridTransposeToolEdit::CBSeriesChange(TObject *)
{
    if (!tool_ || !showing_)
        return;
    auto *combo = Control<TComboBox>("CBSeries");
    const int item = combo->ItemIndex();
    // With no item selected the index is -1 and the tool is left without a series.
    tool_->SetSeries(item >= 0 ? dynamic_cast<TChartSeries *>(combo->Items().GetObject(item)) : nullptr);
    Control("BTranspose")->SetEnabled(tool_->Series() != nullptr);
}

void TGridTransposeToolEdit::BTransposeClick(TObject *)
{
    if (tool_)
        tool_->Transpose();
}
