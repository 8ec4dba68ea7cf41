// The editors of the funnel, donut, line-point, bar-join and pyramid series, driven by
// clicks and keys; and every registered kind's editor found by the name it answers.
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePieEdit.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/MyPoint.h"
#include "chart/series/TeeBarJoinEditor.h"
#include "chart/series/TeeDonutEdit.h"
#include "chart/series/TeeFunnelEditor.h"
#include "chart/series/TeeLinePointEditor.h"
#include "chart/series/TeePyramidEdit.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/tests/SeriesPageChecks.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <string>
#include <vector>

using namespace EditorTestKit;

namespace {

// Puts simulated clicks and typing into the series editors and checks what reaches the series
// behind them. The fixture registers the series kinds in its constructor, before a test adds a
// series to the fixture's chart and opens its editor with Open. Editor and series share the same
// pens and brush, so a test works a control and reads the result back from the series itself.
// Answers for a pen or brush dialog are set up before the click that brings the dialog up.
// SmallKindTabs takes the other route, through the chart editor's series page, and checks the tabs
// found there.
struct SmallEditors : kindchecks::KindEditorFixture {
    SmallEditors() : KindEditorFixture(420, 320) { TeeSeriesKinds::Register(); }
};

using kindchecks::NextPenDialogTypesWidth;

} // namespace

TEST(SeriesKinds, EveryRegisteredKindsEditorExists)
{
    // as the program registers them: the basic kinds' editors come with the chart classes
    TeeStore::RegisterChartClasses();
    TeeSeriesKinds::Register();
    std::vector<std::string> missing;
    int kinds = 0;
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
        // An entry without a series class has nothing to create below, and one with a function
        // class stands for a function; both are passed over and not counted.
        if (!t->SeriesClass || t->FunctionClass)
            continue;
        ++kinds;
        // The unique_ptr frees the instance at the end of each pass; s only borrows it and must
        // not be kept beyond the loop body.
        std::unique_ptr<TPersistent> made(t->SeriesClass.Create(nullptr));
        auto *s = dynamic_cast<TChartSeries *>(made.get());
        ASSERT_NE(s, nullptr) << t->SeriesClass.Name();
        const std::string editor = s->EditorClassName();
        // An empty name is not looked up at all and counts as missing, the same as a name with no
        // class or a class that cannot be created. Failures are collected instead of asserted, so
        // one run names every kind concerned.
        const TClassEntry *entry = editor.empty() ? nullptr : Classes::GetClass(editor);
        if (!entry || !entry->Create)
            missing.push_back(t->SeriesClass.Name() + " -> \"" + editor + "\"");
    }
    // Without this check an empty type list would pass, since nothing would be missing either.
    EXPECT_GT(kinds, 0);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(SmallEditors, FunnelEditorBindsPensColoursAndTheLimit)
{
    auto *f = chart.AddSeriesOfClass<TFunnelSeries>();
    f->FillSampleValues(4);
    // The fraction makes rounding visible: the edit shows 13, and an editor that wrote its text
    // back on opening would change the limit from 12.6 to 13.
    f->SetDifferenceLimit(12.6);
    auto *e = Open<TFunnelSeriesEditor>(f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), f);
    EXPECT_EQ(e->Control<TEdit>("DifLimit")->Text(), "13"); // the limit, rounded
    EXPECT_DOUBLE_EQ(f->DifferenceLimit(), 12.6);            // showing changes nothing
    // Pointers are compared, not pen settings: the button has to hold the series' own pen, or a
    // width set in the dialog would never reach the series.
    EXPECT_EQ(e->Control<TButtonPen>("ButtonPen1")->Pen(), f->LinesPen());
    EXPECT_EQ(e->Control<TButtonPen>("ButtonPen2")->Pen(), &f->Pen);
    EXPECT_EQ(e->Control<TButtonColor>("AboveColor")->CurrentColor(), f->AboveColor());
    EXPECT_EQ(e->Control<TButtonColor>("BelowColor")->CurrentColor(), f->BelowColor());
    // Typing acts on the series at once; there is no apply step in this editor.
    TypeOver(e->Control("DifLimit"), "40");
    EXPECT_DOUBLE_EQ(f->DifferenceLimit(), 40.0);
    TControl *arrows = e->Control("UDDifLimit");
    // Three pixels below the top edge is the upper arrow, so the limit goes up by one, from 40 to
    // 41.
    ClickAt(arrows, arrows->Width() / 2, 3);
    EXPECT_DOUBLE_EQ(f->DifferenceLimit(), 41.0);
    // Has to precede the click, because the dialog is shown as a result of it and needs its answer
    // waiting.
    NextPenDialogTypesWidth("4");
    Click(e->Control("ButtonPen1"));
    EXPECT_EQ(f->LinesPen()->Width(), 4);
    bool patternOfTheSeries = false;
    // The flag starts false and is set only from inside the dialog, so a click that opens no brush
    // dialog fails the test as well.
    WhileShown<TBrushDialog>([&](TBrushDialog &d) { patternOfTheSeries = d.Brush() == &f->Brush; });
    Click(e->Control("Button1"));
    EXPECT_TRUE(patternOfTheSeries);
}

