// The data-aware grid on which the windows show the tables of their databases.
//
// TCustomDBGrid is the painted data grid: columns bound to the fields of a data source
// (titles, widths, alignment, read-only columns; the fields' display formats), a title
// row and an indicator column, a window of buffered records kept by its data link that
// scrolls record by record, keyboard and mouse navigation, and an in-place editor that
// enters edit state, writes the field and cancels with Escape.
//
// TRzDBGrid adds the library's look: background colours that follow the state, its own
// frame (hot-tracked), line colours of its own for the fixed and the data cells, fixed
// cells outlined flat, alternate row shading, quick compare and its own DefaultDrawing
// switch, and scroll-bar steps that move the current record by one.
#pragma once

#include "controls/RzEdit.h"
#include "platform/db/DB.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RzDBGrid {
enum TDBGridOption { dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
                     dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect };
enum TRzQuickCompareOperation { qcoEqual, qcoLessThan, qcoLessThanOrEqual, qcoGreaterThan, qcoGreaterThanOrEqual,
                                qcoNotEqual };
// Scroll codes of the vertical scroll bar.
enum TScrollCode { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                   SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8 };
} // namespace RzDBGrid
using RzDBGrid::TDBGridOption;
using RzDBGrid::TRzQuickCompareOperation;
using RzDBGrid::TScrollCode;
using TDBGridOptions = TSet<TDBGridOption>;

class TCustomDBGrid;

class TColumnTitle {
public:
    // Empty: the field's display label (or its name).
    std::string Caption;
    TAlignment Alignment = Controls::taLeftJustify;
};

class TColumn {
public:
    explicit TColumn(TCustomDBGrid *Grid) : grid_(Grid) {}
    std::string FieldName;
    TColumnTitle Title;
    // Empty text; 0: the default width.
    int Width = 0;
    bool ReadOnly = false;
    bool Visible = true;
    TColor Color = clDefault;       // clDefault: the grid's colour
    bool HasAlignment = false;      // false: the field's alignment
    TAlignment Alignment = Controls::taLeftJustify;
    // The field of the grid's dataset named FieldName, nil when none.
    DB::TField *Field() const;
    // The caption shown in the title row.
    std::string TitleCaption() const;
    TAlignment ShownAlignment() const;

private:
    TCustomDBGrid *grid_;
};

using TDrawColumnCellEvent =
    std::function<void(TObject *Sender, const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State)>;

class TCustomDBGrid : public TCustomControl {
public:
    explicit TCustomDBGrid(TComponent *AOwner);
    ~TCustomDBGrid() override;

    DB::TDataSource *DataSource() const;
    void SetDataSource(DB::TDataSource *Value);
    DB::TDataSet *DataSet() const;

    // Columns from the form; without any, one column per visible field. Hidden columns keep
    // their index, as in the grid's column collection; only drawing and navigation skip them.
    int ColumnCount() const;
    TColumn *Columns(int Index) const;
    // The index of a column of this grid, -1 for any other.
    int ColumnIndex(const TColumn *Column) const;
    TColumn *AddColumn(const std::string &FieldName, const std::string &Title = {}, int Width = 0);
    void ClearColumns();
    // The column of the focused cell.
    int SelectedIndex() const { return selectedCol_; }
    void SetSelectedIndex(int Value);
    DB::TField *SelectedField() const;

    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions Value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor Value);
    TFont &TitleFont() { return *titleFont_; }
    int DefaultRowHeight() const;
    int DefaultColWidth = 64;

    // ---- geometry
    int TitleHeight() const;
    int IndicatorWidth() const;
    int VisibleRowCount() const;
    // The rectangle of a data cell (Row: place in the record window) or, with Row -1, of a title.
    TRect CellRect(int Col, int Row) const;
    // Column and row under a client point (row -1: title row; column -1: indicator).
    bool MouseToCell(int X, int Y, int &Col, int &Row) const;
    // The place of the current record in the shown window.
    int Row() const;
    // The number of data rows shown now.
    int ShownRowCount() const;

    // ---- editing
    bool EditorMode() const;
    void SetEditorMode(bool Value);
    TCustomEdit *InplaceEditor() const;
    // Whether the focused cell may be edited now.
    bool CanEditCell() const;
    // Whether the focused cell may be changed now, putting its record into edit state
    // when it is not yet.
    bool CanEditModify();
    // Posts the record being edited or inserted (raises what the post raises).
    void PostRow();
    // Writes the editor's pending text into the field (raises what the field raises).
    void UpdateEditorData();

    // ---- scrolling
    virtual void Scroll(TScrollCode Code, int Position = 0);

    TDrawColumnCellEvent OnDrawColumnCell;
    TNotifyEvent OnColEnter;
    std::function<void(TColumn *)> OnTitleClick;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    void CMExit() override;
    // Typed characters edit the cells, and Tab moves between them.
    bool WantsChars() const override { return options_.Contains(RzDBGrid::dgEditing); }
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

    // Called by the data link.
    virtual void LinkActive();
    virtual void DataChanged();
    virtual void RecordChanged(DB::TField *Field);
    virtual void EditingChanged();
    virtual void UpdateData();
    virtual void LayoutChanged();
    virtual void Scrolled(int Distance);

