// Title blocks and walls of the chart.
#include "chart/engine/Chart.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {
// Null when the panel is null or not a TCustomChart; DrawTitle then draws nothing.
TCustomChart *ChartOf(TCustomTeePanel *p) { return dynamic_cast<TCustomChart *>(p); }

// The part of a line that a panel PanelWidth pixels wide can show: a line of more bytes
// than four to a pixel of the panel (at least a character a pixel, whatever the encoding)
// is cut to that many, at the side its alignment keeps inside the panel (the middle for a
// centred one), on character boundaries. Shaping a line of megabytes costs seconds and
// shows no more than this.
std::string VisiblePart(const std::string &Line, Controls::TAlignment Alignment, int PanelWidth)
{
    // A panel 100 pixels wide gives a limit of 416 bytes. Widths of zero or less count as 1, which
    // still leaves 20 bytes.
    const std::size_t most = std::size_t(std::max(PanelWidth, 1)) * 4 + 16;
    if (Line.size() <= most)
        return Line;
    // For a line of 1000 bytes and a limit of 416, the part starts at 0 when left justified, at
    // 584 when right justified and at 292 when centred.
    std::size_t from = Alignment == Controls::taLeftJustify    ? 0
                       : Alignment == Controls::taRightJustify ? Line.size() - most
                                                               : (Line.size() - most) / 2;
    std::size_t to = from + most;
    // UTF-8 continuation bytes have the form 10xxxxxx. The start moves forward and the end moves
    // back until neither stands on one, so no character is split and the part only gets shorter
    // than the limit.
    const auto continuation = [&Line](std::size_t i) {
        return i < Line.size() && (static_cast<unsigned char>(Line[i]) & 0xC0) == 0x80;
    };
    while (from < to && continuation(from))
        ++from;
    while (to > from && continuation(to))
        --to;
    return Line.substr(from, to - from);
}
} // namespace

// ---------------------------------------------------------------------------------
// TChartPositionedShape

void TChartPositionedShape::SetCustomPosition(bool v)
{
    if (customPosition_ != v) {
        customPosition_ = v;
        Repaint();
    }
}

// Left and Top are worth storing only when the position was set by hand; otherwise they are
// results of the layout and are worked out again when drawing.
std::optional<bool> TChartPositionedShape::PropStored(std::string_view name) const
{
    if (Classes::SameText(name, "Left") || Classes::SameText(name, "Top"))
        return customPosition_;
    return TTeeCustomShape::PropStored(name);
}

// Moves the shape and keeps its width: bounds from 10 to 110 with v = 30 become 30 to 130. It also
// turns the custom position on, without which DrawTitle would replace the new bounds with ones
// taken from the chart rectangle.
void TChartPositionedShape::SetLeft(int v)
{
    TeeLimits::InRange("Left", v, -TeeLimits::MaxPosition, TeeLimits::MaxPosition);
    const int w = ShapeBounds.Right - ShapeBounds.Left;
    ShapeBounds.Left = v;
    ShapeBounds.Right = v + w;
    customPosition_ = true;
    Repaint();
}

// Keeps the height in the same way, although DrawTitle sets the bottom of a title again from its
// number of lines.
void TChartPositionedShape::SetTop(int v)
{
    TeeLimits::InRange("Top", v, -TeeLimits::MaxPosition, TeeLimits::MaxPosition);
    const int h = ShapeBounds.Bottom - ShapeBounds.Top;
    ShapeBounds.Top = v;
    ShapeBounds.Bottom = v + h;
    customPosition_ = true;
    Repaint();
}

void TChartPositionedShape::Assign(TPersistent *Source)
{
    // Bounds are copied only when they were set by hand, since computed ones belong to the layout
    // of the source's own chart. A source of another type skips this block and is left to the base
    // class.
    if (auto *s = dynamic_cast<TChartPositionedShape *>(Source)) {
        customPosition_ = s->customPosition_;
        if (customPosition_)
            ShapeBounds = s->ShapeBounds;
    }
    TTeeCustomShape::Assign(Source);
}

// ---------------------------------------------------------------------------------
// TChartTitle

