/*
 * Marks values on an axis with a draggable line, a filled band between two values, and alternating
 * stripes between grid ticks. The line draws in two parts, one behind and one in front, and turns
 * mouse positions into axis values. The colour band owns two such lines as its edges: its start
 * and end values are pushed to them, and a drag on an edge comes back through callbacks. The grid
 * band instead listens on the axis and paints when the axis announces its ticks, so it must leave
 * that listener list before it goes away or changes axis.
 */
#include "chart/tools/TeeTools.h"

#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>

// ================================================================ colour line

TColorLineTool::TColorLineTool(TComponent *AOwner) : TAxisToolBase(AOwner) { RecordDefaults(); }

void TColorLineTool::SetStyle(TeeTools::TColorLineStyle v)
{
    if (style_ != v) {
        style_ = v;
        RepaintChart();
    }
}

// A value set by the user makes the line custom. During loading the style is left alone, so that
// reading a value does not undo a stored maximum, centre or minimum style. DrawingChart is asked
// rather than the parent, as the edge lines of a band are on no chart's list.
void TColorLineTool::SetValue(double v)
{
    if (!IsLoading())
        style_ = TeeTools::clCustom;
    if (value_ == v)
        return;
    value_ = v;
    if (TCustomAxisPanel *c = DrawingChart())
        c->Invalidate();
}

// The drag flag is not copied, so a copy made in the middle of a drag is not itself being dragged.
void TColorLineTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TColorLineTool *>(Source)) {
        allowDrag_ = t->allowDrag_;
        dragRepaint_ = t->dragRepaint_;
        draw3D_ = t->draw3D_;
        drawBehind_ = t->drawBehind_;
        noLimitDrag_ = t->noLimitDrag_;
        style_ = t->style_;
        value_ = t->value_;
    }
    TAxisToolBase::CopyFrom(Source);
}

// Three styles follow the axis and ignore the value held: with an axis from 10 to 30 the centre
// style gives 20. Without an axis the held value is returned as it is.
double TColorLineTool::LineValue() const
{
    TChartAxis *a = Axis();
    if (!a)
        return value_;
    switch (style_) {
    case TeeTools::clMaximum:
        return a->Maximum();
    case TeeTools::clCenter:
        return (a->Maximum() + a->Minimum()) * 0.5;
    case TeeTools::clMinimum:
        return a->Minimum();
    case TeeTools::clCustom:
        break;
    }
    // A line that may be dragged stands within what the axis shows; the value the user set,
    // which the chart stores, stays as it is.
    if (allowDrag_ && !noLimitDrag_)
        return LimitValue(value_);
    return value_;
}

int TColorLineTool::LinePixel() const { return Axis() ? Axis()->CalcPixel(LineValue()) : 0; }

double TColorLineTool::LimitValue(double v) const
{
    TChartAxis *a = Axis();
    // an axis not yet laid out shows no range to keep to
    if (!a || a->IAxisSize() < 1)
        return v;
    // The range is taken from the pixel ends of the axis. On an inverted or vertical axis the
    // start can hold the larger value, so the two are sorted first; std::clamp needs lo not above
    // hi. With 0 to 100 shown, 120 becomes 100.
    const double v0 = a->PixelToValue(a->IStartPos()), v1 = a->PixelToValue(a->IEndPos());
    const double lo = std::min(v0, v1), hi = std::max(v0, v1);
    return std::clamp(v, lo, hi);
}

// A line on a horizontal axis runs vertically, so X is compared with its position and Y just has
// to lie within the chart. The line is caught up to 2 pixels away on either side.
bool TColorLineTool::Clicked(int X, int Y) const
{
    TChartAxis *a = Axis();
    TCustomAxisPanel *c = DrawingChart();
    if (!a || !c)
        return false;
    const TRect &r = c->ChartRect;
    if (a->Horizontal())
        return std::abs(X - LinePixel()) < 3 && Y >= r.Top && Y <= r.Bottom;
    return std::abs(Y - LinePixel()) < 3 && X >= r.Left && X <= r.Right;
}

