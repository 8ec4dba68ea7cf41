// Reacts to the mouse moving over a pie: the slice under it is outlined with a thick
// pen or pulled out of the pie with a short animation, and leaving it undoes that.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeToolSeriesEdit.h"

namespace TeePieTool {
Q_NAMESPACE
enum TPieToolStyle { ptFocus, ptExplode };
Q_ENUM_NS(TPieToolStyle)
// Registers the tool and its editor, once.
void Register();
} // namespace TeePieTool

class TPieTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(TeePieTool::TPieToolStyle Style READ Style WRITE SetStyle)
public:
    explicit TPieTool(TComponent *AOwner);

    TeePieTool::TPieToolStyle Style() const { return style_; }
    void SetStyle(TeePieTool::TPieToolStyle v) { style_ = v; }
    TPieSeries *Pie() const { return dynamic_cast<TPieSeries *>(Series()); }

    // The slice under the mouse, -1 when none.
    int Slice() const { return slice_; }
    // Milliseconds between the steps of the explode animation.
    int StepDelay = 1;
    // The pen's colour, or black (white for a black pen) where the slice has it.
    TColor OutlineColor(int Index) const;
    // The outline of the slice as drawn (or where it lies unexploded), in chart pixels.
    TPointArray SliceOutline(int Index, bool Exploded = true) const;
    // The slice under the point: as drawn, else as it lies unexploded (so that a slice
    // pulled away from under the mouse stays the current one); -1 when none.
    int SliceAt(int X, int Y) const;

    void SetSeries(TChartSeries *s) override;
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string EditorClassName() const override { return "TPieToolEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(134); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(176);
    }

private:
    void Highlight(int Index, bool On);
    TeePieTool::TPieToolStyle style_ = TeePieTool::ptFocus;
    int slice_ = -1;
};

class TPieToolEditor : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPieToolEditor(TComponent *AOwner);
    Q_INVOKABLE void CBPieChange(TObject *Sender);
    Q_INVOKABLE void RBStyleClick(TObject *Sender);

protected:
    void FillControls() override;

private:
    TPieTool *PieTool() const;
};
