// The panel page as a user drives it: colour, bevels, margins and the pages filled on
// first use, then the chart's panel and the picture it draws.
#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeEdiPane.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ExtCtrls.h"

#include <memory>

using namespace EditorTestKit;

namespace {

// Drives the chart's panel editor page with real key presses and clicks, then checks the chart's
// properties and the pixels it paints. Tests prepare the chart first, call Open to embed the page
// in the host form, and use ShowTab to reach a tab; page is null until Open has run. The margin
// tests reuse the same fixture with parameters. The last test goes through the whole editor dialog
// instead and never calls Open.
class PanelPage : public testing::Test {
protected:
    void SetUp() override
    {
        chart.SetBounds(0, 0, 300, 200);
        auto *s = new TLineSeries(&chart);
        s->SetParentChart(&chart);
        s->AddPointXY(0, 1);
        s->AddPointXY(1, 2);
    }
    void Open()
    {
        page = TeeEdiPane::EmbedPanelEditor(&view.form, *view.page, &chart);
        QApplication::processEvents();
    }
    // Calls the page's change handler itself after switching, so tabs that are filled on first use
    // get filled even if setting the active page in code raises no event.
    void ShowTab(const char *name)
    {
        auto *pages = page->Control<TPageControl>("PageControl1");
        pages->SetActivePage(page->Control<TTabSheet>(name));
        page->PageControl1Change(pages);
        QApplication::processEvents();
    }
    // The colour of a pixel of the chart drawn on its own.
    TColor ChartPixel(int x, int y)
    {
        // Each call renders the chart afresh, so the pixel shows the properties as they are now.
        // The caller owns the returned bitmap.
        std::unique_ptr<TBitmap> bitmap(chart.RenderToBitmap());
        return bitmap->Canvas().GetPixel(x, y);
    }
    // Declared before the host, so the chart is destroyed after the form whose page edits it.
    TChart chart{nullptr};
    PageHost view{420, 320};
    TFormTeePanel *page = nullptr;
};

} // namespace

TEST_F(PanelPage, PickedColourShowsAndDefaultPutsTheButtonFaceBack)
{
    // Without the outer bevel the sampled pixel near the left edge is plain panel colour.
    chart.SetBevelOuter(ExtCtrls::bvNone);
    Open();
    EXPECT_TRUE(page->Check("CBColorDef")->Checked());
    EXPECT_FALSE(page->Control("CBColorDef")->Enabled());
    {
        // The answer must be queued before the click, because the colour dialog opens and closes
        // inside it.
        TScriptedDialogs dialogs;
        dialogs.ExpectColor("", clRed);
        Click(page->Control("BPanelColor"));
    }
    EXPECT_EQ(chart.Color(), clRed);
    EXPECT_FALSE(page->Check("CBColorDef")->Checked());
    EXPECT_TRUE(page->Control("CBColorDef")->Enabled());
    EXPECT_EQ(ChartPixel(2, 100), clRed); // the panel around the plot area

    Click(page->Check("CBColorDef"));
    EXPECT_EQ(chart.Color(), clBtnFace);
    EXPECT_FALSE(page->Control("CBColorDef")->Enabled());
    // clBtnFace is a system colour number, not an RGB value, so it is resolved before being
    // compared with a painted pixel.
    EXPECT_EQ(ChartPixel(2, 100), Graphics::ColorToRGB(clBtnFace));
    const QImage img = Shot(view.form, "panel-page-color");
    EXPECT_GT(DistinctColours(img), 4);
}

TEST_F(PanelPage, BordersTabWritesBevelsWidthAndRoundness)
{
    // No bevel on a white panel gives a known pixel at x = 0, so any later difference there comes
    // from the bevel.
    chart.SetBevelOuter(ExtCtrls::bvNone);
    chart.SetColor(clWhite);
    Open();
    ShowTab("TabBorders");
    EXPECT_EQ(ChartPixel(0, 100), clWhite);
    auto *outer = page->Control<TComboBox>("CBOuter");
    EXPECT_EQ(outer->ItemIndex(), 0);
    outer->SetFocus();
    QTest::keyClick(outer->Host(), Qt::Key_Down); // "Lowered"
    EXPECT_EQ(chart.BevelOuter(), ExtCtrls::bvLowered);
    // A lowered bevel darkens the panel's left edge.
    EXPECT_NE(ChartPixel(0, 100), clWhite);

    TypeOver(page->Control("SEPanelWi"), "3");
    EXPECT_EQ(chart.BevelWidth(), 3);
    TypeOver(page->Control("ERound"), "12");
    EXPECT_EQ(chart.BorderRound(), 12);
    const QImage img = Shot(view.form, "panel-page-borders");
    EXPECT_GT(DistinctColours(img), 4);
}

