// The sub-chart tool on a shown chart: inner charts drawn inside their rectangles in
// collection order, the first one under the mouse hearing it, stored with the tool, and
// never freeing a chart that another component owns; with its editor.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeeEdit.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/TeCanvas.h"
#include "chart/tools/TeeSubChart.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

using EditorTestKit::Click;
using EditorTestKit::PageHost;
using EditorTestKit::TypeOver;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Tells whether a component still exists.
class TWatcher : public TComponent {
public:
    // With no owner, a watcher can live on the test's stack. FreeNotification asks the watched
    // component to call Notification here when it is destroyed.
    explicit TWatcher(TComponent *Watched) : TComponent(nullptr) { Watched->FreeNotification(this); }
    // Goes from false to true once and is not reset, so each watcher serves one component for one
    // lifetime.
    bool gone = false;

protected:
    // The flag is set on any opRemove without comparing AComponent. That is enough because the
    // constructor registers with a single component and a watcher owns none itself.
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove)
            gone = true;
    }
};

// An opaque inner chart of one colour with one red bar series of the given values,
// its marks hidden unless asked for.
TBarSeries *FillInner(TInnerChart *c, TColor Back, std::initializer_list<double> Values, bool Marks = false)
{
    // A new inner chart has the colour clNone and lets the host show through, so the pixel checks
    // need a real background colour to find.
    c->SetColor(Back);
    // Without 3D depth a bar is a flat rectangle, so a pixel computed from the axes falls on the
    // bar itself.
    c->SetView3D(false);
    auto *bars = new TBarSeries(c);
    bars->SetName("Bars");
    bars->SetParentChart(c);
    // A mark is drawn near its bar and could cover a pixel under test. The tests that store and
    // read back charts pass true and leave the marks as the series made them.
    if (!Marks)
        bars->Marks.SetVisible(false);
    // Each value gets an explicit red, so the pixel checks don't depend on the colour a series
    // would pick. No x is given, so the points lie at 0, 1, 2 and so on, which is why the drawing
    // test finds the middle bar at x 1.
    for (double v : Values)
        bars->AddValue(v, {}, clRed);
    return bars;
}

// Gives access to BufferDirty, by which the repaint test sees that the host's picture must be
// drawn again. The result is null unless the host draws on a TTeeCanvas3D.
TTeeCanvas3D *HostCanvas(ShownChart &t) { return dynamic_cast<TTeeCanvas3D *>(&t.chart->Canvas()); }

TEST(SubChartTool, ANewChartLiesAt50By50WithoutTitlesOrLegendAndSeeThrough)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    TSubChart *item = tool->Charts()->AddChart();
    // Chart() makes the inner chart when the item has none, while ChartIfAny() reports null and
    // makes nothing. Tests about a lost chart must therefore ask ChartIfAny() first.
    TInnerChart *c = item->Chart();
    // TRect holds left, top, right and bottom: from 50,50 to 200,150 is 150 wide and 100 high,
    // which agrees with the item's Width below.
    EXPECT_EQ(c->BoundsRect(), TRect(50, 50, 200, 150));
    EXPECT_EQ(c->Color(), clNone);
    EXPECT_FALSE(c->Legend()->Visible());
    EXPECT_FALSE(c->Title()->Visible());
    EXPECT_FALSE(c->Foot()->Visible());
    EXPECT_FALSE(c->SubTitle()->Visible());
    EXPECT_FALSE(c->SubFoot()->Visible());
    EXPECT_EQ(c->MarginLeft() + c->MarginTop() + c->MarginRight() + c->MarginBottom(), 0);
    EXPECT_EQ(c->BevelOuter(), ExtCtrls::bvNone);
    EXPECT_TRUE(item->OwnsChart());
    EXPECT_EQ(c->Item(), item);
    // The parent is the tool and not the collection item. SetParentComponent relies on the same
    // relation in later tests to hand an existing chart to a tool.
    EXPECT_EQ(c->GetParentComponent(), tool);
    EXPECT_EQ(item->Left(), 50);
    EXPECT_EQ(item->Width(), 150);
}