TChartTitle::TChartTitle(TCustomTeePanel *parent) : TChartPositionedShape(parent)
{
    transparent_ = true;
    defaultTransparent_ = true;
    // Recorded as the title's own default: a title the user makes black is then stored as
    // black, not left out and read back blue.
    font_->SetColor(clBlue);
    font_->RecordDefault("Color");
    text_ = std::make_unique<TStringList>();
    // Edits made directly on the list repaint the title too, not only those made through
    // SetTextLine. The title owns the list, so the captured pointer serves as long as the handler
    // is needed.
    text_->OnChange = [this](TObject *) { Repaint(); };
    SetDefaultText("Alignment", "taCenter");
    SetDefaultText("TextFormat", "ttfNormal");
    SetDefaultText("Transparency", "0");
}

TChartTitle::~TChartTitle() = default;

void TChartTitle::SetAdjustFrame(bool v)
{
    if (adjustFrame_ != v) {
        adjustFrame_ = v;
        Repaint();
    }
}

void TChartTitle::SetAlignment(TAlignment v)
{
    if (alignment_ != v) {
        alignment_ = v;
        Repaint();
    }
}

void TChartTitle::SetVertMargin(int v)
{
    if (vertMargin_ != v) {
        vertMargin_ = v;
        Repaint();
    }
}

// Replaces all lines by one, or by none for an empty string, in which case DrawTitle returns
// early. The update bracket makes the clearing and the adding count as one change.
void TChartTitle::SetTextLine(const std::string &text)
{
    text_->BeginUpdate();
    text_->Clear();
    if (!text.empty())
        text_->Add(text);
    text_->EndUpdate();
}

// Tests against the bounds as the last drawing or move left them, edges included. Visibility and
// text are checked as well, because a title that has since been hidden or emptied still keeps its
// old bounds.
bool TChartTitle::Clicked(int x, int y) const
{
    // a title never drawn has no bounds to be clicked in
    return visible_ && text_->Count() > 0 && !ShapeBounds.IsEmpty() && x >= ShapeBounds.Left && x <= ShapeBounds.Right &&
           y >= ShapeBounds.Top && y <= ShapeBounds.Bottom;
}

