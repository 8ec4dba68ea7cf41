// The editors of the histogram, error, high-low and box plot series, found by the
// names the series answer, driven by clicks and keys, and checked on the series.
#include "chart/editor/TeeBarEdit.h"
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/StatCharHisto.h"
#include "chart/series/TeeBoxPlot.h"
#include "chart/series/TeeBoxPlotEdit.h"
#include "chart/series/TeeErrorBarEdit.h"
#include "chart/series/TeeHistoEdit.h"
#include "controls/RzRadGrp.h"
#include "platform/tests/ScriptedDialogs.h"
#include "chart/series/tests/SeriesPageChecks.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <string>

using namespace EditorTestKit;

namespace {

// The kinds are registered before a test opens an editor, so that Open can find the editor by the
// name the series gives. A fresh fixture is built for each test, so these calls are repeated and
// have to bear that.
struct Editors : kindchecks::KindEditorFixture {
    Editors() : KindEditorFixture(420, 320)
    {
        ErrorBar::Register();
        StatCharHisto::Register();
        TeeBoxPlot::Register();
    }
};

using kindchecks::NextPenDialogTypesWidth;

} // namespace

// ---- histogram

TEST_F(Editors, HistogramEditorBindsColoursPensAndTransparency)
{
    auto *h = chart.AddSeriesOfClass<THistogramSeries>();
    h->FillSampleValues(6);
    // Set before the editor opens, so the 40 in the edit box can only have been read from the
    // series.
    h->SetTransparency(40);
    auto *e = Open<THistogramSeriesEditor>(h);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), h);
    // showing fills the controls and changes nothing
    EXPECT_EQ(e->Control<TEdit>("Edit1")->Text(), "40");
    EXPECT_EQ(h->Transparency(), 40);
    // Pointers are compared: the buttons hold the series' own pens, not copies, so what a pen
    // dialog changes is changed on the series at once.
    EXPECT_EQ(e->Control<TButtonPen>("BAreaLinesPen")->Pen(), h->LinesPen());
    EXPECT_EQ(e->Control<TButtonPen>("BAreaLinePen")->Pen(), &h->Pen);
    EXPECT_TRUE(e->Control("BAreaColor")->Enabled());
    // With a colour for each point the single series colour has no use, so its button is disabled.
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(h->ColorEachPoint());
    EXPECT_FALSE(e->Control("BAreaColor")->Enabled());
    TypeOver(e->Control("Edit1"), "15");
    EXPECT_EQ(h->Transparency(), 15);
    // the arrows step by five
    TControl *arrows = e->Control("UDTransp");
    // Three pixels from the top is the upper arrow, so the step goes from 15 to 20.
    ClickAt(arrows, arrows->Width() / 2, 3);
    EXPECT_EQ(h->Transparency(), 20);
    // The dialog's answer has to be arranged before the click, because the dialog opens and closes
    // inside it and the width is read straight after.
    NextPenDialogTypesWidth("3");
    Click(e->Control("BAreaLinesPen"));
    EXPECT_EQ(h->LinesPen()->Width(), 3);
    // Starts out false, so the check also fails when the dialog never opens and the handler never
    // runs.
    bool patternOfTheSeries = false;
    WhileShown<TBrushDialog>([&](TBrushDialog &d) { patternOfTheSeries = d.Brush() == &h->Brush; });
    Click(e->Control("Button1"));
    EXPECT_TRUE(patternOfTheSeries);
}

// ---- error series

