// The page-number tool on a shown, paged chart: its text, its two buttons (drawn,
// clicked and hovered) and the format text that is never handed to a formatter.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeeEdiPage.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/tools/TeePageNumTool.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

using ToolsTestKit::ShownChart;

namespace {

// Tests the page-number tool in two ways: its format substitution as a plain function call, and
// its buttons with real mouse events on a shown chart of three pages. Most chart tests start from
// PagedChart, find a button by the centre of its triangle, and judge enabled or disabled by the
// brightness of the pixel there. Changes made through clicks or settings are settled before pixels
// are read again. The last two tests cover how the tool is stored and how the editor's paging page
// creates it.
struct FormatCase {
    const char *name;
    const char *format;
    const char *expected;
};

class PageNumFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PageNumFormat, OnlyTheTwoPageNumbersAreSubstituted)
{
    // The arguments are page 2 of 7, so the first %d becomes 2, the second becomes 7, and
    // everything else has to come back as written, including a third %d.
    EXPECT_EQ(TeePageNumTool::FormatPages(GetParam().format, 2, 7), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PageNumFormat,
    ::testing::Values(FormatCase{"default", "Page %d of %d", "Page 2 of 7"},
                      FormatCase{"one number", "%d", "2"},
                      FormatCase{"a third number stays", "%d/%d/%d", "2/7/%d"},
                      FormatCase{"other conversions stay", "%s %n %x %d%%", "%s %n %x 2%%"},
                      FormatCase{"a lone percent at the end", "Page %d %", "Page 2 %"},
                      FormatCase{"no numbers", "Pages", "Pages"}),
    [](const auto &p) { return CaseName::FromText(p.param.name); });

// Nine points shown three per page.
struct PagedChart : ShownChart {
    TPageNumTool *tool = nullptr;
    PagedChart() : ShownChart({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}})
    {
        // Nine points at three per page give three pages, so there is a first, a middle and a last
        // page to test.
        chart->Pages().SetMaxPointsPerPage(3);
        tool = Add<TPageNumTool>("Pages");
        Settle();
    }
    static TPoint Centre(const TPageNumTool::TTriangle &t)
    {
        // The average of the three corners always lies inside the triangle, so it serves both as a
        // click target and as a sample of the gradient. The integer division loses less than a
        // pixel.
        return TPoint((t[0].X + t[1].X + t[2].X) / 3, (t[0].Y + t[1].Y + t[2].Y) / 3);
    }
    // Sum of the three colour channels, from 0 for black to 765 for white; silver gives 576.
    int Brightness(TPoint p) const
    {
        const QRgb c = Pixel(p.X, p.Y);
        return qRed(c) + qGreen(c) + qBlue(c);
    }
    void ClickAt(TPoint p)
    {
        QTest::mouseClick(Host(), Qt::LeftButton, Qt::NoModifier, QPoint(p.X, p.Y));
        Settle();
    }
};

TEST(PageNumTool, OnTheFirstPageOnlyTheNextButtonActs)
{
    PagedChart t;
    EXPECT_EQ(t.tool->Text(), "Page 1 of 3");
    const TPoint prev = PagedChart::Centre(t.tool->PreviousButton());
    const TPoint next = PagedChart::Centre(t.tool->NextButton());
    // The disabled gradient runs white to silver, the enabled one black to silver.
    const int disabled = t.Brightness(prev);
    // The disabled gradient stays between 576 and 765 while the enabled one starts at 0, so a
    // margin of 100 tells them apart without fixing an exact shade.
    EXPECT_GT(disabled, t.Brightness(next) + 100);
    // A click on the disabled button must leave the page at 1. It comes before the click on the
    // next button, because on page 2 the previous button would act.
    t.ClickAt(prev);
    EXPECT_EQ(t.chart->Pages().Current(), 1);
    t.ClickAt(next);
    EXPECT_EQ(t.chart->Pages().Current(), 2);
    EXPECT_EQ(t.tool->Text(), "Page 2 of 3");
    // Both act in the middle.
    EXPECT_LT(t.Brightness(PagedChart::Centre(t.tool->PreviousButton())), disabled - 100);
}