// Works in a fixed order: choose the lines that can show, place the bounds, fit the frame, draw
// the shape, draw the text, and then take the used room out of ChartRect. An automatic title
// starts from ChartRect and shrinks it, so the order in which titles are drawn decides how they
// stack.
void TChartTitle::DrawTitle()
{
    TCustomChart *chart = ChartOf(parent_);
    const int lines = text_->Count();
    if (!chart || !visible_ || lines == 0)
        return;
    TCanvas3D &c = chart->Canvas();
    // Lines below the panel's height are never seen, nor the parts of a line beyond its
    // width: only what can show is measured and drawn.
    c.AssignFont(*font_);
    // Kept at 1 or more because the next line divides by it.
    const int lineHeight = std::max(1, c.LineHeight());
    // Two lines more than fit are kept: a height of 300 with lines of 20 gives 15 + 2 = 17, or all
    // the lines if there are fewer.
    const int shown = int(std::min<std::int64_t>(lines, std::int64_t(std::max(chart->Height(), 0)) / lineHeight + 2));
    std::vector<std::string> visible;
    visible.reserve(std::size_t(shown));
    for (int i = 0; i < shown; ++i)
        visible.push_back(VisiblePart(text_->Strings(onTop_ || customPosition_ ? i : lines - shown + i), alignment_,
                                      chart->Width()));
    // F is the frame thickness. A visible pen counts only when it has a colour of its own, and a
    // bevel replaces the pen width instead of adding to it.
    int F = pen_->Visible() && pen_->Color() != clDefault ? pen_->Width() : 0;
    if (bevel_ != ExtCtrls::bvNone)
        F = bevelWidth_;
    // A stored frame of any width covers the panel long before this; bounded, the bounds
    // grown by it on every side stay numbers.
    F = std::clamp(F, -TeeLimits::MaxPosition, TeeLimits::MaxPosition);
    // A top title is lowered by F here because the bounds are grown by F on all sides further
    // down. With ChartRect.Top 10, F 2 and one line of 20, the text takes 12 to 32 and the frame
    // 10 to 34.
    if (!customPosition_) {
        ShapeBounds = chart->ChartRect;
        if (onTop_)
            ShapeBounds.Top += F;
    }
    c.AssignFont(*font_);
    c.SetTextAlign(GDI::TA_LEFT);
    const int H = c.LineHeight();
    // The height counts all the lines, not just the shown ones, so the frame and the room taken
    // from the chart match the full text. A foot title keeps its bottom edge and moves its top.
    if (onTop_ || customPosition_)
        ShapeBounds.Bottom = ShapeBounds.Top + lines * H;
    else
        ShapeBounds.Top = ShapeBounds.Bottom - lines * H;
    if (!customPosition_) {
        ShapeBounds.Left -= F;
        ShapeBounds.Top -= F;
        ShapeBounds.Right += F;
        ShapeBounds.Bottom += F;
    }
    // The width of a W is the side padding, half of it on each side of the text.
    const int W = c.TextWidth("W");
    const bool top = onTop_ || customPosition_;
    const bool html = textFormat_ == TeCanvas::ttfHtml;
    // An HTML title is drawn as one text, its lines going down from the first, as many as
    // the panel can show.
    std::string joined;
    // For a foot title, visible holds the last lines, so the first ones are cut anew from the
    // text.
    if (html)
        for (int i = 0; i < shown; ++i)
            joined += (i ? "\r\n" : "") + (top ? visible[std::size_t(i)]
                                                 : VisiblePart(text_->Strings(i), alignment_, chart->Width()));
    if (adjustFrame_) {
        // The frame fits the text as drawn: the tags of an HTML title take no room.
        int widest = 0;
        if (html)
            widest = TeeHtml::TextWidthAsDrawn(c, joined, TeCanvas::ttfHtml);
        else
            for (const std::string &line : visible)
                widest = std::max(widest, c.TextWidth(line));
        // With W 10, F 2 and a widest line of 80, N is 92. A justified title keeps the edge it is
        // aligned to; a centred one keeps its middle, so bounds from 0 to 400 shrink to 154 to
        // 246.
        const int N = W + F + widest;
        if (alignment_ == Controls::taLeftJustify)
            ShapeBounds.Right = ShapeBounds.Left + N;
        else if (alignment_ == Controls::taRightJustify)
            ShapeBounds.Left = ShapeBounds.Right - N;
        else {
            // A hand-placed title must not slide sideways when centred, so its right edge is set
            // first. With Left 50 and N 92 the bounds become 50 to 142, and centring on 96 leaves
            // them there.
            if (customPosition_)
                ShapeBounds.Right = ShapeBounds.Left + N;
            const int centre = (ShapeBounds.Left + ShapeBounds.Right) / 2;
            ShapeBounds.Left = centre - N / 2;
            ShapeBounds.Right = centre + N / 2;
        }
    }
    // The shape goes before the text, since a filled one drawn later would cover it.
    DrawSelf();
    c.AssignFont(*font_);
    c.SetBackgroundMode(cbmTransparent);
    if (html) {
        c.TextOutHtml(ShapeBounds.Left + W / 2, top ? ShapeBounds.Top + F : ShapeBounds.Bottom - H - F, joined,
                      TeCanvas::ttfHtml);
    } else
        for (int v = 0; v < shown; ++v) {
            // i is the index in the whole text and v the index among the shown lines; they differ
            // only when a foot title has lines left out.
            const int i = top ? v : lines - shown + v;
            const std::string &s = visible[std::size_t(v)];
            // Top lines count down from the upper edge, foot lines up from the lower one. With
            // Bottom 300, H 20, F 2 and three lines, the last line stands at 278 and the first at
            // 238.
            const int y = top ? ShapeBounds.Top + i * H + F : ShapeBounds.Bottom - H - ((lines - i - 1) * H + F);
            int x;
            if (alignment_ == Controls::taLeftJustify)
                x = ShapeBounds.Left + W / 2;
            else if (alignment_ == Controls::taRightJustify)
                x = ShapeBounds.Right - c.TextWidth(s) - W / 2;
            else
                x = (ShapeBounds.Left + ShapeBounds.Right) / 2 - c.TextWidth(s) / 2;
            c.TextOut(x, y, s);
        }
    // Only an automatic title reserves room; a hand-placed one lies over whatever is there. The
    // shadow adds to the margin only when the title is opaque.
    if (!customPosition_) {
        int m = vertMargin_ + F;
        if (!transparent_ && shadow_->Visible())
            m += shadow_->VertSize();
        // With a vertMargin_ of 5, F 2 and no shadow, m is 7. A top title ending at 34 moves
        // ChartRect.Top to 41; a one-line foot title of height 20 ending at 300 moves
        // ChartRect.Bottom to 273.
        if (onTop_)
            chart->ChartRect.Top = ShapeBounds.Bottom + m;
        else
            chart->ChartRect.Bottom = ShapeBounds.Bottom - m - lines * H;
        chart->FixChartRect();
    }
}

