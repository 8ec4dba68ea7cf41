// The editors of the price, candle and volume indicators, found by the names their
// functions answer, driven by typing, clicks and keys, and checked on the functions
// once the page applies.
#include "chart/editor/TeeFuncEdit.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"
#include "chart/series/CandleCh.h"
#include "chart/series/StatCharPrice.h"
#include "chart/series/TeeFinancialFuncEdit.h"
#include "chart/series/TeeOHLCIndicators.h"
#include "chart/series/tests/FunctionPageChecks.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>

using namespace EditorTestKit;

namespace {

// Checks the editors of the indicator functions by typing, picking and clicking, with the function
// itself as the witness. Input stays in the form until FormCloseQuery is called, which stores it
// in the function, so the tests can look both before and after that call. FuncPage registers the
// classes, gives each function a line series to compute and opens the matching editor. The
// NumberCase table sends numeric fields through one common round, and separate tests cover bad
// text, styles, pens, volume sources and compression periods. The last suite chooses a function
// class on a TTeeFuncEditor page and checks which editor appears.
struct FuncPage : kindchecks::FunctionEditorPage {
    FuncPage() : FunctionEditorPage(400, 300)
    {
        TeeStore::RegisterChartClasses();
        TeeOHLCIndicators::Register();
    }
    // A line series of the chart computed by the function, and the function's editor.
    template <typename E = TIndicatorFuncEditor>
    E *EditorFor(TTeeFunction *f)
    {
        out = chart.AddSeries(new TLineSeries(nullptr));
        // The function is attached before the editor opens, so the editor meets a series that
        // already has its function.
        out->SetFunction(f);
        // The base name is needed: this template hides the base's EditorFor, and an unqualified
        // call would find only the version with one argument.
        return FunctionEditorPage::EditorFor<E>(f, out);
    }
    // Holds the line of the latest EditorFor call only. Lines from earlier calls stay on the
    // chart.
    TChartSeries *out = nullptr;
};

// One typed number of a form and where the function keeps it.
struct NumberCase {
    const char *name;
    // A factory and not a ready object: the table is built before the tests run, while the
    // function has to be created after FuncPage has registered the classes.
    std::function<TTeeFunction *()> make;
    // The component name of the edit and the text typed into it. The typed value must differ from
    // the function's initial one, or the case would pass without anything being stored.
    const char *edit, *typed;
    // Answers a double for every field, so whole-number periods and fractions share one
    // comparison.
    std::function<double(TTeeFunction *)> read;
    double want;
};

class IndicatorNumbers : public ::testing::TestWithParam<NumberCase> {};

} // namespace

TEST_P(IndicatorNumbers, ATypedNumberReachesTheFunctionOnApply)
{
    FuncPage p;
    const NumberCase &k = GetParam();
    TTeeFunction *f = k.make();
    auto *e = p.EditorFor(f);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(p.apply->Enabled()); // showing is no change
    // Kept to show that typing alone leaves the function as it was.
    const double before = k.read(f);
    TypeOver(e->Control(k.edit), k.typed);
    EXPECT_TRUE(p.apply->Enabled());
    EXPECT_EQ(k.read(f), before); // nothing changes before the page applies
    // This call is the apply step. True means that the form accepted its input, and only now may
    // the function differ.
    EXPECT_TRUE(e->FormCloseQuery());
    // The typed text goes through a conversion to a binary fraction, so values such as 0.35 are
    // compared with a few units of rounding allowed.
    EXPECT_DOUBLE_EQ(k.read(f), k.want);
}