TEST(SubChartTool, DrawsEachInnerChartInsideItsRectangle)
{
    ShownChart t;
    // A copy of the host's picture from before the tool exists, against which pixels outside the
    // inner chart, or behind a see-through one, are compared.
    const QImage plain = t.image;
    auto *tool = t.Add<TSubChartTool>("Sub");
    TSubChart *item = tool->Charts()->AddChart();
    TInnerChart *c = item->Chart();
    // SetBounds takes left, top, width and height, so the rectangle runs from 100,60 to 300,210.
    // Hence 298,208 is tested as inside and 301,208 as outside.
    c->SetBounds(100, 60, 200, 150);
    TBarSeries *bars = FillInner(c, clYellow, {3, 7, 5});
    t.Settle();
    // Just inside the rectangle's corners lies the inner chart's colour, just outside
    // the host as it was.
    EXPECT_EQ(t.Pixel(101, 61), Rgb(clYellow));
    EXPECT_EQ(t.Pixel(298, 208), Rgb(clYellow));
    EXPECT_EQ(t.Pixel(98, 61), plain.pixel(98, 61));
    EXPECT_EQ(t.Pixel(101, 58), plain.pixel(101, 58));
    EXPECT_EQ(t.Pixel(301, 208), plain.pixel(301, 208));
    // The middle bar, 7 high, at the pixels the inner chart's own axes give.
    const int x = c->BottomAxis()->CalcXPixel(1), y = c->LeftAxis()->CalcYPixel(3.5);
    // The inner axes must answer in the host's pixels, not in ones counted from the inner chart's
    // own corner; otherwise this point could miss the rectangle and the colour checks below would
    // mean nothing.
    EXPECT_TRUE(TeCanvas::XYInRect(x, y, c->BoundsRect())) << x << "," << y;
    EXPECT_EQ(t.Pixel(x, y), Rgb(clRed));
    // The bar ends at 7, so 3.5 lies halfway up it and 7.5 just above its top, where red would
    // mean a wrong scale.
    EXPECT_NE(t.Pixel(x, c->LeftAxis()->CalcYPixel(7.5)), Rgb(clRed));
    (void)bars;
    // A see-through inner chart leaves the host's own picture around its bars.
    c->SetColor(clNone);
    t.Settle();
    EXPECT_EQ(t.Pixel(101, 61), plain.pixel(101, 61));
}

TEST(SubChartTool, TheLaterChartIsDrawnOverTheEarlierWhileTheEarlierHearsTheMouse)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    TInnerChart *first = tool->Charts()->AddChart()->Chart();
    TInnerChart *second = tool->Charts()->AddChart()->Chart();
    // The first chart covers x 50 to 200 and y 50 to 150, the second x 150 to 300 and y 100 to
    // 200. They share x 150 to 200 and y 100 to 150, which holds 152,102 and the press at 170,120,
    // while 148,102 is in the first alone and 280,180 in the second alone.
    first->SetBounds(50, 50, 150, 100);
    second->SetBounds(150, 100, 150, 100);
    FillInner(first, clYellow, {1, 2});
    FillInner(second, clAqua, {1, 2});
    t.Settle();
    EXPECT_EQ(t.Pixel(152, 102), Rgb(clAqua)); // in both
    EXPECT_EQ(t.Pixel(148, 102), Rgb(clYellow));
    // A press in the overlap starts a zoom in the first chart only, and the host's
    // own zoom does not start.
    t.Press(170, 120);
    EXPECT_TRUE(first->Zoom()->Active);
    EXPECT_FALSE(second->Zoom()->Active);
    EXPECT_FALSE(t.chart->Zoom()->Active);
    // Releasing where the press began ends the zoom without a drag, so the axes keep their range
    // and the next press starts from rest.
    t.Release(170, 120);
    EXPECT_FALSE(first->Zoom()->Active);
    // Outside the first, the second hears it.
    t.Press(280, 180);
    EXPECT_TRUE(second->Zoom()->Active);
    t.Release(280, 180);
}

