// The chart data grid and its navigator driven as a user does: clicks on cells, typed
// keys, the navigator's buttons; what the series and the chart then hold.
#include "chart/editor/TeeStore.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"
#include "controls/RzClock.h"
#include "platform/rtl/SysUtils.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/CustomForms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace {

class ChartGridFixture : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(40, 40, 520, 460);
        chart = new TChart(form.get());
        chart->SetParent(form.get());
        chart->SetBounds(0, 230, 500, 200);
        first = chart->AddSeriesOfClass<TLineSeries>();
        first->SetTitle("First");
        for (double v : {10.0, 20.0, 30.0})
            first->AddValue(v);
        second = chart->AddSeriesOfClass<TLineSeries>();
        second->SetTitle("Second");
        for (double v : {1.0, 2.0, 3.0, 4.0, 5.0})
            second->AddValue(v);
        grid = new TChartGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 400, 200);
        nav = new TChartGridNavigator(form.get());
        nav->SetParent(form.get());
        nav->SetBounds(0, 202, 241, 25);
        nav->SetGrid(grid);
        grid->SetChart(chart);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Host()));
    }
    void ClickCell(int col, int row)
    {
        const TRect r = grid->CellRect(col, row);
        ASSERT_GT(r.Width(), 0);
        QTest::mouseClick(grid->Host(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        QApplication::processEvents();
    }
    // Keys go where the focus is, as they do for a user (the cell editor once it shows).
    static void Type(const std::string &text)
    {
        for (char ch : text) {
            QWidget *w = QApplication::focusWidget();
            ASSERT_TRUE(w);
            QTest::keyClick(w, ch);
        }
    }
    static void Key(Qt::Key key)
    {
        QWidget *w = QApplication::focusWidget();
        ASSERT_TRUE(w);
        QTest::keyClick(w, key);
        QApplication::processEvents();
    }
    void ClickButton(TeeNavigator::TTeeNavigateBtn b)
    {
        EditorTestKit::Click(nav->Buttons(b));
        QApplication::processEvents();
    }
    // Header rows: the series title row and the column names.
    static constexpr int H = 2;
    TScriptedDialogs dialogs;
    std::unique_ptr<TForm> form;
    TChart *chart = nullptr;
    TLineSeries *first = nullptr, *second = nullptr;
    TChartGrid *grid = nullptr;
    TChartGridNavigator *nav = nullptr;
};

using ChartGrid = ChartGridFixture;

TEST_F(ChartGrid, TwoSeriesGiveIndexLabelAndOneColumnEach)
{
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->RowCount(), H + 5);
    EXPECT_EQ(grid->CellText(0, 1), "#");
    EXPECT_EQ(grid->CellText(1, 1), "Text");
    EXPECT_EQ(grid->CellText(2, 1), "Y");
    EXPECT_EQ(grid->CellText(0, H + 4), "4");
    EXPECT_EQ(grid->CellText(2, H + 2), "30");
    EXPECT_EQ(grid->CellText(2, H + 3), "");
    EXPECT_EQ(grid->CellText(3, H + 4), "5");

    grid->SetShowColors(true);
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->ColorColumn(), 1);
    EXPECT_EQ(grid->LabelsColumn(), 2);
    EXPECT_EQ(grid->ColWidths(1), 40);
    // X values that are not 0, 1, 2 ... get their own column.
    first->XValues()->SetValueAt(1, 7);
    grid->RecalcDimensions();
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->CellText(3, 1), "X");
    EXPECT_EQ(grid->CellText(3, H + 1), "7");
}

TEST_F(ChartGrid, TypedNumberChangesTheSeriesAndTheChart)
{
    const QImage before = chart->Host()->grab().toImage();
    const int yBefore = first->PointPixelY(1);
    ClickCell(2, H + 1);
    Type("95");
    Key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(first->YValues()->ValueAt(1), 95.0);
    EXPECT_EQ(grid->CellText(2, H + 1), "95");
    EXPECT_FALSE(grid->EditorMode());
    QApplication::processEvents();
    const QImage after = chart->Host()->grab().toImage();
    EXPECT_NE(before, after);
    // A larger value is drawn higher up.
    EXPECT_LT(first->PointPixelY(1), yBefore);
    EXPECT_TRUE(dialogs.Log().empty());
}

