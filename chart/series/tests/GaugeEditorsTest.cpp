// The gauges' editors, made by the class names their gauges answer and driven by
// clicks and typing.
#include "chart/editor/TeeCircledEdit.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/TeeGaugeEditor.h"
#include "chart/series/TeeGauges.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

using namespace EditorTestKit;

namespace {

struct Page : PageHost {
    Page() : PageHost(400, 300)
    {
        TeeStore::RegisterChartClasses();
        TeeGauges::Register();
    }
    TChart chart{nullptr};
};

} // namespace

TEST(GaugeEditors, DialEditorEditsTheGaugeAndItsScale)
{
    Page p;
    auto *g = p.chart.AddSeriesOfClass<TGaugeSeries>();
    g->SetValue(40);
    auto *e = OpenKindEditor<TGaugeSeriesEditor>(g, p.form, *p.page);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Gauge(), g);
    EXPECT_EQ(e->Control<TPageControl>("PageControl1")->ActivePage(), e->Control("TabOptions"));
    EXPECT_EQ(e->Control<TEdit>("Edit6")->Text(), "90");
    EXPECT_EQ(e->Control<TEdit>("Edit8")->Text(), "40");
    EXPECT_EQ(e->Control<TComboBox>("ComboBox1")->ItemIndex(), 0);
    TypeOver(e->Control("Edit6"), "270");
    EXPECT_EQ(g->TotalAngle(), 270);
    TypeOver(e->Control("Edit7"), "12");
    EXPECT_EQ(g->HandDistance(), 12);
    TypeOver(e->Control("Edit8"), "55");
    EXPECT_EQ(g->Value(), 55);
    PickItem(e->Control<TComboBox>("ComboBox1"), 1);
    EXPECT_EQ(g->HandStyle(), TeeGauges::hsTriangle);
    Click(e->Control("CheckBox4"));
    EXPECT_TRUE(g->FullRepaint());

    ClickTab(e->Control("PageControl1"), "Labels");
    Click(e->Control("CheckBox1"));
    EXPECT_FALSE(p.chart.LeftAxis()->Labels());
    // on its box: a short caption leaves the middle of the control empty
    ClickAt(e->Control("CBInside"), 6, e->Control("CBInside")->Height() / 2);
    EXPECT_FALSE(g->LabelsInside());
    TypeOver(e->Control("Edit1"), "0.0");
    EXPECT_EQ(g->ValueFormat(), "0.0");
    TypeOver(e->Control("Edit11"), "20");
    EXPECT_EQ(p.chart.LeftAxis()->Increment(), 20);

    ClickTab(e->Control("PageControl1"), "Ticks");
    TypeOver(e->Control("Edit2"), "4");
    EXPECT_EQ(p.chart.LeftAxis()->MinorTickCount(), 4);
    TypeOver(e->Control("Edit3"), "2");
    EXPECT_EQ(g->MinorTickDistance(), 2);
    TypeOver(e->Control("Edit4"), "9");
    EXPECT_EQ(p.chart.LeftAxis()->TickLength(), 9);
    TypeOver(e->Control("Edit5"), "3");
    EXPECT_EQ(p.chart.LeftAxis()->MinorTickLength(), 3);
    EXPECT_EQ(e->Control<TButtonPen>("BTicks")->Pen(), &p.chart.LeftAxis()->Ticks);
}

TEST(GaugeEditors, DialMinimumBoundsTheMaximum)
{
    Page p;
    auto *g = p.chart.AddSeriesOfClass<TGaugeSeries>();
    auto *e = OpenKindEditor<TGaugeSeriesEditor>(g, p.form, *p.page);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageControl1"), "Ticks");
    TypeOver(e->Control("Edit9"), "50");
    EXPECT_EQ(g->Minimum(), 50);
    EXPECT_EQ(e->Control<TUpDown>("UDMax")->Min, 50);
    // the maximum's arrow stops at the minimum
    TypeOver(e->Control("Edit10"), "51");
    TControl *down = e->Control("UDMax");
    for (int i = 0; i < 3; ++i)
        ClickAt(down, down->Width() / 2, down->Height() * 3 / 4);
    EXPECT_EQ(g->Maximum(), 50);
    EXPECT_EQ(e->Control<TUpDown>("UDMin")->Max, 50);
}

TEST(GaugeEditors, DialCircledPageOffersNoRoundnessOr3DSwitch)
{
    Page p;
    auto *g = p.chart.AddSeriesOfClass<TGaugeSeries>();
    auto *e = OpenKindEditor<TGaugeSeriesEditor>(g, p.form, *p.page);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->CircledPage(), nullptr);
    EXPECT_FALSE(e->CircledPage()->Control("CBCircled")->Visible());
    EXPECT_FALSE(e->CircledPage()->Control("CB3D")->Visible());
    // the centre symbol's dialog edits the gauge's centre
    WhileShown<TSeriesPointerEditor>([&](TSeriesPointerEditor &d) { EXPECT_EQ(d.Pointer(), g->Center()); });
    Click(e->Control("Button1"));
}
