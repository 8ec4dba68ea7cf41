/*
 * Draws price candles, boxes laid over them and volume lines, and finds the point under the mouse.
 * For a candle, GeometryOf turns the stored values into pixels; DrawPoint and PointIndexAt both
 * build on it, so a change to a shape in one needs the same change in the other. IsRising picks
 * the colour and the gradient. TDarvasSeries draws the candles first and then works out its boxes
 * anew on each pass, while TVolumeSeries carries the last pen colour from point to point within a
 * pass.
 */
#include "chart/series/CandleCh.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeCandlEdi.h"
#include "chart/series/TeeVolEd.h"

#include <algorithm>
#include <cmath>

namespace {
// All four edges count as inside. The rectangle must be the right way up, or nothing is ever
// inside, which is why callers sort top and bottom first.
bool Inside(const TRect &r, int X, int Y)
{
    return X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom;
}
} // namespace

// ---- TCandleSeries

TCandleSeries::TCandleSeries(TComponent *AOwner) : TOHLCSeries(AOwner)
{
    // The gradients and the pen share this callback, so a change to one of them reaches the series
    // through AttributeChanged.
    auto changed = [this](TObject *o) { AttributeChanged(o); };
    up_ = std::make_unique<TTeeGradient>(changed);
    down_ = std::make_unique<TTeeGradient>(changed);
    highLow_ = std::make_unique<TChartPen>(changed);
    up_->SetStartColor(clWhite);
    down_->SetStartColor(clRed);
    // clDefault stands for the colour of the body outline, which SelectHighLowPen looks up when
    // drawing.
    highLow_->SetColor(clDefault);
    pointer_->SetDraw3D(false);
    // only the points inside the axis range: there are no lines to a point beyond it
    DrawBetweenPoints = false;
    RecordDefaults();
}

TCandleSeries::~TCandleSeries() = default;

void TCandleSeries::SetCandleStyle(CandleCh::TCandleStyle v)
{
    if (style_ == v)
        return;
    style_ = v;
    // The line style has no bodies, so the pointer is hidden with it and shown again for the other
    // styles.
    pointer_->SetVisible(v != CandleCh::csLine);
    RepaintChart();
}

void TCandleSeries::SetColorStyle(CandleCh::TCandleColorStyle v)
{
    if (colorStyle_ != v) {
        colorStyle_ = v;
        RepaintChart();
    }
}

bool TCandleSeries::IsRising(int Index) const
{
    // a run of equal closes walks back to the first candle that decides
    const TChartValueList *close = CloseValues();
    // With closes 5, 7, 7 and colouring by the previous close, candle 2 ties with candle 1, which
    // beats candle 0, so both are rising. The first candle has no predecessor and is judged by its
    // open in either colour style; a tie there counts as rising. That return also keeps i - 1 from
    // going below zero. Index itself must not be negative.
    for (int i = Index;; --i) {
        const double c = close->Value(i);
        if (colorStyle_ == CandleCh::cssRelativeToOpen || i == 0) {
            const double o = OpenValues()->Value(i);
            if (c > o)
                return true;
            if (c < o)
                return false;
            if (i == 0)
                return true;
        }
        const double prev = close->Value(i - 1);
        if (c > prev)
            return true;
        if (c < prev)
            return false;
    }
}

TColor TCandleSeries::CandleColor(int Index) const
{
    // A colour stored for the point itself wins over the rising and falling colours.
    const TColor own = StoredPointColor(Index);
    if (own != clDefault)
        return own;
    return IsRising(Index) ? up_->StartColor() : down_->StartColor();
}

void TCandleSeries::CopyFrom(TCustomChartElement *Source)
{
    // A source of another class gives null here, and then just the inherited part is copied.
    if (auto *s = dynamic_cast<TCandleSeries *>(Source)) {
        width_ = s->width_;
        style_ = s->style_;
        colorStyle_ = s->colorStyle_;
        up_->Assign(s->up_.get());
        down_->Assign(s->down_.get());
        highLow_->Assign(s->highLow_.get());
        showOpen_ = s->showOpen_;
        showClose_ = s->showClose_;
    }
    TOHLCSeries::CopyFrom(Source);
}