struct BadEntry {
    const char *name;
    const char *typed;
};

class ChartGridRefuses : public ChartGridFixture, public testing::WithParamInterface<BadEntry> {};

TEST_P(ChartGridRefuses, TextThatIsNoNumberKeepsTheOldValue)
{
    const std::string typed = GetParam().typed;
    dialogs.ExpectMessage("'" + typed + "' is not a valid floating point value");
    ClickCell(3, H + 2);
    Type(typed);
    Key(Qt::Key_Return);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_DOUBLE_EQ(second->YValues()->ValueAt(2), 3.0);
    EXPECT_FALSE(second->IsNullPoint(2));
    EXPECT_EQ(grid->CellText(3, H + 2), "3");
    EXPECT_EQ(second->PointCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(Entries, ChartGridRefuses,
                         testing::Values(BadEntry{"Letters", "abc"}, BadEntry{"NumberThenLetter", "12x"},
                                         BadEntry{"TwoPoints", "1.2.3"}),
                         [](const testing::TestParamInfo<BadEntry> &p) { return std::string(p.param.name); });

TEST_F(ChartGrid, InvalidTextStoredOutsideTheEditorIsRefusedToo)
{
    dialogs.ExpectMessage("'abc' is not a valid floating point value");
    grid->ApplyText(2, H + 0, "abc");
    EXPECT_TRUE(dialogs.Done());
    EXPECT_DOUBLE_EQ(first->YValues()->ValueAt(0), 10.0);
}

TEST_F(ChartGrid, DateListRefusesTextThatIsNoDate)
{
    first->YValues()->SetDateTime(true);
    dialogs.ExpectMessage("'tomorrow' is not a valid date and time");
    grid->ApplyText(2, H + 0, "tomorrow");
    EXPECT_TRUE(dialogs.Done());
    EXPECT_DOUBLE_EQ(first->YValues()->ValueAt(0), 10.0);
}

TEST_F(ChartGrid, ClearedCellMakesANullPointAndANumberRestoresIt)
{
    grid->ApplyText(2, H + 1, "");
    EXPECT_TRUE(first->IsNullPoint(1));
    grid->ApplyText(2, H + 1, "12.5");
    EXPECT_FALSE(first->IsNullPoint(1));
    EXPECT_DOUBLE_EQ(first->YValues()->ValueAt(1), 12.5);
}

TEST_F(ChartGrid, TypingBelowTheLastPointAppendsNullPoints)
{
    ClickCell(2, H + 4);
    Type("8");
    Key(Qt::Key_Return);
    ASSERT_EQ(first->PointCount(), 5);
    EXPECT_TRUE(first->IsNullPoint(3));
    EXPECT_FALSE(first->IsNullPoint(4));
    EXPECT_DOUBLE_EQ(first->YValues()->ValueAt(4), 8.0);
    EXPECT_TRUE(first->OwnData);
}

TEST_F(ChartGrid, LabelColumnLabelsEverySeries)
{
    ClickCell(1, H + 0);
    Type("Jan");
    Key(Qt::Key_Return);
    EXPECT_EQ(first->PointLabel(0), "Jan");
    EXPECT_EQ(second->PointLabel(0), "Jan");
    EXPECT_EQ(grid->CellText(1, H + 0), "Jan");
}

// A label typed longer than a stored label holds (255 bytes) is cut between two characters
// as the grid gives it to the series: the cell then shows what the series keeps, and the
// chart saves it and reads it back the same.
TEST_F(ChartGrid, ALabelTypedTooLongIsCutBetweenCharactersAndSaved)
{
    ClickCell(1, H + 0);
    const QString typed = QString(254, 'm') + QString::fromUtf8("\u00b5") + QString(45, 'k');
    ASSERT_EQ(typed.size(), 300);
    for (const QChar ch : typed) {
        QWidget *w = QApplication::focusWidget(); // the cell editor once it shows
        ASSERT_TRUE(w);
        QTest::keyClicks(w, QString(ch));
    }
    Key(Qt::Key_Return);
    const std::string kept(254, 'm');
    EXPECT_EQ(first->PointLabel(0), kept);
    EXPECT_EQ(second->PointLabel(0), kept);
    EXPECT_EQ(grid->CellText(1, H + 0), kept);
    TMemoryStream saved;
    TeeStore::WriteChartStream(chart, saved, true, false);
    TChart back(nullptr);
    TMemoryStream in(saved.Bytes());
    TeeStore::ReadChartStream(&back, in);
    ASSERT_EQ(back.SeriesCount(), 2);
    EXPECT_EQ(back.SeriesAt(0)->PointLabel(0), kept);
    EXPECT_EQ(back.SeriesAt(1)->PointLabel(0), kept);
}

TEST_F(ChartGrid, DownAtTheLastRowAppendsOnlyWhenInsertingIsAllowed)
{
    ClickCell(3, H + 4);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->RowCount(), H + 5);
    EXPECT_EQ(second->PointCount(), 5);

    grid->AllowInsertSeries = true;
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->RowCount(), H + 6);
    ASSERT_EQ(second->PointCount(), 6);
    EXPECT_TRUE(second->IsNullPoint(5));
    EXPECT_EQ(grid->Row(), H + 5);
    // Up on that empty, unlabelled row takes it away again.
    Key(Qt::Key_Up);
    EXPECT_EQ(grid->RowCount(), H + 5);
    EXPECT_EQ(second->PointCount(), 5);
}

