// The function editors embedded in a page with an Apply button, driven by keys and
// clicks: what they show, what Apply stores, and fields that cannot be read.
#include "chart/editor/TeeAvgFuncEditor.h"
#include "chart/editor/TeeCustomFuncEditor.h"
#include "chart/editor/TeeEdiPeri.h"
#include "chart/editor/TeeFunci.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"
#include "platform/widgets/ExtCtrls.h"

#include <cmath>

using namespace EditorTestKit;

namespace {

// A page like the function page: an Apply button and a panel the editor sits in, for a
// chart with a source series and a computed one.
struct FunctionPage {
    // Shows the form before an editor is embedded, so that keys and clicks reach a visible window.
    // The source gets the squares 0, 1, 4 up to 81, and the expected sums and highest values in
    // the tests rest on these ten points.
    FunctionPage()
    {
        form.SetBounds(0, 0, 340, 200);
        apply = new TButton(&form);
        // Embed never hands this button to an editor, yet the tests expect the editors to switch
        // it on and off.
        apply->SetName("BApply");
        apply->SetParent(&form);
        apply->SetBounds(250, 160, 75, 25);
        apply->SetCaption("&Apply");
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(0, 0, 340, 150);
        form.Show();
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
        source = chart.AddSeries(new TLineSeries(nullptr));
        for (int i = 0; i < 10; ++i)
            source->AddPointXY(i, i * i);
        computed = chart.AddSeries(new TLineSeries(nullptr));
    }
    template <typename E>
    E *Embed(TTeeFunction *f)
    {
        auto *e = new E(&form);
        // Set before embedding, so the editor already knows its series when it receives the
        // function. The function itself may be null, as in the test where Apply makes one.
        e->Series = computed;
        TeePenDlg::EmbedFormWithTag(*e, *panel, f);
        return e;
    }
    // A function of the series, fed by the source.
    template <typename F>
    F *Install()
    {
        auto *f = new F(nullptr);
        computed->SetFunction(f);
        // Connects the source last, when the function is already in place. A test that wants
        // nothing computed skips Install and leaves this step out.
        computed->SetDataSource(source);
        return f;
    }
    TForm form{nullptr};
    TButton *apply = nullptr;
    TPanel *panel = nullptr;
    TCustomAxisPanel chart{nullptr};
    TChartSeries *source = nullptr, *computed = nullptr;
};


} // namespace

TEST(FunctionEditors, PeriodEditorShowsTheFunctionAndLeavesApplyOff)
{
    FunctionPage p;
    auto *f = p.Install<TAddTeeFunction>();
    f->SetPeriod(2.5);
    f->SetPeriodAlign(TeEngine::paLast);
    // Switched on by hand, so the check below proves that embedding switched it off.
    p.apply->SetEnabled(true);
    auto *e = p.Embed<TTeeFunctionEditor>(f);
    EXPECT_EQ(e->EditedFunction(), f);
    // The style list runs from 0 for all points and 1 for a number of points to 2 for a range.
    EXPECT_EQ(e->Control<TComboFlat>("CBStyle")->ItemIndex(), 1);
    EXPECT_EQ(e->Control<TComboFlat>("CBAlign")->ItemIndex(), 2);
    EXPECT_EQ(e->Control<TEdit>("ENum")->Text(), "2"); // 2.5 rounds to the even 2
    EXPECT_TRUE(e->Control("ENum")->Enabled());
    EXPECT_FALSE(e->Control("BChange")->Enabled());
    EXPECT_FALSE(p.apply->Enabled());
    EXPECT_GT(DistinctColours(Shot(p.form, "function-period-editor")), 3);

    TypeOver(e->Control("ENum"), "3");
    EXPECT_TRUE(p.apply->Enabled());
    EXPECT_EQ(f->Period(), 2.5); // nothing stored before Apply
    // This call is what stores the fields. The tests make it directly instead of clicking the
    // Apply button.
    EXPECT_TRUE(e->FormCloseQuery());
    EXPECT_EQ(f->Period(), 3);
    EXPECT_EQ(f->PeriodAlign(), TeEngine::paLast);
    // three whole periods of three points: 0+1+4, 9+16+25, 36+49+64
    ASSERT_EQ(p.computed->PointCount(), 3);
    // The second group is checked. The tenth point, 81, fills no period of three and is left out.
    EXPECT_EQ(p.computed->YValueAt(1), 9 + 16 + 25);
}

