// The curve-fitting and root-mean-square editors, found by the names their functions
// answer and driven by typing and clicks.
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/CurvFitt.h"
#include "chart/series/StatCharStats.h"
#include "chart/series/TeeCurveFitEdit.h"
#include "chart/series/TeeRMSFuncEdit.h"
#include "chart/series/TeeSubsetEditor.h"
#include "chart/series/tests/FunctionPageChecks.h"
#include "platform/rtl/SysUtils.h"
#include "chart/engine/Series.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <QTest>

using namespace EditorTestKit;

namespace {

// Opens the editors of the curve-fitting, root-mean-square and subset functions and checks when
// their contents reach the function. StatPage registers the chart and editor classes in its
// constructor, so they are known before EditorFor is asked for an editor. Each test builds a
// source series and an output series carrying the function, then works the editor's controls.
// Changes enable the apply button but stay in the controls until FormCloseQuery stores them. Where
// an editor is opened a second time, the first is deleted beforehand, so the new one can only show
// what was stored.
struct StatPage : kindchecks::FunctionEditorPage {
    StatPage() : FunctionEditorPage(380, 280)
    {
        TeeStore::RegisterChartClasses();
        TeeCurveFitEdit::Register();
        TeeRMSFuncEdit::Register();
        TeeSubsetEditor::Register();
    }
};

} // namespace

TEST(StatEditors, CurveFittingEditorLoadsAndStoresOnApply)
{
    StatPage p;
    auto *source = p.chart.AddSeries(new TLineSeries(nullptr));
    for (int i = 0; i < 8; ++i)
        source->AddPointXY(i, i * i);
    auto *fitted = p.chart.AddSeries(new TLineSeries(nullptr));
    auto *f = new TCurveFittingFunction(nullptr);
    fitted->SetFunction(f);
    fitted->SetDataSource(source);
    f->SetPolyDegree(3);
    // Only the displayed range is limited; the calculation range keeps its defaults. That is why
    // the box for calculating everything is checked below and the one for displaying everything is
    // not.
    f->SetFirstPoint(1);
    f->SetLastPoint(5);
    auto *e = p.EditorFor<TCurveFittingEditor>(f, fitted);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TEdit>("EDegree")->Text(), "3");
    EXPECT_EQ(e->Control<TEdit>("EFirst")->Text(), "1");
    EXPECT_TRUE(e->Control<TCheckBox>("CBAllCalc")->Checked());
    EXPECT_FALSE(e->Control<TCheckBox>("CBAllDisp")->Checked());
    // Filling the controls on opening must not count as a change.
    EXPECT_FALSE(p.apply->Enabled());
    TypeOver(e->Control("EDegree"), "4");
    EXPECT_TRUE(p.apply->Enabled());
    // The typed 4 is still only in the edit.
    EXPECT_EQ(f->PolyDegree(), 3);
    TypeOver(e->Control("EFactor"), "3");
    EXPECT_TRUE(e->FormCloseQuery());
    EXPECT_EQ(f->PolyDegree(), 4);
    EXPECT_EQ(f->Factor(), 3);
    // The range was not touched in the editor, so storing has to write back the same 1 and 5.
    EXPECT_EQ(f->FirstPoint(), 1);
    EXPECT_EQ(f->LastPoint(), 5);
}

TEST(StatEditors, RMSEditorSetsCompleteOfEitherFunction)
{
    StatPage p;
    auto *source = p.chart.AddSeries(new TLineSeries(nullptr));
    for (int i = 0; i < 4; ++i)
        source->AddPointXY(i, i);
    for (bool deviation : {false, true}) {
        auto *out = p.chart.AddSeries(new TLineSeries(nullptr));
        // The cast gives both branches of the conditional a common pointer type; the two classes
        // are otherwise unrelated to the compiler here.
        TCustomRMSFunction *f = deviation ? static_cast<TCustomRMSFunction *>(new TStdDeviationFunction(nullptr))
                                          : new TRMSFunction(nullptr);
        out->SetFunction(f);
        out->SetDataSource(source);
        auto *e = p.EditorFor<TRMSFuncEditor>(f, out);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->Control<TCheckBox>("CBComplete")->Checked());
        Click(e->Control("CBComplete"));
        EXPECT_TRUE(p.apply->Enabled());
        // The click has enabled apply, yet the function changes only with the FormCloseQuery that
        // follows.
        EXPECT_FALSE(f->Complete());
        EXPECT_TRUE(e->FormCloseQuery());
        EXPECT_TRUE(f->Complete()) << deviation;
        // Removes this pass's editor before the next function gets its own.
        delete e;
    }
}

