/*
 * Lets the user drag Gantt bars sideways or stretch their ends, and supplies the form that edits
 * those options. A press picks a bar and a part of it, each move then adds the distance travelled
 * since the previous event to the series' start and end values, and the release lets the bar go.
 * The picked bar, its part and the last axis value are the state that carries over between mouse
 * events. The editor copies the tool's settings into its controls and writes changes back while it
 * is showing.
 */
#include "chart/tools/TeeGanttTool.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/tools/TeeDragPoint.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <cstdlib>

namespace TeeGanttTool {

void Register()
{
    // The static initialiser runs the lambda on the first call, so later calls register nothing
    // twice.
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TGanttTool>()});
        TeeToolSeriesEdit::Register();
        Classes::RegisterClass<TGanttToolEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeGanttTool

TGanttTool::TGanttTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner) { RecordDefaults(); }

void TGanttTool::SetSeries(TChartSeries *s)
{
    // The index belongs to the old series, so the drag is dropped before the series changes.
    bar_ = -1;
    TTeeCustomToolSeries::SetSeries(s);
}

int TGanttTool::BarEndAt(int X, int Y, TeeGanttTool::TGanttToolBarPart &Part) const
{
    TGanttSeries *g = Gantt();
    if (!g || !g->GetVertAxis())
        return -1;
    // A row matches up to half the pointer height above or below its centre: a VertSize of 17
    // gives 8 pixels each way.
    const int half = g->Pointer()->VertSize() / 2;
    for (int i = 0; i < g->Count(); ++i) {
        if (std::abs(g->GetVertAxis()->CalcYPixel(g->YValues()->Value(i)) - Y) > half)
            continue;
        // The start is tested before the end, so on a bar shorter than the tolerance the start
        // wins. The comparison is strict: with 5, distances of 0 to 4 pixels hit.
        if (std::abs(g->PointPixelX(i) - X) < minPixels_) {
            Part = TeeGanttTool::pbStart;
            return i;
        }
        if (std::abs(g->EndPixel(i) - X) < minPixels_) {
            Part = TeeGanttTool::pbEnd;
            return i;
        }
    }
    // Part keeps the caller's value when nothing is hit.
    return -1;
}

void TGanttTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomToolSeries::ChartMouseNotify(Kind, Button, Shift, X, Y);
    TGanttSeries *g = Gantt();
    if (!g || !chart_ || !g->GetHorizAxis())
        return;
    TChartAxis &h = *g->GetHorizAxis();
    TeeGanttTool::TGanttToolBarPart part = TeeGanttTool::pbAll;
    // Kind 0 is the press, 1 a move and 2 the release. Ends are tried before the whole bar, since
    // an end can lie over the bar's body and would otherwise be taken for a drag.
    if (Kind == 0) {
        bar_ = -1;
        last_ = TeeDragPoint::AxisValueAt(h, X);
        if (allowResize_)
            bar_ = BarEndAt(X, Y, part);
        if (bar_ == -1 && allowDrag_) {
            bar_ = g->PointIndexAt(X, Y);
            part = TeeGanttTool::pbAll;
        }
        part_ = part;
    } else if (Kind == 1 && bar_ == -1) {
        // The cursor tells what a press would do there: near an end it resizes, even
        // where that end lies over the bar.
        if (allowResize_ && BarEndAt(X, Y, part) != -1) {
            chart_->SetCursor(cursorResize_);
            chart_->CancelMouse = true;
        } else if (allowDrag_ && g->PointIndexAt(X, Y) != -1) {
            chart_->SetCursor(cursorDrag_);
            chart_->CancelMouse = true;
        }
    } else if (Kind == 1) {
        // Points may have been removed between the press and this move, so the index is checked
        // before any value is read.
        if (bar_ >= g->Count()) {
            bar_ = -1; // the bar went away meanwhile
            return;
        }
        const double now = TeeDragPoint::AxisValueAt(h, X);
        // The step is measured in axis values from the previous event, not from the press, so
        // last_ has to advance after every step.
        const double delta = now - last_;
        TChartValueList &start = *g->XValues();
        TChartValueList &end = *g->EndValues();
        switch (part_) {
        case TeeGanttTool::pbStart:
            // The start stops at the end: with a bar from 10 to 14, a step of +6 gives 14, not 16.
            start.SetValueAt(bar_, std::min(start.Value(bar_) + delta, end.Value(bar_)));
            if (OnResizeBar)
                OnResizeBar(this, bar_, part_);
            break;
        case TeeGanttTool::pbAll:
            // Both ends take the same step, which keeps the length: 10 to 14 moved by 2 becomes 12
            // to 16.
            start.SetValueAt(bar_, start.Value(bar_) + delta);
            end.SetValueAt(bar_, end.Value(bar_) + delta);
            if (OnDragBar)
                OnDragBar(this, bar_);
            break;
        case TeeGanttTool::pbEnd:
            // The mirror case: the end cannot go below the start.
            end.SetValueAt(bar_, std::max(end.Value(bar_) + delta, start.Value(bar_)));
            if (OnResizeBar)
                OnResizeBar(this, bar_, part_);
            break;
        }
        last_ = now;
        g->RepaintChart();
    } else if (Kind == 2) {
        bar_ = -1;
    }
}