TEST(SubChartTool, MovingOrResizingAnInnerChartRepaintsTheHost)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    TSubChart *item = tool->Charts()->AddChart();
    t.Settle();
    // The buffer must be up to date beforehand, or a dirty flag after the change would prove
    // nothing. The later Settle restores this state before the title is changed.
    ASSERT_FALSE(HostCanvas(t)->BufferDirty);
    item->SetWidth(90);
    EXPECT_TRUE(HostCanvas(t)->BufferDirty);
    EXPECT_EQ(item->Chart()->Width(), 90);
    t.Settle();
    item->Chart()->Title()->SetVisible(true);
    EXPECT_TRUE(HostCanvas(t)->BufferDirty);
}

TEST(SubChartTool, AnInactiveToolDrawsNothingAndForwardsNoMouse)
{
    ShownChart t;
    const QImage plain = t.image;
    auto *tool = t.Add<TSubChartTool>("Sub");
    TInnerChart *c = tool->Charts()->AddChart()->Chart();
    FillInner(c, clYellow, {1, 2});
    tool->SetActive(false);
    t.Settle();
    // The inner chart keeps its default rectangle from 50,50 to 200,150, so this pixel and the
    // press at 100,100 would both hit it if the tool were active.
    EXPECT_EQ(t.Pixel(60, 60), plain.pixel(60, 60));
    t.Press(100, 100);
    EXPECT_FALSE(c->Zoom()->Active);
    t.Release(100, 100);
}

TEST(SubChartTool, StoredHostChartsBringBackEachInnerChartWithItsSeries)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    TInnerChart *a = tool->Charts()->AddChart()->Chart();
    a->SetName("Small");
    a->SetBounds(20, 30, 120, 90);
    FillInner(a, clYellow, {3, 7, 5}, true);
    a->Title()->SetVisible(true);
    a->Title()->Text()->SetText("Inner A");
    TInnerChart *b = tool->Charts()->AddChart()->Chart();
    b->SetBounds(200, 40, 100, 80);
    FillInner(b, clAqua, {9}, true);
    const std::string text = Classes::ComponentToText(t.form.get());
    EXPECT_NE(text.find("TSubChartTool"), std::string::npos) << text;
    // An inner chart owned by its item is stored inside the tool as a block of binary data, unlike
    // one owned by the form, which the last storing test expects outside the tool.
    EXPECT_NE(text.find("InnerChart = {"), std::string::npos) << text;

    // The text and the binary form go through different readers, so the same expectations are run
    // on both.
    for (bool binary : {false, true}) {
        TCustomForm back(nullptr);
        if (binary) {
            TMemoryStream s;
            Classes::WriteComponent(s, t.form.get());
            // Writing leaves the stream at its end; reading has to start from the beginning.
            s.SetPosition(0);
            Classes::ReadComponent(s, &back);
        } else {
            Classes::ReadComponentText(text, &back);
        }
        auto *read = dynamic_cast<TSubChartTool *>(back.FindComponent("Sub"));
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->Charts()->Count(), 2);
        TInnerChart *ra = read->Charts()->Chart(0)->Chart();
        // Left 20 plus width 120 gives right 140, and top 30 plus height 90 gives bottom 120.
        EXPECT_EQ(ra->BoundsRect(), TRect(20, 30, 140, 120));
        EXPECT_EQ(ra->Color(), clYellow);
        EXPECT_EQ(ra->Title()->Text()->Get(0), "Inner A");
        EXPECT_EQ(ra->Name(), "Small");
        ASSERT_EQ(ra->SeriesCount(), 1);
        EXPECT_EQ(ra->SeriesAt(0)->Count(), 3);
        EXPECT_DOUBLE_EQ(ra->SeriesAt(0)->YValues()->Value(1), 7);
        EXPECT_TRUE(read->Charts()->Chart(0)->OwnsChart());
        EXPECT_EQ(ra->Item(), read->Charts()->Chart(0));
        TInnerChart *rb = read->Charts()->Chart(1)->Chart();
        EXPECT_EQ(rb->BoundsRect(), TRect(200, 40, 300, 120));
        ASSERT_EQ(rb->SeriesCount(), 1);
        EXPECT_DOUBLE_EQ(rb->SeriesAt(0)->YValues()->Value(0), 9);
        // Storing the read form again must give the same text, which also catches a lost or
        // changed property that no check above names.
        EXPECT_EQ(Classes::ComponentToText(&back), text);
    }
}

