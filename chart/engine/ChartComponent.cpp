// The chart component: construction, drawing steps, parts under the mouse, mouse
// handling, zoom and scroll.
#include "chart/engine/Chart.h"

#include "chart/engine/Series.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <limits>
#include <cmath>

// Each part receives this chart while the members after it are still null, so AutoRepaint is
// switched off until all six exist. The value it had on entry, not simply true, is then put back.
TCustomChart::TCustomChart(TComponent *AOwner) : TCustomAxisPanel(AOwner)
{
    const bool oldAuto = AutoRepaint;
    AutoRepaint = false;
    title_ = std::make_unique<TChartTitle>(this);
    subTitle_ = std::make_unique<TChartTitle>(this);
    foot_ = std::make_unique<TChartFootTitle>(this);
    subFoot_ = std::make_unique<TChartFootTitle>(this);
    walls_ = std::make_unique<TChartWalls>(this);
    legend_ = std::make_unique<TChartLegend>(this);
    AutoRepaint = oldAuto;
}

// savedScales_ holds plain axis pointers, so it is emptied first, while the base class still has
// its axes. The parts then go in the reverse of their creation order, legend first and title last,
// each while the chart it was given still exists. AutoRepaint stays off from here on.
TCustomChart::~TCustomChart()
{
    savedScales_.clear();
    AutoRepaint = false;
    legend_.reset();
    walls_.reset();
    subFoot_.reset();
    foot_.reset();
    subTitle_.reset();
    title_.reset();
}

// Setting the index it already has returns early, so the colours in CustomColors are not rebuilt
// from the palette in that case.
void TCustomChart::SetColorPaletteIndex(int v)
{
    if (colorPaletteIndex_ == v)
        return;
    colorPaletteIndex_ = v;
    CustomColors = TColorPalettes::PaletteColors(v);
    ColorPalette = CustomColors;
    Invalidate();
}

using TeeProcs::ReadInt32;

void TCustomChart::ReadBackColor(TColor c)
{
    BackWall()->SetColor(c);
    // The brush is made solid only for a chart that has a parent and is not loading. During
    // loading the colour alone is set and the brush style is left as it was.
    if (Parent() && !IsLoading())
        BackWall()->Brush()->SetStyle(Graphics::bsSolid);
}

// The entries with an empty writer and false at the end are read but not written: a stream that
// holds these names still loads, and the values go to the back wall, the zoom settings or Pages.
// Dropping an entry would make such streams unreadable at that name.
void TCustomChart::DefineProperties(TFiler *Filer)
{
    TCustomAxisPanel::DefineProperties(Filer);
    // The index is written only when it is above 0, so a chart with index 0 stores nothing here.
    Filer->DefineProperty(
        "ColorPaletteIndex", [this](TReader &r) { SetColorPaletteIndex(ReadInt32(r, "Palette index")); },
        [this](TWriter &w) { w.WriteInteger(colorPaletteIndex_); }, colorPaletteIndex_ > 0);
    Filer->DefineProperty("BackColor", [this](TReader &r) { ReadBackColor(TeeProcs::ReadColor(r)); }, {}, false);
    Filer->DefineProperty("AllowZoom", [this](TReader &r) { zoom_.SetAllow(r.ReadBoolean()); }, {}, false);
    Filer->DefineProperty("AnimatedZoom", [this](TReader &r) { zoom_.SetAnimated(r.ReadBoolean()); }, {}, false);
    // Paging was the chart's own before it moved into Pages.
    Filer->DefineProperty(
        "MaxPointsPerPage", [this](TReader &r) { Pages().SetMaxPointsPerPage(ReadInt32(r, "Points per page")); }, {},
        false);
    Filer->DefineProperty("Page", [this](TReader &r) { Pages().SetCurrent(ReadInt32(r, "Page")); }, {}, false);
    Filer->DefineProperty("ScaleLastPage", [this](TReader &r) { Pages().SetScaleLastPage(r.ReadBoolean()); }, {}, false);
    Filer->DefineProperty(
        "AnimatedZoomSteps", [this](TReader &r) { zoom_.SetAnimatedSteps(ReadInt32(r, "Zoom steps")); }, {}, false);
}

// One active series that draws on axes is enough for true. A chart whose series are all inactive,
// or that has none, also gives true, so an empty chart still counts as having axes; false needs at
// least one active series and none that uses axes.
bool TCustomChart::DrawsOnAxes() const
{
    bool anyActive = false;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries *s = SeriesAt(i);
        if (!s->Active())
            continue;
        anyActive = true;
        if (s->DrawsOnAxes())
            return true;
    }
    return !anyActive;
}

