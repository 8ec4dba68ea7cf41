/*
 * Runs a scrolling grid of cells with fixed leading columns and rows, a current cell, an optional
 * selected block, an in-place editor and Qt scroll bars, plus a variant that stores text and an
 * object per cell. Column and row sizes live in two vectors whose lengths are the counts; leftCol_
 * and topRow_ say where the scrolling part starts, and the geometry methods derive cell positions
 * from these. Keys, mouse and wheel end in MoveCurrent, which asks SelectCell first, while bar
 * actions go through ScrollBarStep and leave the current cell alone. Setters that change geometry
 * then refresh the bars and repaint. Edits reach the cell on each change, through UpdateEditText
 * and SetEditText.
 */
#include "platform/widgets/Grids.h"

#include "platform/rtl/ScopeGuards.h"

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

using Grids::TGridOption;

// The editor over the current cell: the keys that move between cells go to the grid.
class TGridInplaceEdit : public TCustomEdit {
public:
    // The change handler passes text on as it is typed. ShowEditor raises fillingEditor_ while it
    // loads the cell's text, so that loading does not count as an edit and is not written back.
    explicit TGridInplaceEdit(TCustomGrid *Grid) : TCustomEdit(Grid), grid_(Grid)
    {
        SetVisible(false);
        SetParent(Grid);
        OnChange = [this](TObject *) {
            if (!grid_->fillingEditor_) {
                grid_->editorModified_ = true;
                grid_->UpdateEditText();
            }
        };
    }

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override
    {
        switch (Key) {
        // Left, Right, Home and End are not in this list and stay with the edit, where they move
        // the caret.
        case VK::UP: case VK::DOWN: case VK::PRIOR: case VK::NEXT: case VK::ESCAPE: case VK::RETURN: case VK::TAB:
            grid_->KeyDown(Key, Shift);
            // The key is cleared even when the grid did nothing with it, so the edit never acts on
            // it as well.
            Key = 0;
            return;
        default: break;
        }
        TCustomEdit::KeyDown(Key, Shift);
    }
    // Tab, Return and Escape have to be claimed here, or they might not arrive in KeyDown to be
    // handed to the grid.
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override
    {
        return Key == VK::TAB || Key == VK::RETURN || Key == VK::ESCAPE || TCustomEdit::WantsKey(Key, Shift);
    }

private:
    TCustomGrid *grid_;
};

// A scroll bar of the grid: its steps go to the grid, which sets where the bar stands.
class TGridScrollBar : public QScrollBar {
public:
    TGridScrollBar(TCustomGrid *Grid, TScrollBarKind Kind, QWidget *Parent)
        : QScrollBar(Kind == StdCtrls::sbVertical ? Qt::Vertical : Qt::Horizontal, Parent), grid_(Grid), kind_(Kind)
    {
        // The grid keeps the focus, and the thumb moves the grid when it is let go (or as
        // it is dragged, when the grid tracks the thumb).
        setFocusPolicy(Qt::NoFocus);
        setContextMenuPolicy(Qt::PreventContextMenu);
        setTracking(false);
        // The bar reports actions rather than values, so the grid decides on the new position and
        // then sets the bar to match.
        QObject::connect(this, &QAbstractSlider::actionTriggered, this,
                         [this](int Action) { grid_->BarAction(kind_, Action); });
    }
protected:
    // The wheel over a bar does what it does over the cells.
    void wheelEvent(QWheelEvent *Event) override
    {
        QWidget *cells = parentWidget();
        // The event is rebuilt with its position in the parent's coordinates. sendEvent delivers
        // it before returning, so a local object is enough, and accepting the original keeps it
        // from being passed on to the parent a second time.
        QWheelEvent there(mapTo(cells, Event->position()), Event->globalPosition(), Event->pixelDelta(),
                          Event->angleDelta(), Event->buttons(), Event->modifiers(), Event->phase(),
                          Event->inverted(), Event->source());
        QCoreApplication::sendEvent(cells, &there);
        Event->accept();
    }

private:
    TCustomGrid *grid_;
    TScrollBarKind kind_;
};

// Plain pointers are enough here: the widgets are created with the host as parent, and Qt deletes
// children with their parent.
struct TCustomGrid::TBars {
    TGridScrollBar *vertical = nullptr, *horizontal = nullptr;
    // The square between the two bars, in the bars' own background.
    QWidget *corner = nullptr;
};

// Starts with five columns of 64 and five rows of 24.
TCustomGrid::TCustomGrid(TComponent *AOwner)
    : TCustomControl(AOwner), colWidths_(5, 64), rowHeights_(5, 24)
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 320, 120);
    RecordDefaults();
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetColCount(int Value)
{
    // At least one column always remains, so the vectors are never empty and the clamps below have
    // a valid upper bound.
    Value = std::max(Value, 1);
    if (Value == ColCount())
        return;
    const int oldCols = ColCount();
    // The editor is closed while col_ still names the cell it belongs to; the clamps below may
    // move it.
    HideEditor();
    colWidths_.resize(std::size_t(Value), defaultColWidth_);
    // One column must stay scrollable, and the fixed count is cut first because the next two
    // clamps use it as their lower bound. Going from 5 columns with 2 fixed to 2 columns gives
    // fixedCols_ = 1, and a current column of 4 becomes 1.
    fixedCols_ = std::min(fixedCols_, Value - 1);
    col_ = std::clamp(col_, fixedCols_, Value - 1);
    leftCol_ = std::clamp(leftCol_, fixedCols_, Value - 1);
    // SizeChanged gets the old counts; the new ones can already be read from the grid.
    SizeChanged(oldCols, RowCount());
    UpdateScrollBars();
    Invalidate();
}

