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

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace RzDBGrid {
Q_NAMESPACE
enum TDBGridOption { dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
                     dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect };
Q_ENUM_NS(TDBGridOption)
enum TRzQuickCompareOperation { qcoEqual, qcoLessThan, qcoLessThanOrEqual, qcoGreaterThan, qcoGreaterThanOrEqual,
                                qcoNotEqual };
Q_ENUM_NS(TRzQuickCompareOperation)
} // namespace RzDBGrid

// Scroll codes of the vertical scroll bar: the grid's.
namespace RzDBGrid {
using Grids::TScrollCode;
using Grids::SB_LINEUP;
using Grids::SB_LINEDOWN;
using Grids::SB_PAGEUP;
using Grids::SB_PAGEDOWN;
using Grids::SB_THUMBPOSITION;
using Grids::SB_THUMBTRACK;
using Grids::SB_TOP;
using Grids::SB_BOTTOM;
using Grids::SB_ENDSCROLL;
} // namespace RzDBGrid

// The options as a published set ("[dgEditing, dgTitles]"): each element is the bit
// 1 << its ordinal, so the bits are those of TDBGridOptions.
namespace DBGridOptionSet {
Q_NAMESPACE
enum TDBGridOption {
    dgEditing = 1 << 0, dgAlwaysShowEditor = 1 << 1, dgTitles = 1 << 2, dgIndicator = 1 << 3,
    dgColumnResize = 1 << 4, dgColLines = 1 << 5, dgRowLines = 1 << 6, dgTabs = 1 << 7, dgRowSelect = 1 << 8,
    dgAlwaysShowSelection = 1 << 9, dgConfirmDelete = 1 << 10, dgCancelOnExit = 1 << 11, dgMultiSelect = 1 << 12
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_FLAG_NS(TDBGridOptions)
} // namespace DBGridOptionSet
Q_DECLARE_OPERATORS_FOR_FLAGS(DBGridOptionSet::TDBGridOptions)

using RzDBGrid::TDBGridOption;
using RzDBGrid::TRzQuickCompareOperation;
using RzDBGrid::TScrollCode;
using TDBGridOptions = TSet<TDBGridOption>;

class TCustomDBGrid;

class TColumnTitle : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Caption MEMBER Caption)
    Q_PROPERTY(Controls::TAlignment Alignment MEMBER Alignment)
public:
    TColumnTitle() { RecordDefaults(); }
    // Empty: the field's display label (or its name).
    std::string Caption;
    TAlignment Alignment = Controls::taLeftJustify;
    void Assign(TPersistent *Source) override;
};

// A column of the data grid, an item of its Columns collection.
class TColumn : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string FieldName MEMBER FieldName)
    Q_PROPERTY(TColumnTitle *Title READ TitleObject WRITE SetTitleObject)
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(bool ReadOnly MEMBER ReadOnly)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(TColor Color MEMBER Color)
    Q_PROPERTY(bool HasAlignment MEMBER HasAlignment)
    Q_PROPERTY(Controls::TAlignment Alignment MEMBER Alignment)
public:
    explicit TColumn(TCollection *Collection);
    std::string FieldName;
    TColumnTitle Title;
    // 0: the grid's default width.
    int Width = 0;
    bool ReadOnly = false;
    bool Visible = true;
    TColor Color = clDefault;       // clDefault: the grid's colour
    bool HasAlignment = false;      // false: the field's alignment
    TAlignment Alignment = Controls::taLeftJustify;
    // The grid the column belongs to.
    TCustomDBGrid *Grid() const;
    // The field of the grid's dataset named FieldName, nil when none.
    DB::TField *Field() const;
    // The caption shown in the title row.
    std::string TitleCaption() const;
    TAlignment ShownAlignment() const;
    std::string DisplayName() const override;
    void Assign(TPersistent *Source) override;
    TColumnTitle *TitleObject() { return &Title; }
    void SetTitleObject(TColumnTitle *Value) { Title.Assign(Value); }
};

using TDrawColumnCellEvent =
    std::function<void(TObject *Sender, const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State)>;

