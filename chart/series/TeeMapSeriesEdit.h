// The map series' editor: the series' own fill, border, transparency and point size,
// and a list of its shapes with the text, value, format and outline points of the
// selected one.
#pragma once

#include "chart/series/TeeMapSeries.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TChartGrid;

class TMapSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMapSeriesEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TMapSeries *Series() const { return map_; }
    // The shape to select when the form is shown (the first when none).
    TTeePolygon *Preselect = nullptr;
    // The selected shape, or none.
    TTeePolygon *Selected() const;
    TChartGrid *Grid() const { return grid_; }
    // The palette page added beside this one, once shown.
    TForm *GridPage() const { return gridPage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void BMapBrushClick(TObject *Sender);
    Q_INVOKABLE void EMapTranspChange(TObject *Sender);
    Q_INVOKABLE void CBTranspClick(TObject *Sender);
    Q_INVOKABLE void EPointSizeChange(TObject *Sender);
    Q_INVOKABLE void SBAddClick(TObject *Sender);
    Q_INVOKABLE void SBDeleteClick(TObject *Sender);
    Q_INVOKABLE void ETextChange(TObject *Sender);
    Q_INVOKABLE void EditZChange(TObject *Sender);
    Q_INVOKABLE void CBGlobalPenClick(TObject *Sender);
    Q_INVOKABLE void ButtonPen2Click(TObject *Sender);
    Q_INVOKABLE void CBGlobalBrushClick(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    Q_INVOKABLE void BGradientClick(TObject *Sender);
    Q_INVOKABLE void ButtonColor1Click(TObject *Sender);
    Q_INVOKABLE void CBDefaultColorClick(TObject *Sender);
    Q_INVOKABLE void CBClosedClick(TObject *Sender);
    Q_INVOKABLE void CBVisibleClick(TObject *Sender);
    Q_INVOKABLE void ETranspChange(TObject *Sender);

private:
    void FillList();
    void SelectShape(int Index);
    void EnableShapeTabs();
    bool Editing() const { return map_ && !filling_; }
    THeld<TMapSeries> map_;
    TChartGrid *grid_ = nullptr;
    bool filling_ = true;
    bool shadowEmbedded_ = false;
    int shown_ = -1; // the list row whose shape the tabs show
    TForm *gridPage_ = nullptr;
};

namespace TeeMapSeriesEdit {
void Register();
} // namespace TeeMapSeriesEdit
