// The pyramid series' editor: the border, the base width, colour each slice or one
// colour, and the pattern.
#pragma once

#include "chart/series/TeePyramid.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

class TPyramidSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPyramidSeriesEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TPyramidSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);

private:
    THeld<TPyramidSeries> series_;
    bool shown_ = false;
};

namespace TeePyramidEdit {
void Register();
} // namespace TeePyramidEdit
