/*
 * Draws error whiskers around chart points, alone or together with bars, and bands between paired
 * high and low values. For whiskers, a point's error becomes a pixel length and a cap width, and
 * WhiskerLines turns these into plain segments that painting and hit testing share, so a click
 * matches what is drawn. The band is painted one segment at a time from coordinates the previous
 * DrawPoint call left behind, so its points must be drawn in sequence. Both kinds keep their
 * second value in an extra list, handed over through TempValue just before the point is added.
 */
#include "chart/series/ErrorBar.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeErrorBarEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using ErrorBar::TErrorSeriesStyle;

namespace ErrorBar {

// Each direction adds a stem and then its cap. With essTop, X 50, Y 100, Length 20 and Width 10,
// the stem runs from (50,100) to (50,80) and the cap from (45,80) to (55,80). Pixel Y grows
// downwards, which is why top subtracts the length.
std::vector<TWhiskerLine> WhiskerLines(TErrorSeriesStyle Style, int X, int Y, int Length, int Width)
{
    std::vector<TWhiskerLine> r;
    // Integer halving: a width of 5 gives 2 pixels on each side, a span of 4.
    const int half = Width / 2;
    auto horizontal = [&](int e) {
        r.push_back({X, Y, e, Y});
        r.push_back({e, Y - half, e, Y + half});
    };
    auto vertical = [&](int e) {
        r.push_back({X, Y, X, e});
        r.push_back({X - half, e, X + half, e});
    };
    switch (Style) {
    case essLeft: horizontal(X - Length); break;
    case essRight: horizontal(X + Length); break;
    case essLeftRight:
        horizontal(X - Length);
        horizontal(X + Length);
        break;
    case essTop: vertical(Y - Length); break;
    case essBottom: vertical(Y + Length); break;
    case essTopBottom:
        vertical(Y - Length);
        vertical(Y + Length);
        break;
    }
    return r;
}

} // namespace ErrorBar

namespace {

bool HorizontalStyle(TErrorSeriesStyle s)
{
    return s == ErrorBar::essLeft || s == ErrorBar::essRight || s == ErrorBar::essLeftRight;
}

// Callers pass the one-sided style as a and the two-sided style that covers the same side as b.
bool Reaches(TErrorSeriesStyle s, TErrorSeriesStyle a, TErrorSeriesStyle b) { return s == a || s == b; }

// Distance from a point to a segment, in pixels.
double DistanceToSegment(int X, int Y, const ErrorBar::TWhiskerLine &l)
{
    const double dx = l.X1 - l.X0, dy = l.Y1 - l.Y0;
    // The squared length. It is zero when a whisker has no length; t then stays 0, which avoids
    // the division and measures to that single point.
    const double len = dx * dx + dy * dy;
    double t = len == 0 ? 0 : ((X - l.X0) * dx + (Y - l.Y0) * dy) / len;
    // Keeps the nearest point on the segment itself. For a stem from x 0 to 10, a click level with
    // it at x 14 gives t 1.4, cut to 1, so the distance is 4 and not 0.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(X - (l.X0 + t * dx), Y - (l.Y0 + t * dy));
}

void DrawLines(TCanvas3D &c, const std::vector<ErrorBar::TWhiskerLine> &lines, bool is3D, int z)
{
    for (const auto &l : lines) {
        // The pieces from WhiskerLines are parallel to an axis, so unequal Y values mean a
        // vertical line and X1 can be ignored. A slanted piece would be drawn wrongly here.
        if (l.Y0 == l.Y1)
            is3D ? c.HorizontalLine3D(l.X0, l.X1, l.Y0, z) : c.HorizontalLine(l.X0, l.X1, l.Y0);
        else
            is3D ? c.VerticalLine3D(l.X0, l.Y0, l.Y1, z) : c.VerticalLine(l.X0, l.Y0, l.Y1);
    }
}

} // namespace

// ---- TCustomErrorSeries

TCustomErrorSeries::TCustomErrorSeries(TComponent *AOwner) : TBarSeries(AOwner)
{
    errors_ = new TChartValueList(this, "StdError");
    Marks.SetVisible(false);
    Marks.RecordDefault("Visible");
}

