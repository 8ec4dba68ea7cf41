/*
 * Keeps a list of lines, parallels, rectangles and ellipses drawn over a chart, and lets the mouse
 * draw, select, move and stretch them. Figures hold their two end points as axis values: AxisPoint
 * turns these into pixels for painting and hit tests, and PixelToValues turns a drag back into
 * values. A press sets up start_, end_ and either part_ or drawing_, moves change these pixels,
 * and the release stores the result. The tool points at one figure through selected_, which a
 * dying figure clears through ForgetLine. Changes ask for a repaint, and ChartNotify then draws
 * the figures.
 */
#include "chart/tools/TeeTools.h"

#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>

// ================================================================ one figure

TDrawLine::TDrawLine(TCollection *Collection) : TCollectionItem(Collection) { RecordDefaults(); }

TDrawLine::~TDrawLine()
{
    // The tool may still hold this figure as its selection; without this call selected_ would
    // point at freed memory.
    if (TDrawLineTool *t = Tool())
        t->ForgetLine(this);
}

TDrawLineTool *TDrawLine::Tool() const
{
    auto *lines = dynamic_cast<TDrawLines *>(Collection());
    return lines ? lines->Tool() : nullptr;
}

// The pen is made on the first call and starts as a copy of the tool's pen. From then on the
// figure keeps its own, and later changes to the tool's pen no longer show on it.
TChartPen *TDrawLine::Pen()
{
    if (!pen_) {
        pen_ = std::make_unique<TChartPen>([this](TObject *) {
            if (Tool())
                Tool()->RepaintChart();
        });
        if (Tool())
            pen_->Assign(&Tool()->Pen);
    }
    return pen_.get();
}

void TDrawLine::SetPen(TChartPen *v)
{
    if (!v) {
        pen_.reset();
        if (Tool())
            Tool()->RepaintChart();
        return;
    }
    Pen()->Assign(v);
}

std::optional<bool> TDrawLine::PropStored(std::string_view name) const
{
    if (name == "Pen")
        return pen_ != nullptr;
    return TCollectionItem::PropStored(name);
}

void TDrawLine::SetStyle(TeeTools::TDrawLineStyle v)
{
    if (style_ != v) {
        style_ = v;
        if (Tool())
            Tool()->RepaintChart();
    }
}

void TDrawLine::Set(double &field, double v)
{
    if (field != v) {
        field = v;
        if (Tool())
            Tool()->RepaintChart();
    }
}

void TDrawLine::Assign(TPersistent *Source)
{
    auto *s = dynamic_cast<TDrawLine *>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The fields are written directly, so copying the coordinates and the style asks for no
    // repaint.
    x0_ = s->x0_;
    y0_ = s->y0_;
    x1_ = s->x1_;
    y1_ = s->y1_;
    style_ = s->style_;
    if (s->pen_)
        Pen()->Assign(s->pen_.get());
    else
        pen_.reset();
}

TDrawLines::TDrawLines(TDrawLineTool *Owner)
    : TCollection(Owner, CollectionItemClass<TDrawLine>()), tool_(Owner)
{
}

// ================================================================ the tool

TDrawLineTool::TDrawLineTool(TComponent *AOwner)
    : TTeeCustomToolSeries(AOwner), lines_(std::make_unique<TDrawLines>(this))
{
    RecordDefaults();
}

TDrawLineTool::~TDrawLineTool()
{
    // The figures are freed here, in the destructor's body, because a figure's own destructor may
    // call ForgetLine, which needs the tool's members still alive.
    selected_ = nullptr;
    lines_.reset();
}

void TDrawLineTool::ForgetLine(TDrawLine *Line)
{
    if (selected_ == Line)
        selected_ = nullptr;
}

void TDrawLineTool::SetEnableSelect(bool v)
{
    if (enableSelect_ == v)
        return;
    enableSelect_ = v;
    if (!v && selected_) {
        selected_ = nullptr;
        RepaintChart();
    }
}

void TDrawLineTool::SetSelected(TDrawLine *Line)
{
    if (selected_ != Line) {
        selected_ = Line;
        RepaintChart();
    }
}

void TDrawLineTool::DeleteSelected()
{
    if (!selected_)
        return;
    // The figure's destructor already clears selected_ through ForgetLine if it finds its tool;
    // the next line covers a figure that finds none.
    delete selected_;
    selected_ = nullptr;
    RepaintChart();
}

void TDrawLineTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TDrawLineTool *>(Source)) {
        button_ = t->button_;
        clickTolerance_ = t->clickTolerance_;
        enableDraw_ = t->enableDraw_;
        enableSelect_ = t->enableSelect_;
        lines_->Assign(t->lines_.get());
        selectNewLines_ = t->selectNewLines_;
        style_ = t->style_;
    }
    TTeeCustomToolSeries::CopyFrom(Source);
}

TChartAxis *TDrawLineTool::HAxis() const { return EffectiveHorizAxis(); }
TChartAxis *TDrawLineTool::VAxis() const { return EffectiveVertAxis(); }

TPoint TDrawLineTool::AxisPoint(double X, double Y) const
{
    TChartAxis *h = HAxis(), *v = VAxis();
    if (!h || !v)
        return TPoint();
    return TPoint(h->CalcPixel(X), v->CalcPixel(Y));
}

void TDrawLineTool::PixelToValues(TPoint P, double &X, double &Y) const
{
    TChartAxis *h = HAxis(), *v = VAxis();
    // X and Y stay as they were when an axis is missing, so callers give them a value first.
    if (!h || !v)
        return;
    X = h->PixelToValue(P.X);
    Y = v->PixelToValue(P.Y);
}

void TDrawLineTool::ClipLines()
{
    if (!chart_)
        return;
    TRect r = chart_->ChartRect;
    // A tool set to a series is held to the area its two axes span; otherwise the chart rectangle
    // is the limit.
    if (Series() && HAxis() && VAxis())
        r = TRect(HAxis()->IStartPos(), VAxis()->IStartPos(), HAxis()->IEndPos(), VAxis()->IEndPos());
    if (chart_->CanClip())
        chart_->Canvas().ClipCube(r, 0, chart_->Width3D);
}

void TDrawLineTool::DrawFigure(TDrawLine *Line, TeeTools::TDrawLineStyle Style, TPoint S, TPoint E, bool Xor)
{
    TCanvas3D &c = chart_->Canvas();
    // A null Line is the figure still being drawn, which takes the tool's pen. HasOwnPen is asked
    // first because Line->Pen() would create a pen and cut the figure off from the tool's.
    TChartPen &pen = (Line && Line->HasOwnPen()) ? *Line->Pen() : Pen;
    if (Xor) {
        const TColor back = Graphics::ColorToRGB(chart_->Color());
        c.AssignPenColor(pen, TColor(Graphics::ColorToRGB(pen.Color()) ^ (0xFFFFFF - back)));
        c.Pen().SetMode(Graphics::pmNotXor);
    } else {
        c.AssignPen(pen);
    }
    TOnExit copyMode([&] { c.Pen().SetMode(Graphics::pmCopy); });
    c.Brush().SetStyle(Graphics::bsClear);
    c.SetBackgroundMode(cbmTransparent);
    switch (Style) {
    case TeeTools::dlLine:
        c.LineAtZ(S.X, S.Y, E.X, E.Y, 0);
        break;
    // With S at (10, 20) and E at (50, 60) this draws y = 20 and y = 60, both from x = 10 to 50;
    // the vertical pair below draws x = 10 and x = 50, from y = 20 to 60.
    case TeeTools::dlHorizParallel:
        c.LineAtZ(S.X, S.Y, E.X, S.Y, 0);
        c.LineAtZ(S.X, E.Y, E.X, E.Y, 0);
        break;
    case TeeTools::dlVertParallel:
        c.LineAtZ(S.X, S.Y, S.X, E.Y, 0);
        c.LineAtZ(E.X, S.Y, E.X, E.Y, 0);
        break;
    case TeeTools::dlRectangle:
        c.RectangleAtZ(TRect(S.X, S.Y, E.X, E.Y), 0);
        break;
    case TeeTools::dlEllipse:
        c.EllipseAtZ(S.X, S.Y, E.X, E.Y, 0);
        break;
    }
}

