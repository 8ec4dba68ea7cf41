// The palette and grid page of the 3D grid family: one colour, a colour range or a
// stepped palette, and the grid's size. The kinds' own editors add it as a tab.
#pragma once

#include "chart/series/TeeSurfa.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <memory>

class TChartGrid;

class TGrid3DSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TGrid3DSeriesEditor(TComponent *AOwner);
    ~TGrid3DSeriesEditor() override;

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCustom3DPaletteSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    void PageControl1Change(TObject *Sender);
    Q_INVOKABLE void BRemoveClick(TObject *Sender);
    Q_INVOKABLE void BMidClick(TObject *Sender);
    Q_INVOKABLE void CBNoMidClick(TObject *Sender);
    Q_INVOKABLE void BSwapClick(TObject *Sender);
    Q_INVOKABLE void EStepsChange(TObject *Sender);
    Q_INVOKABLE void CBUseMinClick(TObject *Sender);
    Q_INVOKABLE void EMinChange(TObject *Sender);
    Q_INVOKABLE void EStepChange(TObject *Sender);
    Q_INVOKABLE void ELegendChange(TObject *Sender);
    Q_INVOKABLE void CBStyleChange(TObject *Sender);
    Q_INVOKABLE void BInvertClick(TObject *Sender);
    Q_INVOKABLE void EXChange(TObject *Sender);
    Q_INVOKABLE void EZChange(TObject *Sender);
    Q_INVOKABLE void EDepthChange(TObject *Sender);
    Q_INVOKABLE void CBIrregularClick(TObject *Sender);
    Q_INVOKABLE void BGalleryClick(TObject *Sender);
    Q_INVOKABLE void BNewClick(TObject *Sender);
    Q_INVOKABLE void CBCustomChange(TObject *Sender);
    // The palette's entries as points of a series of their own, for the colour grid.
    TChartSeries *PaletteColors() const { return colors_.get(); }

    // Adds the page as a "Grid 3D" tab beside a kind's own editor, once.
    static TForm *AddPage(TForm *Editor, TCustom3DPaletteSeries *Series, TForm *&Page);

    // "Remove custom colors" is offered while some point has a colour of its own.
    void ShowRemove();

    // The palette's entries in the colour list, built first when the style makes them.
    void ShowColors();

private:
    void ShowMiddle();
    TCustom3DGridSeries *Grid() const { return dynamic_cast<TCustom3DGridSeries *>(series_); }
    TCustom3DPaletteSeries *series_ = nullptr;
    bool showing_ = false;
    std::unique_ptr<TChartSeries> colors_;
};

namespace TeeGriEd {
void Register();
} // namespace TeeGriEd
