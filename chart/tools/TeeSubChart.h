// Whole charts inside a chart: each inner chart has its own series, axes and settings,
// lies at a rectangle of the host chart's pixels, is drawn after the host and hears the
// mouse where it lies. The inner charts are stored with the tool.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <memory>

class TSubChart;
class TSubChartTool;
class TChartEditorPanel;
class TListBox;

namespace TeeSubChart {
// Registers the tool, its inner chart class and its editor, once.
void Register();
// How deeply stored sub-charts may nest inside each other's charts.
inline constexpr int MaxNesting = 3;
} // namespace TeeSubChart

// A chart that lives inside a sub-chart item: it repaints its host instead of itself.
class TInnerChart : public TChart {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TInnerChart(TComponent *AOwner);
    ~TInnerChart() override;
    // The item that shows this chart; nullptr when none does.
    TSubChart *Item() const { return item_; }
    void Invalidate() override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TComponent *GetParentComponent() const override;
    // A sub-chart tool shows this chart in one of its items; any other parent is ignored.
    void SetParentComponent(TComponent *AParent) override;

private:
    friend class TSubChart;
    TSubChart *item_ = nullptr;
};

class TSubChart : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
public:
    explicit TSubChart(TCollection *Collection);
    ~TSubChart() override;

    TSubChartTool *Tool() const { return tool_; }
    // The inner chart, made when there is none.
    TInnerChart *Chart();
    // Copies the settings of Value into the inner chart.
    void SetChart(TChart *Value);
    // Whether the item frees its chart: only a chart it made itself. A chart that another
    // component owns is shown but never freed, and forgotten when it goes.
    bool OwnsChart() const { return owned_; }
    TInnerChart *ChartIfAny() const { return chart_; }

    int Left() { return Chart()->Left(); }
    void SetLeft(int v) { Chart()->SetLeft(v); }
    int Top() { return Chart()->Top(); }
    void SetTop(int v) { Chart()->SetTop(v); }
    int Width() { return Chart()->Width(); }
    void SetWidth(int v) { Chart()->SetWidth(v); }
    int Height() { return Chart()->Height(); }
    void SetHeight(int v) { Chart()->SetHeight(v); }
    TRect BoundsRect() { return Chart()->BoundsRect(); }

    // "InnerChart": the inner chart as a chart stream with its series' points. A stream
    // that holds no valid chart changes nothing.
    void DefineProperties(TFiler *Filer) override;
    // The place is stored with the chart: here for a chart of the item's own, with the
    // chart otherwise.
    std::optional<bool> PropStored(std::string_view name) const override;
    void Assign(TPersistent *Source) override;

private:
    friend class TInnerChart;
    friend class TSubChartTool;
    // Reads the inner chart; Outer, the chart reader of the stream it is stored in, decides
    // what the inner chart cannot take (without one it is skipped).
    void ReadChart(TStream &Stream, TReader *Outer = nullptr);
    void WriteChart(TStream &Stream);
    void Adopt(TInnerChart *Value, bool Owned);
    void Release();
    // The tool whose collection owns the item: it goes before its tool does.
    TSubChartTool *tool_ = nullptr;
    TInnerChart *chart_ = nullptr;
    bool owned_ = false;
};

class TChartCollection : public TCollection {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartCollection(TSubChartTool *Owner);
    TSubChart *Chart(int Index) const { return static_cast<TSubChart *>(Items(Index)); }
    TSubChart *AddChart() { return static_cast<TSubChart *>(Add()); }
};

class TSubChartTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartCollection *Charts READ Charts WRITE SetCharts)
public:
    explicit TSubChartTool(TComponent *AOwner);
    ~TSubChartTool() override;

    TChartCollection *Charts() const { return charts_.get(); }
    void SetCharts(TChartCollection *v) { charts_->Assign(v); }
    // True while the inner charts are drawn onto the host, whose repaints they then
    // must not ask for.
    bool Drawing() const { return drawing_; }

    void CopyFrom(TCustomChartElement *Source) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string EditorClassName() const override { return "TSubChartEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(204); }
    std::string DescriptionText() const override { return TeeProTexts::Text(205); }

private:
    std::unique_ptr<TChartCollection> charts_;
    bool drawing_ = false;
};

// The list of inner charts with add, delete, rename and move buttons; the chosen chart's
// place on "Position" and the whole chart editor for it on "Chart".
class TSubChartEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSubChartEditor(TComponent *AOwner);
    TSubChartTool *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    // The chart editor shown for the chosen chart; nullptr before one is chosen.
    TChartEditorPanel *EditorPanel() const { return panel_; }
    // The chosen item; nullptr when none.
    TSubChart *Current() const;

    Q_INVOKABLE void LBChartsClick(TObject *Sender);
    Q_INVOKABLE void BAddClick(TObject *Sender);
    Q_INVOKABLE void BDeleteClick(TObject *Sender);
    Q_INVOKABLE void BRenameClick(TObject *Sender);
    Q_INVOKABLE void BUpClick(TObject *Sender);
    Q_INVOKABLE void BDownClick(TObject *Sender);
    Q_INVOKABLE void EBoundsChange(TObject *Sender);
    Q_INVOKABLE void CBTranspClick(TObject *Sender);
    Q_INVOKABLE void PageControl1Change(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void FormShow();
    void FillList();
    void EnableControls();
    void Exchange(int Offset);
    static std::string DisplayName(TSubChart *Item, int Index);
    TListBox *List() const;
    THeld<TSubChartTool> tool_;
    TChartEditorPanel *panel_ = nullptr;
    bool showing_ = false;
};