// A component name has a meaning only within its form: Edit1 is the short period for MACD, the
// deviation for Bollinger and the second period for PVO. The read lambdas cast without a check, so
// each must name the class that its own make creates.
INSTANTIATE_TEST_SUITE_P(
    Forms, IndicatorNumbers,
    ::testing::Values(
        NumberCase{"ADXPeriod", [] { return new TADXFunction(nullptr); }, "EPeriod", "20",
                   [](TTeeFunction *f) { return f->Period(); }, 20},
        NumberCase{"MovingAveragePeriod", [] { return new TMovingAverageFunction(nullptr); }, "Edit1", "7",
                   [](TTeeFunction *f) { return f->Period(); }, 7},
        NumberCase{"ExpAverageWeight", [] { return new TExpAverageFunction(nullptr); }, "Edit1", "0.35",
                   [](TTeeFunction *f) { return static_cast<TExpAverageFunction *>(f)->Weight(); }, 0.35},
        NumberCase{"MACDLongPeriod", [] { return new TMACDFunction(nullptr); }, "ENum", "30",
                   [](TTeeFunction *f) { return f->Period(); }, 30},
        NumberCase{"MACDShortPeriod", [] { return new TMACDFunction(nullptr); }, "Edit1", "10",
                   [](TTeeFunction *f) { return static_cast<TMACDFunction *>(f)->Period2(); }, 10},
        NumberCase{"MACDSignalPeriod", [] { return new TMACDFunction(nullptr); }, "Edit2", "5",
                   [](TTeeFunction *f) { return double(static_cast<TMACDFunction *>(f)->Period3()); }, 5},
        NumberCase{"BollingerPeriod", [] { return new TBollingerFunction(nullptr); }, "ENum", "21",
                   [](TTeeFunction *f) { return f->Period(); }, 21},
        NumberCase{"BollingerDeviation", [] { return new TBollingerFunction(nullptr); }, "Edit1", "2.5",
                   [](TTeeFunction *f) { return static_cast<TBollingerFunction *>(f)->Deviation(); }, 2.5},
        NumberCase{"CCIConstant", [] { return new TCCIFunction(nullptr); }, "EConst", "0.02",
                   [](TTeeFunction *f) { return static_cast<TCCIFunction *>(f)->Constant(); }, 0.02},
        NumberCase{"CCIPeriod", [] { return new TCCIFunction(nullptr); }, "EPeriod", "15",
                   [](TTeeFunction *f) { return f->Period(); }, 15},
        NumberCase{"PVOPeriod1", [] { return new TPVOFunction(nullptr); }, "EPeriod", "9",
                   [](TTeeFunction *f) { return f->Period(); }, 9},
        NumberCase{"PVOPeriod2", [] { return new TPVOFunction(nullptr); }, "Edit1", "30",
                   [](TTeeFunction *f) { return double(static_cast<TPVOFunction *>(f)->Period2()); }, 30},
        NumberCase{"SARAcceleration", [] { return new TSARFunction(nullptr); }, "EAccel", "0.05",
                   [](TTeeFunction *f) { return static_cast<TSARFunction *>(f)->AccelerationFactor(); }, 0.05},
        NumberCase{"SARMaxStep", [] { return new TSARFunction(nullptr); }, "EMaxStep", "0.4",
                   [](TTeeFunction *f) { return static_cast<TSARFunction *>(f)->MaxStep(); }, 0.4},
        NumberCase{"CompressPoints", [] { return new TCompressFunction(nullptr); }, "ENum", "5",
                   [](TTeeFunction *f) { return f->Period(); }, 5}),
    [](const ::testing::TestParamInfo<NumberCase> &p) { return std::string(p.param.name); });

TEST(IndicatorEditors, StrictNumbersAreRefusedAndLenientOnesKeepTheOldValue)
{
    FuncPage p;
    auto *bollinger = new TBollingerFunction(nullptr);
    auto *e = p.EditorFor(bollinger);
    ASSERT_NE(e, nullptr);
    // A good period goes in together with a bad deviation. Storing field by field would let the 30
    // through before the second conversion throws.
    TypeOver(e->Control("ENum"), "30");
    TypeOver(e->Control("Edit1"), "wide");
    EXPECT_THROW(e->FormCloseQuery(), SysUtils::EConvertError);
    // nothing was stored: the period that was typed as well stays as it was
    EXPECT_EQ(bollinger->Deviation(), 2);
    // Compared with the typed 30 and not with the initial period, so this check does not depend on
    // what that initial value is.
    EXPECT_NE(bollinger->Period(), 30);
    auto *exp = new TExpAverageFunction(nullptr);
    auto *e2 = p.EditorFor(exp);
    const double weight = exp->Weight();
    TypeOver(e2->Control("Edit1"), "heavy");
    EXPECT_THROW(e2->FormCloseQuery(), SysUtils::EConvertError);
    EXPECT_EQ(exp->Weight(), weight);
    auto *cci = new TCCIFunction(nullptr);
    // 0.03 differs from the 0.015 with which an empty form starts, so keeping the old value cannot
    // be mistaken for falling back to the form's own text.
    cci->SetConstant(0.03);
    auto *e3 = p.EditorFor(cci);
    TypeOver(e3->Control("EConst"), "abc");
    // The lenient form accepts the page although its text is no number, and simply leaves the
    // constant alone.
    EXPECT_TRUE(e3->FormCloseQuery());
    EXPECT_EQ(cci->Constant(), 0.03);
}

