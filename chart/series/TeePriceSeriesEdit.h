// The editors of the series built from prices: point and figure, Renko, Kagi and the
// high-low line. Symbols are edited on symbol pages of their own.
#pragma once

#include "chart/series/TeeHighLowLine.h"
#include "chart/series/TeeKagiSeries.h"
#include "chart/series/TeePointFigure.h"
#include "chart/series/TeeRenkoSeries.h"
#include "platform/widgets/CustomForms.h"

#include <array>
#include "platform/HeldComponent.h"

class TSeriesPointerEditor;

// What the four forms share: their controls by name, the edited series from the tag,
// and symbol pages added once and freed with the form.
class TPriceSeriesForm : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPriceSeriesForm(TComponent *AOwner);
    ~TPriceSeriesForm() override;

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    // The symbol pages, nullptr where none was added (yet).
    TSeriesPointerEditor *SymbolPage(int Index) const { return pages_[Index]; }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Adds the two symbol pages to the series editor the form sits in, once.
    void AddSymbolPages(TSeriesPointer *First, const std::string &FirstCaption, TSeriesPointer *Second,
                        const std::string &SecondCaption);
    bool showing_ = false;
    std::array<TSeriesPointerEditor *, 2> pages_{};
};

class TPointFigureEditor : public TPriceSeriesForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPointFigureEditor(TComponent *AOwner);
    TPointFigureSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void EBoxSizeChange(TObject *Sender);
    Q_INVOKABLE void EReversalChange(TObject *Sender);

private:
    THeld<TPointFigureSeries> series_;
};

class TRenkoSeriesEditor : public TPriceSeriesForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRenkoSeriesEditor(TComponent *AOwner);
    TRenkoSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBDraw3DClick(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    Q_INVOKABLE void EBoxSizeChange(TObject *Sender);
    Q_INVOKABLE void ETranspChange(TObject *Sender);

private:
    THeld<TRenkoSeries> series_;
};

class TKagiSeriesEditor : public TPriceSeriesForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TKagiSeriesEditor(TComponent *AOwner);
    TKagiSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);

private:
    THeld<TKagiSeries> series_;
};

class THighLowLineEditor : public TPriceSeriesForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit THighLowLineEditor(TComponent *AOwner);
    THighLowLineSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);

private:
    THeld<THighLowLineSeries> series_;
};

namespace TeePriceSeriesEdit {
void Register();
} // namespace TeePriceSeriesEdit
