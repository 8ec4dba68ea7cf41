/*
 * Draws a box plot of one series' samples: a box between the quartiles, a median line, two
 * whiskers, and symbols for samples outside the fences. The statistics are kept in one shared
 * structure, recomputed before drawing and when the value range is asked for, unless custom values
 * are in use. Box, whiskers, outlier symbols and hit testing all read that structure, so it must
 * be current before they run. One flag decides whether samples run along the vertical or the
 * horizontal axis; the position on the other axis is a single number for the whole box.
 */
#include "chart/series/TeeBoxPlot.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeBoxPlotEdit.h"
#include "chart/series/TeeMarkShift.h"

#include <algorithm>
#include <cmath>

namespace TeeBoxPlot {

// Works on its own copy of the samples and writes Out only on success, so empty input returns
// false and leaves Out as it was. For 1, 2, 3, 4, 5, 6, 20 and a WhiskerLength of 1.5 the
// quartiles are 2 and 6, the inner fences -4 and 12, the outer ones -10 and 18, and the whiskers
// end at 1 and 6.
bool ComputeStatistics(std::vector<double> v, double WhiskerLength, TBoxStatistics &Out)
{
    const int n = int(v.size());
    if (n == 0)
        return false;
    // The rule needs ascending samples; the series' own order is the user's and is
    // never touched.
    std::sort(v.begin(), v.end());
    auto at = [&](int i) { return v[std::size_t(std::clamp(i, 0, n - 1))]; };
    TBoxStatistics s;
    s.Median = n % 2 ? at(n / 2) : (at(n / 2 - 1) + at(n / 2)) * 0.5;
    auto quantile = [&](double p) {
        // The rank counts from 1 over n + 1, and its fraction blends two neighbouring samples.
        // Four samples at p = 0.25 give rank 1.25: three quarters of the first plus one quarter of
        // the second. Ranks beyond either end take the first or last sample.
        const double a = (n + 1) * p;
        if (a == 0)
            return at(0);
        const int k = int(std::trunc(a));
        const double f = a - k;
        if (k < 1)
            return at(0);
        if (k > n - 1)
            return at(n - 1);
        return at(k - 1) * (1 - f) + at(k) * f;
    };
    if (n < 2)
        s.Quartile1 = s.Quartile3 = at(0);
    else {
        s.Quartile1 = quantile(0.25);
        s.Quartile3 = quantile(0.75);
    }
    const double iqr = s.Quartile3 - s.Quartile1;
    s.InnerFence1 = s.Quartile1 - WhiskerLength * iqr;
    s.InnerFence3 = s.Quartile3 + WhiskerLength * iqr;
    s.OuterFence1 = s.Quartile1 - 2 * WhiskerLength * iqr;
    s.OuterFence3 = s.Quartile3 + 2 * WhiskerLength * iqr;
    // A lower half that never rises above its fence (one sample, or no spread) ends
    // the whisker at the first quartile: the scan stays inside the samples.
    s.AdjacentPoint1 = s.Quartile1;
    for (int j = 0; j <= std::min(n / 2, n - 1); ++j)
        if (at(j) > s.InnerFence1) {
            s.AdjacentPoint1 = at(j);
            break;
        }
    // The upper whisker ends at the sample just before the first one above the fence, or at the
    // largest sample when none lies above. The scan can start at the middle because the samples
    // are sorted.
    s.AdjacentPoint3 = at(n - 1);
    for (int j = n / 2; j < n; ++j)
        if (at(j) > s.InnerFence3) {
            s.AdjacentPoint3 = at(std::max(j - 1, 0));
            break;
        }
    Out = s;
    return true;
}

} // namespace TeeBoxPlot

// ---- TCustomBoxSeries

TCustomBoxSeries::TCustomBoxSeries(TComponent *AOwner) : TPointSeries(AOwner)
{
    mildOut_ = std::make_unique<TSeriesPointer>(this);
    extrOut_ = std::make_unique<TSeriesPointer>(this);
    mildOut_->SetStyle(Series::psCircle);
    extrOut_->SetStyle(Series::psStar);
    mildOut_->SetVisible(true);
    extrOut_->SetVisible(true);
    medianPen_.SetWidth(1);
    medianPen_.SetStyle(Graphics::psDot);
    // The inherited pointer serves as the box itself: its size is half the box's width, and its
    // brush and pen paint the box.
    pointer_->SetDraw3D(false);
    pointer_->Pen()->SetWidth(1);
    pointer_->StoreHorizSize(15);
    pointer_->StoreVertSize(15);
    pointer_->Brush()->SetColor(TColor(0xFFFFFF));
    // a median pen or box brush set back to a plain pen's or brush's value is a change
    // from the box's own start, and must be written
    medianPen_.RecordDefault("Style");
    pointer_->Pen()->RecordDefault("Width");
    pointer_->Brush()->RecordDefault("Color");
    Marks.SetVisible(false);
    Marks.SetKindCalloutLength(0);
    XValues()->SetName("");
    YValues()->SetName("Samples");
    CalcVisiblePoints = false;
    SingleResultAsPoint = false;
}

