// The chart editor's "Data" tab as a user works it: the grid shows the chart's points,
// a typed number moves a point of the chart, the toggles change the columns, the
// navigator walks the rows, and "Copy" puts the points on the clipboard.
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/SettingsHome.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/Menus.h"

#include <QScrollBar>

#include <string>

using namespace EditorTestKit;
using namespace TeeEdit;

namespace {

// Works the data page inside the complete chart editor and checks that grid and chart agree. SetUp
// makes a line series of three points and has the editor open on the data tab. A test passes its
// steps to OnPage, which queues them for the moment the form shows and then runs the editor, so
// they act on the live chart while Execute is still running. Extra points, series or labels are
// therefore added before OnPage is called. Results are read from the grid, the series, a fresh
// drawing or the scripted clipboard.
class DataPage : public SettingsHome {
protected:
    void SetUp() override
    {
        SettingsHome::SetUp();
        chart.SetName("Chart1");
        chart.SetBounds(0, 0, 300, 200);
        series = new TLineSeries(&chart);
        series->SetName("Series1");
        series->SetParentChart(&chart);
        // Three different values, so 6 can only be the point at index 1; the typing and copying
        // tests rely on that.
        for (double v : {4.0, 6.0, 5.0})
            series->AddValue(v);
        ce.SetChart(&chart);
        ce.DefaultTab = cetSeriesData;
    }
    void OnPage(const std::function<void(TChartEditForm &, TChartEditDataPage &)> &Act)
    {
        // Has to be registered before Execute, which doesn't return until the editor closes. A
        // failed check in here leaves before Act runs on a wrong or missing page.
        WhileShown<TChartEditForm>([Act](TChartEditForm &f) {
            ASSERT_TRUE(f.Tab("TabData")->TabVisible());
            ASSERT_EQ(f.MainPage()->ActivePage(), f.Tab("TabData"));
            auto *page = dynamic_cast<TChartEditDataPage *>(f.PageForm(f.Tab("TabData")));
            ASSERT_TRUE(page);
            // Lets pending layout and paint events finish, so cell positions are final before Act
            // clicks on them.
            QApplication::processEvents();
            Act(f, *page);
        });
        ce.Execute();
    }
    // The grid column that shows the series' Y values.
    static int YColumn(TChartGrid &grid, TChartSeries *s)
    {
        TChartSeries *shown = nullptr;
        TChartValueList *list = nullptr;
        for (int c = 0; c < grid.ColCount(); ++c)
            if (grid.ColumnSeries(c, shown, list) && shown == s && list == s->YValues())
                return c;
        return -1;
    }
    static void Type(const std::string &text)
    {
        for (char ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch);
    }
    TChart chart{nullptr};
    // Created with the chart as its owner, so the fixture only keeps a pointer and doesn't delete
    // it.
    TLineSeries *series = nullptr;
    TChartEditor ce{nullptr};
    TScriptedDialogs dialogs;
};

} // namespace

