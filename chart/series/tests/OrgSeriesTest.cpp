// The organisation chart: node boxes of a small tree at positions worked out from the
// chart rectangle, sizes and spacing; connector lines; deleting subtrees; loops in the
// parent links; its picture, registration and streams; its editor used with keys and
// clicks.
#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/TeeStringsEditor.h"
#include "chart/engine/Chart.h"
#include "chart/series/TeeOrgSeries.h"
#include "chart/series/TeeOrgSeriesEdit.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"
#include "chart/series/tests/SeriesPageChecks.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int BoxW = 60, BoxH = 30;

struct OrgChart {
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    TOrgSeries *org = nullptr;
    OrgChart()
    {
        TeeStore::RegisterChartClasses();
        TeeOrgSeries::Register();
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.SetView3D(false);
        chart.Legend()->SetVisible(false);
        chart.SetBounds(0, 0, 500, 360);
        org = chart.AddSeriesOfClass<TOrgSeries>();
        org->Marks.SetVisible(false);
        org->Pen.SetColor(0x0000FF);
        // boxes of one fixed size, so that positions follow from the spacing alone
        org->Format()->SetAutoSize(false);
        org->Format()->ShapeBounds = TRect(0, 0, BoxW - 1, BoxH - 1);
    }
    void Draw()
    {
        chart.SetBufferedDisplay(false);
        canvas.Clear();
        chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
        chart.Canvas().AttachCanvas(&canvas);
    }
    int Centre() const { return (chart.ChartRect.Left + chart.ChartRect.Right) / 2; }
    int Top() const { return chart.ChartRect.Top; }
    // Lines drawn in the series' pen as (x0, y0, x1, y1): a move and a line to.
    std::vector<std::vector<int>> Lines() const
    {
        std::vector<std::vector<int>> r;
        const auto &recs = canvas.Records();
        for (std::size_t k = 0; k + 1 < recs.size(); ++k)
            if (recs[k].Op == "MoveTo" && recs[k + 1].Op == "LineTo" && recs[k + 1].PenColor == 0x0000FF)
                r.push_back({recs[k].Args[0], recs[k].Args[1], recs[k + 1].Args[0], recs[k + 1].Args[1]});
        return r;
    }
    bool HasLine(int x0, int y0, int x1, int y1) const
    {
        for (const auto &l : Lines())
            if (l.size() >= 4 && ((l[0] == x0 && l[1] == y0 && l[2] == x1 && l[3] == y1) ||
                                  (l[0] == x1 && l[1] == y1 && l[2] == x0 && l[3] == y0)))
                return true;
        return false;
    }
};

TRect Box(int left, int top) { return TRect(left, top, left + BoxW - 1, top + BoxH - 1); }

} // namespace