// Without bars the pen and the series share one colour, kept equal from both sides: this passes
// the new pen colour on to the series, and SetSeriesColor writes a new series colour into the pen.
void TCustomErrorSeries::SetErrorPen(TChartPen *v)
{
    errorPen_.Assign(v);
    if (!withBars_)
        SetSeriesColor(errorPen_.Color());
}

void TCustomErrorSeries::SetErrorStyle(TErrorSeriesStyle v)
{
    if (errorStyle_ != v) {
        errorStyle_ = v;
        RepaintChart();
    }
}

void TCustomErrorSeries::SetErrorWidthUnits(ErrorBar::TErrorWidthUnits v)
{
    if (errorWidthUnits_ != v) {
        errorWidthUnits_ = v;
        RepaintChart();
    }
}

void TCustomErrorSeries::SetSeriesColor(TColor v)
{
    TBarSeries::SetSeriesColor(v);
    // whiskers alone are the series: they wear its colour
    if (!withBars_)
        errorPen_.SetColor(v);
}

int TCustomErrorSeries::AddErrorBar(double X, double Y, double Error, const std::string &Label, TColor Color)
{
    // AddPointXY has no parameter for the error, so the value must be waiting in the list before
    // the call.
    errors_->TempValue = Error;
    return AddPointXY(X, Y, Label, Color);
}

void TCustomErrorSeries::CopyFrom(TCustomChartElement *Source)
{
    // Series with and without bars can copy from each other. withBars_ is not copied, so the
    // receiver keeps its own kind while it takes over the direction and the cap settings.
    if (auto *s = dynamic_cast<TCustomErrorSeries *>(Source)) {
        SetErrorPen(&s->errorPen_);
        errorStyle_ = s->errorStyle_;
        errorWidth_ = s->errorWidth_;
        errorWidthUnits_ = s->errorWidthUnits_;
    }
    TBarSeries::CopyFrom(Source);
}

void TCustomErrorSeries::HorizontalMargins(int &Left, int &Right)
{
    TBarSeries::HorizontalMargins(Left, Right);
    // Margins are only raised, never lowered, and only on a side the whiskers point to. With
    // essLeft and a pen 3 wide, a left margin of 1 becomes 3 and the right one stays as it was.
    const int w = errorPen_.Width();
    if (Reaches(errorStyle_, ErrorBar::essLeft, ErrorBar::essLeftRight))
        Left = std::max(Left, w);
    if (Reaches(errorStyle_, ErrorBar::essRight, ErrorBar::essLeftRight))
        Right = std::max(Right, w);
}

void TCustomErrorSeries::VerticalMargins(int &Top, int &Bottom)
{
    TBarSeries::VerticalMargins(Top, Bottom);
    const int w = errorPen_.Width();
    if (Reaches(errorStyle_, ErrorBar::essTop, ErrorBar::essTopBottom))
        Top = std::max(Top, w);
    if (Reaches(errorStyle_, ErrorBar::essBottom, ErrorBar::essTopBottom))
        Bottom = std::max(Bottom, w);
}

// Finds the end of the value range with the errors included, for LargestY and SmallestY. Without
// bars an empty series gives 0.
double TCustomErrorSeries::ErrorExtreme(bool Largest)
{
    const int n = Count();
    if (!withBars_) {
        double r = 0;
        for (int i = 0; i < n; ++i) {
            const double v = Largest ? YValues()->Value(i) + errors_->Value(i) : YValues()->Value(i) - errors_->Value(i);
            // The first point replaces the starting 0; otherwise a series lying wholly above zero
            // would report 0 as its smallest value.
            r = i == 0 ? v : (Largest ? std::max(r, v) : std::min(r, v));
        }
        return r;
    }
    double r = Largest ? TBarSeries::LargestY() : TBarSeries::SmallestY();
    for (int i = 0; i < n; ++i) {
        const double y = YValues()->Value(i);
        // With bars the error extends away from zero: 10 with an error of 2 counts as 12, and -10
        // as -12. The search starts from the bars' own extremes, so the result never falls inside
        // them.
        const double v = y >= 0 ? y + errors_->Value(i) : y - errors_->Value(i);
        r = Largest ? std::max(r, v) : std::min(r, v);
    }
    return r;
}

double TCustomErrorSeries::LargestY() { return ErrorExtreme(true); }

double TCustomErrorSeries::SmallestY() { return ErrorExtreme(false); }