// The lines are copied into this title's own list, so later edits of one title do not reach the
// other. onTop_ is not copied here, so which end of the chart a title belongs to does not come
// from this block.
void TChartTitle::Assign(TPersistent *Source)
{
    if (auto *t = dynamic_cast<TChartTitle *>(Source)) {
        adjustFrame_ = t->adjustFrame_;
        alignment_ = t->alignment_;
        text_->Assign(t->text_.get());
        vertMargin_ = t->vertMargin_;
    }
    TChartPositionedShape::Assign(Source);
}

// Clearing onTop_ makes DrawTitle work upwards from the bottom of ChartRect. The font defaults are
// recorded again because the base constructor has already recorded blue; without that, an
// untouched foot title would count as changed.
TChartFootTitle::TChartFootTitle(TCustomTeePanel *parent) : TChartTitle(parent)
{
    onTop_ = false;
    font_->SetColor(clRed);
    font_->SetStyle(TFontStyles(Graphics::fsItalic));
    font_->RecordDefault("Color");
    font_->RecordDefault("Style");
}

// ---------------------------------------------------------------------------------
// Walls

TCustomChartWall::TCustomChartWall(TCustomTeePanel *parent) : TTeeCustomShape(parent) { InitColor(clDefault); }

namespace {
// Shared body of the wall setters: a value equal to the current one causes no repaint.
template <typename T>
void StoreRepaint(TCustomChartWall &w, T &field, T v)
{
    if (field != v) {
        field = v;
        w.Repaint();
    }
}
} // namespace

void TCustomChartWall::SetAutoHide(bool v) { StoreRepaint(*this, autoHide_, v); }
void TCustomChartWall::SetDark3D(bool v) { StoreRepaint(*this, dark3D_, v); }
// Percent of the wall's extent, counted from the same edge as StartPosition. Start 0 with end 50
// draws the upper half of an upright wall.
void TCustomChartWall::SetEndPosition(int v)
{
    StoreRepaint(*this, endPosition_,
                 TeeLimits::InRange("EndPosition", v, -TeeLimits::MaxWallPercent, TeeLimits::MaxWallPercent));
}
// Thickness in 3D. Zero or less draws the wall as a flat plane instead of a cube.
void TCustomChartWall::SetSize(int v)
{
    StoreRepaint(*this, size_, TeeLimits::InRange("Size", v, -TeeLimits::MaxWallSize, TeeLimits::MaxWallSize));
}
void TCustomChartWall::SetStartPosition(int v)
{
    StoreRepaint(*this, startPosition_,
                 TeeLimits::InRange("StartPosition", v, -TeeLimits::MaxWallPercent, TeeLimits::MaxWallPercent));
}

// Writes the fields directly, without a repaint for each one as the setters would cause.
void TCustomChartWall::Assign(TPersistent *Source)
{
    if (auto *w = dynamic_cast<TCustomChartWall *>(Source)) {
        autoHide_ = w->autoHide_;
        dark3D_ = w->dark3D_;
        endPosition_ = w->endPosition_;
        size_ = w->size_;
        startPosition_ = w->startPosition_;
    }
    TTeeCustomShape::Assign(Source);
}

// Color is compared with the wall's own default, so the answer can differ between wall classes
// holding the same colour. Unlike the Left and Top names of titles, the name must match in case.
std::optional<bool> TCustomChartWall::PropStored(std::string_view name) const
{
    if (name == "Color")
        return color_ != defaultColor_;
    return TTeeCustomShape::PropStored(name);
}

TChartBackWall::TChartBackWall(TCustomTeePanel *parent) : TChartWall(parent)
{
    InitColor(clSilver);
    transparent_ = true;
    defaultTransparent_ = true;
    shadow_->SetDefaults(clGray, shadow_->HorizSize());
    shadow_->SetVisible(false);
}

TChartLeftWall::TChartLeftWall(TCustomTeePanel *parent) : TChartWall(parent) { InitColor(0x80FFFF); }
TChartBottomWall::TChartBottomWall(TCustomTeePanel *parent) : TChartWall(parent) { InitColor(clWhite); }
TChartRightWall::TChartRightWall(TCustomTeePanel *parent) : TChartWall(parent)
{
    InitColor(clSilver);
    // Hidden until switched on, so by default DrawWalls skips this wall and CalcWallsRect reserves
    // no room for it.
    visible_ = false;
}