// Called once for each side of the series. With Draw3D on and depth present, the two calls make a
// closed frame: the back call adds the line at full depth and the depth line at the bottom or
// left, the front call the line at depth 0 and the depth line at the top or right. DrawBehind
// leaves out the front line.
void TColorLineTool::DrawLinePart(bool Behind)
{
    TChartAxis *a = Axis();
    TCustomAxisPanel *chart = DrawingChart();
    if (!a || !chart)
        return;
    TCanvas3D &c = chart->Canvas();
    c.AssignPen(Pen);
    c.SetBackgroundMode(cbmTransparent);
    const TRect r = chart->ChartRect;
    // Zero in a flat view, which also switches off the depth lines and the back line that Draw3D
    // would add.
    const int D = chart->View3D() ? chart->Width3D : 0;
    const int p = LinePixel();
    const bool vertical = a->Horizontal();
    if (Behind) {
        if (vertical) {
            if (draw3D_ && D)
                c.DepthLine(p, r.Bottom, 0, D);
            // The back line is wanted either as the line itself, when it is drawn behind, or as
            // the far side of the 3D frame.
            if (drawBehind_ || (draw3D_ && D))
                c.VerticalLine3D(p, r.Top, r.Bottom, D);
        } else {
            if (draw3D_ && D)
                c.DepthLine(r.Left, p, 0, D);
            if (drawBehind_ || (draw3D_ && D))
                c.HorizontalLine3D(r.Left, r.Right, p, D);
        }
        return;
    }
    if (vertical) {
        if (draw3D_ && D)
            c.DepthLine(p, r.Top, 0, D);
        if (!drawBehind_)
            c.VerticalLine3D(p, r.Top, r.Bottom, 0);
    } else {
        if (draw3D_ && D)
            c.DepthLine(r.Right, p, 0, D);
        if (!drawBehind_)
            c.HorizontalLine3D(r.Left, r.Right, p, 0);
    }
}

void TColorLineTool::DoEndDragLine()
{
    // The hook comes first, so that a band owning this line has taken over the new value by the
    // time the user's handler runs.
    if (EndDragHook)
        EndDragHook(this);
    if (OnEndDragLine)
        OnEndDragLine(this);
}

void TColorLineTool::ChartNotify(int Stage)
{
    TAxisToolBase::ChartNotify(Stage);
    if (Stage == 1)
        DrawLinePart(true);
    else if (Stage == 0)
        DrawLinePart(false);
}

void TColorLineTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TAxisToolBase::ChartMouseNotify(Kind, Button, Shift, X, Y);
    TChartAxis *a = Axis();
    TCustomAxisPanel *c = DrawingChart();
    if (!allowDrag_ || !a || !c)
        return;
    if (Kind == 0) {
        if (TMouseButton(Button) != Controls::mbLeft)
            return;
        // A press away from the line ends here as not dragging, and the later move and release
        // notifications rely on this flag.
        dragging_ = Clicked(X, Y);
        c->CancelMouse = dragging_;
        if (dragging_ && OnBeginDragLine)
            OnBeginDragLine(this);
    } else if (Kind == 1) {
        if (dragging_) {
            // The mouse position along the axis becomes the new value, kept within the visible
            // range unless NoLimitDrag is set.
            double v = a->PixelToValue(a->Horizontal() ? X : Y);
            if (!noLimitDrag_)
                v = LimitValue(v);
            // The chart draws through a buffer: the line moves with a repaint.
            style_ = TeeTools::clCustom;
            // Assigned directly, after the style became custom, so LineValue answers with the
            // dragged value. A move that gives the same value asks for no repaint, though
            // OnDragLine is still raised.
            if (value_ != v) {
                value_ = v;
                c->Invalidate();
            }
            c->CancelMouse = true;
            if (OnDragLine)
                OnDragLine(this);
        } else if (Clicked(X, Y)) {
            // The cursor shows the way the line can move: sideways on a horizontal axis, up and
            // down on a vertical one.
            c->SetCursor(a->Horizontal() ? crHSplit : crVSplit);
            c->CancelMouse = true;
        } else {
            c->SetCursor(crDefault);
        }
    } else if (Kind == 2 && dragging_) {
        if (!dragRepaint_)
            c->Invalidate();
        // The end events run while the drag flag is still set; it is cleared once they return.
        DoEndDragLine();
        dragging_ = false;
    }
}