TEST(IndicatorEditors, CCIFormStartsWithTheCustomaryConstant)
{
    FuncPage p;
    // Built directly and without a function, so the text can only come from the form itself.
    TCCIFuncEditor e(&p.form);
    // The expected text is made with FloatToStr, so it follows the library's number format and not
    // a fixed spelling.
    EXPECT_EQ(e.Control<TEdit>("EConst")->Text(), SysUtils::FloatToStr(0.015));
}

TEST(IndicatorEditors, MovingAverageStyleAndAlignment)
{
    FuncPage p;
    auto *f = new TMovingAverageFunction(nullptr);
    auto *e = p.EditorFor(f);
    ASSERT_NE(e, nullptr);
    auto *style = e->Control<TComboFlat>("CBStyle");
    EXPECT_EQ(style->ItemIndex(), 0);
    // One combo stands for two flags: item 0 sets neither, item 1 sets Weighted and item 2 sets
    // WeightedIndex. Going 2, 1, 0 makes each step clear the flag that the step before has set.
    PickItem(style, 2);
    PickItem(e->Control<TComboFlat>("CBAlign"), 0);
    EXPECT_TRUE(p.apply->Enabled());
    EXPECT_TRUE(e->FormCloseQuery());
    EXPECT_TRUE(f->WeightedIndex());
    EXPECT_FALSE(f->Weighted());
    // Item 0 of CBAlign has to give paFirst.
    EXPECT_EQ(f->PeriodAlign(), TeEngine::paFirst);
    PickItem(style, 1);
    EXPECT_TRUE(e->FormCloseQuery());
    EXPECT_TRUE(f->Weighted());
    EXPECT_FALSE(f->WeightedIndex());
    PickItem(style, 0);
    EXPECT_TRUE(e->FormCloseQuery());
    EXPECT_FALSE(f->Weighted() || f->WeightedIndex());
}

TEST(IndicatorEditors, ChecksReachTheirFunctionsAndPensAreLinked)
{
    FuncPage p;
    auto *bollinger = new TBollingerFunction(nullptr);
    auto *e = p.EditorFor(bollinger);
    ASSERT_NE(e, nullptr);
    // The box starts checked, so one click switches the exponential average off.
    EXPECT_TRUE(e->Control<TCheckBox>("CheckBox1")->Checked());
    Click(e->Control("CheckBox1"));
    EXPECT_TRUE(e->FormCloseQuery());
    EXPECT_FALSE(bollinger->Exponential());
    // The buttons hold the function's own pens, compared by address, so a pen edit does not pass
    // through the typed fields.
    EXPECT_EQ(e->Control<TButtonPen>("ButtonPen1")->Pen(), bollinger->UpperBandPen());
    EXPECT_EQ(e->Control<TButtonPen>("ButtonPen2")->Pen(), bollinger->LowBandPen());
    auto *pvo = new TPVOFunction(nullptr);
    auto *e2 = p.EditorFor(pvo);
    // The starting value is read and only its reversal is expected, so the test holds for either
    // default.
    const bool percent = pvo->Percentage();
    Click(e2->Control("CBPercent"));
    EXPECT_TRUE(e2->FormCloseQuery());
    EXPECT_NE(pvo->Percentage(), percent);
    auto *adx = new TADXFunction(nullptr);
    auto *e3 = p.EditorFor(adx);
    EXPECT_EQ(e3->Control<TButtonPen>("BUp")->Pen(), adx->UpLinePen());
    EXPECT_EQ(e3->Control<TButtonPen>("BDown")->Pen(), adx->DownLinePen());
    auto *macd = new TMACDFunction(nullptr);
    auto *e4 = p.EditorFor(macd);
    EXPECT_EQ(e4->Control<TButtonPen>("BMACD")->Pen(), macd->MACDPen());
    EXPECT_EQ(e4->Control<TButtonPen>("BMACDExp")->Pen(), macd->MACDExpPen());
    EXPECT_EQ(e4->Control<TButtonPen>("BHistogram")->Pen(), macd->HistogramPen());
}