TEST(PageNumTool, OnTheLastPageTheNextButtonIsDisabledAndShowsNoHand)
{
    PagedChart t;
    t.chart->Pages().SetCurrent(3);
    t.Settle();
    const TPoint next = PagedChart::Centre(t.tool->NextButton());
    const TPoint prev = PagedChart::Centre(t.tool->PreviousButton());
    EXPECT_GT(t.Brightness(next), t.Brightness(prev) + 100);
    // The disabled button is hovered first, before anything has set the hand cursor; the enabled
    // one then proves that the hand does appear.
    t.Move(next.X, next.Y);
    EXPECT_NE(t.chart->Cursor(), crHandPoint);
    t.Move(prev.X, prev.Y);
    EXPECT_EQ(t.chart->Cursor(), crHandPoint);
    t.ClickAt(next);
    EXPECT_EQ(t.chart->Pages().Current(), 3);
}

TEST(PageNumTool, WithoutPagingBothButtonsAreDisabled)
{
    // A plain ShownChart sets no page size, so the whole series is one page and there is nowhere
    // to go in either direction.
    ShownChart t;
    auto *tool = t.Add<TPageNumTool>("Pages");
    EXPECT_EQ(tool->Text(), "Page 1 of 1");
    const TPoint prev = PagedChart::Centre(tool->PreviousButton());
    const TPoint next = PagedChart::Centre(tool->NextButton());
    const QRgb p = t.Pixel(prev.X, prev.Y), n = t.Pixel(next.X, next.Y);
    // There is no enabled button here to compare with, so a fixed limit is used: it lies below
    // silver's 576, the darkest end of the disabled gradient.
    EXPECT_GT(qRed(p) + qGreen(p) + qBlue(p), 400);
    EXPECT_GT(qRed(n) + qGreen(n) + qBlue(n), 400);
}

TEST(PageNumTool, WithoutButtonsTheBoxHasItsTextSizeAndClicksReachTheAnnotation)
{
    PagedChart t;
    const TRect with = t.tool->Bounds();
    t.tool->SetShowButtons(false);
    const TRect without = t.tool->Bounds();
    // Only the difference of the two widths is compared, so the test does not depend on the font:
    // hiding the buttons must take off exactly 32 pixels.
    EXPECT_EQ((with.Right - with.Left) - (without.Right - without.Left), 2 * 12 + 8);
    int clicks = 0;
    t.tool->OnClick = [&](TAnnotationTool *, TMouseButton, TShiftState, int, int) { ++clicks; };
    // Five pixels inside the left edge at half height. The click must be counted by OnClick and
    // must not turn the page.
    t.ClickAt(TPoint(without.Left + 5, (without.Top + without.Bottom) / 2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(t.chart->Pages().Current(), 1);
}

TEST(PageNumTool, StoresItsFormatAndButtons)
{
    PagedChart t;
    t.tool->SetFormat("%d / %d");
    t.tool->SetButtonWidth(9);
    t.tool->EnabledButton()->SetStartColor(clNavy);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TPageNumTool", "Format = '%d / %d'", "ButtonWidth = 9", "EnabledButton.StartColor"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    // Only the enabled button was changed, so the untouched disabled one must not appear in the
    // stored text.
    EXPECT_EQ(text.find("DisabledButton"), std::string::npos) << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
}

TEST(PageNumTool, TheEditorsPagingPageSwitchesAPageNumberOnAndOff)
{
    PagedChart t;
    // The chart must start without a page-number tool, or the box would not begin unchecked and
    // the count of one below would be wrong. The pointer dangles from here on, so the rest of the
    // test uses the tool found in the chart's list.
    delete t.tool;
    TFormTeePage page(nullptr);
    page.SetBounds(0, 0, 420, 260);
    page.BindChart(t.chart);
    page.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.Host()));
    auto *box = page.Control<TCheckBox>("CBPageNum");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Visible());
    EXPECT_FALSE(box->Checked());
    EditorTestKit::Click(box);
    ASSERT_EQ(t.chart->Tools().Count(), 1);
    auto *made = dynamic_cast<TPageNumTool *>(t.chart->Tools().ToolAt(0));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Active());
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // name begins with the prefix, whatever number follows.
    EXPECT_EQ(made->Name().rfind("ChartTool", 0), 0u) << made->Name();
    t.Settle();
    EXPECT_EQ(made->Text(), "Page 1 of 3");
    EditorTestKit::Click(box);
    EXPECT_FALSE(made->Active());
    // Switching the box off deactivates the tool but leaves it in the list, so the count stays at
    // one.
    EXPECT_EQ(t.chart->Tools().Count(), 1);
}

} // namespace
