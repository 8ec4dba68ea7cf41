// The point 3D and triangle surface editors, made by the class name their series
// answer and embedded as the series page embeds them, driven by clicks and typing.
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeLisB.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "chart/series/TeeMapSeriesEdit.h"
#include "chart/series/TeePoin3Edit.h"
#include "chart/series/TeeTriSurfaceEdit.h"
#include "platform/widgets/ExtCtrls.h"

#include "chart/engine/ChartSample.h"

using namespace EditorTestKit;

namespace {

// Drives series editors through their controls and checks both directions: a click or typed text
// must reach the series, and the series' state must show in the controls. A test builds its own
// ScatterPage, usually adds a series to its chart, sets what must be known before opening, and
// then asks EditorFor for the editor. The map tests work the shape list, where the selected row
// decides which polygon the shape controls change. The last test also renders the chart, so hiding
// a shape is checked in the picture as well as in the model.
struct ScatterPage : PageHost {
    ScatterPage() : PageHost(440, 280)
    {
        // Editors are made by class name, so registration has to be done before EditorFor is
        // called. It runs again for each page built, so these calls must bear repeating within one
        // process.
        TeeStore::RegisterChartClasses();
        TeePoin3::Register();
        TeeTriSurface::Register();
        TeeMapSeries::Register();
    }
    // The editor the series names, made by its class name and embedded with the series.
    template <typename E>
    E *EditorFor(TChartSeries *s)
    {
        return OpenKindEditor<E>(s, form, *page);
    }
    // Members are destroyed before base classes, so the chart goes while the form and page of
    // PageHost still exist.
    TChart chart{nullptr};
};

} // namespace

TEST(ScatterKindEditors, Point3DEditorEditsDepthAndColours)
{
    ScatterPage p;
    auto *s = p.chart.AddSeriesOfClass<TPoint3DSeries>();
    s->AddXYZ(1, 2, 3);
    // The fraction makes the later check telling: an editor that wrote its displayed text back on
    // opening would leave 6 here instead of 6.4.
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
    // The single colour button is of use only while the points share a colour, so it must follow
    // this box both ways; the second click proves that it comes back.
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(s->ColorEachPoint());
    EXPECT_FALSE(e->Control("BColor")->Enabled());
    Click(e->Control("CBColorEach"));
    EXPECT_FALSE(s->ColorEachPoint());
    EXPECT_TRUE(e->Control("BColor")->Enabled());
    const QImage img = Shot(p.form, "point3d-series-editor");
    // A low floor rather than a comparison with a stored picture: a blank shot has one colour and
    // fails.
    EXPECT_GT(DistinctColours(img), 3);
}

TEST(ScatterKindEditors, BubbleUsesThePoint3DEditor)
{
    ScatterPage p;
    auto *b = p.chart.AddSeriesOfClass<TBubble3DSeries>();
    auto *e = p.EditorFor<TPoint3DSeriesEditor>(b);
    ASSERT_NE(e, nullptr);
    // Nothing has been clicked yet, so these are the bubble series' own starting values, the
    // reverse of the point series above, which opens with the colour button enabled.
    EXPECT_TRUE(e->Control<TCheckBox>("CBColorEach")->Checked());
    EXPECT_FALSE(e->Control("BColor")->Enabled());
}

TEST(ScatterKindEditors, TriSurfaceEditorEditsItsSettings)
{
    ScatterPage p;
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
    ScatterPage p;
    // Both editors are locals declared after the page, so they are destroyed before the form they
    // are given.
    TPoint3DSeriesEditor e1(&p.form);
    TeePenDlg::EmbedFormWithTag(e1, *p.page, nullptr);
    EXPECT_EQ(e1.Series(), nullptr);
    // Unlike the first editor, this one is never embedded, which covers the state straight after
    // construction.
    TTriSurfaceSeriesEditor e2(&p.form);
    EXPECT_EQ(e2.Series(), nullptr);
}

