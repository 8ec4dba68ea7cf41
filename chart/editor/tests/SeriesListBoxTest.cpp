// The series list driven as a user does: clicks on the check column, selection by
// mouse and keys, reordering by dragging and by the move routines, deleting with the
// question, renaming in place, and following the chart's own changes.
#include "chart/editor/TeeLisB.h"
#include "chart/engine/Series.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/CustomForms.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a form holding a chart with three line series and a list bound to that chart, then shows
// it so that mouse and key events reach the list's Qt host widget. Each test acts on the list or
// on the chart and checks the other side: series order, active state and titles against rows,
// selection and callbacks. Chart and list are raw pointers whose owner is the form, so they must
// not be used once the form is gone. S(i) reads the chart's present order, so its answer changes
// after a move.
class SeriesListBox : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(50, 50, 420, 300);
        chart = new TChart(form.get());
        chart->SetParent(form.get());
        chart->SetBounds(0, 150, 400, 100);
        // Each series gets a component name that differs from its title, such as "SeriesFirst" and
        // "First", so a test can tell which of the two a row shows.
        for (const char *title : {"First", "Second", "Third"}) {
            auto *s = chart->AddSeriesOfClass<TLineSeries>();
            s->SetName(std::string("Series") + title);
            s->SetTitle(title);
        }
        list = new TChartListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(0, 0, 400, 140);
        // The series already exist when the chart is attached, so the rows come from reading the
        // chart here and not from notices of added series.
        list->SetChart(chart);
        form->Show();
        // Events sent to a window that is not yet exposed may go astray; a failure here ends the
        // test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Host()));
    }
    TChartSeries *S(int i) const { return chart->SeriesAt(i); }
    // The middle of a row in a column.
    QPoint At(int row, TChartListBox::TColumn column, int dx = 8) const
    {
        // Rows count from 0 at the top of an unscrolled list. Row 2 gives y = 2 * ItemHeight +
        // ItemHeight / 2, and dx moves 8 pixels into the column to clear its border.
        return QPoint(list->ColumnOffset(column) + dx, row * TChartListBox::ItemHeight + TChartListBox::ItemHeight / 2);
    }
    void Press(int row, TChartListBox::TColumn column, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(list->Host(), Qt::LeftButton, mods, At(row, column));
    }
    // Declared before the form, so it is destroyed after it, and a question asked while the form
    // closes still finds the script.
    TScriptedDialogs dialogs;
    std::unique_ptr<TForm> form;
    TChart *chart = nullptr;
    TChartListBox *list = nullptr;
};

TEST_F(SeriesListBox, ListsTheSeriesByTitleAndSelectsTheFirst)
{
    ASSERT_EQ(list->Items().Count(), 3);
    EXPECT_EQ(list->Items().Get(1), "Second");
    EXPECT_EQ(list->SeriesAt(2), S(2));
    EXPECT_EQ(list->ItemIndex(), 0);
    // The same rows now show component names, without the chart being attached again.
    list->SetNames(true);
    EXPECT_EQ(list->Items().Get(1), "SeriesSecond");
}

TEST_F(SeriesListBox, CheckColumnTogglesActiveAndRadioLeavesOne)
{
    TChartSeries *changed = nullptr;
    list->OnChangeActive = [&](TChartListBox *, TChartSeries *s) { changed = s; };
    Press(1, TChartListBox::colCheck);
    EXPECT_FALSE(S(1)->Active());
    EXPECT_EQ(changed, S(1));
    Press(1, TChartListBox::colCheck);
    EXPECT_TRUE(S(1)->Active());

    // All three series are active again at this point. Clicking the active third row in radio
    // style must leave it active and switch the other two off, where the check style would have
    // switched it off.
    list->SetCheckStyle(Chart::cbsRadio);
    Press(2, TChartListBox::colCheck);
    EXPECT_FALSE(S(0)->Active());
    EXPECT_FALSE(S(1)->Active());
    EXPECT_TRUE(S(2)->Active());
}