TEST(IndicatorEditors, VolumeListOffersOtherSeriesButNeverTheFunctionsOwn)
{
    FuncPage p;
    auto *candles = p.chart.AddSeries(new TCandleSeries(nullptr));
    candles->SetTitle("Prices");
    auto *volumes = p.chart.AddSeries(new TVolumeSeries(nullptr));
    volumes->SetTitle("Traded");
    for (bool clv : {true, false}) {
        // The cast gives both branches a common type. TCLVFunction and TOBVFunction pointers do
        // not convert to each other, but both convert to the base pointer.
        TVolumeReadingFunction *f = clv ? static_cast<TVolumeReadingFunction *>(new TCLVFunction(nullptr))
                                        : new TOBVFunction(nullptr);
        auto *e = p.EditorFor(f);
        ASSERT_NE(e, nullptr);
        p.out->SetTitle(clv ? "CLV" : "OBV");
        auto *list = e->Control<TComboFlat>("CBVolume");
        // "(none)", the candles and the volumes make three. It is a lower bound because the line
        // from the first pass is still on the chart in the second.
        ASSERT_GE(list->Items().Count(), 3);
        EXPECT_EQ(list->Items()[0], "(none)");
        EXPECT_EQ(list->ItemIndex(), 0);
        // IndexOfObject answers -1 for an object that is not in the list. A function reading its
        // own output as the volume would depend on itself.
        EXPECT_EQ(list->Items().IndexOfObject(p.out), -1) << clv;
        const int traded = list->Items().IndexOfObject(volumes);
        // Index 0 is "(none)", so a real series must come after it.
        ASSERT_GT(traded, 0);
        PickItem(list, traded);
        // Null for the OBV function, so the accumulate box is touched in the CLV pass only.
        auto *clvFunction = dynamic_cast<TCLVFunction *>(f);
        const bool accumulated = clvFunction && clvFunction->Accumulate();
        if (clvFunction)
            Click(e->Control("CBAccumulate"));
        EXPECT_TRUE(e->FormCloseQuery());
        EXPECT_EQ(f->Volume(), volumes);
        if (clvFunction) {
            EXPECT_NE(clvFunction->Accumulate(), accumulated);
        }
        // shown again, the chosen series is selected
        e->Hide();
        e->Show();
        EXPECT_EQ(list->ItemIndex(), traded);
        PickItem(list, 0);
        // Choosing "(none)" must clear the link that the first apply has set, not just leave it
        // alone.
        EXPECT_TRUE(e->FormCloseQuery());
        EXPECT_EQ(f->Volume(), nullptr);
        delete e;
    }
}

TEST(IndicatorEditors, CompressionChoosesDateTimeOrPointPeriods)
{
    FuncPage p;
    auto *f = new TCompressFunction(nullptr);
    // Set before the editor opens: with a period of 4 the form has to come up on points and show
    // the 4.
    f->SetPeriod(4);
    auto *e = p.EditorFor<TCompressFuncEditor>(f);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Control<TRadioButton>("RadioPoints")->Checked());
    EXPECT_EQ(e->Control<TEdit>("ENum")->Text(), "4");
    // "Quarterly": its radio button is checked and the points go back to 0
    PickItem(e->Control<TComboFlat>("CBDatePeriod"), 4);
    EXPECT_TRUE(e->Control<TRadioButton>("RadioDate")->Checked());
    Click(e->Control("RadioDate"));
    EXPECT_EQ(e->Control<TEdit>("ENum")->Text(), "0");
    EXPECT_TRUE(e->FormCloseQuery());
    // Both values come from one apply: item 4 of the date list becomes ocQuarter, and the 0 in
    // ENum replaces the period of 4.
    EXPECT_EQ(f->Compress(), TeeCompressOHLC::ocQuarter);
    EXPECT_EQ(f->Period(), 0);
    // a time period is stored after the date periods
    Click(e->Control("RadioTime"));
    PickItem(e->Control<TComboFlat>("CBTimePeriod"), 9);
    EXPECT_TRUE(e->Control<TRadioButton>("RadioTime")->Checked());
    EXPECT_TRUE(e->FormCloseQuery());
    // The time list counts from 0 on its own, so its item 9 must be shifted past the date periods
    // to reach ocHour.
    EXPECT_EQ(f->Compress(), TeeCompressOHLC::ocHour);
    // Showing again reads the function back into the form, so the way from ocHour to item 9 of the
    // time list is checked as well.
    e->Hide();
    e->Show();
    EXPECT_TRUE(e->Control<TRadioButton>("RadioTime")->Checked());
    EXPECT_EQ(e->Control<TComboFlat>("CBTimePeriod")->ItemIndex(), 9);
}