namespace {

// A click on a shape's row of the list, in one of its columns.
void ClickRow(TChartListBox *list, const std::string &text, TChartListBox::TColumn column = TChartListBox::colTitle)
{
    const int i = list->Items().IndexOf(text);
    // A failed assertion leaves only this helper, not the calling test, so callers check the
    // selection or its effects afterwards.
    ASSERT_GE(i, 0) << text;
    // Aims at the middle of the row, counted from the top of an unscrolled list: row 1 is hit at
    // one and a half item heights.
    QTest::mouseClick(list->Host(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(list->ColumnOffset(column) + 6, i * TChartListBox::ItemHeight + TChartListBox::ItemHeight / 2));
}

std::vector<std::string> ListItems(TMapSeriesEditor &e)
{
    std::vector<std::string> r;
    const TStringList &items = e.Control<TChartListBox>("LBShapes")->Items();
    for (int i = 0; i < items.Count(); ++i)
        r.push_back(items.Strings(i));
    return r;
}

} // namespace

TEST(ScatterKindEditors, MapEditorAddsAndDeletesShapes)
{
    ScatterPage p;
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
    // The label is stored in the shape, not merely shown for its position. That is why the shape
    // left after the front deletion below still reads "1" although it is then at index 0.
    EXPECT_EQ(m->Shapes()->Polygon(2)->Text(), "2");
    EXPECT_EQ(e->Selected(), m->Shapes()->Polygon(2));
    EXPECT_TRUE(e->Control("TabValues")->Enabled());

    // deleting the last entry selects the new last one
    Click(e->Control("SBDelete"));
    EXPECT_EQ(m->PointCount(), 2);
    EXPECT_EQ(e->Selected(), m->Shapes()->Polygon(1));
    // deleting from the front selects the entry that moved into its place
    e->Control<TChartListBox>("LBShapes")->SetItemIndex(0);
    // The row was chosen in code, without a click, and the button must still delete that one: of
    // "0" and "1", "1" remains.
    Click(e->Control("SBDelete"));
    ASSERT_EQ(m->Shapes()->Count(), 1);
    EXPECT_EQ(m->Shapes()->Polygon(0)->Text(), "1");
    EXPECT_EQ(e->Selected(), m->Shapes()->Polygon(0));
    Click(e->Control("SBDelete"));
    EXPECT_EQ(e->Selected(), nullptr);
    EXPECT_EQ(e->Control<TChartListBox>("LBShapes")->ItemIndex(), -1);
    EXPECT_FALSE(e->Control("SBDelete")->Enabled());
}

TEST(ScatterKindEditors, MapEditorEditsTheSelectedShape)
{
    ScatterPage p;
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
    // Opening the editor selects the first shape without a click, and the grid is bound to that
    // shape's points.
    EXPECT_EQ(e->Selected(), a);
    EXPECT_EQ(e->Grid()->Series(), a->Points());
    TypeOver(e->Control("EText"), "North");
    EXPECT_EQ(a->Text(), "North");
    EXPECT_EQ(ListItems(*e)[0], "North");
    TypeOver(e->Control("EditZ"), "4.5");
    EXPECT_EQ(a->Z(), 4.5);
    // Text that is not a number must leave the last good value in place.
    TypeOver(e->Control("EditZ"), "x");
    EXPECT_EQ(a->Z(), 4.5);

    ClickRow(e->Control<TChartListBox>("LBShapes"), "South");
    ASSERT_EQ(e->Selected(), b);
    ClickTab(e->Control("PageShapes"), "Format");
    EXPECT_FALSE(e->Control<TCheckBox>("CBDefaultColor")->Checked());
    EXPECT_TRUE(e->Control("CBDefaultColor")->Enabled());
    // This works one way only: once the colour is the default, the box disables itself and cannot
    // be clicked off again.
    Click(e->Control("CBDefaultColor"));
    EXPECT_EQ(b->Color(), clDefault);
    EXPECT_FALSE(e->Control("CBDefaultColor")->Enabled());
    // A new shape starts with these settings on, so a single click on each box must turn its
    // setting off.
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
    // The other shape is the selected one here, so this shows that the global setting reaches
    // shapes beyond the selection.
    EXPECT_TRUE(a->Transparent());
    TypeOver(e->Control("EPointSize"), "5");
    EXPECT_EQ(m->PointSize(), 5);
    const QImage img = Shot(p.form, "map-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST(ScatterKindEditors, MapEditorShapeChecksShowAndHideTheirShapes)
{
    ScatterPage p;
    // The same size as the bitmap rendered below, so that pixel positions taken from the axes fall
    // on the same spots in the picture.
    p.chart.SetBounds(0, 0, 200, 200);
    p.chart.Legend()->SetVisible(false);
    p.chart.SetView3D(false);
    auto *m = p.chart.AddSeriesOfClass<TMapSeries>();
    // With the colour range off, each shape is filled with its own colour, which the pixel checks
    // compare against.
    m->SetUseColorRange(false);
    // Fixed ranges keep the axes from rescaling when a shape is hidden, so the sampled points stay
    // put.
    p.chart.BottomAxis()->SetRange(0, 10);
    p.chart.LeftAxis()->SetRange(0, 10);
    const TColor colours[2] = {0x0000FF, 0xFF0000};
    for (int k = 0; k < 2; ++k) {
        TTeePolygon *shape = m->Shapes()->Add();
        shape->SetText(k == 0 ? "West" : "East");
        shape->SetColor(colours[k]);
        const double x = k == 0 ? 1 : 6;
        // Corners of a rectangle 3 wide and 8 high: the first shape spans 1 to 4 across and the
        // second 6 to 9, leaving a gap between them.
        for (auto [dx, dy] : {std::pair{0.0, 1.0}, {3.0, 1.0}, {3.0, 9.0}, {0.0, 9.0}})
            shape->AddXY(x + dx, dy);
    }
    auto *e = p.EditorFor<TMapSeriesEditor>(m);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageControl1"), "Shapes");
    auto *list = e->Control<TChartListBox>("LBShapes");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->ShowActiveCheck());
    // the fill at the middle of each shape, on a picture of the chart
    auto fillAt = [&](int k) {
        // Draws afresh on every call, so each sample reflects the visibility at that moment.
        TBitmap picture(200, 200);
        ChartSample::Render(p.chart, picture);
        // The centres of the rectangles: (1 + 4) / 2 = 2.5, (6 + 9) / 2 = 7.5, and (1 + 9) / 2 = 5
        // upwards, well away from the outlines.
        const int x = p.chart.BottomAxis()->CalcXPixel(k == 0 ? 2.5 : 7.5), y = p.chart.LeftAxis()->CalcYPixel(5);
        return Graphics::ColorToRGB(picture.Canvas().Pixels(x, y));
    };
    EXPECT_EQ(fillAt(0), colours[0]);
    EXPECT_EQ(fillAt(1), colours[1]);

    // unticking the second entry hides its shape and selects it, its "Visible" box following
    ClickRow(list, "East", TChartListBox::colCheck);
    EXPECT_FALSE(m->Shapes()->Polygon(1)->Points()->Active());
    EXPECT_TRUE(m->Shapes()->Polygon(0)->Points()->Active());
    EXPECT_EQ(e->Selected(), m->Shapes()->Polygon(1));
    EXPECT_FALSE(e->Control<TCheckBox>("CBVisible")->Checked());
    EXPECT_EQ(fillAt(0), colours[0]);
    // Only the absence of the shape's colour is required, so the test does not depend on what the
    // chart paints behind it.
    EXPECT_NE(fillAt(1), colours[1]);
    const QImage img = Shot(p.form, "map-series-editor-hidden-shape");
    EXPECT_GT(DistinctColours(img), 3);

    // ticking it again brings it back
    ClickRow(list, "East", TChartListBox::colCheck);
    EXPECT_TRUE(m->Shapes()->Polygon(1)->Points()->Active());
    EXPECT_TRUE(e->Control<TCheckBox>("CBVisible")->Checked());
    EXPECT_EQ(fillAt(1), colours[1]);

    // the "Visible" box unticks the entry's check
    ClickRow(list, "West");
    ASSERT_EQ(e->Selected(), m->Shapes()->Polygon(0));
    ClickTab(e->Control("PageShapes"), "Format");
    Click(e->Control("CBVisible"));
    EXPECT_FALSE(m->Shapes()->Polygon(0)->Points()->Active());
    // The list entry must report the same state as the shape's points, or its check would disagree
    // with the picture.
    EXPECT_FALSE(list->SeriesAt(0)->Active());
    EXPECT_NE(fillAt(0), colours[0]);
    EXPECT_EQ(fillAt(1), colours[1]);
}
