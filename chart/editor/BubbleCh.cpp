/*
 * Draws each point as a figure whose size comes from a third value, a radius in axis units.
 * PreparePointer turns that radius into pixels and puts it in the pointer shared by the whole
 * series, so drawing, hit testing and the legend each save the pointer's sizes first and put them
 * back on leaving. The Y and Z limits are widened by the radius so that the axes make room for
 * whole figures.
 */
#include "chart/editor/BubbleCh.h"

#include "platform/rtl/ScopeGuards.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"

#include <algorithm>
#include <cmath>

TBubbleSeries::TBubbleSeries(TComponent *AOwner) : TPointSeries(AOwner)
{
    radius_ = new TChartValueList(this, "Radius");
    pointer_->SetInflateMargins(false);
    pointer_->SetStyle(Series::psCircle);
    // The size of a figure follows from its radius, not from a pointer size chosen by hand.
    pointer_->AllowChangeSize = false;
    Marks.Pen()->SetVisible(false);
    Marks.SetTransparentByDefault();
    Marks.RecordDefault("Transparent");
    Marks.Pen()->RecordDefault("Visible");
    SetColorEachPoint(true);
    pointer_->RecordDefaults();
    RecordDefaults();
}

int TBubbleSeries::AddBubble(double X, double Y, double Radius, const std::string &Label, TColor Color)
{
    // The radius has to be waiting in its list before AddPointXY adds the point that takes it.
    radius_->TempValue = Radius;
    return AddPointXY(X, Y, Label, Color);
}

// Without both axes or with an index outside the radius list, the pointer keeps the sizes it had.
void TBubbleSeries::PreparePointer(int Index)
{
    if (!GetVertAxis() || !GetHorizAxis() || Index < 0 || Index >= radius_->Count())
        return;
    const double r = radius_->Value(Index);
    const int v = GetVertAxis()->ValueExtentInPixels(r);
    // With 4 pixels per unit vertically and 10 horizontally, a radius of 5 gives v = 20. Squared
    // makes h 20 as well, which keeps a circle round; otherwise h is 50 and the figure is
    // stretched.
    const int h = squared_ ? v : GetHorizAxis()->ValueExtentInPixels(r);
    pointer_->StoreHorizSize(h);
    pointer_->StoreVertSize(v);
}

void TBubbleSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *b = dynamic_cast<TBubbleSeries *>(Source))
        squared_ = b->squared_;
    TPointSeries::CopyFrom(Source);
}

// Goes past the direct base TPointSeries to the range rule of TChartSeries.
void TBubbleSeries::CalcVisibleRange()
{
    // bubbles beyond the axis edge are left out even when their figure would reach in
    TChartSeries::CalcVisibleRange();
}

void TBubbleSeries::DrawPoint(int Index)
{
    // Each bubble is drawn at its own size; the pointer's sizes, which the user sets and the
    // chart stores, come back afterwards.
    const int horizSize = pointer_->HorizSize(), vertSize = pointer_->VertSize();
    // The guard works on each way out, an exception included. It is declared after the two saved
    // sizes, so it is destroyed before them and may refer to them.
    TOnExit keepSizes([&] {
        pointer_->StoreHorizSize(horizSize);
        pointer_->StoreVertSize(vertSize);
    });
    PreparePointer(Index);
    const TColor color = PointColor(Index);
    // A point coloured clNone is left out altogether.
    if (color != clNone)
        DrawPointerAt(Index, PointPixelX(Index), PointPixelY(Index), color);
}

// Each point has to be checked, since the highest point need not reach furthest: y 10 with radius
// 1 ends at 11, but y 8 with radius 5 ends at 13.
double TBubbleSeries::LargestY()
{
    double r = TPointSeries::LargestY();
    for (int i = 0; i < PointCount(); ++i)
        r = std::max(r, yValues_->Value(i) + radius_->Value(i));
    return r;
}

// The mirror of LargestY: y 2 with radius 3 lowers the limit to -1.
double TBubbleSeries::SmallestY()
{
    double r = TPointSeries::SmallestY();
    for (int i = 0; i < PointCount(); ++i)
        r = std::min(r, yValues_->Value(i) - radius_->Value(i));
    return r;
}

// In 3D a figure reaches as far in depth as its radius, on both sides of zero: a largest radius of
// 5 gives the limits -5 and 5.
double TBubbleSeries::LargestZ()
{
    return pointer_->Draw3D() && PointCount() > 0 ? radius_->HighestValue() : TPointSeries::LargestZ();
}

