// Moves a point of a series to where the mouse drags it, in X, in Y or in both; the
// values change in place, without reordering the series.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeToolSeriesEdit.h"

#include <functional>

namespace TeeDragPoint {
Q_NAMESPACE
enum TDragPointStyle { dsX, dsY, dsBoth };
Q_ENUM_NS(TDragPointStyle)
// Registers the tool and its editor, once.
void Register();
// The axis value at a pixel; an axis whose minimum equals its maximum is first widened
// by a tenth of the smallest range, so that the conversion is defined.
double AxisValueAt(TChartAxis &Axis, int Pixel);
} // namespace TeeDragPoint

class TDragPointTool;
using TDragPointToolEvent = std::function<void(TDragPointTool *Sender, int Index)>;

class TDragPointTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeDragPoint::TDragPointStyle DragStyle READ DragStyle WRITE SetDragStyle)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
public:
    explicit TDragPointTool(TComponent *AOwner);
    TeeDragPoint::TDragPointStyle DragStyle() const { return style_; }
    void SetDragStyle(TeeDragPoint::TDragPointStyle v) { style_ = v; }
    TDragPointToolEvent OnDragPoint;
    // The point being dragged, -1 when none.
    int Dragged() const { return index_; }

    void SetSeries(TChartSeries *s) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string EditorClassName() const override { return "TDragPointToolEdit"; }
    std::string DisplayName() const override { return TeeProTexts::Text(106); }
    std::string DescriptionText() const override { return TeeProTexts::Text(173); }

private:
    TeeDragPoint::TDragPointStyle style_ = TeeDragPoint::dsBoth;
    int index_ = -1;
};

class TDragPointToolEdit : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDragPointToolEdit(TComponent *AOwner);
    Q_INVOKABLE void RBStyleClick(TObject *Sender);
    Q_INVOKABLE void CBCursorChange(TObject *Sender);
    Q_INVOKABLE void CBDragSeriesChange(TObject *Sender);

protected:
    void FillControls() override;

private:
    TDragPointTool *Drag() const;
};