// ================================================================ colour band

TColorBandTool::TColorBandTool(TComponent *AOwner)
    : TAxisToolBase(AOwner), gradient_(std::make_unique<TTeeGradient>([this](TObject *) { RepaintChart(); })),
      startLine_(std::make_unique<TColorLineTool>(nullptr)), endLine_(std::make_unique<TColorLineTool>(nullptr))
{
    // The edges start inactive and have no owner, the band holding them itself. Their changes
    // return to the band through the callbacks below, which capture it; this works because the
    // lines live no longer than the band.
    for (TColorLineTool *l : {startLine_.get(), endLine_.get()}) {
        l->SetActive(false);
        l->SetDragRepaint(true);
        l->Pen.OnChange = [this](TObject *) { RepaintChart(); };
        // While DragRepaint is on, the band follows the edge at each move. The field is written
        // directly: the line already holds this value and has asked for the repaint.
        l->OnDragLine = [this](TColorLineTool *line) {
            if (line->DragRepaint())
                (line == startLine_.get() ? startValue_ : endValue_) = line->Value();
        };
        // Without DragRepaint the band takes the value over on release. OnResized is raised once
        // per drag in both cases. EndDragHook is used so that OnEndDragLine stays free for the
        // user.
        l->EndDragHook = [this](TColorLineTool *line) {
            if (!line->DragRepaint())
                (line == startLine_.get() ? startValue_ : endValue_) = line->Value();
            if (OnResized)
                OnResized(this);
        };
    }
    startLine_->RecordDefaults();
    endLine_->RecordDefaults();
    RecordDefaults();
}

TColorBandTool::~TColorBandTool() = default;

// Created on first request, so asking for it is enough to bring a picture into being. Code that
// just wants to know whether there is one tests picture_ instead.
TTeePicture *TColorBandTool::Picture()
{
    if (!picture_)
        picture_ = std::make_unique<TTeePicture>([this](TObject *) { RepaintChart(); });
    return picture_.get();
}

// Null drops the picture. Otherwise the content is assigned to the band's own picture, and the
// object passed in stays with the caller.
void TColorBandTool::SetPicture(TTeePicture *v)
{
    if (!v)
        picture_.reset();
    else
        Picture()->Assign(v);
    RepaintChart();
}

std::optional<bool> TColorBandTool::PropStored(std::string_view name) const
{
    if (name == "Picture")
        return picture_ && picture_->IsStored();
    return TAxisToolBase::PropStored(name);
}

// SetValue also makes the edge lines custom, except while they are loading, so they stand at the
// band's values and not at an end of the axis.
void TColorBandTool::SyncLines()
{
    endLine_->SetValue(endValue_);
    startLine_->SetValue(startValue_);
}

void TColorBandTool::SetStartValue(double v)
{
    SetDoubleAndRepaint(startValue_, v);
    SyncLines();
}

void TColorBandTool::SetEndValue(double v)
{
    SetDoubleAndRepaint(endValue_, v);
    SyncLines();
}

void TColorBandTool::Loaded()
{
    // Once reading is over, the edges take the band's values, in whatever order the properties
    // were read.
    TAxisToolBase::Loaded();
    SyncLines();
}

void TColorBandTool::SetAxis(TChartAxis *a)
{
    TAxisToolBase::SetAxis(a);
    // The edge lines are on no chart's list: the band lets go of the axis for them.
    for (TColorLineTool *l : {startLine_.get(), endLine_.get()}) {
        // The lines must share the band's axis and chart: they have no parent chart from which to
        // find either, and without them LinePixel gives 0 and nothing is drawn.
        l->HoldAxis(a);
        l->SetDrawingChart(chart_);
    }
}