TChartWalls::TChartWalls(TCustomChart *chart) : Back(chart), Bottom(chart), Left(chart), Right(chart), chart_(chart)
{
    // The casts give the list one element type, which the four different wall classes would not by
    // themselves.
    for (TCustomChartWall *w : {static_cast<TCustomChartWall *>(&Back), static_cast<TCustomChartWall *>(&Bottom),
                                static_cast<TCustomChartWall *>(&Left), static_cast<TCustomChartWall *>(&Right)})
        w->Shadow()->SetVisible(false);
}

// The casts are needed because Assign takes a pointer to a non-const source.
void TChartWalls::Assign(const TChartWalls &o)
{
    Back.Assign(const_cast<TChartBackWall *>(&o.Back));
    Bottom.Assign(const_cast<TChartBottomWall *>(&o.Bottom));
    Left.Assign(const_cast<TChartLeftWall *>(&o.Left));
    Right.Assign(const_cast<TChartRightWall *>(&o.Right));
}

void TChartWalls::SetSize(int v)
{
    Back.SetSize(v);
    Bottom.SetSize(v);
    Left.SetSize(v);
    Right.SetSize(v);
}

// The switch belongs to the chart, not to the single walls; without a chart the call does nothing.
void TChartWalls::SetView3D(bool v)
{
    if (chart_)
        chart_->SetView3DWalls(v);
}

// ---------------------------------------------------------------------------------
// Wall drawing of the chart

namespace {
// Sets the canvas pen and brush for one wall. A transparent wall gets a clear brush, which leaves
// its outline, and a wall coloured clDefault takes the chart's colour. Anything that changes the
// pen or brush before the wall is drawn calls for setting them again.
void PrepareWall(TCustomChart &chart, TCustomChartWall &w)
{
    TCanvas3D &c = chart.Canvas();
    c.AssignPen(*w.Pen());
    if (w.Transparent())
        c.Brush().SetStyle(Graphics::bsClear);
    else
        chart.SelectContrastBrush(w.Color() == clDefault ? chart.Color() : w.Color(), *w.Brush(),
                                  w.Brush()->Color());
}

// Turns the percents into pixel rows. The end is measured over the height with the bottom wall
// included, the start over ChartRect alone. With Top 0, Bottom 200, a bottom wall of 10, start 25
// and end 50, the wall runs from 50 to 210 - 105 = 105.
void VerticalExtent(TCustomChart &chart, const TCustomChartWall &w, int &start, int &end)
{
    const TRect &r = chart.ChartRect;
    end = r.Bottom + chart.WallSizeForAxis(chart.BottomAxis());
    if (w.EndPosition() != 100)
        end -= TeCanvas::Round((100 - w.EndPosition()) * (end - r.Top) * 0.01);
    start = r.Top;
    if (w.StartPosition() != 0)
        start = r.Top + TeCanvas::Round(w.StartPosition() * (r.Bottom - r.Top) * 0.01);
}

// Darker sides need painted faces, so a clear brush or one with an image turns them off even when
// Dark3D is set.
bool DarkSides(const TCustomChartWall &w)
{
    return w.Dark3D() && w.Brush()->Style() != Graphics::bsClear && !w.Brush()->HasImage();
}

// The see-through and gradient fill of a side or bottom wall whose plane has the
// given projected corners; answers the blend to end once the wall is drawn.
TTeeBlend *BeginSideWall(TCanvas3D &c, TCustomChartWall &w, const TQuadPoints &q)
{
    // A transparent wall has no fill to shade or blend. Null tells the caller that there is no
    // blend to end, which is also the case when only a gradient is drawn.
    if (w.Transparent())
        return nullptr;
    TTeeGradient *g = w.GradientIfAny();
    const bool gradient = g && g->Visible();
    if (w.Transparency() <= 0 && !gradient)
        return nullptr;
    TTeeBlend *blend = nullptr;
    if (w.Transparency() > 0) {
        // The blend takes an upright rectangle while the projected wall may be slanted, so the box
        // around its corners is used. Corners (10,5), (30,0), (30,90) and (10,100) give 10,0 to
        // 30,100.
        TRect b(q[0].X, q[0].Y, q[0].X, q[0].Y);
        for (const TPoint &p : q) {
            b.Left = std::min(b.Left, p.X);
            b.Top = std::min(b.Top, p.Y);
            b.Right = std::max(b.Right, p.X);
            b.Bottom = std::max(b.Bottom, p.Y);
        }
        blend = c.BeginBlend(b, w.Transparency());
    }
    // Drawn after the blend has begun, so the gradient becomes see-through as well. The brush is
    // then cleared so that the wall the caller draws next adds its outline without covering the
    // gradient.
    if (gradient) {
        g->DrawQuad(c, q);
        c.Brush().SetStyle(Graphics::bsClear);
        c.AssignPen(*w.Pen());
    }
    return blend;
}
} // namespace