// Follows the same order as SetColCount: close the editor, resize, then clamp the fixed count
// before the positions that depend on it.
void TCustomGrid::SetRowCount(int Value)
{
    Value = std::max(Value, 1);
    if (Value == RowCount())
        return;
    const int oldRows = RowCount();
    HideEditor();
    rowHeights_.resize(std::size_t(Value), defaultRowHeight_);
    fixedRows_ = std::min(fixedRows_, Value - 1);
    row_ = std::clamp(row_, fixedRows_, Value - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, Value - 1);
    SizeChanged(ColCount(), oldRows);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetFixedCols(int Value)
{
    // Unlike the count setters, which clamp, this throws and changes nothing when no scrolling
    // column would be left.
    if (Value < 0 || Value >= ColCount())
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    fixedCols_ = Value;
    // The current cell and the first scrolling column must not lie in the fixed part, so both are
    // pushed right if needed. Lowering the count leaves them where they are.
    col_ = std::max(col_, Value);
    leftCol_ = std::max(leftCol_, Value);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetFixedRows(int Value)
{
    if (Value < 0 || Value >= RowCount())
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    fixedRows_ = Value;
    row_ = std::max(row_, Value);
    topRow_ = std::max(topRow_, Value);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int Value)
{
    defaultColWidth_ = std::max(Value, 0);
    // Every column takes the new default, which discards widths set one by one through
    // SetColWidths.
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    PlaceEditor();
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int Value)
{
    defaultRowHeight_ = std::max(Value, 0);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
    PlaceEditor();
    UpdateScrollBars();
    Invalidate();
}

namespace {
[[noreturn]] void OutOfBounds(int Index)
{
    throw EInvalidGridOperation("Grid index out of range (" + std::to_string(Index) + ")");
}
} // namespace

int TCustomGrid::ColWidths(int Index) const
{
    if (Index < 0 || Index >= ColCount())
        OutOfBounds(Index);
    return colWidths_[std::size_t(Index)];
}

void TCustomGrid::SetColWidths(int Index, int Value)
{
    if (Index < 0 || Index >= ColCount())
        OutOfBounds(Index);
    // A negative width becomes 0. If that is the column being edited, PlaceEditor finds no width
    // left and closes the editor.
    colWidths_[std::size_t(Index)] = std::max(Value, 0);
    PlaceEditor();
    UpdateScrollBars();
    Invalidate();
}

int TCustomGrid::RowHeights(int Index) const
{
    if (Index < 0 || Index >= RowCount())
        OutOfBounds(Index);
    return rowHeights_[std::size_t(Index)];
}

void TCustomGrid::SetRowHeights(int Index, int Value)
{
    if (Index < 0 || Index >= RowCount())
        OutOfBounds(Index);
    rowHeights_[std::size_t(Index)] = std::max(Value, 0);
    PlaceEditor();
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(int Value)
{
    gridLineWidth_ = std::max(Value, 0);
    PlaceEditor();
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value)
{
    fixedColor_ = Value;
    Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions Value)
{
    options_ = Value;
    // An open editor must not outlive the option that allows it.
    if (!options_.Contains(Grids::goEditing))
        HideEditor();
    // The bars are refreshed because goThumbTracking is handed to them there.
    UpdateScrollBars();
    Invalidate();
}

// Row selection wins over a stored block, and a block counts only while goRangeSelect is set;
// otherwise the selection is the current cell alone.
TGridRect TCustomGrid::Selection() const
{
    if (options_.Contains(Grids::goRowSelect))
        return {fixedCols_, row_, ColCount() - 1, row_};
    if (hasRange_ && options_.Contains(Grids::goRangeSelect)) {
        // The counts may have shrunk since the block was chosen.
        const int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
        return {std::clamp(range_.Left, fixedCols_, lastCol), std::clamp(range_.Top, fixedRows_, lastRow),
                std::clamp(range_.Right, fixedCols_, lastCol), std::clamp(range_.Bottom, fixedRows_, lastRow)};
    }
    return {col_, row_, col_, row_};
}

void TCustomGrid::SetSelection(const TGridRect &Value)
{
    const int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
    // The corners may come in either order and are sorted before clamping. Corners (4,3) and (2,1)
    // in a large enough grid with one fixed column and row give the block 2..4 by 1..3, and a
    // current cell at (1,1) is moved to (2,1), the nearest cell in it.
    TGridRect r{std::clamp(std::min(Value.Left, Value.Right), fixedCols_, lastCol),
                std::clamp(std::min(Value.Top, Value.Bottom), fixedRows_, lastRow),
                std::clamp(std::max(Value.Left, Value.Right), fixedCols_, lastCol),
                std::clamp(std::max(Value.Top, Value.Bottom), fixedRows_, lastRow)};
    MoveColRow(std::clamp(col_, r.Left, r.Right), std::clamp(row_, r.Top, r.Bottom), true);
    // The block is stored after MoveColRow, because that call clears hasRange_. A block of a
    // single cell is not kept as a range.
    range_ = r;
    hasRange_ = r.Left != r.Right || r.Top != r.Bottom;
    Invalidate();
}

// ---------------------------------------------------------------- geometry

TRect TCustomGrid::InsideBorder() const
{
    const int b = BorderInset();
    const TRect c = ClientRect();
    // In a control smaller than its border, the right and bottom stop at the left and top, so the
    // size is never negative.
    return TRect(c.Left + b, c.Top + b, std::max(c.Left + b, c.Right - b), std::max(c.Top + b, c.Bottom - b));
}

// The room for cells depends on vertShown_ and horzShown_, so it is right only once
// UpdateScrollBars has stored them.
TRect TCustomGrid::CellArea() const
{
    TRect r = InsideBorder();
    const int extent = BarExtent();
    if (vertShown_)
        r.Right = std::max(r.Left, r.Right - extent);
    if (horzShown_)
        r.Bottom = std::max(r.Top, r.Bottom - extent);
    return r;
}

// Adds up the fixed columns before ACol, then the scrolling ones from leftCol_ on. With widths of
// 64, a line of 1, no border, one fixed column and leftCol_ at 3, column 4 starts at 65 + 65 =
// 130. A column scrolled out of view gets the same place as leftCol_, so callers have to rule it
// out themselves, as CellRect does.
int TCustomGrid::ColLeft(int ACol) const
{
    int x = BorderInset();
    for (int c = 0; c < std::min(ACol, fixedCols_); ++c)
        x += colWidths_[std::size_t(c)] + gridLineWidth_;
    for (int c = leftCol_; c < ACol; ++c)
        x += colWidths_[std::size_t(c)] + gridLineWidth_;
    return x;
}

int TCustomGrid::RowTop(int ARow) const
{
    int y = BorderInset();
    for (int r = 0; r < std::min(ARow, fixedRows_); ++r)
        y += rowHeights_[std::size_t(r)] + gridLineWidth_;
    for (int r = topRow_; r < ARow; ++r)
        y += rowHeights_[std::size_t(r)] + gridLineWidth_;
    return y;
}

// Gives an empty rectangle for a cell that does not exist, is scrolled behind the fixed part or
// starts past the cell area. A cell cut off by the edge still gets its full size, and grid lines
// are not included.
TRect TCustomGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        return {};
    if ((ACol >= fixedCols_ && ACol < leftCol_) || (ARow >= fixedRows_ && ARow < topRow_))
        return {};
    const int x = ColLeft(ACol), y = RowTop(ARow);
    const TRect area = CellArea();
    if (x >= area.Right || y >= area.Bottom)
        return {};
    return TRect(x, y, x + colWidths_[std::size_t(ACol)], y + rowHeights_[std::size_t(ARow)]);
}

bool TCustomGrid::MouseToCell(int X, int Y, int &ACol, int &ARow) const
{
    ACol = ARow = -1;
    const TRect area = CellArea();
    // Walks one axis, passing over the indexes hidden between the fixed part and the first
    // scrolling one. A grid line belongs to the cell before it: with sizes of 64 and a line of 1,
    // the first cell takes offsets 0 to 64 and the next starts at 65.
    auto find = [](int At, int Start, int Count, int Fixed, int First, const std::vector<int> &Sizes, int Line) {
        int p = Start;
        for (int i = 0; i < Count; ++i) {
            if (i >= Fixed && i < First)
                continue;
            const int next = p + Sizes[std::size_t(i)] + Line;
            if (At >= p && At < next)
                return i;
            p = next;
        }
        return -1;
    };
    if (X < area.Left || Y < area.Top || X >= area.Right || Y >= area.Bottom)
        return false;
    const int c = find(X, area.Left, ColCount(), fixedCols_, leftCol_, colWidths_, gridLineWidth_);
    const int r = find(Y, area.Top, RowCount(), fixedRows_, topRow_, rowHeights_, gridLineWidth_);
    if (c < 0 || r < 0)
        return false;
    // The results are set only when both axes hit a cell; otherwise both stay at -1.
    ACol = c;
    ARow = r;
    return true;
}

// Counts the scrolling columns that fit completely. In an area 320 wide without a border, with
// five columns of 64, lines of 1, one fixed and leftCol_ at 1, the last column would run from 260
// to 324, so the count is 3.
int TCustomGrid::VisibleColCount() const
{
    int n = 0;
    const int right = CellArea().Right;
    for (int c = leftCol_; c < ColCount() && ColLeft(c) + colWidths_[std::size_t(c)] <= right; ++c)
        ++n;
    // Never below 1, so a page step still moves when not even one column fits.
    return std::max(n, 1);
}

int TCustomGrid::VisibleRowCount() const
{
    int n = 0;
    const int bottom = CellArea().Bottom;
    for (int r = topRow_; r < RowCount() && RowTop(r) + rowHeights_[std::size_t(r)] <= bottom; ++r)
        ++n;
    return std::max(n, 1);
}

void TCustomGrid::SetLeftCol(int Value)
{
    // Any scrolling column may come first, even past MaxLeftCol; that tighter limit applies to
    // steps from the bars. The current cell does not move, and PlaceEditor closes the editor if
    // its cell went out of view.
    Value = std::clamp(Value, fixedCols_, ColCount() - 1);
    if (Value == leftCol_)
        return;
    leftCol_ = Value;
    PlaceEditor();
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetTopRow(int Value)
{
    Value = std::clamp(Value, fixedRows_, RowCount() - 1);
    if (Value == topRow_)
        return;
    topRow_ = Value;
    PlaceEditor();
    UpdateScrollBars();
    Invalidate();
}

// A cell hidden behind the fixed part becomes the first scrolling one. A cell past the far edge is
// reached one step at a time, so the grid scrolls no further than needed. The loop ends at the
// cell itself, which stops it for a column wider than the area. CellArea is read again on each
// turn because SetLeftCol may show or hide bars.
void TCustomGrid::ScrollIntoView(int ACol, int ARow)
{
    if (ACol >= fixedCols_) {
        if (ACol < leftCol_)
            SetLeftCol(ACol);
        else
            while (leftCol_ < ACol && ColLeft(ACol) + colWidths_[std::size_t(ACol)] > CellArea().Right)
                SetLeftCol(leftCol_ + 1);
    }
    if (ARow >= fixedRows_) {
        if (ARow < topRow_)
            SetTopRow(ARow);
        else
            while (topRow_ < ARow && RowTop(ARow) + rowHeights_[std::size_t(ARow)] > CellArea().Bottom)
                SetTopRow(topRow_ + 1);
    }
}

// The indexes are ignored and the whole control is repainted.
void TCustomGrid::InvalidateCell(int, int) { Invalidate(); }

void TCustomGrid::Resize()
{
    TCustomControl::Resize();
    // The bars come first because PlaceEditor relies on the cell area they leave.
    UpdateScrollBars();
    PlaceEditor();
}

// ---------------------------------------------------------------- scroll bars

int TCustomGrid::BarExtent() const
{
    const QWidget *host = Host();
    return host ? host->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

namespace {
// The first scrolling row (column) from which the last ones fill Room, lines between them:
// the place a bar scrolls to at its end.
int LastStart(const std::vector<int> &Sizes, int Fixed, int Room, int Line)
{
    // Fixed sizes and their lines are taken off the room, then items are added backwards from the
    // last. With five rows of 24, lines of 1, one fixed and a room of 100, 75 remain; rows 4, 3
    // and 2 use 74, row 1 would make 99, so the result is 2. The last item is taken even if it
    // does not fit.
    for (int i = 0; i < Fixed; ++i)
        Room -= Sizes[std::size_t(i)] + Line;
    int start = int(Sizes.size()) - 1;
    int used = Sizes[std::size_t(start)];
    while (start > Fixed && used + Line + Sizes[std::size_t(start - 1)] <= Room) {
        --start;
        used += Line + Sizes[std::size_t(start)];
    }
    return std::max(start, Fixed);
}
} // namespace

int TCustomGrid::MaxTopRow() const
{
    return LastStart(rowHeights_, fixedRows_, CellArea().Height(), gridLineWidth_);
}

int TCustomGrid::MaxLeftCol() const
{
    return LastStart(colWidths_, fixedCols_, CellArea().Width(), gridLineWidth_);
}

void TCustomGrid::SetScrollBars(TScrollStyle Value)
{
    if (scrollBars_ == Value)
        return;
    scrollBars_ = Value;
    UpdateScrollBars();
    Invalidate();
}

bool TCustomGrid::ScrollBarShown(TScrollBarKind Kind) const
{
    return Kind == StdCtrls::sbVertical ? vertShown_ : horzShown_;
}

// The position is capped because topRow_ and leftCol_ can be set past the place where a bar ends.
TCustomGrid::TScrollInfo TCustomGrid::ScrollInfo(TScrollBarKind Kind) const
{
    if (Kind == StdCtrls::sbVertical)
        return {fixedRows_, MaxTopRow(), VisibleRowCount(), std::min(topRow_, MaxTopRow())};
    return {fixedCols_, MaxLeftCol(), VisibleColCount(), std::min(leftCol_, MaxLeftCol())};
}

bool TCustomGrid::NeedsScrollBar(TScrollBarKind Kind, const TRect &Area) const
{
    // Every row (column) laid end to end, lines between them, against the area.
    const bool vertical = Kind == StdCtrls::sbVertical;
    const std::vector<int> &sizes = vertical ? rowHeights_ : colWidths_;
    const int fixed = vertical ? fixedRows_ : fixedCols_;
    // With a single scrolling row (column) there is nowhere to scroll to, however large it is.
    if (int(sizes.size()) <= fixed + 1)
        return false;
    // Starting at minus one line makes up for the line added after the last item. Five rows of 24
    // with lines of 1 give 124, which needs a bar in a height of 120.
    long long total = -gridLineWidth_;
    for (int size : sizes)
        total += size + gridLineWidth_;
    return total > (vertical ? Area.Height() : Area.Width());
}

// Turns a scroll code into a new first row or column. The upper limit includes the present
// position, so a grid already past the last place is not pulled back by a step: with last at 2 and
// now at 4, a line down stays at 4 and a line up goes to 3.
void TCustomGrid::ScrollBarStep(TScrollBarKind Kind, Grids::TScrollCode Code, int Position)
{
    const bool vertical = Kind == StdCtrls::sbVertical;
    const int first = vertical ? fixedRows_ : fixedCols_;
    const int last = vertical ? MaxTopRow() : MaxLeftCol();
    const int now = vertical ? topRow_ : leftCol_;
    const int page = vertical ? VisibleRowCount() : VisibleColCount();
    int to = now;
    switch (Code) {
    case Grids::SB_LINEUP: to = now - 1; break;
    case Grids::SB_LINEDOWN: to = now + 1; break;
    case Grids::SB_PAGEUP: to = now - page; break;
    case Grids::SB_PAGEDOWN: to = now + page; break;
    case Grids::SB_THUMBPOSITION: to = Position; break;
    case Grids::SB_THUMBTRACK:
        // Without goThumbTracking the grid stays put during a drag and moves on the position code
        // that follows the release.
        if (!options_.Contains(Grids::goThumbTracking))
            return;
        to = Position;
        break;
    case Grids::SB_TOP: to = first; break;
    case Grids::SB_BOTTOM: to = last; break;
    default: return;
    }
    // Never past the place where the last row (column) shows in full.
    to = std::clamp(to, first, std::max({first, last, now}));
    if (vertical)
        SetTopRow(to);
    else
        SetLeftCol(to);
}

void TCustomGrid::BarAction(TScrollBarKind Kind, int Action)
{
    TGridScrollBar *bar = Kind == StdCtrls::sbVertical ? bars_->vertical : bars_->horizontal;
    Grids::TScrollCode code;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub: code = Grids::SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = Grids::SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = Grids::SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = Grids::SB_PAGEDOWN; break;
    case QAbstractSlider::SliderToMinimum: code = Grids::SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = Grids::SB_BOTTOM; break;
    case QAbstractSlider::SliderMove:
        // On release Qt has already marked the slider as up, so that final move counts as a
        // position and not as tracking.
        code = bar->isSliderDown() ? Grids::SB_THUMBTRACK : Grids::SB_THUMBPOSITION;
        break;
    default: return;
    }
    // The position is read before the step, since the step may refresh the bar and change it.
    const int position = bar->sliderPosition();
    ScrollBarStep(Kind, code, position);
    // The bar stands where the grid now is (Qt applies the slider position it finds once
    // this returns); a thumb being dragged stays under the pointer.
    if (code != Grids::SB_THUMBTRACK)
        UpdateScrollBars();
}

// Decides which bars are needed, creates them at first use, then sets their range, position and
// place. Does nothing without a host widget, while barsLock_ is held or when called from within
// itself.
void TCustomGrid::UpdateScrollBars()
{
    QWidget *host = Host();
    if (!host || updatingBars_ || barsLock_ > 0)
        return;
    // Clears the flag on every way out. It is set up after the check above, so a nested call that
    // returns there leaves the outer call's flag alone.
    TOnExit done([this] { updatingBars_ = false; });
    updatingBars_ = true;
    const bool allowV = scrollBars_ == StdCtrls::ssVertical || scrollBars_ == StdCtrls::ssBoth;
    const bool allowH = scrollBars_ == StdCtrls::ssHorizontal || scrollBars_ == StdCtrls::ssBoth;
    const TRect inside = InsideBorder();
    const int extent = BarExtent();
    // Each bar takes room from the other direction.
    auto less = [](TRect r, bool right, bool bottom, int e) {
        if (right)
            r.Right = std::max(r.Left, r.Right - e);
        if (bottom)
            r.Bottom = std::max(r.Top, r.Bottom - e);
        return r;
    };
    // The two bars affect each other, so the vertical one may be tested twice. Inside 320 by 130
    // with 16-pixel bars, rows totalling 124 fit at first; if the columns then need a horizontal
    // bar, only 114 remain and the vertical bar is needed too.
    bool v = allowV && NeedsScrollBar(StdCtrls::sbVertical, inside);
    const bool h = allowH && NeedsScrollBar(StdCtrls::sbHorizontal, less(inside, v, false, extent));
    if (h && !v)
        v = allowV && NeedsScrollBar(StdCtrls::sbVertical, less(inside, false, true, extent));
    // Bars only where they leave room for a cell.
    if (inside.Width() < 2 * extent || inside.Height() < 2 * extent)
        v = false;
    // Uses the same limit as the vertical bar: with an extent of 16, neither bar shows if the
    // inside is under 32 pixels in either direction.
    const bool hShown = h && inside.Width() >= 2 * extent && inside.Height() >= 2 * extent;
    const bool changed = v != vertShown_ || hShown != horzShown_;
    // Both flags must be stored before CellArea and ScrollInfo are used below, since those read
    // them.
    vertShown_ = v;
    horzShown_ = hShown;
    if (!bars_)
        bars_ = std::make_unique<TBars>();
    // Both bars and the corner are made together, so testing one pointer covers all three. They
    // start hidden until placed.
    if ((v || hShown) && !bars_->vertical) {
        bars_->vertical = new TGridScrollBar(this, StdCtrls::sbVertical, host);
        bars_->horizontal = new TGridScrollBar(this, StdCtrls::sbHorizontal, host);
        bars_->corner = new QWidget(host);
        bars_->corner->setAutoFillBackground(true);
        bars_->vertical->hide();
        bars_->horizontal->hide();
        bars_->corner->hide();
    }
    if (changed) {
        ScrollBarsShownChanged();
        Invalidate();
    }
    // No bar has been needed so far, so there is nothing to place.
    if (!bars_->vertical)
        return;
    bars_->vertical->setTracking(options_.Contains(Grids::goThumbTracking));
    bars_->horizontal->setTracking(options_.Contains(Grids::goThumbTracking));
    const TRect area = CellArea();
    auto place = [&](TGridScrollBar *bar, bool shown, TScrollBarKind kind, const QRect &where) {
        if (!shown) {
            bar->hide();
            return;
        }
        const TScrollInfo info = ScrollInfo(kind);
        // Signals are held back because these changes come from the grid and not from the user.
        const QSignalBlocker quiet(bar);
        bar->setRange(info.Min, std::max(info.Min, info.Max));
        bar->setPageStep(std::max(1, info.Page));
        bar->setSingleStep(1);
        // A thumb being dragged keeps its position; only the range and page around it are updated.
        if (!bar->isSliderDown())
            bar->setValue(std::clamp(info.Position, info.Min, std::max(info.Min, info.Max)));
        bar->setGeometry(where);
        bar->show();
        bar->raise();
    };
    // Each bar is as long as the cell area, not the whole inside, which leaves the corner square
    // free when both show.
    place(bars_->vertical, v, StdCtrls::sbVertical, QRect(area.Right, inside.Top, extent, area.Height()));
    place(bars_->horizontal, hShown, StdCtrls::sbHorizontal, QRect(inside.Left, area.Bottom, area.Width(), extent));
    if (v && hShown) {
        bars_->corner->setGeometry(area.Right, area.Bottom, extent, extent);
        bars_->corner->show();
        bars_->corner->raise();
    } else
        bars_->corner->hide();
}

// ---------------------------------------------------------------- current cell

bool TCustomGrid::SelectCell(int ACol, int ARow)
{
    // Starts as allowed, so a grid without a handler accepts every move.
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, can);
    return can;
}

// Moves the current cell without asking SelectCell, unlike MoveCurrent. The range is dropped even
// when the cell stays the same.
void TCustomGrid::MoveColRow(int ACol, int ARow, bool Show)
{
    ACol = std::clamp(ACol, fixedCols_, ColCount() - 1);
    ARow = std::clamp(ARow, fixedRows_, RowCount() - 1);
    hasRange_ = false;
    if (ACol == col_ && ARow == row_)
        return;
    col_ = ACol;
    row_ = ARow;
    if (Show)
        ScrollIntoView(ACol, ARow);
    Invalidate();
}

// The way user input moves the current cell. Targets outside the scrolling cells are clamped, so
// callers can pass a plain plus or minus one. A refusal from SelectCell leaves the cell, the block
// and the editor as they were.
void TCustomGrid::MoveCurrent(int ACol, int ARow)
{
    ACol = std::clamp(ACol, fixedCols_, ColCount() - 1);
    ARow = std::clamp(ARow, fixedRows_, RowCount() - 1);
    if (ACol == col_ && ARow == row_) {
        // Moving to the same cell still drops a selected block, and needs a repaint only then.
        if (hasRange_) {
            hasRange_ = false;
            Invalidate();
        }
        return;
    }
    if (!SelectCell(ACol, ARow))
        return;
    hasRange_ = false;
    // Has to be read before HideEditor, which makes EditorMode false. The editor then closes on
    // the old cell and reopens on the new one only with goAlwaysShowEditor.
    const bool editing = EditorMode();
    HideEditor();
    col_ = ACol;
    row_ = ARow;
    ScrollIntoView(ACol, ARow);
    if (editing && options_.Contains(Grids::goAlwaysShowEditor))
        ShowEditor();
    Invalidate();
}

// ---------------------------------------------------------------- editing

std::string TCustomGrid::GetEditText(int ACol, int ARow)
{
    std::string text;
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, text);
    return text;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const std::string &Value)
{
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

// Row selection rules out editing, as does a current cell in the fixed part.
bool TCustomGrid::CanEditShow() const
{
    return options_.Contains(Grids::goEditing) && !options_.Contains(Grids::goRowSelect) && col_ >= fixedCols_ &&
           row_ >= fixedRows_;
}

bool TCustomGrid::EditorMode() const { return editor_ && editor_->Visible(); }

TCustomEdit *TCustomGrid::CreateEditor() { return new TGridInplaceEdit(this); }

// The editor is created at first use and then kept; closing it only hides it.
TCustomEdit *TCustomGrid::Editor()
{
    if (!editor_)
        editor_ = CreateEditor();
    return editor_;
}

void TCustomGrid::SetEditorMode(bool Value)
{
    if (Value)
        ShowEditor();
    else
        HideEditor();
}

void TCustomGrid::PlaceEditor()
{
    if (!EditorMode())
        return;
    const TRect r = CellRect(col_, row_);
    // An empty rectangle means the cell is out of view or has no width, so the editor closes
    // instead of floating over other cells.
    if (r.Width() <= 0) {
        HideEditor();
        return;
    }
    editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TCustomGrid::ShowEditor(const std::string *FirstChar)
{
    if (!CanEditShow() || !CanEditModify())
        return;
    // Scrolling comes first, because CellRect is empty for a cell out of view and the editor would
    // then not open.
    ScrollIntoView(col_, row_);
    const TRect r = CellRect(col_, row_);
    if (r.Width() <= 0)
        return;
    Editor();
    // Kept so that Escape can put it back.
    editStartText_ = GetEditText(col_, row_);
    fillingEditor_ = true;
    editor_->SetText(editStartText_);
    fillingEditor_ = false;
    editorModified_ = false;
    editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    editor_->SetVisible(true);
    if (Focused() && editor_->CanFocus())
        editor_->SetFocus();
    if (FirstChar) {
        // The typed character replaces the cell's text.
        editor_->SetText(*FirstChar);
        // The caret goes behind the typed character, so that further typing follows it instead of
        // replacing it.
        editor_->SetSelStart(static_cast<int>(FirstChar->size()));
    } else
        editor_->SelectAll();
}

// Writes to the cell on each change, so closing the editor has nothing left to save.
void TCustomGrid::UpdateEditText()
{
    if (EditorMode() && editorModified_)
        SetEditText(col_, row_, editor_->Text());
}

void TCustomGrid::HideEditor()
{
    if (!EditorMode())
        return;
    // The focus goes back to the grid while the editor is still visible, so it is not lost with
    // the hidden control.
    if (editor_->Focused() && CanFocus())
        SetFocus();
    editor_->SetVisible(false);
    editorModified_ = false;
    Invalidate();
}

// ---------------------------------------------------------------- keys and mouse

bool TCustomGrid::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    switch (Key) {
    case VK::LEFT: case VK::RIGHT: case VK::UP: case VK::DOWN: case VK::HOME: case VK::END: case VK::PRIOR:
    case VK::NEXT:
        return true;
    case VK::TAB:
        // Tab moves between cells only with goTabs; otherwise the grid does not claim it.
        return options_.Contains(Grids::goTabs);
    case VK::RETURN: case VK::ESCAPE:
        return options_.Contains(Grids::goEditing);
    default:
        return TCustomControl::WantsKey(Key, Shift);
    }
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // The inherited method goes first, and the current cell moves down a row only if that did not
    // handle the wheel. The result is true even on the last row.
    if (!TCustomControl::DoMouseWheelDown(Shift, MousePos) && row_ < RowCount() - 1)
        MoveCurrent(col_, row_ + 1);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!TCustomControl::DoMouseWheelUp(Shift, MousePos) && row_ > fixedRows_)
        MoveCurrent(col_, row_ - 1);
    return true;
}

void TCustomGrid::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    // If the inherited call sets Key to 0, no case below matches and the grid does nothing.
    TCustomControl::KeyDown(Key, Shift);
    const bool ctrl = Shift.Contains(Controls::ssCtrl);
    // The target may fall outside the grid here, as MoveCurrent clamps it. Page Down from row 8 of
    // 10 with 3 rows visible aims at 11 and lands on row 9.
    int c = col_, r = row_;
    switch (Key) {
    case VK::LEFT: --c; break;
    case VK::RIGHT: ++c; break;
    case VK::UP: --r; break;
    case VK::DOWN: ++r; break;
    case VK::PRIOR: r -= VisibleRowCount(); break;
    case VK::NEXT: r += VisibleRowCount(); break;
    case VK::HOME:
        if (ctrl)
            r = fixedRows_;
        c = fixedCols_;
        break;
    case VK::END:
        if (ctrl)
            r = RowCount() - 1;
        c = ColCount() - 1;
        break;
    case VK::TAB:
        if (!options_.Contains(Grids::goTabs))
            return;
        // Tab runs along the row and on to the next one; Shift+Tab back.
        if (Shift.Contains(Controls::ssShift)) {
            if (--c < fixedCols_) {
                c = ColCount() - 1;
                --r;
            }
        } else if (++c >= ColCount()) {
            // With 5 columns and one fixed, Tab in column 4 of row 2 goes to column 1 of row 3.
            c = fixedCols_;
            ++r;
        }
        // Past the first or last cell the key is left uncleared, so this method does not count it
        // as used.
        if (r < fixedRows_ || r >= RowCount())
            return;
        break;
    case VK::RETURN:
        // Return opens and closes the editor by turns. Closing keeps the text, which is already in
        // the cell.
        if (EditorMode())
            HideEditor();
        else
            ShowEditor();
        Key = 0;
        return;
    // Function key codes are consecutive, so this is F2.
    case VK::F1 + 1:
        ShowEditor();
        Key = 0;
        return;
    case VK::ESCAPE:
        if (EditorMode()) {
            // The cell gets back the text it had before editing.
            if (editorModified_)
                SetEditText(col_, row_, editStartText_);
            // Comes after the restore, because hiding the editor clears editorModified_.
            HideEditor();
        }
        Key = 0;
        return;
    default:
        return;
    }
    // Cleared before the move, so the key counts as used even if SelectCell refuses.
    Key = 0;
    MoveCurrent(c, r);
}

