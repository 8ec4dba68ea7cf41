// A second legend on the chart, listing the values of one chosen series at a place of
// its own, with every setting of the chart's main legend.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeToolSeriesEdit.h"

#include <memory>

class TFormTeeLegend;

namespace TeeExtraLegendTool {
// Registers the tool and its editor, once.
void Register();
} // namespace TeeExtraLegendTool

class TExtraLegendTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartLegend *Legend READ Legend WRITE SetLegend)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
public:
    explicit TExtraLegendTool(TComponent *AOwner);
    ~TExtraLegendTool() override;

    // Made on first use, for the tool's chart (or none).
    TChartLegend *Legend();
    void SetLegend(TChartLegend *v) { Legend()->Assign(v); }

    void SetSeries(TChartSeries *s) override;
    // Reads the legend's place as older charts stored it with the tool ("LegendLeft",
    // "LegendTop"); the legend stores it itself.
    void DefineProperties(TFiler *Filer) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int Stage) override;
    std::string EditorClassName() const override { return "TExtraLegendEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(113); }
    std::string DescriptionText() const override { return TeeProTexts::Text(174); }

private:
    std::unique_ptr<TChartLegend> MakeLegend(TCustomAxisPanel *Chart);
    std::unique_ptr<TChartLegend> legend_;
};

class TExtraLegendEditor : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TExtraLegendEditor(TComponent *AOwner);
    // The chart editor's legend page, bound to the tool's legend.
    TFormTeeLegend *LegendPage() const { return page_; }

protected:
    void FillControls() override;

private:
    TFormTeeLegend *page_ = nullptr;
};