TEST(SubChartTool, DamagedInnerChartDataIsRefusedAndNestingIsBounded)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    tool->Charts()->AddChart()->Chart()->SetBounds(20, 30, 120, 90);
    std::string text = Classes::ComponentToText(t.form.get());
    const auto at = text.find("InnerChart = {");
    ASSERT_NE(at, std::string::npos);
    std::string damaged = text;
    // The searched text is 14 characters long, so the extra line of hex digits lands right after
    // the opening brace and shifts all the data behind it.
    damaged.insert(at + 14, "\n  00FF00FF");
    TCustomForm back(nullptr);
    EXPECT_ANY_THROW(Classes::ReadComponentText(damaged, &back));

    // Inner charts inside inner charts, deeper than allowed, are not read.
    TSubChartTool *outer = tool;
    // The loop runs MaxNesting + 1 times and adds one tool each time. With the form's own tool
    // that makes MaxNesting + 2 levels, one more than the final check allows to be read back.
    for (int depth = 0; depth <= TeeSubChart::MaxNesting; ++depth) {
        TInnerChart *inner = outer->Charts()->Chart(0)->Chart();
        auto *next = new TSubChartTool(inner);
        next->SetName("Nested");
        next->SetParentChart(inner);
        // The next turn takes Chart(0) of this tool, so it needs an item before the loop goes on.
        next->Charts()->AddChart();
        outer = next;
    }
    const std::string deep = Classes::ComponentToText(t.form.get());
    TCustomForm bounded(nullptr);
    // Reading may either throw at the limit or stop quietly there. Both are accepted, because the
    // count below is taken from whatever was read.
    try {
        Classes::ReadComponentText(deep, &bounded);
    } catch (const std::exception &) {
    }
    int levels = 0;
    auto *level = dynamic_cast<TSubChartTool *>(bounded.FindComponent("Sub"));
    // Counts the tools that hold at least one chart, following the first chart and its first tool
    // downwards until one is missing.
    while (level && level->Charts()->Count() > 0) {
        ++levels;
        TInnerChart *inner = level->Charts()->Chart(0)->Chart();
        level = inner->Tools().Count() > 0 ? dynamic_cast<TSubChartTool *>(inner->Tools().ToolAt(0)) : nullptr;
    }
    // The top tool is the form's; below it one tool per inner chart read.
    EXPECT_GE(levels, 2);
    EXPECT_LE(levels, TeeSubChart::MaxNesting + 1);
}

TEST(SubChartTool, AChartOwnedElsewhereIsShownButNeverFreedByTheTool)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    auto *own = new TInnerChart(t.form.get());
    own->SetName("Elsewhere");
    own->SetBounds(10, 10, 100, 80);
    FillInner(own, clYellow, {4});
    // Giving the chart a tool as parent adds an item for it to the tool's collection. The form
    // remains the owner, so the item must report that it does not own the chart.
    own->SetParentComponent(tool);
    ASSERT_EQ(tool->Charts()->Count(), 1);
    TSubChart *item = tool->Charts()->Chart(0);
    EXPECT_EQ(item->Chart(), own);
    EXPECT_FALSE(item->OwnsChart());
    t.Settle();
    EXPECT_EQ(t.Pixel(12, 12), Rgb(clYellow));
    // Giving it to the same tool again changes nothing.
    own->SetParentComponent(tool);
    EXPECT_EQ(tool->Charts()->Count(), 1);

    TWatcher watch(own);
    delete tool;
    EXPECT_FALSE(watch.gone);
    EXPECT_EQ(own->Item(), nullptr);
    EXPECT_EQ(own->GetParentComponent(), nullptr);
    own->SetWidth(50); // repaints nothing, reaches nothing freed
    t.Settle();
    delete own;
    // The flag turning true here also shows that the watcher was working when it reported the
    // chart alive after the tool was deleted.
    EXPECT_TRUE(watch.gone);
}