// The colour that lies behind the series: the back wall's, or the panel's when the wall is
// transparent. DrawZoomRectangle uses it to pick a contrast for its brush.
TColor TCustomChart::BackgroundColor()
{
    return walls_->Back.Transparent() ? Color() : walls_->Back.Color();
}

// The colour a series shows, whether stored or given automatically, is taken whether or not
// the series is active: comparing stored colours only would give every automatic series the
// first palette colour.
bool TCustomChart::SeriesColorTaken(TChartSeries *, bool) const { return true; }

// With checkBackground false every colour passes. Otherwise a colour equal to the panel's or the
// back wall's is refused, since a series in it would not stand out.
bool TCustomChart::ColorFreeOfPanel(TColor color, bool checkBackground)
{
    return !(checkBackground && (color == Color() || color == walls_->Back.Color()));
}

// ---------------------------------------------------------------------------------
// Texts

std::string TCustomChart::GetAxisTitleOrName(TChartAxis *axis) const
{
    if (!axis)
        return {};
    // A caption set by the user wins over the built-in names below.
    if (!axis->Title.Caption().empty())
        return axis->Title.Caption();
    // The depth axes are recognised by identity before the orientation is looked at; otherwise
    // they would fall through and be named as one of the four side axes.
    if (axis == DepthAxis())
        return TeeConst::TeeMsg_DepthAxis;
    if (axis == DepthTopAxis())
        return TeeConst::TeeMsg_DepthTopAxis;
    if (axis->Horizontal())
        return axis->OtherSide() ? TeeConst::TeeMsg_TopAxis : TeeConst::TeeMsg_BottomAxis;
    return axis->OtherSide() ? TeeConst::TeeMsg_RightAxis : TeeConst::TeeMsg_LeftAxis;
}

std::string TCustomChart::PointLegendText(TChartSeries *series, int index)
{
    // An index of -1 means no point and gives an empty text, as does a null series.
    if (!series || index == -1)
        return {};
    std::string t = series->LegendItemText(index, legend_->TextStyle());
    // Carriage returns become blanks so that they do not break the text; other characters, line
    // feeds included, stay.
    std::replace(t.begin(), t.end(), '\r', ' ');
    return t;
}

std::string TCustomChart::FormattedLegendText(const TCustomChartLegend &legend, int index)
{
    std::string t = legend.LegendText(index);
    // The handler runs after the legend has made its own text, and what it leaves in t is what the
    // caller gets.
    if (OnGetLegendText)
        OnGetLegendText(this, legend.ResolveStyle(), index, t);
    return t;
}

TColor TCustomChart::LegendSymbolBackColor() const { return legend_->Color(); }

void TCustomChart::PaintSymbolRect(const TRect &r) { legend_->Symbol()->DrawSymbol(Canvas().Brush().Color(), r); }

// ---------------------------------------------------------------------------------
// Drawing steps

void TCustomChart::DrawTitles(bool customPosition)
{
    TCanvas3D &c = Canvas();
    const std::pair<TChartTitle *, const char *> titles[] = {
        {title_.get(), "title"}, {subTitle_.get(), "subtitle"}, {foot_.get(), "foot"}, {subFoot_.get(), "subfoot"}};
    // Each title belongs to exactly one of two passes. DrawTitlesAndLegend asks for the normally
    // placed ones before the series and for the custom placed ones after them, so the latter lie
    // on top.
    for (const auto &[t, group] : titles)
        if (t->CustomPosition() == customPosition) {
            c.BeginGroup(group);
            t->DrawTitle();
            c.EndGroup();
        }
}

