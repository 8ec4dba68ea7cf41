// The titles page as a user drives it: the title combo, the text memo, the alignment,
// the custom position, then what the chart draws.
#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeEdiTitl.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ExtCtrls.h"

using namespace EditorTestKit;

namespace {

// Fixture for the page tests: a 400 by 300 chart titled "Hello" with a two-point line series, and
// a host form to embed the page in. Members are destroyed in reverse order, so the view goes
// before the chart that the page edits.
class TitlesPage : public testing::Test {
protected:
    void SetUp() override
    {
        charttest::Prepare(chart, 400, 300);
        chart.Title()->Text()->SetText("Hello");
        auto *s = new TLineSeries(&chart);
        s->SetParentChart(&chart);
        s->AddPointXY(0, 1);
        s->AddPointXY(1, 2);
    }
    // Each test calls this itself, so it can draw the chart or pick the title first. Pending
    // events are processed before returning, so that the controls are ready for input.
    void Open(TChartTitle *title)
    {
        page = new TFormTeeTitle(&view.form, title, &chart);
        TeePenDlg::EmbedForm(*page, *view.page);
        QApplication::processEvents();
    }
    // Needs Open() first, since page is null until then.
    void ShowTab(const char *name)
    {
        auto *pages = page->Control<TPageControl>("PageControlTitle");
        pages->SetActivePage(page->Control<TTabSheet>(name));
        QApplication::processEvents();
    }
    TChart chart{nullptr};
    PageHost view{420, 320};
    TFormTeeTitle *page = nullptr;
};

} // namespace

TEST_F(TitlesPage, TypedTextIsTheTitleTheChartDraws)
{
    Open(chart.Title());
    auto *memo = page->Control<TMemo>("MText");
    EXPECT_EQ(memo->Lines().Text(), chart.Title()->Text()->Text());
    TypeOver(memo, "Emissivity");
    EXPECT_EQ(chart.Title()->Text()->Count(), 1);
    EXPECT_EQ((*chart.Title()->Text())[0], "Emissivity");
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    EXPECT_TRUE(DrawnText(canvas, "Emissivity"));
    EXPECT_FALSE(DrawnText(canvas, "Hello"));

    Click(page->Check("CBVisible"));
    EXPECT_FALSE(chart.Title()->Visible());
    // The same canvas is reused, so the check below also relies on the earlier drawing's text no
    // longer being found in it.
    charttest::DrawOn(chart, canvas);
    EXPECT_FALSE(DrawnText(canvas, "Emissivity"));
}

TEST_F(TitlesPage, MemoHoldingTheTitlesTextAgainLeavesTheTitleAlone)
{
    Open(chart.Title());
    int changes = 0;
    TStringList &text = *chart.Title()->Text();
    // The existing handler is kept and chained, so the title still reacts to changes while they
    // are counted.
    const TNotifyEvent repaint = text.OnChange;
    text.OnChange = [&](TObject *Sender) {
        ++changes;
        if (repaint)
            repaint(Sender);
    };
    auto *memo = page->Control<TMemo>("MText");
    ASSERT_EQ(memo->Lines().Text(), text.Text());
    page->MTextChange(memo); // the memo tells of a change that leaves the same lines
    EXPECT_EQ(changes, 0);
    memo->SetFocus();
    QTest::keyClick(memo->Host(), Qt::Key_End);
    QTest::keyClicks(memo->Host(), "!");
    // Only a lower bound, as the number of notifications per keystroke is not what is being
    // tested.
    EXPECT_GT(changes, 0);
    EXPECT_EQ(text[0], "Hello!");
    // The counting lambda refers to locals of this test, while the chart lives on in the fixture
    // until after the body ends.
    text.OnChange = repaint;
}

TEST_F(TitlesPage, LeftAlignmentMovesTheTitleToTheLeft)
{
    Open(chart.Title());
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    const auto *centred = DrawnText(canvas, "Hello");
    ASSERT_TRUE(centred);
    // Copied out as a number because the canvas is drawn on again before the comparison.
    const int centredX = centred->Args[0];

    auto *align = page->Control<TComboBox>("CBAlign");
    EXPECT_EQ(align->ItemIndex(), 1);
    align->SetFocus();
    // Home moves from index 1, centred, to the first entry, left.
    QTest::keyClick(align->Host(), Qt::Key_Home);
    EXPECT_EQ(chart.Title()->Alignment(), Controls::taLeftJustify);
    charttest::DrawOn(chart, canvas);
    const auto *left = DrawnText(canvas, "Hello");
    ASSERT_TRUE(left);
    EXPECT_LT(left->Args[0], centredX);
    const QImage img = Shot(view.form, "titles-page-style");
    // More than four colours shows that the page really painted and is not a blank image.
    EXPECT_GT(DistinctColours(img), 4);
}