namespace {
// A side or bottom wall's picture lies on the wall like a texture, in the wall's plane.
void DrawWallPicture(TCanvas3D &c, TChartWall &w, const TRect &r, TeCanvas::TCanvas3DPlane plane, int fixed)
{
    // r is measured along the two axes of the plane and fixed is the third coordinate: the left
    // and right walls pass z and y with a fixed x, the bottom wall x and z with a fixed y.
    TBackImage *picture = w.PictureIfAny();
    if (!picture || !picture->HasGraphic())
        return;
    if (TGraphic *g = picture->ProcessedGraphic(); g && !g->Empty())
        c.DrawGraphicInPlane(r, g, plane, fixed);
}
} // namespace

// Draws the wall flat in 2D, or at depth Width3D in 3D. Both ways keep the same order: begin the
// blend, then shadow, gradient, wall and picture, and end the blend last so that all of them are
// blended together.
void TCustomChart::DrawBackWall()
{
    TChartBackWall &w = walls_->Back;
    TCanvas3D &c = Canvas();
    PrepareWall(*this, w);
    int start, end;
    VerticalExtent(*this, w, start, end);
    TTeeBlend *blend = nullptr;
    if (!View3D()) {
        // The extra pixel at the bottom is added only when the wall reaches its full 100 percent;
        // a shortened wall ends at end.
        const TRect r(ChartRect.Left, start, ChartRect.Right + 1, end + (w.EndPosition() == 100 ? 1 : 0));
        if (w.Transparency() > 0)
            blend = c.BeginBlend(r, w.Transparency());
        if (w.Shadow()->Visible() && (w.Shadow()->HorizSize() != 0 || w.Shadow()->VertSize() != 0)) {
            w.Shadow()->DrawRectShadow(c, r);
            // The shadow is drawn on the same canvas, so the wall's pen and brush are set again
            // before the wall itself.
            PrepareWall(*this, w);
        }
        if (!w.Transparent() && w.GradientIfAny() && w.GradientIfAny()->Visible()) {
            w.GradientIfAny()->Draw(c, r);
            c.Brush().SetStyle(Graphics::bsClear);
        }
        c.DrawRect(r);
    } else {
        TRect r(ChartRect.Left, start, ChartRect.Right, end);
        // A thick back wall reaches to the left behind the left wall, which closes the corner
        // between them.
        if (w.Size() > 0)
            r.Left -= WallSizeForAxis(LeftAxis());
        if (w.Transparency() > 0)
            blend = c.BeginBlend(c.ProjectedRectBounds(r, Width3D), w.Transparency());
        if (w.Shadow()->Visible() && (w.Shadow()->HorizSize() != 0 || w.Shadow()->VertSize() != 0)) {
            // the shadow of the wall as the view shows it, at the wall's depth
            if (c.OrthogonalMode)
                w.Shadow()->DrawRectShadow(c, c.ProjectRect(r, Width3D));
            else {
                const TQuadPoints q = c.ProjectRectCorners(r, Width3D);
                w.Shadow()->DrawPolygonShadow(c, q.data(), 3);
            }
            PrepareWall(*this, w);
        }
        if (!w.Transparent() && w.GradientIfAny() && w.GradientIfAny()->Visible()) {
            auto q = c.ProjectRectCorners(r, Width3D);
            w.GradientIfAny()->DrawQuad(c, q);
            c.Brush().SetStyle(Graphics::bsClear);
        }
        c.AssignPen(*w.Pen());
        if (w.Size() < 1)
            c.RectangleAtZ(r, Width3D);
        else {
            // The thickness goes on in the direction of the depth: with Width3D -40 and size 5 the
            // cube runs from -40 to -45.
            const int s = Width3D < 0 ? -w.Size() : w.Size();
            c.Cube(r.Left, r.Right, r.Top, r.Bottom, Width3D, Width3D + s, DarkSides(w));
        }
    }
    // The wall's own picture takes precedence; the chart's back image is drawn here only when it
    // is set to lie inside and the wall has none.
    if (w.PictureIfAny() && w.PictureIfAny()->HasGraphic())
        TeeProcs::DrawBackImage(*w.PictureIfAny(), *this, TRect(ChartRect.Left, start, ChartRect.Right, end),
                                Width3D);
    else if (HasBackImage() && BackImageIfAny()->Inside()) {
        // Leaves the left and top lines of a visible pen uncovered by the image.
        const int in = w.Pen()->Visible() ? 1 : 0;
        TeeProcs::DrawBackImage(*BackImageIfAny(), *this,
                                TRect(ChartRect.Left + in, start + in, ChartRect.Right, end), Width3D);
    }
    if (blend)
        c.EndBlend(blend);
}