TEST_F(Editors, ErrorEditorSetsWidthUnitsStyleAndPen)
{
    auto *s = chart.AddSeriesOfClass<TErrorSeries>();
    s->FillSampleValues(4);
    auto *e = Open<TErrorSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TEdit>("SEBarwidth")->Text(), "100");
    // The item indexes are compared with the enum values, so the order of the radio buttons has to
    // follow the order of the enum.
    auto *units = e->Control<TRzRadioGroup>("RGWidthUnit");
    auto *style = e->Control<TRzRadioGroup>("RGStyle");
    EXPECT_EQ(units->ItemIndex(), 0);
    EXPECT_EQ(style->ItemIndex(), int(ErrorBar::essTopBottom));
    EXPECT_TRUE(style->Host()->isVisible());
    // A plain error series has no bars, so its editor adds no bar page; the error bar series below
    // has one.
    EXPECT_EQ(e->BarPage(), nullptr);
    // A blank form would show only a colour or two; more than three means the controls were really
    // painted.
    EXPECT_GT(DistinctColours(Shot(host.form, "error-series-editor")), 3);
    TypeOver(e->Control("SEBarwidth"), "40");
    EXPECT_EQ(s->ErrorWidth(), 40);
    // Button 1 is pixels. The width of 40 typed before keeps its number and now counts in other
    // units.
    Click(units->Button(1));
    EXPECT_EQ(s->ErrorWidthUnits(), ErrorBar::ewuPixels);
    Click(style->Button(int(ErrorBar::essLeft)));
    EXPECT_EQ(s->ErrorStyle(), ErrorBar::essLeft);
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(s->ColorEachPoint());
    // after the pen dialog whiskers alone take the pen's colour as the series colour
    s->SetSeriesColor(clGreen);
    // Unlike the green of the series, so the last check can tell whether the pen's colour was
    // taken over.
    s->ErrorPen()->SetColor(clRed);
    NextPenDialogTypesWidth("2");
    Click(e->Control("BPen"));
    EXPECT_EQ(s->ErrorPen()->Width(), 2);
    EXPECT_EQ(s->SeriesColor(), clRed);
}

TEST_F(Editors, ErrorBarEditorHasNoStyleAndOneBarPage)
{
    auto *s = chart.AddSeriesOfClass<TErrorBarSeries>();
    s->FillSampleValues(4);
    s->SetSeriesColor(clGreen);
    auto *e = Open<TErrorSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    // The choice of style is hidden, not removed: the control is still found by its name.
    EXPECT_FALSE(e->Control("RGStyle")->Host()->isVisible());
    TCustomForm *bar = e->BarPage();
    ASSERT_NE(dynamic_cast<TBarSeriesEditor *>(bar), nullptr);
    // The bar page learns which series it edits through its TagObject.
    EXPECT_EQ(bar->TagObject(), s);
    // shown again, the page is not added twice
    e->Hide();
    e->Show();
    EXPECT_EQ(e->BarPage(), bar);
    int bars = 0;
    // The page is a component of the host form, so a search there finds a second copy even when
    // the editor itself points to only one.
    for (int i = 0; i < host.form.ComponentCount(); ++i)
        bars += dynamic_cast<TBarSeriesEditor *>(host.form.Components(i)) != nullptr;
    EXPECT_EQ(bars, 1);
    // the bars keep their colour whatever the whisker pen
    s->ErrorPen()->SetColor(clRed);
    NextPenDialogTypesWidth("3");
    Click(e->Control("BPen"));
    EXPECT_EQ(s->SeriesColor(), clGreen);
    // The host form outlives the editor and would keep the page, so the editor has to take it away
    // when it is deleted.
    delete e;
    bars = 0;
    for (int i = 0; i < host.form.ComponentCount(); ++i)
        bars += dynamic_cast<TBarSeriesEditor *>(host.form.Components(i)) != nullptr;
    EXPECT_EQ(bars, 0) << "the bar page goes with the editor";
}

// ---- high-low

TEST_F(Editors, HighLowEditorBindsPensBrushesAndTransparency)
{
    auto *s = chart.AddSeriesOfClass<THighLowSeries>();
    s->FillSampleValues(5);
    auto *e = Open<THighLowEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &s->Pen);
    EXPECT_EQ(e->Control<TButtonPen>("BHighPen")->Pen(), s->HighPen());
    EXPECT_EQ(e->Control<TButtonPen>("BLowPen")->Pen(), s->LowPen());
    EXPECT_GT(DistinctColours(Shot(host.form, "high-low-editor")), 3);
    NextPenDialogTypesWidth("4");
    Click(e->Control("BHighPen"));
    EXPECT_EQ(s->HighPen()->Width(), 4);
    // Holds the brush the last dialog was opened on; null until then, so a dialog that never opens
    // fails the check.
    TChartBrush *edited = nullptr;
    WhileShown<TBrushDialog>([&](TBrushDialog &d) { edited = d.Brush(); });
    Click(e->Control("BBrush"));
    EXPECT_EQ(edited, s->HighBrush());
    // Armed again, as each handler serves one dialog. It has to see a different brush this time,
    // the low one.
    WhileShown<TBrushDialog>([&](TBrushDialog &d) { edited = d.Brush(); });
    Click(e->Control("BLowBrush"));
    EXPECT_EQ(edited, s->LowBrush());
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(s->ColorEachPoint());
    EXPECT_FALSE(e->Control("BColor")->Enabled());
    TypeOver(e->Control("Edit1"), "30");
    EXPECT_EQ(s->Transparency(), 30);
}

