// The plain grid: a painted table of cells with fixed rows and columns at its top and
// left, a current cell moved by keys and mouse, scrolling that keeps the fixed cells in
// place, and an in-place editor over the current cell. TCustomGrid draws nothing of its
// own in a cell and holds no texts: a descendant answers DrawCell, GetEditText and
// SetEditText. TStringGrid keeps a text per cell and draws it.
#pragma once

#include "platform/widgets/Controls.h"
#include "platform/widgets/StdCtrls.h"

#include <QtCore/qflags.h>

#include <memory>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Grids {
Q_NAMESPACE
enum TGridOption { goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
                   goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
                   goAlwaysShowEditor, goThumbTracking };
Q_ENUM_NS(TGridOption)
enum TGridDrawStateFlag { gdSelected, gdFocused, gdFixed };
Q_ENUM_NS(TGridDrawStateFlag)
// What a step of a scroll bar asks for: a line or a page back or on, the thumb let go at a
// position (or dragged through one), the first or the last place.
enum TScrollCode { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                   SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8 };
Q_ENUM_NS(TScrollCode)
} // namespace Grids

// The options as a published set ("[goVertLine, goEditing]"): each element is the bit
// 1 << its ordinal, so the bits are those of TGridOptions.
namespace GridOptionSet {
Q_NAMESPACE
enum TGridOption {
    goFixedVertLine = 1 << 0, goFixedHorzLine = 1 << 1, goVertLine = 1 << 2, goHorzLine = 1 << 3,
    goRangeSelect = 1 << 4, goDrawFocusSelected = 1 << 5, goRowSizing = 1 << 6, goColSizing = 1 << 7,
    goRowMoving = 1 << 8, goColMoving = 1 << 9, goEditing = 1 << 10, goTabs = 1 << 11, goRowSelect = 1 << 12,
    goAlwaysShowEditor = 1 << 13, goThumbTracking = 1 << 14
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_FLAG_NS(TGridOptions)
} // namespace GridOptionSet
Q_DECLARE_OPERATORS_FOR_FLAGS(GridOptionSet::TGridOptions)

using TGridOptions = TSet<Grids::TGridOption>;
using TGridDrawState = TSet<Grids::TGridDrawStateFlag>;

// A rectangle of cells, corners included.
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TGridRect &) const = default;
};

class TCustomGrid;
using TDrawCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, const TRect &Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &CanSelect)>;
using TGetEditEvent = std::function<void(TObject *Sender, int ACol, int ARow, std::string &Value)>;
using TSetEditEvent = std::function<void(TObject *Sender, int ACol, int ARow, const std::string &Value)>;

// The grid base publishes nothing: its descendants publish what they show (a data grid
// has no column or row counts of its own to store).
class TCustomGrid : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomGrid(TComponent *AOwner);
    ~TCustomGrid() override;

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    void SetColCount(int Value);
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    void SetRowCount(int Value);
    // Fixed columns and rows stay in view; there is always at least one scrolling one.
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int Value);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int Value);
    int DefaultColWidth() const { return defaultColWidth_; }
    // Sets every column to the width.
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int Value);
    int ColWidths(int Index) const;
    void SetColWidths(int Index, int Value);
    int RowHeights(int Index) const;
    void SetRowHeights(int Index, int Value);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int Value);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor Value);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions Value);
    GridOptionSet::TGridOptions PublishedOptions() const
    {
        return GridOptionSet::TGridOptions::fromInt(int(options_.Bits()));
    }
    void SetPublishedOptions(GridOptionSet::TGridOptions Value)
    {
        SetOptions(TGridOptions::FromBits(std::uint64_t(Value.toInt())));
    }

    // The current cell; moving to a cell that SelectCell refuses does nothing.
    int Col() const { return col_; }
    void SetCol(int Value) { MoveCurrent(Value, row_); }
    int Row() const { return row_; }
    void SetRow(int Value) { MoveCurrent(col_, Value); }
    void FocusCell(int ACol, int ARow) { MoveCurrent(ACol, ARow); }
    // The selected block: the current cell, its row with goRowSelect, or a block set
    // by SetSelection (with goRangeSelect) until the current cell moves.
    TGridRect Selection() const;
    // Selects a block of scrolling cells; the current cell moves to its nearest cell.
    void SetSelection(const TGridRect &Value);
    // The first scrolling column and row in view.
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int Value);
    int TopRow() const { return topRow_; }
    void SetTopRow(int Value);
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // The scroll bars the grid may show; each shows only while the cells it scrolls do not
    // fit, at the right (and the bottom) inside the border, and the cells keep clear of it.
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle Value);
    // Whether the bar shows now.
    bool ScrollBarShown(TScrollBarKind Kind) const;

    // The cell's rectangle in client coordinates; empty when it is out of view.
    TRect CellRect(int ACol, int ARow) const;
    // The cell under a client point; false (and -1, -1) outside every cell.
    bool MouseToCell(int X, int Y, int &ACol, int &ARow) const;
    void InvalidateCell(int ACol, int ARow);

    // The in-place editor; nil until it is first shown.
    bool EditorMode() const;
    void SetEditorMode(bool Value);
    TCustomEdit *InplaceEditor() const { return editor_; }

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    bool WantsChars() const override { return options_.Contains(Grids::goEditing); }
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