void TCustomChart::DrawLeftWall()
{
    TChartLeftWall &w = walls_->Left;
    TCanvas3D &c = Canvas();
    PrepareWall(*this, w);
    int start, end;
    VerticalExtent(*this, w, start, end);
    const int x = ChartRect.Left;
    // The corners go round the outline, from the top at depth 0 to the top at Width3D and back
    // along the bottom; the gradient is drawn over this quad.
    TTeeBlend *blend = BeginSideWall(c, w,
                                     {c.ProjectPoint(x, start, 0), c.ProjectPoint(x, start, Width3D),
                                      c.ProjectPoint(x, end, Width3D), c.ProjectPoint(x, end, 0)});
    // The thickness grows outwards from ChartRect.Left, so it does not cover the plotting area.
    if (w.Size() <= 0)
        c.RectangleAtX(x, start, end, 0, Width3D);
    else
        c.Cube(x - w.Size(), x, start, end, 0, Width3D, DarkSides(w));
    DrawWallPicture(c, w, TRect(0, start, Width3D, end), TeCanvas::cpX, x);
    if (blend)
        c.EndBlend(blend);
}

void TCustomChart::DrawRightWall()
{
    TChartRightWall &w = walls_->Right;
    TCanvas3D &c = Canvas();
    PrepareWall(*this, w);
    int start, end;
    VerticalExtent(*this, w, start, end);
    const int x = ChartRect.Right;
    TTeeBlend *blend = BeginSideWall(c, w,
                                     {c.ProjectPoint(x, start, 0), c.ProjectPoint(x, start, Width3D + 1),
                                      c.ProjectPoint(x, end, Width3D + 1), c.ProjectPoint(x, end, 0)});
    // A thick right wall also covers the end of a visible back wall: Width3D 40 and a back wall of
    // 5 give a depth of 45. A flat one goes just one pixel beyond Width3D.
    if (w.Size() <= 0)
        c.RectangleAtX(x, start, end, 0, Width3D + 1);
    else
        c.Cube(x, x + w.Size(), start, end, 0, Width3D + (walls_->Back.Visible() ? walls_->Back.Size() : 0),
               DarkSides(w));
    DrawWallPicture(c, w, TRect(0, start, Width3D, end), TeCanvas::cpX, x);
    if (blend)
        c.EndBlend(blend);
}

void TCustomChart::DrawBottomWall()
{
    TChartBottomWall &w = walls_->Bottom;
    TCanvas3D &c = Canvas();
    PrepareWall(*this, w);
    const int y = ChartRect.Bottom + (c.DrawsInTrue3D() ? 1 : 0);
    // For this wall the percents run along the depth instead of the height: with Width3D 40, start
    // 25 and end 75 it lies from 10 to 30.
    const int z0 = TeCanvas::Round(w.StartPosition() * Width3D * 0.01);
    const int z1 = Width3D - TeCanvas::Round((100 - w.EndPosition()) * Width3D * 0.01);
    int left = ChartRect.Left;
    // DrawWalls leaves out a left wall that faces away. With AutoHide on, the bottom wall then
    // extends over the room which that thickness would have taken.
    if (walls_->Left.Visible() && walls_->Left.AutoHide() && IsLeftWallHidden())
        left -= WallSizeForAxis(LeftAxis());
    TTeeBlend *blend = BeginSideWall(c, w,
                                     {c.ProjectPoint(left, y, z0), c.ProjectPoint(left, y, z1),
                                      c.ProjectPoint(ChartRect.Right, y, z1), c.ProjectPoint(ChartRect.Right, y, z0)});
    if (w.Size() < 1)
        c.RectangleAtY(left, y, ChartRect.Right, z0, z1);
    else
        c.Cube(left, ChartRect.Right, y, y + w.Size(), z0, z1, DarkSides(w));
    DrawWallPicture(c, w, TRect(left, z0, ChartRect.Right, z1), TeCanvas::cpY, y);
    if (blend)
        c.EndBlend(blend);
}

