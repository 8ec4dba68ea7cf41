// The chart editor's page of the chart's walls: one wall at a time (left, right, bottom,
// back), the chart-wide switch and one size for all four.
#pragma once

#include "chart/engine/Chart.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TFormTeeWall : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTeeWall(TComponent *AOwner);

    // The wall shown; its chart's other walls are a tab away.
    TChartWall *Wall() const { return wall_; }
    void BindWall(TChartWall *Wall);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TPageControl *TabSubWalls() const { return Control<TPageControl>("TabSubWalls"); }

    void TabSubWallsChange(TObject *Sender);
    Q_INVOKABLE void CBView3dWallsClick(TObject *Sender);
    Q_INVOKABLE void EAllSizeChange(TObject *Sender);
    Q_INVOKABLE void SEWallSizeChange(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void Edit2Change(TObject *Sender);
    Q_INVOKABLE void Edit3Change(TObject *Sender);
    Q_INVOKABLE void CBTranspClick(TObject *Sender);
    Q_INVOKABLE void CBDark3DClick(TObject *Sender);
    Q_INVOKABLE void CBVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBAutoHideClick(TObject *Sender);
    Q_INVOKABLE void BWallBrushClick(TObject *Sender);
    Q_INVOKABLE void BGradientClick(TObject *Sender);
    Q_INVOKABLE void BImageClick(TObject *Sender);
    Q_INVOKABLE void BShadowClick(TObject *Sender);

private:
    void Fill();
    TCustomChart *ChartOfWall() const;
    bool Writes() const { return wall_ && !filling_; }

    TChartWall *wall_ = nullptr;
    bool filling_ = false;
};