TEST_F(ChartGrid, EscapeWhileEditingPutsTheOldValueBack)
{
    ClickCell(3, H + 0);
    Type("77");
    EXPECT_DOUBLE_EQ(second->YValues()->ValueAt(0), 77.0);
    Key(Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(second->YValues()->ValueAt(0), 1.0);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(ChartGrid, RemovedSeriesLeavesTheLayout)
{
    delete second;
    QApplication::processEvents();
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->RowCount(), H + 3);
}

TEST_F(ChartGrid, Picture)
{
    grid->SetShowColors(true);
    const QImage img = EditorTestKit::Shot(*form, "chart-data-grid");
    // The colour cell of the first point shows the first series' colour.
    const TRect r = grid->CellRect(1, H + 0);
    EXPECT_EQ(EditorTestKit::PixelOf(img, *form, *grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2),
              first->PointColor(0));
}

TEST_F(ChartGrid, ValuesAreWrittenOnTheCellsNotOnTheSeriesColour)
{
    // The last title's pointer symbol must not leave its colour behind the text of the
    // cells drawn after it.
    second->SetSeriesColor(clBlue);
    second->Pointer()->SetVisible(true);
    const QImage img = EditorTestKit::Shot(*form, "chart-data-grid-pointer");
    int blue = 0, dark = 0;
    for (int col = 1; col < grid->ColCount(); ++col)
        for (int row = H - 1; row < H + 3; ++row) {
            const TRect r = grid->CellRect(col, row);
            for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
                for (int x = r.Left + 1; x < r.Right - 1; ++x) {
                    const TColor p = EditorTestKit::PixelOf(img, *form, *grid, x, y);
                    if (p == clBlue)
                        ++blue;
                    if (GetRValue(p) < 100 && GetGValue(p) < 100 && GetBValue(p) < 100)
                        ++dark;
                }
        }
    EXPECT_GT(dark, 0); // the values are there
    EXPECT_EQ(blue, 0);
}

// A series' title is written after its symbol in the header cell of its first column, and
// every cell after it is painted over what spills: the column is as wide as the title, so
// that its last letters show ("Isothermal" showed as "Isotherm" over an X column).
struct GridTitleCase {
    const char *name;
    const char *title;
    bool ownX;            // X values of its own: the series has an X and a Y column
    bool renamedAfterShow; // the title given once the grid shows
};

const GridTitleCase kGridTitleCases[] = {
    {"OverAnXAndAYColumn", "Isothermal", true, false},
    {"LongerThanItsOnlyColumn", "Isotherm 1000 K", false, false},
    {"RenamedWhileShown", "Nonisothermal cavity", true, true},
};

class ChartGridTitles : public ChartGridFixture, public testing::WithParamInterface<GridTitleCase> {};

TEST_P(ChartGridTitles, ShowWholeInTheHeader)
{
    const GridTitleCase &c = GetParam();
    if (c.ownX)
        for (int i = 0; i < first->PointCount(); ++i)
            first->XValues()->SetValueAt(i, 2.0 + 0.5 * i);
    if (!c.renamedAfterShow)
        first->SetTitle(c.title);
    grid->RecalcDimensions();
    if (c.renamedAfterShow)
        first->SetTitle(c.title);
    ASSERT_EQ(grid->CellText(2, 1), c.ownX ? "X" : "Y");
    const QImage img = EditorTestKit::Shot(*form, std::string("chart-data-grid-title-") + c.name);

    // The title's last quarter, measured with the grid's font, holds dark text pixels and
    // lies inside the title's cell.
    const TRect cell = grid->CellRect(2, 0);
    const int width = QFontMetrics(grid->Host()->font()).horizontalAdvance(QString::fromUtf8(c.title));
    const int from = cell.Left + 18 + width * 3 / 4, to = cell.Left + 18 + width;
    EXPECT_LE(to, cell.Right) << c.title << " needs " << width << " px after the symbol";
    int dark = 0;
    for (int y = cell.Top + 2; y < cell.Bottom - 1; ++y)
        for (int x = from; x < std::min(to, cell.Right); ++x) { // not the line after the cell
            const TColor p = EditorTestKit::PixelOf(img, *form, *grid, x, y);
            if (GetRValue(p) < 110 && GetGValue(p) < 110 && GetBValue(p) < 110)
                ++dark;
        }
    EXPECT_GT(dark, 3) << c.title << ": its end is not drawn";
}

INSTANTIATE_TEST_SUITE_P(Series, ChartGridTitles, testing::ValuesIn(kGridTitleCases),
                         [](const testing::TestParamInfo<GridTitleCase> &p) { return std::string(p.param.name); });

// A click on a column's header selects the column's values; clicking it again leaves
// only the current row's cell selected.
TEST_F(ChartGrid, HeaderClickSelectsTheColumnAndASecondClickOnlyTheCurrentCell)
{
    ClickCell(2, H + 2);
    const TRect name = grid->CellRect(3, H - 1);
    QTest::mouseClick(grid->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(name.Left + 30, name.Top + 8));
    QApplication::processEvents();
    EXPECT_EQ(grid->Selection(), (TGridRect{3, H, 3, H + 4}));
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), H + 2);
    const QImage img = EditorTestKit::Shot(*form, "chart-data-grid-column");
    const TRect other = grid->CellRect(3, H + 4), beside = grid->CellRect(2, H + 4);
    EXPECT_EQ(EditorTestKit::PixelOf(img, *form, *grid, other.Left + 3, other.Top + 3),
              Graphics::ColorToRGB(clHighlight));
    EXPECT_EQ(EditorTestKit::PixelOf(img, *form, *grid, beside.Left + 3, beside.Top + 3), TColor(clWhite));

    QTest::mouseClick(grid->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(name.Left + 30, name.Top + 8));
    QApplication::processEvents();
    EXPECT_EQ(grid->Selection(), (TGridRect{3, H + 2, 3, H + 2}));

    // The series symbol is no header click.
    const TRect title = grid->CellRect(2, 0);
    QTest::mouseClick(grid->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(title.Left + 9, title.Top + 9));
    QApplication::processEvents();
    EXPECT_EQ(grid->Selection(), (TGridRect{3, H + 2, 3, H + 2}));
    EXPECT_TRUE(dialogs.Log().empty());
}