// Projects three corners of the wall and judges by the way they turn on the screen which side is
// seen. The order of the points matters, since swapping two would reverse the answer. When the
// canvas draws in true 3D, the wall counts as not hidden.
bool TCustomChart::IsLeftWallHidden()
{
    TCanvas3D &c = Canvas();
    if (c.DrawsInTrue3D())
        return false;
    const int x = ChartRect.Left;
    const int bottom = ChartRect.Bottom + WallSizeForAxis(BottomAxis());
    const TPoint p0 = c.ProjectPoint(x, ChartRect.Top, 0);
    const TPoint p1 = c.ProjectPoint(x, bottom, 0);
    const TPoint p2 = c.ProjectPoint(x, bottom, walls_->Back.Size() + Width3D);
    return TeCanvas::FacesAway(p0, p1, p2);
}

// Room that the wall at an axis takes; zero when 3D or the walls are off, or when that wall is
// hidden. Axes other than left, bottom and right get the back wall's size. A negative size is
// passed on as it is.
int TCustomChart::WallSizeForAxis(TChartAxis *axis)
{
    if (!View3D() || !View3DWalls())
        return 0;
    TCustomChartWall *w = &walls_->Back;
    if (axis == LeftAxis())
        w = &walls_->Left;
    else if (axis == BottomAxis())
        w = &walls_->Bottom;
    else if (axis == RightAxis())
        w = &walls_->Right;
    return w->Visible() ? w->Size() : 0;
}

// The base class lays out the rectangle first, and the room for the depth of an orthogonal view is
// then cut from its result.
void TCustomChart::CalcWallsRect()
{
    TCustomAxisPanel::CalcWallsRect();
    if (View3D() && View3DOptions()->Orthogonal()) {
        const int s = DrawsOnAxes() ? walls_->Back.Size() : 0;
        // Width3D is known only after the axes are laid out; use this layout's estimate
        Calc3DSizes();
        // Up to 90 degrees the room comes off the right side, beyond that off the left. With
        // Width3D 30, a back wall of 4 and a visible right wall of 5, Right moves in by 34 + 6 =
        // 40. The absolute value keeps a negative depth from widening the rectangle.
        if (View3DOptions()->OrthoAngle() <= 90) {
            ChartRect.Right -= std::abs(Width3D) + s;
            if (walls_->Right.Visible())
                ChartRect.Right -= walls_->Right.Size() + 1;
        } else {
            ChartRect.Left += std::abs(Width3D) + s;
            if (walls_->Left.Visible())
                ChartRect.Left += walls_->Left.Size() + 1;
        }
        ChartRect.Top += s + std::abs(Height3D);
        FixChartRect();
    }
}

// Later walls paint over earlier ones where they overlap, so the order right, back, left, bottom
// matters. The back wall is the only one also drawn in 2D, though it too needs View3DWalls.
void TCustomChart::DrawWalls()
{
    if (!DrawsOnAxes())
        return;
    if (View3D() && View3DWalls() && walls_->Right.Visible() && !IsRightWallHidden())
        DrawRightWall();
    if (View3DWalls() && walls_->Back.Visible() && !IsBackFacing(Width3D))
        DrawBackWall();
    if (View3D() && View3DWalls()) {
        if (walls_->Left.Visible() && !IsLeftWallHidden())
            DrawLeftWall();
        if (walls_->Bottom.Visible())
            DrawBottomWall();
        // When the plane at depth 0 faces away, these grids are drawn again after the walls, so
        // that they lie on top of them.
        if (IsBackFacing(0)) {
            RedrawGrid(TopAxis());
            RedrawGrid(BottomAxis());
        }
    }
}