// ---------------------------------------------------------------- editor

TGanttToolEditor::TGanttToolEditor(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    Load("TeeGanttToolEdit.vfm");
}

TGanttTool *TGanttToolEditor::GanttTool() const { return dynamic_cast<TGanttTool *>(Tool()); }

void TGanttToolEditor::FillControls()
{
    TGanttTool *t = GanttTool();
    if (!t)
        return;
    // The filter offers Gantt series alone, as Gantt() yields null for any other type.
    TeeToolSeriesEdit::FillSeriesCombo(
        *Control<TComboBox>("CBSeries"), t->ParentChart(),
        [](TChartSeries *s) { return dynamic_cast<TGanttSeries *>(s) != nullptr; }, t->Series());
    Control<TUpDown>("UDPixels")->SetPosition(t->MinPixels());
    Control<TCheckBox>("CBAllowDrag")->SetChecked(t->AllowDrag());
    Control<TCheckBox>("CBAllowResize")->SetChecked(t->AllowResize());
    TeePenDlg::FillCursorCombo(*Control<TComboBox>("CBCursorDrag"), t->CursorDrag());
    TeePenDlg::FillCursorCombo(*Control<TComboBox>("CBCursorResize"), t->CursorResize());
}

void TGanttToolEditor::CBGanttChange(TObject *)
{
    TGanttTool *t = GanttTool();
    if (!t || !showing_)
        return;
    auto *combo = Control<TComboBox>("CBSeries");
    const int item = combo->ItemIndex();
    // No selection clears the tool's series.
    t->SetSeries(item >= 0 ? dynamic_cast<TChartSeries *>(combo->Items().GetObject(item)) : nullptr);
}

void TGanttToolEditor::EPixelsChange(TObject *)
{
    if (TGanttTool *t = GanttTool(); t && showing_)
        t->SetMinPixels(TeeMargins::UpDownValue(*Control<TUpDown>("UDPixels")));
}

void TGanttToolEditor::CBAllowDragClick(TObject *)
{
    if (TGanttTool *t = GanttTool(); t && showing_)
        t->SetAllowDrag(Control<TCheckBox>("CBAllowDrag")->Checked());
}

void TGanttToolEditor::CBAllowResizeClick(TObject *)
{
    if (TGanttTool *t = GanttTool(); t && showing_)
        t->SetAllowResize(Control<TCheckBox>("CBAllowResize")->Checked());
}

void TGanttToolEditor::CBCursorChange(TObject *Sender)
{
    TGanttTool *t = GanttTool();
    if (!t || !showing_)
        return;
    // One handler serves both cursor boxes; the sender decides which cursor is set.
    auto *combo = dynamic_cast<TComboBox *>(Sender);
    if (combo == Control("CBCursorDrag"))
        t->SetCursorDrag(TeePenDlg::CursorFromShortName(t->CursorDrag(), combo->Text()));
    else if (combo == Control("CBCursorResize"))
        t->SetCursorResize(TeePenDlg::CursorFromShortName(t->CursorResize(), combo->Text()));
}