// The data grid on the platform's grid: grid column 0 is the indicator and grid row 0
// the titles when shown; the other rows are the data link's window of records, the
// other columns the shown columns. CellRect, MouseToCell, Col and Row are the grid's;
// DataCellRect and ActiveRow speak of shown columns and rows of the window.
class TCustomDBGrid : public TCustomGrid {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TCollection *Columns READ ColumnsObject)
    Q_PROPERTY(DB::TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(TColor FixedColor READ FixedColor WRITE SetFixedColor)
    Q_PROPERTY(DBGridOptionSet::TDBGridOptions Options READ PublishedOptions WRITE SetPublishedOptions)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TFont *TitleFont READ TitleFontObject WRITE SetTitleFontObject)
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
    TCollection *ColumnsObject() const { return columns_.get(); }
    // The index of a column of this grid, -1 for any other.
    int ColumnIndex(const TColumn *Column) const;
    TColumn *AddColumn(const std::string &FieldName, const std::string &Title = {}, int Width = 0);
    void ClearColumns();
    // The shown column of the focused cell.
    int SelectedIndex() const { return selectedCol_; }
    void SetSelectedIndex(int Value);
    DB::TField *SelectedField() const;

    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions Value);
    DBGridOptionSet::TDBGridOptions PublishedOptions() const
    {
        return DBGridOptionSet::TDBGridOptions::fromInt(int(options_.Bits()));
    }
    void SetPublishedOptions(DBGridOptionSet::TDBGridOptions Value)
    {
        SetOptions(TDBGridOptions::FromBits(std::uint64_t(Value.toInt())));
    }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    TFont &TitleFont() { return *titleFont_; }
    TFont *TitleFontObject() const { return titleFont_.get(); }
    void SetTitleFontObject(TFont *Value);
    std::optional<bool> PropStored(std::string_view Name) const override;

    // ---- geometry
    // Grid columns and rows before the data: the indicator column, the title row.
    int IndicatorOffset() const { return options_.Contains(RzDBGrid::dgIndicator) ? 1 : 0; }
    int TitleOffset() const { return options_.Contains(RzDBGrid::dgTitles) ? 1 : 0; }
    int TitleHeight() const;
    int IndicatorWidth() const;
    // The rectangle of a shown column's cell in a row of the record window; column -1 is
    // the indicator, row -1 the title row. Empty when out of view.
    TRect DataCellRect(int DataCol, int DataRow) const;
    // The place of the current record in the shown window (-1 while inactive).
    int ActiveRow() const;
    // The number of data rows shown now.
    int ShownRowCount() const;
    // Brings the grid's columns and rows in line with the columns, the options, the
    // font and the height.
    void UpdateLayout();

    // ---- editing
    bool CanEditCell() const;
    // Whether the focused cell may be changed now, putting its record into edit state
    // when it is not yet.
    bool CanEditModify() override;
    // Posts the record being edited or inserted (raises what the post raises).
    void PostRow();
    // Writes the editor's pending text into the field (raises what the field raises).
    void UpdateEditorData();
    void SetEditorMode(bool Value);

    // ---- scrolling
    virtual void Scroll(TScrollCode Code, int Position = 0);

    // The text a data cell of the column shows for the current record in a cell of that
    // width: the field's display text, or for a number too wide for the cell the same number
    // rounded to fewer significant digits, down to "#" signs when no digit fits.
    std::string ShownText(TColumn *Column, int CellWidth);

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
    void Loaded() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void CMFontChanged() override;
    TCustomEdit *CreateEditor() override;
    bool SelectCell(int ACol, int ARow) override;

    // Inset of the grid's content from its edges (room for the border or the frame).
    int BorderInset() const override { return 1; }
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
    void ShowEditor(const std::string *FirstChar = nullptr) override;
    void HideEditor() override;
    // Puts the editor over the focused cell with the field's text.
    void LoadEditor();
    bool MoveRecord(int Distance);
    // Down, and Tab past the last column: the next row, or a new one after the last.
    void NextRow();
    bool CanAppendRow() const;
    // Ctrl+Tab: the focus goes on to the window's next control (the previous with Shift).
    void LeaveGrid(bool Forward);
    std::vector<TColumn *> shownColumns() const;
    int shownCount() const { return static_cast<int>(shownColumns().size()); }
    void RebuildDefaultColumns();
    // The first shown column in view.
    int FirstShownColumn() const { return std::max(0, LeftCol() - IndicatorOffset()); }
    // The row of the record window being painted now (-1 outside painting).
    int PaintingRow() const { return paintRow_; }
    // Data link of the grid.
    class TGridDataLink;
    std::unique_ptr<TGridDataLink> link_;

    // The vertical bar runs through the records: it shows while they do not all fit, stands
    // at the current one, and its steps move the current record.
    TScrollInfo ScrollInfo(TScrollBarKind Kind) const override;
    bool NeedsScrollBar(TScrollBarKind Kind, const TRect &Area) const override;
    void ScrollBarStep(TScrollBarKind Kind, Grids::TScrollCode Code, int Position) override;
    void ScrollBarsShownChanged() override;

private:
    // Data rows that fit the height below the titles (in an area whose bottom is Bottom).
    int FittingRowCount() const;
    int FittingRowCountTo(int Bottom) const;
    int FontRowHeight() const;
    // The current cell follows the selected column and the current record.
    void FollowCurrent(bool Show);
    std::unique_ptr<TCollection> columns_;
    std::unique_ptr<TCollection> defaultColumns_;
    TDBGridOptions options_{RzDBGrid::dgEditing, RzDBGrid::dgTitles, RzDBGrid::dgIndicator, RzDBGrid::dgColumnResize, RzDBGrid::dgColLines, RzDBGrid::dgRowLines, RzDBGrid::dgTabs,
                            RzDBGrid::dgConfirmDelete, RzDBGrid::dgCancelOnExit};
    bool readOnly_ = false;
    std::unique_ptr<TFont> titleFont_;
    int selectedCol_ = 0;
    int paintRow_ = -1;
    bool editorModified_ = false;
    bool showingEditor_ = false;
    bool updatingLayout_ = false;
};

