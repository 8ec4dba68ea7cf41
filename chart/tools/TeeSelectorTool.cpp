/*
 * Lets the user select a part of the chart with the mouse, marks it with square handles, drags
 * selected boxes and resizes the chart by its bottom right corner. The selection is spread over
 * Part, Annotation, Shape and Wall; ClearFields empties all four silently, and SelectionChanged
 * repaints and tells OnSelected. A press picks the selection and may start a drag or a resize,
 * moves carry it on and the release reports and ends it. Because the selected objects belong to
 * others, Notification and TeeEvent drop the selection when a series, annotation or axis goes
 * away.
 */
#include "chart/tools/TeeSelectorTool.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeCanvas.h"
#include "chart/tools/TeeTools.h"

#include <algorithm>
#include <cmath>

namespace TeeSelectorTool {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TSelectorTool>()});
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TSelectorToolEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeSelectorTool

TSelectorTool::TSelectorTool(TComponent *AOwner) : TTeeCustomTool(AOwner) { RecordDefaults(); }

TSelectorTool::~TSelectorTool()
{
    SelectSeries(nullptr);
    if (Annotation)
        Annotation->RemoveFreeNotification(this);
    // From here on SelectionChanged and TeeEvent do nothing, so whatever Destroying() sets off no
    // longer reaches OnSelected.
    destroying_ = true;
    Destroying();
    // The chart's list must not keep a pointer to a tool that is gone; a chart that is itself
    // being destroyed is left alone.
    if (chart_ && !chart_->IsDestroying())
        chart_->RemoveListener(this);
}

void TSelectorTool::SetParentChart(TCustomAxisPanel *Value)
{
    TCustomAxisPanel *old = chart_;
    if (old == Value) {
        TTeeCustomTool::SetParentChart(Value);
        return;
    }
    if (old && !old->IsDestroying())
        old->RemoveListener(this);
    // What is selected belongs to the old chart (its axis, legend, a title, its wall, an
    // annotation on it), which tells this tool nothing more once it is left: the selection
    // and the drag go, unless they are a series of the new chart (a series selected
    // elsewhere brings the tool to its chart).
    const bool keep = Part.ASeries && Part.ASeries->ParentChart() == Value;
    // Worked out before ClearFields, which empties the very fields tested here. The news is given
    // only at the end, once the tool has moved to its new chart.
    const bool dropped = !keep && (Part.Part != Chart::cpNone || Annotation || Shape || Wall);
    if (!keep)
        ClearFields();
    dragging_ = moved_ = resizing_ = resized_ = false;
    TTeeCustomTool::SetParentChart(Value);
    // Added once only, so a repeated call does not make the tool hear each event twice.
    if (Value && !Value->IsDestroying())
        TeeProcs::AddToListOnce(Value->Listeners, this);
    if (dropped)
        SelectionChanged();
}

// Tells nobody: callers follow it with SelectionChanged when the selection has really changed,
// which lets a change from one object to another be reported once.
void TSelectorTool::ClearFields()
{
    // What was selected may live on after the selection; it no longer needs to tell us
    // of its end.
    if (Part.ASeries)
        Part.ASeries->RemoveFreeNotification(this);
    if (Annotation)
        Annotation->RemoveFreeNotification(this);
    Part = TChartClickedPart();
    Annotation = nullptr;
    Shape = nullptr;
    Wall = nullptr;
}

void TSelectorTool::SelectionChanged()
{
    if (destroying_)
        return;
    RepaintChart();
    if (OnSelected)
        OnSelected(this);
}

void TSelectorTool::ClearSelection()
{
    // All four must be tested: a selected annotation leaves Part at cpNone. Returning here keeps
    // OnSelected quiet when there was nothing to clear.
    if (Part.Part == Chart::cpNone && !Annotation && !Shape && !Wall)
        return;
    ClearFields();
    SelectionChanged();
}

