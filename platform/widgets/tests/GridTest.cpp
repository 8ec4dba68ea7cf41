// The plain grid as a user drives it: arrows and Tab move the current cell, typing edits
// the cell in place, Escape gives the cell its text back, and a click picks a cell.
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/Grids.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct GridWindow : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TStringGrid *grid = new TStringGrid(form.get());
    std::vector<std::string> edits;

    void SetUp() override
    {
        form->SetClientWidth(400);
        form->SetClientHeight(200);
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 400, 200);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->SetDefaultColWidth(80);
        grid->SetDefaultRowHeight(20);
        grid->SetOptions(grid->Options().Include(Grids::goEditing).Include(Grids::goTabs));
        grid->SetCells(1, 1, "one");
        grid->SetCells(2, 1, "two");
        grid->OnSetEditText = [this](TObject *, int c, int r, const std::string &v) {
            edits.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
        };
        ASSERT_TRUE(UserInput::ShowActive(*form));
        grid->SetFocus();
    }
};

TEST_F(GridWindow, KeysMoveTheCurrentCellInsideTheScrollingCells)
{
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    UserInput::Key(Qt::Key_Right);
    UserInput::Key(Qt::Key_Down);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
    // The fixed column and row are never current.
    UserInput::Key(Qt::Key_Home);
    UserInput::Key(Qt::Key_Left);
    UserInput::Key(Qt::Key_Up);
    UserInput::Key(Qt::Key_Up);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    // Tab runs along the row and on into the next one.
    UserInput::Key(Qt::Key_End);
    UserInput::Key(Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridWindow, TypingEditsTheCellAndEscapeGivesItsTextBack)
{
    UserInput::Type("9x");
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "9x");
    UserInput::Key(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "one");
    EXPECT_EQ(edits.back(), "1,1=one");

    UserInput::Key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "one");
    UserInput::Key(Qt::Key_End);
    UserInput::Type("s");
    UserInput::Key(Qt::Key_Down);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "ones");
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridWindow, ClickPicksTheCellUnderTheMouse)
{
    const TRect r = grid->CellRect(3, 4);
    ASSERT_EQ(r.Left, 3 * 81);
    ASSERT_EQ(r.Top, 4 * 21);
    UserInput::Click(*grid, r.Left + 5, r.Top + 5);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 4);
    // A click on a fixed cell moves nothing.
    UserInput::Click(*grid, 5, 5);
    EXPECT_EQ(grid->Col(), 3);
}

TEST_F(GridWindow, FixedCellsAndLinesArePainted)
{
    const QImage img = form->RenderImage();
    const TColor face = Graphics::ColorToRGB(clBtnFace);
    // Inside the fixed corner cell, inside a data cell, and on the line below row 1.
    EXPECT_EQ(QColor(img.pixel(40, 10)), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    EXPECT_EQ(QColor(img.pixel(120, 70)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(200, 2 * 21 - 1)), QColor(0xC0, 0xC0, 0xC0));
}

// A block chosen by the program is highlighted until the current cell moves; the
// current cell comes into the block at its nearest cell.
TEST_F(GridWindow, SelectedBlockIsHighlightedUntilTheCurrentCellMoves)
{
    grid->FocusCell(3, 4);
    grid->SetSelection({2, 5, 2, 1});
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 2, 5}));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 4);
    const TRect inBlock = grid->CellRect(2, 2), outside = grid->CellRect(3, 2);
    QImage img = form->RenderImage();
    const TColor hl = Graphics::ColorToRGB(clHighlight);
    const QColor highlight(GetRValue(hl), GetGValue(hl), GetBValue(hl));
    EXPECT_EQ(QColor(img.pixel(inBlock.Left + 3, inBlock.Top + 3)), highlight);
    EXPECT_EQ(QColor(img.pixel(outside.Left + 3, outside.Top + 3)), QColor(Qt::white));
    // Without range selection only the current cell is selected.
    grid->SetOptions(grid->Options().Exclude(Grids::goRangeSelect));
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 4, 2, 4}));
    grid->SetOptions(grid->Options().Include(Grids::goRangeSelect));
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 2, 5}));
    // Fewer rows shrink the block with them.
    grid->SetRowCount(4);
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 2, 3}));
    UserInput::Key(Qt::Key_Up);
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 2, 2}));
    img = form->RenderImage();
    EXPECT_EQ(QColor(img.pixel(inBlock.Left + 3, grid->CellRect(2, 1).Top + 3)), QColor(Qt::white));
}

TEST_F(GridWindow, CountsKeepTheCurrentCellInside)
{
    grid->FocusCell(3, 5);
    grid->SetColCount(2);
    grid->SetRowCount(3);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Cells(2, 1), "");
    EXPECT_THROW(grid->SetFixedCols(2), EInvalidGridOperation);
    EXPECT_THROW(grid->SetCells(5, 0, "x"), EInvalidGridOperation);
}

