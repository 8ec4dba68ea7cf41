// The editors of the financial and picture series, found by the names the series
// answer, driven by clicks and keys, and checked on the series.
#include "chart/editor/TeeBarEdit.h"
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/ImageBar.h"
#include "chart/series/TeeCandlEdi.h"
#include "chart/series/TeeImaEd.h"
#include "chart/series/TeePriceSeriesEdit.h"
#include "chart/series/TeeVolEd.h"
#include "chart/series/tests/SeriesPageChecks.h"
#include "controls/RzRadGrp.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/SettingsHome.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <string>
#include <vector>

using namespace EditorTestKit;

namespace {

// Drives the editors of the candle, volume, Renko, Kagi, point-and-figure, high-low and image bar
// series with typing and clicks, and reads each result back from the series. A FinancialEditors
// test adds a series to the fixture's chart, fills it with sample values, opens the editor with
// Open and finds the controls by component name. The edits land on the series at once, so the
// checks follow directly on the input. FinancialKindTabs then shows the same kinds inside the
// chart editor and compares their tabs. Both fixtures register the series classes before a test
// body runs.
void RegisterFinancialEditorsKinds()
{
    TeeStore::RegisterChartClasses();
    CandleCh::Register();
    TeeRenkoSeries::Register();
    TeeKagiSeries::Register();
    TeePointFigure::Register();
    TeeHighLowLine::Register();
    ImageBar::Register();
}

struct FinancialEditors : kindchecks::KindEditorFixture {
    FinancialEditors() : KindEditorFixture(460, 340) { RegisterFinancialEditorsKinds(); }
};

using kindchecks::NextPenDialogTypesWidth;

} // namespace

// ---- candles

TEST_F(FinancialEditors, CandleEditorEnablesWhatEachStyleUses)
{
    // The width is set before the editor opens, so the "6" found in SEWidth has to come from this
    // series.
    auto *s = chart.AddSeriesOfClass<TCandleSeries>();
    s->FillSampleValues(5);
    s->SetCandleWidth(6);
    auto *e = Open<TCandleEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), s);
    auto *style = e->Control<TRzRadioGroup>("RGStyle");
    // The item index is compared with the enum's value, so the radio buttons must stand in the
    // order of the style enum. The clicks below pick their button by the same cast.
    EXPECT_EQ(style->ItemIndex(), int(CandleCh::csCandleStick));
    EXPECT_EQ(e->Control<TEdit>("SEWidth")->Text(), "6");
    // Read again after opening: filling the edit must not write another width back to the series.
    EXPECT_EQ(s->CandleWidth(), 6);
    EXPECT_FALSE(e->Control("CBShowOpen")->Enabled());
    EXPECT_TRUE(e->Control("CBDraw3D")->Enabled());
    // The pens are compared by address. The buttons must edit the series' own pens, since a change
    // to a copy would never reach the drawing.
    EXPECT_EQ(e->Control<TButtonPen>("Button1")->Pen(), s->CandlePen());
    EXPECT_EQ(e->Control<TButtonPen>("BHighLow")->Pen(), s->HighLowPen());
    TypeOver(e->Control("SEWidth"), "9");
    EXPECT_EQ(s->CandleWidth(), 9);
    // A click flips the check box, so the two results also tell the starting state: Draw3D begins
    // off and CandleDark3D begins on.
    Click(e->Control("CBDraw3D"));
    EXPECT_TRUE(s->Draw3D());
    Click(e->Control("CBDark3D"));
    EXPECT_FALSE(s->CandleDark3D());
    // bars: ticks on, 3D off, the border takes the candle colour
    Click(style->Button(int(CandleCh::csCandleBar)));
    EXPECT_EQ(s->CandleStyle(), CandleCh::csCandleBar);
    EXPECT_TRUE(e->Control("CBShowOpen")->Enabled());
    EXPECT_TRUE(e->Control("CBShowClose")->Enabled());
    EXPECT_FALSE(e->Control("CBDraw3D")->Enabled());
    EXPECT_TRUE(e->Control<TButtonPen>("Button1")->HideColor);
    Click(e->Control("CBShowClose"));
    EXPECT_FALSE(s->ShowCloseTick());
    // a line: no width, no ticks, no 3D
    Click(style->Button(int(CandleCh::csLine)));
    EXPECT_EQ(s->CandleStyle(), CandleCh::csLine);
    // The edit and its up-down are separate controls, so each must be disabled by itself. The name
    // is streamed so that a failure tells which one stayed enabled.
    for (const char *name : {"SEWidth", "UDWidth", "CBShowOpen", "CBShowClose", "CBDraw3D", "CBDark3D"})
        EXPECT_FALSE(e->Control(name)->Enabled()) << name;
    Click(style->Button(int(CandleCh::csOpenClose)));
    // Coming from the line style, where these were all disabled, shows that a change of style also
    // enables controls again and does not only switch them off.
    EXPECT_TRUE(e->Control("SEWidth")->Enabled());
    EXPECT_TRUE(e->Control("CBDark3D")->Enabled());
    EXPECT_FALSE(e->Control<TButtonPen>("Button1")->HideColor);
    // The answer is arranged before the click that opens the pen dialog, because the new width is
    // checked as soon as Click returns.
    NextPenDialogTypesWidth("3");
    Click(e->Control("BHighLow"));
    EXPECT_EQ(s->HighLowPen()->Width(), 3);
    Shot(host.form, "candle-series-editor");
}