void TColorBandTool::ForgetAxis()
{
    // The edges let go as well, or they would keep a pointer to an axis that is being freed.
    for (TColorLineTool *l : {startLine_.get(), endLine_.get()})
        if (l)
            l->ForgetAxis();
    TAxisToolBase::ForgetAxis();
}

void TColorBandTool::SetParentChart(TCustomAxisPanel *Value)
{
    TAxisToolBase::SetParentChart(Value);
    if (startLine_)
        startLine_->SetDrawingChart(Value);
    if (endLine_)
        endLine_->SetDrawingChart(Value);
}

void TColorBandTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TColorBandTool *>(Source)) {
        color_ = t->color_;
        cursor_ = t->cursor_;
        drawBehind_ = t->drawBehind_;
        drawBehindAxes_ = t->drawBehindAxes_;
        endValue_ = t->endValue_;
        gradient_->Assign(t->gradient_.get());
        startValue_ = t->startValue_;
        transparency_ = t->transparency_;
        startLine_->CopyFrom(t->startLine_.get());
        endLine_->CopyFrom(t->endLine_.get());
        // Reads the field and not Picture(), which would create an empty picture in the source. A
        // source without one clears the picture here.
        SetPicture(t->picture_.get());
    }
    TAxisToolBase::CopyFrom(Source);
    // The edge lines keep to the band's axis, which may be this chart's own for another's.
    for (TColorLineTool *l : {startLine_.get(), endLine_.get()})
        l->HoldAxis(Axis());
}

// Gives the band in chart pixels, cut to the visible part of the axis. The result is empty without
// an axis or chart, or when the band lies outside the range shown: on an axis from 0 to 100, 120
// to 150 is dropped while 80 to 150 is cut at the end of the axis.
TRect TColorBandTool::BoundsRect() const
{
    TChartAxis *a = Axis();
    if (!a || !chart_)
        return TRect();
    // Start and end may be given in either order.
    double v0 = std::min(startValue_, endValue_), v1 = std::max(startValue_, endValue_);
    if (!(v0 <= a->Maximum() && v1 >= a->Minimum()))
        return TRect();
    // On an inverted axis the larger value has the smaller pixel on a horizontal axis and the
    // larger one on a vertical axis. Swapping keeps Left before Right and Top above Bottom below.
    if (a->Inverted())
        std::swap(v0, v1);
    const TRect cr = chart_->ChartRect;
    TRect r = cr;
    const bool pen = Pen.Visible();
    if (a->Horizontal()) {
        r.Left = std::max(a->IStartPos(), a->CalcPixel(v0));
        r.Right = std::min(a->IEndPos(), a->CalcPixel(v1));
        if (pen)
            ++r.Right;
    } else {
        // Pixels grow downwards, so the upper value gives the top and the lower one the bottom.
        r.Top = std::max(a->IStartPos(), a->CalcPixel(v1));
        r.Bottom = std::min(a->IEndPos(), a->CalcPixel(v0));
        ++r.Left;
        ++r.Bottom;
        if (!pen) {
            ++r.Bottom;
            ++r.Right;
        }
    }
    return r;
}

bool TColorBandTool::Contains(int X, int Y) const
{
    const TRect r = BoundsRect();
    if (r.Right - r.Left < 1 || r.Bottom - r.Top < 1 || !chart_)
        return false;
    // Uses the same depth as DrawBand and tests against the projected corners, so the hit area
    // follows the band when the view is rotated.
    const int z = drawBehind_ && chart_->View3D() ? chart_->Width3D : 0;
    const TQuadPoints q = chart_->Canvas().ProjectRectCorners(r, z);
    return TeeProcs::PolygonContainsPoint(q.data(), 3, TPoint(X, Y));
}

