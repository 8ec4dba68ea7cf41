// The chart editor as a component of a window: the window sets the chart and calls
// Execute, which shows the editor dialog modally with the component's settings.
#pragma once

#include "chart/editor/TeeLisB.h"
#include "chart/engine/Chart.h"
#include "platform/Classes.h"
#include "platform/widgets/ExtCtrls.h"

#include <functional>
#include <string>

class TChartEditForm;

namespace TeeEdit {
Q_NAMESPACE
enum TChartEditorTab {
    // The order matters: cetMain to cet3D are 0 to 8, and the dialog uses those ordinals both as
    // indexes into its table of sub sheets and as page indexes. A value inserted among them shifts
    // the pages, and the published bits below must move with it.
    cetMain, cetGeneral, cetAxis, cetTitles, cetLegend, cetPanel, cetPaging, cetWalls, cet3D,
    cetSeriesGeneral, cetSeriesMarks, cetAllSeries, cetSeriesData, cetExport, cetExportNative, cetTools,
    cetPrintPreview
};
Q_ENUM_NS(TChartEditorTab)
enum TChartEditorOption {
    // Each ordinal gives the bit number in the published set, so ceAskDelete, the eleventh value,
    // is bit 10.
    ceAdd, ceDelete, ceChange, ceClone, ceDataSource, ceTitle, ceHelp, ceGroups, ceGroupAll, ceOrderSeries,
    ceAskDelete
};
Q_ENUM_NS(TChartEditorOption)
} // namespace TeeEdit

using TChartEditorHiddenTabs = TSet<TeeEdit::TChartEditorTab>;
using TChartEditorOptions = TSet<TeeEdit::TChartEditorOption>;

// The hidden tabs and the options as published sets ("[cetGeneral, cetPaging]"): each
// element is the bit 1 << its ordinal, so the bits are those of the sets above.
namespace ChartEditorSets {
Q_NAMESPACE
enum TChartEditorTab {
    // Worked through: cetGeneral is ordinal 1 and cetPaging ordinal 6, so the set of both is 2 +
    // 64 = 66 in either representation.
    cetMain = 1 << 0, cetGeneral = 1 << 1, cetAxis = 1 << 2, cetTitles = 1 << 3, cetLegend = 1 << 4,
    cetPanel = 1 << 5, cetPaging = 1 << 6, cetWalls = 1 << 7, cet3D = 1 << 8, cetSeriesGeneral = 1 << 9,
    cetSeriesMarks = 1 << 10, cetAllSeries = 1 << 11, cetSeriesData = 1 << 12, cetExport = 1 << 13,
    cetExportNative = 1 << 14, cetTools = 1 << 15, cetPrintPreview = 1 << 16
};
Q_DECLARE_FLAGS(TChartEditorHiddenTabs, TChartEditorTab)
Q_FLAG_NS(TChartEditorHiddenTabs)
enum TChartEditorOption {
    ceAdd = 1 << 0, ceDelete = 1 << 1, ceChange = 1 << 2, ceClone = 1 << 3, ceDataSource = 1 << 4,
    ceTitle = 1 << 5, ceHelp = 1 << 6, ceGroups = 1 << 7, ceGroupAll = 1 << 8, ceOrderSeries = 1 << 9,
    ceAskDelete = 1 << 10
};
Q_DECLARE_FLAGS(TChartEditorOptions, TChartEditorOption)
Q_FLAG_NS(TChartEditorOptions)
} // namespace ChartEditorSets

namespace TeeEdit {
// Everything but series groups and the Help button: the program has no help to show.
inline const TChartEditorOptions DefaultOptions{ceAdd,   ceDelete,   ceChange,      ceClone,    ceDataSource,
                                                ceTitle, ceGroupAll, ceOrderSeries, ceAskDelete};
} // namespace TeeEdit