TEST(OrgChart, ASmallTreeIsLaidOutLevelByLevel)
{
    OrgChart c;
    const int a = c.org->AddNode("A", -1);
    const int b = c.org->AddNode("B", a);
    const int d = c.org->AddNode("C", a);
    c.org->AddNode("D", d);
    c.Draw();
    const int t = c.Top(), cx = c.Centre();
    const TRect root = Box(cx - BoxW / 2, t);
    EXPECT_EQ(c.org->NodeBounds(a), root);
    // two children: 8 pixels apart, centred under the root's centre, 16 pixels lower
    const int rc = (root.Left + root.Right) / 2, t2 = t + BoxH + 16;
    const int x0 = rc - (2 * BoxW + 8) / 2;
    EXPECT_EQ(c.org->NodeBounds(b), Box(x0, t2));
    EXPECT_EQ(c.org->NodeBounds(d), Box(x0 + BoxW + 8, t2));
    // one grandchild straight under its parent
    const TRect cBox = c.org->NodeBounds(d);
    const int cc = (cBox.Left + cBox.Right) / 2;
    EXPECT_EQ(c.org->NodeBounds(3), Box(cc - BoxW / 2, t2 + BoxH + 16));
    EXPECT_EQ(c.org->PointPixelX(d), cc);
    EXPECT_EQ(c.org->PointPixelY(d), cBox.Bottom);
    EXPECT_EQ(c.org->PointIndexAt(cBox.Left, cBox.Top), d);
    EXPECT_EQ(c.org->PointIndexAt(cBox.Right, cBox.Bottom), d);
    EXPECT_EQ(c.org->PointIndexAt(cBox.Right + 2, cBox.Bottom), -1);
    // squared lines: the root's drop, the bar over its children, a short line into each,
    // and one straight line from C down to its only child
    const int barY = t2 - 8;
    const TRect bBox = c.org->NodeBounds(b);
    const int bc = (bBox.Left + bBox.Right) / 2;
    EXPECT_TRUE(c.HasLine(rc, root.Bottom, rc, t + BoxH + 8));
    EXPECT_TRUE(c.HasLine(bc, barY, cc, barY));
    EXPECT_TRUE(c.HasLine(bc, barY, bc, t2));
    EXPECT_TRUE(c.HasLine(cc, barY, cc, t2));
    const TRect g = c.org->NodeBounds(3);
    const int gc = (g.Left + g.Right) / 2;
    EXPECT_EQ(g.Top, cBox.Bottom + 17);
    EXPECT_TRUE(c.HasLine(gc, cBox.Bottom, gc, g.Top));
}

TEST(OrgChart, DiagonalLinesRunFromEachBoxToItsParentsCentre)
{
    OrgChart c;
    c.org->SetLineStyle(TeeOrgSeries::lsDiagonal);
    c.org->AddNode("A", -1);
    c.org->AddNode("B", 0);
    c.org->AddNode("C", 0);
    c.org->AddNode("D", 2);
    c.Draw();
    const TRect a = c.org->NodeBounds(0), b = c.org->NodeBounds(1), d = c.org->NodeBounds(2), e = c.org->NodeBounds(3);
    const int ac = (a.Left + a.Right) / 2, dc = (d.Left + d.Right) / 2;
    EXPECT_TRUE(c.HasLine((b.Left + b.Right) / 2, b.Top, ac, a.Bottom));
    EXPECT_TRUE(c.HasLine(dc, d.Top, ac, a.Bottom));
    // an only child: one vertical segment from the parent's centre
    EXPECT_TRUE(c.HasLine(dc, e.Top, dc, d.Bottom));
}

TEST(OrgChart, TwoRootsStandSideBySideUnjoined)
{
    OrgChart c;
    c.org->AddNode("A", -1);
    c.org->AddNode("B", -1);
    c.Draw();
    const int x0 = c.Centre() - (2 * BoxW + 8) / 2;
    EXPECT_EQ(c.org->NodeBounds(0), Box(x0, c.Top()));
    EXPECT_EQ(c.org->NodeBounds(1), Box(x0 + BoxW + 8, c.Top()));
    EXPECT_TRUE(c.Lines().empty());
}

TEST(OrgChart, AHiddenNodeTakesItsSubtreeAlong)
{
    OrgChart c;
    c.org->AddNode("A", -1);
    c.org->AddNode("B", 0);
    c.org->AddNode("C", 0);
    c.org->AddNode("D", 1);
    c.org->Items()->Item(1)->Format()->SetVisible(false);
    c.Draw();
    // C is now the only child, straight under A; D under the hidden B is not placed
    const TRect a = c.org->NodeBounds(0), cBox = c.org->NodeBounds(2);
    EXPECT_EQ(cBox.Left, (a.Left + a.Right) / 2 - BoxW / 2);
    EXPECT_EQ(c.org->NodeBounds(3), TRect(0, 0, BoxW - 1, BoxH - 1));
}