TEST_F(FinancialEditors, CandleEditorColoursTab)
{
    auto *s = chart.AddSeriesOfClass<TCandleSeries>();
    s->FillSampleValues(5);
    auto *e = Open<TCandleEditor>(s);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageControl1"), "Colors");
    auto *colorStyle = e->Control<TComboFlat>("CBColorStyle");
    EXPECT_EQ(colorStyle->ItemIndex(), 0);
    // Item 1 must stand for cssRelativeToClose. The combo starts at item 0, so the pick is a real
    // change.
    PickItem(colorStyle, 1);
    EXPECT_EQ(s->ColorStyle(), CandleCh::cssRelativeToClose);
    auto *up = e->Control<TButtonColor>("BUpColor");
    EXPECT_EQ(up->Instance(), s);
    // The colour is set on the button directly, without a dialog. The button passes it on to its
    // Instance, which the line above showed to be the series.
    up->SetCurrentColor(0x00AA00);
    EXPECT_EQ(s->UpCloseColor(), TColor(0x00AA00));
    e->Control<TButtonColor>("BDownColor")->SetCurrentColor(0x0000AA);
    EXPECT_EQ(s->DownCloseColor(), TColor(0x0000AA));
    EXPECT_EQ(e->Control<TButtonGradient>("BUpGradient")->Gradient(), s->UpCloseGradient());
    EXPECT_EQ(e->Control<TButtonGradient>("BDownGradient")->Gradient(), s->DownCloseGradient());
}

// ---- volumes

TEST_F(FinancialEditors, VolumeEditorEditsThePenColourEachAndOrigin)
{
    auto *s = chart.AddSeriesOfClass<TVolumeSeries>();
    s->FillSampleValues(5);
    auto *e = Open<TVolumeSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    // The form works on the series' own Pen. The width typed below is read back through LinePen(),
    // so both must lead to the same pen.
    EXPECT_EQ(e->Pen(), &s->Pen);
    EXPECT_FALSE(e->Control("BOk")->Visible());
    EXPECT_FALSE(e->Control("BCancel")->Visible());
    EXPECT_TRUE(e->BColor()->Enabled());
    EXPECT_FALSE(e->Control("EOrigin")->Enabled());
    TypeOver(e->SEWidth(), "4");
    EXPECT_EQ(s->LinePen()->Width(), 4);
    // the pen's colour becomes the series' colour
    dialogs.ExpectColor("", clRed);
    Click(e->BColor());
    // Done() tells that the click used up the scripted colour dialog.
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(s->LinePen()->Color(), clRed);
    EXPECT_EQ(s->SeriesColor(), clRed);
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(s->ColorEachPoint());
    // With a colour for each point the single colour no longer applies, so its button is disabled.
    EXPECT_FALSE(e->BColor()->Enabled());
    Click(e->Control("CBUseOrigin"));
    EXPECT_TRUE(s->UseYOrigin());
    ASSERT_TRUE(e->Control("EOrigin")->Enabled());
    TypeOver(e->Control("EOrigin"), "12.5");
    // 12.5 has an exact binary form, so an exact comparison is enough here.
    EXPECT_EQ(s->YOrigin(), 12.5);
    // a text that is no number keeps the origin
    TypeOver(e->Control("EOrigin"), "abc");
    EXPECT_EQ(s->YOrigin(), 12.5);
    Click(e->Control("CBUseOrigin"));
    EXPECT_FALSE(e->Control("EOrigin")->Enabled());
}