protected:
    friend class TColumn;
    friend class TDBGridInplaceEdit;
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void CMFontChanged() override;

    // Inset of the grid's content from its edges (room for the border or the frame).
    virtual int BorderInset() const { return 1; }
    virtual void PaintBorder(TCanvas &C);
    // Draws one data cell; the brush and font are set for it.
    virtual void DrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State);
    // Writes the field's display text into the cell.
    void DefaultDrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State);
    // Whether the cell is drawn highlighted.
    bool HighlightCell(int DataCol, int DataRow, TGridDrawState State) const;
    virtual void GridLineColors(bool FixedArea, TColor &Line, TColor &Background) const;
    virtual void BeforeCellFill(TCanvas &C, int Col, int Row, TGridDrawState State);
    void PaintIndicator(TCanvas &C, int Row, const TRect &R);
    void MoveCol(int Col);
    void ShowEditor(const std::string *FirstChar = nullptr);
    void HideEditor();
    void PlaceEditor();
    bool MoveRecord(int Distance);
    std::vector<TColumn *> shownColumns() const;
    int shownCount() const { return static_cast<int>(shownColumns().size()); }
    void RebuildDefaultColumns();
    // Data link of the grid.
    class TGridDataLink;
    std::unique_ptr<TGridDataLink> link_;
    int leftCol_ = 0;

private:
    std::vector<std::unique_ptr<TColumn>> columns_;
    std::vector<std::unique_ptr<TColumn>> defaultColumns_;
    TDBGridOptions options_{RzDBGrid::dgEditing, RzDBGrid::dgTitles, RzDBGrid::dgIndicator, RzDBGrid::dgColumnResize, RzDBGrid::dgColLines, RzDBGrid::dgRowLines, RzDBGrid::dgTabs,
                            RzDBGrid::dgConfirmDelete, RzDBGrid::dgCancelOnExit};
    bool readOnly_ = false;
    TColor fixedColor_ = clBtnFace;
    std::unique_ptr<TFont> titleFont_;
    int selectedCol_ = 0;
    class TDBGridInplaceEdit *editor_ = nullptr;
    bool editorModified_ = false;
    bool showingEditor_ = false;
};

class TRzDBGrid;

// The quick-compare settings of a grid: every row whose value in FieldName compares with
// FieldValue by Operation is drawn in Color and FontColor.
class TRzDBGridQuickCompare : public TPersistent {
public:
    explicit TRzDBGridQuickCompare(TRzDBGrid *Grid) : grid_(Grid) {}
    bool Active() const { return active_; }
    void SetActive(bool Value);
    const std::string &FieldName() const { return fieldName_; }
    void SetFieldName(const std::string &Value);
    const DB::TFieldValue &FieldValue() const { return fieldValue_; }
    void SetFieldValue(const DB::TFieldValue &Value);
    TRzQuickCompareOperation Operation() const { return operation_; }
    void SetOperation(TRzQuickCompareOperation Value);
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor Value);
    // Whether a value satisfies the comparison (a null value never does).
    bool Matches(const DB::TFieldValue &V) const;
    void Assign(TPersistent *Source) override;

private:
    void Changed();
    TRzDBGrid *grid_;
    bool active_ = false;
    std::string fieldName_;
    DB::TFieldValue fieldValue_ = 1LL;
    TRzQuickCompareOperation operation_ = RzDBGrid::qcoEqual;
    TColor color_ = 0x996666;
    TColor fontColor_ = 0xFFFFFF;
};

class TRzDBGrid : public TRzFramed<TCustomDBGrid> {
public:
    explicit TRzDBGrid(TComponent *AOwner);
    ~TRzDBGrid() override;

    TColor FixedLineColor() const { return fixedLineColor_; }
    void SetFixedLineColor(TColor Value);
    TColor LineColor() const { return lineColor_; }
    void SetLineColor(TColor Value);
    bool AltRowShading() const { return altRowShading_; }
    void SetAltRowShading(bool Value);
    TColor AltRowShadingColor() const { return altRowShadingColor_; }
    void SetAltRowShadingColor(TColor Value);
    bool AltRowShadingFixed() const { return altRowShadingFixed_; }
    void SetAltRowShadingFixed(bool Value);
    TRzDBGridQuickCompare &QuickCompare() { return *quickCompare_; }
    void SetQuickCompare(TRzDBGridQuickCompare *Value);
    // True: the grid writes the cells itself and OnDrawColumnCell never fires.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool Value);
    // The colour the data lines are drawn in.
    TColor DataLineColor() const;

    void Scroll(TScrollCode Code, int Position = 0) override;
    void Scrolled(int Distance) override;

protected:
    int BorderInset() const override;
    void PaintBorder(TCanvas &C) override;
    void DrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State) override;
    void GridLineColors(bool FixedArea, TColor &Line, TColor &Background) const override;
    void InvalidateFrame() override { Invalidate(); }

private:
    TColor fixedLineColor_ = clBtnShadow;
    TColor lineColor_ = clBtnFace;
    bool altRowShading_ = false;
    TColor altRowShadingColor_ = 0xEBF5EB;
    bool altRowShadingFixed_ = true;
    bool defaultDrawing_ = true;
    std::unique_ptr<TRzDBGridQuickCompare> quickCompare_;
};
