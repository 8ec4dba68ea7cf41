// The list of a chart's series that the chart editor shows: one row per series with
// its gallery icon, an "active" check box, its colour and its title; the user reorders,
// activates, recolours, renames, adds, clones, deletes and retypes series through it.
// It listens to the chart's events to stay in step with it.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TChartListBox;

using TNotifySeriesEvent = std::function<void(TChartListBox *Sender, TChartSeries *Series)>;
using TChangeOrderEvent = std::function<void(TChartListBox *Sender, TChartSeries *Series1, TChartSeries *Series2)>;

class TChartListBox : public TCustomControl, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowAddSeries MEMBER AllowAddSeries)
    Q_PROPERTY(bool AllowDeleteSeries MEMBER AllowDeleteSeries)
    Q_PROPERTY(bool AskDelete MEMBER AskDelete)
    Q_PROPERTY(Chart::TCheckBoxesStyle CheckStyle READ CheckStyle WRITE SetCheckStyle)
    Q_PROPERTY(bool EnableChangeColor MEMBER EnableChangeColor)
    Q_PROPERTY(bool EnableDragSeries MEMBER EnableDragSeries)
    Q_PROPERTY(bool EnableChangeType MEMBER EnableChangeType)
    Q_PROPERTY(bool FontSeriesColor MEMBER FontSeriesColor)
    Q_PROPERTY(bool ShowActiveCheck READ ShowActiveCheck WRITE SetShowActiveCheck)
    Q_PROPERTY(bool ShowSeriesColor READ ShowSeriesColor WRITE SetShowSeriesColor)
    Q_PROPERTY(bool ShowSeriesIcon READ ShowSeriesIcon WRITE SetShowSeriesIcon)
    Q_PROPERTY(bool ShowSeriesTitle READ ShowSeriesTitle WRITE SetShowSeriesTitle)
    Q_PROPERTY(bool MultiSelect MEMBER MultiSelect)
public:
    enum TColumn { colIcon, colCheck, colColor, colTitle };

    explicit TChartListBox(TComponent *AOwner);
    ~TChartListBox() override;

    bool AllowAddSeries = true;
    bool AllowDeleteSeries = true;
    bool AskDelete = true;
    bool EnableChangeColor = true;
    bool EnableDragSeries = true;
    bool EnableChangeType = true;
    bool FontSeriesColor = false;
    bool MultiSelect = true;
    TCheckBoxesStyle CheckStyle() const { return checkStyle_; }
    void SetCheckStyle(TCheckBoxesStyle Value);
    bool ShowActiveCheck() const { return columns_[colCheck].Visible; }
    void SetShowActiveCheck(bool Value) { ShowColumn(colCheck, Value); }
    bool ShowSeriesColor() const { return columns_[colColor].Visible; }
    void SetShowSeriesColor(bool Value) { ShowColumn(colColor, Value); }
    bool ShowSeriesIcon() const { return columns_[colIcon].Visible; }
    void SetShowSeriesIcon(bool Value) { ShowColumn(colIcon, Value); }
    bool ShowSeriesTitle() const { return columns_[colTitle].Visible; }
    void SetShowSeriesTitle(bool Value) { ShowColumn(colTitle, Value); }
    // The x of a column: the widths of the visible columns before it.
    int ColumnOffset(TColumn Column) const;
    static constexpr int ItemHeight = 24;

    TCustomChart *Chart() const { return chart_; }
    void SetChart(TCustomChart *Value);
    // Rows show component names instead of titles.
    bool Names() const { return names_; }
    void SetNames(bool Value);
    // Only the series of this group are listed (none: all).
    TSeriesGroup *Group() const { return group_; }
    void SetGroup(TSeriesGroup *Value);
    // Another list kept equal to the rows.
    TStrings *OtherItems = nullptr;
    // Draws the symbols of series without a chart.
    TCustomAxisPanel *ReferenceChart = nullptr;

    // The rows: titles with their series as objects.
    const TStringList &Items() const { return items_; }
    int ItemIndex() const { return items_.Count() ? itemIndex_ : -1; }
    void SetItemIndex(int Value);
    bool Selected(int Row) const;
    void SetSelected(int Row, bool Value);
    int SelCount() const;
    TChartSeries *SeriesAt(int Row) const;
    // The row under a client point, -1 when none.
    int RowAt(int Y) const;
    TColumn ColumnAt(int X) const;

    void ClearItems();
    // A row put in by hand, for series that belong to no chart (a map's shapes).
    void AddRow(const std::string &Text, TChartSeries *Series);
    void SetRowText(int Row, const std::string &Text);
    TChartSeries *SelectedSeries() const;
    void FillSeries(TChartSeries *Current);
    void Refill();
    void SelectRow(int Row);
    bool AnySelected();
    void MoveUp();
    void MoveDown();
    bool DeleteSelected();
    void CloneSelected();
    TChartSeries *AddSeries();
    void ChangeType();
    bool RenameSeries();
    void EditTitleInPlace();
    void SelectAll();
    TEdit *TitleEditor() const { return titleEditor_; }

    TNotifySeriesEvent OnChangeActive;
    TNotifySeriesEvent OnChangeColor;
    TChangeOrderEvent OnChangeOrder;
    TNotifyEvent OnOtherItemsChange;
    TNotifyEvent OnRefresh;
    TNotifySeriesEvent OnRemovedSeries;
    std::function<void(TChartListBox *Sender, int Row)> OnDblClickSeries;

    void TeeEvent(TTeeEvent &Event) override;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyUp(std::uint16_t &Key, TShiftState Shift) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    struct TColumnInfo {
        int Width;
        bool Visible;
    };
    void ShowColumn(TColumn Column, bool Visible);
    void DrawRow(TCanvas &Canvas, int Row, const TRect &R);
    void Exchange(int A, int B);
    void Changed();
    void CloseTitleEditor(bool Keep);
    void ScrollIntoView(int Row);
    void AdoptLegendCheckStyle();
    int RowOf(const TChartSeries *Series) const;
    std::string RowText(TChartSeries *Series) const;

    TCustomChart *chart_ = nullptr;
    TCheckBoxesStyle checkStyle_ = Chart::cbsCheck;
    TColumnInfo columns_[4] = {{26, true}, {16, true}, {26, true}, {216, true}};
    bool names_ = false;
    TSeriesGroup *group_ = nullptr;
    TStringList items_;
    std::vector<bool> selected_;
    int itemIndex_ = -1;
    int topIndex_ = 0;
    int anchor_ = -1;
    int dragRow_ = -1;
    bool fromDoubleClick_ = false;
    TPoint hit_;
    TEdit *titleEditor_ = nullptr;
    bool destroying_ = false;
};

namespace TeeLisB {
// Filled by the series gallery: a new series for the chart (nullptr when the user
// cancelled), and the class to change series into (empty when cancelled).
inline std::function<TChartSeries *(TComponent *Owner, TCustomChart *Chart, TChartSeries *Current)> AddSeriesHook;
inline std::function<TTeeClassRef(TComponent *Owner, TChartSeries *Series)> ChangeSeriesTypeHook;
} // namespace TeeLisB