TCustomBoxSeries::~TCustomBoxSeries() = default;

void TCustomBoxSeries::SetSampleValues(TChartValueList *v)
{
    if (vertical_)
        SetYValues(v);
    else
        SetXValues(v);
}

std::optional<bool> TCustomBoxSeries::PropStored(std::string_view name) const
{
    static const std::string_view stats[] = {"Median",      "Quartile1",   "Quartile3",      "InnerFence1",   "InnerFence3",
                                             "OuterFence1", "OuterFence3", "AdjacentPoint1", "AdjacentPoint3"};
    // Calculated statistics can be rebuilt from the samples, so they are written only when custom
    // values are in use.
    if (std::find(std::begin(stats), std::end(stats), name) != std::end(stats))
        return useCustomValues_;
    // The samples are the mandatory list, already written under its own name.
    if (name == "SampleValues")
        return false;
    return TPointSeries::PropStored(name);
}

void TCustomBoxSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TPointSeries::SetParentChart(Value);
    mildOut_->SetSeries(this);
    extrOut_->SetSeries(this);
}

void TCustomBoxSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TCustomBoxSeries *>(Source)) {
        // The symbols and pens are copied by content, so each series keeps its own objects.
        extrOut_->Assign(s->extrOut_.get());
        mildOut_->Assign(s->mildOut_.get());
        medianPen_.Assign(&s->medianPen_);
        whiskerPen_.Assign(&s->whiskerPen_);
        position_ = s->position_;
        whiskerLength_ = s->whiskerLength_;
        useCustomValues_ = s->useCustomValues_;
        // Needed with custom values, because RecalcStats will not rebuild them in the copy.
        stats_ = s->stats_;
    }
    TPointSeries::CopyFrom(Source);
}

// Custom values are left alone. With no samples the former statistics also stay, since
// ComputeStatistics then writes nothing.
void TCustomBoxSeries::RecalcStats()
{
    if (useCustomValues_)
        return;
    TChartValueList *L = SampleValues();
    std::vector<double> v;
    v.reserve(std::size_t(L->Count()));
    for (int i = 0; i < L->Count(); ++i)
        v.push_back(L->Value(i));
    TeeBoxPlot::ComputeStatistics(std::move(v), whiskerLength_, stats_);
}

void TCustomBoxSeries::BeforeDrawPoints()
{
    TPointSeries::BeforeDrawPoints();
    RecalcStats();
}

double TCustomBoxSeries::ValueExtreme(bool Largest)
{
    // Recomputed here too, so the range does not depend on a drawing having come first.
    RecalcStats();
    TChartValueList *L = SampleValues();
    // An empty list has no extremes to start from, so the whisker end stands in.
    double r = L->Count() ? (Largest ? L->HighestValue() : L->LowestValue()) : stats_.AdjacentPoint1;
    auto take = [&](double v) { r = Largest ? std::max(r, v) : std::min(r, v); };
    take(stats_.AdjacentPoint1);
    take(stats_.AdjacentPoint3);
    // Custom fences may lie beyond all samples, so the range is widened to hold them. Calculated
    // fences are left out, or the axis would stretch to empty space.
    if (useCustomValues_) {
        take(stats_.OuterFence1);
        take(stats_.OuterFence3);
    }
    return r;
}

int TCustomBoxSeries::ValuePixel(double v) const
{
    return vertical_ ? YValueToPixel(v) : XValueToPixel(v);
}

int TCustomBoxSeries::PositionPixel() const
{
    return vertical_ ? XValueToPixel(position_) : YValueToPixel(position_);
}

// The box spans the quartiles on the sample axis and the pointer size to either side of the
// position: centre 100 and size 15 give 85 to 115. Swapping for an inverted sample axis puts the
// edges back in order, while an inverted position axis leaves them reversed. Users of the
// rectangle therefore take absolute sizes or normalise it.
TRect TCustomBoxSeries::BoxRect() const
{
    const int p = PositionPixel();
    if (vertical_) {
        const int s = pointer_->HorizSize();
        TRect r(p - s, ValuePixel(stats_.Quartile3), p + s, ValuePixel(stats_.Quartile1));
        if (GetHorizAxis() && GetHorizAxis()->Inverted())
            std::swap(r.Left, r.Right);
        if (GetVertAxis() && GetVertAxis()->Inverted())
            std::swap(r.Top, r.Bottom);
        return r;
    }
    const int s = pointer_->VertSize();
    TRect r(ValuePixel(stats_.Quartile1), p - s, ValuePixel(stats_.Quartile3), p + s);
    if (GetHorizAxis() && GetHorizAxis()->Inverted())
        std::swap(r.Left, r.Right);
    if (GetVertAxis() && GetVertAxis()->Inverted())
        std::swap(r.Top, r.Bottom);
    return r;
}