int TCustomErrorSeries::CapWidth(int Index)
{
    // The bounds may come with their sides swapped, which would make the width negative.
    const TRect r = TeCanvas::NormalizeRect(CalcBarBounds(Index));
    const int bar = r.Right - r.Left;
    // Zero stands for the full bar width in either unit. Otherwise pixels are taken as they are
    // and percent is a share of the bar: 50 on a bar 30 pixels wide gives 15.
    if (errorWidth_ == 0)
        return bar;
    if (errorWidthUnits_ == ErrorBar::ewuPixels)
        return errorWidth_;
    return TeCanvas::Round(errorWidth_ * bar * 0.01);
}

int TCustomErrorSeries::WhiskerLength(int Index) const
{
    // Sideways whiskers are measured on the scale of the horizontal axis, although the error still
    // belongs to the Y value.
    TChartAxis *a = HorizontalStyle(errorStyle_) ? GetHorizAxis() : GetVertAxis();
    if (!a)
        return 0;
    const double y = YValues()->Value(Index), e = errors_->Value(Index);
    // The length is the difference between two extents, not the extent of the error alone. With 2
    // pixels to a unit, a value of 10 and an error of 3 give 26 - 20 = 6.
    int L = a->ValueExtentInPixels(std::fabs(y + e)) - a->ValueExtentInPixels(std::fabs(y));
    // a bar below its origin carries its whisker towards the origin
    if (withBars_ && y < YOrigin())
        L = -L;
    return L;
}

TPoint TCustomErrorSeries::WhiskerOrigin(int Index)
{
    const TRect r = CalcBarBounds(Index);
    TChartAxis *v = GetVertAxis();
    // In a 100% stacked chart whiskers start at the 100 mark whatever the point's own value is.
    const double value = multiBar_ == Series::mbStacked100 ? 100 : YValues()->Value(Index);
    return TPoint((r.Left + r.Right) / 2, v ? v->CalcPixel(value) : 0);
}

void TCustomErrorSeries::SelectErrorPen(TCanvas3D &c, int Index)
{
    // Index -1 means no particular point, so the pen keeps its own colour. With bars it does so as
    // well, since the bar already shows the point's colour; whiskers alone take the colour of
    // their point.
    if (Index == -1 || withBars_)
        c.AssignPen(errorPen_);
    else
        c.AssignPenColor(errorPen_, PointColor(Index));
    c.SetBackgroundMode(cbmTransparent);
}

void TCustomErrorSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    // The bar comes first so that the whisker lies on top of it. It is drawn even when the checks
    // below leave the whisker out.
    if (withBars_)
        TBarSeries::DrawPoint(Index);
    // A zero error would otherwise leave a lone cap at the value.
    if (!errorPen_.Visible() || errors_->Value(Index) == 0 || IsNullPoint(Index))
        return;
    TCanvas3D &c = chart->Canvas();
    SelectErrorPen(c, Index);
    const TPoint o = WhiskerOrigin(Index);
    DrawLines(c, ErrorBar::WhiskerLines(errorStyle_, o.X, o.Y, WhiskerLength(Index), CapWidth(Index)), chart->View3D(),
              MiddleZ);
}

int TCustomErrorSeries::PointIndexAt(int X, int Y)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return -1;
    int x = X, y = Y;
    // Whiskers are laid out in the plane at MiddleZ, so in 3D the mouse position is brought back
    // into that plane before distances are measured. The bar test below gets the untouched
    // position.
    if (chart->View3D())
        chart->Canvas().UnprojectPoint(x, y, MiddleZ);
    // LastValueIndex is capped so that the loops stay within the points that exist now.
    const int last = std::min(LastValueIndex, Count() - 1);
    // Bars are all tried before any whisker, so where a whisker of one point crosses the bar of
    // another, the bar wins.
    if (withBars_)
        for (int i = FirstValueIndex; i <= last; ++i)
            if (!IsNullPoint(i) && IsPointInBar(i, X, Y))
                return i;
    for (int i = FirstValueIndex; i <= last; ++i) {
        if (IsNullPoint(i))
            continue;
        const TPoint o = WhiskerOrigin(i);
        for (const auto &l : ErrorBar::WhiskerLines(errorStyle_, o.X, o.Y, WhiskerLength(i), CapWidth(i)))
            if (DistanceToSegment(x, y, l) <= 3)
                return i;
    }
    return -1;
}