// ---- box plot

TEST_F(Editors, BoxEditorTakesNumbersAndRefusesOtherText)
{
    auto *box = chart.AddSeriesOfClass<TBoxSeries>();
    box->FillSampleValues(9);
    // Any position other than the default would do; it shows that the editor reads the series when
    // it opens.
    box->SetPosition(2);
    auto *e = Open<TBoxSeriesEditor>(box);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TEdit>("ELength")->Text(), "1.5");
    EXPECT_EQ(e->Control<TEdit>("EPos")->Text(), "2");
    EXPECT_EQ(e->Control<TButtonPen>("BMedian")->Pen(), box->MedianPen());
    EXPECT_EQ(e->Control<TButtonPen>("BWhisker")->Pen(), box->WhiskerPen());
    // Each edit reaches the series as the text changes, with no button to confirm it.
    TypeOver(e->Control("ELength"), "2.5");
    EXPECT_EQ(box->WhiskerLength(), 2.5);
    TypeOver(e->Control("EPos"), "3");
    EXPECT_EQ(box->Position(), 3);
    // emptied while typing, nothing changes; a letter is refused with the reason
    dialogs.ExpectMessage("'x' is not a valid floating point value");
    TypeOver(e->Control("ELength"), "x");
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(box->WhiskerLength(), 2.5);
    // The order of the symbol pages: the box itself, then the extreme outliers, then the mild
    // ones. Each page is tied to its symbol through TagObject.
    const TSeriesPointer *want[] = {box->Pointer(), box->ExtrOut(), box->MildOut()};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(e->SymbolPage(i), nullptr) << i;
        EXPECT_EQ(e->SymbolPage(i)->TagObject(), want[i]) << i;
    }
}

// ---- inside the chart editor

namespace {

// A way to make the series and the captions of the tabs it should add. The maker is a plain
// function pointer, so the lambdas in the table may not capture anything.
struct KindTabsCase {
    const char *name;
    TChartSeries *(*make)(TChart &);
    std::vector<std::string> tabs;
};

// The editor fixture takes no parameter of its own, so the parameter interface is mixed in beside
// it.
class KindTabs : public kindchecks::ChartEditorFixture, public ::testing::WithParamInterface<KindTabsCase> {
protected:
    void SetUp() override
    {
        // The base sets up first, then the kinds are added, and both happen before a test body
        // touches the editor.
        ChartEditorFixture::SetUp();
        ErrorBar::Register();
        TeeBoxPlot::Register();
    }
};


} // namespace

TEST_P(KindTabs, TheKindsPagesAreTabsOfTheSeriesPage)
{
    TChartSeries *s = GetParam().make(chart);
    // The constructor only gives the series an owner; this puts it into the chart.
    s->SetParentChart(&chart);
    s->FillSampleValues(6);
    kindchecks::ExpectKindTabs(ce, s, GetParam().tabs, GetParam().name);
}

// The lambdas state TChartSeries * as their return type because a function pointer does not
// convert between return types; returning TErrorBarSeries * would not match the field.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTabs,
    ::testing::Values(KindTabsCase{"ErrorBar", [](TChart &c) -> TChartSeries * { return new TErrorBarSeries(&c); },
                                   {"Bar"}},
                      KindTabsCase{"Box", [](TChart &c) -> TChartSeries * { return new TBoxSeries(&c); },
                                   {"Box", "ExtrOut", "MildOut"}}),
    [](const ::testing::TestParamInfo<KindTabsCase> &p) { return std::string(p.param.name); });