TEST_F(SmallEditors, PyramidEditorSetsSizeColourEachAndBorder)
{
    auto *p = chart.AddSeriesOfClass<TPyramidSeries>();
    p->FillSampleValues(4);
    // Starting from false gives the colour button its enabled state and makes the single click on
    // the check box below turn the setting on.
    p->SetColorEachPoint(false);
    auto *e = Open<TPyramidSeriesEditor>(p);
    ASSERT_NE(e, nullptr);
    // No size was set on the series, so 50 is what a new pyramid starts with.
    EXPECT_EQ(e->Control<TEdit>("Edit1")->Text(), "50");
    EXPECT_TRUE(e->Control("BColor")->Enabled());
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &p->Pen);
    TypeOver(e->Control("Edit1"), "70");
    EXPECT_EQ(p->SizePercent(), 70);
    TControl *arrows = e->Control("UDSize");
    ClickAt(arrows, arrows->Width() / 2, 3);
    EXPECT_EQ(p->SizePercent(), 75); // steps of five
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(p->ColorEachPoint());
    // The button for the single colour is switched off in the same click, without reopening the
    // editor.
    EXPECT_FALSE(e->Control("BColor")->Enabled());
    NextPenDialogTypesWidth("2");
    Click(e->Control("BPen"));
    EXPECT_EQ(p->Pen.Width(), 2);
}

TEST_F(SmallEditors, DonutEditorStepsTheHoleAndWrapsAtItsLimits)
{
    auto *d = chart.AddSeriesOfClass<TDonutSeries>();
    d->FillSampleValues(4);
    // One step of five below the top: the first click lands exactly on 100 and the second has to
    // go past it.
    d->SetDonutPercent(95);
    auto *e = Open<TDonutSeriesEditor>(d);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TEdit>("EDonut")->Text(), "95");
    // the pie's own editor is a further page of the series editor
    ASSERT_NE(e->PiePage(), nullptr);
    // The cast gives null for a page of another class, so this checks the page's type and not just
    // that a page exists.
    EXPECT_NE(dynamic_cast<TPieSeriesEditor *>(e->PiePage()), nullptr);
    TControl *arrows = e->Control("UDDonut");
    ClickAt(arrows, arrows->Width() / 2, 3);
    EXPECT_EQ(d->DonutPercent(), 100);
    ClickAt(arrows, arrows->Width() / 2, 3); // above 100 it wraps to 0
    EXPECT_EQ(d->DonutPercent(), 0);
    TypeOver(e->Control("EDonut"), "35");
    EXPECT_EQ(d->DonutPercent(), 35);
}