void TColorBandTool::DrawBand()
{
    const TRect r = BoundsRect();
    if (!chart_ || r.Right - r.Left < 1 || r.Bottom - r.Top < 1)
        return;
    TCanvas3D &c = chart_->Canvas();
    c.AssignBrushColor(Brush, color_);
    c.AssignPen(Pen);
    const bool in3D = chart_->View3D();
    const int z = drawBehind_ && in3D ? chart_->Width3D : 0;
    // Everything up to EndBlend is made transparent. The edge lines come after it and keep their
    // full colour.
    TTeeBlend *blend = nullptr;
    // Over the whole projected face: rotated, it reaches beyond the rectangle of two of its corners.
    if (transparency_ > 0)
        blend = c.BeginBlend(in3D ? c.ProjectedRectBounds(r, z) : r, transparency_);
    const bool orthogonal = !in3D || chart_->View3DOptions()->Orthogonal();
    // The gradient needs a face that projects to an upright rectangle, so it is left out in a
    // rotated view. The brush is then cleared, or the rectangle drawn next would paint over the
    // gradient; its outline is still drawn.
    if (gradient_->Visible() && orthogonal) {
        const TRect g(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
        gradient_->Draw(c, in3D ? c.ProjectRect(g, z) : g);
        c.Brush().SetStyle(Graphics::bsClear);
    }
    // A picture takes the place of the filled rectangle. In a rotated view it is drawn in the
    // plane at the band's depth, because a stretched rectangle would not match the face.
    if (picture_ && picture_->HasGraphic()) {
        if (orthogonal)
            c.StretchDraw(in3D ? c.ProjectRect(r, z) : r, picture_->Graphic());
        else
            c.DrawGraphicInPlane(r, picture_->Graphic(), TeCanvas::cpZ, z);
    } else if (in3D) {
        c.RectangleAtZ(r, z);
    } else {
        c.DrawRect(r);
    }
    if (blend)
        c.EndBlend(blend);
    // The lines are brought to the band's values before they draw. When they already agree,
    // SetValue returns without invalidating, so drawing does not set off another drawing.
    endLine_->SetValue(endValue_);
    startLine_->SetValue(startValue_);
    // The start line is drawn last and lies on top where the two meet. Of each line just the part
    // on the band's own side is drawn.
    for (TColorLineTool *l : {endLine_.get(), startLine_.get()})
        if (l->Active())
            l->DrawLinePart(drawBehind_);
}

void TColorBandTool::ChartNotify(int Stage)
{
    TAxisToolBase::ChartNotify(Stage);
    // For any setting, one of these stages draws the band: 3 when it goes behind the axes, which
    // wins over DrawBehind, otherwise 1 when behind and 0 when in front.
    if ((Stage == 0 && !drawBehind_ && !drawBehindAxes_) || (Stage == 1 && drawBehind_ && !drawBehindAxes_) ||
        (Stage == 3 && drawBehindAxes_))
        DrawBand();
}

void TColorBandTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TAxisToolBase::ChartMouseNotify(Kind, Button, Shift, X, Y);
    if (!chart_)
        return;
    if (startLine_->Active())
        startLine_->ChartMouseNotify(Kind, Button, Shift, X, Y);
    // The end line is passed the event just when it is still unclaimed, so where both edges stand
    // at the same place a drag takes the start line and leaves the end in place.
    if (endLine_->Active() && !chart_->CancelMouse)
        endLine_->ChartMouseNotify(Kind, Button, Shift, X, Y);
    // Comes after the edges, because a line not under the mouse sets the default cursor, which
    // would replace the band's.
    if (Kind == 1 && cursor_ != 0 && !chart_->CancelMouse && Contains(X, Y)) {
        chart_->SetCursor(cursor_);
        chart_->CancelMouse = true;
    } else if (Kind == 0 && OnClick && Contains(X, Y)) {
        OnClick(this, TMouseButton(Button), TShiftState::FromBits(std::uint64_t(Shift)), X, Y);
    }
}

// ================================================================ grid band

TGridBandBrush::TGridBandBrush(TNotifyEvent onChange)
    : TChartBrush(onChange), changed_(onChange), gradient_(std::make_unique<TTeeGradient>(onChange))
{
    RecordDefaults();
}