// A period too large for a whole number, or no number at all, still opens the editor:
// the first as a number of points, the second as none.
TEST(FunctionEditors, PeriodsBeyondAnyCountStillOpen)
{
    struct Case {
        double period;
        int style;
        const char *text;
    };
    // 3.5 gives "4" where the test above gets "2" from 2.5: halves go to the even neighbour. The
    // value 1e300 fits no integer and is shown as it is.
    for (const Case &c : {Case{1e300, 1, "1E300"}, Case{std::nan(""), 0, ""}, Case{3.5, 1, "4"}}) {
        FunctionPage p;
        // not fed yet, so nothing is computed with the period
        auto *f = new TAddTeeFunction(nullptr);
        if (std::isnan(c.period))
            EXPECT_ANY_THROW(f->SetPeriod(c.period)); // refused: the period stays all the points
        else
            f->SetPeriod(c.period);
        p.computed->SetFunction(f);
        auto *e = p.Embed<TTeeFunctionEditor>(f);
        EXPECT_EQ(e->Control<TComboFlat>("CBStyle")->ItemIndex(), c.style) << c.period;
        EXPECT_EQ(e->Control<TEdit>("ENum")->Text(), c.text) << c.period;
        EXPECT_FALSE(p.apply->Enabled());
    }
}

TEST(FunctionEditors, AllPointsClearsThePeriodAndARangeOffersTheDialog)
{
    FunctionPage p;
    auto *f = p.Install<TAddTeeFunction>();
    f->SetPeriod(4);
    auto *e = p.Embed<TTeeFunctionEditor>(f);
    auto *style = e->Control<TComboFlat>("CBStyle");
    // The style opened at 1 because of the period of 4, so one key up reaches the first entry.
    style->SetFocus();
    QTest::keyClick(style->Host(), Qt::Key_Up); // "All points"
    EXPECT_EQ(style->ItemIndex(), 0);
    EXPECT_EQ(e->Control<TEdit>("ENum")->Text(), "");
    EXPECT_FALSE(e->Control("ENum")->Enabled());
    e->FormCloseQuery();
    EXPECT_EQ(f->Period(), 0);
    EXPECT_EQ(p.computed->YValueAt(0), 285); // sum of the squares 0..81

    style->SetFocus();
    // The style is at 0 after the first half of the test, so it takes two steps to reach the
    // range.
    QTest::keyClick(style->Host(), Qt::Key_Down);
    QTest::keyClick(style->Host(), Qt::Key_Down); // "Every range"
    EXPECT_EQ(style->ItemIndex(), 2);
    EXPECT_TRUE(e->Control("BChange")->Enabled());
    TypeOver(e->Control("ENum"), "2");
    e->FormCloseQuery();
    EXPECT_EQ(f->PeriodStyle(), TeEngine::psRange);
    EXPECT_EQ(f->Period(), 2);
}

TEST(FunctionEditors, AMovingFunctionWithARangeShowsNumberOfPoints)
{
    FunctionPage p;
    // Adds nothing but the inherited constructors, which is enough to create a moving function
    // here.
    struct Moving : TTeeMovingFunction {
        using TTeeMovingFunction::TTeeMovingFunction;
    };
    auto *f = new Moving(nullptr);
    f->SetPeriodStyle(TeEngine::psRange);
    f->SetPeriod(3);
    auto *e = p.Embed<TTeeFunctionEditor>(f);
    // The function does hold a range style, but the editor shows it as a number of points.
    EXPECT_EQ(e->Control<TComboFlat>("CBStyle")->ItemIndex(), 1);
    // The function was never given to a series with SetFunction, so the test deletes it itself.
    delete f;
}

TEST(FunctionEditors, ANegativePeriodChangesNothing)
{
    FunctionPage p;
    auto *f = p.Install<TAddTeeFunction>();
    f->SetPeriod(2);
    auto *e = p.Embed<TTeeFunctionEditor>(f);
    auto *align = e->Control<TComboFlat>("CBAlign");
    align->SetFocus();
    QTest::keyClick(align->Host(), Qt::Key_Up); // "First"
    TypeOver(e->Control("ENum"), "-1");
    // The period is refused before anything is stored: the alignment picked above, which was
    // valid, does not reach the function either.
    EXPECT_THROW(e->FormCloseQuery(), ChartException);
    EXPECT_EQ(f->Period(), 2);
    EXPECT_EQ(f->PeriodAlign(), TeEngine::paCenter);
    // text that is no number means all points
    TypeOver(e->Control("ENum"), "x");
    e->FormCloseQuery();
    EXPECT_EQ(f->Period(), 0);
    // The list still stood on "First" after the refused attempt, so this second call stores it
    // together with the period of 0.
    EXPECT_EQ(f->PeriodAlign(), TeEngine::paFirst);
}