// The sample nodes hold a name and a role on two lines of their box; "Product Manager"
// has a third line.
TEST(OrgChart, SampleNodesShowNameAndRoleOnLinesOfTheirOwn)
{
    OrgChart c;
    c.org->Format()->SetAutoSize(true);
    c.org->FillSampleValues();
    c.Draw();
    for (const char *role : {"President", "Sales Director", "Product Manager", "USA", "Asian Sales"}) {
        const auto *r = EditorTestKit::DrawnText(c.canvas, role);
        ASSERT_NE(r, nullptr) << role;
    }
    const auto *president = EditorTestKit::DrawnText(c.canvas, "President");
    const TRect root = c.org->NodeBounds(0);
    EXPECT_GT(president->Args[1], root.Top);
    EXPECT_LT(president->Args[1], root.Bottom);
}

TEST(OrgChart, DeletingANodeTakesItsSubtreeAndRenumbersParents)
{
    OrgChart c;
    c.org->FillSampleValues();
    ASSERT_EQ(c.org->PointCount(), 6);
    ASSERT_EQ(c.org->Items()->Count(), 6);
    EXPECT_EQ(c.org->ParentOf(3), 2);
    EXPECT_EQ(c.org->ParentOf(5), 4);
    EXPECT_NE(c.org->PointLabel(0).find("President"), std::string::npos);
    c.org->DeletePoint(1);
    ASSERT_EQ(c.org->PointCount(), 5);
    EXPECT_EQ(c.org->Items()->Count(), 5);
    EXPECT_EQ(c.org->ParentOf(2), 1);
    EXPECT_EQ(c.org->ParentOf(4), 3);
    EXPECT_NE(c.org->PointLabel(1).find("Product Manager"), std::string::npos);
    c.org->DeletePoint(0);
    EXPECT_EQ(c.org->PointCount(), 0);
    EXPECT_EQ(c.org->Items()->Count(), 0);
}

// Parent links that loop are cut once: every node is drawn, none twice, and the caller
// hears of each cut.
TEST(OrgChart, ALoopInTheParentLinksIsCutAndReported)
{
    OrgChart c;
    c.org->AddNode("R", -1);
    c.org->AddNode("X", 2);
    c.org->AddNode("Y", 1);
    c.org->AddNode("Z", 3);
    c.org->AddNode("W", 2);
    std::vector<int> told;
    c.org->OnCycle = [&](TOrgSeries *, int i) { told.push_back(i); };
    EXPECT_EQ(c.org->CycleBreaks(), (std::vector<int>{1, 3}));
    c.Draw();
    EXPECT_EQ(told, (std::vector<int>{1, 3}));
    int texts = 0;
    for (const auto &r : c.canvas.Records())
        texts += r.Op == "TextOut" && r.Text.size() == 1;
    EXPECT_EQ(texts, 5);
    // the cut nodes stand as roots beside the true one; Y hangs under X, W under Y
    const TRect r = c.org->NodeBounds(0), x = c.org->NodeBounds(1), y = c.org->NodeBounds(2), w = c.org->NodeBounds(4);
    EXPECT_EQ(x.Top, r.Top);
    EXPECT_GT(y.Top, x.Bottom);
    EXPECT_GT(w.Top, y.Bottom);
    // deleting in a loop ends too
    c.org->DeletePoint(3);
    EXPECT_EQ(c.org->PointCount(), 4);
}

TEST(OrgChart, RegisteredAndWrittenBackUnchanged)
{
    TeeStore::RegisterChartClasses();
    TeeOrgSeries::Register();
    kindchecks::ExpectRegistered({"TOrgSeries", "Org.Chart", "Extended", "TOrgSeriesEditor", 1});
    TChart chart(nullptr);
    auto *s = static_cast<TOrgSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TOrgSeries>()));
    s->FillSampleValues();
    s->SetLineStyle(TeeOrgSeries::lsDiagonal);
    s->Spacing()->SetVertical(30);
    s->Items()->Item(2)->Format()->SetColor(0x00FF00);
    for (bool asText : {false, true}) {
        const std::string written = kindchecks::Written(chart, asText);
        TChart loaded(nullptr);
        kindchecks::Read(written, loaded);
        ASSERT_EQ(loaded.SeriesCount(), 1);
        auto *l = dynamic_cast<TOrgSeries *>(loaded.SeriesAt(0));
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->PointCount(), 6);
        ASSERT_EQ(l->Items()->Count(), 6);
        EXPECT_EQ(l->LineStyle(), TeeOrgSeries::lsDiagonal);
        EXPECT_EQ(l->Spacing()->Vertical(), 30);
        EXPECT_EQ(l->Items()->Item(2)->Format()->Color(), 0x00FF00);
        EXPECT_EQ(l->ParentOf(5), 4);
        EXPECT_EQ(kindchecks::Written(loaded, asText), written) << (asText ? "text" : "binary");
    }
}