TEST_F(DataPage, TypedNumberMovesThePointOfTheChart)
{
    OnPage([this](TChartEditForm &f, TChartEditDataPage &p) {
        TChartGrid &grid = *p.ChartGrid1();
        EXPECT_EQ(grid.Chart(), &chart);
        EXPECT_EQ(p.ChartGridNavigator1()->Grid(), &grid);
        const int col = YColumn(grid, series);
        ASSERT_GE(col, 0);
        // Rows count the header too, so the point at index i is at HeaderRowCount() + i; adding 1
        // gives the point whose value is 6.
        const int row = grid.HeaderRowCount() + 1;
        EXPECT_EQ(grid.CellText(col, row), "6");
        const TRect r = grid.CellRect(col, row);
        QTest::mouseClick(grid.Host(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        QApplication::processEvents();
        Type("60");
        // Return commits what was typed, and it goes to whichever widget has the focus by now. The
        // series is checked only after this.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(series->YValues()->ValueAt(1), 60);
        // the chart draws the new point: the left axis now reaches 60
        TRecordingCanvas canvas;
        // The axis limits are worked out while drawing, so the chart is drawn before the maximum
        // is read. With 4, 60 and 5 it must be at least 60.
        charttest::DrawOn(chart, canvas);
        EXPECT_GE(chart.LeftAxis()->Maximum(), 60);
        Shot(f, "data-page");
    });
}

TEST_F(DataPage, TogglesChangeTheColumnsTheGridShows)
{
    series->SetPointLabel(0, "first");
    OnPage([](TChartEditForm &, TChartEditDataPage &p) {
        TChartGrid &grid = *p.ChartGrid1();
        // plain series colours: no colour column at first
        EXPECT_FALSE(grid.ShowColors());
        EXPECT_FALSE(dynamic_cast<TSpeedButton *>(p.Control("SBGridCol"))->Down());
        EXPECT_FALSE(p.Control("SBGrid3D")->Enabled());
        // Counted before the click, so the check is for exactly one added column whatever the grid
        // started with.
        const int cols = grid.ColCount();
        Click(p.Control("SBGridCol"));
        EXPECT_TRUE(grid.ShowColors());
        EXPECT_EQ(grid.ColCount(), cols + 1);
        // The starting state is read rather than assumed; only the flip is checked.
        const bool labels = grid.ShowLabels();
        Click(p.Control("SBGridText"));
        EXPECT_NE(grid.ShowLabels(), labels);
        Click(p.Control("SBGridX"));
        // ShowXValues isn't a plain yes or no, so the expected value is taken from the button's
        // state after the click.
        EXPECT_EQ(grid.ShowXValues(), dynamic_cast<TSpeedButton *>(p.Control("SBGridX"))->Down()
                                          ? ZezIdadeGrid::cgsYes
                                          : ZezIdadeGrid::cgsNo);
    });
}

TEST_F(DataPage, NavigatorWalksTheRows)
{
    OnPage([](TChartEditForm &, TChartEditDataPage &p) {
        TChartGrid &grid = *p.ChartGrid1();
        const int first = grid.Row();
        Click(p.ChartGridNavigator1()->Buttons(TeeNavigator::nbNext));
        EXPECT_EQ(grid.Row(), first + 1);
        Click(p.ChartGridNavigator1()->Buttons(TeeNavigator::nbLast));
        // Rows are numbered from 0 with the header included, so the last point is at RowCount() -
        // 1.
        EXPECT_EQ(grid.Row(), grid.RowCount() - 1);
    });
}

TEST_F(DataPage, CopyPutsEveryPointOnTheClipboard)
{
    OnPage([this](TChartEditForm &, TChartEditDataPage &p) {
        Click(p.Control("SBCopyData"));
        // The scripted dialogs stand in for the clipboard and keep the copied text.
        const std::string text = dialogs.clipboardText;
        // a header line and one line per point, each with its index and value
        int lines = 0;
        for (char ch : text)
            lines += ch == '\n' ? 1 : 0;
        // One header and three points make four lines: three line breaks, or four if the last line
        // ends with one too.
        EXPECT_GE(lines, 3);
        EXPECT_NE(text.find("Series1"), std::string::npos) << text;
        EXPECT_NE(text.find("\t6"), std::string::npos) << text;
    });
}

TEST_F(DataPage, PopupOffersColourItemsOnlyOnAColourCell)
{
    OnPage([](TChartEditForm &, TChartEditDataPage &p) {
        TChartGrid &grid = *p.ChartGrid1();
        // The colour column has to be shown first, or there would be no colour cell to focus.
        Click(p.Control("SBGridCol"));
        grid.FocusCell(grid.ColorColumn() + 1, grid.HeaderRowCount());
        // Called directly to update the items without opening a menu. Visibility is set here, so
        // it is called again after each change of cell or point.
        p.PopupDataPopup(nullptr);
        EXPECT_FALSE(p.MenuItem("EditColor1")->Visible);
        EXPECT_FALSE(p.MenuItem("Makenullpoint1")->Visible);
        grid.FocusCell(grid.ColorColumn(), grid.HeaderRowCount());
        p.PopupDataPopup(nullptr);
        EXPECT_TRUE(p.MenuItem("EditColor1")->Visible);
        EXPECT_TRUE(p.MenuItem("Makenullpoint1")->Visible);
        p.MenuItem("Makenullpoint1")->Click();
        p.PopupDataPopup(nullptr);
        // The point is null already, so the item isn't offered a second time on the same cell.
        EXPECT_FALSE(p.MenuItem("Makenullpoint1")->Visible);
    });
}

// A chart of more points and series than the page shows: the grid's bars, worked with the
// mouse, scroll its rows (an arrow by one, the page area by the rows in view, the thumb to
// the last point) and its columns (the last series' column beside the vertical bar).
TEST_F(DataPage, ScrollBarsBringTheLastPointAndTheLastSeriesIntoView)
{
    // Continues from the three points of SetUp to 60. The loop below adds eleven series, twelve in
    // all, so both scroll bars are needed.
    for (int i = 3; i < 60; ++i)
        series->AddValue(i);
    for (int k = 2; k <= 12; ++k) {
        auto *more = new TLineSeries(&chart);
        more->SetName("Series" + std::to_string(k));
        more->SetParentChart(&chart);
        for (int i = 0; i < 60; ++i)
            more->AddValue(i * k);
    }
    OnPage([](TChartEditForm &, TChartEditDataPage &p) {
        TChartGrid &grid = *p.ChartGrid1();
        QScrollBar *down = UserInput::ShownScrollBar(grid, Qt::Vertical);
        QScrollBar *across = UserInput::ShownScrollBar(grid, Qt::Horizontal);
        ASSERT_NE(down, nullptr);
        ASSERT_NE(across, nullptr);
        const int top = grid.TopRow();
        UserInput::ClickScrollBar(*down, QStyle::SC_ScrollBarAddLine);
        EXPECT_EQ(grid.TopRow(), top + 1);
        // Read after the arrow click, as the page step is measured from there: with a top row of 1
        // and 10 rows in view, the arrow gives 2 and the page click 12.
        const int rows = grid.VisibleRowCount();
        UserInput::ClickScrollBar(*down, QStyle::SC_ScrollBarAddPage);
        EXPECT_EQ(grid.TopRow(), top + 1 + rows);
        UserInput::DragThumb(*down, QPoint(down->width() / 2, down->height() - 1));
        const TRect lastRow = grid.CellRect(0, grid.RowCount() - 1);
        // A row out of view has no height, and an empty rectangle could pass the next check by
        // accident. The row must be visible and end above the horizontal bar.
        ASSERT_GT(lastRow.Height(), 0);
        EXPECT_LE(lastRow.Bottom, across->y());

        const int left = grid.LeftCol();
        UserInput::ClickScrollBar(*across, QStyle::SC_ScrollBarAddLine);
        EXPECT_EQ(grid.LeftCol(), left + 1);
        // Dragged to the far end, so the last series' column must have a width and end left of the
        // vertical bar.
        UserInput::DragThumb(*across, QPoint(across->width() - 1, across->height() / 2));
        const TRect lastColumn = grid.CellRect(grid.ColCount() - 1, 0);
        ASSERT_GT(lastColumn.Width(), 0);
        EXPECT_LE(lastColumn.Right, down->x());
    });
}
