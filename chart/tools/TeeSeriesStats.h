// A tool that draws nothing: it reports statistics of its series as lines of text.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeToolSeriesEdit.h"

#include <array>

#include <string>
#include <vector>

namespace TeeSeriesStats {
// Registers the tool and its editor, once.
void Register();
// The registered function class of that name; empty when none is registered.
TTeeClassRef RegisteredFunction(const std::string &ClassName);
} // namespace TeeSeriesStats

class TSeriesStatsTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
public:
    explicit TSeriesStatsTool(TComponent *AOwner);
    // Appends the statistics of the series to Lines; nothing without a series.
    void StatisticsText(std::vector<std::string> &Lines) const;

    std::string EditorClassName() const override { return "TSeriesStatsEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(201); }
    std::string DescriptionText() const override { return TeeProTexts::Text(185); }
};

// Tab "Stats": one check box per function series that follows the tool's series, each
// with a button that edits that series; tab "Info": the statistics text.
class TSeriesStatsEditor : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSeriesStatsEditor(TComponent *AOwner);
    Q_INVOKABLE void CBFunctionClick(TObject *Sender);
    Q_INVOKABLE void BEditClick(TObject *Sender);
    // The series of the box's function; nullptr when it has none yet.
    TChartSeries *FunctionSeries(int Box) const;
    static constexpr int BoxCount = 6;

protected:
    void FillControls() override;
    void SeriesChanged() override { FillControls(); }
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void RefreshInfo();
    int BoxOf(TObject *Control) const;
    std::array<TChartSeries *, BoxCount> made_{};
};