TEST_F(SmallEditors, LinePointAndBarJoinEditorsAddTheirPenButtons)
{
    auto *lp = chart.AddSeriesOfClass<TMyPointSeries>();
    lp->FillSampleValues(4);
    auto *e = Open<TLinePointEditor>(lp);
    ASSERT_NE(e, nullptr);
    // the point symbol editor underneath, and the drop lines' pen
    EXPECT_EQ(e->Series(), lp);
    EXPECT_EQ(e->Control<TButtonPen>("BLines")->Pen(), lp->LinesPen());
    // The lines' button sits with the pointer's own buttons: in the row of the shadow and
    // gradient buttons, after them, on none of its neighbours and inside the page.
    {
        TControl *lines = e->Control("BLines"), *gradient = e->Control("BGradient");
        // Top and Left are relative to the parent, so the comparisons below mean something only if
        // both buttons have the same one.
        EXPECT_EQ(lines->Parent(), gradient->Parent());
        EXPECT_EQ(lines->Top(), gradient->Top());
        EXPECT_GE(lines->Left(), gradient->Left() + gradient->Width());
        EXPECT_LE(lines->Left() + lines->Width(), lines->Parent()->ClientWidth());
        const TRect r = lines->BoundsRect();
        for (int i = 0; i < lines->Parent()->ControlCount(); ++i) {
            // Hidden siblings are skipped, since they cannot be seen to collide with the button.
            TControl *other = lines->Parent()->Controls(i);
            if (other == lines || !other->Visible())
                continue;
            const TRect o = other->BoundsRect();
            // The strict comparisons let rectangles touch: a button ending at 100 and a neighbour
            // starting at 100 do not overlap.
            const bool overlap = r.Left < o.Right && o.Left < r.Right && r.Top < o.Bottom && o.Top < r.Bottom;
            EXPECT_FALSE(overlap) << "on " << other->Name();
        }
    }
    NextPenDialogTypesWidth("3");
    Click(e->Control("BLines"));
    EXPECT_EQ(lp->LinesPen()->Width(), 3);

    auto *bj = chart.AddSeriesOfClass<TBarJoinSeries>();
    bj->FillSampleValues(3);
    auto *b = Open<TBarJoinEditor>(bj);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Bar(), bj);
    TControl *join = b->Control("BJoin");
    // Stops here on null, because join is dereferenced in the next check.
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->Parent(), b->Control("TabFormat")); // on the first page
    EXPECT_EQ(b->Control<TButtonPen>("BJoin")->Pen(), bj->JoinPen());
    NextPenDialogTypesWidth("5");
    Click(join);
    EXPECT_EQ(bj->JoinPen()->Width(), 5);
}

namespace {

// One row per kind: the name labels the test and its failures, make builds the series, and tabs is
// the list handed to ExpectKindTabs.
struct SmallKindTabsCase {
    const char *name;
    // A plain function pointer, so the lambdas in the table below must not capture anything.
    TChartSeries *(*make)(TChart &);
    std::vector<std::string> tabs;
};

class SmallKindTabs : public kindchecks::ChartEditorFixture,
                      public ::testing::WithParamInterface<SmallKindTabsCase> {
protected:
    void SetUp() override
    {
        // The override hides the base version, so it has to be called explicitly, and first, for
        // the base fixture's own preparation to take place.
        ChartEditorFixture::SetUp();
        TeeSeriesKinds::Register();
    }
};

} // namespace

// The chart editor's series page shows each kind's editor on its Format tab.
TEST_P(SmallKindTabs, TheKindsEditorIsATabOfTheSeriesPage)
{
    TChartSeries *s = GetParam().make(chart);
    // The factory only passes the chart to the constructor; the series is given its parent chart
    // here, before it is filled and looked up in the editor.
    s->SetParentChart(&chart);
    s->FillSampleValues(4);
    kindchecks::ExpectKindTabs(ce, s, GetParam().tabs, GetParam().name);
}

// The last argument turns each row's name into the test's suffix. GoogleTest requires these to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SmallKindTabs,
    ::testing::Values(
        SmallKindTabsCase{"Funnel", [](TChart &c) -> TChartSeries * { return new TFunnelSeries(&c); }, {}},
        SmallKindTabsCase{"Donut", [](TChart &c) -> TChartSeries * { return new TDonutSeries(&c); }, {"Donut"}},
        SmallKindTabsCase{"LinePoint", [](TChart &c) -> TChartSeries * { return new TMyPointSeries(&c); }, {}},
        SmallKindTabsCase{"BarJoin", [](TChart &c) -> TChartSeries * { return new TBarJoinSeries(&c); }, {}},
        SmallKindTabsCase{"Pyramid", [](TChart &c) -> TChartSeries * { return new TPyramidSeries(&c); }, {}}),
    [](const ::testing::TestParamInfo<SmallKindTabsCase> &p) { return std::string(p.param.name); });