// The series symbol in the title row picks the series colour; the rest of that row,
// and the columns after a series' first, do not.
TEST_F(ChartGrid, DoubleClickOnASeriesSymbolPicksTheSeriesColour)
{
    const TRect r = grid->CellRect(3, 0);
    ASSERT_GT(r.Width(), 0);
    dialogs.ExpectColor("", clYellow);
    QTest::mouseDClick(grid->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Left + 9, r.Top + 9));
    QApplication::processEvents();
    EXPECT_EQ(second->SeriesColor(), clYellow);
    EXPECT_TRUE(dialogs.Done());
    // The symbol shows the new colour.
    const QImage img = EditorTestKit::Shot(*form, "chart-data-grid-series-colour");
    int yellow = 0;
    for (int y = r.Top + 4; y < r.Top + 16; ++y)
        for (int x = r.Left + 4; x < r.Left + 16; ++x)
            yellow += EditorTestKit::PixelOf(img, *form, *grid, x, y) == clYellow;
    EXPECT_GT(yellow, 0);

    // Beside the symbol (on the title) nothing is asked.
    const TColor firstColour = first->SeriesColor();
    const TRect t = grid->CellRect(2, 0);
    QTest::mouseDClick(grid->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(t.Left + 40, t.Top + 9));
    QApplication::processEvents();
    EXPECT_EQ(first->SeriesColor(), firstColour);

    grid->AllowSeriesColor = false;
    QTest::mouseDClick(grid->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(t.Left + 9, t.Top + 9));
    QApplication::processEvents();
    EXPECT_EQ(first->SeriesColor(), firstColour);
    EXPECT_TRUE(dialogs.Log().size() == 1u);
}

