/*
 * Draws bars that each start at an offset of their own, held in a value list beside the Y values.
 * AddBar hands the offset to that list before it adds the point, and BarOriginValue reads it back
 * by index. The marks and the axis extremes draw on the same list, so the scale leaves room for
 * the offsets.
 */
#include "chart/series/Bar3D.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"

#include <algorithm>
#include <cmath>

TBar3DSeries::TBar3DSeries(TComponent *AOwner) : TBarSeries(AOwner)
{
    offset_ = new TChartValueList(this, "Offset");
    RecordDefaults();
}

int TBar3DSeries::AddBar(double X, double Y, double Offset, const std::string &Label, TColor Color)
{
    // This has to come before the point is added, because AddPointXY has no argument for the
    // offset.
    offset_->TempValue = Offset;
    return AddPointXY(X, Y, Label, Color);
}

double TBar3DSeries::BarOriginValue(int Index, bool) const
{
    return Index >= 0 && Index < offset_->Count() ? offset_->Value(Index) : 0;
}

double TBar3DSeries::MarkValue(int Index) const
{
    return TBarSeries::MarkValue(Index) + BarOriginValue(Index);
}

double TBar3DSeries::LargestY()
{
    const double r = TBarSeries::LargestY();
    // The offsets widen the range just for single and side by side bars; the other arrangements
    // keep the inherited extreme.
    if (multiBar_ != Series::mbNone && multiBar_ != Series::mbSide)
        return r;
    return offset_->Count() > 0 ? std::max(r, offset_->HighestValue()) : r;
}

double TBar3DSeries::SmallestY()
{
    double r = TBarSeries::SmallestY();
    if (multiBar_ != Series::mbNone && multiBar_ != Series::mbSide)
        return r;
    // a bar hanging below a negative offset reaches offset + value
    for (int i = 0; i < Count(); ++i)
        if (offset_->Value(i) < 0)
            r = std::min(r, offset_->Value(i) + YValues()->Value(i));
    return r;
}

void TBar3DSeries::AddSamplePoints(int Count, bool)
{
    const TSeriesRandomBounds b = SampleValueRange(Count);
    // A spread that rounds to 0 becomes 1, so the random range is never empty.
    const int range = std::max(static_cast<int>(std::nearbyint(b.DifY)), 1);
    double x = b.tmpX;
    for (int t = 0; t < Count; ++t) {
        const double y = std::abs(RandomBelow(range)) + 10;
        const double offset = std::abs(b.DifY / (RandomBelow(5) + 1));
        AddBar(x, y, offset);
        x += b.StepX;
    }
}

namespace Bar3D {
namespace {
std::string &msgBar3D = TeeProTexts::Text(10), &msgPageOther = TeeProTexts::Text(47);
}
void Register()
{
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TBar3DSeries>(), &msgBar3D, &msgPageOther, 1);
        return true;
    }();
    (void)done;
}
} // namespace Bar3D