TEST(FunctionEditors, AverageEditorStoresNullHandling)
{
    FunctionPage p;
    auto *f = p.Install<TAverageTeeFunction>();
    auto *e = p.Embed<TAverageFuncEditor>(f);
    auto *nulls = e->Control<TCheckBox>("CBNulls");
    // Nulls are included by default, so a single click turns them off.
    EXPECT_TRUE(nulls->Checked());
    EXPECT_FALSE(p.apply->Enabled());
    Click(nulls);
    EXPECT_FALSE(nulls->Checked());
    EXPECT_TRUE(p.apply->Enabled());
    e->FormCloseQuery();
    EXPECT_FALSE(f->IncludeNulls());
    EXPECT_GT(DistinctColours(Shot(p.form, "function-average-editor")), 3);
}

TEST(FunctionEditors, FormulaEditorReadsEveryFieldBeforeStoringAny)
{
    FunctionPage p;
    auto *f = new TCustomTeeFunction(nullptr);
    f->OnCalculate = [](TCustomTeeFunction *, double x, double &y) { y = 2 * x; };
    // No data source is set: the function makes its own points from the start, step and count.
    p.computed->SetFunction(f);
    auto *e = p.Embed<TCustomFunctionEditor>(f);
    EXPECT_EQ(e->Control<TEdit>("EStart")->Text(), "0");
    EXPECT_EQ(e->Control<TEdit>("EStep")->Text(), "1");
    EXPECT_EQ(e->Control<TEdit>("ENum")->Text(), "100");
    EXPECT_FALSE(p.apply->Enabled());
    EXPECT_GT(DistinctColours(Shot(p.form, "function-formula-editor")), 3);

    TypeOver(e->Control("EStart"), "5");
    TypeOver(e->Control("EStep"), "abc");
    TypeOver(e->Control("ENum"), "4");
    EXPECT_TRUE(p.apply->Enabled());
    // Only the step is unreadable, but neither the start of 5 nor the count of 4 may be stored.
    EXPECT_THROW(e->FormCloseQuery(), SysUtils::EConvertError);
    // the start before the bad step is not stored either
    EXPECT_EQ(f->StartX(), 0);
    EXPECT_EQ(f->NumPoints(), 100);
    EXPECT_EQ(p.computed->PointCount(), 100);

    // Only the bad field is typed again; the start and the count are still in their boxes from
    // before.
    TypeOver(e->Control("EStep"), "0.5");
    e->FormCloseQuery();
    EXPECT_EQ(f->StartX(), 5);
    // The step is kept as the function's period.
    EXPECT_EQ(f->Period(), 0.5);
    EXPECT_EQ(f->NumPoints(), 4);
    ASSERT_EQ(p.computed->PointCount(), 4);
    // The fourth point lies at 5 + 3 * 0.5 = 6.5, and the formula doubles it to 13.
    EXPECT_EQ(p.computed->XValueAt(3), 6.5);
    EXPECT_EQ(p.computed->YValueAt(3), 13);
}

TEST(FunctionEditors, ApplyWithoutAFunctionMakesOneOfTheChosenKind)
{
    FunctionPage p;
    // With the source already connected, the function made below has points to compute from at
    // once.
    p.computed->SetDataSource(p.source);
    auto *e = p.Embed<TTeeFunctionEditor>(nullptr);
    // Chosen after embedding, which is early enough because the function is made only in
    // FormCloseQuery.
    e->FunctionClass = TeeClassOf<THighTeeFunction>();
    EXPECT_EQ(e->EditedFunction(), nullptr);
    e->FormCloseQuery();
    auto *f = dynamic_cast<THighTeeFunction *>(p.computed->FunctionType());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(e->EditedFunction(), f);
    // The new function takes all the points as one group, so its single value is the highest
    // square, 81.
    EXPECT_EQ(p.computed->YValueAt(0), 81);
}

TEST(FunctionEditors, EditorsAreFoundByTheNamesTheFunctionsGive)
{
    // Has to come before the lookups, which find an editor class by its name.
    TeeBaseFuncEdit::Register();
    for (TTeeFunction *f : std::initializer_list<TTeeFunction *>{
             new TAddTeeFunction(nullptr), new TAverageTeeFunction(nullptr), new TCustomTeeFunction(nullptr)}) {
        const TClassEntry *c = Classes::GetClass(f->EditorClassName());
        ASSERT_NE(c, nullptr) << f->EditorClassName();
        // Created without an owner, so the unique_ptr is what frees it.
        std::unique_ptr<TPersistent> made(c->Create(nullptr));
        // An editor has to derive from TBaseFunctionEditor, not merely be registered under the
        // right name.
        EXPECT_NE(dynamic_cast<TBaseFunctionEditor *>(made.get()), nullptr);
        delete f;
    }
}