// A matrix of Y values: columns by X, rows by Z.
TEST_F(ChartGrid, XYZModeShowsTheFirstSeriesWithZValuesAsAMatrix)
{
    auto *surface = chart->AddSeriesOfClass<TPointSeries>();
    auto *z = new TChartValueList(surface, "Z");
    surface->HasZValues = true;
    // X 1..3 by Z 1..2, Y = 10 X + Z, without the point at X 3, Z 2.
    for (int zi = 1; zi <= 2; ++zi)
        for (int xi = 1; xi <= 3; ++xi)
            if (!(xi == 3 && zi == 2)) {
                z->TempValue = zi;
                surface->AddPointXY(xi, 10 * xi + zi);
            }
    grid->SetXYZMode(true);
    EXPECT_EQ(grid->ZSeries(), surface);
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_FALSE(grid->ShowLabels());
    EXPECT_EQ(grid->CellText(0, 1), "#");
    EXPECT_EQ(grid->CellText(3, 1), "3");
    EXPECT_EQ(grid->CellText(0, 3), "2");
    EXPECT_EQ(grid->CellText(2, 3), "22");
    EXPECT_EQ(grid->CellText(3, 2), "31");
    EXPECT_EQ(grid->CellText(3, 3), "");

    ClickCell(2, 3);
    Type("5");
    Key(Qt::Key_Return);
    const int i = grid->MatrixPoint(2, 3);
    ASSERT_GE(i, 0);
    EXPECT_DOUBLE_EQ(surface->YValues()->ValueAt(i), 5.0);
    // A cell without a point takes nothing.
    grid->ApplyText(3, 3, "9");
    EXPECT_EQ(surface->PointCount(), 5);
    EXPECT_EQ(grid->CellText(3, 3), "");

    dialogs.ExpectMessage("'x' is not a valid floating point value");
    ClickCell(1, 2);
    Type("x");
    Key(Qt::Key_Return);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(grid->CellText(1, 2), "11");
    EditorTestKit::Shot(*form, "chart-data-grid-matrix");
}

// ---------------------------------------------------------------- navigator

