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
    cetMain, cetGeneral, cetAxis, cetTitles, cetLegend, cetPanel, cetPaging, cetWalls, cet3D,
    cetSeriesGeneral, cetSeriesMarks, cetAllSeries, cetSeriesData, cetExport, cetExportNative, cetTools,
    cetPrintPreview
};
Q_ENUM_NS(TChartEditorTab)
enum TChartEditorOption {
    ceAdd, ceDelete, ceChange, ceClone, ceDataSource, ceTitle, ceHelp, ceGroups, ceGroupAll, ceOrderSeries,
    ceAskDelete
};
Q_ENUM_NS(TChartEditorOption)
} // namespace TeeEdit

using TChartEditorHiddenTabs = TSet<TeeEdit::TChartEditorTab>;
using TChartEditorOptions = TSet<TeeEdit::TChartEditorOption>;

namespace TeeEdit {
// Everything but series groups.
inline const TChartEditorOptions DefaultOptions{ceAdd,  ceDelete,   ceChange,   ceClone,       ceDataSource, ceTitle,
                                                ceHelp, ceGroupAll, ceOrderSeries, ceAskDelete};
} // namespace TeeEdit

class TCustomChartEditor : public TComponent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomChartEditor(TComponent *AOwner);
    ~TCustomChartEditor() override;

    TCustomChart *Chart() const { return chart_; }
    virtual void SetChart(TCustomChart *Value);
    virtual void Execute() {}

    // The Sender is the editor dialog.
    TNotifyEvent OnClose;
    TNotifyEvent OnShow;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TCustomChart *chart_ = nullptr;
};

class TChartEditor : public TCustomChartEditor {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutoRepaint MEMBER AutoRepaint)
    Q_PROPERTY(TeeEdit::TChartEditorTab DefaultTab MEMBER DefaultTab)
    Q_PROPERTY(bool HighLightTabs MEMBER HighLightTabs)
    Q_PROPERTY(int PixelsPerInch MEMBER PixelsPerInch)
    Q_PROPERTY(bool RememberPosition MEMBER RememberPosition)
    Q_PROPERTY(std::string Title MEMBER Title)
    Q_PROPERTY(bool TreeView MEMBER TreeView)
public:
    explicit TChartEditor(TComponent *AOwner);
    ~TChartEditor() override;

    bool AutoRepaint = true;
    TeeEdit::TChartEditorTab DefaultTab = TeeEdit::cetMain;
    TChartEditorHiddenTabs HideTabs;
    bool HighLightTabs = false;
    TChartEditorOptions Options = TeeEdit::DefaultOptions;
    int PixelsPerInch = 0;
    bool RememberPosition = false;
    std::string Title;
    bool TreeView = false;
    TChangeOrderEvent OnChangeSeriesOrder;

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
    TChartEditForm *dialog_ = nullptr;
};

// A panel that holds the editor dialog, borderless and always present, for a chart.
class TChartEditorPanel : public TPanel {
    Q_GADGET
    VELMORA_CLASS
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
    TChartEditForm *editor_ = nullptr;
};