void TCustomErrorSeries::PaintLegendSymbol(int Index, const TRect &Rect)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    if (withBars_)
        TBarSeries::PaintLegendSymbol(Index, Rect);
    TCanvas3D &c = chart->Canvas();
    SelectErrorPen(c, Index);
    const int h = Rect.Bottom - Rect.Top;
    // Whiskers start at the middle of the rectangle and are drawn flat even in a 3D chart. A
    // symbol 16 high gives a length of 7, so with essTopBottom the caps stay one pixel inside the
    // top and bottom edges.
    DrawLines(c,
              ErrorBar::WhiskerLines(errorStyle_, (Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2, h / 2 - 1,
                                     Rect.Right - Rect.Left),
              false, 0);
}

void TCustomErrorSeries::AddSamplePoints(int Count, bool)
{
    const TSeriesRandomBounds b = SampleValueRange(Count);
    // At least 1, so that RandomBelow gets a positive bound even when the sample values hardly
    // differ.
    const int range = std::max(1, int(std::lround(b.DifY)));
    double x = b.tmpX;
    for (int t = 0; t < Count; ++t) {
        // The divisor runs from 20 to 23, so a range of 100 gives errors between about 4.3 and 5.
        AddErrorBar(x, RandomBelow(range), double(range) / (20 + RandomBelow(4)));
        x += b.StepX;
    }
}

void TCustomErrorSeries::SetupGalleryPreview(bool Enabled)
{
    TBarSeries::SetupGalleryPreview(Enabled);
    // The order matters: without bars SetSeriesColor overwrites this pen colour, so lone whiskers
    // end up blue or silver. With bars the pen keeps red or white against the bar.
    errorPen_.SetColor(Enabled ? clRed : clWhite);
    SetSeriesColor(Enabled ? clBlue : clSilver);
}

TErrorSeries::TErrorSeries(TComponent *AOwner) : TCustomErrorSeries(AOwner) { RecordDefaults(); }

TErrorBarSeries::TErrorBarSeries(TComponent *AOwner) : TCustomErrorSeries(AOwner)
{
    // The base constructor has already run with withBars_ false. Both values are set before
    // RecordDefaults so that they are part of what it records.
    withBars_ = true;
    errorStyle_ = ErrorBar::essTop;
    RecordDefaults();
}

void TErrorBarSeries::SetupGalleryPreview(bool Enabled)
{
    ErrorPen()->SetWidth(2);
    TCustomErrorSeries::SetupGalleryPreview(Enabled);
}

// ---- TBaseHighLowSeries

TBaseHighLowSeries::TBaseHighLowSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    // The high values are the ordinary Y values under another name; only the lows need a list of
    // their own.
    YValues()->SetName("High");
    low_ = new TChartValueList(this, "Low");
}

int TBaseHighLowSeries::AddHighLow(double X, double High, double Low, const std::string &Label, TColor Color)
{
    // As with AddErrorBar, the second value has to be in place before the point is added.
    low_->TempValue = Low;
    return AddPointXY(X, High, Label, Color);
}

double TBaseHighLowSeries::LargestY()
{
    const double r = TChartSeries::LargestY();
    // A low value may lie above its high one, so both lists are searched: a single point with high
    // 5 and low 8 has 8 as its largest. The low list is only asked when there are points.
    return Count() ? std::max(r, low_->HighestValue()) : r;
}

double TBaseHighLowSeries::SmallestY()
{
    const double r = TChartSeries::SmallestY();
    return Count() ? std::min(r, low_->LowestValue()) : r;
}

bool TBaseHighLowSeries::IsValidSourceOf(TChartSeries *Series) const
{
    // A null Series fails the cast and is refused too.
    return Series != this && dynamic_cast<TBaseHighLowSeries *>(Series) != nullptr;
}

void TBaseHighLowSeries::AddSamplePoints(int Count, bool)
{
    const TSeriesRandomBounds b = SampleValueRange(Count);
    const int range = std::max(1, int(std::lround(b.DifY)));
    const int fifth = std::max(1, range / 5);
    double x = b.tmpX;
    double level = RandomBelow(range);
    for (int t = 0; t < Count; ++t) {
        // A random walk: with a range of 100 the level moves by -10 to +9 per point, and the low
        // lies 0 to 19 below it. The floor of 1 on fifth keeps the bound positive when the range
        // is under 5.
        level += RandomBelow(fifth) - range / 10;
        AddHighLow(x, level, level - RandomBelow(fifth));
        x += b.StepX;
    }
}