TEST_F(ChartGrid, NavigatorMovesThroughTheRows)
{
    ClickCell(2, H + 2);
    ClickButton(TeeNavigator::nbFirst);
    EXPECT_EQ(grid->Row(), H);
    EXPECT_FALSE(nav->Buttons(TeeNavigator::nbPrior)->Enabled());
    ClickButton(TeeNavigator::nbNext);
    EXPECT_EQ(grid->Row(), H + 1);
    ClickButton(TeeNavigator::nbLast);
    EXPECT_EQ(grid->Row(), H + 4);
    EXPECT_FALSE(nav->Buttons(TeeNavigator::nbNext)->Enabled());
    EXPECT_FALSE(nav->Buttons(TeeNavigator::nbLast)->Enabled());
    ClickButton(TeeNavigator::nbPrior);
    EXPECT_EQ(grid->Row(), H + 3);
    EXPECT_TRUE(nav->Buttons(TeeNavigator::nbFirst)->Enabled());
}

TEST_F(ChartGrid, NavigatorInsertsAndDeletesRows)
{
    ClickButton(TeeNavigator::nbInsert);
    EXPECT_EQ(first->PointCount(), 4);
    EXPECT_EQ(second->PointCount(), 6);
    EXPECT_EQ(grid->RowCount(), H + 6);
    EXPECT_EQ(grid->Row(), H + 5);
    EXPECT_DOUBLE_EQ(second->XValues()->ValueAt(5), 5.0);

    ClickCell(2, H + 0);
    ClickButton(TeeNavigator::nbDelete);
    ASSERT_EQ(first->PointCount(), 3);
    EXPECT_DOUBLE_EQ(first->YValues()->ValueAt(0), 20.0);
    // X stays 0, 1, 2 ... after the deletion.
    EXPECT_DOUBLE_EQ(first->XValues()->ValueAt(0), 0.0);
    EXPECT_EQ(second->PointCount(), 5);
    EXPECT_EQ(grid->RowCount(), H + 5);
}

TEST_F(ChartGrid, NavigatorEditPostAndCancel)
{
    ClickCell(3, H + 1);
    EXPECT_FALSE(nav->Buttons(TeeNavigator::nbPost)->Enabled());
    ClickButton(TeeNavigator::nbEdit);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_TRUE(nav->Buttons(TeeNavigator::nbPost)->Enabled());
    EXPECT_TRUE(nav->Buttons(TeeNavigator::nbCancel)->Enabled());
    EditorTestKit::TypeOver(grid->InplaceEditor(), "40");
    ClickButton(TeeNavigator::nbPost);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_DOUBLE_EQ(second->YValues()->ValueAt(1), 40.0);

    ClickButton(TeeNavigator::nbEdit);
    EditorTestKit::TypeOver(grid->InplaceEditor(), "41");
    ClickButton(TeeNavigator::nbCancel);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_DOUBLE_EQ(second->YValues()->ValueAt(1), 40.0);
}

// Right past the last column adds a series like the last one; Left there takes an
// empty last series away again, and never one that has points.
TEST_F(ChartGrid, RightAndLeftAtTheLastColumnAddAndRemoveAnEmptySeries)
{
    grid->AllowInsertSeries = true;
    ClickCell(3, H + 0);
    Key(Qt::Key_Right);
    ASSERT_EQ(chart->SeriesCount(), 3);
    auto *added = chart->SeriesAt(2);
    EXPECT_NE(dynamic_cast<TLineSeries *>(added), nullptr);
    EXPECT_EQ(added->PointCount(), 0);
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->Col(), 4);
    Key(Qt::Key_Left);
    EXPECT_EQ(chart->SeriesCount(), 2);
    EXPECT_EQ(grid->ColCount(), 4);
    // A last series with points stays: Left only moves.
    Key(Qt::Key_Left);
    EXPECT_EQ(chart->SeriesCount(), 2);
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(ChartGrid, InsertKeyAddsANullPointToEverySeries)
{
    ClickCell(2, H + 1);
    Key(Qt::Key_Insert);
    EXPECT_EQ(first->PointCount(), 4);
    EXPECT_EQ(second->PointCount(), 6);
    EXPECT_TRUE(first->IsNullPoint(3));
    EXPECT_DOUBLE_EQ(second->XValues()->ValueAt(5), 5.0);
    EXPECT_EQ(grid->RowCount(), H + 6);
    EXPECT_EQ(grid->Row(), H + 5);
}