TEST(OrgChart, GalleryPreviewShowsTheTree)
{
    TeeStore::RegisterChartClasses();
    TeeOrgSeries::Register();
    kindchecks::ExpectPreviewShowsSeries("TOrgSeries", "Extended");
}

// ---- editor

namespace {

struct OrgEditor : ::testing::Test {
    OrgEditor() { TeeOrgSeries::Register(); }
    template <typename E>
    E *Open(TOrgSeries *s)
    {
        return EditorTestKit::OpenKindEditor<E>(s, host.form, *host.page);
    }
    void Draw() { c.Draw(); }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> r;
        auto *list = e->Control<TListBox>("LBNodes");
        for (int i = 0; i < list->Items().Count(); ++i)
            r.push_back(list->Items().Get(i));
        return r;
    }
    // Moves the list's selection with the keys, as a user picks a node.
    void PickEntry(int Index)
    {
        auto *list = e->Control<TListBox>("LBNodes");
        list->SetFocus();
        QTest::keyClick(list->Host(), Qt::Key_Home);
        for (int i = 0; i < Index; ++i)
            QTest::keyClick(list->Host(), Qt::Key_Down);
        ASSERT_EQ(list->ItemIndex(), Index);
    }
    void Press(const char *Button) { EditorTestKit::Click(e->Control(Button)); }
    EditorTestKit::PageHost host{480, 320};
    TScriptedDialogs dialogs;
    OrgChart c;
    TChart &chart = c.chart;
    TRecordingCanvas &canvas = c.canvas;
    TOrgSeries *org = c.org;
    TOrgSeriesEditor *e = nullptr;
};

} // namespace