void TCustomChart::DrawTitlesAndLegend(bool beforeSeries)
{
    TCanvas3D &c = Canvas();
    // counted: the legend's symbols and the panel's frame disable rotation again inside,
    // and only the outermost level may save and give back the projection, or a rotated
    // chart would be drawn flat after its legend
    c.DisableRotation();
    // The guard gives the rotation level back on every way out, so the count stays balanced even
    // if a drawing call throws.
    TOnExit resume([&c] { c.EnableRotation(); });
    const bool drawLegend = legend_->ShouldDraw();
    if (beforeSeries) {
        // A legend with a custom position waits for the call made after the series, so here only
        // the titles are drawn. A vertical legend goes before the titles, any other one after
        // them.
        if (legend_->CustomPosition() || !drawLegend)
            DrawTitles(false);
        else if (legend_->IsVertical()) {
            legend_->DrawLegend();
            DrawTitles(false);
        } else {
            DrawTitles(false);
            legend_->DrawLegend();
        }
    } else {
        // This is the pass after the series: a custom placed legend and custom placed titles are
        // drawn over the points.
        if (legend_->CustomPosition() && drawLegend)
            legend_->DrawLegend();
        DrawTitles(true);
        // walls that now face the viewer are drawn again over the series
        if (View3D() && View3DWalls() && DrawsOnAxes()) {
            // The wall has just been painted over its grid lines, so the grid of its axis must be
            // drawn again after it. The left and back walls below follow the same pattern, the
            // back wall with both the top and bottom axes.
            if (walls_->Right.Visible() && !walls_->Right.AutoHide() && IsRightWallHidden()) {
                DrawRightWall();
                RedrawGrid(RightAxis());
            }
            if (walls_->Left.Visible() && !walls_->Left.AutoHide() && IsLeftWallHidden()) {
                DrawLeftWall();
                RedrawGrid(LeftAxis());
            }
            if (walls_->Back.Visible() && !walls_->Back.AutoHide() && IsBackFacing(Width3D)) {
                DrawBackWall();
                RedrawGrid(TopAxis());
                RedrawGrid(BottomAxis());
            }
        }
    }
}

void TCustomChart::RedrawGrid(TChartAxis *axis)
{
    // Callers pass an axis without checking it, so a null or currently invisible one is skipped
    // here.
    if (axis && axis->IsVisibleNow)
        axis->DrawGrid();
}

void TCustomChart::FireAfterDraw()
{
    // The rectangle is painted before the base class step, so it is already on the canvas when
    // that step runs.
    if (zoom_.Active)
        DrawZoomRectangle();
    TCustomAxisPanel::FireAfterDraw();
}

void TCustomChart::DrawZoomRectangle()
{
    // Drawn over the finished chart at every repaint while the drag lasts: the
    // rectangle shows in the zoom pen's colour, as the inverting outline of old did
    // on the chart's background.
    TCanvas3D &c = Canvas();
    TTeeZoomPen *pen = zoom_.Pen();
    c.AssignPenColor(*pen, pen->Color());
    c.Pen().SetMode(Graphics::pmCopy);
    TTeeZoomBrush *brush = zoom_.BrushIfAny();
    // The brush is optional. Without one, or with a clear one, the rectangle is an outline and the
    // chart shows through it.
    if (brush && brush->Style() != Graphics::bsClear)
        SelectContrastBrush(brush->Color(), *brush, BackgroundColor());
    else {
        c.Brush().SetStyle(Graphics::bsClear);
        c.SetBackgroundMode(cbmTransparent);
    }
    // The corners are used as dragged, so X1 may be less than X0 and Y1 less than Y0 here. They
    // are put in order only when ZoomRect runs.
    c.Rectangle(zoom_.X0, zoom_.Y0, zoom_.X1, zoom_.Y1);
}

// ---------------------------------------------------------------------------------
// Parts under a point