TGridBandBrush::~TGridBandBrush() = default;

// The range is checked before anything is changed. The change handler is kept in this class too,
// since transparency is a field of its own and must report its changes itself.
void TGridBandBrush::SetTransparency(int v)
{
    TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency);
    if (transparency_ != v) {
        transparency_ = v;
        if (changed_)
            changed_(this);
    }
}

// The handler is not copied, so the brush goes on reporting to the tool that owns it. A source of
// another kind is left to the base.
void TGridBandBrush::Assign(TPersistent *Source)
{
    if (auto *b = dynamic_cast<TGridBandBrush *>(Source)) {
        gradient_->Assign(b->gradient_.get());
        transparency_ = b->transparency_;
    }
    TChartBrush::Assign(Source);
}

TGridBandTool::TGridBandTool(TComponent *AOwner)
    : TAxisToolBase(AOwner), band1_(std::make_unique<TGridBandBrush>([this](TObject *) { RepaintChart(); })),
      band2_(std::make_unique<TGridBandBrush>([this](TObject *) { RepaintChart(); }))
{
    // Set before the defaults are recorded, so that white counts as the second brush's default.
    band2_->SetColor(clWhite);
    band1_->RecordDefaults();
    band2_->RecordDefaults();
    RecordDefaults();
}

// The listener captures this tool, so it must be gone from the axis before the tool is; otherwise
// the axis would call into freed memory when it next draws its grid.
TGridBandTool::~TGridBandTool() { Unhook(); }

// The band joins the axis' grid listeners under its own key: other bands and handlers on
// the same axis keep theirs whatever order they come and go in.
void TGridBandTool::Hook(TChartAxis *a)
{
    // Leaving first means that at most one axis is listened to, and lets SetAxis, SetParentChart
    // and SetActive call Hook without checking whether the band is already on one.
    Unhook();
    if (!a)
        return;
    hooked_ = a;
    a->GridHook.Add(this, [this](TChartAxis *axis) { Paint(axis); });
}

// May be called repeatedly: after the first time there is no axis left to leave. The pointer held
// must be to a live axis, which is why ForgetAxis clears it without coming here.
void TGridBandTool::Unhook()
{
    if (hooked_)
        hooked_->GridHook.Remove(this);
    hooked_ = nullptr;
}

// The hooked axis is being freed: its listener list goes with it, so there is nothing to leave.
void TGridBandTool::ForgetAxis()
{
    hooked_ = nullptr;
    TAxisToolBase::ForgetAxis();
}

void TGridBandTool::SetAxis(TChartAxis *a)
{
    TAxisToolBase::SetAxis(a);
    if (Active() && chart_)
        Hook(a);
}

// A band listens only while it is on a chart: a chart tells the tools it lists when an axis
// goes, so a band taken off its chart lets go of the axis first.
void TGridBandTool::SetParentChart(TCustomAxisPanel *Value)
{
    if (Value != chart_)
        Unhook();
    TAxisToolBase::SetParentChart(Value);
    if (Value && Active())
        Hook(Axis());
}

// The base records the new state first. An active band still waits for a chart before it listens;
// SetParentChart hooks it when one arrives.
void TGridBandTool::SetActive(bool v)
{
    TAxisToolBase::SetActive(v);
    if (v && chart_)
        Hook(Axis());
    else
        Unhook();
}

void TGridBandTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TGridBandTool *>(Source)) {
        band1_->Assign(t->band1_.get());
        band2_->Assign(t->band2_.get());
    }
    TAxisToolBase::CopyFrom(Source);
}