double TBubbleSeries::SmallestZ()
{
    return pointer_->Draw3D() && PointCount() > 0 ? -radius_->HighestValue() : TPointSeries::SmallestZ();
}

bool TBubbleSeries::IsPointerHit(int Index, int X, int Y, int MouseX, int MouseY)
{
    // Each bubble is drawn at its own size; the pointer's sizes, which the user sets and the
    // chart stores, come back afterwards.
    const int horizSize = pointer_->HorizSize(), vertSize = pointer_->VertSize();
    TOnExit keepSizes([&] {
        pointer_->StoreHorizSize(horizSize);
        pointer_->StoreVertSize(vertSize);
    });
    // Sizes the pointer just as DrawPoint does, so the area tested matches the figure on screen.
    PreparePointer(Index);
    const int h = pointer_->HorizSize(), v = pointer_->VertSize();
    // The box around the figure, from which the shapes below take their corners: centre (50, 40)
    // with h = v = 10 gives 40, 30, 60, 50.
    const int L = X - h, T = Y - v, R = X + h, B = Y + v;
    const TPoint p(MouseX, MouseY);
    switch (PointerStyleAt(Index)) {
    case Series::psCircle:
    case Series::psHexagon: return TeeProcs::EllipseRectContainsPoint(L, T, R, B, p);
    case Series::psTriangle: return TeeProcs::TriangleContainsPoint(TPoint(L, B), TPoint(X, T), TPoint(R, B), p);
    case Series::psDownTriangle: return TeeProcs::TriangleContainsPoint(TPoint(L, T), TPoint(X, B), TPoint(R, T), p);
    case Series::psLeftTriangle: return TeeProcs::TriangleContainsPoint(TPoint(L, Y), TPoint(R, T), TPoint(R, B), p);
    case Series::psRightTriangle: return TeeProcs::TriangleContainsPoint(TPoint(R, Y), TPoint(L, T), TPoint(L, B), p);
    case Series::psDiamond: {
        const TPoint d[4] = {{X, T}, {R, Y}, {X, B}, {L, Y}};
        return TeeProcs::PolygonContainsPoint(d, 3, p);
    }
    case Series::psNothing: return false;
    // Other styles are tested as a box with its border left out: with X 50 and h 10, columns 41 to
    // 59 hit and 60 does not.
    default: return std::abs(X - MouseX) < h && std::abs(Y - MouseY) < v;
    }
}

void TBubbleSeries::PaintLegendSymbol(int ValueIndex, const TRect &R)
{
    // Each bubble is drawn at its own size; the pointer's sizes, which the user sets and the
    // chart stores, come back afterwards.
    const int horizSize = pointer_->HorizSize(), vertSize = pointer_->VertSize();
    TOnExit keepSizes([&] {
        pointer_->StoreHorizSize(horizSize);
        pointer_->StoreVertSize(vertSize);
    });
    // The symbol is sized by the shorter side of its rectangle, 12 for one of 20 by 12, and the
    // bubble's own radius plays no part.
    const int size = std::min(R.Right - R.Left, R.Bottom - R.Top);
    pointer_->StoreHorizSize(size);
    pointer_->StoreVertSize(size);
    TPointSeries::PaintLegendSymbol(ValueIndex, R);
}

void TBubbleSeries::AddSamplePoints(int Count, bool)
{
    const TSeriesRandomBounds b = SampleValueRange(Count);
    double x = b.tmpX;
    for (int t = 0; t < Count; ++t) {
        // The radius scales with the height of the range: for DifY 100 and a random 5, round(100 /
        // 15) = 7 plus 6.67 gives 13.67.
        const double radius = std::round(b.DifY / (10 + RandomBelow(15))) + b.DifY / 15;
        AddBubble(x, RandomBelow(int(std::lround(b.DifY))), radius);
        x += b.StepX;
    }
}

void TBubbleSeries::SetupGalleryPreview(bool Enabled)
{
    TPointSeries::SetupGalleryPreview(Enabled);
    pointer_->Gradient()->SetVisible(true);
}

// The classes must be identical; null and the series itself do not qualify.
bool TBubbleSeries::IsCompatibleKind(TChartSeries *Other) const
{
    return Other != this && Other && Other->ClassType() == ClassType();
}

namespace BubbleCh {

void Register()
{
    // Registration is tied to a static initialiser, so it happens on the first call and not again.
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TBubbleSeries>(), &TeeConst::TeeMsg_GalleryBubble,
                                   &TeeConst::TeeMsg_GalleryStandard, 1);
        return true;
    }();
    (void)done;
}

} // namespace BubbleCh
