// A tool that follows the mouse over a surface and colours the cell under it, with
// its row and column.
#pragma once

#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"

class TSurfaceSeries;

class TSurfaceNearestTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor CellColor READ CellColor WRITE SetCellColor)
    Q_PROPERTY(TColor ColumnColor READ ColumnColor WRITE SetColumnColor)
    Q_PROPERTY(TColor RowColor READ RowColor WRITE SetRowColor)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
public:
    explicit TSurfaceNearestTool(TComponent *AOwner);
    std::string EditorClassName() const override { return "TSurfaceNearest"; }
    std::string DisplayName() const override { return TeeProTexts::Text(143); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(181);
    }

    TColor CellColor() const { return cellColor_; }
    void SetCellColor(TColor v) { SetColorAndRepaint(cellColor_, v); }
    TColor ColumnColor() const { return columnColor_; }
    void SetColumnColor(TColor v) { SetColorAndRepaint(columnColor_, v); }
    TColor RowColor() const { return rowColor_; }
    void SetRowColor(TColor v) { SetColorAndRepaint(rowColor_, v); }
    // Only a surface is kept; any other series leaves the tool without one.
    void SetSeries(TChartSeries *s) override;
    TSurfaceSeries *Surface() const;
    // The point of the selected cell, -1 when none.
    int Selected() const { return selected_; }

    TNotifyEvent OnSelectCell;

    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    void CopyFrom(TCustomChartElement *Source) override;

private:
    TColor cellColor_ = 0x0000FF, rowColor_ = 0xFF0000, columnColor_ = 0x008000;
    int selected_ = -1;
};

namespace TeeSurfaceTool {
void Register();
} // namespace TeeSurfaceTool
