// The point 3D and triangle surface editors, made by the class name their series
// answer and embedded as the series page embeds them, driven by clicks and typing.
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "chart/series/TeeMapSeriesEdit.h"
#include "chart/series/TeePoin3Edit.h"
#include "chart/series/TeeTriSurfaceEdit.h"
#include "platform/widgets/ExtCtrls.h"

#include <QListWidget>

using namespace EditorTestKit;

namespace {

struct Page {
    Page()
    {
        TeeStore::RegisterChartClasses();
        TeePoin3::Register();
        TeeTriSurface::Register();
        TeeMapSeries::Register();
        form.SetBounds(0, 0, 440, 280);
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetAlign(Controls::alClient);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    }
    template <typename E>
    E *EditorFor(TChartSeries *s)
    {
        const TClassEntry *c = Classes::GetClass(s->EditorClassName());
        EXPECT_NE(c, nullptr) << s->EditorClassName();
        if (!c)
            return nullptr;
        auto *e = dynamic_cast<E *>(c->Create(&form));
        EXPECT_NE(e, nullptr);
        TeePenDlg::EmbedFormWithTag(*e, *panel, s);
        return e;
    }
    TForm form{nullptr};
    TPanel *panel = nullptr;
    TChart chart{nullptr};
};

} // namespace

TEST(ScatterKindEditors, Point3DEditorEditsDepthAndColours)
{
    Page p;
    auto *s = p.chart.AddSeriesOfClass<TPoint3DSeries>();
    s->AddXYZ(1, 2, 3);
    s->SetDepthSize(6.4);
    auto *e = p.EditorFor<TPoint3DSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), s);
    // shown rounded; showing changes nothing
    EXPECT_EQ(e->Control<TEdit>("SEPointDepth")->Text(), "6");
    EXPECT_DOUBLE_EQ(s->DepthSize(), 6.4);
    TypeOver(e->Control("SEPointDepth"), "12");
    EXPECT_DOUBLE_EQ(s->DepthSize(), 12);

    EXPECT_TRUE(e->Control("BColor")->Enabled());
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(s->ColorEachPoint());
    EXPECT_FALSE(e->Control("BColor")->Enabled());
    Click(e->Control("CBColorEach"));
    EXPECT_FALSE(s->ColorEachPoint());
    EXPECT_TRUE(e->Control("BColor")->Enabled());
    const QImage img = Shot(p.form, "point3d-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST(ScatterKindEditors, BubbleUsesThePoint3DEditor)
{
    Page p;
    auto *b = p.chart.AddSeriesOfClass<TBubble3DSeries>();
    auto *e = p.EditorFor<TPoint3DSeriesEditor>(b);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Control<TCheckBox>("CBColorEach")->Checked());
    EXPECT_FALSE(e->Control("BColor")->Enabled());
}

TEST(ScatterKindEditors, TriSurfaceEditorEditsItsSettings)
{
    Page p;
    auto *s = p.chart.AddSeriesOfClass<TTriSurfaceSeries>();
    s->SetTransparency(15);
    auto *e = p.EditorFor<TTriSurfaceSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TEdit>("ETransp")->Text(), "15");
    EXPECT_TRUE(e->Control<TCheckBox>("CBHide")->Checked());
    EXPECT_FALSE(e->Control<TCheckBox>("CBFastBrush")->Checked());
    Click(e->Control("CBHide"));
    EXPECT_FALSE(s->HideTriangles());
    Click(e->Control("CBFastBrush"));
    EXPECT_TRUE(s->FastBrush());
    TypeOver(e->Control("ETransp"), "40");
    EXPECT_EQ(s->Transparency(), 40);
    const QImage img = Shot(p.form, "trisurface-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST(ScatterKindEditors, WithoutASeriesTheFormsStayEmpty)
{
    Page p;
    TPoint3DSeriesEditor e1(&p.form);
    TeePenDlg::EmbedFormWithTag(e1, *p.panel, nullptr);
    EXPECT_EQ(e1.Series(), nullptr);
    TTriSurfaceSeriesEditor e2(&p.form);
    EXPECT_EQ(e2.Series(), nullptr);
}

namespace {

void ClickRow(TListBox *list, const std::string &text)
{
    auto *w = qobject_cast<QListWidget *>(list->Host());
    ASSERT_TRUE(w);
    const int i = list->Items().IndexOf(text);
    ASSERT_GE(i, 0) << text;
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, w->visualItemRect(w->item(i)).center());
}

std::vector<std::string> ListItems(TMapSeriesEditor &e)
{
    std::vector<std::string> r;
    TStringList &items = e.Control<TListBox>("LBShapes")->Items();
    for (int i = 0; i < items.Count(); ++i)
        r.push_back(items.Strings(i));
    return r;
}

} // namespace