TChartClickedPart TCustomChart::FindPartAtPoint(TPoint p, bool onlyClickable)
{
    // The first hit wins, so the order of the tests decides what a click on overlapping parts
    // means. A custom placed legend comes first because it is drawn over the series. When nothing
    // is hit, r is returned as constructed.
    TChartClickedPart r;
    if (legend_->Visible() && legend_->CustomPosition()) {
        const int i = legend_->ItemAtPoint(p.X, p.Y);
        if (i != -1) {
            r.Part = Chart::cpLegend;
            r.PointIndex = i;
            return r;
        }
    }
    // Series are searched from last to first. With three series the order is 2, 1, 0, so where
    // points overlap the later series is found.
    for (int k = SeriesCount() - 1; k >= 0; --k) {
        TChartSeries *s = SeriesAt(k);
        if (!s->Active())
            continue;
        if (onlyClickable) {
            // A series nobody listens to is passed over, so that the click reaches whatever lies
            // behind it.
            if (!OnClickSeries && !s->HasClickEvents())
                continue;
        }
        const int i = s->PointIndexAt(p.X, p.Y);
        if (i != -1) {
            r.Part = Chart::cpSeries;
            r.PointIndex = i;
            r.ASeries = s;
            return r;
        }
    }
    for (int k = 0; k < Axes().Count(); ++k) {
        TChartAxis *a = Axes().AxisAt(k);
        if (!a->IsVisibleNow)
            continue;
        if (a->ContainsPoint(p.X, p.Y)) {
            r.Part = Chart::cpAxis;
            r.AAxis = a;
            return r;
        }
        // The title needs a caption as well as being visible, so an empty title does not catch
        // clicks.
        if (a->Title.Visible() && !a->Title.Caption().empty() && a->Title.ContainsPoint(p.X, p.Y)) {
            r.Part = Chart::cpAxisTitle;
            r.AAxis = a;
            return r;
        }
    }
    // A legend in its normal place is tested only after series and axes, and only if it is really
    // drawn.
    if (legend_->Visible() && !legend_->CustomPosition() && legend_->ShouldDraw()) {
        const int i = legend_->ItemAtPoint(p.X, p.Y);
        if (i != -1) {
            r.Part = Chart::cpLegend;
            r.PointIndex = i;
            return r;
        }
    }
    const std::pair<TChartTitle *, TChartClickedPartStyle> titles[] = {
        {title_.get(), Chart::cpTitle}, {subTitle_.get(), Chart::cpSubTitle}, {foot_.get(), Chart::cpFoot}, {subFoot_.get(), Chart::cpSubFoot}};
    for (const auto &[t, part] : titles)
        if (t->Clicked(p.X, p.Y)) {
            r.Part = part;
            return r;
        }
    // The plot area counts only while some series is active. Otherwise the part stays unset, and
    // MouseDown then starts no drag there.
    if (TeCanvas::PointInRect(ChartRect, p) && ActiveSeriesCount() > 0)
        r.Part = Chart::cpChartRect;
    return r;
}

namespace Chart {
// Passing false also finds series that have no click handlers.
TChartClickedPart PartAtPoint(TCustomChart &chart, TPoint p) { return chart.FindPartAtPoint(p, false); }
} // namespace Chart

// ---------------------------------------------------------------------------------
// Mouse

namespace {
// True when every key in keys is held; further keys in shift do no harm. An empty keys set is met
// by any state.
bool Holds(TShiftState shift, TShiftState keys) { return (keys - shift).Empty(); }
} // namespace

bool TCustomChart::StartDrag(TMouseButton button, TShiftState shift, int x, int y)
{
    bool started = false;
    // Zoom is tried first, so if zooming and panning share a button and keys, zoom gets the drag
    // and panning is reached only when zoom's conditions fail.
    if (zoom_.Allow() && button == zoom_.MouseButton && Holds(shift, zoom_.KeyShift)) {
        const TTeeZoomDirection dir = zoom_.Direction();
        // In a one-way zoom the other side spans the whole plot area. For a vertical zoom X0 is
        // the left edge and X1 the right edge, and the user chooses only the two Y values. The far
        // edge is set after Activate, which receives only the starting corner.
        if (dir == TeeZoom::tzdVertical)
            x = ChartRect.Left;
        if (dir == TeeZoom::tzdHorizontal)
            y = ChartRect.Top;
        zoom_.Activate(x, y);
        if (dir == TeeZoom::tzdVertical)
            zoom_.X1 = ChartRect.Right;
        if (dir == TeeZoom::tzdHorizontal)
            zoom_.Y1 = ChartRect.Bottom;
        Invalidate();
        started = true;
    } else if (AllowPanning() != TeeProcs::pmNone && button == scrollMouseButton_ && Holds(shift, TeeZoom::TeeScrollKeyShift)) {
        Panning.Activate(x, y);
        started = true;
    }
    if (started)
        SetCursor(OriginalCursor);
    return started;
}

void TCustomChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomAxisPanel::MouseDown(Button, Shift, X, Y);
    // A press claimed by the base class, or one made while a drag is under way, goes no further. A
    // second button therefore cannot restart a zoom or turn it into a pan.
    if (CancelMouse || zoom_.Active || Panning.Active)
        return;
    CancelMouse = false;
    for (int i = 0; i < Tools().Count(); ++i) {
        TTeeCustomTool *t = Tools().ToolAt(i);
        if (t->Active()) {
            // The first argument tells the tool which event it gets: 0 here for a press, 1 from
            // MouseMove and 2 from MouseUp.
            t->ChartMouseNotify(0, static_cast<int>(Button), static_cast<int>(Shift.Bits()), X, Y);
            // A tool that sets CancelMouse keeps the press from later tools, from the click events
            // and from dragging. The flag stays set on this return, and MouseUp clears it.
            if (CancelMouse)
                return;
        }
    }
    const TChartClickedPart part = FindPartAtPoint(TPoint(X, Y), true);
    bool handled = false;
    bool backgroundFired = false;
    bool mayDrag = false;
    switch (part.Part) {
    case Chart::cpLegend:
        // a check-box click is the whole of the click: it neither zooms nor counts as background
        if (legend_->ShowsCheckBoxes() && legend_->ToggleItem(part.PointIndex))
            handled = true;
        // CancelMouse is set to true before the handler runs, so having a handler claims the click
        // unless the handler sets it back to false. The axis, title and background cases work the
        // same way. mayDrag stays false in this case, so a press on the legend starts no drag.
        if (OnClickLegend) {
            CancelMouse = true;
            OnClickLegend(this, Button, Shift, X, Y);
            handled = handled || CancelMouse;
        }
        break;
    case Chart::cpAxis:
    case Chart::cpAxisTitle:
        if (OnClickAxis) {
            CancelMouse = true;
            OnClickAxis(this, part.AAxis, Button, Shift, X, Y);
            handled = CancelMouse;
        }
        mayDrag = true;
        break;
    case Chart::cpSeries:
        // The series' own handlers start from false and must set CancelMouse to claim the click.
        // If OnClickSeries is assigned too, it starts again from true and its result replaces
        // theirs.
        CancelMouse = false;
        // A double click on a series without OnDblClick falls through to its OnClick.
        if (Shift.Contains(Controls::ssDouble) && part.ASeries->OnDblClick)
            part.ASeries->OnDblClick(part.ASeries, part.PointIndex, Button, Shift, X, Y);
        else if (part.ASeries->OnClick)
            part.ASeries->OnClick(part.ASeries, part.PointIndex, Button, Shift, X, Y);
        if (OnClickSeries) {
            CancelMouse = true;
            OnClickSeries(this, part.ASeries, part.PointIndex, Button, Shift, X, Y);
        }
        handled = CancelMouse;
        mayDrag = true;
        break;
    case Chart::cpTitle:
    case Chart::cpSubTitle:
    case Chart::cpFoot:
    case Chart::cpSubFoot:
        if (OnClickTitle) {
            TChartTitle *t = part.Part == Chart::cpTitle      ? title_.get()
                             : part.Part == Chart::cpSubTitle ? subTitle_.get()
                             : part.Part == Chart::cpFoot     ? static_cast<TChartTitle *>(foot_.get())
                                                       : static_cast<TChartTitle *>(subFoot_.get());
            CancelMouse = true;
            OnClickTitle(this, t, Button, Shift, X, Y);
            handled = CancelMouse;
        }
        mayDrag = true;
        break;
    case Chart::cpChartRect:
        if (OnClickBackground) {
            CancelMouse = true;
            OnClickBackground(this, Button, Shift, X, Y);
            handled = CancelMouse;
            backgroundFired = true;
        }
        mayDrag = true;
        break;
    default:
        break;
    }
    // A click nobody claimed is offered to the background handler, for example one on an axis
    // without OnClickAxis. backgroundFired keeps a click in the plot area from being reported
    // twice.
    if (!handled && !backgroundFired && OnClickBackground) {
        CancelMouse = true;
        OnClickBackground(this, Button, Shift, X, Y);
        handled = CancelMouse;
    }
    // Zooming or panning starts only from an unclaimed press, so with OnClickBackground assigned
    // the handler must clear CancelMouse to let a drag begin.
    if (!handled && mayDrag)
        StartDrag(Button, Shift, X, Y);
    CancelMouse = false;
}

bool TCustomChart::ScrollAxis(TChartAxis *axis, double delta, bool /*useSetRange*/)
{
    // Both ends move by the same delta, so the span is kept: 10 to 20 with a delta of 2 becomes 12
    // to 22. OnAllowScroll can refuse through allow, and the result tells the caller whether a
    // repaint is due.
    double newMin = axis->Minimum() + delta, newMax = axis->Maximum() + delta;
    bool allow = true;
    if (OnAllowScroll)
        OnAllowScroll(axis, newMin, newMax, allow);
    if (allow)
        axis->SetRange(newMin, newMax);
    return allow;
}

