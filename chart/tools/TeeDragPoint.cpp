/*
 * Lets the mouse move one point of a series, and shows that tool's settings in a form. A mouse
 * notification of kind 0 picks the point under the pointer, kind 1 writes new values into it and
 * kind 2 lets it go; index_ carries the point between these calls and is -1 while none is held. In
 * the form, the style and cursor handlers write to the tool or its series only while showing_ is
 * set.
 */
#include "chart/tools/TeeDragPoint.h"

#include "chart/editor/TeePenDlg.h"
#include "platform/widgets/StdCtrls.h"

namespace TeeDragPoint {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TDragPointTool>()});
        TeeToolSeriesEdit::Register();
        Classes::RegisterClass<TDragPointToolEdit>();
        return true;
    }();
    (void)done;
}

double AxisValueAt(TChartAxis &Axis, int Pixel)
{
    if (Axis.Maximum() == Axis.Minimum()) {
        Axis.SetAutomaticMaximum(false);
        Axis.SetMaximum(Axis.Maximum() + 0.1 * 1e-12);
    }
    return Axis.PixelToValue(Pixel);
}

} // namespace TeeDragPoint

TDragPointTool::TDragPointTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner) { RecordDefaults(); }

void TDragPointTool::SetSeries(TChartSeries *s)
{
    // An index has meaning only within its own series, so a drag in progress ends before the
    // series changes.
    index_ = -1;
    TTeeCustomToolSeries::SetSeries(s);
}

void TDragPointTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomToolSeries::ChartMouseNotify(Kind, Button, Shift, X, Y);
    TChartSeries *s = Series();
    if (!s || !chart_)
        return;
    if (Kind == 0) {
        index_ = s->PointIndexAt(X, Y);
        if (index_ != -1)
            chart_->CancelMouse = true;
    } else if (Kind == 1 && index_ != -1) {
        // The series can shrink between two notifications: with index_ at 4 and 4 points left, the
        // last valid index is 3, so the drag ends without a write.
        if (index_ >= s->Count()) {
            index_ = -1; // the point went away meanwhile
            return;
        }
        // X and Y are both written before updates resume, so a dsBoth drag counts as one change,
        // not two.
        s->SuspendUpdates();
        if (style_ != TeeDragPoint::dsY && s->GetHorizAxis())
            s->XValues()->SetValueAt(index_, TeeDragPoint::AxisValueAt(*s->GetHorizAxis(), X));
        if (style_ != TeeDragPoint::dsX && s->GetVertAxis())
            s->YValues()->SetValueAt(index_, TeeDragPoint::AxisValueAt(*s->GetVertAxis(), Y));
        s->ResumeUpdates();
        s->RepaintChart();
        if (OnDragPoint)
            OnDragPoint(this, index_);
    } else if (Kind == 2) {
        index_ = -1;
    }
}

// ---------------------------------------------------------------- editor

TDragPointToolEdit::TDragPointToolEdit(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    Load("TeeDragPointEdit.vfm");
}

TDragPointTool *TDragPointToolEdit::Drag() const { return dynamic_cast<TDragPointTool *>(Tool()); }

void TDragPointToolEdit::FillControls()
{
    TDragPointTool *t = Drag();
    if (!t)
        return;
    const char *names[] = {"RBX", "RBY", "RBBoth"};
    // The names stand in the order of the enum, so the position is the style: dsX 0, dsY 1, dsBoth
    // 2. RBStyleClick relies on the same order to cast back.
    for (int i = 0; i < 3; ++i)
        Control<TRadioButton>(names[i])->SetChecked(int(t->DragStyle()) == i);
    auto *cursor = Control<TComboBox>("CBCursor");
    TeePenDlg::FillCursorCombo(*cursor, t->Series() ? t->Series()->Cursor : 0);
    cursor->SetEnabled(t->Series() != nullptr);
}

void TDragPointToolEdit::RBStyleClick(TObject *Sender)
{
    TDragPointTool *t = Drag();
    if (!t || !showing_)
        return;
    const int chosen = TeePenDlg::ChosenRadioButton(*this, Sender, {"RBX", "RBY", "RBBoth"});
    if (chosen >= 0)
        t->SetDragStyle(TeeDragPoint::TDragPointStyle(chosen));
}

void TDragPointToolEdit::CBCursorChange(TObject *)
{
    TDragPointTool *t = Drag();
    if (!t || !showing_ || !t->Series())
        return;
    TChartSeries *s = t->Series();
    s->SetCursor(TeePenDlg::CursorFromShortName(s->Cursor, Control<TComboBox>("CBCursor")->Text()));
}

void TDragPointToolEdit::CBDragSeriesChange(TObject *Sender)
{
    CBSeriesChange(Sender);
    if (TDragPointTool *t = Drag(); t && showing_) {
        auto *cursor = Control<TComboBox>("CBCursor");
        // Refilling the combo may fire its change handler; with showing_ off, CBCursorChange
        // returns before it touches the series. The flag was on when this branch was entered, so
        // setting it afterwards restores it.
        showing_ = false;
        TeePenDlg::FillCursorCombo(*cursor, t->Series() ? t->Series()->Cursor : 0);
        showing_ = true;
        cursor->SetEnabled(t->Series() != nullptr);
    }
}
