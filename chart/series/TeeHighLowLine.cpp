/*
 * Draws a vertical line between the high and low value of each non-null point, with a symbol at
 * either end. The constructor creates the two symbols and ties them to the series; drawing, hit
 * testing and the margins then read their sizes from them. DrawPoint and PointIndexAt turn values
 * into pixels in the same way, so a change to the geometry of one needs the same change in the
 * other.
 */
#include "chart/series/TeeHighLowLine.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeePriceSeriesEdit.h"
#include "chart/engine/TeeProcs.h"

#include <algorithm>
#include <cstdlib>

THighLowLineSeries::THighLowLineSeries(TComponent *AOwner) : TBaseHighLowSeries(AOwner)
{
    high_ = std::make_unique<TSeriesPointer>(this);
    low_ = std::make_unique<TSeriesPointer>(this);
    RecordDefaults();
}

THighLowLineSeries::~THighLowLineSeries() = default;

void THighLowLineSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TBaseHighLowSeries::SetParentChart(Value);
    // A null Value leaves both symbols as they are.
    if (Value) {
        high_->SetSeries(this);
        low_->SetSeries(this);
    }
}

void THighLowLineSeries::CopyFrom(TCustomChartElement *Source)
{
    // A source of another class passes on only what the base copies.
    if (auto *s = dynamic_cast<THighLowLineSeries *>(Source)) {
        high_->Assign(s->high_.get());
        low_->Assign(s->low_.get());
    }
    TBaseHighLowSeries::CopyFrom(Source);
}

void THighLowLineSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || IsNullPoint(Index))
        return;
    TCanvas3D &c = chart->Canvas();
    const int x = XValueToPixel(XValues()->Value(Index));
    const int yHigh = YValueToPixel(HighValues()->Value(Index)), yLow = YValueToPixel(LowValues()->Value(Index));
    c.AssignPenColor(Pen, PointColor(Index));
    if (chart->View3D())
        c.VerticalLine3D(x, yHigh, yLow, StartZ);
    else
        c.VerticalLine(x, yHigh, yLow);
    // The symbols take the series colour even where the line took a point's own, and are drawn
    // after the line so that they cover its ends.
    const TColor color = SeriesColor();
    for (auto [p, y] : {std::pair{high_.get(), yHigh}, std::pair{low_.get(), yLow}}) {
        if (!p->Visible())
            continue;
        p->PrepareCanvas(c, color);
        p->DrawShape(c, chart->View3D(), x, y, p->HorizSize(), p->VertSize(), color, p->Style());
    }
}

int THighLowLineSeries::PointIndexAt(int X, int Y)
{
    // The base's answer wins; the symbols and the line are tried only when it finds nothing, which
    // is -1.
    const int common = TBaseHighLowSeries::PointIndexAt(X, Y);
    if (common != -1 || !ParentChart() || FirstValueIndex < 0)
        return common;
    // Sizes count from the centre outwards and the bounds are exclusive: with a HorizSize of 4, an
    // offset of 3 pixels hits and 4 misses.
    auto onPointer = [&](const TSeriesPointer &p, int px, int py) {
        return p.Visible() && p.Style() != Series::psNothing && std::abs(X - px) < p.HorizSize() &&
               std::abs(Y - py) < p.VertSize();
    };
    for (int i = FirstValueIndex; i <= LastValueIndex && i < PointCount(); ++i) {
        if (IsNullPoint(i))
            continue;
        const int x = XValueToPixel(XValues()->Value(i));
        const int yHigh = YValueToPixel(HighValues()->Value(i)), yLow = YValueToPixel(LowValues()->Value(i));
        if (onPointer(*high_, x, yHigh) || onPointer(*low_, x, yLow) ||
            TeeProcs::PointOnSegment(X, Y, x, yHigh, x, yLow))
            return i;
    }
    return -1;
}

void THighLowLineSeries::HorizontalMargins(int &Left, int &Right)
{
    TBaseHighLowSeries::HorizontalMargins(Left, Right);
    // The margin is the largest single need, not a sum: a pen of width 1, a symbol size of 4 and a
    // base margin of 3 give 4.
    int need = Pen.Width();
    for (const TSeriesPointer *p : {high_.get(), low_.get()})
        if (p->Visible() && p->InflateMargins())
            need = std::max(need, p->HorizSize());
    Left = std::max(Left, need);
    Right = std::max(Right, need);
}

void THighLowLineSeries::VerticalMargins(int &Top, int &Bottom)
{
    TBaseHighLowSeries::VerticalMargins(Top, Bottom);
    Top = std::max(Top, high_->VertSize());
    Bottom = std::max(Bottom, low_->VertSize());
}

void THighLowLineSeries::SetupGalleryPreview(bool Enabled)
{
    TBaseHighLowSeries::SetupGalleryPreview(Enabled);
    high_->SetBothSizes(2);
    low_->SetBothSizes(2);
}

namespace TeeHighLowLine {
namespace {
// References, so the addresses registered below are those of the text table's own entries and not
// of copies.
std::string &msgHighLowLine = TeeProTexts::Text(194), &msgPageStats = TeeProTexts::Text(48);
}
void Register()
{
    // A static initialiser runs once, so repeated calls register nothing twice.
    static const bool done = [] {
        TeePriceSeriesEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<THighLowLineSeries>(), &msgHighLowLine, &msgPageStats, 1);
        return true;
    }();
    (void)done;
}
} // namespace TeeHighLowLine