TEST(SubChartTool, AChartFreedFirstIsForgottenByItsItem)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    auto *own = new TInnerChart(t.form.get());
    own->SetParentComponent(tool);
    TSubChart *item = tool->Charts()->Chart(0);
    delete own;
    // The item outlives its chart and must drop the pointer. Asking through Chart() would make a
    // new one and hide the result.
    EXPECT_EQ(item->ChartIfAny(), nullptr);
    t.Settle(); // draws a fresh chart of the item's own
    ASSERT_NE(item->ChartIfAny(), nullptr);
    // The replacement was made by the item, so ownership changes from the form to the item, and
    // the tool's deletion at the end must free such a chart.
    EXPECT_TRUE(item->OwnsChart());

    // The item's own chart, freed by someone, is forgotten too.
    delete item->Chart();
    EXPECT_EQ(item->ChartIfAny(), nullptr);
    TWatcher watch(item->Chart());
    delete tool;
    EXPECT_TRUE(watch.gone);
}

TEST(SubChartTool, AChartGivenToAnotherToolLeavesItsFormerItem)
{
    ShownChart t;
    auto *a = t.Add<TSubChartTool>("A");
    auto *b = t.Add<TSubChartTool>("B");
    TSubChart *from = a->Charts()->AddChart();
    TInnerChart *moved = from->Chart();
    moved->SetParentComponent(b);
    ASSERT_EQ(b->Charts()->Count(), 1);
    EXPECT_EQ(b->Charts()->Chart(0)->Chart(), moved);
    EXPECT_TRUE(b->Charts()->Chart(0)->OwnsChart()); // nobody else owns it
    // The former item stays in the first tool's collection, without a chart. If it kept the
    // pointer, deleting that tool would free a chart the second one now holds.
    EXPECT_EQ(from->ChartIfAny(), nullptr);
    EXPECT_EQ(moved->GetParentComponent(), b);
    TWatcher watch(moved);
    delete a;
    EXPECT_FALSE(watch.gone);
    delete b;
    EXPECT_TRUE(watch.gone);
}

TEST(SubChartTool, TheHostFreedFirstTakesTheToolAndItsOwnChartsButNotOthers)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    TWatcher toolGone(tool);
    TWatcher ownGone(tool->Charts()->AddChart()->Chart());
    auto *elsewhere = new TInnerChart(t.form.get());
    elsewhere->SetParentComponent(tool);
    TWatcher elsewhereGone(elsewhere);
    delete t.chart;
    // The fixture's pointer would otherwise refer to the freed host when the fixture is torn down.
    t.chart = nullptr;
    EXPECT_TRUE(toolGone.gone);
    EXPECT_TRUE(ownGone.gone);
    EXPECT_FALSE(elsewhereGone.gone);
    EXPECT_EQ(elsewhere->Item(), nullptr);
    elsewhere->SetWidth(70); // reaches no freed item or host
    delete elsewhere;
}

TEST(SubChartTool, StoresAChartOwnedByTheFormWithTheFormOnce)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    auto *own = new TInnerChart(t.form.get());
    own->SetName("Elsewhere");
    own->SetBounds(10, 10, 100, 80);
    FillInner(own, clYellow, {4, 6}, true);
    own->SetParentComponent(tool);
    const std::string text = Classes::ComponentToText(t.form.get());
    // The form already writes this chart as one of its own components. A second copy inside the
    // tool would come back as a separate chart.
    EXPECT_EQ(text.find("InnerChart = {"), std::string::npos) << text;
    TCustomForm back(nullptr);
    Classes::ReadComponentText(text, &back);
    auto *read = dynamic_cast<TSubChartTool *>(back.FindComponent("Sub"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Charts()->Count(), 1);
    auto *readChart = dynamic_cast<TInnerChart *>(back.FindComponent("Elsewhere"));
    ASSERT_NE(readChart, nullptr);
    // The tool must hold the very chart the form read, not an equal copy, and must again leave its
    // ownership to the form.
    EXPECT_EQ(read->Charts()->Chart(0)->Chart(), readChart);
    EXPECT_FALSE(read->Charts()->Chart(0)->OwnsChart());
    EXPECT_EQ(readChart->BoundsRect(), TRect(10, 10, 110, 90));
    EXPECT_EQ(Classes::ComponentToText(&back), text);
}