// Paints stripes between neighbouring ticks, the two brushes taking turns, and also fills the ends
// of the axis beyond the outer ticks. With a horizontal axis from 0 to 400 and ticks at 350, 250,
// 150 and 50, the stripes are 350 to 399, 250 to 350, 150 to 250, 50 to 150 and 0 to 50, in
// brushes 1, 2, 1, 2, 1.
void TGridBandTool::Paint(TChartAxis *a)
{
    // Cleared before the early returns, so stripes of an earlier drawing do not remain when
    // nothing is painted.
    Stripes.clear();
    TCustomAxisPanel *chart = chart_;
    const std::vector<int> &ticks = a->TickPixels();
    if (!Active() || !chart || ticks.size() < 2)
        return;
    if (band1_->Style() == Graphics::bsClear && band2_->Style() == Graphics::bsClear)
        return;
    TCanvas3D &c = chart->Canvas();
    const bool in3D = chart->View3D();
    const int D = in3D ? chart->Width3D : 0;
    const TRect cr = chart->ChartRect;
    int a0 = 0, a1 = 0;
    // A span set from outside replaces the chart's own; both values at 0 mean that none is set.
    if (AcrossStart != 0 || AcrossEnd != 0) {
        a0 = AcrossStart;
        a1 = AcrossEnd;
    } else if (a->Horizontal()) {
        a0 = cr.Top + 1;
        a1 = cr.Bottom;
    } else {
        a0 = cr.Left + 1;
        a1 = cr.Right;
    }
    int band = 1;
    const auto stripe = [&](int e0, int e1) {
        // Ticks on a horizontal axis run from right to left, so the ends arrive in descending
        // order and are swapped.
        if (e0 > e1)
            std::swap(e0, e1);
        TGridBandBrush &b = band == 1 ? *band1_ : *band2_;
        const int which = band;
        // The turn passes before the test for a clear brush, so a clear one leaves a gap.
        // Otherwise the other brush would fill neighbouring stripes with no alternation.
        band = band == 1 ? 2 : 1;
        if (b.Style() == Graphics::bsClear)
            return;
        TRect r = a->Horizontal() ? TRect(e0, a0, e1, a1) : TRect(a0, e0, a1, e1 + 1);
        Stripes.emplace_back(r, which);
        TTeeBlend *blend = nullptr;
        // In 3D the blend covers the bounds of the projected stripe, which can lie outside its
        // flat rectangle.
        if (b.Transparency() > 0)
            blend = c.BeginBlend(in3D ? c.ProjectedRectBounds(r, D) : r, b.Transparency());
        if (b.Gradient()->Visible()) {
            if (in3D)
                b.Gradient()->Draw(c, c.ProjectRect(r, D));
            else
                b.Gradient()->Draw(c, TRect(r.Left, r.Top, r.Right, r.Bottom - 1));
        } else {
            TColor back = b.BackColor();
            // A brush without a background colour takes that of the back wall, so the gaps of a
            // pattern match the wall behind it. Panels other than TCustomChart have no such wall
            // and keep clNone.
            if (back == clNone)
                if (auto *ch = dynamic_cast<TCustomChart *>(chart))
                    back = ch->BackWall()->Color();
            c.SelectBrushColors(b, b.Color(), back);
            c.Pen().SetStyle(Graphics::psClear);
            if (in3D)
                c.RectangleAtZ(r, D);
            else
                c.Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom);
        }
        if (blend)
            c.EndBlend(blend);
    };
    c.Pen().SetStyle(Graphics::psClear);
    const int first = ticks.front();
    if (a->Horizontal()) {
        // The part beyond the first tick, which lies nearest the right end on a horizontal axis
        // and nearest the top on a vertical one. If the tick stands at the end itself, no stripe
        // is used up and the first full one gets brush 1.
        if (first < a->IEndPos())
            stripe(a->IEndPos() - 1, first);
    } else if (first > a->IStartPos()) {
        stripe(a->IStartPos() + 1, first);
    }
    for (std::size_t i = 1; i < ticks.size(); ++i)
        stripe(ticks[i - 1], ticks[i]);
    const int last = ticks.back();
    // The ticks end on the opposite side from where they began, so the last stripe runs to the
    // start on a horizontal axis and to the end on a vertical one.
    const int end = a->Horizontal() ? a->IStartPos() : a->IEndPos();
    if (last != end)
        stripe(last, end);
}
