// Clicking a part of a chart selects it and marks it with handles; a selected legend,
// title or annotation follows the mouse, and the chart's bottom-right corner resizes
// the chart. The tool also listens to its chart, to drop a series that is hidden.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

class TAnnotationTool;

namespace TeeSelectorTool {
// Registers the selector with the tool registry, once.
void Register();
} // namespace TeeSelectorTool

class TSelectorTool : public TTeeCustomTool, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowDrag READ AllowDrag WRITE SetAllowDrag)
    Q_PROPERTY(bool AllowResizeChart READ AllowResizeChart WRITE SetAllowResizeChart)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(int HandleSize READ HandleSize WRITE SetHandleSize)
public:
    explicit TSelectorTool(TComponent *AOwner);
    ~TSelectorTool() override;

    bool AllowDrag() const { return allowDrag_; }
    void SetAllowDrag(bool v) { allowDrag_ = v; }
    bool AllowResizeChart() const { return allowResizeChart_; }
    void SetAllowResizeChart(bool v) { allowResizeChart_ = v; }
    int Cursor() const { return cursor_; }
    void SetCursor(int v) { cursor_ = v; }
    int HandleSize() const { return handleSize_; }
    void SetHandleSize(int v) { SetIntegerAndRepaint(handleSize_, v); }

    TNotifyEvent OnDragged, OnDragging, OnResized, OnResizing, OnSelected;
    bool ShowHandles = true;

    // The selection.
    TChartClickedPart Part;
    TAnnotationTool *Annotation = nullptr;
    TChartPositionedShape *Shape = nullptr;
    TTeeCustomShape *Wall = nullptr;

    void SelectSeries(TChartSeries *Series);
    void ClearSelection();
    virtual void SelectionChanged();
    // The rectangles that get handles, in chart pixels (a series' handles are squares
    // around its points).
    std::vector<TRect> HandleRects();

    void TeeEvent(TTeeEvent &Event) override;
    std::string EditorClassName() const override { return "TSelectorToolEditor"; }
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string DisplayName() const override { return TeeProTexts::Text(150); }
    std::string DescriptionText() const override { return TeeProTexts::Text(184); }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TAnnotationTool *AnnotationAt(int X, int Y) const;
    void ClearFields();
    bool allowDrag_ = true, allowResizeChart_ = false;
    int cursor_ = crHandPoint;
    int handleSize_ = 3;
    bool dragging_ = false, moved_ = false, resizing_ = false, resized_ = false;
    int offsetX_ = 0, offsetY_ = 0;
    bool destroying_ = false;
};

// The selector's editor: handle pen and colour, handle size, dragging, resizing and the
// cursor, each applied at once. The tool arrives in the form's tag object.
class TSelectorToolEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSelectorToolEditor(TComponent *AOwner);
    TSelectorTool *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

    Q_INVOKABLE void ESizeChange(TObject *Sender);
    Q_INVOKABLE void CBAllowDragClick(TObject *Sender);
    Q_INVOKABLE void CBAllowResizeClick(TObject *Sender);
    Q_INVOKABLE void CBCursorChange(TObject *Sender);

protected:

private:
    void FormShow();
    THeld<TSelectorTool> tool_;
    bool showing_ = false;
};
