// Moves the bars of a Gantt series along the horizontal axis with the mouse and
// stretches them at either end.
#pragma once

#include "chart/editor/GanttCh.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeToolSeriesEdit.h"

#include <functional>

namespace TeeGanttTool {
// Q_ENUM_NS needs the meta-object that this macro gives the namespace.
Q_NAMESPACE
enum TGanttToolBarPart { pbStart, pbAll, pbEnd };
Q_ENUM_NS(TGanttToolBarPart)
// Registers the tool and its editor, once.
void Register();
} // namespace TeeGanttTool

// Declared early because the event types below take a pointer to the tool.
class TGanttTool;
using TGanttDragEvent = std::function<void(TGanttTool *Sender, int GanttBar)>;
using TGanttResizeEvent = std::function<void(TGanttTool *Sender, int GanttBar, TeeGanttTool::TGanttToolBarPart BarPart)>;

// Holds the options and the state of one drag. The setters just store their value: the two
// permissions are read at the press and while hovering, so turning one off leaves a drag in
// progress running until release.
class TGanttTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowDrag READ AllowDrag WRITE SetAllowDrag)
    Q_PROPERTY(bool AllowResize READ AllowResize WRITE SetAllowResize)
    Q_PROPERTY(int CursorDrag READ CursorDrag WRITE SetCursorDrag)
    Q_PROPERTY(int CursorResize READ CursorResize WRITE SetCursorResize)
    Q_PROPERTY(int MinPixels READ MinPixels WRITE SetMinPixels)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
public:
    explicit TGanttTool(TComponent *AOwner);

    bool AllowDrag() const { return allowDrag_; }
    void SetAllowDrag(bool v) { allowDrag_ = v; }
    bool AllowResize() const { return allowResize_; }
    void SetAllowResize(bool v) { allowResize_ = v; }
    int CursorDrag() const { return cursorDrag_; }
    void SetCursorDrag(int v) { cursorDrag_ = v; }
    int CursorResize() const { return cursorResize_; }
    void SetCursorResize(int v) { cursorResize_ = v; }
    // Tolerance around a bar's end. At 0 or below no end can be hit, which leaves dragging the
    // whole bar.
    int MinPixels() const { return minPixels_; }
    void SetMinPixels(int v) { minPixels_ = v; }
    // Null when there is no series or it is of another type, so callers check it.
    TGanttSeries *Gantt() const { return dynamic_cast<TGanttSeries *>(Series()); }

    // Called on each move of a dragged bar, after both values have changed and before the repaint.
    TGanttDragEvent OnDragBar;
    // Called likewise for a stretched end, once the new value has been limited by the opposite
    // end.
    TGanttResizeEvent OnResizeBar;
    // The bar being moved or stretched, -1 when none, and which part of it.
    int Bar() const { return bar_; }
    // Meaningful while Bar() is not -1; a release leaves the last part in place.
    TeeGanttTool::TGanttToolBarPart Part() const { return part_; }
    // The first bar with an end within MinPixels of the point, -1 when none.
    int BarEndAt(int X, int Y, TeeGanttTool::TGanttToolBarPart &Part) const;

    void SetSeries(TChartSeries *s) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    // Has to match the class name that Register enters for the editor.
    std::string EditorClassName() const override { return "TGanttToolEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(122); }
    std::string DescriptionText() const override { return TeeProTexts::Text(175); }

private:
    bool allowDrag_ = true, allowResize_ = true;
    int cursorDrag_ = -21, cursorResize_ = -9, minPixels_ = 5;
    // Index into the series' points; reset on release, on a change of series and when the point no
    // longer exists.
    int bar_ = -1;
    TeeGanttTool::TGanttToolBarPart part_ = TeeGanttTool::pbAll;
    // Axis value under the mouse at the press or the latest drag step.
    double last_ = 0;
};

class TGanttToolEditor : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TGanttToolEditor(TComponent *AOwner);
    // Q_INVOKABLE makes the handlers callable by name through the meta-object.
    Q_INVOKABLE void CBGanttChange(TObject *Sender);
    Q_INVOKABLE void EPixelsChange(TObject *Sender);
    Q_INVOKABLE void CBAllowDragClick(TObject *Sender);
    Q_INVOKABLE void CBAllowResizeClick(TObject *Sender);
    Q_INVOKABLE void CBCursorChange(TObject *Sender);

protected:
    void FillControls() override;

private:
    // Null when the edited tool is missing or of another type; each handler tests for that.
    TGanttTool *GanttTool() const;
};