class TRzDBGrid;

// The quick-compare settings of a grid: every row whose value in FieldName compares with
// FieldValue by Operation is drawn in Color and FontColor.
class TRzDBGridQuickCompare : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(std::string FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(RzDBGrid::TRzQuickCompareOperation Operation READ Operation WRITE SetOperation)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor FontColor READ FontColor WRITE SetFontColor)
public:
    explicit TRzDBGridQuickCompare(TRzDBGrid *Grid) : grid_(Grid) { RecordDefaults(); }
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
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(TColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(TColor FrameHotColor READ FrameHotColor WRITE SetFrameHotColor)
    Q_PROPERTY(bool FrameHotTrack READ FrameHotTrack WRITE SetFrameHotTrack)
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameHotStyle READ FrameHotStyle WRITE SetFrameHotStyle)
    Q_PROPERTY(RzSides::TSides FrameSides READ PublishedFrameSides WRITE SetPublishedFrameSides)
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameStyle READ FrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool FrameVisible READ FrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(RzCommon::TFramingPreference FramingPreference READ FramingPreference WRITE SetFramingPreference)
    Q_PROPERTY(TRzFrameController *FrameController READ FrameController WRITE SetFrameController)
    Q_PROPERTY(int FrameControllerNotifications READ PublishedNotifications WRITE SetPublishedNotifications)
    Q_PROPERTY(TColor FixedLineColor READ FixedLineColor WRITE SetFixedLineColor)
    Q_PROPERTY(TColor LineColor READ LineColor WRITE SetLineColor)
    Q_PROPERTY(bool AltRowShading READ AltRowShading WRITE SetAltRowShading)
    Q_PROPERTY(TColor AltRowShadingColor READ AltRowShadingColor WRITE SetAltRowShadingColor)
    Q_PROPERTY(bool AltRowShadingFixed READ AltRowShadingFixed WRITE SetAltRowShadingFixed)
    Q_PROPERTY(TRzDBGridQuickCompare *QuickCompare READ QuickCompareObject WRITE SetQuickCompare)
    Q_PROPERTY(bool DefaultDrawing READ DefaultDrawing WRITE SetDefaultDrawing)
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
    TRzDBGridQuickCompare *QuickCompareObject() const { return quickCompare_.get(); }
    void SetQuickCompare(TRzDBGridQuickCompare *Value);
    // True: the grid writes the cells itself and OnDrawColumnCell never fires.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool Value);
    // The colour the data lines are drawn in.
    TColor DataLineColor() const;

    void SetFrameVisible(bool Value)
    {
        TRzFramed<TCustomDBGrid>::SetFrameVisible(Value);
        InvalidateFrame();
    }
    void SetFramingPreference(TFramingPreference Value)
    {
        TRzFramed<TCustomDBGrid>::SetFramingPreference(Value);
        InvalidateFrame();
    }
    // Shared frame settings: the controller sets the grid's published properties by name.
    TRzFrameController *FrameController() const { return frameLink_.Get(); }
    void SetFrameController(TRzFrameController *Value);
    // Which settings the controller may push (the framed base's FrameControllerNotifications).
    void SetFrameControllerNotifications(TRzFrameControllerNotifications Value)
    {
        FrameControllerNotifications = Value;
        frameLink_.Notifications = Value;
    }
    int PublishedNotifications() const { return int(FrameControllerNotifications.Bits()); }
    void SetPublishedNotifications(int Value)
    {
        SetFrameControllerNotifications(TRzFrameControllerNotifications::FromBits(std::uint64_t(unsigned(Value))));
    }
    std::optional<bool> PropStored(std::string_view Name) const override;

    void Scroll(TScrollCode Code, int Position = 0) override;
    void Scrolled(int Distance) override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;

    // The frame the grid paints along its edges (the border area of the system's grid).
    void PaintFrame(TCanvas &C);

protected:
    int BorderInset() const override;
    void PaintBorder(TCanvas &C) override;
    void DrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State) override;
    void GridLineColors(bool FixedArea, TColor &Line, TColor &Background) const override;
    // The frame's width moves the cells: a change of the frame lays the grid out again.
    void InvalidateFrame() override;
    TCustomEdit *CreateEditor() override;
    void CMColorChanged() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    // Whether the controller takes care of a setting (it is then not stored).
    bool Controlled(RzCommon::TRzFrameControllerProperty P) const;
    TColor fixedLineColor_ = clBtnShadow;
    TColor lineColor_ = clBtnFace;
    bool altRowShading_ = false;
    TColor altRowShadingColor_ = 0xEBF5EB;
    bool altRowShadingFixed_ = true;
    bool defaultDrawing_ = true;
    std::unique_ptr<TRzDBGridQuickCompare> quickCompare_;
    TRzFrameControllerLink frameLink_{this};
};