// A user grows a tree from nothing with "+", names and places nodes, deletes a branch
// with "-", and the chart shows the boxes where the layout puts them.
TEST_F(OrgEditor, PlusAndMinusBuildTheTreeTheChartDraws)
{
    using namespace EditorTestKit;
    e = Open<TOrgSeriesEditor>(org);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), org);
    ClickTab(e->Control("PageOrg"), "Nodes");
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(e->Control("PageControl1")->Visible());
    EXPECT_TRUE(e->Control("BAdd")->Enabled());
    EXPECT_FALSE(e->Control("BDelete")->Enabled());

    // the first node is a root, selected and ready for its text
    Press("BAdd");
    ASSERT_EQ(org->PointCount(), 1);
    EXPECT_EQ(org->ParentOf(0), -1);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"#0"}));
    EXPECT_TRUE(e->Control("PageControl1")->Visible());
    EXPECT_EQ(e->Control<TMemo>("Memo1")->Lines().Text().substr(0, 2), "#0");
    TypeOver(e->Control("Memo1"), "Boss");
    EXPECT_EQ(org->PointLabel(0), "Boss");
    EXPECT_EQ(org->Items()->Item(0)->Format()->Text(), "Boss");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Boss"}));

    // "+" hangs a new node under the selected one and selects it
    Press("BAdd");
    EXPECT_EQ(org->ParentOf(1), 0);
    EXPECT_EQ(e->SelectedNode(), 1);
    TypeOver(e->Control("Memo1"), "Left");
    PickEntry(0);
    Press("BAdd");
    EXPECT_EQ(org->ParentOf(2), 0);
    TypeOver(e->Control("Memo1"), "Right");
    PickEntry(1);
    ASSERT_EQ(e->SelectedNode(), 1);
    Press("BAdd");
    EXPECT_EQ(org->ParentOf(3), 1);
    EXPECT_EQ(org->PointLabel(3), "#3");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Boss", " Left", "  #3", " Right"}));
    Shot(host.form, "org-editor-nodes");

    // the chart: the root centred at the top, its two children a row lower, #3 under Left
    Draw();
    const int t = chart.ChartRect.Top, cx = (chart.ChartRect.Left + chart.ChartRect.Right) / 2;
    const TRect root = Box(cx - BoxW / 2, t);
    EXPECT_EQ(org->NodeBounds(0), root);
    const int rc = (root.Left + root.Right) / 2, t2 = t + BoxH + 16;
    const int x0 = rc - (2 * BoxW + 8) / 2;
    EXPECT_EQ(org->NodeBounds(1), Box(x0, t2));
    EXPECT_EQ(org->NodeBounds(2), Box(x0 + BoxW + 8, t2));
    const int lc = (org->NodeBounds(1).Left + org->NodeBounds(1).Right) / 2;
    EXPECT_EQ(org->NodeBounds(3), Box(lc - BoxW / 2, t2 + BoxH + 16));
    const auto *boss = DrawnText(canvas, "Boss");
    ASSERT_NE(boss, nullptr);
    EXPECT_GE(boss->Args[0], root.Left);
    EXPECT_LE(boss->Args[0], root.Right);

    // "-" takes Left with its child; the entry before it is selected
    PickEntry(1);
    Press("BDelete");
    ASSERT_EQ(org->PointCount(), 2);
    EXPECT_EQ(org->PointLabel(1), "Right");
    EXPECT_EQ(org->ParentOf(1), 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Boss", " Right"}));
    EXPECT_EQ(e->SelectedNode(), 0);
    EXPECT_TRUE(e->Control("BDelete")->Enabled());
    Draw();
    // Right is now the only child, straight under the root
    EXPECT_EQ(org->NodeBounds(1), Box(rc - BoxW / 2, t2));
    Press("BDelete");
    EXPECT_EQ(org->PointCount(), 0);
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(e->Control("BDelete")->Enabled());
    EXPECT_FALSE(e->Control("PageControl1")->Visible());
}

// The node's own settings: a typed width fixes the box size and stops automatic sizing;
// the check boxes and the alignment reach the node's box, and the options page the series.
TEST_F(OrgEditor, NodeAndOptionControlsWriteTheSeries)
{
    using namespace EditorTestKit;
    org->AddNode("Top\rline two", -1);
    org->AddNode("Child", 0);
    org->Items()->Item(1)->Format()->SetAutoSize(true);
    e = Open<TOrgSeriesEditor>(org);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageOrg"), "Nodes");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Top", " Child"}));
    EXPECT_EQ(e->SelectedNode(), 0);
    PickEntry(1);
    TOrgShape *child = org->Items()->Item(1)->Format();
    EXPECT_TRUE(e->Control<TCheckBox>("CBAutoSize")->Checked());
    EXPECT_EQ(e->ShapeEditor()->Shape(), child);
    EXPECT_EQ(e->MarginsEditor()->Margins(), child->Margins());
    TypeOver(e->Control("EWidth"), "90");
    EXPECT_EQ(child->BoundsWidth(), 90);
    EXPECT_FALSE(child->AutoSize());
    EXPECT_FALSE(e->Control<TCheckBox>("CBAutoSize")->Checked());
    TypeOver(e->Control("EHeight"), "44");
    EXPECT_EQ(child->BoundsHeight(), 44);
    Draw();
    EXPECT_EQ(org->NodeBounds(1).Right - org->NodeBounds(1).Left + 1, 90);
    EXPECT_EQ(org->NodeBounds(1).Bottom - org->NodeBounds(1).Top + 1, 44);
    const auto tick = [&](const char *name) {
        TControl *box = e->Control(name);
        ClickAt(box, 6, box->Height() / 2);
    };
    tick("CBClip");
    EXPECT_FALSE(child->ClipText());
    PickItem(e->Control<TComboBox>("ComboFlat1"), 2);
    EXPECT_EQ(child->TextAlignment(), Controls::taRightJustify);
    tick("CBVisible");
    EXPECT_FALSE(child->Visible());
    // the root's settings were left alone
    EXPECT_TRUE(org->Items()->Item(0)->Format()->Visible());
    EXPECT_EQ(org->Items()->Item(0)->Format()->TextAlignment(), Controls::taCenter);

    ClickTab(e->Control("PageOrg"), "Options");
    EXPECT_EQ(e->Control<TButtonPen>("ButtonPen1")->Pen(), &org->Pen);
    PickItem(e->Control<TComboBox>("CBLineStyle"), 1);
    EXPECT_EQ(org->LineStyle(), TeeOrgSeries::lsDiagonal);
    auto *bar = e->Control("ScrollBar2");
    dynamic_cast<TWinControl *>(bar)->SetFocus();
    QTest::keyClick(bar->Host(), Qt::Key_Right);
    EXPECT_EQ(org->Spacing()->Vertical(), 17);
    EXPECT_EQ(org->Spacing()->Horizontal(), 8);

    // a node added elsewhere shows in the list when the page comes back
    org->AddNode("Late", 0);
    ClickTab(e->Control("PageOrg"), "Nodes");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Top", " Child", " Late"}));
}