// ---- bricks, columns and lines built from prices

TEST_F(FinancialEditors, RenkoEditorSetsBoxSizeTransparencyAndLook)
{
    auto *s = chart.AddSeriesOfClass<TRenkoSeries>();
    s->FillSampleValues(8);
    auto *e = Open<TRenkoSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Control<TCheckBox>("CBDraw3D")->Checked());
    EXPECT_EQ(e->Control<TEdit>("EBoxSize")->Text(), "1");
    // every change of the text counts: "2" then "2.5"
    TypeOver(e->Control("EBoxSize"), "2");
    EXPECT_EQ(s->BoxSize(), 2);
    // keyClicks types at the caret and clears nothing, so ".5" extends the "2" to "2.5", where
    // TypeOver would replace the text. Host() gives the Qt widget that QTest works on.
    QTest::keyClicks(e->Control("EBoxSize")->Host(), ".5");
    EXPECT_EQ(s->BoxSize(), 2.5);
    TypeOver(e->Control("ETransp"), "30");
    EXPECT_EQ(s->Transparency(), 30);
    Click(e->Control("CBDraw3D"));
    EXPECT_FALSE(s->Draw3D());
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &s->Pen);
    e->Control<TButtonColor>("BUp")->SetCurrentColor(0x00CC00);
    EXPECT_EQ(s->UpSwingColor(), TColor(0x00CC00));
    e->Control<TButtonColor>("BDown")->SetCurrentColor(0x0000CC);
    EXPECT_EQ(s->DownSwingColor(), TColor(0x0000CC));
    // Set only while the dialog is shown. It stays false when no dialog opens, so the one check
    // after the click covers both the opening and the brush.
    bool brushOfTheSeries = false;
    WhileShown<TBrushDialog>([&](TBrushDialog &d) { brushOfTheSeries = d.Brush() == &s->Brush; });
    Click(e->Control("BBrush"));
    EXPECT_TRUE(brushOfTheSeries);
}

TEST_F(FinancialEditors, PointFigureEditorSetsSizesAndAddsBothSymbolPages)
{
    auto *s = chart.AddSeriesOfClass<TPointFigureSeries>();
    s->FillSampleValues(20);
    auto *e = Open<TPointFigureEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TEdit>("EReversal")->Text(), "3");
    TypeOver(e->Control("EBoxSize"), "0.5");
    EXPECT_EQ(s->BoxSize(), 0.5);
    TypeOver(e->Control("EReversal"), "2");
    EXPECT_EQ(s->ReversalAmount(), 2);
    // A word is no number, so the 2 typed before must stay; neither 0 nor the initial 3 may take
    // its place.
    TypeOver(e->Control("EReversal"), "two");
    EXPECT_EQ(s->ReversalAmount(), 2);
    ASSERT_NE(e->SymbolPage(0), nullptr);
    ASSERT_NE(e->SymbolPage(1), nullptr);
    // Page 0 belongs to the up symbol and page 1 to the down symbol. Swapped pages would pass the
    // null checks above and fail here.
    EXPECT_EQ(e->SymbolPage(0)->TagObject(), s->UpSymbol());
    EXPECT_EQ(e->SymbolPage(1)->TagObject(), s->DownSymbol());
}