void TCustomChart::SaveScales()
{
    // Only the first call after an undo stores anything. If 0 to 100 is zoomed to 20 to 60 and
    // then to 30 to 40, the saved range is still 0 to 100, and UndoZoom goes back there in one
    // step.
    if (!savedScales_.empty())
        return;
    for (int i = 0; i < Axes().Count(); ++i) {
        TChartAxis *a = Axes().AxisAt(i);
        if (a->IsDepthAxis())
            continue;
        TSavedAxisScale s;
        s.Automatic = a->Automatic();
        s.AutomaticMinimum = a->AutomaticMinimum();
        s.AutomaticMaximum = a->AutomaticMaximum();
        s.Minimum = a->Minimum();
        s.Maximum = a->Maximum();
        savedScales_.emplace_back(a, s);
    }
}

void TCustomChart::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomAxisPanel::MouseMove(Shift, X, Y);
    // A move handled (by a listener or a tool) goes to no further tool.
    for (int i = 0; i < Tools().Count() && !CancelMouse; ++i) {
        TTeeCustomTool *t = Tools().ToolAt(i);
        if (t->Active())
            t->ChartMouseNotify(1, 0, static_cast<int>(Shift.Bits()), X, Y);
    }
    if (CancelMouse)
        return;
    if (zoom_.Active) {
        // The edge that StartDrag fixed must stay fixed, whatever the mouse does in that
        // direction.
        if (zoom_.Direction() == TeeZoom::tzdVertical)
            X = ChartRect.Right;
        if (zoom_.Direction() == TeeZoom::tzdHorizontal)
            Y = ChartRect.Bottom;
        // A repaint is asked for only when the free corner has really moved.
        if (X != zoom_.X1 || Y != zoom_.Y1) {
            zoom_.X1 = X;
            zoom_.Y1 = Y;
            Invalidate();
        }
        return;
    }
    if (Panning.Active) {
        // Leaving the plot area ends the pan for good; coming back needs a new press.
        if (!TeCanvas::XYInRect(X, Y, ChartRect)) {
            Panning.Active = false;
            return;
        }
        if (X == Panning.X1 && Y == Panning.Y1)
            return;
        // The scales are saved before the first shift, so that UndoZoom also takes back panning.
        SaveScales();
        bool any = false;
        const TPanningMode mode = AllowPanning();
        for (int i = 0; i < Axes().Count(); ++i) {
            TChartAxis *a = Axes().AxisAt(i);
            if (a->IsDepthAxis())
                continue;
            if (a->Horizontal() && X != Panning.X1 && (mode == TeeProcs::pmHorizontal || mode == TeeProcs::pmBoth))
                any = ScrollAxis(a, a->PixelToValue(Panning.X1) - a->PixelToValue(X), true) || any;
            else if (!a->Horizontal() && Y != Panning.Y1 && (mode == TeeProcs::pmVertical || mode == TeeProcs::pmBoth))
                any = ScrollAxis(a, a->PixelToValue(Panning.Y1) - a->PixelToValue(Y), true) || any;
        }
        // The next move is measured from here, so each delta covers only the latest step.
        Panning.X1 = X;
        Panning.Y1 = Y;
        if (any) {
            if (OnScroll)
                OnScroll(this);
            Invalidate();
        }
        return;
    }
    SetCursor(OriginalCursor);
}

void TCustomChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Clears what a claimed press may have left set.
    CancelMouse = false;
    TCustomAxisPanel::MouseUp(Button, Shift, X, Y);
    if (zoom_.Active && Button == zoom_.MouseButton) {
        zoom_.Active = false;
        Canvas().Pen().SetMode(Graphics::pmCopy);
        const TTeeZoomDirection dir = zoom_.Direction();
        // Only the free directions take the release point; a fixed edge keeps the value from
        // StartDrag.
        if (dir != TeeZoom::tzdVertical)
            zoom_.X1 = X;
        if (dir != TeeZoom::tzdHorizontal)
            zoom_.Y1 = Y;
        // A drag must be longer than MinimumPixels in each free direction, so a plain click does
        // not zoom. With a minimum of 10, a width of 10 is ignored and 11 counts. In a one-way
        // zoom the fixed direction is not tested.
        const bool counts = (dir == TeeZoom::tzdVertical || std::abs(zoom_.X1 - zoom_.X0) > zoom_.MinimumPixels()) &&
                            (dir == TeeZoom::tzdHorizontal || std::abs(zoom_.Y1 - zoom_.Y0) > zoom_.MinimumPixels());
        if (counts) {
            // Dragging to the right zooms in and dragging to the left undoes the zoom, unless
            // UpLeftZooms is set, when both zoom in. A vertical zoom goes by down and up instead;
            // for a two-way zoom only X decides.
            const bool forward = dir == TeeZoom::tzdVertical ? zoom_.Y0 < zoom_.Y1 : zoom_.X0 < zoom_.X1;
            if (zoom_.UpLeftZooms() || forward)
                ZoomRect(TRect(zoom_.X0, zoom_.Y0, zoom_.X1, zoom_.Y1));
            else
                UndoZoom();
        }
        Invalidate();
    }
    // Releasing any button ends a pan, whereas a zoom drag ends only with its own button.
    Panning.Active = false;
    for (int i = 0; i < Tools().Count(); ++i) {
        TTeeCustomTool *t = Tools().ToolAt(i);
        // Every active tool hears of the release; CancelMouse is not looked at here, unlike for
        // presses and moves.
        if (t->Active())
            t->ChartMouseNotify(2, static_cast<int>(Button), static_cast<int>(Shift.Bits()), X, Y);
    }
}

void TCustomChart::HandleMouseLeave()
{
    // Only the pan is stopped here; a zoom drag stays active after the mouse leaves.
    Panning.Active = false;
    TCustomAxisPanel::HandleMouseLeave();
}

namespace {
// The wheel's position arrives in screen coordinates; tools work in chart pixels.
void NotifyToolsWheel(TCustomChart &Chart, int Kind, int Delta, TPoint MousePos)
{
    const TPoint p = Chart.ScreenToClient(MousePos);
    // Kind is 1 for the wheel turn itself, with its delta, 0 for a step down and 2 for a step up,
    // both with a delta of 0.
    for (int i = 0; i < Chart.Tools().Count(); ++i)
        if (Chart.Tools().ToolAt(i)->Active())
            Chart.Tools().ToolAt(i)->MouseWheelNotify(Kind, Delta, p.X, p.Y);
}
} // namespace

bool TCustomChart::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    const bool handled = TCustomAxisPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
    // The tools are told whatever the base class answered, and they do not change the result.
    NotifyToolsWheel(*this, 1, WheelDelta, MousePos);
    return handled;
}

void TCustomChart::WheelScroll(bool down)
{
    // The wheel scrolls only where the chart may be panned vertically, so horizontal panning alone
    // does not enable it.
    if (!TeeZoom::TeeUseMouseWheel || !(AllowPanning() == TeeProcs::pmVertical || AllowPanning() == TeeProcs::pmBoth))
        return;
    bool any = false;
    for (int i = 0; i < Axes().Count(); ++i) {
        TChartAxis *a = Axes().AxisAt(i);
        if (a->Horizontal() || a->IsDepthAxis())
            continue;
        // One step is 3% of the visible span. An axis showing 0 to 200 moves by 6, to 6 to 206 for
        // down and -6 to 194 for up.
        const double d = (a->Maximum() - a->Minimum()) * 3 * 0.01;
        any = ScrollAxis(a, down ? d : -d, false) || any;
    }
    if (any)
        Invalidate();
}

bool TCustomChart::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    const bool handled = TCustomAxisPanel::DoMouseWheelDown(Shift, MousePos);
    WheelScroll(true);
    NotifyToolsWheel(*this, 0, 0, MousePos);
    return handled;
}

bool TCustomChart::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    const bool handled = TCustomAxisPanel::DoMouseWheelUp(Shift, MousePos);
    WheelScroll(false);
    NotifyToolsWheel(*this, 2, 0, MousePos);
    return handled;
}

// ---------------------------------------------------------------------------------
// Zoom

