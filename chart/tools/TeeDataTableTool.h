// A table of the series' values along an axis, the way a spreadsheet chart shows its
// data under the horizontal axis: one row per shown series, one column per labelled
// position, with grid lines and a column of series titles.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"

#include <functional>
#include <memory>
#include <vector>

namespace TeeDataTableTool {
// Registers the data-table tool with the tool registry, once.
void Register();
} // namespace TeeDataTableTool

class TTableLegend : public TTeeCustomShape {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SHAPE_PROPERTIES
    Q_PROPERTY(bool FontSeriesColor READ FontSeriesColor WRITE SetFontSeriesColor)
    Q_PROPERTY(bool OtherSide READ OtherSide WRITE SetOtherSide)
    Q_PROPERTY(TLegendSymbol *Symbol READ Symbol WRITE SetSymbol)
public:
    explicit TTableLegend(TCustomTeePanel *Parent = nullptr);
    ~TTableLegend() override;
    bool FontSeriesColor() const { return fontSeriesColor_; }
    void SetFontSeriesColor(bool v);
    bool OtherSide() const { return otherSide_; }
    void SetOtherSide(bool v);
    TLegendSymbol *Symbol() const { return symbol_.get(); }
    void SetSymbol(TLegendSymbol *v) { symbol_->Assign(v); }
    void Assign(TPersistent *Source) override;

private:
    bool fontSeriesColor_ = false, otherSide_ = false;
    std::unique_ptr<TLegendSymbol> symbol_;
};

class TDataTableTool;
using TDataTableFilterSeries = std::function<void(TDataTableTool *Sender, TChartSeries *Series, bool &Show)>;

class TDataTableTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutoPosition READ AutoPosition WRITE SetAutoPosition)
    Q_PROPERTY(bool ClipText READ ClipText WRITE SetClipText)
    Q_PROPERTY(TChartPen *ColumnPen READ ColumnPen WRITE SetColumnPen)
    Q_PROPERTY(TTeeFont *Font READ Font WRITE SetFont)
    Q_PROPERTY(bool Inverted READ Inverted WRITE SetInverted)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(TTableLegend *Legend READ Legend WRITE SetLegend)
    Q_PROPERTY(TChartPen *RowPen READ RowPen WRITE SetRowPen)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
public:
    explicit TDataTableTool(TComponent *AOwner);
    ~TDataTableTool() override;

    bool AutoPosition() const { return autoPosition_; }
    void SetAutoPosition(bool v) { SetBooleanAndRepaint(autoPosition_, v); }
    bool ClipText() const { return clipText_; }
    void SetClipText(bool v) { SetBooleanAndRepaint(clipText_, v); }
    TChartPen *ColumnPen() const { return columnPen_.get(); }
    void SetColumnPen(TChartPen *v) { columnPen_->Assign(v); }
    TTeeFont *Font() const { return font_.get(); }
    void SetFont(TTeeFont *v) { font_->Assign(v); }
    bool Inverted() const { return inverted_; }
    void SetInverted(bool v) { SetBooleanAndRepaint(inverted_, v); }
    int Left() const { return left_; }
    void SetLeft(int v) { SetIntegerAndRepaint(left_, v); }
    TTableLegend *Legend() const { return legend_.get(); }
    void SetLegend(TTableLegend *v) { legend_->Assign(v); }
    TChartPen *RowPen() { return &Pen; }
    void SetRowPen(TChartPen *v) { Pen.Assign(v); }
    int Top() const { return top_; }
    void SetTop(int v) { SetIntegerAndRepaint(top_, v); }

    TDataTableFilterSeries OnFilterSeries;

    bool Shown(TChartSeries *S);
    int ShownCount();
    // The axis the table runs along; nullptr when no series is shown.
    TChartAxis *TableAxis();
    int RowHeight();
    int LegendWidth();
    // The room the chart keeps for an axis, given what it keeps already.
    int Space(TChartAxis *Axis, int Size);
    // How far the table's outer column reaches beyond the table axis' start (LowSide) or
    // end, in pixels, at the axis' present scale.
    int Overhang(TChartAxis *Axis, bool LowSide);

    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void ChartNotify(int Stage) override;
    std::string EditorClassName() const override { return "TDataTableEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(153); }
    std::string DescriptionText() const override { return TeeProTexts::Text(191); }
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    void Unhook(TCustomAxisPanel *Chart);
    void Draw();
    std::vector<int> ExpectedTicks(TChartAxis *Axis);
    std::string ValueText(TChartSeries *S, int Index);
    int SymbolWidth();
    bool autoPosition_ = true, clipText_ = true, inverted_ = false;
    int left_ = 0, top_ = 0;
    std::unique_ptr<TChartPen> columnPen_;
    std::unique_ptr<TTeeFont> font_;
    std::unique_ptr<TTableLegend> legend_;
};