TCandleSeries::Geometry TCandleSeries::GeometryOf(int Index) const
{
    Geometry g{};
    g.x = XValueToPixel(DateValues()->Value(Index));
    g.yOpen = YValueToPixel(OpenValues()->Value(Index));
    g.yHigh = YValueToPixel(HighValues()->Value(Index));
    g.yLow = YValueToPixel(LowValues()->Value(Index));
    g.yClose = YValueToPixel(CloseValues()->Value(Index));
    // a stored width beyond any screen must not overflow the pixel sums
    const int w = std::clamp(width_, 0, 32767);
    // The two halves add up to the full width even when it is odd: 5 gives 2 on the left and 3 on
    // the right.
    g.left = w / 2;
    g.right = w - g.left;
    return g;
}

// A solid body needs a chart in 3D as well as a pointer with its own 3D switched on; otherwise the
// candle is a flat rectangle, even on a 3D chart.
bool TCandleSeries::Is3DBody() const
{
    TCustomAxisPanel *chart = ParentChart();
    return chart && chart->View3D() && pointer_->Draw3D();
}

// The result follows open and close, not top and bottom, so it is upside down when the close lies
// above the open. Callers that need it sorted must swap the edges.
TRect TCandleSeries::BodyRect(const Geometry &g) const
{
    TCustomAxisPanel *chart = ParentChart();
    int yc = g.yClose;
    // Equal open and close would give a body without height, so it is made one pixel high.
    if (g.yOpen == yc)
        --yc;
    if (chart && chart->View3D())
        return TRect(g.x - g.left, g.yOpen, g.x + g.right, yc);
    int top = g.yOpen, bottom = yc;
    if (!pointer_->Pen()->Visible()) {
        // Without an outline the upper edge moves up one pixel, whichever of the two it is: 50 to
        // 80 becomes 49 to 80, and 80 to 50 becomes 80 to 49.
        if (top < bottom)
            --top;
        else
            --bottom;
    }
    // The flat body reaches one pixel further right than the one in 3D: at x 100 with width 4 it
    // runs from 98 to 103.
    return TRect(g.x - g.left, top, g.x + g.right + 1, bottom);
}

void TCandleSeries::SelectHighLowPen(TCanvas3D &c)
{
    const TColor color = highLow_->Color() == clDefault ? pointer_->Pen()->Color() : highLow_->Color();
    c.AssignPenColor(*highLow_, color);
    c.SetBackgroundMode(cbmTransparent);
}

void TCandleSeries::SelectBodyColors(TCanvas3D &c, const Geometry &g, TColor color)
{
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(color);
    TChartPen *pen = pointer_->Pen();
    if (!pen->Visible())
        c.Pen().SetStyle(Graphics::psClear);
    else if (g.yOpen == g.yClose)
        c.AssignPenColor(*pen, color);
    else
        c.AssignPen(*pen);
}

void TCandleSeries::FillGradient(TCanvas3D &c, int Index, TRect r)
{
    // Leaving early spares IsRising its walk back through equal closes when neither gradient is
    // shown.
    if (!up_->Visible() && !down_->Visible())
        return;
    TTeeGradient *g = IsRising(Index) ? up_.get() : down_.get();
    if (!g->Visible())
        return;
    // The rectangle is a copy, so sorting it here leaves the caller's body as it was.
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    TCustomAxisPanel *chart = ParentChart();
    // The gradient has to lie on the plane where the body is seen: the front face of a solid body,
    // or the middle plane of a flat one.
    if (chart->View3D())
        r = c.ProjectRect(r, Is3DBody() ? StartZ : MiddleZ);
    g->Draw(c, r);
    // A flat body is outlined after the gradient, and a solid brush would paint over it.
    c.Brush().SetStyle(Graphics::bsClear);
}

void TCandleSeries::DrawVisiblePoints()
{
    // no shadow or outline passes: every candle draws itself once
    TChartSeries::DrawVisiblePoints();
}

void TCandleSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || IsNullPoint(Index)) {
        return;
    }
    // The handler runs before the colour and the geometry are read, so what it changes already
    // applies to this candle.
    if (OnGetPointerStyle)
        OnGetPointerStyle(this, Index);
    TCanvas3D &c = chart->Canvas();
    const TColor color = CandleColor(Index);
    pointer_->PrepareCanvas(c, clDefault);
    const Geometry g = GeometryOf(Index);
    const bool is3D = chart->View3D();
    TChartPen *pen = pointer_->Pen();
    switch (style_) {
    case CandleCh::csCandleStick:
    case CandleCh::csOpenClose: {
        SelectHighLowPen(c);
        if (Is3DBody()) {
            // In 3D the order matters: the lower shadow comes first so that the cube can cover
            // part of it, then the cube and its gradient, and the upper shadow last.
            const int top = std::min(g.yOpen, g.yClose), bottom = std::max(g.yOpen, g.yClose);
            if (style_ == CandleCh::csCandleStick)
                c.VerticalLine3D(g.x, bottom, g.yLow, MiddleZ);
            SelectBodyColors(c, g, color);
            c.Cube(g.x - g.left, g.x + g.right, top, bottom, StartZ, EndZ, pointer_->Dark3D());
            FillGradient(c, Index, TRect(g.x - g.left, top, g.x + g.right, bottom));
            // SelectBodyColors has changed the pen, so it is chosen again for the upper shadow.
            SelectHighLowPen(c);
            if (style_ == CandleCh::csCandleStick)
                c.VerticalLine3D(g.x, top, g.yHigh, MiddleZ);
        } else {
            if (style_ == CandleCh::csCandleStick) {
                // For a flat body one line runs from high to low, and the body painted next covers
                // its middle.
                if (is3D)
                    c.VerticalLine3D(g.x, g.yHigh, g.yLow, MiddleZ);
                else
                    c.VerticalLine(g.x, g.yHigh, g.yLow);
            }
            SelectBodyColors(c, g, color);
            const TRect body = BodyRect(g);
            FillGradient(c, Index, body);
            if (is3D)
                c.RectangleAtZ(body, MiddleZ);
            else
                c.DrawRect(body);
        }
        break;
    }
    case CandleCh::csLine: {
        const TPoint p(g.x, g.yClose);
        // The first drawn candle and one that follows a null point have no valid predecessor, so
        // no line leads to them and a gap stays open.
        if (Index != FirstDrawIndex() && Index > 0 && !IsNullPoint(Index - 1) && pen->Visible()) {
            c.AssignPenColor(*pen, color);
            if (is3D)
                c.LineAtZ(prevLine_.X, prevLine_.Y, p.X, p.Y, MiddleZ);
            else
                c.Line(prevLine_.X, prevLine_.Y, p.X, p.Y);
        }
        // Stored even when no line was drawn, since the next candle starts from here.
        prevLine_ = p;
        break;
    }
    case CandleCh::csCandleBar: {
        c.AssignPenColor(*pen, color);
        c.SetBackgroundMode(cbmTransparent);
        auto line = [&](int x0, int y0, int x1, int y1) {
            if (is3D)
                c.LineAtZ(x0, y0, x1, y1, MiddleZ);
            else
                c.Line(x0, y0, x1, y1);
        };
        line(g.x, g.yLow, g.x, g.yHigh);
        // The ticks reach one pixel past the half width: with width 4 the open tick starts at x -
        // 3 and the close tick ends at x + 3.
        if (showOpen_)
            line(g.x - g.left - 1, g.yOpen, g.x, g.yOpen);
        if (showClose_)
            line(g.x, g.yClose, g.x + g.right + 1, g.yClose);
        break;
    }
    }
}

void TCandleSeries::PaintLegendSymbol(int ValueIndex, const TRect &R)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    // The body is inset by about a fifth on each side. A symbol of 40 by 20 gives insets of 7 and
    // 4, which leaves short shadow lines above and below.
    const int dx = R.Width() / 5 - 1, dy = R.Height() / 5;
    const TRect body(R.Left + dx, R.Top + dy, R.Right - dx, R.Bottom - dy);
    const int mid = (R.Left + R.Right) / 2;
    // An index outside the points, as for an entry that stands for the whole series, takes the
    // series colour.
    const TColor color = ValueIndex >= 0 && ValueIndex < PointCount() ? CandleColor(ValueIndex) : SeriesColor();
    c.AssignPen(*pointer_->Pen());
    c.Line(mid, R.Top, mid, body.Top);
    c.Line(mid, body.Bottom, mid, R.Bottom);
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(color);
    c.DrawRect(body);
}