TEST_F(FinancialEditors, KagiEditorHasLinePensAndBothSymbolsOnItsTabs)
{
    auto *s = chart.AddSeriesOfClass<TKagiSeries>();
    s->FillSampleValues(10);
    auto *e = Open<TKagiSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TButtonPen>("BUp")->Pen(), s->UpSwing());
    EXPECT_EQ(e->Control<TButtonPen>("BDown")->Pen(), s->DownSwing());
    NextPenDialogTypesWidth("5");
    Click(e->Control("BUp"));
    EXPECT_EQ(s->UpSwing()->Width(), 5);
    for (int i = 0; i < 2; ++i) {
        TSeriesPointerEditor *page = e->SymbolPage(i);
        // An ASSERT, since the page is dereferenced in the next lines.
        ASSERT_NE(page, nullptr) << i;
        EXPECT_EQ(page->TagObject(), i == 0 ? s->BuySymbol() : s->SellSymbol());
        // Each page must sit on its own tab sheet; the right symbol on the wrong tab would still
        // be an error.
        EXPECT_EQ(page->Parent(), e->Control(i == 0 ? "TabBuy" : "TabSell"));
    }
    ClickTab(e->Control("PageControl1"), "Sell");
    // In Qt isVisible() is true only when the parents are shown too, so this proves that the tab
    // switch brought the page up.
    EXPECT_TRUE(e->SymbolPage(1)->Host()->isVisible());
}

TEST_F(FinancialEditors, HighLowLineEditorColourFollowsColourEach)
{
    auto *s = chart.AddSeriesOfClass<THighLowLineSeries>();
    s->FillSampleValues(5);
    auto *e = Open<THighLowLineEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &s->Pen);
    EXPECT_TRUE(e->Control("BColor")->Enabled());
    // The colour goes in first, because the click on CBColorEach below disables this button.
    e->Control<TButtonColor>("BColor")->SetCurrentColor(0x008000);
    EXPECT_EQ(s->SeriesColor(), TColor(0x008000));
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(s->ColorEachPoint());
    EXPECT_FALSE(e->Control("BColor")->Enabled());
    ASSERT_NE(e->SymbolPage(0), nullptr);
    EXPECT_EQ(e->SymbolPage(0)->TagObject(), s->HighPointer());
    EXPECT_EQ(e->SymbolPage(1)->TagObject(), s->LowPointer());
}

// ---- image bars

