// The box plot's editor: the median and whisker pens, the whisker length in
// interquartile ranges, the box's position, and pages for the box and outlier symbols.
#pragma once

#include "chart/series/TeeBoxPlot.h"
#include "platform/widgets/CustomForms.h"

#include <array>
#include "platform/HeldComponent.h"

class TSeriesPointerEditor;

class TBoxSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBoxSeriesEditor(TComponent *AOwner);
    ~TBoxSeriesEditor() override;

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCustomBoxSeries *Series() const { return series_; }
    // The symbol pages "Box", "ExtrOut" and "MildOut", added on the first show.
    TSeriesPointerEditor *SymbolPage(int Index) const { return pages_[std::size_t(Index)]; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void ELengthChange(TObject *Sender);
    Q_INVOKABLE void EPosChange(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool Guarded() const { return showing_ && series_; }
    THeld<TCustomBoxSeries> series_;
    std::array<TSeriesPointerEditor *, 3> pages_{};
    bool showing_ = false;
};

namespace TeeBoxPlotEdit {
void Register();
} // namespace TeeBoxPlotEdit