// Space on a colour cell picks that point's colour; F2 elsewhere starts editing with
// the cell's text, which Escape gives back.
TEST_F(ChartGrid, SpaceOnAColourCellPicksThePointColourAndF2Edits)
{
    grid->SetShowColors(true);
    int changed = 0;
    grid->OnChangeColor = [&](TObject *) { ++changed; };
    ClickCell(1, H + 1);
    dialogs.ExpectColor("", clLime);
    Key(Qt::Key_Space);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(first->PointColor(1), clLime);
    EXPECT_EQ(changed, 1);
    const QImage img = EditorTestKit::Shot(*form, "chart-data-grid-point-colour");
    const TRect cell = grid->CellRect(1, H + 1);
    EXPECT_EQ(EditorTestKit::PixelOf(img, *form, *grid, cell.Left + 5, cell.Top + 5), clLime);

    ClickCell(3, H + 1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_TRUE(grid->InplaceEditor());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "20");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_DOUBLE_EQ(first->YValues()->ValueAt(1), 20.0);
}

// The buttons follow the current row however it is reached, also by the program.
TEST_F(ChartGrid, NavigatorFollowsARowSetByTheProgram)
{
    ClickCell(2, H + 0);
    EXPECT_FALSE(nav->Buttons(TeeNavigator::nbFirst)->Enabled());
    EXPECT_TRUE(nav->Buttons(TeeNavigator::nbLast)->Enabled());
    grid->SetRow(H + 4);
    EXPECT_TRUE(nav->Buttons(TeeNavigator::nbFirst)->Enabled());
    EXPECT_TRUE(nav->Buttons(TeeNavigator::nbPrior)->Enabled());
    EXPECT_FALSE(nav->Buttons(TeeNavigator::nbNext)->Enabled());
    EXPECT_FALSE(nav->Buttons(TeeNavigator::nbLast)->Enabled());
    // A header row is never current: asking for one gives the first data row.
    grid->SetRow(0);
    EXPECT_EQ(grid->Row(), H);
    EXPECT_FALSE(nav->Buttons(TeeNavigator::nbFirst)->Enabled());
    EXPECT_TRUE(nav->Buttons(TeeNavigator::nbNext)->Enabled());
}

TEST_F(ChartGrid, NavigatorWithoutSeriesOffersNoEditing)
{
    auto *empty = new TChart(form.get());
    grid->SetChart(empty);
    for (auto b : {TeeNavigator::nbInsert, TeeNavigator::nbDelete, TeeNavigator::nbEdit})
        EXPECT_FALSE(nav->Buttons(b)->Enabled()) << b;
    grid->SetChart(chart);
    EXPECT_TRUE(nav->Buttons(TeeNavigator::nbInsert)->Enabled());
}

TEST_F(ChartGrid, NavigatorKeysMoveTheFocusAndSpaceClicks)
{
    ClickCell(2, H + 0);
    nav->SetTabStop(true);
    nav->SetFocus();
    QApplication::processEvents();
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(nav->FocusedButton(), TeeNavigator::nbNext);
    Key(Qt::Key_Space);
    EXPECT_EQ(grid->Row(), H + 1);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(nav->FocusedButton(), TeeNavigator::nbFirst);
}