int TCandleSeries::PointIndexAt(int X, int Y)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return -1;
    // X and Y are copies and are taken back to the front plane here, so the tests below can use
    // the same unprojected pixels as the geometry.
    if (chart->View3D())
        chart->Canvas().UnprojectPoint(X, Y, StartZ);
    const TPoint m(X, Y);
    TPoint prev;
    // The search runs forward and returns the first hit, so of two overlapping candles the one
    // with the lower index is found.
    for (int i = FirstValueIndex; i <= LastValueIndex && i < PointCount(); ++i) {
        if (IsNullPoint(i))
            continue;
        const Geometry g = GeometryOf(i);
        switch (style_) {
        case CandleCh::csCandleStick:
        case CandleCh::csOpenClose: {
            if (Is3DBody()) {
                const int top = std::min(g.yOpen, g.yClose), bottom = std::max(g.yOpen, g.yClose);
                if (style_ == CandleCh::csCandleStick &&
                    (TeeProcs::PointOnSegment(X, Y, g.x, bottom, g.x, g.yLow) ||
                     TeeProcs::PointOnSegment(X, Y, g.x, top, g.x, g.yHigh)))
                    return i;
                if (Inside(TRect(g.x - g.left, top, g.x + g.right, bottom), X, Y))
                    return i;
            } else {
                if (style_ == CandleCh::csCandleStick && TeeProcs::PointOnSegment(X, Y, g.x, g.yHigh, g.x, g.yLow))
                    return i;
                // The body may be upside down, and Inside needs it sorted.
                TRect b = BodyRect(g);
                if (b.Top > b.Bottom)
                    std::swap(b.Top, b.Bottom);
                if (Inside(b, X, Y))
                    return i;
            }
            break;
        }
        case CandleCh::csLine: {
            const TPoint p(g.x, g.yClose);
            if (i != FirstValueIndex && TeeProcs::PointOnSegmentPoints(m, prev, p))
                return i;
            prev = p;
            break;
        }
        case CandleCh::csCandleBar:
            // These are the same lines that DrawPoint draws, and a hidden tick cannot be hit.
            if (TeeProcs::PointOnSegment(X, Y, g.x, g.yLow, g.x, g.yHigh) ||
                (showOpen_ && TeeProcs::PointOnSegment(X, Y, g.x - g.left - 1, g.yOpen, g.x, g.yOpen)) ||
                (showClose_ && TeeProcs::PointOnSegment(X, Y, g.x, g.yClose, g.x + g.right + 1, g.yClose)))
                return i;
            break;
        }
    }
    return -1;
}

double TCandleSeries::LargestY()
{
    // A line shows the closes alone, so the scale need not make room for what the candles would
    // show.
    if (style_ == CandleCh::csLine)
        return TCustomSeries::MandatoryExtreme(false);
    return TOHLCSeries::LargestY();
}

double TCandleSeries::SmallestY()
{
    // The counterpart of LargestY, with the same switch for the line style.
    if (style_ == CandleCh::csLine)
        return TCustomSeries::MandatoryExtreme(true);
    return TOHLCSeries::SmallestY();
}

void TCandleSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    // The place in this list is the number ApplyGalleryStyle receives, so both must keep the same
    // order: "No Border" is 4 and "Line" is 5.
    for (const std::string &s :
         {std::string("Normal"), TeeProTexts::Text(72), TeeProTexts::Text(73), TeeProTexts::Text(74),
          std::string("No Border"), std::string("Line")})
        Callback(s);
}

void TCandleSeries::SetGalleryView3D(bool Is3D)
{
    TOHLCSeries::SetGalleryView3D(Is3D);
    if (TCustomAxisPanel *chart = ParentChart()) {
        SetDownCloseColor(chart->PaletteColor(0));
        SetUpCloseColor(chart->PaletteColor(4));
    }
}