void TCustomGrid::KeyPress(char &Key)
{
    TCustomControl::KeyPress(Key);
    if (!Key || EditorMode() || !options_.Contains(Grids::goEditing))
        return;
    // Codes under 32 are control characters such as Backspace and Return and do not start an edit.
    // The cast keeps bytes above 127 from being negative where char is signed.
    if (static_cast<unsigned char>(Key) >= 32) {
        // The text is taken before Key is cleared, and Key is cleared so that the character is not
        // handled again.
        const std::string first = Controls::TypedText(Key);
        Key = 0;
        ShowEditor(&first);
    }
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Focus is not taken from an editor that already has it.
    if (CanFocus() && !Focused() && !(editor_ && editor_->Focused()))
        SetFocus();
    int c = -1, r = -1;
    if (Button == Controls::mbLeft && MouseToCell(X, Y, c, r) && c >= fixedCols_ && r >= fixedRows_) {
        // With goAlwaysShowEditor, a click on the current cell opens the editor. Other clicks on
        // scrolling cells go to MoveCurrent, while clicks on fixed cells move nothing.
        if (c == col_ && r == row_ && options_.Contains(Grids::goEditing) && !EditorMode() &&
            options_.Contains(Grids::goAlwaysShowEditor))
            ShowEditor();
        else
            MoveCurrent(c, r);
    }
    // Called last, so whatever it runs finds the new current cell in place.
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::DblClick()
{
    TCustomControl::DblClick();
    if (!EditorMode())
        ShowEditor();
}

// ---------------------------------------------------------------- painting

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

void TCustomGrid::Paint()
{
    TCanvas &c = Canvas();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    // Focus in the editor counts as focus of the grid, so the current cell keeps its focused state
    // while being edited.
    const bool focused = Focused() || (editor_ && editor_->Focused());
    const TGridRect sel = Selection();
    for (int r = 0; r < RowCount(); ++r) {
        if (r >= fixedRows_ && r < topRow_)
            continue;
        // Tops never decrease from row to row, so no later row can be in view either.
        if (RowTop(r) >= CellArea().Bottom)
            break;
        for (int col = 0; col < ColCount(); ++col) {
            const TRect rect = CellRect(col, r);
            if (rect.Width() <= 0 && rect.Height() <= 0)
                continue;
            const bool fixed = col < fixedCols_ || r < fixedRows_;
            TGridDrawState state;
            if (fixed)
                state.Include(Grids::gdFixed);
            // Fixed cells are never part of the selection, so they keep the fixed colour even with
            // row selection.
            const bool inSelection = !fixed && col >= sel.Left && col <= sel.Right && r >= sel.Top && r <= sel.Bottom;
            const bool current = col == col_ && r == row_;
            if (inSelection)
                state.Include(Grids::gdSelected);
            if (current && focused)
                state.Include(Grids::gdFocused);
            // The focused cell is drawn plain (with a focus frame) unless asked otherwise.
            const bool highlight =
                inSelection && !(current && !options_.Contains(Grids::goDrawFocusSelected) && !options_.Contains(Grids::goRowSelect));
            // Brush and font are set again for each cell, because DrawCell and the lines below
            // change them and a highlighted cell leaves its text colour behind.
            c.Brush().SetStyle(Graphics::bsSolid);
            c.Brush().SetColor(fixed ? fixedColor_ : highlight ? clHighlight : Color());
            c.Font().Assign(Font());
            if (highlight)
                c.Font().SetColor(clHighlightText);
            c.FillRect(rect);
            DrawCell(col, r, rect, state);
            // No focus frame under an open editor or on a highlighted cell.
            if (current && focused && !EditorMode() && !highlight)
                c.DrawFocusRect(rect);
            // Lines on the right and at the bottom of the cell.
            if (gridLineWidth_ > 0) {
                // Lines fill the gap that ColLeft and RowTop leave after each cell: a cell from 0
                // to 64 with a line of 1 has it at 64 to 65. Fixed cells follow their own pair of
                // options.
                const bool vert = options_.Contains(fixed ? Grids::goFixedVertLine : Grids::goVertLine);
                const bool horz = options_.Contains(fixed ? Grids::goFixedHorzLine : Grids::goHorzLine);
                c.Brush().SetColor(fixed ? clBlack : clSilver);
                if (vert)
                    c.FillRect(TRect(rect.Right, rect.Top, rect.Right + gridLineWidth_, rect.Bottom + gridLineWidth_));
                if (horz)
                    c.FillRect(TRect(rect.Left, rect.Bottom, rect.Right + gridLineWidth_, rect.Bottom + gridLineWidth_));
            }
        }
    }
}

// ================================================================ TStringGrid

TStringGrid::TStringGrid(TComponent *AOwner) : TCustomGrid(AOwner) { RecordDefaults(); }

// Rows of cells_ can differ in length and exist only as far as something was stored, so null means
// nothing was put there.
const TStringGrid::TCell *TStringGrid::CellAt(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0 || std::size_t(ARow) >= cells_.size() || std::size_t(ACol) >= cells_[std::size_t(ARow)].size())
        return nullptr;
    return &cells_[std::size_t(ARow)][std::size_t(ACol)];
}

