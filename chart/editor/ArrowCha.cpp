/*
 * Draws each point of a series as an arrow from the point to an end position kept in two extra
 * value lists. AddArrow leaves the end in those lists' TempValue and then adds the start as an
 * ordinary point, which keeps all lists at the same index. Drawing and hit testing turn both ends
 * into pixels through the axes when called, and the range methods widen the axes to take in the
 * ends. The head's size lives in the inherited pointer.
 */
#include "chart/editor/ArrowCha.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"

#include <algorithm>
#include <cmath>

// The defaults are recorded after the settings they are meant to cover, so a new setting belongs
// above those calls.
TArrowSeries::TArrowSeries(TComponent *AOwner) : TPointSeries(AOwner)
{
    xValues_->InitDateTime(true);
    endX_ = new TChartValueList(this, "EndX");
    endX_->InitDateTime(true);
    endY_ = new TChartValueList(this, "EndY");
    pointer_->SetInflateMargins(false);
    Marks.Pen()->SetVisible(false);
    Marks.SetTransparentByDefault();
    CalcVisiblePoints = false;
    pointer_->RecordDefaults();
    Marks.RecordDefault("Transparent");
    Marks.Pen()->RecordDefault("Visible");
    RecordDefaults();
}

int TArrowSeries::AddArrow(double X0, double Y0, double X1, double Y1, const std::string &Label, TColor Color)
{
    // Both end values must be in place before AddPointXY, which takes them up with the new point.
    endX_->TempValue = X1;
    endY_->TempValue = Y1;
    return AddPointXY(X0, Y0, Label, Color);
}

void TArrowSeries::CopyFrom(TCustomChartElement *Source)
{
    // A source of another class has no body percentage, so this series keeps its own and takes
    // over what the base copies.
    if (auto *a = dynamic_cast<TArrowSeries *>(Source))
        arrowPercent_ = a->arrowPercent_;
    TPointSeries::CopyFrom(Source);
}

void TArrowSeries::CalcVisibleRange()
{
    // every arrow is drawn: its head may be inside the plot when its tail is not
    FirstValueIndex = PointCount() > 0 ? 0 : -1;
    // Three points give the range 0 to 2; an empty series gives -1 for both indexes.
    LastValueIndex = PointCount() - 1;
}

void TArrowSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    const TColor color = PointColor(Index);
    const bool is3D = chart->View3D();
    if (is3D)
        pointer_->PrepareCanvas(c, color);
    else
        c.AssignPenColor(*pointer_->Pen(), color);
    const TPoint from(PointPixelX(Index), PointPixelY(Index));
    const TPoint to(XValueToPixel(endX_->Value(Index)), YValueToPixel(endY_->Value(Index)));
    c.Arrow(is3D, from, to, ArrowWidth(), ArrowHeight(), MiddleZ, arrowPercent_);
}

// An arrow can point either way, so the ends count in all four limits: a tail at 2 with its head
// at 7 makes the largest X 7, and the reverse makes the smallest X 2. The end list is asked only
// when there are points.
double TArrowSeries::LargestX()
{
    const double base = TPointSeries::LargestX();
    return PointCount() > 0 ? std::max(base, endX_->HighestValue()) : base;
}

double TArrowSeries::SmallestX()
{
    const double base = TPointSeries::SmallestX();
    return PointCount() > 0 ? std::min(base, endX_->LowestValue()) : base;
}

double TArrowSeries::LargestY()
{
    const double base = TPointSeries::LargestY();
    return PointCount() > 0 ? std::max(base, endY_->HighestValue()) : base;
}

double TArrowSeries::SmallestY()
{
    const double base = TPointSeries::SmallestY();
    return PointCount() > 0 ? std::min(base, endY_->LowestValue()) : base;
}

// Tests the straight line between the two ends, not the outline of the head. Where arrows cross,
// the lowest index wins; -1 means no hit.
int TArrowSeries::PointIndexAt(int X, int Y)
{
    if (!ParentChart())
        return -1;
    for (int i = 0; i < PointCount(); ++i) {
        const TPoint from(PointPixelX(i), PointPixelY(i));
        const TPoint to(XValueToPixel(endX_->Value(i)), YValueToPixel(endY_->Value(i)));
        if (TeeProcs::PointNearLine(TPoint(X, Y), from, to, Pen.Width()))
            return i;
    }
    return -1;
}

void TArrowSeries::AddSamplePoints(int Count, bool)
{
    const TSeriesRandomBounds b = SampleValueRange(Count);
    // Whole-number limits for the random offsets: 4 points with a StepX of 2.5 give s = 10. The
    // end is offset from its own start, not from the axis.
    const int s = int(std::lround(Count * b.StepX)), r = int(std::lround(b.DifY));
    for (int t = 0; t < Count; ++t) {
        const double x0 = b.tmpX + RandomBelow(s), y0 = b.MinY + RandomBelow(r);
        AddArrow(x0, y0, x0 + RandomBelow(s), y0 + RandomBelow(r));
    }
}

void TArrowSeries::SetupGalleryPreview(bool Enabled)
{
    TPointSeries::SetupGalleryPreview(Enabled);
    FillSampleValues(3);
    SetArrowWidth(12);
    SetArrowHeight(12);
    if (!Enabled)
        SetSeriesColor(TColor(0xC0C0C0));
}

// Needs exactly the same class, so a plain point series does not match; null and the series itself
// are refused.
bool TArrowSeries::IsCompatibleKind(TChartSeries *Other) const
{
    return Other != this && Other && Other->ClassType() == ClassType();
}

namespace ArrowCha {

void Register()
{
    // The static initialiser runs once, so further calls register nothing.
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TArrowSeries>(), &TeeConst::TeeMsg_GalleryArrow,
                                   &TeeConst::TeeMsg_GalleryExtended, 2);
        return true;
    }();
    (void)done;
}

} // namespace ArrowCha