void TCandleSeries::ApplyGalleryStyle(int Choice)
{
    // Choice 0 is the normal look and leaves the series as it is, gallery colours included.
    if (Choice <= 0)
        return;
    TCustomAxisPanel *chart = ParentChart();
    SetGalleryView3D(chart && chart->View3D());
    switch (Choice) {
    case 1:
        SetCandleStyle(CandleCh::csCandleBar);
        break;
    case 2:
        // The bar style is drawn with this pen alone and would vanish if the pen were hidden.
        pointer_->Pen()->SetVisible(true);
        SetCandleStyle(CandleCh::csCandleBar);
        SetShowOpenTick(false);
        break;
    case 3:
        pointer_->Pen()->SetVisible(true);
        SetCandleStyle(CandleCh::csCandleBar);
        SetShowCloseTick(false);
        break;
    case 4:
        SetCandleStyle(CandleCh::csCandleStick);
        // The body stays filled, and BodyRect makes up for the missing outline with an extra
        // pixel.
        pointer_->Pen()->SetVisible(false);
        break;
    case 5:
        SetCandleStyle(CandleCh::csLine);
        break;
    default:
        break;
    }
}

void TCandleSeries::SetupGalleryPreview(bool Enabled)
{
    TOHLCSeries::SetupGalleryPreview(Enabled);
    SetColorEachPoint(Enabled);
    pointer_->Pen()->SetWidth(2);
    SetCandleWidth(12);
    if (!Enabled) {
        SetUpCloseColor(clSilver);
        SetDownCloseColor(clGray);
        pointer_->Pen()->SetColor(clGray);
    }
}

// ---- Darvas boxes

std::vector<CandleCh::TDarvasBox> CandleCh::DarvasBoxes(const TChartValueList &High, const TChartValueList &Low)
{
    std::vector<TDarvasBox> out;
    // The shorter list sets the limit, so both can be read at each index.
    const int n = std::min(High.Count(), Low.Count());
    if (n <= 0)
        return out;
    // States 0 to 2 look for a top not reached by the next two candles, 3 and 4 for a bottom that
    // holds equally long, 5 waits for a break, and the last one stores the box. Highs 10, 9, 8, 8,
    // 8, 12 with lows 5, 4, 3, 4, 5, 9 give a box from candle 0 to 5 with top 10 and bottom 3,
    // then a box of candle 5 alone.
    int i = 0, state = 0, b = 0, t = 0, m = 0;
    double top = 0, bottom = 0;
    // states 3 and 4 share the step after the bottom: a new top restarts the box
    auto commonStep = [&](int next) {
        // At the last candle the state stays as it is, and the next pass sees that the data has
        // ended.
        if (i + 1 < n) {
            if (High.Value(i + 1) >= top)
                state = 1;
            else if (Low.Value(i + 1) > bottom)
                state = next;
            else
                state = 3;
        }
        ++i;
    };
    for (;;) {
        switch (state) {
        case 0:
            b = i;
            state = 1;
            break;
        case 1:
            // When the candles run out, the search goes on through states 5 and 6, so an
            // unfinished box is still stored.
            if (i >= n) {
                state = 5;
                break;
            }
            top = High.Value(i);
            // The bottom starts at the candle of the top, so a box cut short before a bottom was
            // found still has a valid index.
            t = m = i;
            if (i + 1 < n)
                state = High.Value(i + 1) >= top ? 1 : 2;
            ++i;
            break;
        case 2:
            if (i >= n) {
                state = 5;
                break;
            }
            if (i + 1 < n)
                state = High.Value(i + 1) >= top ? 1 : 3;
            ++i;
            break;
        case 3:
            if (i >= n) {
                state = 5;
                break;
            }
            bottom = Low.Value(i);
            m = i;
            commonStep(4);
            break;
        case 4:
            if (i >= n) {
                state = 5;
                break;
            }
            commonStep(5);
            break;
        case 5:
            if (i >= n) {
                state = 6;
                break;
            }
            // A high equal to the top keeps a finished box open, whereas during the search for a
            // top an equal high starts it again.
            if (i + 1 < n)
                state = High.Value(i + 1) > top || Low.Value(i + 1) < bottom ? 6 : 5;
            ++i;
            break;
        default:
            out.push_back({b, t, i >= n ? n - 1 : i, m});
            if (i >= n)
                return out;
            // The index is not moved on, so the candle that broke one box is also the first of the
            // next.
            state = 0;
            break;
        }
    }
}