TEST_F(TitlesPage, ComboChoosesTheFooterAndAnUnlistedTitleShowsAsFoot)
{
    Open(chart.Title());
    auto *titles = page->Control<TComboBox>("CBTitles");
    EXPECT_EQ(titles->ItemIndex(), 0);
    titles->SetFocus();
    QTest::keyClick(titles->Host(), Qt::Key_End);
    EXPECT_EQ(titles->Text(), "Foot");
    EXPECT_EQ(page->TheTitle, chart.Foot());
    TypeOver(page->Control("MText"), "Bottom line");
    // Text() ends every line with CR LF, so the typed "Bottom line" reads back with "\r\n" added.
    EXPECT_EQ(chart.Foot()->Text()->Text(), "Bottom line\r\n");
    EXPECT_EQ(chart.Title()->Text()->Text(), "Hello\r\n");

    // Built by hand, so it is none of the titles the chart itself hands out. It is declared before
    // the form that points to it and therefore outlives it.
    TChartTitle loose(&chart);
    TFormTeeTitle other(nullptr, &loose, &chart);
    // Called directly because this second form is never shown here.
    other.FormShow(&other);
    EXPECT_EQ(other.Control<TComboBox>("CBTitles")->ItemIndex(), 3);
}

TEST_F(TitlesPage, CustomPositionEnablesTheEditsWithTheTitlesPlace)
{
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    // Read after a draw, so that it is the place the chart's layout gave the title.
    const int left0 = chart.Title()->Left();
    Open(chart.Title());
    ShowTab("TabSheet2");
    EXPECT_FALSE(page->Control("ECustLeft")->Enabled());
    EXPECT_FALSE(page->Control("ECustTop")->Enabled());
    Click(page->Check("CBCustPos"));
    EXPECT_TRUE(chart.Title()->CustomPosition());
    EXPECT_TRUE(page->Control("ECustLeft")->Enabled());
    // Ticking the box must not move the title: the edit starts from the place it already had.
    EXPECT_EQ(page->UpDown("UDLeft")->Position(), left0);

    TypeOver(page->Control("ECustLeft"), "30");
    EXPECT_EQ(chart.Title()->Left(), 30);
    TypeOver(page->Control("ECustTop"), "40");
    EXPECT_EQ(chart.Title()->Top(), 40);
    charttest::DrawOn(chart, canvas);
    const auto *drawn = DrawnText(canvas, "Hello");
    ASSERT_TRUE(drawn);
    // Bounds rather than exact values, as the text may sit a little inside the title's box. With
    // left 30 and top 40, x must be at least 30 and y from 40 to 59.
    EXPECT_GE(drawn->Args[0], 30);
    EXPECT_GE(drawn->Args[1], 40);
    EXPECT_LT(drawn->Args[1], 40 + 20);

    const QImage img = Shot(view.form, "titles-page-position");
    EXPECT_GT(DistinctColours(img), 4);
}

TEST_F(TitlesPage, TextBoxPagesFollowTheChosenTitle)
{
    Open(chart.Title());
    auto *pages = page->Control<TPageControl>("PageControlTitle");
    EXPECT_GT(pages->PageCount(), 2); // the text-box editor's pages come after Position
    ASSERT_TRUE(page->ShapeEditor());
    EXPECT_EQ(page->ShapeEditor()->Shape(), chart.Title());
    page->Control<TComboBox>("CBTitles")->SetItemIndex(1);
    // The handler is called explicitly, so the test does not depend on SetItemIndex raising the
    // change event.
    page->CBTitlesChange(page);
    EXPECT_EQ(page->ShapeEditor()->Shape(), chart.SubTitle());
}

TEST_F(TitlesPage, EditorDialogHostsThePageOnItsTitlesTab)
{
    TChartEditor editor(nullptr);
    editor.SetChart(&chart);
    editor.DefaultTab = TeeEdit::cetTitles;
    TScriptedDialogs dialogs;
    // Registered before Execute(), so the steps are in place when the dialog appears.
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        auto *titles = dynamic_cast<TFormTeeTitle *>(f.PageForm(f.Tab("TabTitle")));
        // A failed ASSERT here leaves only the lambda; the test body carries on after Execute().
        ASSERT_TRUE(titles);
        EXPECT_EQ(titles->TheTitle, chart.Title());
        TypeOver(titles->Control("MText"), "Edited");
        Shot(f, "editor-titles-tab");
    });
    editor.Execute();
    // Checked once Execute() has returned, so the edit must have reached the chart and outlasted
    // the dialog.
    EXPECT_EQ((*chart.Title()->Text())[0], "Edited");
}
