// The chart editor's page of the 3D view: the 3D switch and depth, the view options
// (zoom, rotation, elevation, offsets, perspective, orthogonal projection, text zoom)
// and six ready-made views in a gallery of miniature charts.
#pragma once

#include "chart/engine/Chart.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TChartGalleryPanel;

class TFormTee3D : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTee3D(TComponent *AOwner);

    TCustomChart *Chart() const { return chart_; }
    void BindChart(TCustomChart *Chart);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TPageControl *PageControl1() const { return Control<TPageControl>("PageControl1"); }
    TChartGalleryPanel *Views() const;

    // Which controls apply to the chart as it is now.
    void EnablePass();
    // The controls from the chart.
    void Fill();
    void PageControl1Change(TObject *Sender);
    // Copies the chosen view's settings to the chart.
    void ViewChosen(TObject *Sender);

    Q_INVOKABLE void CBView3dClick(TObject *Sender);
    Q_INVOKABLE void CBOrthogonalClick(TObject *Sender);
    Q_INVOKABLE void CBZoomTextClick(TObject *Sender);
    Q_INVOKABLE void CBClipPointsClick(TObject *Sender);
    Q_INVOKABLE void SE3dChange(TObject *Sender);
    Q_INVOKABLE void EOrthoAngleChange(TObject *Sender);
    Q_INVOKABLE void ETextSizeChange(TObject *Sender);
    void SBZoomChange(TObject *Sender);
    void SBRotationChange(TObject *Sender);
    void SBElevationChange(TObject *Sender);
    void SBHOffsetChange(TObject *Sender);
    void SBVOffsetChange(TObject *Sender);
    void SBPerspecChange(TObject *Sender);

private:
    TView3DOptions *Options() const { return chart_ ? chart_->View3DOptions() : nullptr; }
    bool Writes() const { return chart_ && !changing_; }
    void ShowPosition(const char *Bar, const char *Label, const char *Suffix = "");
    void MakeViews();
    void SelectCurrentView();

    TCustomChart *chart_ = nullptr;
    bool changing_ = false;
    bool rotationAllowed_ = true;
    bool viewsMade_ = false;
    bool optionsFirst_ = true;
};
