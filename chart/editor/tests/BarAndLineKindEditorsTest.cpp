// The fast-line, bar and stacked-bar series editors embedded as the series page embeds
// them, driven by keys and clicks, checked on the series and the chart they draw.
#include "chart/editor/TeeBarEdit.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeFLineEdi.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/editor/TeeStackBarEdit.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/tests/ScriptedDialogs.h"

using namespace EditorTestKit;

namespace {

// Holds a page to embed an editor in and a chart to take the series. The chart is declared last
// and so destroyed first: an editor owned by the host's form outlives the series it was opened
// for, and has to bear that at the end of a test.
struct KindEditor : ::testing::Test {
    KindEditor()
    {
        TeeStore::RegisterChartClasses();
        charttest::Prepare(chart, 300, 200);
    }
    template <typename E>
    E *Open(TChartSeries *s)
    {
        return OpenKindEditor<E>(s, host.form, *host.page);
    }
    PageHost host{380, 260};
    TChart chart{nullptr};
};

} // namespace

TEST_F(KindEditor, FastLineEditsItsPenAndLineMode)
{
    auto *s = chart.AddSeriesOfClass<TFastLineSeries>();
    s->AddPointXY(0, 1);
    s->AddPointXY(1, 3);
    s->Pen.SetWidth(2);
    auto *e = Open<TFastLineSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), s);
    EXPECT_EQ(e->Pen(), &s->Pen);
    EXPECT_FALSE(e->Control("BOk")->Visible());
    EXPECT_FALSE(e->Control("BCancel")->Visible());
    EXPECT_EQ(e->SEWidth()->Text(), "2");
    EXPECT_TRUE(e->Control<TCheckBox>("CBDrawAll")->Checked());
    EXPECT_EQ(e->Control<TComboFlat>("CBNulls")->ItemIndex(), int(Series::tnIgnore));
    EXPECT_FALSE(e->Control("CBInvStairs")->Enabled());
    EXPECT_EQ(s->Pen.Width(), 2); // showing changes nothing

    TypeOver(e->SEWidth(), "4");
    EXPECT_EQ(s->Pen.Width(), 4);
    // The inverted-stairs box is enabled only while stairs are on, so this click has to come
    // before the one on CBInvStairs.
    Click(e->Control("CBStairs"));
    EXPECT_TRUE(s->Stairs());
    EXPECT_TRUE(e->Control("CBInvStairs")->Enabled());
    Click(e->Control("CBInvStairs"));
    EXPECT_TRUE(s->InvertedStairs());
    Click(e->Control("CBDrawAll"));
    EXPECT_FALSE(s->DrawAllPoints());
    // Index 1 takes the series off its initial tnIgnore, which makes the later pick of index 2 a
    // real change: IgnoreNulls goes to false and then back to true.
    PickItem(e->Control<TComboFlat>("CBNulls"), 1);
    EXPECT_EQ(s->TreatNulls(), Series::tnSkip);
    EXPECT_FALSE(s->IgnoreNulls());
    PickItem(e->Control<TComboFlat>("CBNulls"), 2);
    EXPECT_TRUE(s->IgnoreNulls());

    // the pen's colour becomes the series' colour
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectColor("", clRed);
        Click(e->BColor());
    }
    EXPECT_EQ(s->Pen.Color(), clRed);
    EXPECT_EQ(s->SeriesColor(), clRed);
    const QImage img = Shot(host.form, "fastline-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST_F(KindEditor, BarEditorShowsTheSeriesAndChangesNothing)
{
    auto *b = chart.AddSeriesOfClass<TBarSeries>();
    b->FillSampleValues(4);
    // These settings get values of their own before the text is taken, so that a control which
    // wrote its initial state back while the editor opened would show up as a difference between
    // the two texts. Colour-each is off here because the bar colour button is enabled only then.
    b->SetBarStyle(Series::bsCilinder);
    b->SetBarWidthPercent(55);
    b->SetOffsetPercent(-10);
    b->SetDarkPen(40);
    b->SetTransparency(20);
    b->SetColorEachPoint(false);
    const std::string before = Classes::ComponentToText(b);
    auto *e = Open<TBarSeriesEditor>(b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Classes::ComponentToText(b), before);
    EXPECT_EQ(e->Control<TPageControl>("PageControl1")->ActivePage(), e->Control("TabFormat"));
    EXPECT_EQ(e->Control<TComboFlat>("CBBarStyle")->ItemIndex(), int(Series::bsCilinder));
    EXPECT_EQ(e->Control<TEdit>("SEBarwidth")->Text(), "55");
    EXPECT_EQ(e->Control<TEdit>("SEBarOffset")->Text(), "-10");
    EXPECT_EQ(e->Control<TEdit>("Edit2")->Text(), "40");
    EXPECT_EQ(e->Control<TTrackBar>("TBTransp")->Position(), 20);
    EXPECT_TRUE(e->Control("BBarColor")->Enabled());
    ASSERT_NE(e->ShadowEditor(), nullptr);
    EXPECT_EQ(e->ShadowEditor()->Shadow(), b->Shadow());

    // typed sizes go to the series at once, and the bars get narrower
    ClickTab(e->Control("PageControl1"), "Size");
    // The bar size is worked out when the chart is drawn, so the lambda draws once on a recording
    // canvas, at 55 percent, before reading it. The second drawing below is needed for the same
    // reason: without it BarSize would still hold the width from before 30 was typed.
    const int wide = [&] {
        TRecordingCanvas c;
        charttest::DrawOn(chart, c);
        return b->BarSize();
    }();
    TypeOver(e->Control("SEBarwidth"), "30");
    EXPECT_EQ(b->BarWidthPercent(), 30);
    TRecordingCanvas c;
    charttest::DrawOn(chart, c);
    EXPECT_LT(b->BarSize(), wide);
    TypeOver(e->Control("Edit1"), "60");
    EXPECT_EQ(b->DepthPercent(), 60);
    Click(e->Control("CBBarSideMargins"));
    EXPECT_FALSE(b->SideMargins());
    ClickTab(e->Control("PageControl1"), "Format");
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(b->ColorEachPoint());
    EXPECT_FALSE(e->Control("BBarColor")->Enabled());
    const QImage img = Shot(host.form, "bar-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

struct StyleCase {
    const char *name;
    Series::TBarStyle style;
    bool gradient, bevel;
};

class BarStyles : public KindEditor, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(BarStyles, StyleEnablesGradientAndBevel)
{
    auto *b = chart.AddSeriesOfClass<TBarSeries>();
    // Pyramid is none of the listed cases, so picking the case's style is a real change each time,
    // even for the rectangle, which a new bar series has to begin with.
    b->SetBarStyle(Series::bsPyramid);
    auto *e = Open<TBarSeriesEditor>(b);
    ASSERT_NE(e, nullptr);
    PickItem(e->Control<TComboFlat>("CBBarStyle"), int(GetParam().style));
    EXPECT_EQ(b->BarStyle(), GetParam().style);
    EXPECT_EQ(e->Control("BGradient")->Enabled(), GetParam().gradient);
    EXPECT_EQ(e->Control("EBevel")->Enabled(), GetParam().bevel);
    EXPECT_EQ(e->Control("UDBevel")->Enabled(), GetParam().bevel);
}

// Each row gives a style, whether the gradient button is enabled and whether the bevel edit and
// its up-down are. Bevel, for example, expects false for the gradient and true for the bevel size,
// while Cone expects both off. Plain Rectangle keeps the gradient button, since pressing it turns
// the bar into a RectGradient.
INSTANTIATE_TEST_SUITE_P(Bar, BarStyles,
                         ::testing::Values(StyleCase{"Rectangle", Series::bsRectangle, true, false},
                                           StyleCase{"Bevel", Series::bsBevel, false, true},
                                           StyleCase{"Cone", Series::bsCone, false, false},
                                           StyleCase{"RectGradient", Series::bsRectGradient, true, false}),
                         [](const ::testing::TestParamInfo<StyleCase> &p) { return std::string(p.param.name); });

TEST_F(KindEditor, GradientButtonTurnsAPlainBarIntoAGradientBar)
{
    auto *b = chart.AddSeriesOfClass<TBarSeries>();
    auto *e = Open<TBarSeriesEditor>(b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(b->BarStyle(), Series::bsRectangle);
    bool seen = false;
    // Registered before the click, because the gradient dialog runs inside it. The flag proves
    // that the dialog did appear: without it the checks in the callback could be skipped
    // unnoticed.
    WhileShown<TTeeGradientEditor>([&](TTeeGradientEditor &g) {
        seen = true;
        EXPECT_EQ(g.Gradient(), b->Gradient());
        EXPECT_FALSE(g.Find<TControl>("CBVisible")->Visible());
    });
    Click(e->Control("BGradient"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(b->BarStyle(), Series::bsRectGradient);
    EXPECT_EQ(e->Control<TComboFlat>("CBBarStyle")->ItemIndex(), int(Series::bsRectGradient));
}

TEST_F(KindEditor, BarEditorAddsOneStackPage)
{
    auto *b = chart.AddSeriesOfClass<TBarSeries>();
    auto *e = Open<TBarSeriesEditor>(b);
    ASSERT_NE(e, nullptr);
    auto *stack = dynamic_cast<TStackBarSeriesEditor *>(e->StackPage());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Caption(), "Stack");
    // Hiding and showing takes the form through its show handling again. The pointer must stay the
    // same, so the stack page is made once and found again later.
    e->Hide();
    e->Show();
    EXPECT_EQ(e->StackPage(), stack);
}

TEST_F(KindEditor, StackPageEditsOriginAndGroups)
{
    auto *b = chart.AddSeriesOfClass<TBarSeries>();
    auto *other = chart.AddSeriesOfClass<TBarSeries>();
    b->SetYOrigin(3);
    auto *e = new TStackBarSeriesEditor(&host.form);
    // The series travels with the form as its tag. The form is owned by the host's form, which
    // frees it, so the test does not delete it.
    TeePenDlg::EmbedFormWithTag(*e, *host.page, b);
    EXPECT_EQ(e->Control<TEdit>("EYOrigin")->Text(), "3");
    EXPECT_TRUE(e->Control<TRadioButton>("RBSide")->Checked());
    EXPECT_FALSE(e->Control("EGroup")->Enabled());

    TypeOver(e->Control("EYOrigin"), "abc");
    EXPECT_EQ(b->YOrigin(), 3); // not a number: the origin stays
    TypeOver(e->Control("EYOrigin"), "12.5");
    EXPECT_EQ(b->YOrigin(), 12.5);
    Click(e->Control("CBYOrigin"));
    EXPECT_FALSE(b->UseYOrigin());
    EXPECT_FALSE(e->Control("EYOrigin")->Enabled());

    // Of the three ways tried here only plain stacking enables the group edit: it comes on now, so
    // that 2 can be typed, and goes off again with self-stacking.
    Click(e->Control("RBStacked"));
    EXPECT_EQ(b->MultiBar(), Series::mbStacked);
    EXPECT_EQ(other->MultiBar(), Series::mbStacked); // the chart's bars stack together
    EXPECT_TRUE(e->Control("EGroup")->Enabled());
    TypeOver(e->Control("EGroup"), "2");
    EXPECT_EQ(b->StackGroup(), 2);
    Click(e->Control("RBSelfStack"));
    EXPECT_EQ(b->MultiBar(), Series::mbSelfStack);
    EXPECT_FALSE(e->Control("EGroup")->Enabled());
    EXPECT_FALSE(e->Control<TRadioButton>("RBStacked")->Checked());
    const QImage img = Shot(host.form, "stack-bar-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST_F(KindEditor, BarEditorsWithoutASeriesChangeNothing)
{
    auto *e = new TBarSeriesEditor(&host.form);
    // With no series as the tag both editors still open and take input. The typing and the click
    // below must simply reach nothing; the stack page is not made either, as it has no series to
    // edit.
    TeePenDlg::EmbedFormWithTag(*e, *host.page, nullptr);
    EXPECT_EQ(e->Bar(), nullptr);
    EXPECT_EQ(e->StackPage(), nullptr);
    TypeOver(e->Control("SEBarwidth"), "20");
    auto *f = new TFastLineSeriesEditor(&host.form);
    TeePenDlg::EmbedFormWithTag(*f, *host.page, nullptr);
    Click(f->Control("CBStairs"));
    EXPECT_EQ(f->Series(), nullptr);
}