// A table of 8 columns of 80 and 40 rows of 20 in a grid of 300 x 150: neither fits, and
// the user scrolls it with the mouse on the bars.
struct GridScrollBars : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TStringGrid *grid = new TStringGrid(form.get());

    void SetUp() override
    {
        form->SetClientWidth(400);
        form->SetClientHeight(250);
        grid->SetParent(form.get());
        grid->SetBounds(10, 10, 300, 150);
        grid->SetColCount(8);
        grid->SetRowCount(40);
        grid->SetDefaultColWidth(80);
        grid->SetDefaultRowHeight(20);
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 8; ++c)
                grid->SetCells(c, r, std::to_string(c) + "," + std::to_string(r));
        ASSERT_TRUE(UserInput::ShowActive(*form));
        grid->SetFocus();
    }
    QScrollBar *Bar(Qt::Orientation o) { return UserInput::ShownScrollBar(*grid, o); }
};

TEST_F(GridScrollBars, ArrowsPageAreasAndThumbScrollTheRows)
{
    QScrollBar *bar = Bar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(grid->TopRow(), 1);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(grid->TopRow(), 2);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(grid->TopRow(), 3);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(grid->TopRow(), 2);
    // The bar scrolls the view; the current cell stays where it was.
    EXPECT_EQ(grid->Row(), 1);
    // The page area below the thumb: the rows in view, whole rows of 20 below the header
    // row and its line, down to the horizontal bar.
    QScrollBar *across = Bar(Qt::Horizontal);
    ASSERT_NE(across, nullptr);
    const int rowsInView = (across->y() - 20) / 21;
    EXPECT_EQ(rowsInView, grid->VisibleRowCount());
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(grid->TopRow(), 2 + rowsInView);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(grid->TopRow(), 2);
    // The thumb dragged to the bottom: the last row shows in full, above the other bar.
    UserInput::DragThumb(*bar, QPoint(bar->width() / 2, bar->height() - 1));
    const TRect last = grid->CellRect(1, 39);
    ASSERT_GT(last.Height(), 0);
    EXPECT_LE(last.Bottom, across->y());
    EXPECT_EQ(grid->CellRect(1, 38).Bottom + 1, last.Top);
    // And back to the top.
    UserInput::DragThumb(*bar, QPoint(bar->width() / 2, 0));
    EXPECT_EQ(grid->TopRow(), 1);
}

TEST_F(GridScrollBars, ArrowsAndThumbScrollTheColumnsAndTheLastShowsBesideTheBar)
{
    QScrollBar *bar = Bar(Qt::Horizontal);
    ASSERT_NE(bar, nullptr);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(grid->LeftCol(), 2);
    EXPECT_EQ(grid->Col(), 1);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(grid->LeftCol(), 1);
    UserInput::DragThumb(*bar, QPoint(bar->width() - 1, bar->height() / 2));
    const TRect last = grid->CellRect(7, 1);
    ASSERT_GT(last.Width(), 0);
    QScrollBar *down = Bar(Qt::Vertical);
    ASSERT_NE(down, nullptr);
    EXPECT_LE(last.Right, down->x());
    // The cell's text shows there: its first pixels are not the bar's.
    const QImage shown = grid->RenderImage();
    bool text = false;
    for (int x = last.Left + 2; x < last.Right; ++x)
        for (int y = last.Top + 2; y < last.Bottom; ++y)
            text = text || QColor(shown.pixel(x, y)) != QColor(Qt::white);
    EXPECT_TRUE(text);
}

TEST_F(GridScrollBars, KeysAndWheelStillMoveTheCurrentCellAndTheBarFollows)
{
    QScrollBar *bar = Bar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    UserInput::Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 39);
    EXPECT_EQ(bar->value(), bar->maximum());
    UserInput::Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(bar->value(), bar->minimum());
    // The wheel over the bar does what it does over the cells: the next row.
    QWheelEvent wheel(QPointF(5, 30), bar->mapToGlobal(QPointF(5, 30)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(bar, &wheel);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridScrollBars, BarsShowOnlyWhereTheCellsDoNotFit)
{
    EXPECT_NE(Bar(Qt::Vertical), nullptr);
    EXPECT_NE(Bar(Qt::Horizontal), nullptr);
    grid->SetColCount(3);
    EXPECT_NE(Bar(Qt::Vertical), nullptr);
    EXPECT_EQ(Bar(Qt::Horizontal), nullptr);
    grid->SetRowCount(4);
    EXPECT_EQ(Bar(Qt::Vertical), nullptr);
    grid->SetRowCount(40);
    grid->SetScrollBars(StdCtrls::ssHorizontal);
    EXPECT_EQ(Bar(Qt::Vertical), nullptr);
    // Without bars the cells take the whole grid again.
    EXPECT_EQ(grid->VisibleRowCount(), (150 - 21) / 21);
}

// With thumb tracking the rows follow the thumb while it is dragged.
TEST_F(GridScrollBars, TrackingThumbScrollsWhileDragged)
{
    grid->SetOptions(grid->Options().Include(Grids::goThumbTracking));
    QScrollBar *bar = Bar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    QWindow *window = UserInput::WindowOf(*bar);
    const QPoint from =
        UserInput::InWindow(*bar, UserInput::ScrollBarPart(*bar, QStyle::SC_ScrollBarSlider).center());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(window, from + QPoint(0, bar->height() / 3));
    EXPECT_GT(grid->TopRow(), 1);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, bar->height() / 3));
}

} // namespace
