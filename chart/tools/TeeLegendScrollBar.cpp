/*
 * Draws a scroll bar on the chart's own canvas and turns mouse events into scroll positions.
 * Drawing first asks CalcBounds where the bar stands, then derives the rectangles from the stored
 * bounds and records where the thumb lies; the hit tests use that same geometry, so they follow
 * the last drawing. Arrow clicks, track clicks and thumb drags all meet in DoScroll, which limits
 * the target and hands it to the virtual SetPosition. The legend bar keeps no position of its own:
 * it reads and writes the legend's first value or the chart's current page, and a listener on the
 * legend reserves the room it needs.
 */
#include "chart/tools/TeeLegendScrollBar.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/Controls.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The thumb pictures only need their sizes; their faces are a raised grip.
std::unique_ptr<TBitmap> GripPicture(int w, int h)
{
    auto bmp = std::make_unique<TBitmap>(w, h);
    TCanvas &c = bmp->Canvas();
    c.Brush().SetColor(clBtnFace);
    c.FillRect(TRect(0, 0, w, h));
    c.Pen().SetColor(clBtnHighlight);
    // Light runs along the left and top edges, shadow along the right and bottom, which makes the
    // face look raised. The last line runs on to -1 so that the bottom left corner gets the shadow
    // too.
    c.MoveTo(0, h - 1);
    c.LineTo(0, 0);
    c.LineTo(w - 1, 0);
    c.Pen().SetColor(clBtnShadow);
    c.LineTo(w - 1, h - 1);
    c.LineTo(-1, h - 1);
    // three ridges across the middle
    const int mid = w / 2;
    for (int dx = -2; dx <= 2; dx += 2) {
        const int x = mid + dx;
        // A ridge takes columns x and x + 1, so this keeps it clear of the border. At width 9 the
        // ridges start at 2, 4 and 6 and all three fit.
        if (x <= 1 || x >= w - 2)
            continue;
        c.Pen().SetColor(clBtnHighlight);
        c.MoveTo(x, 2);
        c.LineTo(x, h - 2);
        c.Pen().SetColor(clBtnShadow);
        c.MoveTo(x + 1, 2);
        c.LineTo(x + 1, h - 2);
    }
    return bmp;
}

// Hit tests count the edges in.
bool Within(const TRect &r, TPoint p)
{
    // Neighbouring rectangles share their edge pixels, so the order of the tests in MouseDown
    // decides who gets them.
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

} // namespace