// Null means the sample is no outlier; a value exactly on an inner fence counts as inside. Values
// up to and including the outer fence are mild, those beyond are extreme. With fences at 12 and
// 18, 15 is mild and 20 extreme. The symbol stays owned by the series.
TSeriesPointer *TCustomBoxSeries::OutlierSymbol(double v) const
{
    if (v >= stats_.InnerFence1 && v <= stats_.InnerFence3)
        return nullptr;
    const bool mild = (v >= stats_.InnerFence3 && v <= stats_.OuterFence3) ||
                      (v <= stats_.InnerFence1 && v >= stats_.OuterFence1);
    return mild ? mildOut_.get() : extrOut_.get();
}

void TCustomBoxSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    const double v = SampleValues()->Value(Index);
    TSeriesPointer *symbol = OutlierSymbol(v);
    if (!symbol || !symbol->Visible())
        return;
    // A point coloured clNone is hidden.
    const TColor color = PointColor(Index);
    if (color == clNone)
        return;
    symbol->PrepareCanvas(chart->Canvas(), color);
    const int a = ValuePixel(v), p = PositionPixel();
    if (vertical_)
        symbol->DrawStyledAt(p, a, symbol->Style(), color);
    else
        symbol->DrawStyledAt(a, p, symbol->Style(), color);
}

void TCustomBoxSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || SampleValues()->Count() == 0)
        return;
    // Outliers are drawn first, then the box, the median line and the whiskers, each over what
    // came before. DrawPoint skips samples inside the fences.
    for (int i = 0; i < PointCount(); ++i)
        DrawPoint(i);
    TCanvas3D &c = chart->Canvas();
    const TRect r = BoxRect();
    const int centre = PositionPixel();
    const bool is3D = chart->View3D();
    if (pointer_->Visible()) {
        pointer_->PrepareCanvas(c, pointer_->FillColor());
        // The shape is given by its centre and half sizes, one pixel less than the rectangle's.
        // Edges at 40 and 100 give a centre of 70 and a half height of 29.
        if (vertical_)
            pointer_->DrawShape(c, is3D, centre, (r.Top + r.Bottom) / 2, pointer_->HorizSize() - 1,
                                std::abs(r.Bottom - r.Top) / 2 - 1, pointer_->FillColor(), pointer_->Style());
        else
            pointer_->DrawShape(c, is3D, (r.Left + r.Right) / 2, centre, std::abs(r.Right - r.Left) / 2 - 1,
                                pointer_->VertSize() - 1, pointer_->FillColor(), pointer_->Style());
    }
    c.SetBackgroundMode(cbmTransparent);
    if (medianPen_.Visible()) {
        c.AssignPen(medianPen_);
        c.Brush().SetStyle(Graphics::bsClear);
        const int m = ValuePixel(stats_.Median);
        if (vertical_)
            is3D ? c.HorizontalLine3D(r.Left, r.Right, m, StartZ) : c.HorizontalLine(r.Left, r.Right, m);
        else
            is3D ? c.VerticalLine3D(m, r.Top, r.Bottom, StartZ) : c.VerticalLine(m, r.Top, r.Bottom);
    }
    if (whiskerPen_.Visible()) {
        c.AssignPen(whiskerPen_);
        // The whiskers sit at middle depth when the box is a visible 3D body, otherwise on the
        // front plane with the median line.
        const int z = pointer_->Visible() && pointer_->Draw3D() ? MiddleZ : StartZ;
        const int s = vertical_ ? pointer_->HorizSize() : pointer_->VertSize();
        // Each whisker starts at the box's edge, not its centre, so it never crosses the box, and
        // ends in a cross line as wide as the box.
        auto whisker = [&](double quartile, double adjacent) {
            const int from = ValuePixel(quartile), to = ValuePixel(adjacent);
            if (vertical_) {
                is3D ? c.VerticalLine3D(centre, from, to, z) : c.VerticalLine(centre, from, to);
                is3D ? c.HorizontalLine3D(centre - s, centre + s, to, z) : c.HorizontalLine(centre - s, centre + s, to);
            } else {
                is3D ? c.HorizontalLine3D(from, to, centre, z) : c.HorizontalLine(from, to, centre);
                is3D ? c.VerticalLine3D(to, centre - s, centre + s, z) : c.VerticalLine(to, centre - s, centre + s);
            }
        };
        whisker(stats_.Quartile1, stats_.AdjacentPoint1);
        whisker(stats_.Quartile3, stats_.AdjacentPoint3);
    }
}

void TCustomBoxSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    const int p = PositionPixel();
    // Centres the mark on the box's position and leaves its place along the sample axis alone.
    // With the position at pixel 100, a mark 20 wide at left 60 moves 30 to the right. The shift
    // has to precede the base class's drawing.
    const int dx = vertical_ ? p - (Position.Left + Position.Width / 2) : 0;
    const int dy = vertical_ ? 0 : p - (Position.Top + Position.Height / 2);
    ShiftMark(Position, dx, dy);
    TPointSeries::DrawMark(Index, Text, Position);
}

// Returns the index of the first outlier whose symbol area holds the pixel, or 0 for a hit
// anywhere in the box, which stands for the whole series, or -1. It uses the statistics as last
// computed.
int TCustomBoxSeries::PointIndexAt(int X, int Y)
{
    // the outliers first, each by its symbol's box
    const int p = PositionPixel();
    for (int i = 0; i < PointCount(); ++i) {
        const double v = SampleValues()->Value(i);
        const TSeriesPointer *symbol = OutlierSymbol(v);
        if (!symbol)
            continue;
        const int a = ValuePixel(v);
        const int x = vertical_ ? p : a, y = vertical_ ? a : p;
        if (std::abs(X - x) <= symbol->HorizSize() && std::abs(Y - y) <= symbol->VertSize())
            return i;
    }
    if (!pointer_->Visible() || PointCount() == 0)
        return -1;
    TRect r = BoxRect();
    r = TeCanvas::NormalizeRect(r);
    return X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom ? 0 : -1;
}

void TCustomBoxSeries::AddSamplePoints(int Count, bool)
{
    if (Count < 4)
        Count = 4;
    // The scale grows with the number of series in the chart, so boxes added one after another
    // tend to differ in size.
    const int multiplier = ParentChart() ? ParentChart()->SeriesCount() + 1 : 1;
    const double b = double(multiplier) * (RandomBelow(10) + 3);
    // A Count of 10 gives -b, then 0.2b to 0.8b in steps of 0.1b, then 2b. With a whisker length
    // of 1.5 the two end values lie between the inner and outer fences, so the sample data shows
    // mild outliers on both sides.
    AddValue(-b);
    for (int c = 2; c <= Count - 2; ++c)
        AddValue(b * c / Count);
    AddValue(2 * b);
}

void TCustomBoxSeries::SetupGalleryPreview(bool Enabled)
{
    TPointSeries::SetupGalleryPreview(Enabled);
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    int number = 0;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        auto *box = dynamic_cast<TCustomBoxSeries *>(chart->SeriesAt(i));
        if (!box)
            continue;
        // Only box series are counted, so other kinds in the chart leave no gap. The second box
        // gets position 2 and a sample count of 20, which keeps the previews side by side and
        // different.
        ++number;
        if (box != this)
            continue;
        position_ = number;
        pointer_->StoreHorizSize(12);
        mildOut_->StoreHorizSize(3);
        extrOut_->StoreVertSize(3);
        ClearPoints();
        AddSamplePoints(10 * number, false);
    }
}

TBoxSeries::TBoxSeries(TComponent *AOwner) : TCustomBoxSeries(AOwner) { RecordDefaults(); }

THorizBoxSeries::THorizBoxSeries(TComponent *AOwner) : TCustomBoxSeries(AOwner)
{
    // The samples move to the X list, and the flag must agree with that: it steers
    // SetSampleValues, the pixel conversions and every drawing branch. RecordDefaults follows once
    // these settings are made.
    MakeXMandatory();
    vertical_ = false;
    XValues()->SetName("Samples");
    YValues()->SetName("Y");
    RecordDefaults();
}

namespace TeeBoxPlot {

namespace {
std::string &msgBox = TeeProTexts::Text(18), &msgHorizBox = TeeProTexts::Text(19),
            &msgPageStats = TeeProTexts::Text(48);
} // namespace

void Register()
{
    // The static initialiser runs once, so repeated calls register nothing twice.
    static const bool done = [] {
        TeeBoxPlotEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TBoxSeries>(), &msgBox, &msgPageStats, 2);
        Chart::RegisterSeriesClass(TeeClassOf<THorizBoxSeries>(), &msgHorizBox, &msgPageStats, 2);
        return true;
    }();
    (void)done;
}

} // namespace TeeBoxPlot
