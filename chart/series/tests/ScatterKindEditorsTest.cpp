// The point 3D and triangle surface editors, made by the class name their series
// answer and embedded as the series page embeds them, driven by clicks and typing.
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/TeePoin3Edit.h"
#include "chart/series/TeeTriSurfaceEdit.h"
#include "platform/widgets/ExtCtrls.h"

using namespace EditorTestKit;

namespace {

struct Page {
    Page()
    {
        TeeStore::RegisterChartClasses();
        TeePoin3::Register();
        TeeTriSurface::Register();
        form.SetBounds(0, 0, 320, 180);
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