TEST_F(ChartGrid, HeldNextButtonRepeats)
{
    ClickCell(2, H + 0);
    // The repeat runs on a clock the test moves, so no real time passes.
    TRzManualClock clock;
    TTeeNavButton *next = nav->Buttons(TeeNavigator::nbNext);
    const QPoint mid(next->Width() / 2, next->Height() / 2);
    QTest::mousePress(next->Host(), Qt::LeftButton, Qt::NoModifier, mid);
    EXPECT_EQ(grid->Row(), H);
    clock.Advance(399);
    EXPECT_EQ(grid->Row(), H);
    EXPECT_TRUE(next->Repeating());
    clock.Advance(1);
    EXPECT_EQ(grid->Row(), H + 1);
    clock.Advance(99);
    EXPECT_EQ(grid->Row(), H + 1);
    clock.Advance(1);
    EXPECT_EQ(grid->Row(), H + 2);
    QTest::mouseRelease(next->Host(), Qt::LeftButton, Qt::NoModifier, mid);
    EXPECT_FALSE(next->Repeating());
    const int afterRelease = grid->Row();
    EXPECT_GE(afterRelease, H + 2);
    clock.Advance(1000);
    EXPECT_EQ(grid->Row(), afterRelease);

    // Held down to the last row, the button stops as it is disabled.
    QTest::mousePress(next->Host(), Qt::LeftButton, Qt::NoModifier, mid);
    clock.Advance(1000);
    EXPECT_EQ(grid->Row(), H + 4);
    EXPECT_FALSE(next->Enabled());
    EXPECT_FALSE(next->Repeating());
    QTest::mouseRelease(next->Host(), Qt::LeftButton, Qt::NoModifier, mid);
}

struct NavLayout {
    const char *name;
    Controls::TAlign align;
    int width;
    int expectedWidth;
    int wider; // buttons one pixel wider than the rest
};

class NavigatorLayout : public testing::TestWithParam<NavLayout> {};

TEST_P(NavigatorLayout, SpreadsTheLeftOverPixels)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 100);
    auto *host = new TPanel(&form);
    host->SetParent(&form);
    host->SetBevelOuter(ExtCtrls::bvNone);
    host->SetBounds(0, 0, GetParam().width, 60);
    TCustomTeeNavigator nav(&form);
    nav.SetParent(host);
    nav.SetAlign(GetParam().align);
    nav.SetBounds(0, 0, GetParam().width, 25);
    EXPECT_EQ(nav.Width(), GetParam().expectedWidth);
    const int w = nav.Width();
    const int n = 4;
    int wider = 0, sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += nav.Buttons(i)->Width();
        wider += nav.Buttons(i)->Width() > w / n ? 1 : 0;
    }
    EXPECT_EQ(sum, w);
    EXPECT_EQ(wider, GetParam().wider);
    EXPECT_FALSE(nav.Buttons(TeeNavigator::nbInsert)->Visible());
    EXPECT_EQ(nav.Buttons(TeeNavigator::nbInsert)->Left(), w + 1);
    EXPECT_EQ(nav.Buttons(0)->Hint(), "First");
}

INSTANTIATE_TEST_SUITE_P(Widths, NavigatorLayout,
                         testing::Values(NavLayout{"NotAligned", Controls::alNone, 241, 240, 0},
                                         NavLayout{"AlignedTop", Controls::alTop, 241, 241, 1}),
                         [](const testing::TestParamInfo<NavLayout> &p) { return std::string(p.param.name); });

} // namespace

// A date list holding values beyond the calendar (a Gantt start of 1E308, a value of no
// number) shows them as the numbers they are, in the cell and at every repaint; the dates
// among them still show as dates.
TEST_F(ChartGrid, ValuesBeyondTheCalendarInADateListShowAsNumbers)
{
    first->YValues()->SetDateTime(true);
    const double values[] = {1e308, -1e308, std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 3; ++i)
        first->YValues()->SetValueAt(i, values[i]);
    first->AddValue(SysUtils::EncodeDate(2024, 3, 1));
    grid->RecalcDimensions();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(grid->CellText(2, H + i), SysUtils::FormatFloat(first->ValueFormat(), values[i])) << i;
    EXPECT_EQ(grid->CellText(2, H + 3), SysUtils::FormatDateTime("c", SysUtils::EncodeDate(2024, 3, 1)));
    form->Host()->repaint();
    QApplication::processEvents();
    EXPECT_NO_THROW(EditorTestKit::Shot(*form, "chart-data-grid-beyond-the-calendar"));
}