void TDrawLineTool::DrawHandles(TDrawLine *Line)
{
    TCanvas3D &c = chart_->Canvas();
    c.Pen().SetStyle(Graphics::psClear);
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Graphics::ColorToRGB(chart_->Color()) == 0 ? clSilver : clBlack);
    // The squares reach 3 pixels to each side of an end point, the same area that HitPart tests;
    // change both together.
    for (TPoint p : {AxisPoint(Line->X0(), Line->Y0()), AxisPoint(Line->X1(), Line->Y1())})
        c.RectangleAtZ(TRect(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3), 0);
}

void TDrawLineTool::ChartNotify(int Stage)
{
    TTeeCustomToolSeries::ChartNotify(Stage);
    if (Stage != 0 || !chart_)
        return;
    TCanvas3D &c = chart_->Canvas();
    c.SetBackgroundMode(cbmTransparent);
    ClipLines();
    TOnExit unclip([&] { c.RemoveClip(); });
    for (int i = 0; i < lines_->Count(); ++i) {
        TDrawLine *l = lines_->Line(i);
        DrawFigure(l, l->Style(), AxisPoint(l->X0(), l->Y0()), AxisPoint(l->X1(), l->Y1()), false);
    }
    if (selected_)
        DrawHandles(selected_);
    // A figure being drawn is not in the list yet and exists only as the pixels start_ and end_.
    if (drawing_)
        DrawFigure(nullptr, style_, start_, end_, false);
}

bool TDrawLineTool::HitPart(TDrawLine *Line, int X, int Y, int Part) const
{
    if (!chart_)
        return false;
    // The figures lie in the plane at depth 0, so the mouse position is brought into that plane
    // first. X and Y are this method's own copies, and m and the handle test must read them after
    // this call.
    chart_->Canvas().UnprojectPoint(X, Y, 0);
    const TPoint s = AxisPoint(Line->X0(), Line->Y0()), e = AxisPoint(Line->X1(), Line->Y1());
    const auto handle = [&](TPoint p) { return TeCanvas::XYInRect(X, Y, TRect(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3)); };
    const TPoint m(X, Y);
    const int T = clickTolerance_;
    switch (Part) {
    case 1:
        return handle(s);
    case 2:
        return handle(e);
    default:
        break;
    }
    switch (Line->Style()) {
    case TeeTools::dlLine:
        return TeeProcs::PointNearLine(m, s, e, T);
    case TeeTools::dlHorizParallel:
        return TeeProcs::PointNearSegment(X, Y, s.X, s.Y, e.X, s.Y, T) ||
               TeeProcs::PointNearSegment(X, Y, s.X, e.Y, e.X, e.Y, T);
    case TeeTools::dlVertParallel:
        return TeeProcs::PointNearSegment(X, Y, s.X, s.Y, s.X, e.Y, T) ||
               TeeProcs::PointNearSegment(X, Y, e.X, s.Y, e.X, e.Y, T);
    case TeeTools::dlRectangle:
    case TeeTools::dlEllipse:
        // The end point may lie left of or above the start, so the rectangle is put in order
        // first. The whole area inside counts as a hit, for an ellipse up to the corners of its
        // box, and the tolerance plays no part.
        return TeCanvas::XYInRect(X, Y, TeCanvas::NormalizeRect(TRect(s.X, s.Y, e.X, e.Y)));
    }
    return false;
}

TDrawLine *TDrawLineTool::LineAtPart(int X, int Y, int Part) const
{
    // The selected figure answers first, so one lying over it does not take its clicks. Among the
    // others the lowest index wins.
    if (selected_ && HitPart(selected_, X, Y, Part))
        return selected_;
    for (int i = 0; i < lines_->Count(); ++i)
        if (HitPart(lines_->Line(i), X, Y, Part))
            return lines_->Line(i);
    return nullptr;
}

TDrawLine *TDrawLineTool::Clicked(int X, int Y) const
{
    // Bodies are tried on all figures before any handle, so a handle matters here only where no
    // body is hit, such as just beyond the end of a line.
    for (int part = 0; part <= 2; ++part)
        if (TDrawLine *l = LineAtPart(X, Y, part))
            return l;
    return nullptr;
}

void TDrawLineTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    // Kind 0 is a press, 1 a move and 2 a release. part_ says what is dragged: 0 nothing, 1 the
    // start, 2 the end, 3 the whole figure; drawing_ means a new figure is being pulled out.
    TTeeCustomToolSeries::ChartMouseNotify(Kind, Button, Shift, X, Y);
    if (!chart_)
        return;
    if (Kind == 0) {
        if (TMouseButton(Button) != button_)
            return;
        TDrawLine *found = enableSelect_ ? Clicked(X, Y) : nullptr;
        if (found) {
            start_ = AxisPoint(found->X0(), found->Y0());
            end_ = AxisPoint(found->X1(), found->Y1());
            last_ = TPoint(X, Y);
            part_ = 3;
            if (found == selected_) {
                // Handles work just on a figure that was selected before this press; the press
                // that selects a figure takes hold of it as a whole.
                if (HitPart(found, X, Y, 1))
                    part_ = 1;
                else if (HitPart(found, X, Y, 2))
                    part_ = 2;
            } else {
                bool allow = true;
                if (OnSelecting)
                    OnSelecting(this, found, allow);
                if (allow) {
                    selected_ = found;
                    RepaintChart();
                    if (OnSelect)
                        OnSelect(this);
                }
            }
        } else {
            if (selected_) {
                selected_ = nullptr;
                RepaintChart();
            }
            if (!enableDraw_)
                return;
            drawing_ = true;
            start_ = end_ = TPoint(X, Y);
        }
        chart_->CancelMouse = true;
    } else if (Kind == 1) {
        if (drawing_ || (part_ != 0 && selected_)) {
            if (drawing_)
                end_ = TPoint(X, Y);
            else if (part_ == 1)
                start_ = TPoint(X, Y);
            else if (part_ == 2)
                end_ = TPoint(X, Y);
            else {
                // Both ends move by the step since the last move. With start_ at (100, 50), last_
                // at (110, 60) and the mouse at (115, 58), the start goes to (105, 48).
                start_ = TPoint(start_.X + X - last_.X, start_.Y + Y - last_.Y);
                end_ = TPoint(end_.X + X - last_.X, end_.Y + Y - last_.Y);
                last_ = TPoint(X, Y);
            }
            // An existing figure is painted from its values, so these are rewritten on each move.
            // The drag itself goes on in pixels, so rounding in the axis conversion does not add
            // up.
            if (selected_ && !drawing_) {
                double x = 0, y = 0;
                PixelToValues(start_, x, y);
                selected_->SetX0(x);
                selected_->SetY0(y);
                PixelToValues(end_, x, y);
                selected_->SetX1(x);
                selected_->SetY1(y);
            }
            // Drawn through the chart's buffer: the repaint erases the old figure.
            RepaintChart();
            chart_->CancelMouse = true;
            dragged_ = true;
            if (OnDragLine)
                OnDragLine(this);
        } else if (enableSelect_) {
            if (selected_ && (HitPart(selected_, X, Y, 1) || HitPart(selected_, X, Y, 2))) {
                chart_->SetCursor(crCross);
                chart_->CancelMouse = true;
            } else if (Clicked(X, Y)) {
                chart_->SetCursor(crHandPoint);
                chart_->CancelMouse = true;
            }
        }
    } else if (Kind == 2) {
        if (TMouseButton(Button) != button_)
            return;
        if (part_ != 0 && selected_) {
            double x = 0, y = 0;
            if (part_ == 1 || part_ == 3) {
                PixelToValues(start_, x, y);
                selected_->SetX0(x);
                selected_->SetY0(y);
            }
            if (part_ == 2 || part_ == 3) {
                PixelToValues(end_, x, y);
                selected_->SetX1(x);
                selected_->SetY1(y);
            }
            part_ = 0;
            RepaintChart();
            if (dragged_) {
                dragged_ = false;
                if (OnDraggedLine)
                    OnDraggedLine(this);
            }
        } else if (drawing_) {
            drawing_ = false;
            if (start_ != end_) {
                auto *l = static_cast<TDrawLine *>(lines_->Add());
                double x = 0, y = 0;
                PixelToValues(start_, x, y);
                l->SetX0(x);
                l->SetY0(y);
                PixelToValues(end_, x, y);
                l->SetX1(x);
                l->SetY1(y);
                l->SetStyle(style_);
                if (selectNewLines_)
                    selected_ = l;
                RepaintChart();
                if (OnNewLine)
                    OnNewLine(this);
            }
        }
        // Also ends a drag whose figure was deleted on the way, where neither branch above ran.
        part_ = 0;
        drawing_ = false;
    }
}
