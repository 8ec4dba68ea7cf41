// Candles that write their open, close, high and low values beside themselves.
#pragma once

#include "chart/series/CandleCh.h"

namespace BigCandl {
void Register();
} // namespace BigCandl

class TBigCandleSeries : public TCandleSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int HorizGap READ HorizGap WRITE SetHorizGap)
    Q_PROPERTY(int VertGap READ VertGap WRITE SetVertGap)
public:
    explicit TBigCandleSeries(TComponent *AOwner);

    int HorizGap() const { return horizGap_; }
    void SetHorizGap(int v) { SetIntegerAndRepaint(horizGap_, v); }
    int VertGap() const { return vertGap_; }
    void SetVertGap(int v) { SetIntegerAndRepaint(vertGap_, v); }

    // Four marks per candle: open on the left, close on the right, high above and
    // low below, the last two in line with the close.
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;

private:
    int horizGap_ = 20, vertGap_ = 6;
};