// ---- on the chart editor's function page

namespace {
// editor is the class name of the expected form. cls is a plain function pointer, so the class
// reference is fetched when the test runs.
struct OptionsCase {
    const char *editor;
    TTeeClassRef (*cls)();
};
class IndicatorOptionsPage : public ::testing::TestWithParam<OptionsCase> {};
} // namespace

TEST_P(IndicatorOptionsPage, ChoosingTheFunctionShowsItsEditor)
{
    TeeStore::RegisterChartClasses();
    TeeOHLCIndicators::Register();
    TeeFuncEdit::Register();
    PageHost host{460, 300};
    TChart chart{nullptr};
    chart.SetBounds(0, 0, 300, 200);
    // The series starts without a function; choosing a class on the page below has to create one.
    auto *target = new TLineSeries(&chart);
    target->SetParentChart(&chart);
    auto *page = new TTeeFuncEditor(&host.form);
    TeePenDlg::EmbedFormWithTag(*page, *host.page, target);
    // Lets Qt deliver the pending events of the embedding before the page is used.
    QApplication::processEvents();
    page->ChooseClass(GetParam().cls());
    TCustomForm *options = page->OptionsEditor();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->ClassName(), GetParam().editor);
    // The form must be tied to the function that the series now has, and not to some other
    // instance of the class.
    EXPECT_EQ(options->TagObject(), target->FunctionType());
    auto *e = dynamic_cast<TBaseFunctionEditor *>(options);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series, target);
    // Brings the options tab to the front so that the picture taken next shows the editor.
    page->Control<TPageControl>("PageControl1")->SetActivePage(page->Control<TTabSheet>("TabOptions"));
    // Adding 1 skips the leading T, so "TADXFuncEditor" gives "function-options-ADXFuncEditor".
    // The test names below are cut in the same way.
    Shot(host.form, std::string("function-options-") + (GetParam().editor + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Functions, IndicatorOptionsPage,
    ::testing::Values(OptionsCase{"TADXFuncEditor", [] { return TeeClassOf<TADXFunction>(); }},
                      OptionsCase{"TMovAveFuncEditor", [] { return TeeClassOf<TMovingAverageFunction>(); }},
                      OptionsCase{"TExpAveFuncEditor", [] { return TeeClassOf<TExpAverageFunction>(); }},
                      OptionsCase{"TMACDFuncEditor", [] { return TeeClassOf<TMACDFunction>(); }},
                      OptionsCase{"TBollingerFuncEditor", [] { return TeeClassOf<TBollingerFunction>(); }},
                      OptionsCase{"TCLVFuncEditor", [] { return TeeClassOf<TCLVFunction>(); }},
                      OptionsCase{"TOBVFuncEditor", [] { return TeeClassOf<TOBVFunction>(); }},
                      OptionsCase{"TCCIFuncEditor", [] { return TeeClassOf<TCCIFunction>(); }},
                      OptionsCase{"TPVOFuncEditor", [] { return TeeClassOf<TPVOFunction>(); }},
                      OptionsCase{"TSARFuncEditor", [] { return TeeClassOf<TSARFunction>(); }},
                      OptionsCase{"TCompressFuncEditor", [] { return TeeClassOf<TCompressFunction>(); }}),
    [](const ::testing::TestParamInfo<OptionsCase> &p) { return std::string(p.param.editor + 1); });