TEST_F(SeriesListBox, MouseAndKeysSelectRows)
{
    Press(1, TChartListBox::colTitle);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(list->SelectedSeries(), S(1));
    QTest::keyClick(list->Host(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->SelCount(), 1);
    QTest::keyClick(list->Host(), Qt::Key_Home);
    EXPECT_EQ(list->ItemIndex(), 0);
    // Home left row 0 as the start of the range, so a shift click on row 2 selects rows 0, 1 and
    // 2.
    Press(2, TChartListBox::colTitle, Qt::ShiftModifier);
    EXPECT_EQ(list->SelCount(), 3);
    // A control click flips only its own row: row 1 drops out, rows 0 and 2 stay, which makes two.
    Press(1, TChartListBox::colTitle, Qt::ControlModifier);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_FALSE(list->Selected(1));
}

TEST_F(SeriesListBox, DraggingARowOntoAnotherExchangesTheSeries)
{
    // Taken before the drag, because S(0) and S(2) name other series once the exchange is done.
    TChartSeries *first = S(0), *third = S(2);
    int orderChanges = 0;
    list->OnChangeOrder = [&](TChartListBox *, TChartSeries *a, TChartSeries *b) {
        EXPECT_EQ(a, first);
        EXPECT_EQ(b, third);
        ++orderChanges;
    };
    QTest::mousePress(list->Host(), Qt::LeftButton, {}, At(0, TChartListBox::colTitle));
    // The pointer passes over row 1 on its way. Only the release on row 2 may exchange series,
    // hence exactly one order change, between the first and the third.
    QTest::mouseMove(list->Host(), At(1, TChartListBox::colTitle));
    QTest::mouseRelease(list->Host(), Qt::LeftButton, {}, At(2, TChartListBox::colTitle));
    EXPECT_EQ(orderChanges, 1);
    EXPECT_EQ(S(0), third);
    EXPECT_EQ(S(2), first);
    EXPECT_EQ(list->Items().Get(0), "Third");
    // The selection travels with the dragged series and does not stay on row 0.
    EXPECT_EQ(list->ItemIndex(), 2);

    // The handler expects the pair first and third, which the next moves do not have. The order is
    // now Third, Second, First; moving up gives Third, First, Second, and moving down restores it.
    list->OnChangeOrder = nullptr;
    list->MoveUp();
    EXPECT_EQ(S(1), first);
    EXPECT_EQ(list->ItemIndex(), 1);
    list->MoveDown();
    EXPECT_EQ(S(2), first);
}

TEST_F(SeriesListBox, DeleteKeyAsksAndDeletesTheSelection)
{
    // Answers are used in the order given. One selected series is named in the question, several
    // are asked about with a fixed text.
    dialogs.ExpectYesNo("Delete Second ?", Dialogs::mrNo).ExpectYesNo("Delete (Selected Series) ?", Dialogs::mrYes);
    Press(1, TChartListBox::colTitle);
    QTest::keyClick(list->Host(), Qt::Key_Delete);
    // The answer No leaves the chart as it was, and row 1 stays selected as the start of the shift
    // range below.
    EXPECT_EQ(chart->SeriesCount(), 3);
    Press(2, TChartListBox::colTitle, Qt::ShiftModifier); // rows 1 and 2
    Press(0, TChartListBox::colTitle, Qt::ControlModifier); // and row 0
    EXPECT_EQ(list->SelCount(), 3);
    QTest::keyClick(list->Host(), Qt::Key_Delete);
    EXPECT_EQ(chart->SeriesCount(), 0);
    EXPECT_EQ(list->Items().Count(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(SeriesListBox, RenamingToTheComponentNameClearsTheTitle)
{
    // The first answer equals the component name, which is stored as an empty title; the row then
    // falls back to that name. The second is an ordinary title.
    dialogs.ExpectInput("New Series Title:", "SeriesSecond").ExpectInput("New Series Title:", "Two");
    list->SetItemIndex(1);
    EXPECT_TRUE(list->RenameSeries());
    EXPECT_EQ(S(1)->Title(), "");
    EXPECT_EQ(list->Items().Get(1), "SeriesSecond");
    EXPECT_TRUE(list->RenameSeries());
    EXPECT_EQ(S(1)->Title(), "Two");
    EXPECT_EQ(list->Items().Get(1), "Two");
}

TEST_F(SeriesListBox, F2EditsTheTitleInPlaceEnterKeepsEscapeDrops)
{
    Press(2, TChartListBox::colTitle);
    QTest::keyClick(list->Host(), Qt::Key_F2);
    TEdit *editor = list->TitleEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->Visible());
    // The edit box starts 2 pixels left of the title column and level with the top of row 2.
    EXPECT_EQ(editor->Left(), list->ColumnOffset(TChartListBox::colTitle) - 2);
    EXPECT_EQ(editor->Top(), 2 * TChartListBox::ItemHeight);
    // Selecting all first makes the typed text replace the old title instead of adding to it.
    QTest::keyClick(editor->Host(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor->Host(), "Drei");
    QTest::keyClick(editor->Host(), Qt::Key_Return);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(S(2)->Title(), "Drei");
    EXPECT_EQ(list->Items().Get(2), "Drei");

    // The editor is kept between edits, so the pointer from the first round receives these keys as
    // well.
    QTest::keyClick(list->Host(), Qt::Key_F2);
    QTest::keyClicks(editor->Host(), "xyz");
    QTest::keyClick(editor->Host(), Qt::Key_Escape);
    EXPECT_EQ(S(2)->Title(), "Drei");
}

TEST_F(SeriesListBox, SeriesRemovedInCodeLeavesTheList)
{
    TChartSeries *removed = nullptr;
    list->OnRemovedSeries = [&](TChartListBox *, TChartSeries *s) { removed = s; };
    TChartSeries *second = S(1);
    // The series is deleted directly, without the list's own delete routine. Afterwards the
    // pointer serves only for comparison.
    delete second;
    EXPECT_EQ(removed, second);
    ASSERT_EQ(list->Items().Count(), 2);
    EXPECT_EQ(list->Items().Get(1), "Third");
}

TEST_F(SeriesListBox, AllSeriesClearedLeaveTheListRowByRowAndNewOnesCome)
{
    std::vector<std::string> removed;
    list->OnRemovedSeries = [&](TChartListBox *, TChartSeries *s) {
        // Title and row count are joined into one string, so each entry records that the series
        // can still be read during the call and that its row has already gone. Removal runs from
        // the last series to the first: 2, 1, then 0 rows remain.
        removed.push_back(s->Title() + " of " + std::to_string(list->Items().Count()));
    };
    Press(1, TChartListBox::colTitle);
    ASSERT_EQ(list->ItemIndex(), 1);
    chart->FreeAllSeries();
    EXPECT_EQ(removed, (std::vector<std::string>{"Third of 2", "Second of 1", "First of 0"}));
    EXPECT_EQ(list->Items().Count(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
    auto *again = chart->AddSeriesOfClass<TLineSeries>();
    // The title is set after the series has joined the chart, so the row must follow a later
    // change of title too.
    again->SetTitle("Again");
    ASSERT_EQ(list->Items().Count(), 1);
    EXPECT_EQ(list->SeriesAt(0), again);
    EXPECT_EQ(list->Items().Get(0), "Again");
}

TEST_F(SeriesListBox, HiddenIconAndCheckColumnsMoveColourAndTitleLeft)
{
    list->SetShowSeriesIcon(false);
    list->SetShowActiveCheck(false);
    EXPECT_EQ(list->ColumnOffset(TChartListBox::colColor), 0);
    // With the icon and check columns gone, the colour column starts at 0 and is 26 pixels wide.
    EXPECT_EQ(list->ColumnOffset(TChartListBox::colTitle), 26);
    // The title is written one pixel after its column's start: probe its first text pixel.
    list->Repaint();
    QImage image = list->RenderImage();
    int firstDark = -1;
    // Columns are scanned from left to right over row 1, skipping x below 24, where the colour
    // symbol lies. The first dark pixel must be at 26 + 1 = 27 or later; if none is found, -1
    // fails the check.
    for (int x = 0; x < 100 && firstDark < 0; ++x)
        for (int y = 0; y < TChartListBox::ItemHeight; ++y)
            if (qGray(image.pixel(x, y + TChartListBox::ItemHeight)) < 100 && x >= 24) {
                firstDark = x;
                break;
            }
    EXPECT_GE(firstDark, 27);
}

TEST_F(SeriesListBox, TitleIsWrittenOnTheListNotOnTheSeriesColour)
{
    // The colour symbol drawn just before the title must not leave its colour behind the text.
    S(1)->SetSeriesColor(clRed);
    static_cast<TLineSeries *>(S(1))->Pointer()->SetVisible(true);
    list->Repaint();
    QImage image = list->RenderImage();
    const int left = list->ColumnOffset(TChartListBox::colTitle);
    int red = 0, dark = 0;
    for (int x = left; x < left + 60; ++x)
        for (int y = TChartListBox::ItemHeight; y < 2 * TChartListBox::ItemHeight; ++y) {
            // Pure red has a qGray of 255 * 11 / 32 = 87 and so counts as dark too. Dark pixels
            // prove that text is there only together with a red count of 0.
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                ++red;
            if (qGray(p) < 100)
                ++dark;
        }
    EXPECT_GT(dark, 0); // the title is there
    EXPECT_EQ(red, 0);
}

TEST_F(SeriesListBox, ChartFreedEmptiesTheList)
{
    // The form and the list outlive the chart here, so the list must drop its pointer as well as
    // its rows.
    delete chart;
    EXPECT_EQ(list->Chart(), nullptr);
    EXPECT_EQ(list->Items().Count(), 0);
}

} // namespace