// Grows the storage just far enough. Storing at column 3, row 2 of an empty grid makes three rows,
// the last with four cells and the others empty. The reference is good only until the next growth,
// so it should be used at once.
TStringGrid::TCell &TStringGrid::CellFor(int ACol, int ARow)
{
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        throw EInvalidGridOperation("Grid index out of range (" + std::to_string(ACol) + ", " + std::to_string(ARow) +
                                    ")");
    if (cells_.size() <= std::size_t(ARow))
        cells_.resize(std::size_t(ARow) + 1);
    std::vector<TCell> &row = cells_[std::size_t(ARow)];
    if (row.size() <= std::size_t(ACol))
        row.resize(std::size_t(ACol) + 1);
    return row[std::size_t(ACol)];
}

std::string TStringGrid::Cells(int ACol, int ARow) const
{
    // The counts are checked as well as the storage, so a cell beyond them reads as empty even if
    // cells_ still holds text for it.
    const TCell *cell = ACol < ColCount() && ARow < RowCount() ? CellAt(ACol, ARow) : nullptr;
    return cell ? cell->Text : std::string();
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string &Value)
{
    CellFor(ACol, ARow).Text = Value;
    InvalidateCell(ACol, ARow);
}

TObject *TStringGrid::Objects(int ACol, int ARow) const
{
    const TCell *cell = ACol < ColCount() && ARow < RowCount() ? CellAt(ACol, ARow) : nullptr;
    return cell ? cell->Object : nullptr;
}

