// The image bar series' editor: the picture, how it fills the bars, its filters, and
// the bar series' own page beside it.
#pragma once

#include "chart/series/ImageBar.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

class TImageBarSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TImageBarSeriesEditor(TComponent *AOwner);
    ~TImageBarSeriesEditor() override;

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TImageBarSeries *Series() const { return series_; }
    // The bar series' editor, added once.
    TCustomForm *BarPage() const { return barPage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void BBrowseClick(TObject *Sender);
    Q_INVOKABLE void CBTiledClick(TObject *Sender);
    Q_INVOKABLE void CBTranspClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool Guarded() const { return showing_ && series_; }
    // The picture shown, the tiling choice and the browse button's caption follow the picture.
    void ShowPicture();
    THeld<TImageBarSeries> series_;
    TCustomForm *barPage_ = nullptr;
    bool showing_ = false;
};

namespace TeeImaEd {
void Register();
} // namespace TeeImaEd