void TCustomChart::ZoomRect(const TRect &r)
{
    // The rectangle is kept in zoom_, so that Normalize can order its corners before any pixel is
    // turned into a value; a drag may have run from any corner to any other.
    zoom_.X0 = r.Left;
    zoom_.Y0 = r.Top;
    zoom_.X1 = r.Right;
    zoom_.Y1 = r.Bottom;
    zoom_.Normalize();
    TZoomAxisValues v;
    auto read = [](TChartAxis *a, int p0, int p1, double *out) {
        out[0] = a->PixelToValue(p0);
        out[1] = a->PixelToValue(p1);
    };
    read(TopAxis(), zoom_.X0, zoom_.X1, v.Top);
    read(BottomAxis(), zoom_.X0, zoom_.X1, v.Bottom);
    // Pixel rows count downwards, so Y1 is read before Y0: on an axis that is not inverted, the
    // lower edge gives the smaller value. For rows 50 to 150 the value at 150 comes first.
    read(LeftAxis(), zoom_.Y1, zoom_.Y0, v.Left);
    read(RightAxis(), zoom_.Y1, zoom_.Y0, v.Right);
    ZoomValues(v);
}

void TCustomChart::ZoomValues(const TZoomAxisValues &values)
{
    // This must come before any SetRange, or UndoZoom would return to a range already changed.
    SaveScales();
    const TTeeZoomDirection dir = zoom_.Direction();
    struct Target {
        TChartAxis *axis;
        const double *v;
    };
    std::vector<Target> targets;
    // values carries all four axes, but those outside the zoom direction are ignored and keep
    // their range.
    if (dir != TeeZoom::tzdHorizontal) {
        targets.push_back({LeftAxis(), values.Left});
        targets.push_back({RightAxis(), values.Right});
    }
    if (dir != TeeZoom::tzdVertical) {
        targets.push_back({TopAxis(), values.Top});
        targets.push_back({BottomAxis(), values.Bottom});
    }
    if (zoom_.Animated())
        for (int step = 1; step < zoom_.AnimatedSteps(); ++step) {
            for (const Target &t : targets) {
                // On an inverted axis the pair may arrive with the larger value first, so it is
                // put in order before the steps are worked out.
                const double lo = std::min(t.v[0], t.v[1]), hi = std::max(t.v[0], t.v[1]);
                // Each frame covers a third of what is left: a maximum going from 100 to 40 passes
                // through 80 and then about 66.7. With 3 steps there are two such frames, and with
                // 1 there are none.
                const double mx = t.axis->Maximum() + (hi - t.axis->Maximum()) / 3;
                const double mn = t.axis->Minimum() + (lo - t.axis->Minimum()) / 3;
                t.axis->SetRange(mn, mx);
            }
            ShowZoomFrame();
        }
    // The steps only come closer to the target, so the exact range is set here, with or without
    // animation.
    for (const Target &t : targets)
        t.axis->SetRange(t.v[0], t.v[1]);
    Zoomed = true;
    if (OnZoom)
        OnZoom(this);
}

void TCustomChart::ShowZoomFrame()
{
    // each frame must reach the screen before the next one replaces it
    Invalidate();
    // Invalidate only marks the chart for painting; Update has it painted at once.
    Update();
}

void TCustomChart::UndoZoom()
{
    if (!savedScales_.empty()) {
        for (const auto &[a, s] : savedScales_) {
            if (a->IsDepthAxis())
                continue;
            // The range goes back first and the automatic flags after it, so the flags end at
            // their saved values whatever SetRange does to them.
            a->SetRange(s.Minimum, s.Maximum);
            a->SetAutomatic(s.Automatic);
            a->SetAutomaticMinimum(s.AutomaticMinimum);
            a->SetAutomaticMaximum(s.AutomaticMaximum);
        }
        // With the list empty, the next zoom or pan saves the scales afresh.
        savedScales_.clear();
    }
    // This runs even when nothing was saved.
    RestoreZoom();
}

// ---------------------------------------------------------------------------------

void TCustomChart::Assign(TPersistent *Source)
{
    if (auto *c = dynamic_cast<TCustomChart *>(Source)) {
        // The parts are copied by content into this chart's own objects, so the two charts share
        // none of them. CopyFrom comes last and has the final word over what was set before it.
        // savedScales_ is not copied here, as its entries point to the source chart's axes.
        SetColorPaletteIndex(c->colorPaletteIndex_);
        foot_->Assign(c->foot_.get());
        legend_->Assign(c->legend_.get());
        scrollMouseButton_ = c->scrollMouseButton_;
        subFoot_->Assign(c->subFoot_.get());
        subTitle_->Assign(c->subTitle_.get());
        title_->Assign(c->title_.get());
        walls_->Assign(*c->walls_);
        zoom_.Assign(&c->zoom_);
        CopyFrom(c);
        return;
    }
    // A source that is not a chart, null included, is left to the base class.
    TCustomAxisPanel::Assign(Source);
}