void TSelectorTool::SelectSeries(TChartSeries *Series)
{
    // Null drops only a selection that involves a series; a selected axis or annotation stays. The
    // pointer is emptied first so that ClearFields does not remove the notification again, while
    // Part.Part stays set and lets ClearSelection go ahead.
    if (!Series) {
        if (Part.ASeries) {
            Part.ASeries->RemoveFreeNotification(this);
            Part.ASeries = nullptr;
            ClearSelection();
        }
        return;
    }
    if (Part.ASeries == Series)
        return;
    ClearFields();
    // The series is stored before SetParentChart, which keeps a selection whose series is already
    // on the new chart; the other way round, the move would come before there was anything to
    // keep.
    Part.Part = Chart::cpSeries;
    Part.ASeries = Series;
    Series->FreeNotification(this);
    SetParentChart(Series->ParentChart());
    Part.PointIndex = -1;
    SelectionChanged();
}

void TSelectorTool::Notification(TComponent *AComponent, TOperation Operation)
{
    TTeeCustomTool::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The pointer is emptied before ClearFields, which would otherwise call into the series that
    // is being removed.
    if (AComponent == Part.ASeries) {
        Part.ASeries = nullptr;
        ClearFields();
        SelectionChanged();
    }
    // Shape belongs to the annotation and must go with it. A drag may still be under way, which is
    // why the mouse code tests Shape along with dragging_.
    if (AComponent == Annotation) {
        Annotation = nullptr;
        Shape = nullptr;
        SelectionChanged();
    }
}

void TSelectorTool::TeeEvent(TTeeEvent &Event)
{
    if (destroying_)
        return;
    // Any change of the selected series' active state clears the selection, in either direction.
    if (auto *e = dynamic_cast<TTeeSeriesEvent *>(&Event))
        if (e->Event == TeEngine::seChangeActive && e->Series && e->Series == Part.ASeries)
            ClearSelection();
    // A selected axis, or the axis whose title is selected, is going.
    if (auto *e = dynamic_cast<TTeeAxisFreedEvent *>(&Event))
        if (e->Axis && e->Axis == Part.AAxis)
            ClearSelection();
}

// Where annotations overlap, the first active one in the chart's tool list wins.
TAnnotationTool *TSelectorTool::AnnotationAt(int X, int Y) const
{
    if (!chart_)
        return nullptr;
    for (int i = 0; i < chart_->Tools().Count(); ++i)
        if (auto *a = dynamic_cast<TAnnotationTool *>(chart_->Tools().ToolAt(i)))
            if (a->Active() && a->ContainsPoint(X, Y))
                return a;
    return nullptr;
}

