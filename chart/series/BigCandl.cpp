/*
 * Turns the single mark of a candle into four, writing its open, close, high and low as text at
 * the heights of those values. DrawMark ignores the text it is given and moves the caller's
 * Position from one value to the next, so Position comes back changed. Registration brings in the
 * plain candles first.
 */
#include "chart/series/BigCandl.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"

#include <algorithm>

TBigCandleSeries::TBigCandleSeries(TComponent *AOwner) : TCandleSeries(AOwner)
{
    Marks.SetVisible(true);
    Marks.RecordDefault("Visible");
    Marks.SetKindCalloutLength(0);
    RecordDefaults();
}

void TBigCandleSeries::DrawMark(int Index, const std::string &, TSeriesMarkPosition &Position)
{
    // a stored gap beyond any screen must not overflow the pixel sums
    const int hGap = std::clamp(horizGap_, -32767, 32767), vGap = std::clamp(vertGap_, -32767, 32767);
    // The original left is kept because Position is overwritten below. With left 100, width 40 and
    // gap 20, the open goes to 60 and the close to 140.
    const int w = Position.Width, h = Position.Height, defaultLeft = Position.Left;
    auto draw = [&](double value) { TCustomSeries::DrawMark(Index, ValueText(value), Position); };
    Position.Top = YValueToPixel(OpenValues()->Value(Index)) - h / 2;
    Position.Left = defaultLeft - (hGap + w / 2);
    draw(OpenValues()->Value(Index));
    Position.Top = YValueToPixel(CloseValues()->Value(Index)) - h / 2;
    Position.Left = defaultLeft + hGap + w / 2;
    draw(CloseValues()->Value(Index));
    // Top is the upper edge of the text, so its full height is taken off too: height 14 and gap 6
    // start it 20 pixels above the high.
    Position.Top = YValueToPixel(HighValues()->Value(Index)) - h - vGap;
    draw(HighValues()->Value(Index));
    Position.Top = YValueToPixel(LowValues()->Value(Index)) + vGap;
    draw(LowValues()->Value(Index));
}

namespace BigCandl {
namespace {
std::string &msgBigCandle = TeeProTexts::Text(11), &msgPageOther = TeeProTexts::Text(47);
}
void Register()
{
    static const bool done = [] {
        CandleCh::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TBigCandleSeries>(), &msgBigCandle, &msgPageOther, 1);
        return true;
    }();
    (void)done;
}
} // namespace BigCandl