// ---- THighLowSeries

THighLowSeries::THighLowSeries(TComponent *AOwner) : TBaseHighLowSeries(AOwner)
{
    Brush.SetStyle(Graphics::bsClear);
    lowBrush_.SetStyle(Graphics::bsClear);
    // clDefault tells Connector to use the colour of each point instead of one fixed colour.
    Pen.SetColor(clDefault);
    // a band filled again later must be written as such
    Brush.RecordDefault("Style");
    lowBrush_.RecordDefault("Style");
    Pen.RecordDefault("Color");
    // every segment needs the point before it, so all points are drawn
    CalcVisiblePoints = false;
    RecordDefaults();
}

void THighLowSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<THighLowSeries *>(Source)) {
        highPen_.Assign(&s->highPen_);
        lowPen_.Assign(&s->lowPen_);
        lowBrush_.Assign(&s->lowBrush_);
        transparency_ = s->transparency_;
    }
    TBaseHighLowSeries::CopyFrom(Source);
}

// Gives the screen position of a point on the band. Needed where plain screen coordinates are
// compared or collected; the 3D drawing calls take MiddleZ themselves.
TPoint THighLowSeries::Projected(int X, int Y) const
{
    TCustomAxisPanel *chart = ParentChart();
    if (chart && chart->View3D())
        return chart->Canvas().ProjectPoint(X, Y, MiddleZ);
    return TPoint(X, Y);
}

// Relies on the caller having checked that there is a parent chart, as DrawPoint does.
void THighLowSeries::Connector(TCanvas3D &c, int X, int High, int Low, TColor PointColour)
{
    c.AssignPenColor(Pen, Pen.Color() == clDefault ? PointColour : Pen.Color());
    if (ParentChart()->View3D())
        c.VerticalLine3D(X, High, Low, MiddleZ);
    else
        c.VerticalLine(X, High, Low);
}

// Paints the segment that ends at this point, then the connector of the point before. That
// connector waits until the fills on both its sides are done, so neither covers it.
void THighLowSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    const bool is3D = chart->View3D();
    const int x = XValueToPixel(XValues()->Value(Index));
    const int yh = YValueToPixel(HighValues()->Value(Index));
    const int yl = YValueToPixel(LowValues()->Value(Index));
    // The first point has no segment to its left. Testing the index as well as prevIndex_ drops a
    // position left over from a pass that stopped before its last point.
    const bool first = Index == FirstDrawIndex() || prevIndex_ < 0;
    if (!first) {
        const int p = prevIndex_;
        const bool bothThere = !IsNullPoint(Index) && !IsNullPoint(p);
        if (bothThere) {
            // The right end of the segment decides the brush, also when the two lines cross within
            // it; equal values take the low brush. The fill colour, however, comes from the left
            // point.
            TChartBrush &b = HighValues()->Value(Index) > LowValues()->Value(Index) ? Brush : lowBrush_;
            if (b.Style() != Graphics::bsClear) {
                const TPoint q[4] = {TPoint(prevX_, prevHigh_), TPoint(prevX_, prevLow_), TPoint(x, yl), TPoint(x, yh)};
                TTeeBlend *blend = nullptr;
                if (transparency_ > 0) {
                    TPoint corners[4];
                    for (int k = 0; k < 4; ++k)
                        corners[k] = Projected(q[k].X, q[k].Y);
                    // The blend needs an upright screen rectangle around the whole segment, and in
                    // 3D the projected corners can be extreme in any order, so all four are
                    // searched.
                    TRect box(corners[0].X, corners[0].Y, corners[0].X, corners[0].Y);
                    for (const TPoint &k : corners) {
                        box.Left = std::min(box.Left, k.X);
                        box.Top = std::min(box.Top, k.Y);
                        box.Right = std::max(box.Right, k.X);
                        box.Bottom = std::max(box.Bottom, k.Y);
                    }
                    blend = c.BeginBlend(box, transparency_);
                }
                c.AssignBrushColor(b, PointColor(p));
                // Keeps the polygon from being outlined; the high and low lines below set their
                // own pens.
                c.Pen().SetStyle(Graphics::psClear);
                if (is3D)
                    c.PolygonAtZ(q, 3, MiddleZ);
                else
                    c.Polygon(q, 3);
                if (blend)
                    c.EndBlend(blend);
            }
            auto line = [&](TChartPen &pen, int y0, int y1) {
                if (!pen.Visible())
                    return;
                c.AssignPen(pen);
                if (is3D)
                    c.LineAtZ(prevX_, y0, x, y1, MiddleZ);
                else
                    c.Line(prevX_, y0, x, y1);
            };
            line(highPen_, prevHigh_, yh);
            line(lowPen_, prevLow_, yl);
        }
        // Outside the test for both points: a null point ends the band, but its left neighbour
        // still gets its connector.
        if (Pen.Visible() && !IsNullPoint(p))
            Connector(c, prevX_, prevHigh_, prevLow_, PointColor(p));
    }
    // No later call follows to draw the connector of the last point, so it is drawn at once. A
    // lone point shows just this line.
    if (Index == LastDrawIndex() && Pen.Visible() && !IsNullPoint(Index))
        Connector(c, x, yh, yl, PointColor(Index));
    // Null points are remembered as well, so the next segment sees the gap instead of bridging it.
    prevIndex_ = Index;
    prevX_ = x;
    prevHigh_ = yh;
    prevLow_ = yl;
    // Lets the next paint start afresh.
    if (Index == LastDrawIndex())
        prevIndex_ = -1;
}