// Throws for an index outside the grid, like SetCells, but asks for no repaint.
void TStringGrid::SetObjects(int ACol, int ARow, TObject *Value) { CellFor(ACol, ARow).Object = Value; }

// Returns a copy with one entry per column, so changing it does not change the grid; cells without
// text give empty strings.
std::vector<std::string> TStringGrid::Rows(int ARow) const
{
    std::vector<std::string> out;
    for (int c = 0; c < ColCount(); ++c)
        out.push_back(Cells(c, ARow));
    return out;
}

std::vector<std::string> TStringGrid::Cols(int ACol) const
{
    std::vector<std::string> out;
    for (int r = 0; r < RowCount(); ++r)
        out.push_back(Cells(ACol, r));
    return out;
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
    // The clear brush keeps the background that Paint has just filled. The inherited call comes
    // last, so an OnDrawCell handler draws over the text and starts with a solid brush.
    Canvas().Brush().SetStyle(Graphics::bsClear);
    Canvas().TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    Canvas().Brush().SetStyle(Graphics::bsSolid);
    TCustomGrid::DrawCell(ACol, ARow, ARect, AState);
}

std::string TStringGrid::GetEditText(int ACol, int ARow)
{
    std::string text = Cells(ACol, ARow);
    // The handler starts from the stored text and may replace it for editing without changing the
    // cell.
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, text);
    return text;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string &Value)
{
    // Stored first, so an OnSetEditText handler that reads the cell finds the new text.
    SetCells(ACol, ARow, Value);
    TCustomGrid::SetEditText(ACol, ARow, Value);
}