TDarvasSeries::TDarvasSeries(TComponent *AOwner) : TCandleSeries(AOwner)
{
    auto changed = [this](TObject *o) { AttributeChanged(o); };
    boxBrush_ = std::make_unique<TChartBrush>(changed);
    boxPen_ = std::make_unique<TChartPen>(changed);
    boxBrush_->SetBackColor(clDefault);
    transparency_ = 70;
    RecordDefaults();
}

TDarvasSeries::~TDarvasSeries() = default;

void TDarvasSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TDarvasSeries *>(Source)) {
        boxBrush_->Assign(s->boxBrush_.get());
        boxPen_->Assign(s->boxPen_.get());
    }
    TCandleSeries::CopyFrom(Source);
}

void TDarvasSeries::DrawVisiblePoints()
{
    // The candles come first, so the boxes lie over them and the blend lets them show through.
    TCandleSeries::DrawVisiblePoints();
    TCustomAxisPanel *chart = ParentChart();
    boxes_ = CandleCh::DarvasBoxes(*HighValues(), *LowValues());
    // Cleared before the chart is checked, so no pixels from an earlier pass remain when there is
    // no chart.
    boxRects_.clear();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    const TColor back = boxBrush_->BackColor() == clDefault ? chart->PaletteColor(1) : boxBrush_->BackColor();
    for (const CandleCh::TDarvasBox &box : boxes_) {
        const TRect r(XValueToPixel(DateValues()->Value(box.Start)), YValueToPixel(HighValues()->Value(box.Top)),
                      XValueToPixel(DateValues()->Value(box.End)), YValueToPixel(LowValues()->Value(box.Bottom)));
        boxRects_.push_back(r);
        TTeeBlend *blend = nullptr;
        // The blend must cover the area the box takes on screen, so in 3D it gets the bounds of
        // the projected rectangle. It is opened before the box is drawn and closed after it; at
        // transparency 0 there is none.
        if (transparency_ > 0)
            blend = c.BeginBlend(chart->View3D() ? c.ProjectedRectBounds(r, StartZ) : r, transparency_);
        c.AssignPen(*boxPen_);
        c.AssignBrushColor(*boxBrush_, back);
        if (chart->View3D())
            c.RectangleAtZ(r, StartZ);
        else
            c.DrawRect(r);
        if (blend)
            c.EndBlend(blend);
    }
}

// ---- TVolumeSeries

TVolumeSeries::TVolumeSeries(TComponent *AOwner) : TCustomSeries(AOwner)
{
    YValues()->SetName("Volume");
    drawArea_ = false;
    DrawBetweenPoints = false;
    clickableLine_ = false;
    pointer_->SetVisible(false);
    RecordDefaults();
}

void TVolumeSeries::SetSeriesColor(TColor v)
{
    TCustomSeries::SetSeriesColor(v);
    // The volume lines are drawn with this pen, so it follows the series colour.
    Pen.SetColor(v);
}

void TVolumeSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TVolumeSeries *>(Source)) {
        useOrigin_ = s->useOrigin_;
        origin_ = s->origin_;
    }
    TCustomSeries::CopyFrom(Source);
}

int TVolumeSeries::OriginPixel() const
{
    if (useOrigin_)
        return YValueToPixel(origin_);
    TChartAxis *v = GetVertAxis();
    if (!v)
        return 0;
    // Without an origin of their own the lines start at the end of the axis where its minimum
    // lies: the bottom, or the top when the axis is inverted.
    return v->Inverted() ? v->IStartPos() : v->IEndPos();
}

void TVolumeSeries::DrawVisiblePoints()
{
    // What was drawn before this pass may have left another pen on the canvas, so the first line
    // must set its own.
    firstDrawn_ = true;
    lastColor_ = clNone;
    TChartSeries::DrawVisiblePoints();
}

void TVolumeSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    const TColor color = PointColor(Index);
    if (!chart || color == clNone)
        return;
    TCanvas3D &c = chart->Canvas();
    // The pen is set again just when the colour changes, which spares the canvas a call for each
    // line of a long run.
    if (firstDrawn_ || color != lastColor_) {
        c.AssignPenColor(Pen, color);
        lastColor_ = color;
        firstDrawn_ = false;
    }
    c.SetBackgroundMode(cbmTransparent);
    const int x = PointPixelX(Index), y = PointPixelY(Index), o = OriginPixel();
    if (chart->View3D())
        c.VerticalLine3D(x, o, y, MiddleZ);
    else
        c.VerticalLine(x, o, y);
}

