// The chart data grid: the points of one series, or of every series of a chart, as an
// editable table (one row per point index; columns for labels, point colours, X values
// and every further value list). What the user types goes into the series at once.
#pragma once

#include "chart/editor/TeeNavigator.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/Grids.h"

#include <functional>
#include <string>
#include <vector>

namespace ZezIdadeGrid {
Q_NAMESPACE
enum TChartGridShow { cgsAuto, cgsNo, cgsYes };
Q_ENUM_NS(TChartGridShow)
} // namespace ZezIdadeGrid

class TChartGridNavigator;
using TEditingCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &Allow)>;

class TCustomChartGrid : public TCustomGrid, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomChartGrid(TComponent *AOwner);
    ~TCustomChartGrid() override;

    TCustomChart *Chart() const { return chart_; }
    void SetChart(TCustomChart *Value);
    TChartSeries *Series() const { return series_; }
    void SetSeries(TChartSeries *Value);
    bool ShowColors() const { return showColors_; }
    void SetShowColors(bool Value);
    bool ShowLabels() const { return showLabels_; }
    void SetShowLabels(bool Value);
    ZezIdadeGrid::TChartGridShow ShowXValues() const { return showX_; }
    void SetShowXValues(ZezIdadeGrid::TChartGridShow Value);
    bool SeriesTitleRow() const { return titleRow_; }
    void SetSeriesTitleRow(bool Value);
    void SetReadOnly(bool Value);
    bool ReadOnly() const { return !Options().Contains(Grids::goEditing); }
    bool XYZMode() const { return xyz_; }
    void SetXYZMode(bool Value);
    // The series the matrix view shows: the grid's series when it has Z values, else
    // the chart's first series with Z values.
    TChartSeries *ZSeries() const;
    // The point a matrix cell shows, -1 for none.
    int MatrixPoint(int ACol, int ARow) const;

    bool AllowSeriesColor = true;
    bool AllowInsertSeries = false;

    int HeaderRowCount() const { return titleRow_ || xyz_ ? 2 : 1; }
    int ColorColumn() const { return showColors_ ? 1 : -1; }
    int LabelsColumn() const { return showLabels_ ? (showColors_ ? 2 : 1) : -1; }

    void RecalcDimensions();
    void Rebuild();
    void AppendRow();
    void InsertRow();
    void DeleteRow();
    void StartEdit();
    void EndEdit(bool Cancel);
    void ChooseColor();
    void SetCurrentColor(TColor Value);
    // The series of the colour cell under the cursor and its point colour (clNone when
    // it has no such point); nil outside the colour column.
    TChartSeries *CurrentColorSeries(TColor &Color);
    // The series shown, in column order (series being destroyed are left out).
    std::vector<TChartSeries *> ShownSeries() const;
    // The series and value list a column shows; false for other columns.
    bool ColumnSeries(int ACol, TChartSeries *&Series, TChartValueList *&List) const;
    std::string CellText(int ACol, int ARow) { return GetEditText(ACol, ARow); }
    // Stores a cell's text as a user's typing does.
    void ApplyText(int ACol, int ARow, const std::string &Text) { SetEditText(ACol, ARow, Text); }

    TNotifyEvent OnChangeColor;
    TEditingCellEvent OnEditingCell;
    TSetEditEvent OnSetEditText;

    void TeeEvent(TTeeEvent &Event) override;
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

protected:
    friend class TChartGridNavigator;
    void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string &Value) override;
    bool CanEditShow() const override;
    bool CanEditModify() override;
    void ShowEditor(const std::string *FirstChar = nullptr) override;
    void HideEditor() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    TCustomAxisPanel *ListenedChart() const;
    void Unbind();
    void RefreshNavigator();
    bool XFlag(TChartSeries *s) const;
    int PointIndex(int ARow) const { return ARow - HeaderRowCount(); }
    TChartSeries *SeriesOfColorCell() const;
    TChartSeries *ColorColumnSeries() const;
    TChartSeries *RowSeries(int ACol) const;
    void RecalcMatrix();
    void DrawSeriesTitle(TChartSeries *Series, const TRect &ARect);
    // Widens each column whose header cell holds a series' title to the title's width.
    void FitSeriesTitles();
    void FitSeriesTitle(int ACol, TChartSeries *Series);
    void SetMatrixText(int ACol, int ARow, const std::string &Value);
    bool IsSymbolCell(int ACol, int ARow, int X, int Y) const;
    // A double click at X, Y on a series symbol picks that series' colour; false elsewhere.
    bool SymbolDoubleClicked(int X, int Y);
    // Converts a value cell's text; false (and a message shown) when it is no number or date.
    bool ConvertText(TChartValueList *List, const std::string &Text, double &Value, std::string &Error) const;
    void RepaintShown();

    TCustomChart *chart_ = nullptr;
    TChartSeries *series_ = nullptr;
    TCustomAxisPanel *seriesChart_ = nullptr;
    bool showColors_ = false, showLabels_ = true;
    ZezIdadeGrid::TChartGridShow showX_ = ZezIdadeGrid::cgsAuto;
    bool titleRow_ = true;
    bool xyz_ = false;
    std::vector<TChartSeries *> xFlagged_;
    std::string oldText_;
    bool newCell_ = false;
    // The editor holds a text that is no value; it is refused when the editor closes.
    bool pendingInvalid_ = false;
    std::string pendingError_;
    bool refusing_ = false;
    TChartGridNavigator *navigator_ = nullptr;
    TChartSeries *leaving_ = nullptr;
    bool doubleClicked_ = false;
    // The row a move has been allowed to, until the move has hidden the editor.
    int movingTo_ = -1;
    // The matrix view's distinct X (columns) and Z (rows) values.
    std::vector<double> xs_, zs_;
};

class TChartGrid : public TCustomChartGrid {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(bool ShowColors READ ShowColors WRITE SetShowColors)
    Q_PROPERTY(bool ShowLabels READ ShowLabels WRITE SetShowLabels)
    Q_PROPERTY(ZezIdadeGrid::TChartGridShow ShowXValues READ ShowXValues WRITE SetShowXValues)
    Q_PROPERTY(GridOptionSet::TGridOptions Options READ PublishedOptions WRITE SetPublishedOptions)
    Q_PROPERTY(TColor FixedColor READ FixedColor WRITE SetFixedColor)
public:
    explicit TChartGrid(TComponent *AOwner) : TCustomChartGrid(AOwner) { RecordDefaults(); }
};

class TChartGridNavigator : public TCustomTeeNavigator {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartGridNavigator(TComponent *AOwner);
    ~TChartGridNavigator() override;
    TCustomChartGrid *Grid() const { return grid_; }
    void SetGrid(TCustomChartGrid *Value);
    void EnableButtons() override;
    // The buttons as they are with Row current.
    void EnableButtonsAt(int Row);
    void BtnClick(int Index) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TCustomChartGrid *grid_ = nullptr;
};