struct MarginCase {
    const char *name;
    TTeeUnits units;
    int left;
    const char *typedRight;
    // The margin left after the last accepted keystroke, which need not be the whole typed number.
    int expectedRight;
};

// PanelPage is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PanelMargins : public PanelPage, public testing::WithParamInterface<MarginCase> {};

TEST_P(PanelMargins, OppositeMarginsLeaveRoomInPercentOnly)
{
    const MarginCase &c = GetParam();
    chart.SetMarginUnits(c.units);
    chart.SetMarginLeft(c.left);
    // Differs from every expected result, so a page that ignored the typing would fail each case.
    chart.SetMarginRight(3);
    Open();
    ShowTab("TabSheet1");
    TypeOver(page->Control("SERightMa"), c.typedRight);
    EXPECT_EQ(chart.MarginRight(), c.expectedRight);
    // The up-down must agree with the chart even when the last keystroke was refused.
    EXPECT_EQ(page->UpDown("UDRightMa")->Position(), c.expectedRight);
    EXPECT_EQ(chart.MarginLeft(), c.left);
}

// Typing is applied key by key. With 60 on the left, "4" is taken (64 in all), then "40" would
// make 100 and is refused, so 4 stays; "39" makes 99 and is taken.
INSTANTIATE_TEST_SUITE_P(
    Typed, PanelMargins,
    testing::Values(MarginCase{"percent sum of 100 refused", TeeProcs::muPercent, 60, "40", 4},
                    MarginCase{"percent sum below 100 taken", TeeProcs::muPercent, 60, "39", 39},
                    MarginCase{"pixels need no room", TeeProcs::muPixels, 1500, "900", 900},
                    MarginCase{"pixels may be negative", TeeProcs::muPixels, 10, "-20", -20}),
    CaseName::ByName());

TEST_F(PanelPage, UnitsComboSwitchesTheMarginLimits)
{
    chart.SetMarginUnits(TeeProcs::muPercent);
    Open();
    ShowTab("TabSheet1");
    EXPECT_EQ(page->UpDown("UDTopMa")->Max, 100);
    auto *units = page->Control<TComboBox>("CBMarUnits");
    units->SetFocus();
    QTest::keyClick(units->Host(), Qt::Key_End); // "Pixels"
    EXPECT_EQ(chart.MarginUnits(), TeeProcs::muPixels);
    EXPECT_EQ(page->UpDown("UDTopMa")->Max, 2000);
    EXPECT_EQ(page->UpDown("UDTopMa")->Min, -2000);
    const QImage img = Shot(view.form, "panel-page-margins");
    EXPECT_GT(DistinctColours(img), 4);
}

TEST_F(PanelPage, GradientShadowAndImageTabsAreFilledOnFirstUse)
{
    Open();
    EXPECT_EQ(page->GradientEditor(), nullptr);
    ShowTab("TabGradient");
    ASSERT_TRUE(page->GradientEditor());
    EXPECT_EQ(page->GradientEditor()->Gradient(), chart.Gradient());
    // Kept to show that coming back to the tab reuses the same editor rather than building
    // another.
    TTeeGradientEditor *first = page->GradientEditor();
    ShowTab("TabBack");
    ShowTab("TabGradient");
    EXPECT_EQ(page->GradientEditor(), first);
    ShowTab("TabShadow");
    ASSERT_TRUE(page->ShadowEditor());
    EXPECT_EQ(page->ShadowEditor()->Shadow(), chart.Shadow());
    ShowTab("TabImage");
    ASSERT_TRUE(page->ImageEditor());
    const QImage img = Shot(view.form, "panel-page-image");
    EXPECT_GT(DistinctColours(img), 4);
}

TEST_F(PanelPage, EditorDialogHostsThePageOnItsPanelTab)
{
    TChartEditor editor(nullptr);
    editor.SetChart(&chart);
    editor.DefaultTab = TeeEdit::cetPanel;
    TScriptedDialogs dialogs;
    // Registered before Execute, which does not return until the dialog closes; the chart is
    // checked after that.
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        auto *panel = dynamic_cast<TFormTeePanel *>(f.PageForm(f.Tab("TabPanel")));
        ASSERT_TRUE(panel);
        auto *pages = panel->Control<TPageControl>("PageControl1");
        pages->SetActivePage(panel->Control<TTabSheet>("TabBorders"));
        QApplication::processEvents();
        TypeOver(panel->Control("SEPanelBor"), "4");
        Shot(f, "editor-panel-tab");
    });
    editor.Execute();
    EXPECT_EQ(chart.BorderWidth(), 4);
}