// Tests the band segment by segment and answers with the right-hand point: a click between points
// 2 and 3 gives 3, and the first point is never returned. The corners are projected here, so the
// mouse position stays as it is.
int THighLowSeries::PointIndexAt(int X, int Y)
{
    if (!ParentChart() || FirstValueIndex < 0)
        return -1;
    const int last = std::min(LastValueIndex, Count() - 1);
    auto corners = [&](int i, TPoint &high, TPoint &low) {
        const int x = XValueToPixel(XValues()->Value(i));
        high = Projected(x, YValueToPixel(HighValues()->Value(i)));
        low = Projected(x, YValueToPixel(LowValues()->Value(i)));
    };
    TPoint ph, pl;
    corners(FirstValueIndex, ph, pl);
    for (int i = FirstValueIndex + 1; i <= last; ++i) {
        TPoint h, l;
        corners(i, h, l);
        const TPoint q[4] = {pl, ph, h, l};
        if (TeCanvas::PointInPolygon(TPoint(X, Y), q, 3))
            return i;
        ph = h;
        pl = l;
    }
    return -1;
}

// The position of a name in this list is the Choice that ApplyGalleryStyle expects, so the two
// must change together. Normal is 0 and changes nothing there.
void THighLowSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    for (const std::string &n :
         {std::string("Normal"), std::string("Filled"), std::string("No Lines"), TeeProTexts::Text(75),
          TeeProTexts::Text(76)})
        Callback(n);
}

void THighLowSeries::ApplyGalleryStyle(int Choice)
{
    switch (Choice) {
    case 1: Brush.SetStyle(Graphics::bsSolid); break;
    case 2: Pen.SetVisible(false); break;
    case 3: highPen_.SetVisible(false); break;
    case 4: lowPen_.SetVisible(false); break;
    default: break;
    }
}

namespace ErrorBar {

namespace {
// References, so the addresses passed on at registration are those of the shared texts and not of
// copies.
std::string &msgErrorBar = TeeProTexts::Text(27), &msgError = TeeProTexts::Text(28),
            &msgHighLow = TeeProTexts::Text(29), &msgPageStats = TeeProTexts::Text(48);
} // namespace

void Register()
{
    // The static initialiser runs once, so further calls to Register do not add the classes again.
    static const bool done = [] {
        TeeErrorBarEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TErrorBarSeries>(), &msgErrorBar, &msgPageStats, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TErrorSeries>(), &msgError, &msgPageStats, 1);
        Chart::RegisterSeriesClass(TeeClassOf<THighLowSeries>(), &msgHighLow, &msgPageStats, 1);
        return true;
    }();
    (void)done;
}

} // namespace ErrorBar