std::vector<TRect> TSelectorTool::HandleRects()
{
    std::vector<TRect> out;
    auto *chart = dynamic_cast<TCustomChart *>(chart_);
    if (!chart)
        return out;
    // H is half a handle: with H at 3, the handle for (10, 10) runs from 7 to 13 both ways.
    const int H = TeeTools::SafePixels(handleSize_);
    const auto handle = [&](TPoint p) { out.emplace_back(p.X - H, p.Y - H, p.X + H, p.Y + H); };
    const auto corners = [&](const TRect &r) {
        // A rectangle without width gets no handles, so a part that has not been laid out shows
        // none.
        if (r.Right - r.Left <= 0)
            return;
        handle(TPoint(r.Left, r.Top));
        handle(TPoint(r.Right, r.Top));
        handle(TPoint(r.Left, r.Bottom));
        handle(TPoint(r.Right, r.Bottom));
    };
    // The annotation is tested before Shape, since a selected annotation sets both and Bounds()
    // gives its own box.
    if (Annotation) {
        corners(Annotation->Bounds());
        return out;
    }
    if (Shape) {
        corners(Shape->ShapeBounds);
        return out;
    }
    TCanvas3D &c = chart->Canvas();
    const auto step = [](TChartSeries *s, int &first, int &last) {
        // Negative indices stand for the whole series. An empty one gives first 0 and last -1, so
        // the loops that use them do not run.
        first = s->FirstValueIndex < 0 ? 0 : s->FirstValueIndex;
        last = s->LastValueIndex < 0 ? s->Count() - 1 : s->LastValueIndex;
        // Both ends count: a hundred points get a handle on every fifth.
        const int count = first == last ? s->Count() : last - first + 1;
        // Whole division thins the handles out: 100 points give a step of 5 and 20 handles, but 39
        // points still give a step of 1 and 39 handles.
        return count <= 20 ? 1 : count / 20;
    };
    switch (Part.Part) {
    // With nothing selected the handles mark the chart itself, moved inwards by H so that the
    // squares stay inside its edges.
    case Chart::cpNone: {
        TRect r = chart->ClientRect();
        corners(TRect(r.Left + H, r.Top + H, r.Right - H, r.Bottom - H));
        break;
    }
    case Chart::cpAxis:
        if (Part.AAxis) {
            TRect r = Part.AAxis->HitRect();
            // In 3D the axis rectangle is projected at the depth it lies at: the back for an axis
            // on the other side, else 0.
            if (chart->View3D())
                r = c.ProjectRect(r, Part.AAxis->OtherSide() ? chart->Width3D : 0);
            corners(r);
        }
        break;
    case Chart::cpSeries:
        if (Part.ASeries) {
            int first = 0, last = 0;
            const int st = step(Part.ASeries, first, last);
            for (int i = first; i <= last && i < Part.ASeries->Count(); i += st)
                handle(Part.ASeries->PointPixelPosition(i));
        }
        break;
    // The four corners are projected one by one at the back depth, because in 3D they need not
    // form an upright rectangle.
    case Chart::cpChartRect: {
        const TRect r = chart->ChartRect;
        for (TPoint p : {TPoint(r.Left, r.Top), TPoint(r.Right, r.Top), TPoint(r.Left, r.Bottom),
                         TPoint(r.Right, r.Bottom)})
            handle(c.ProjectPoint(p.X, p.Y, chart->Width3D));
        break;
    }
    case Chart::cpSeriesMarks:
        if (Part.ASeries) {
            int first = 0, last = 0;
            const int st = step(Part.ASeries, first, last);
            // Marks without a stored position are passed over.
            for (int i = first; i <= last; i += st)
                if (TSeriesMarkPosition *p = Part.ASeries->Marks.Positions.PositionAt(i))
                    corners(p->BoundsRect());
        }
        break;
    case Chart::cpAxisTitle:
        if (Part.AAxis) {
            TChartAxisTitle *title = Part.AAxis->GetTitle();
            TRect r = title->ShapeBounds;
            // A turned title is marked by the upright rectangle that covers its four turned
            // corners, not by its unturned bounds.
            if (title->Angle() != 0) {
                const auto p = TeeProcs::RotatedRectCorners(r, title->Angle());
                r = TeCanvas::PointsCoverRect(p.data(), 4);
            }
            corners(r);
        }
        break;
    default:
        break;
    }
    return out;
}

void TSelectorTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    // Handles are a screen aid, so they are left out of printing.
    if (Stage != 0 || !chart_ || chart_->Printing || !ShowHandles)
        return;
    TCanvas3D &c = chart_->Canvas();
    c.AssignPen(Pen);
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Brush.Color() == clDefault ? clBlack : Brush.Color());
    // The points of a series are not projected in HandleRects, so their handles are drawn at the
    // series' middle depth. The axis and chart rectangle handles are projected there already and
    // are drawn flat.
    const bool seriesAtDepth = Part.Part == Chart::cpSeries && Part.ASeries && chart_->View3D() && !Shape && !Annotation;
    for (const TRect &r : HandleRects()) {
        if (seriesAtDepth)
            c.RectangleAtZ(r, Part.ASeries->MiddleZ);
        else
            c.DrawRect(r);
    }
}

void TSelectorTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomTool::ChartMouseNotify(Kind, Button, Shift, X, Y);
    auto *chart = dynamic_cast<TCustomChart *>(chart_);
    if (!chart || !Active())
        return;
    // The second press of a double click neither selects again nor starts a drag.
    if (TShiftState::FromBits(std::uint64_t(Shift)).Contains(Controls::ssDouble))
        return;
    if (Kind == 0) {
        if (TMouseButton(Button) != Controls::mbLeft)
            return;
        // The grip reaches 8 pixels either way: on a chart of 400 by 300 it takes X from 392 and Y
        // from 292. Starting a resize leaves the selection as it is.
        if (allowResizeChart_ && std::abs(X - chart->Width()) <= 8 && std::abs(Y - chart->Height()) <= 8) {
            resizing_ = true;
            resized_ = false;
            return;
        }
        resizing_ = false;
        // Cleared without a report; SelectionChanged below reports the new selection, or none, in
        // one go.
        ClearFields();
        if (TAnnotationTool *a = AnnotationAt(X, Y)) {
            // The annotation may belong to another owner and be freed while selected.
            Annotation = a;
            a->FreeNotification(this);
            Shape = a->Shape();
            // A box at an automatic place starts its drag where it is drawn, not
            // from the corner its shape kept.
            if (!Shape->CustomPosition())
                Shape->ShapeBounds = a->Bounds();
        }
        // An annotation hides the parts beneath it: when one was hit, Part stays at cpNone.
        if (!Shape) {
            Part = Chart::PartAtPoint(*chart, TPoint(X, Y));
            if (Part.ASeries)
                Part.ASeries->FreeNotification(this);
            // Legend and titles supply a Shape and can be dragged; the chart rectangle supplies
            // only its back wall, which cannot.
            switch (Part.Part) {
            case Chart::cpLegend:
                Shape = chart->Legend();
                break;
            case Chart::cpTitle:
                Shape = chart->Title();
                break;
            case Chart::cpFoot:
                Shape = chart->Foot();
                break;
            case Chart::cpSubTitle:
                Shape = chart->SubTitle();
                break;
            case Chart::cpSubFoot:
                Shape = chart->SubFoot();
                break;
            case Chart::cpChartRect:
                Wall = chart->BackWall();
                break;
            default:
                break;
            }
        }
        SelectionChanged();
        // Shape is read after OnSelected has run, so a handler that clears the selection also
        // prevents the drag.
        dragging_ = allowDrag_ && Shape;
        if (dragging_) {
            // The distance from the mouse to the shape's corner is kept, so the shape does not
            // jump: with Left at 100 and a press at 130 the offset is -30, and a move to 150 puts
            // Left at 120.
            offsetX_ = Shape->Left() - X;
            offsetY_ = Shape->Top() - Y;
            moved_ = false;
            chart->CancelMouse = true;
        }
    } else if (Kind == 1) {
        if (dragging_ && Shape) {
            const int left = X + offsetX_;
            // Up to 2 pixels of movement is taken for an unsteady click. moved_ serves both
            // directions, so once either has passed the limit both follow the mouse pixel by
            // pixel.
            if (left != Shape->Left() && (moved_ || std::abs(left - Shape->Left()) > 2)) {
                // The width is read before SetLeft and put back after it, so that the shape moves
                // without being stretched; the height is treated likewise below.
                const int w = Shape->BoundsWidth();
                Shape->SetLeft(left);
                Shape->SetBoundsWidth(w);
                moved_ = true;
            }
            const int top = Y + offsetY_;
            if (top != Shape->Top() && (moved_ || std::abs(top - Shape->Top()) > 2)) {
                const int h = Shape->BoundsHeight();
                Shape->SetTop(top);
                Shape->SetBoundsHeight(h);
                moved_ = true;
            }
            // An annotation keeps its place in pixels of its own.
            if (Annotation && moved_)
                Annotation->Shape()->SetCustomPosition(true);
            chart->CancelMouse = true;
            chart->Invalidate();
            // This can fire before the 2 pixels are passed; OnDragged at the release needs a real
            // move.
            if (OnDragging)
                OnDragging(this);
        } else if (resizing_) {
            // An aligned chart gets its size from its parent, so alignment is switched off before
            // the mouse sets the size. The mouse counts from the chart's top left corner, so X and
            // Y are the new width and height.
            if (chart->Align() != Controls::alNone)
                chart->SetAlign(Controls::alNone);
            if (chart->Width() != X)
                chart->SetWidth(X);
            if (chart->Height() != Y)
                chart->SetHeight(Y);
            resized_ = true;
            if (OnResizing)
                OnResizing(this);
        } else if (cursor_ != 0) {
            // The cursor changes over an annotation or a part, but not over the empty chart area
            // or the chart rectangle, although a press there does select the rectangle.
            const TChartClickedPart p = Chart::PartAtPoint(*chart, TPoint(X, Y));
            if (AnnotationAt(X, Y) || (p.Part != Chart::cpNone && p.Part != Chart::cpChartRect)) {
                chart->SetCursor(cursor_);
                chart->CancelMouse = true;
            }
        }
    } else if (Kind == 2) {
        if (moved_ && OnDragged)
            OnDragged(this);
        if (resized_ && OnResized)
            OnResized(this);
        // The flags are lowered after the handlers have run, and on any release, so the next press
        // starts afresh.
        dragging_ = moved_ = resizing_ = resized_ = false;
    }
}