TEST(StatEditors, SubsetEditorOffersTheRangeOfTheChosenList)
{
    StatPage p;
    auto *source = p.chart.AddSeries(new TLineSeries(nullptr));
    for (int i = 0; i < 8; ++i)
        source->AddPointXY(i, 10 * i);
    auto *out = p.chart.AddSeries(new TLineSeries(nullptr));
    auto *f = new TSubsetTeeFunction(nullptr);
    f->SetStartValue(2);
    f->SetEndValue(5);
    out->SetFunction(f);
    out->SetDataSource(source);
    // Points 2, 3, 4 and 5 of the source; the output is already filled once the data source is
    // set, before an editor exists.
    ASSERT_EQ(out->Count(), 4);
    auto *e = p.EditorFor<TSubsetFuncEditor>(f, out);
    ASSERT_NE(e, nullptr);
    auto *values = e->Control<TComboBox>("CBValues");
    ASSERT_EQ(values->Items().Count(), 2);
    EXPECT_EQ(values->Items().Get(0), "X");
    EXPECT_EQ(values->Items().Get(1), "Y");
    EXPECT_EQ(values->ItemIndex(), 0);
    // no list chosen yet: the edits show the range of the first list
    EXPECT_EQ(e->Control<TEdit>("EStart")->Text(), "2");
    EXPECT_EQ(e->Control<TEdit>("EEnd")->Text(), "5");
    EXPECT_FALSE(p.apply->Enabled());
    // Points 2 and 5 have the Y values 20 and 50, so changing the list replaces both edits.
    PickItem(values, 1);
    EXPECT_EQ(e->Control<TEdit>("EStart")->Text(), "20");
    EXPECT_EQ(e->Control<TEdit>("EEnd")->Text(), "50");
    EXPECT_TRUE(p.apply->Enabled());
    // a start that is no number is refused as a whole
    TypeOver(e->Control("EStart"), "abc");
    TypeOver(e->Control("EEnd"), "6");
    EXPECT_THROW(e->FormCloseQuery(), SysUtils::EConvertError);
    // The 6 in the end edit was valid, but the bad start keeps it from being stored, so the
    // function never holds half of a new range.
    EXPECT_EQ(f->EndValue(), 5);
    EXPECT_EQ(out->YValues()->ValueSource(), "");
    // Only the start is corrected; the 6 typed earlier is still in its edit and is stored now.
    TypeOver(e->Control("EStart"), "1");
    EXPECT_TRUE(e->FormCloseQuery());
    EXPECT_EQ(f->StartValue(), 1);
    EXPECT_EQ(f->EndValue(), 6);
    EXPECT_EQ(out->YValues()->ValueSource(), "Y");
    // Points 1 to 6 make six, two more than the range the test began with.
    EXPECT_EQ(out->Count(), 6);
    delete e;
    // opened again, the chosen list stays and the range is the function's
    auto *again = p.EditorFor<TSubsetFuncEditor>(f, out);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Control<TComboBox>("CBValues")->ItemIndex(), 1);
    EXPECT_EQ(again->Control<TEdit>("EStart")->Text(), "1");
    EXPECT_EQ(again->Control<TEdit>("EEnd")->Text(), "6");
}

TEST(StatEditors, CurveFittingDisplayAllDrawsOverTheWholeSource)
{
    StatPage p;
    auto *source = p.chart.AddSeries(new TLineSeries(nullptr));
    for (int i = 0; i < 8; ++i)
        source->AddPointXY(i, 2 * i + 1);
    auto *fitted = p.chart.AddSeries(new TLineSeries(nullptr));
    auto *f = new TCurveFittingFunction(nullptr);
    f->SetPolyDegree(2); // two terms: a straight line
    f->SetFirstPoint(1);
    f->SetLastPoint(5);
    fitted->SetFunction(f);
    fitted->SetDataSource(source);
    // Points 1 to 5 are drawn at first, the baseline for the eight expected at the end.
    ASSERT_EQ(fitted->Count(), 5);
    auto *e = p.EditorFor<TCurveFittingEditor>(f, fitted);
    ASSERT_NE(e, nullptr);
    auto *all = e->Control<TCheckBox>("CBAllDisp");
    EXPECT_FALSE(all->Checked());
    // on the box itself: the caption is short
    ClickAt(all, 6, all->Height() / 2);
    EXPECT_TRUE(all->Checked());
    // -1 in both edits stands for the whole range, so checking the box overwrites the 1 and 5
    // shown there.
    EXPECT_EQ(e->Control<TEdit>("EFirst")->Text(), "-1");
    EXPECT_EQ(e->Control<TEdit>("ELast")->Text(), "-1");
    EXPECT_TRUE(p.apply->Enabled());
    // the calculation range is left alone
    EXPECT_EQ(e->Control<TEdit>("EFirstCalc")->Text(), "-1");
    // The edits have changed but the function has not, until the close query stores them.
    EXPECT_EQ(f->FirstPoint(), 1);
    EXPECT_TRUE(e->FormCloseQuery());
    EXPECT_EQ(f->FirstPoint(), -1);
    EXPECT_EQ(f->LastPoint(), -1);
    // the fitted line y = 2x + 1 now runs from the first source point to the last
    ASSERT_EQ(fitted->Count(), 8);
    EXPECT_NEAR(fitted->YValues()->Value(0), 1, 1e-9);
    // At x = 7 the line gives 2 * 7 + 1 = 15; the tolerance allows for rounding in the fit.
    EXPECT_NEAR(fitted->YValues()->Value(7), 15, 1e-9);
    delete e;
    // opened again, the box shows that everything is drawn
    auto *again = p.EditorFor<TCurveFittingEditor>(f, fitted);
    ASSERT_NE(again, nullptr);
    // The new editor derives the check mark from the -1 values now kept in the function.
    EXPECT_TRUE(again->Control<TCheckBox>("CBAllDisp")->Checked());
}