// ---------------------------------------------------------------- editor

TEST(SubChartEditor, AddsRenamesMovesAndDeletesChartsAndPlacesTheChosenOne)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    tool->Charts()->AddChart();
    TScriptedDialogs dialogs;
    PageHost host(520, 380);
    auto *e = EmbeddedEditor<TSubChartEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    auto *list = e->Control<TListBox>("LBCharts");
    EXPECT_EQ(list->Items().Count(), 1);
    EXPECT_EQ(list->Items()[0], "Chart1");
    EXPECT_EQ(list->ItemIndex(), 0);
    ASSERT_NE(e->EditorPanel(), nullptr);
    EXPECT_EQ(e->EditorPanel()->Chart(), tool->Charts()->Chart(0)->Chart());
    EXPECT_EQ(e->Control<TEdit>("ELeft")->Text(), "50");
    EXPECT_TRUE(e->Control<TCheckBox>("CBTransp")->Checked());
    // A lone chart is both first and last, so there is nowhere to move it.
    EXPECT_FALSE(e->Control("BUp")->Enabled());
    EXPECT_FALSE(e->Control("BDown")->Enabled());

    // The answer is queued before the click, because the dialog opens and expects it while the
    // click is being handled.
    dialogs.ExpectInput("Chart Name:", "Small");
    Click(e->Control("BAdd"));
    ASSERT_EQ(tool->Charts()->Count(), 2);
    EXPECT_EQ(tool->Charts()->Chart(1)->Chart()->Name(), "Small");
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(e->Control("BUp")->Enabled());

    TypeOver(e->Control("ELeft"), "120");
    EXPECT_EQ(tool->Charts()->Chart(1)->Left(), 120);
    TypeOver(e->Control("EHeight"), "60");
    EXPECT_EQ(tool->Charts()->Chart(1)->Height(), 60);
    EditorTestKit::ClickAt(e->Control("CBTransp"), 7, 8);
    // Clearing the transparent box replaces clNone with the button face colour, which makes the
    // inner chart opaque.
    EXPECT_EQ(tool->Charts()->Chart(1)->Chart()->Color(), clBtnFace);

    // The pointer is kept because moving up changes the index from 1 to 0; comparing it afterwards
    // shows that the same chart moved, and the list selection is expected to follow it.
    TInnerChart *small = tool->Charts()->Chart(1)->Chart();
    Click(e->Control("BUp"));
    EXPECT_EQ(tool->Charts()->Chart(0)->Chart(), small);
    EXPECT_EQ(list->Items()[0], "Small");
    EXPECT_EQ(list->ItemIndex(), 0);

    dialogs.ExpectInput("New name:", "Tiny");
    Click(e->Control("BRename"));
    EXPECT_EQ(small->Name(), "Tiny");
    EXPECT_EQ(list->Items()[0], "Tiny");

    dialogs.ExpectYesNo("Delete Tiny ?", Dialogs::mrYes);
    Click(e->Control("BDelete"));
    ASSERT_EQ(tool->Charts()->Count(), 1);
    EXPECT_EQ(list->Items().Count(), 1);
    EXPECT_EQ(list->ItemIndex(), 0);
    // After the deletion the selection falls to the remaining chart, and the embedded panel must
    // edit that one rather than the chart just freed.
    EXPECT_EQ(e->EditorPanel()->Chart(), tool->Charts()->Chart(0)->Chart());
}

TEST(SubChartEditor, WithoutChartsThePagesAreDisabled)
{
    ShownChart t;
    auto *tool = t.Add<TSubChartTool>("Sub");
    PageHost host(520, 380);
    auto *e = EmbeddedEditor<TSubChartEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->Control("PageControl1")->Enabled());
    EXPECT_FALSE(e->Control("BDelete")->Enabled());
    EXPECT_FALSE(e->Control("BRename")->Enabled());
    // With no chart to choose there is no inner editor to build, so code that uses the panel has
    // to expect null.
    EXPECT_EQ(e->EditorPanel(), nullptr);
}

} // namespace