TBrushStyle TVolumeSeries::SelectLegendSymbolPen(TColor &Color)
{
    if (TCustomAxisPanel *chart = ParentChart())
        chart->Canvas().AssignPenColor(Pen, SeriesColor());
    (void)Color;
    // Color is left as it came; the pen takes the series colour, and the clear brush leaves the
    // symbol without a fill.
    return Graphics::bsClear;
}

void TVolumeSeries::PaintLegendSymbol(int, const TRect &R)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TColor color = SeriesColor();
    SelectLegendSymbolPen(color);
    const int mid = (R.Top + R.Bottom) / 2;
    chart->Canvas().Line(R.Left, mid, R.Right, mid);
}

int TVolumeSeries::PointIndexAt(int X, int Y)
{
    if (!ParentChart() || FirstValueIndex < 0)
        return -1;
    const int o = OriginPixel();
    for (int i = FirstValueIndex; i <= LastValueIndex && i < PointCount(); ++i) {
        const int x = PointPixelX(i), y = PointPixelY(i);
        // The pen width sets how far off the line a click may be: width 1 allows 0 pixels and
        // width 3 allows 2.
        if (TeeProcs::PointNearLine(TPoint(X, Y), TPoint(x, o), TPoint(x, y), Pen.Width() - 1))
            return i;
    }
    return -1;
}

void TVolumeSeries::HorizontalMargins(int &Left, int &Right)
{
    TCustomSeries::HorizontalMargins(Left, Right);
    // Leaves a pen's width free on both sides, so that thick lines at the first and last point
    // have room.
    Left += Pen.Width();
    Right += Pen.Width();
}

void TVolumeSeries::AddSamplePoints(int Count, bool)
{
    const TSeriesRandomBounds b = SampleValueRange(Count);
    // Keeps the random range at 1 or more when the spread rounds to 0.
    const int range = std::max(static_cast<int>(std::nearbyint(b.DifY)), 1);
    double x = b.tmpX;
    for (int t = 0; t < Count; ++t) {
        AddPointXY(x, RandomBelow(range) / 15);
        x += b.StepX;
    }
}

void TVolumeSeries::SetupGalleryPreview(bool Enabled)
{
    TCustomSeries::SetupGalleryPreview(Enabled);
    // The preview replaces whatever points the series holds with 26 samples, whether it is being
    // switched on or off.
    ClearPoints();
    AddSamplePoints(26, false);
    pointer_->SetInflateMargins(true);
}

void TVolumeSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    for (const std::string &s :
         {std::string("Normal"), std::string("Dotted"), std::string("Colors"), TeeProTexts::Text(100)})
        Callback(s);
}

void TVolumeSeries::ApplyGalleryStyle(int Choice)
{
    // The numbers are places in the list of ListGalleryStyles, and 0, the normal look, changes
    // nothing.
    if (Choice == 1)
        Pen.SetSmallDots(true);
    else if (Choice == 2)
        SetColorEachPoint(true);
    else if (Choice == 3)
        SetUseYOrigin(true);
}

// ---- registration

namespace CandleCh {

namespace {
std::string &msgCandle = TeeProTexts::Text(2), &msgVolume = TeeProTexts::Text(3), &msgDarvas = TeeProTexts::Text(157),
            &msgPageFinancial = TeeProTexts::Text(60);
} // namespace

void Register()
{
    // The static value is initialised once, so repeated calls, such as the one from BigCandl,
    // register nothing twice.
    static const bool done = [] {
        OHLChart::Register();
        TeeCandlEdi::Register();
        TeeVolEd::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TCandleSeries>(), &msgCandle, &msgPageFinancial, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TVolumeSeries>(), &msgVolume, &msgPageFinancial, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TDarvasSeries>(), &msgDarvas, &msgPageFinancial, 1);
        return true;
    }();
    (void)done;
}

} // namespace CandleCh