TEST(ScatterKindEditors, MapEditorAddsAndDeletesShapes)
{
    Page p;
    auto *m = p.chart.AddSeriesOfClass<TMapSeries>();
    auto *e = p.EditorFor<TMapSeriesEditor>(m);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageControl1"), "Shapes");
    EXPECT_FALSE(e->Control("SBDelete")->Enabled());
    EXPECT_FALSE(e->Control("TabValues")->Enabled());
    for (int k = 0; k < 3; ++k)
        Click(e->Control("SBAdd"));
    EXPECT_EQ(ListItems(*e), (std::vector<std::string>{"0", "1", "2"}));
    ASSERT_EQ(m->Shapes()->Count(), 3);
    EXPECT_EQ(m->Shapes()->Polygon(2)->Text(), "2");
    EXPECT_EQ(e->Selected(), m->Shapes()->Polygon(2));
    EXPECT_TRUE(e->Control("TabValues")->Enabled());

    // deleting the last entry selects the new last one
    Click(e->Control("SBDelete"));
    EXPECT_EQ(m->PointCount(), 2);
    EXPECT_EQ(e->Selected(), m->Shapes()->Polygon(1));
    // deleting from the front selects the entry that moved into its place
    e->Control<TListBox>("LBShapes")->SetItemIndex(0);
    Click(e->Control("SBDelete"));
    ASSERT_EQ(m->Shapes()->Count(), 1);
    EXPECT_EQ(m->Shapes()->Polygon(0)->Text(), "1");
    EXPECT_EQ(e->Selected(), m->Shapes()->Polygon(0));
    Click(e->Control("SBDelete"));
    EXPECT_EQ(e->Selected(), nullptr);
    EXPECT_EQ(e->Control<TListBox>("LBShapes")->ItemIndex(), -1);
    EXPECT_FALSE(e->Control("SBDelete")->Enabled());
}

TEST(ScatterKindEditors, MapEditorEditsTheSelectedShape)
{
    Page p;
    auto *m = p.chart.AddSeriesOfClass<TMapSeries>();
    TTeePolygon *a = m->Shapes()->Add();
    a->AddXY(1, 1);
    a->AddXY(3, 1);
    a->AddXY(2, 3);
    TTeePolygon *b = m->Shapes()->Add();
    b->SetText("South");
    b->SetColor(0x00FF00);
    auto *e = p.EditorFor<TMapSeriesEditor>(m);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageControl1"), "Shapes");
    // an empty text shows the index
    EXPECT_EQ(ListItems(*e), (std::vector<std::string>{"0", "South"}));
    EXPECT_EQ(e->Selected(), a);
    EXPECT_EQ(e->Grid()->Series(), a->Points());
    TypeOver(e->Control("EText"), "North");
    EXPECT_EQ(a->Text(), "North");
    EXPECT_EQ(ListItems(*e)[0], "North");
    TypeOver(e->Control("EditZ"), "4.5");
    EXPECT_EQ(a->Z(), 4.5);
    TypeOver(e->Control("EditZ"), "x");
    EXPECT_EQ(a->Z(), 4.5);

    ClickRow(e->Control<TListBox>("LBShapes"), "South");
    ASSERT_EQ(e->Selected(), b);
    ClickTab(e->Control("PageShapes"), "Format");
    EXPECT_FALSE(e->Control<TCheckBox>("CBDefaultColor")->Checked());
    EXPECT_TRUE(e->Control("CBDefaultColor")->Enabled());
    Click(e->Control("CBDefaultColor"));
    EXPECT_EQ(b->Color(), clDefault);
    EXPECT_FALSE(e->Control("CBDefaultColor")->Enabled());
    Click(e->Control("CBClosed"));
    EXPECT_FALSE(b->Closed());
    Click(e->Control("CBGlobalPen"));
    EXPECT_FALSE(b->ParentPen());
    Click(e->Control("CBVisible"));
    EXPECT_FALSE(b->Points()->Active());
    TypeOver(e->Control("ETransp"), "30");
    EXPECT_EQ(b->Transparency(), 30);

    ClickTab(e->Control("PageControl1"), "Global");
    Click(e->Control("CBTransp"));
    EXPECT_TRUE(m->Transparent());
    EXPECT_TRUE(a->Transparent());
    TypeOver(e->Control("EPointSize"), "5");
    EXPECT_EQ(m->PointSize(), 5);
    const QImage img = Shot(p.form, "map-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}