TEST_F(FinancialEditors, ImageBarEditorClearsAndTogglesThePicture)
{
    auto *s = chart.AddSeriesOfClass<TImageBarSeries>();
    s->FillSampleValues(3);
    auto *e = Open<TImageBarSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    auto *browse = e->Control<TButton>("BBrowse");
    // One button does two jobs, and its caption tells which comes next: it clears while there is a
    // picture and browses when there is none. The ampersand marks the shortcut letter and is part
    // of the caption.
    EXPECT_EQ(browse->Caption(), "Clea&r");
    EXPECT_TRUE(e->Control("CBTiled")->Enabled());
    EXPECT_EQ(e->Control<TImage>("Image1")->Picture().Width(), s->Image()->Width());
    Click(e->Control("CBTiled"));
    EXPECT_TRUE(s->ImageTiled());
    Click(e->Control("CBTransp"));
    EXPECT_TRUE(s->ImageTransparent());
    // the bar page is there once, without the bar style the picture replaces
    TCustomForm *bar = e->BarPage();
    // The cast gives null for a form of another class, so this checks the type as well as the
    // presence.
    ASSERT_NE(dynamic_cast<TBarSeriesEditor *>(bar), nullptr);
    EXPECT_EQ(bar->TagObject(), s);
    EXPECT_FALSE(dynamic_cast<TControl *>(bar->FindComponent("CBBarStyle"))->Visible());
    // Hiding and showing runs the editor's show step again. The same pointer afterwards means that
    // the bar page was kept and not built a second time.
    e->Hide();
    e->Show();
    EXPECT_EQ(e->BarPage(), bar);
    // a picture is cleared without a question; then the tiling has nothing to tile
    Click(browse);
    EXPECT_FALSE(s->Image()->HasGraphic());
    EXPECT_EQ(browse->Caption(), "B&rowse...");
    EXPECT_FALSE(e->Control("CBTiled")->Enabled());
    EXPECT_EQ(e->Control<TImage>("Image1")->Picture().Graphic(), nullptr);
    // without a picture the button asks for a file
    TBitmap file(6, 4);
    // The test writes its own picture, so it needs no file from elsewhere. It is 6 pixels wide,
    // and that width identifies it later on the series and in the preview.
    file.Canvas().Brush().SetColor(0x0000FF);
    file.Canvas().FillRect(TRect(0, 0, 6, 4));
    file.SaveToFile("imagebar-browse.bmp");
    dialogs.ExpectOpenFile("Open picture", "imagebar-browse.bmp");
    Click(browse);
    EXPECT_TRUE(dialogs.Done());
    ASSERT_TRUE(s->Image()->HasGraphic());
    EXPECT_EQ(s->Image()->Width(), 6);
    EXPECT_EQ(browse->Caption(), "Clea&r");
    EXPECT_TRUE(e->Control("CBTiled")->Enabled());
    EXPECT_EQ(e->Control<TImage>("Image1")->Picture().Width(), 6);
}

// ---- inside the chart editor

namespace {

// make is a plain function pointer, so the lambdas in the table may not capture anything. An empty
// tabs list is right for Kagi too, whose symbol pages sit on tabs of its own editor.
struct KindTabsCase {
    const char *name;
    TChartSeries *(*make)(TChart &);
    std::vector<std::string> tabs;
};

// The chart editor fixture is already a test class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class FinancialKindTabs : public kindchecks::ChartEditorFixture,
                          public ::testing::WithParamInterface<KindTabsCase> {
protected:
    void SetUp() override
    {
        // The base SetUp is hidden by this override and has to be called by hand.
        ChartEditorFixture::SetUp();
        RegisterFinancialEditorsKinds();
    }
};

} // namespace

TEST_P(FinancialKindTabs, TheKindsEditorAndPagesShowInTheSeriesPage)
{
    // make only constructs the series with the chart as its owner; SetParentChart is a step of its
    // own and comes before the values are filled in.
    TChartSeries *s = GetParam().make(chart);
    s->SetParentChart(&chart);
    s->FillSampleValues(8);
    kindchecks::ExpectKindTabs(ce, s, GetParam().tabs, GetParam().name);
}

// The last lambda names the cases. GoogleTest wants these names unique and made of letters and
// digits, so "PointFigure" has no space.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FinancialKindTabs,
    ::testing::Values(
        KindTabsCase{"Candle", [](TChart &c) -> TChartSeries * { return new TCandleSeries(&c); }, {}},
        KindTabsCase{"Volume", [](TChart &c) -> TChartSeries * { return new TVolumeSeries(&c); }, {}},
        KindTabsCase{"Renko", [](TChart &c) -> TChartSeries * { return new TRenkoSeries(&c); }, {}},
        KindTabsCase{"Kagi", [](TChart &c) -> TChartSeries * { return new TKagiSeries(&c); }, {}},
        KindTabsCase{"PointFigure", [](TChart &c) -> TChartSeries * { return new TPointFigureSeries(&c); },
                     {"Up", "Down"}},
        KindTabsCase{"HighLowLine", [](TChart &c) -> TChartSeries * { return new THighLowLineSeries(&c); },
                     {"High", "Low"}},
        KindTabsCase{"ImageBar", [](TChart &c) -> TChartSeries * { return new TImageBarSeries(&c); }, {"Bar"}}),
    [](const ::testing::TestParamInfo<KindTabsCase> &p) { return std::string(p.param.name); });