// "Edit..." opens the text dialog on the node's text; a second line typed there reaches
// the node and its label, and the list keeps showing the first line.
TEST_F(OrgEditor, TheTextDialogEditsTheNodesLines)
{
    using namespace EditorTestKit;
    org->AddNode("Boss", -1);
    e = Open<TOrgSeriesEditor>(org);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageOrg"), "Nodes");
    ASSERT_EQ(e->SelectedNode(), 0);
    WhileShown<TStringsEditor>([](TStringsEditor &d) {
        QTest::keyClick(d.Memo1()->Host(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(d.Memo1()->Host(), Qt::Key_Return);
        QTest::keyClicks(d.Memo1()->Host(), "Head office");
        Click(d.Button("Button1"));
    });
    Click(e->Control("Button1"));
    EXPECT_EQ(org->PointLabel(0), "Boss\rHead office");
    EXPECT_EQ(org->Items()->Item(0)->Format()->Text(), "Boss\rHead office");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Boss"}));
    // both lines are drawn in the node's box
    Draw();
    const auto *first = DrawnText(canvas, "Boss");
    const auto *second = DrawnText(canvas, "Head office");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->Args[1], first->Args[1]);
    EXPECT_LE(second->Args[1], org->NodeBounds(0).Bottom);
}

TEST(OrgEditorList, LoopingLinksListEveryNodeOnce)
{
    TeeStore::RegisterChartClasses();
    TeeOrgSeries::Register();
    TChart chart(nullptr);
    auto *org = chart.AddSeriesOfClass<TOrgSeries>();
    org->AddNode("R", -1);
    org->AddNode("X", 2);
    org->AddNode("Y", 1);
    std::vector<int> nodes;
    for (const auto &entry : TeeOrgSeriesEdit::TreeEntries(*org))
        nodes.push_back(entry.first);
    EXPECT_EQ(nodes, (std::vector<int>{0, 1, 2}));
}

namespace {
struct OrgSeriesPage : kindchecks::ChartEditorFixture {
    void SetUp() override
    {
        ChartEditorFixture::SetUp();
        TeeOrgSeries::Register();
    }
};
} // namespace

TEST_F(OrgSeriesPage, TheChartEditorsSeriesPageShowsTheOrgEditor)
{
    auto *s = chart.AddSeriesOfClass<TOrgSeries>();
    s->FillSampleValues();
    kindchecks::ExpectKindTabs(ce, s, {}, "OrgChart");
}