// Holds the link to the chart and the two dialog events; Execute does nothing here, so a derived
// class supplies the dialog.
class TCustomChartEditor : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TCustomChart *Chart READ Chart WRITE SetChart)
public:
    explicit TCustomChartEditor(TComponent *AOwner);
    ~TCustomChartEditor() override;

    TCustomChart *Chart() const { return chart_; }
    // Virtual so that TChartEditor can drop a series that does not belong to the new chart.
    virtual void SetChart(TCustomChart *Value);
    virtual void Execute() {}

    // The Sender is the editor dialog.
    TNotifyEvent OnClose;
    // Called once the tab, option and series settings are in the dialog but before it is
    // translated, scaled and shown, so a handler can still adjust them.
    TNotifyEvent OnShow;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    // Not owned; Notification resets it when the chart is destroyed.
    TCustomChart *chart_ = nullptr;
};

// Execute copies the published settings into a new dialog, so a change made while the dialog is
// open takes effect at the next Execute.
class TChartEditor : public TCustomChartEditor {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutoRepaint MEMBER AutoRepaint)
    Q_PROPERTY(TeeEdit::TChartEditorTab DefaultTab MEMBER DefaultTab)
    Q_PROPERTY(ChartEditorSets::TChartEditorHiddenTabs HideTabs READ PublishedHideTabs WRITE SetPublishedHideTabs)
    Q_PROPERTY(bool HighLightTabs MEMBER HighLightTabs)
    Q_PROPERTY(ChartEditorSets::TChartEditorOptions Options READ PublishedOptions WRITE SetPublishedOptions)
    Q_PROPERTY(int PixelsPerInch MEMBER PixelsPerInch)
    Q_PROPERTY(bool RememberPosition MEMBER RememberPosition)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(std::string Title MEMBER Title)
    Q_PROPERTY(bool TreeView MEMBER TreeView)
public:
    explicit TChartEditor(TComponent *AOwner);
    ~TChartEditor() override;

    // False holds the chart's own repainting while the dialog is open; Execute then restores the
    // chart's earlier value and invalidates it.
    bool AutoRepaint = true;
    TeeEdit::TChartEditorTab DefaultTab = TeeEdit::cetMain;
    TChartEditorHiddenTabs HideTabs;
    bool HighLightTabs = false;
    TChartEditorOptions Options = TeeEdit::DefaultOptions;
    // Zero leaves the dialog at its current density; another value is the density it is scaled to.
    int PixelsPerInch = 0;
    bool RememberPosition = false;
    std::string Title;
    bool TreeView = false;
    TChangeOrderEvent OnChangeSeriesOrder;

    ChartEditorSets::TChartEditorHiddenTabs PublishedHideTabs() const
    {
        // The highest bit in use is 16, so the set fits an int and the cast loses nothing.
        return ChartEditorSets::TChartEditorHiddenTabs::fromInt(int(HideTabs.Bits()));
    }
    void SetPublishedHideTabs(ChartEditorSets::TChartEditorHiddenTabs Value)
    {
        HideTabs = TChartEditorHiddenTabs::FromBits(std::uint64_t(Value.toInt()));
    }
    ChartEditorSets::TChartEditorOptions PublishedOptions() const
    {
        return ChartEditorSets::TChartEditorOptions::fromInt(int(Options.Bits()));
    }
    void SetPublishedOptions(ChartEditorSets::TChartEditorOptions Value)
    {
        Options = TChartEditorOptions::FromBits(std::uint64_t(Value.toInt()));
    }

    TChartSeries *Series() const { return series_; }
    void SetSeries(TChartSeries *Value);
    void SetChart(TCustomChart *Value) override;
    void Execute() override;

    // The dialog while Execute shows it, nullptr otherwise.
    TChartEditForm *Dialog() const { return dialog_; }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TChartSeries *series_ = nullptr;
    // Borrowed from the unique_ptr inside Execute and cleared before the form is destroyed.
    TChartEditForm *dialog_ = nullptr;
};

// A panel that holds the editor dialog, borderless and always present, for a chart.
class TChartEditorPanel : public TPanel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TCustomChart *Chart READ Chart WRITE SetChart)
public:
    explicit TChartEditorPanel(TComponent *AOwner);
    ~TChartEditorPanel() override;

    TCustomChart *Chart() const { return chart_; }
    void SetChart(TCustomChart *Value);
    TChartEditForm *Editor() const { return editor_; }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TCustomChart *chart_ = nullptr;
    // Created in the constructor with the panel as owner, so SetChart can use it without a null
    // check.
    TChartEditForm *editor_ = nullptr;
};