protected:
    friend class TGridInplaceEdit;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void Resize() override;
    // The wheel moves the current cell a row down or up, unless a handler took it; the grid
    // keeps it at its first and last rows too.
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    // Draws the inside of a cell (its lines are drawn around it); the brush holds the
    // cell's background, already filled. The base calls OnDrawCell.
    virtual void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState);
    virtual bool SelectCell(int ACol, int ARow);
    // The text the editor starts with, and where its text goes when the user leaves it.
    virtual std::string GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const std::string &Value);
    virtual bool CanEditShow() const;
    virtual bool CanEditModify() { return true; }
    // After ColCount or RowCount changed; given the counts before.
    virtual void SizeChanged(int /*OldColCount*/, int /*OldRowCount*/) {}
    virtual void ShowEditor(const std::string *FirstChar = nullptr);
    virtual void HideEditor();
    // Writes the editor's text through SetEditText when the user changed it.
    void UpdateEditText();
    // The editor the grid shows over its current cell, made when it is first needed.
    virtual TCustomEdit *CreateEditor();
    // The editor, made now when there is none yet.
    TCustomEdit *Editor();
    // The band along the edges the cells leave to the grid's border.
    virtual int BorderInset() const { return 0; }
    // The area the cells are laid out in: the client area less the border.
    TRect CellArea() const;
    // Makes a cell current without asking SelectCell and without touching the editor (a
    // descendant whose current cell follows something else, such as a data set); Show
    // scrolls it into view.
    void MoveColRow(int ACol, int ARow, bool Show);
    // Moves the editor with its cell (hides it when the cell is out of view).
    void PlaceEditor();
    int ColLeft(int ACol) const;
    int RowTop(int ARow) const;

    // ---- scroll bars
    // What a bar shows: the range its position runs through, the part of it in view (the
    // thumb's share) and where it stands.
    struct TScrollInfo {
        int Min = 0, Max = 0, Page = 1, Position = 0;
    };
    // The base scrolls the rows by the top row and the columns by the left column.
    virtual TScrollInfo ScrollInfo(TScrollBarKind Kind) const;
    // Whether the bar is needed when the cells have Area to show in.
    virtual bool NeedsScrollBar(TScrollBarKind Kind, const TRect &Area) const;
    // A step of a bar the user took: the base moves the top row (the left column) by a
    // line, by the rows (columns) in view, or to where the thumb was let go, leaving the
    // current cell where it is.
    virtual void ScrollBarStep(TScrollBarKind Kind, Grids::TScrollCode Code, int Position);
    // After a bar came or went: the cells have another area.
    virtual void ScrollBarsShownChanged() {}
    // Brings the bars in line with the grid: which show, their ranges and positions.
    void UpdateScrollBars();
    // The last top row (left column) at which the scrolling cells still fill the area.
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // Holds the bars still while a descendant changes many things at once; the last one
    // out brings them in line.
    class TScrollBarsLock {
    public:
        explicit TScrollBarsLock(TCustomGrid &Grid) : grid_(Grid) { ++grid_.barsLock_; }
        ~TScrollBarsLock()
        {
            if (--grid_.barsLock_ == 0)
                grid_.UpdateScrollBars();
        }
        TScrollBarsLock(const TScrollBarsLock &) = delete;
        TScrollBarsLock &operator=(const TScrollBarsLock &) = delete;

    private:
        TCustomGrid &grid_;
    };

private:
    friend class TGridScrollBar;
    void MoveCurrent(int ACol, int ARow);
    void ScrollIntoView(int ACol, int ARow);
    // The area inside the border, bars not taken off.
    TRect InsideBorder() const;
    int BarExtent() const;
    void BarAction(TScrollBarKind Kind, int Action);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    TColor fixedColor_ = clBtnFace;
    TGridOptions options_{Grids::goFixedVertLine, Grids::goFixedHorzLine, Grids::goVertLine, Grids::goHorzLine,
                          Grids::goRangeSelect};
    int col_ = 1, row_ = 1;
    int leftCol_ = 1, topRow_ = 1;
    TGridRect range_;
    bool hasRange_ = false;
    TCustomEdit *editor_ = nullptr;
    std::string editStartText_;
    bool editorModified_ = false;
    bool fillingEditor_ = false;
    TScrollStyle scrollBars_ = StdCtrls::ssBoth;
    bool vertShown_ = false, horzShown_ = false;
    int barsLock_ = 0;
    bool updatingBars_ = false;
    // The bars and the corner between them, children of the grid's window.
    struct TBars;
    std::unique_ptr<TBars> bars_;
};

class EInvalidGridOperation : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};

// A grid that keeps a text (and an object) per cell and draws the texts.
class TStringGrid : public TCustomGrid {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(int GridLineWidth READ GridLineWidth WRITE SetGridLineWidth)
    Q_PROPERTY(TColor FixedColor READ FixedColor WRITE SetFixedColor)
    Q_PROPERTY(GridOptionSet::TGridOptions Options READ PublishedOptions WRITE SetPublishedOptions)
    Q_PROPERTY(StdCtrls::TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
public:
    explicit TStringGrid(TComponent *AOwner);

    std::string Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string &Value);
    TObject *Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, TObject *Value);
    // The texts of a row or a column, in order.
    std::vector<std::string> Rows(int ARow) const;
    std::vector<std::string> Cols(int ACol) const;

protected:
    void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string &Value) override;

private:
    struct TCell {
        std::string Text;
        TObject *Object = nullptr;
    };
    const TCell *CellAt(int ACol, int ARow) const;
    TCell &CellFor(int ACol, int ARow);
    std::vector<std::vector<TCell>> cells_; // [row][col], grown on demand
};