namespace TeeLegendScrollBar {

// Builds a new bitmap on each call, and the caller owns it.
std::unique_ptr<TBitmap> ThumbPicture(TScrollThumbStyle Style)
{
    switch (Style) {
    case stsThumb1:
        return GripPicture(17, 16);
    case stsThumb2:
        return GripPicture(12, 12);
    case stsThumb3:
        return GripPicture(29, 13);
    case stsThumb4:
        return GripPicture(9, 10);
    case stsCustom:
        break;
    }
    return nullptr;
}

void Register()
{
    static const bool done = [] {
        Classes::RegisterClass<TLegendScrollBar>();
        Chart::RegisterToolClasses({TeeClassOf<TLegendScrollBar>()});
        TScrollbarEditor::RegisterControls();
        Classes::RegisterClass<TScrollbarEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeLegendScrollBar

// ---------------------------------------------------------------- thumb

TScrollBarThumb::TScrollBarThumb(TTeeScrollBar *Owner)
    : owner_(Owner), brush_([this](TObject *) { Repaint(); }), gradient_([this](TObject *) { Repaint(); }),
      image_([this](TObject *) { Repaint(); })
{
    // The colours are set before RecordDefaults so that silver is what gets recorded.
    brush_.SetColor(clSilver);
    brush_.SetBackColor(clSilver);
    brush_.RecordDefaults();
    RecordDefaults();
}

TScrollBarThumb::~TScrollBarThumb() = default;

void TScrollBarThumb::Repaint()
{
    if (owner_)
        owner_->RepaintChart();
}

namespace {
// The bar's thickness and the thumb's lengths, in pixels: beyond any surface they are
// refused by name, as the tools' other sizes are, where the bar's rectangles and track
// overflowed.
int BarPixels(const char *Setting, int v)
{
    // Negative values down to the same limit pass as well. The setters call this before they
    // compare or store anything.
    return TeeLimits::InRange(Setting, v, -TeeLimits::MaxToolPixels, TeeLimits::MaxToolPixels);
}
} // namespace

// A size of 0 makes Draw work out the thumb's length from the page size.
void TScrollBarThumb::SetSize(int v)
{
    v = BarPixels("Size", v);
    if (size_ != v) {
        size_ = v;
        Repaint();
    }
}

void TScrollBarThumb::SetStyle(TeeLegendScrollBar::TScrollThumbStyle v)
{
    if (style_ == v)
        return;
    style_ = v;
    if (auto picture = TeeLegendScrollBar::ThumbPicture(v))
        image_.SetGraphic(picture.get());
    else
        image_.SetGraphic(nullptr);
    // A stored chart holds the sizes the style gave and any the user set after it: only
    // choosing a style takes the picture's.
    const bool loading = owner_ && owner_->IsLoading();
    // The picture's width becomes the thumb's length and its height the bar's thickness: stsThumb1
    // gives 17 and 16. With stsCustom there is no picture, and both sizes stay as they were.
    if (image_.HasGraphic() && !loading) {
        size_ = image_.Width();
        // Straight into the field: a picture's height is no size change of the user's.
        if (owner_)
            owner_->size_ = image_.Height();
    }
    Repaint();
}

// Writes the style field directly, because SetStyle would replace the copied image and sizes with
// those of the built-in picture.
void TScrollBarThumb::CopyFrom(TScrollBarThumb &Source)
{
    brush_.Assign(&Source.brush_);
    gradient_.Assign(&Source.gradient_);
    image_.Assign(&Source.image_);
    size_ = Source.size_;
    style_ = Source.style_;
    Repaint();
}

void TScrollBarThumb::Assign(TPersistent *Source)
{
    if (auto *t = dynamic_cast<TScrollBarThumb *>(Source))
        CopyFrom(*t);
    else
        TPersistent::Assign(Source);
}

// ---------------------------------------------------------------- generic bar

TTeeScrollBar::TTeeScrollBar(TComponent *AOwner)
    : TTeeCustomTool(AOwner), arrowBrush_([this](TObject *) { RepaintChart(); }),
      gradient_([this](TObject *) { RepaintChart(); }), thumb_(std::make_unique<TScrollBarThumb>(this))
{
    Brush.SetColor(clWhite);
    Brush.SetBackColor(clScrollBar);
    Brush.RecordDefaults();
    Pen.SetColor(clWindowFrame);
    Pen.RecordDefaults();
    arrowBrush_.SetBackColor(clNone);
    arrowBrush_.RecordDefaults();
    // Comes before ClearDefault, which then takes DrawStyle out of the defaults recorded here.
    RecordDefaults();
    // Always written, whatever its value.
    ClearDefault("DrawStyle");
}

// Defined here because the header merely declares TTimer, and the unique_ptr needs the complete
// type to destroy it.
TTeeScrollBar::~TTeeScrollBar() = default;

void TTeeScrollBar::SetBevel(ExtCtrls::TBevelCut v)
{
    if (bevel_ != v) {
        bevel_ = v;
        RepaintChart();
    }
}

void TTeeScrollBar::SetMinThumbSize(int v)
{
    v = BarPixels("MinThumbSize", v);
    if (minThumbSize_ != v) {
        minThumbSize_ = v;
        RepaintChart();
    }
}

// OnChangeSize fires on a real change made through this setter. A thumb style writes the field
// itself and does not raise it.
void TTeeScrollBar::SetSize(int v)
{
    v = BarPixels("Size", v);
    if (size_ == v)
        return;
    size_ = v;
    RepaintChart();
    if (OnChangeSize)
        OnChangeSize(this);
}

// OnSetPosition is told even when the value stays the same. Nothing is limited here; DoScroll does
// that before calling.
void TTeeScrollBar::SetPosition(int Value)
{
    if (position_ != Value) {
        position_ = Value;
        RepaintChart();
    }
    if (OnSetPosition)
        OnSetPosition(this, Value);
}

// Converts a mouse movement into positions, signed by its direction. With a Max of 100 and a track
// of 200 pixels, 10 pixels forward give 5 and 10 back give -5. Fractions are kept for the caller
// to judge.
double TTeeScrollBar::PixelsToPosition(int Current, int Previous) const
{
    if (Current == Previous)
        return 0;
    const TRect track = TrackRect();
    const int extent = horizontal_ ? track.Right - track.Left : track.Bottom - track.Top;
    // A track squeezed to nothing cannot be dragged along.
    if (extent <= 0)
        return 0;
    const double d = double(Max()) * std::abs(Current - Previous) / extent;
    return Current < Previous ? -d : d;
}

void TTeeScrollBar::SetBounds(const TRect &r, bool Horizontal)
{
    left_ = r.Left;
    top_ = r.Top;
    right_ = r.Right;
    bottom_ = r.Bottom;
    horizontal_ = Horizontal;
}

// A horizontal bar hangs below the bounds, while a vertical one lies inside their right edge and
// is size_ + 1 wide: a right edge of 100 and a size of 18 give 81 to 100.
TRect TTeeScrollBar::BarRect() const
{
    if (horizontal_)
        return TRect(left_, bottom_, right_, bottom_ + size_);
    return TRect(right_ - size_ - 1, top_, right_, bottom_);
}

TRect TTeeScrollBar::FirstArrowRect() const
{
    if (horizontal_)
        return TRect(left_, bottom_, left_ + size_, bottom_ + size_);
    return TRect(right_ - size_ - 1, top_, right_, top_ + size_);
}

TRect TTeeScrollBar::SecondArrowRect() const
{
    if (horizontal_)
        return TRect(right_ - size_, bottom_, right_, bottom_ + size_);
    return TRect(right_ - size_ - 1, bottom_ - size_, right_, bottom_);
}

// Removes an arrow square from each end. On a bar shorter than two squares the result is inverted:
// 30 pixels less twice 18 is -6, which PixelsToPosition guards against.
TRect TTeeScrollBar::TrackRect() const
{
    TRect r = BarRect();
    if (horizontal_) {
        r.Left += size_;
        r.Right -= size_;
    } else {
        r.Top += size_;
        r.Bottom -= size_;
    }
    return r;
}

// Relies on the ends stored by the last Draw; before the first one both are 0.
TRect TTeeScrollBar::ThumbRect() const
{
    if (horizontal_) {
        TRect r(thumbStart_, bottom_ + 1, thumbEnd_, bottom_ + size_ - 1);
        // Keeps a very short horizontal thumb from shrinking to a sliver.
        if (r.Right - r.Left < 2)
            ++r.Right;
        return r;
    }
    return TRect(right_ - size_, thumbStart_, right_, thumbEnd_);
}

// The triangle keeps a margin of a sixth of the size. At 18 the margin is 3, and the horizontal
// tip lies at (3, 9) within the square with its base at x = 15.
std::array<TPoint, 3> TTeeScrollBar::FirstArrow() const
{
    const int S = size_, s = S / 6;
    const TRect q = FirstArrowRect();
    const int l = q.Left, t = q.Top;
    if (horizontal_)
        return {TPoint(l + s, t + S / 2), TPoint(l + S - s, t + s), TPoint(l + S - s, t + S - s)};
    return {TPoint(l + s, t + S - 2 * s), TPoint(l + S / 2, t + s), TPoint(l + S - s, t + S - 2 * s)};
}

// Mirrors the first arrow, measured from the right or bottom edge: at size 18 the tip lies 3
// pixels inside it.
std::array<TPoint, 3> TTeeScrollBar::SecondArrow() const
{
    const int S = size_, s = S / 6;
    const TRect q = SecondArrowRect();
    if (horizontal_) {
        const int r = q.Right, t = q.Top;
        return {TPoint(r - s, t + S / 2), TPoint(r + s - S, t + s), TPoint(r + s - S, t + S - s)};
    }
    const int l = q.Left, B = bottom_;
    return {TPoint(l + s, B - S + 2 * s), TPoint(l + S / 2, B - s), TPoint(l + S - s, B - S + 2 * s)};
}

// Copies the look and the repeat settings straight into the fields, so OnChangeSize stays silent.
// The position, the events and the mouse state are not copied. A source of another type gets the
// base class's copy alone.
void TTeeScrollBar::CopyFrom(TCustomChartElement *Source)
{
    if (auto *b = dynamic_cast<TTeeScrollBar *>(Source)) {
        arrowBrush_.Assign(&b->arrowBrush_);
        autoRepeat_ = b->autoRepeat_;
        SetBackColor(b->BackColor());
        bevel_ = b->bevel_;
        drawStyle_ = b->drawStyle_;
        gradient_.Assign(&b->gradient_);
        initialDelay_ = b->initialDelay_;
        minThumbSize_ = b->minThumbSize_;
        size_ = b->size_;
        thumb_->CopyFrom(*b->thumb_);
    }
    TTeeCustomTool::CopyFrom(Source);
}

void TTeeScrollBar::SetParentChart(TCustomAxisPanel *Value)
{
    TTeeCustomTool::SetParentChart(Value);
    RepaintChart();
}

// Stage 0 is the one notification at which the bar paints itself.
void TTeeScrollBar::ChartNotify(int Stage)
{
    if (Stage == 0)
        Draw();
}

void TTeeScrollBar::ChartMouseNotify(int Kind, int /*Button*/, int /*Shift*/, int X, int Y)
{
    switch (Kind) {
    case 0:
        MouseDown(X, Y);
        break;
    case 1:
        MouseMove(X, Y);
        break;
    case 2:
        MouseUp();
        break;
    default:
        break;
    }
}

void TTeeScrollBar::Draw()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TRect bounds;
    // Has to run before any rectangle is asked for, since a successful call may store new bounds.
    if (!CalcBounds(bounds))
        return;
    TTeeCanvas &canvas = chart->Canvas();
    const TRect bar = BarRect();
    canvas.AssignBrush(Brush);
    canvas.AssignPen(Pen);
    // The gradient fills the bar, so the brush is cleared to let DrawRect add just the outline.
    // The brush is assigned again afterwards for the arrow squares.
    if (gradient_.Visible()) {
        gradient_.Draw(canvas, bar);
        canvas.Brush().SetStyle(Graphics::bsClear);
    }
    canvas.DrawRect(bar);
    canvas.AssignBrush(Brush);
    canvas.DrawRect(FirstArrowRect());
    canvas.DrawRect(SecondArrowRect());

    // Arrows: grey where they cannot scroll any further. The automatic arrow colour is black.
    canvas.Pen().SetStyle(Graphics::psClear);
    const TColor arrowColor = arrowBrush_.Color() == clDefault ? clBlack : arrowBrush_.Color();
    const int pos = Position(), last = Max() - PageSize();
    auto fillArrow = [&](const std::array<TPoint, 3> &points, bool grey) {
        canvas.AssignBrushColor(arrowBrush_, grey ? clGray : arrowColor);
        // The arrow brush may carry a bitmap; it is dropped so that the plain grey shows.
        if (grey) {
            canvas.Brush().SetBitmap(nullptr);
            canvas.Brush().SetColor(clGray);
        }
        canvas.Polygon(points.data(), 2);
    };
    // An arrow is grey while pressed as well as at its end of the range.
    fillArrow(FirstArrow(), firstPressed_ || pos == 0);
    fillArrow(SecondArrow(), secondPressed_ || pos == last);
    // Repainting has covered any hover outline. Flags left set would make the next move XOR an
    // outline that is no longer there, and so draw it instead of erasing it.
    firstHover_ = secondHover_ = false;

    const int max = Max();
    // Without this the scale below would divide by zero.
    if (max == 0)
        return;
    const int track = (horizontal_ ? right_ - left_ : bottom_ - top_) - 2 * size_;
    int length;
    double scale;
    // A fixed thumb length spreads the track over the number of possible positions, with at least
    // 1 as the divisor.
    if (thumb_->Size() != 0) {
        length = thumb_->Size();
        scale = double(track) / std::max(1, max - PageSize() + 1);
    } else {
        // The automatic length is the page's share of the track, but at least minThumbSize_. With
        // a track of 164, a Max of 40 and a page of 10 the scale is 4.1 and the length 41;
        // position 10 then starts 41 pixels into the track.
        scale = double(track) / max;
        length = std::max(minThumbSize_, TeCanvas::Round(PageSize() * scale));
    }
    thumbStart_ = (horizontal_ ? left_ : top_) + TeCanvas::Round(pos * scale) + size_;
    thumbEnd_ = thumbStart_ + length + 1;
    DrawThumb(canvas);
}

void TTeeScrollBar::DrawThumb(TTeeCanvas &canvas)
{
    TRect face = ThumbRect();
    face.Right -= 1;
    TTeePicture &image = *thumb_->GetImage();
    // A picture takes precedence over the gradient, and the gradient over the brush. If filtering
    // yields no graphic, the next choice is used.
    if (TGraphic *g = image.HasGraphic() ? image.Filtered() : nullptr)
        canvas.StretchDraw(face, g);
    else if (thumb_->GetGradient()->Visible())
        thumb_->GetGradient()->Draw(canvas, face);
    else {
        canvas.AssignBrush(*thumb_->GetBrush());
        canvas.DrawRect(ThumbRect());
    }
    if (bevel_ != ExtCtrls::bvNone)
        TeeProcs::DrawBevel(canvas, bevel_, face, 0, 1);
}

// Inverts the outline with an XOR pen, so a second call with the same arrow restores the pixels.
// The hover flags record whether an outline is showing, and calls have to stay paired with them.
// The pen goes back to copy mode so that later drawing is not inverted.
void TTeeScrollBar::OutlineArrow(const std::array<TPoint, 3> &Arrow)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TTeeCanvas &canvas = chart->Canvas();
    canvas.Pen().SetColor(clWhite);
    canvas.Pen().SetWidth(2);
    canvas.Pen().SetStyle(Graphics::psSolid);
    canvas.Pen().SetMode(Graphics::pmXor);
    canvas.Brush().SetStyle(Graphics::bsClear);
    canvas.Polygon(Arrow.data(), 2);
    canvas.Pen().SetMode(Graphics::pmCopy);
}

void TTeeScrollBar::MouseDown(int X, int Y)
{
    // The starting point for a thumb drag, and the place RepeatTick presses again.
    last_ = TPoint(X, Y);
    thumbGrabbed_ = firstPressed_ = secondPressed_ = false;
    const TPoint p(X, Y);
    // Arrows are tested before the thumb and the thumb before the track, so a shared edge goes to
    // the earlier one.
    if (Within(FirstArrowRect(), p)) {
        firstPressed_ = true;
        DoScroll(-1, true);
    } else if (Within(SecondArrowRect(), p)) {
        secondPressed_ = true;
        DoScroll(1, true);
    } else if (Within(ThumbRect(), p))
        thumbGrabbed_ = true;
    else if (Within(BarRect(), p)) {
        const int c = horizontal_ ? X : Y;
        // A press on the track pages towards the pointer. A point level with the thumb but outside
        // its rectangle does nothing.
        if (c < thumbStart_)
            DoScroll(-LargeChange(), true);
        else if (c > thumbEnd_)
            DoScroll(LargeChange(), true);
    }
}

void TTeeScrollBar::MouseMove(int X, int Y)
{
    const TPoint p(X, Y);
    if (thumbGrabbed_) {
        const double delta = horizontal_ ? PixelsToPosition(X, last_.X) : PixelsToPosition(Y, last_.Y);
        // Movements below one position are not lost: last_ stays put until they add up. At half a
        // position per pixel, the first pixel does nothing and the second scrolls by 1.
        if (std::abs(delta) >= 1) {
            DoScroll(delta, false);
            last_ = p;
        }
        return;
    }
    const bool inFirst = Within(FirstArrowRect(), p);
    const bool inSecond = Within(SecondArrowRect(), p);
    if (firstHover_ && !inFirst) {
        OutlineArrow(FirstArrow());
        firstHover_ = false;
    }
    if (inSecond) {
        // An outline appears where the arrow can still scroll, the same condition that keeps it
        // from being grey.
        if (Position() < Max() - PageSize() && !secondHover_) {
            OutlineArrow(SecondArrow());
            secondHover_ = true;
        }
    } else if (secondHover_) {
        OutlineArrow(SecondArrow());
        secondHover_ = false;
    }
    if (inFirst && Position() > 0 && !firstHover_) {
        OutlineArrow(FirstArrow());
        firstHover_ = true;
    }
}

// Ends every kind of press. The timer is stopped but kept for the next click, and the repaint
// removes the grey of a pressed arrow.
void TTeeScrollBar::MouseUp()
{
    thumbGrabbed_ = firstPressed_ = secondPressed_ = false;
    if (timer_)
        timer_->SetEnabled(false);
    RepaintChart();
}

// Drags pass fractions and no Click; presses pass whole steps and set Click, which arms the repeat
// timer.
void TTeeScrollBar::DoScroll(double Delta, bool Click)
{
    const int pos = Position();
    const int last = std::max(0, Max() - PageSize());
    double target;
    // Forward, the target stops at the last position. From 7 with a last of 8, a step of 3 gives
    // 8, and a step of 1.6 gives 8.6, which rounds to 9 and is clamped back to 8.
    if (Delta >= 0)
        target = last > pos + Delta - 1 ? pos + Delta : last;
    else {
        // Backward, the step is cut to what is left. At position 0 the method returns here, so
        // OnScrolled is not raised and the timer is not armed.
        const double d = std::max(Delta, -double(pos));
        if (d + 1 >= pos)
            return;
        target = pos + d;
    }
    // Rounding may step past either end; the position stays inside the bar.
    SetPosition(std::clamp(TeCanvas::Round(target), 0, last));
    if (OnScrolled)
        OnScrolled(this);
    if (Click && autoRepeat_) {
        if (!timer_) {
            timer_ = std::make_unique<TTimer>(nullptr);
            timer_->SetEnabled(false);
            timer_->SetOnTimer([this](TObject *) { RepeatTick(); });
        }
        // Each click starts again with the long first delay; RepeatTick shortens it afterwards.
        timer_->SetInterval(initialDelay_);
        timer_->SetEnabled(true);
    }
}

void TTeeScrollBar::RepeatTick()
{
    // Pressing again at the old point repeats all the hit tests, so paging along the track stops
    // once a redraw has brought the thumb under the pointer. This press may set the timer back to
    // the initial delay, hence the change to 50 ms comes after it.
    MouseDown(last_.X, last_.Y);
    if (timer_ && timer_->Interval() > 50)
        timer_->SetInterval(50);
}

// ---------------------------------------------------------------- legend bar

TLegendScrollBar::TLegendScrollBar(TComponent *AOwner) : TTeeScrollBar(AOwner) {}

TLegendScrollBar::~TLegendScrollBar()
{
    // The listener captured this object, so it has to leave the legend before the bar goes.
    RemoveHook(ParentChart());
}

bool TLegendScrollBar::Paging() const
{
    return ParentChart() && ParentChart()->PointsPerPage() > 0;
}

// Null without a chart or with a panel that is not a TCustomChart; callers then report 0 or no
// bounds.
TCustomChartLegend *TLegendScrollBar::ChartLegend() const
{
    auto *chart = dynamic_cast<TCustomChart *>(ParentChart());
    return chart ? chart->Legend() : nullptr;
}

void TLegendScrollBar::InstallHook(TCustomAxisPanel *Chart)
{
    auto *chart = dynamic_cast<TCustomChart *>(Chart);
    if (!chart)
        return;
    if (!chart->Legend())
        return;
    // One listener among the legend's: a second bar on the chart keeps its own room.
    chart->Legend()->AdjustSizeListeners.Add(this, [this](TObject *, int &extra) {
        // Runs when the legend is sized and asks for the same size_ + 1 pixels that a vertical
        // BarRect covers. An inactive or hidden bar asks for nothing.
        TRect r;
        if (Active() && CalcBounds(r))
            extra += Size() + 1;
    });
}

void TLegendScrollBar::RemoveHook(TCustomAxisPanel *Chart)
{
    // A chart being destroyed has let go of its legend already.
    if (auto *chart = dynamic_cast<TCustomChart *>(Chart); chart && !chart->IsDestroying() && chart->Legend())
        chart->Legend()->AdjustSizeListeners.Remove(this);
    legend_ = nullptr;
}

void TLegendScrollBar::SetParentChart(TCustomAxisPanel *Value)
{
    // The old chart's listener goes first, while ParentChart() still returns that chart. A null
    // Value installs nothing.
    RemoveHook(ParentChart());
    TTeeScrollBar::SetParentChart(Value);
    InstallHook(Value);
}

// While paging, each page is one position: 6 pages with a page size of 1 give positions 0 to 5.
int TLegendScrollBar::Max() const
{
    if (Paging())
        return ParentChart()->Pages().PageCount();
    const TCustomChartLegend *legend = ChartLegend();
    return legend ? legend->ItemCount() + legend->FirstValue() : 0;
}

int TLegendScrollBar::PageSize() const
{
    if (Paging())
        return 1;
    const TCustomChartLegend *legend = ChartLegend();
    // Both ends count: first value 5 and last shown 14 make a page of 10.
    return legend ? legend->LastShownIndex() - legend->FirstValue() + 1 : 0;
}

int TLegendScrollBar::LargeChange() const
{
    // Integer division: a page of 20 entries moves by 5.
    return Paging() ? 1 : PageSize() / 4;
}

int TLegendScrollBar::Position() const
{
    // Pages count from 1 and the bar from 0, so SetPosition adds the 1 back.
    if (Paging())
        return ParentChart()->Pages().Current() - 1;
    const TCustomChartLegend *legend = ChartLegend();
    return legend ? legend->FirstValue() : 0;
}

void TLegendScrollBar::SetPosition(int Value)
{
    if (Paging()) {
        // Adding 1 to the largest int would overflow, so that value is passed on unchanged.
        ParentChart()->Pages().SetCurrent(Value < std::numeric_limits<int>::max() ? Value + 1 : Value);
        return;
    }
    if (TCustomChartLegend *legend = ChartLegend())
        legend->SetFirstValue(std::max(0, Value));
}

// Called by Draw, by the legend's listener and by later bars on the same chart. When it returns
// false, the bounds stored earlier remain.
bool TLegendScrollBar::CalcBounds(TRect &Bounds)
{
    if (!ParentChart())
        return false;
    legend_ = ChartLegend();
    if (!legend_ || !legend_->ShouldDraw())
        return false;
    const int count = legend_->ItemCount();
    const int lastShown = legend_->LastShownIndex();
    if (count < 1 || lastShown < 0)
        return false;
    // All entries being in view is not enough to hide the bar: a legend scrolled away from its
    // start keeps it, so the user can get back.
    if (DrawStyle() == TeeLegendScrollBar::dsWhenNeeded && lastShown + 1 >= count && legend_->FirstShownIndex() <= 0)
        return false;
    Bounds = legend_->ShapeBounds;
    // Bars before this one in the chart's tool list stand nearer the legend: this one stands
    // beyond them, in the room it added itself.
    int before = 0;
    const TChartTools &tools = ParentChart()->Tools();
    // The loop stops at this bar, so the nested CalcBounds calls reach ever earlier bars and come
    // to an end.
    for (int i = 0; i < tools.Count() && tools.ToolAt(i) != this; ++i)
        if (auto *bar = dynamic_cast<TLegendScrollBar *>(tools.ToolAt(i)); bar && bar->Active()) {
            TRect other;
            if (bar->CalcBounds(other))
                before += bar->Size() + 1;
        }
    // With one 18 pixel bar before it, a vertical bar's right edge moves from 100 to 81, so it
    // covers 62 to 81 beside the other's 81 to 100. Horizontal bars shift down by the same 19
    // pixels.
    if (legend_->IsVertical())
        Bounds.Right -= before;
    else {
        Bounds.Top += before;
        Bounds.Bottom += before;
    }
    // The bar runs the way the legend does: a vertical legend gets a vertical bar.
    SetBounds(Bounds, !legend_->IsVertical());
    return true;
}
