// The shape, Gantt, arrow and bubble series: gallery entries, stored charts in both
// forms, and what they draw at the pixels their values give.
#include "chart/editor/ArrowCha.h"
#include "chart/editor/BubbleCh.h"
#include "chart/editor/GanttCh.h"
#include "chart/editor/TeeShape.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/TypInfo.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rec = TRecordingCanvas::TRecord;

// Writes the chart into memory, in text form when asText is set and in binary form otherwise, and
// returns the bytes, so that two saves can be compared as plain vectors.
Bytes Save(TCustomChart *c, bool asText)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(c, s, true, asText);
    return s.TakeBytes();
}

// Reads into a chart the caller supplies. The tests pass a newly made one, so the stored series
// are found from index 0 in the order they were saved.
void LoadExtraChart(TCustomChart *c, const Bytes &b)
{
    TMemoryStream s(b);
    TeeStore::ReadChartStream(c, s);
}

// A 2D chart without margins or legend whose axes run 0..10 both ways.
struct PlotChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    PlotChart()
    {
        TeeStore::RegisterChartClasses();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        chart.BottomAxis()->SetRange(0, 10);
        chart.LeftAxis()->SetRange(0, 10);
    }
    void Draw() { DrawOn(chart, canvas); }
    // Expected pixels come from the chart's own axes rather than from fixed numbers, so the tests
    // hold whatever plot area is left inside the 400 by 300 chart.
    int X(double v) const { return chart.BottomAxis()->CalcXPixel(v); }
    int Y(double v) const { return chart.LeftAxis()->CalcYPixel(v); }
    std::vector<Rec> Ops(const std::string &op) const
    {
        std::vector<Rec> r;
        for (const Rec &rec : canvas.Records())
            if (rec.Op == op)
                r.push_back(rec);
        return r;
    }
    // The whole argument list must match, in number and value, and one matching record is enough.
    // This shows that a figure was drawn, not that it was drawn once or that nothing else was.
    bool Drew(const std::string &op, const std::vector<int> &args) const
    {
        for (const Rec &rec : canvas.Records())
            if (rec.Op == op && rec.Args == args)
                return true;
        return false;
    }
    // Joined segments drawn in a pen colour, as their end points in order.
    std::vector<TPoint> PathIn(TColor pen) const
    {
        // MoveTo and LineTo are taken alike, so separate strokes in the same colour run together
        // into one list. Callers therefore give the series under test a pen colour that nothing
        // else is expected to use.
        std::vector<TPoint> r;
        for (const Rec &rec : canvas.Records())
            if ((rec.Op == "MoveTo" || rec.Op == "LineTo") && rec.PenColor == pen)
                r.emplace_back(rec.Args[0], rec.Args[1]);
        return r;
    }
};

// The recorded calls, one to a line, appended to failure messages so that a wrong pixel can be
// compared with what was really drawn.
std::string Dump(const PlotChart &p)
{
    std::string s;
    for (const std::string &c : p.canvas.Calls())
        s += c + "\n";
    return s;
}

} // namespace

TEST(ExtraSeries, RegisteredInTheGalleryWithTheirEditors)
{
    TeeStore::RegisterChartClasses();
    struct Expected {
        const char *cls, *description, *page, *editor;
        int samples;
    };
    for (const Expected &e : {Expected{"TChartShape", "Shape", "Standard", "TChartShapeEditor", 2},
                              Expected{"TGanttSeries", "Gantt", "Standard", "TGanttSeriesEditor", 1},
                              Expected{"TArrowSeries", "Arrow", "Extended", "TArrowSeriesEditor", 2},
                              Expected{"TBubbleSeries", "Bubble", "Standard", "TBubbleSeriesEditor", 1}}) {
        // Matches are counted through the whole list instead of stopping at the first. Other tests
        // in the same process also call RegisterChartClasses, so a count of one also shows that
        // registering again adds no second entry.
        int found = 0;
        for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
            const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
            // An entry without a class is passed over before its name is asked for.
            if (t->SeriesClass && t->SeriesClass.Name() == e.cls) {
                ++found;
                EXPECT_EQ(*t->Description, e.description);
                EXPECT_EQ(*t->GalleryPage, e.page);
                EXPECT_EQ(t->NumGallerySeries, e.samples);
            }
        }
        EXPECT_EQ(found, 1) << e.cls;
        const TClassEntry *c = Classes::GetClass(e.cls);
        ASSERT_NE(c, nullptr) << e.cls;
        // Made with no owner, so the unique_ptr is what deletes it at the end of each round.
        std::unique_ptr<TPersistent> made(c->Create(nullptr));
        EXPECT_EQ(dynamic_cast<TCustomChartElement *>(made.get())->EditorClassName(), e.editor);
    }
}

TEST(ExtraSeries, EachKindIsOfferedOnlyInPlaceOfItsOwnKind)
{
    TChart chart(nullptr);
    auto *shape = chart.AddSeriesOfClass<TChartShape>();
    auto *shape2 = chart.AddSeriesOfClass<TChartShape>();
    auto *gantt = chart.AddSeriesOfClass<TGanttSeries>();
    auto *gantt2 = chart.AddSeriesOfClass<TGanttSeries>();
    auto *line = chart.AddSeriesOfClass<TLineSeries>();
    EXPECT_TRUE(shape->IsCompatibleKind(shape2));
    EXPECT_FALSE(shape->IsCompatibleKind(line));
    EXPECT_TRUE(gantt->IsCompatibleKind(gantt2));
    EXPECT_FALSE(gantt->IsCompatibleKind(line));
    // Being of the same class is not enough: a series is not offered in place of itself.
    EXPECT_FALSE(gantt->IsCompatibleKind(gantt));
}

// The parameter is the form of the stored chart: true for text, false for binary.
class ExtraSeriesStream : public ::testing::TestWithParam<bool> {};

TEST_P(ExtraSeriesStream, EveryKindComesBackWithItsSettingsAndPoints)
{
    TeeStore::RegisterChartClasses();
    TChart original(nullptr);
    // The four series are made in the order shape, Gantt, arrow, bubble. The checks after loading
    // rely on it, since they fetch them back by the indexes 0 to 3.
    auto *shape = static_cast<TChartShape *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TChartShape>()));
    // The diamond and the axis-origin placement both differ from a new shape, which is an ellipse
    // placed by axis values, so a setting lost on the way would show.
    shape->SetStyle(TeeShape::chasDiamond);
    shape->SetXYStyle(TeeShape::xysAxisOrigin);
    shape->SetX0(1.5);
    shape->SetY0(2.5);
    shape->SetX1(40);
    shape->SetY1(30);
    shape->Text()->Add("first");
    shape->Text()->Add("second");
    shape->SetVertAlign(TeeShape::vaBottom);
    shape->SetAlignment(Controls::taRightJustify);
    shape->SetTransparency(30);
    shape->Font()->SetColor(clRed);

    auto *gantt = static_cast<TGanttSeries *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TGanttSeries>()));
    gantt->AddGantt(10, 14, 0, "Design");
    gantt->AddGantt(15, 20, 1, "Testing");
    // Only the first task gets a follower. The second keeps the value it was added with, which
    // must come back as -1.
    gantt->NextTask()->SetValueAt(0, 1);
    gantt->ConnectingPen()->SetColor(clGreen);

    auto *arrow = static_cast<TArrowSeries *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TArrowSeries>()));
    arrow->AddArrow(1, 2, 3, 4);
    arrow->AddArrow(5, 6, 7, 8, "b");
    arrow->SetArrowPercent(80);

    auto *bubble = static_cast<TBubbleSeries *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TBubbleSeries>()));
    bubble->AddBubble(1, 2, 0.5);
    bubble->AddBubble(2, 3, 1.25);
    bubble->SetSquared(false);

    const bool asText = GetParam();
    const Bytes bytes = Save(&original, asText);
    // Only the text form spells settings out as readable "name = value" lines, so these searches
    // make no sense on the binary bytes.
    if (asText) {
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("TChartShape"), std::string::npos);
        EXPECT_NE(text.find("ArrowPercent = 80"), std::string::npos);
    }
    TChart loaded(nullptr);
    LoadExtraChart(&loaded, bytes);
    // An assertion rather than an expectation, because the lines below index the four series and
    // would reach past the end if one were lost.
    ASSERT_EQ(loaded.SeriesCount(), 4);

    auto *s = dynamic_cast<TChartShape *>(loaded.SeriesAt(0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Style(), TeeShape::chasDiamond);
    EXPECT_EQ(s->XYStyle(), TeeShape::xysAxisOrigin);
    EXPECT_EQ(s->PointCount(), 2);
    // Fractions such as 1.5, 2.5, 0.5 and 1.25 are exact in binary floating point, so plain
    // equality is fair here in both stored forms.
    EXPECT_EQ(s->X0(), 1.5);
    EXPECT_EQ(s->Y0(), 2.5);
    EXPECT_EQ(s->X1(), 40);
    EXPECT_EQ(s->Y1(), 30);
    ASSERT_EQ(s->Text()->Count(), 2);
    EXPECT_EQ(s->Text()->Get(1), "second");
    EXPECT_EQ(s->VertAlign(), TeeShape::vaBottom);
    EXPECT_EQ(s->Alignment(), Controls::taRightJustify);
    EXPECT_EQ(s->Transparency(), 30);
    EXPECT_EQ(s->Font()->Color(), clRed);

    auto *g = dynamic_cast<TGanttSeries *>(loaded.SeriesAt(1));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->PointCount(), 2);
    EXPECT_EQ(g->XValueAt(1), 15);
    EXPECT_EQ(g->EndValues()->ValueAt(0), 14);
    EXPECT_EQ(g->EndValues()->ValueAt(1), 20);
    // the link survives the stored chart
    EXPECT_EQ(g->NextTask()->ValueAt(0), 1);
    EXPECT_EQ(g->NextTask()->ValueAt(1), -1);
    EXPECT_EQ(g->PointLabel(1), "Testing");
    EXPECT_EQ(g->ConnectingPen()->Color(), clGreen);
    // The test never set this flag: a Gantt series treats its X values as dates by itself, and
    // must still do so after loading.
    EXPECT_TRUE(g->XValues()->DateTime());

    auto *a = dynamic_cast<TArrowSeries *>(loaded.SeriesAt(2));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->PointCount(), 2);
    EXPECT_EQ(a->EndXValues()->ValueAt(1), 7);
    EXPECT_EQ(a->EndYValues()->ValueAt(1), 8);
    EXPECT_EQ(a->ArrowPercent(), 80);

    auto *b = dynamic_cast<TBubbleSeries *>(loaded.SeriesAt(3));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->PointCount(), 2);
    EXPECT_EQ(b->RadiusValues()->ValueAt(1), 1.25);
    EXPECT_FALSE(b->Squared());

    // what was read is written again byte for byte
    EXPECT_EQ(Save(&loaded, asText), bytes);
}

// Runs the round trip once for each form; the lambda names the two runs Binary and Text where the
// default would be 0 and 1.
INSTANTIATE_TEST_SUITE_P(Forms, ExtraSeriesStream, ::testing::Values(false, true),
                         [](const auto &param) { return std::string(param.param ? "Text" : "Binary"); });

// ---------------------------------------------------------------------------------
// Shape

TEST(ChartShape, CornersAreMadeWhenFirstUsed)
{
    TChartShape s(nullptr);
    // A new shape already has both corner points; clearing them is what brings back the state in
    // which they must be made on demand.
    EXPECT_EQ(s.PointCount(), 2);
    s.ClearPoints();
    // Reading X1 needs the second point, so both points are made, each at 0. The getter therefore
    // changes the point count from 0 to 2.
    EXPECT_EQ(s.X1(), 0);
    EXPECT_EQ(s.PointCount(), 2);
    s.ClearPoints();
    s.SetY0(7);
    // Writing Y0 needs only the first point, so one is made and the shape stays with a single
    // point until its second corner is used.
    EXPECT_EQ(s.PointCount(), 1);
    EXPECT_EQ(s.YValueAt(0), 7);
    // a corner written stays the corner it is, whatever its value
    s.SetX1(-5);
    // The -5 is less than the first corner's X of 0. If the X values were kept sorted, it would
    // move to index 0 and the corners would change places, so the points must stay in the order
    // they were added.
    EXPECT_EQ(s.XValueAt(1), -5);
    EXPECT_EQ(s.X0(), 0);
}

// A stored shape holds its corners as settings and as its two points, the points after the
// settings: a corner that differs from its point (a chart edited by hand) is the corner
// read, the others stay, and the chart is saved with it in both places.
TEST(ChartShape, AStoredCornerIsReadOverTheStoredPoints)
{
    TeeStore::RegisterChartClasses();
    // The order here matches the points array further down, and corner k is given the value k + 1,
    // so an unedited chart reads 1, 2, 3, 4.
    const char *corners[] = {"X0", "Y0", "X1", "Y1"};
    for (int edited = 0; edited < 4; ++edited) {
        SCOPED_TRACE(corners[edited]);
        TChart chart(nullptr);
        auto *shape = static_cast<TChartShape *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TChartShape>()));
        for (int k = 0; k < 4; ++k)
            TypInfo::SetPropText(shape, corners[k], std::to_string(k + 1));
        const Bytes saved = Save(&chart, true);
        std::string text(saved.begin(), saved.end());
        // The line as the text form writes it. For edited = 2 it is " X1 = 3.0", which becomes "
        // X1 = 9.0" while the stored point still holds 3. The leading space keeps the search from
        // matching the end of a longer name.
        const std::string line = std::string(" ") + corners[edited] + " = " + std::to_string(edited + 1) + ".0\n";
        const std::size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, line.size(), std::string(" ") + corners[edited] + " = 9.0\n");
        // The first round reads the edited text, where setting and point disagree. The second
        // reads what the first one saved, which shows that the edited corner was written to both
        // places and is not lost on the next load.
        for (int save = 0; save < 2; ++save) {
            TChart loaded(nullptr);
            LoadExtraChart(&loaded, Bytes(text.begin(), text.end()));
            ASSERT_EQ(loaded.SeriesCount(), 1);
            auto *back = dynamic_cast<TChartShape *>(loaded.SeriesAt(0));
            ASSERT_NE(back, nullptr);
            ASSERT_EQ(back->PointCount(), 2);
            // Taken straight from the point lists, while the check below reads the same corners as
            // published properties. Both views must give the same four numbers.
            const double points[] = {back->XValueAt(0), back->YValueAt(0), back->XValueAt(1), back->YValueAt(1)};
            for (int k = 0; k < 4; ++k) {
                // For edited = 2 the four expected values are 1, 2, 9, 4.
                const double expected = k == edited ? 9 : k + 1;
                EXPECT_EQ(TypInfo::GetFloatProp(back, corners[k]), expected) << corners[k] << " save " << save;
                EXPECT_EQ(points[k], expected) << corners[k] << " save " << save;
            }
            const Bytes again = Save(&loaded, true);
            text.assign(again.begin(), again.end());
        }
    }
}

// A shape in 3D draws its figure whole, even in the depth row of another series: it never
// joins that series' point-by-point drawing.
TEST(ChartShape, NeverSharesADepthRow)
{
    PlotChart p;
    p.chart.SetView3D(true);
    auto *line = p.chart.AddSeriesOfClass<TLineSeries>();
    line->AddPointXY(1, 1);
    line->AddPointXY(9, 9);
    auto *s = p.chart.AddSeriesOfClass<TChartShape>();
    // Both series are put in depth row 0, so that the shape really has a neighbour it could join
    // when it is asked.
    line->SetZOrder(0);
    s->SetZOrder(0);
    EXPECT_FALSE(s->SharesDepthSlot());
    EXPECT_TRUE(line->SharesDepthSlot()); // the line itself does share its row
}

TEST(ChartShape, RectangleInPixelsIsNormalisedAndOnePixelAtLeast)
{
    PlotChart p;
    auto *s = p.chart.AddSeriesOfClass<TChartShape>();
    s->SetXYStyle(TeeShape::xysPixels);
    s->SetStyle(TeeShape::chasRectangle);
    s->SetX0(150);
    s->SetY0(160);
    s->SetX1(120);
    s->SetY1(130);
    p.Draw();
    // The corners run from 150 back to 120 and from 160 back to 130, so they are swapped to 120,
    // 130, 150, 160. The rectangle is then drawn one pixel further right and down, hence 151 and
    // 161.
    EXPECT_TRUE(p.Drew("Rectangle", {120, 130, 151, 161})) << Dump(p);
    // a point-sized figure still shows one pixel
    s->SetX1(150);
    s->SetY1(160);
    // Both corners are now at (150, 160). The empty width and height are widened to one pixel in
    // the bounds themselves, before drawing adds its own.
    EXPECT_EQ(s->NormalizedBounds(), TRect(150, 160, 151, 161));
    p.Draw();
    // The bounds end at 151 and 161, and drawing adds one more pixel each way, giving 152 and 162.
    EXPECT_TRUE(p.Drew("Rectangle", {150, 160, 152, 162})) << Dump(p);
}

TEST(ChartShape, EllipseSitsAtTheAxisPositionsOfItsCorners)
{
    PlotChart p;
    auto *s = p.chart.AddSeriesOfClass<TChartShape>();
    s->SetX0(2);
    s->SetY0(8);
    s->SetX1(6);
    s->SetY1(3);
    p.Draw();
    // Y0 is 8 and Y1 is 3, so the first corner is the upper one on screen. Unlike the rectangle,
    // the ellipse is drawn to the corner pixels without an extra one.
    EXPECT_TRUE(p.Drew("Ellipse", {p.X(2), p.Y(8), p.X(6), p.Y(3)})) << Dump(p);
    // a size in pixels from the first corner
    s->SetXYStyle(TeeShape::xysAxisOrigin);
    s->SetX1(40);
    s->SetY1(25);
    p.Draw();
    // X1 and Y1 are now a width of 40 and a height of 25 pixels. The height runs down the screen
    // from Y(8), although the axis values grow upwards.
    EXPECT_TRUE(p.Drew("Ellipse", {p.X(2), p.Y(8), p.X(2) + 40, p.Y(8) + 25})) << Dump(p);
}

TEST(ChartShape, LineKeepsItsDirectionFromTheFirstCorner)
{
    PlotChart p;
    auto *s = p.chart.AddSeriesOfClass<TChartShape>();
    s->SetStyle(TeeShape::chasLine);
    s->Pen.SetColor(TColor(0x123456));
    s->SetX0(1);
    s->SetY0(1);
    s->SetX1(9);
    s->SetY1(9);
    p.Draw();
    const std::vector<TPoint> path = p.PathIn(TColor(0x123456));
    ASSERT_EQ(path.size(), 2u) << Dump(p);
    // Pixels grow downwards, so this line climbs from bottom left to top right. Had the corners
    // been normalised as for a rectangle, it would run from top left to bottom right, which is the
    // other diagonal.
    EXPECT_EQ(path[0], TPoint(p.X(1), p.Y(1)));
    EXPECT_EQ(path[1], TPoint(p.X(9), p.Y(9)));
}

TEST(ChartShape, OnlyExactlyTwoPointsDrawAFigure)
{
    // One point too few and one too many: the corners are cleared and replaced by plain points,
    // bypassing the setters that would make missing corners.
    for (int points : {1, 3}) {
        PlotChart p;
        auto *s = p.chart.AddSeriesOfClass<TChartShape>();
        s->SetStyle(TeeShape::chasRectangle);
        s->Pen.SetColor(TColor(0x123456));
        s->ClearPoints();
        for (int i = 0; i < points; ++i)
            s->AddPointXY(i + 1, i + 1);
        p.Draw();
        for (const Rec &r : p.canvas.Records())
            EXPECT_NE(r.PenColor, TColor(0x123456)) << points << " points: " << r.Call();
    }
}

TEST(ChartShape, TextInTheFillColourIsTurnedAround)
{
    struct Case {
        TColor fill, font, drawn;
    };
    // Text that matches the fill is switched to the opposite of black or white; red on white can
    // be read and is left alone.
    for (const Case &k : {Case{clWhite, clWhite, clBlack}, Case{clBlack, clBlack, clWhite}, Case{clWhite, clRed, clRed}}) {
        PlotChart p;
        auto *s = p.chart.AddSeriesOfClass<TChartShape>();
        s->SetStyle(TeeShape::chasRectangle);
        s->SetX0(2);
        s->SetY0(8);
        s->SetX1(8);
        s->SetY1(2);
        s->SetSeriesColor(k.fill);
        s->Font()->SetColor(k.font);
        s->Text()->Add("Note");
        p.Draw();
        const auto texts = p.Ops("TextOut");
        // The chart may write other text as well, so the note is picked out by its wording.
        const auto it = std::find_if(texts.begin(), texts.end(), [](const Rec &r) { return r.Text == "Note"; });
        ASSERT_NE(it, texts.end()) << Dump(p);
        EXPECT_EQ(it->FontColor, k.drawn);
        // centred on the figure's middle
        const int mid = (p.X(2) + p.X(8)) / 2;
        // The recorded x is the left edge of the text, so half its width is added to reach the
        // middle. One pixel is allowed for rounding.
        EXPECT_NEAR(it->Args[0] + p.canvas.TextExtent("Note").cx / 2.0, mid, 1);
    }
}

TEST(ChartShape, HollowShapeDrawsOnlyItsOutline)
{
    PlotChart p;
    auto *s = p.chart.AddSeriesOfClass<TChartShape>();
    s->SetStyle(TeeShape::chasRectangle);
    s->SetTransparent(true);
    // Transparency is set as well, to show that a hollow shape keeps a clear brush even when a
    // partly transparent fill is asked for.
    s->SetTransparency(50);
    s->Pen.SetColor(TColor(0x123456));
    p.Draw();
    // Without this flag the loop would pass when no rectangle in the shape's pen had been drawn at
    // all.
    bool any = false;
    for (const Rec &r : p.Ops("Rectangle"))
        if (r.PenColor == TColor(0x123456)) {
            any = true;
            EXPECT_EQ(r.BrushStyle, Graphics::bsClear);
        }
    EXPECT_TRUE(any) << Dump(p);
}

TEST(ChartShape, HitTestFollowsTheFigure)
{
    PlotChart p;
    auto *s = p.chart.AddSeriesOfClass<TChartShape>();
    s->SetXYStyle(TeeShape::xysPixels);
    s->SetX0(100);
    s->SetY0(100);
    s->SetX1(200);
    s->SetY1(160);
    // Nothing has been drawn yet. With corners given in pixels the hit test needs only the
    // corners, not a finished drawing.
    EXPECT_EQ(s->PointIndexAt(150, 130), 0); // centre of the ellipse
    // The ellipse has its centre at (150, 130) and radii 50 and 30. At (102, 102) the sum (48/50)²
    // + (28/30)² is about 1.79, above 1 and so outside.
    EXPECT_EQ(s->PointIndexAt(102, 102), -1); // corner outside the ellipse
    s->SetStyle(TeeShape::chasRectangle);
    EXPECT_EQ(s->PointIndexAt(102, 102), 0);
    EXPECT_EQ(s->PointIndexAt(200, 160), 0); // edges included
    EXPECT_EQ(s->PointIndexAt(201, 160), -1);
    s->SetStyle(TeeShape::chasTriangle); // apex at the top centre
    EXPECT_EQ(s->PointIndexAt(150, 150), 0);
    // The triangle widens from its apex at (150, 100) to the base at y = 160. At y = 105 it
    // reaches only about 4 pixels to each side, and 110 is 40 away; at y = 150 it reaches about
    // 41.
    EXPECT_EQ(s->PointIndexAt(110, 105), -1);
}

TEST(ChartShape, GalleryStylesSetTheFigureAndHollowToggles)
{
    TChartShape s(nullptr);
    std::vector<std::string> names;
    s.ListGalleryStyles([&](const std::string &n) { names.push_back(n); });
    // Fifteen entries, the first and last of which are not figures: Normal at index 0 and Hollow
    // at index 14.
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names[0], "Normal");
    EXPECT_EQ(names[14], "Hollow");
    s.ApplyGalleryStyle(7);
    EXPECT_EQ(s.Style(), TeeShape::chasDiamond);
    s.ApplyGalleryStyle(14);
    EXPECT_TRUE(s.Transparent());
    // Hollow flips the setting rather than switching it on, so applying it a second time gives the
    // filled shape back.
    s.ApplyGalleryStyle(14);
    EXPECT_FALSE(s.Transparent());
    // Normal keeps the figure chosen before, here still the diamond from entry 7.
    s.ApplyGalleryStyle(0);
    EXPECT_EQ(s.Style(), TeeShape::chasDiamond);
}

// ---------------------------------------------------------------------------------
// Gantt

namespace {

// Two tasks, 1..4 on row 2 and 6..9 on row 7, their link pen green; Next is the
// following-task number stored for task Task.
struct TwoTasks : PlotChart {
    TGanttSeries *g;
    TwoTasks(int Task, double Next)
    {
        g = chart.AddSeriesOfClass<TGanttSeries>();
        g->ConnectingPen()->SetColor(TColor(0x00AA00));
        g->AddGantt(1, 4, 2);
        g->AddGantt(6, 9, 7);
        // Written after both tasks are added, because the value goes into the entry that AddGantt
        // already made for that task.
        g->NextTask()->SetValueAt(Task, Next);
        chart.BottomAxis()->SetRange(0, 10); // date-time X must not widen the range
        Draw();
    }
    // The corners of the link as drawn, four points for one link and an empty list when none was
    // drawn. It reads the drawing made at the end of the constructor.
    std::vector<TPoint> Link() const { return PathIn(TColor(0x00AA00)); }
};

// One task from Start to End on a row, its bar VertSize pixels high above and below.
struct OneTask : PlotChart {
    TGanttSeries *g;
    OneTask(double Start, double End, double Row, int VertSize)
    {
        g = chart.AddSeriesOfClass<TGanttSeries>();
        g->Pointer()->SetVertSize(VertSize);
        g->AddGantt(Start, End, Row);
        // Set again after the task is added, for the same reason as in TwoTasks, so that X() keeps
        // mapping 0..10.
        chart.BottomAxis()->SetRange(0, 10);
        Draw();
    }
};

} // namespace

TEST(GanttSeries, BarsSpanTheirTasksAndLinksTurnTwice)
{
    PlotChart p;
    auto *g = p.chart.AddSeriesOfClass<TGanttSeries>();
    g->ConnectingPen()->SetColor(TColor(0x00AA00));
    g->Pointer()->SetVertSize(5);
    g->AddGantt(1, 4, 2, "a");
    g->AddGantt(6, 9, 7, "b");
    g->NextTask()->SetValueAt(0, 1);
    p.chart.BottomAxis()->SetRange(0, 10); // date-time X must not widen the range
    p.Draw();
    for (int i : {0, 1}) {
        const int x0 = p.X(g->XValueAt(i)), x1 = p.X(g->EndValues()->ValueAt(i)), y = p.Y(g->YValueAt(i));
        // The bar is drawn about its middle with a whole half width, so its right edge depends on
        // rounding. A span of 101 pixels gives half 50 and a right edge of x0 + 101, which is x1;
        // a span of 100 gives x0 + 101 too, one past x1.
        const int half = (x1 - x0) / 2;
        EXPECT_TRUE(p.Drew("Rectangle", {x0, y - 5, x0 + 2 * half + 1, y + 5 + 1})) << i << "\n" << Dump(p);
    }
    // The link leaves the end of the first bar, turns to the other row midway between the bars,
    // and arrives at the start of the second: four points with two turns.
    const int x1 = p.X(4), y = p.Y(2), gx = p.X(6), gy = p.Y(7), mx = x1 + (gx - x1) / 2;
    EXPECT_EQ(p.PathIn(TColor(0x00AA00)),
              (std::vector<TPoint>{{x1, y}, {mx, y}, {mx, gy}, {gx, gy}}));
}

// With two tasks the numbers that can be linked to are 0 and 1. The values tried are -1 for no
// follower, 2 and 5 past the end, 1.5 and a NaN.
TEST(GanttSeries, NoLinkForAMissingOrOutOfRangeTask)
{
    // 1.5 rounds to 2, past the last task; a value that is no number links nothing
    for (double next : {-1.0, 2.0, 5.0, 1.5, std::nan("")})
        EXPECT_TRUE(TwoTasks(0, next).Link().empty()) << next;
}

// A link back to an earlier task turns the same way, leftwards; the stored task number
// is rounded half to even, so -0.3 and 0.5 both name the first task.
TEST(GanttSeries, ALinkBackToAnEarlierTaskRunsLeftwards)
{
    for (double next : {0.0, -0.3, 0.5}) {
        TwoTasks p(1, next);
        // The halving works on the negative distance and cuts towards zero. For x1 = 300 and gx =
        // 51 the distance is -249, its half -124 and the turn at 176, whereas (x1 + gx) / 2 would
        // give 175.
        const int x1 = p.X(9), y = p.Y(7), gx = p.X(1), gy = p.Y(2), mx = x1 + (gx - x1) / 2;
        ASSERT_LT(gx, x1);
        EXPECT_EQ(p.Link(), (std::vector<TPoint>{{x1, y}, {mx, y}, {mx, gy}, {gx, gy}})) << next;
    }
}

// A task that ends before it starts still draws its bar, from the end to the start.
TEST(GanttSeries, ATaskEndingBeforeItsStartSpansBackwards)
{
    OneTask p(8, 2, 5, 5);
    // Here the half width comes out negative. With pixels 300 and 101, for instance, it is -99,
    // and the second x drawn is 300 - 198 + 1 = 103, left of the first.
    const int x0 = p.X(8), x1 = p.X(2), y = p.Y(5), half = (x1 - x0) / 2;
    ASSERT_LT(half, 0);
    // the figure about the bar's middle with a negative half width: from the start leftwards
    EXPECT_TRUE(p.Drew("Rectangle", {x0, y - 5, x0 + 2 * half + 1, y + 5 + 1})) << Dump(p);
}

// A task's mark sits centred on its bar, not above its start.
TEST(GanttSeries, MarkIsCentredOnTheBar)
{
    PlotChart p;
    auto *g = p.chart.AddSeriesOfClass<TGanttSeries>();
    g->AddGantt(2, 8, 5, "Build");
    g->Marks.SetVisible(true);
    g->Marks.SetStyle(TeEngine::smsLabel);
    p.chart.BottomAxis()->SetRange(0, 10);
    p.Draw();
    const int x0 = p.X(2), x1 = p.X(8), y = p.Y(5);
    // the label is written centred, in the middle of the bar and across its row
    int tx = -1;
    // Where the name is written more than once, the rightmost is taken. If it is missing, tx stays
    // at -1 and the check below fails.
    for (const Rec &r : p.Ops("TextOut"))
        if (r.Text == "Build")
            tx = std::max(tx, r.Args[0]);
    // Unlike the shape's text, the recorded x is itself the middle of the label, so no half width
    // is added.
    EXPECT_NEAR(tx, (x0 + x1) / 2, 1) << Dump(p);
    // Looks for the mark's frame: a rectangle around the label that crosses the row and is
    // narrower than the bar. The width condition rules out the bar itself, which is at least x1 -
    // x0 wide.
    bool framed = false;
    for (const Rec &r : p.Ops("Rectangle"))
        framed = framed || (r.Args[0] < tx && r.Args[2] > tx && r.Args[1] < y && r.Args[3] > y &&
                            r.Args[2] - r.Args[0] < x1 - x0);
    EXPECT_TRUE(framed) << Dump(p);
}

// Sample tasks: 9 to 24 days long, named after ten rows, kept in order of their starts;
// a task follows only one that ended before it starts, and each is followed once at most,
// also when a task starting early went in among the earlier ones.
TEST(GanttSeries, SampleTasksFollowTasksThatEndedBeforeThem)
{
    const std::set<std::string> rows = {"Design",  "Prototyping", "Development", "Sales",       "Marketing",
                                        "Testing", "Manufac.",    "Debugging",   "New Version", "Banking"};
    // The checks are rules that any sample must keep, not fixed values, so they are repeated over
    // twenty separate fillings.
    for (int round = 0; round < 20; ++round) {
        TGanttSeries g(nullptr);
        g.FillSampleValues(40);
        const int n = g.PointCount();
        // Forty values are asked for, yet the series settles on a task count between 11 and 30.
        ASSERT_GE(n, 11);
        ASSERT_LE(n, 30);
        std::vector<int> followers(std::size_t(n), 0);
        int links = 0;
        for (int j = 0; j < n; ++j) {
            const double start = g.XValueAt(j), end = g.EndValues()->ValueAt(j);
            EXPECT_GE(end - start, 9) << j;
            EXPECT_LE(end - start, 24) << j;
            EXPECT_EQ(rows.count(g.PointLabel(j)), 1u) << g.PointLabel(j);
            if (j > 0) {
                EXPECT_LE(g.XValueAt(j - 1), start);
            }
            // The value is a position in the list as it stands at the end. A task inserted early
            // moves the later ones along, so links made before that must have been moved with
            // them.
            const double next = g.NextTask()->ValueAt(j);
            if (next == -1)
                continue;
            ASSERT_GE(next, 0) << j;
            ASSERT_LT(next, n) << j;
            const int m = int(next);
            EXPECT_LT(end, g.XValueAt(m)) << j << " -> " << m;
            // Counts how many tasks name m as their next one; more than one would mean that two
            // bars lead into the same task.
            ++followers[std::size_t(m)];
            ++links;
        }
        // Samples without any link would pass every check in the loop, so at least one is
        // required.
        EXPECT_GT(links, 0);
        for (int m = 0; m < n; ++m)
            EXPECT_LE(followers[std::size_t(m)], 1) << m;
    }
}

TEST(GanttSeries, PointsAddedAnyWayHaveNoNextTask)
{
    TGanttSeries g(nullptr);
    // TempValue is used up by the next point added: the first point takes the 3, and the second
    // falls back to -1 without anyone resetting it.
    g.NextTask()->TempValue = 3;
    g.AddPointXY(1, 2);
    g.AddPointXY(2, 3);
    g.AddGantt(3, 5, 1);
    EXPECT_EQ(g.NextTask()->ValueAt(0), 3); // set on purpose for this one point
    EXPECT_EQ(g.NextTask()->ValueAt(1), -1);
    EXPECT_EQ(g.NextTask()->ValueAt(2), -1);
    EXPECT_EQ(g.EndValues()->ValueAt(2), 5);
    // The last start is 3 but its task runs to 5, so the largest X comes from the end values.
    EXPECT_EQ(g.LargestX(), 5);
}

TEST(GanttSeries, HitTestCoversTheBarFromStartToEnd)
{
    OneTask p(2, 6, 5, 4);
    TGanttSeries *g = p.g;
    const int y = p.Y(5);
    EXPECT_EQ(g->PointIndexAt(p.X(4), y + 3), 0);
    EXPECT_EQ(g->PointIndexAt(p.X(6), y), 0);
    EXPECT_EQ(g->PointIndexAt(p.X(6) + 1, y), -1);
    // The bar is hit up to 3 pixels from its row but not at 4, its vertical size, while its last
    // column at X(6) still counts.
    EXPECT_EQ(g->PointIndexAt(p.X(4), y + 4), -1);
}

// ---------------------------------------------------------------------------------
// Arrow

TEST(ArrowSeries, ArrowRunsFromItsPointToItsEnd)
{
    PlotChart p;
    auto *a = p.chart.AddSeriesOfClass<TArrowSeries>();
    a->SetSeriesColor(TColor(0x0000AA));
    a->AddArrow(1, 1, 7, 5);
    p.chart.BottomAxis()->SetRange(0, 10);
    p.chart.LeftAxis()->SetRange(0, 10);
    p.Draw();
    const std::vector<TPoint> path = p.PathIn(TColor(0x0000AA));
    // The first two points are the arrow's body. More may follow in the same pen, so the path may
    // be longer than two.
    ASSERT_GE(path.size(), 2u) << Dump(p);
    EXPECT_EQ(path[0], TPoint(p.X(1), p.Y(1)));
    EXPECT_EQ(path[1], TPoint(p.X(7), p.Y(5)));
    EXPECT_EQ(a->PointIndexAt((p.X(1) + p.X(7)) / 2, (p.Y(1) + p.Y(5)) / 2), 0);
    // This point is a corner of the box around the arrow but far from its slanting line, so
    // testing the box alone would wrongly hit.
    EXPECT_EQ(a->PointIndexAt(p.X(1), p.Y(5)), -1);
}

TEST(ArrowSeries, ExtremesTakeTheEndsIntoAccount)
{
    TArrowSeries a(nullptr);
    a.AddArrow(1, 2, -3, 9);
    a.AddArrow(4, 5, 6, -1);
    // All four extremes lie at arrow ends. The starting points alone would span only 1 to 4 across
    // and 2 to 5 upwards, and the arrows would leave the plot.
    EXPECT_EQ(a.SmallestX(), -3);
    EXPECT_EQ(a.LargestX(), 6);
    EXPECT_EQ(a.SmallestY(), -1);
    EXPECT_EQ(a.LargestY(), 9);
}

TEST(ArrowSeries, AssigningCopiesTheBodyPercentage)
{
    TArrowSeries a(nullptr), b(nullptr);
    a.SetArrowPercent(75);
    b.Assign(&a);
    EXPECT_EQ(b.ArrowPercent(), 75);
    EXPECT_EQ(b.ArrowWidth(), a.ArrowWidth());
    std::vector<std::string> names;
    a.ListGalleryStyles([&](const std::string &n) { names.push_back(n); });
    // The arrow draws its own figure, so the list of styles must not offer the Triangle entry.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Triangle"), 0);
}

// ---------------------------------------------------------------------------------
// Bubble

TEST(BubbleSeries, CircleAsLargeAsTheRadiusInAxisUnits)
{
    PlotChart p;
    auto *b = p.chart.AddSeriesOfClass<TBubbleSeries>();
    b->AddBubble(5, 5, 2);
    p.chart.BottomAxis()->SetRange(0, 10);
    p.chart.LeftAxis()->SetRange(0, 10);
    p.Draw();
    const int v = p.Y(0) - p.Y(2);
    const int x = p.X(5), y = p.Y(5);
    EXPECT_NEAR(p.chart.LeftAxis()->ValueExtentInPixels(2), v, 1);
    // The length of 2 axis units in pixels. While the series is squared, this vertical radius is
    // used across as well, which is what makes a circle.
    const int r = p.chart.LeftAxis()->ValueExtentInPixels(2);
    EXPECT_TRUE(p.Drew("Ellipse", {x - r, y - r, x + r, y + r})) << Dump(p);
    // not squared: the horizontal radius follows the horizontal axis
    b->SetSquared(false);
    p.Draw();
    const int h = p.chart.BottomAxis()->ValueExtentInPixels(2);
    // Guards the next check: if both axes had the same scale, the squared and unsquared drawings
    // could not be told apart.
    EXPECT_NE(h, r);
    EXPECT_TRUE(p.Drew("Ellipse", {x - h, y - r, x + h, y + r})) << Dump(p);
    EXPECT_EQ(b->PointIndexAt(x + h - 2, y), 0);
    // Close to the corner of the box around the ellipse, where both distances are almost a full
    // radius, so the point is outside.
    EXPECT_EQ(b->PointIndexAt(x + h - 2, y + r - 2), -1);
}

namespace {

struct HitCase {
    const char *name;
    TSeriesPointerStyle style;
    // the mouse at the centre, near the top left corner, the bottom left corner, the
    // middle of the left edge and the middle of the top edge of the bubble's square
    bool centre, topLeft, bottomLeft, leftMiddle, topMiddle;
};

class BubbleHit : public ::testing::TestWithParam<HitCase> {};

} // namespace

// Each figure is hit inside its own outline: the corners of the bubble's square belong
// to a square, to the base of a triangle, and to no round or diamond figure.
TEST_P(BubbleHit, FollowsTheFigure)
{
    PlotChart p;
    auto *b = p.chart.AddSeriesOfClass<TBubbleSeries>();
    b->Pointer()->SetStyle(GetParam().style);
    b->AddBubble(5, 5, 3);
    p.Draw();
    // The mouse is placed 3 pixels inside the square, so that rounding at the very edge does not
    // decide the result.
    const int x = p.X(5), y = p.Y(5), r = p.chart.LeftAxis()->ValueExtentInPixels(3), in = 3;
    // Keeps the figure large against that inset. At r = 21 a corner position is 18 away both ways,
    // 648 against a squared radius of 441, so still clearly outside a circle.
    ASSERT_GT(r, 20);
    const auto hit = [&](int mx, int my) { return b->IsPointerHit(0, x, y, mx, my); };
    EXPECT_EQ(hit(x, y), GetParam().centre);
    EXPECT_EQ(hit(x - r + in, y - r + in), GetParam().topLeft);
    EXPECT_EQ(hit(x - r + in, y + r - in), GetParam().bottomLeft);
    EXPECT_EQ(hit(x - r + in, y), GetParam().leftMiddle);
    EXPECT_EQ(hit(x, y - r + in), GetParam().topMiddle);
}

// A triangle is hit at the two corners of its base and near its apex. RightTriangle has its base
// on the left edge, so both left corners hit and the top middle misses. Nothing misses even at the
// centre.
INSTANTIATE_TEST_SUITE_P(
    Figures, BubbleHit,
    ::testing::Values(HitCase{"Circle", Series::psCircle, true, false, false, true, true},
                      HitCase{"Hexagon", Series::psHexagon, true, false, false, true, true},
                      HitCase{"Rectangle", Series::psRectangle, true, true, true, true, true},
                      HitCase{"Triangle", Series::psTriangle, true, false, true, false, true},
                      HitCase{"DownTriangle", Series::psDownTriangle, true, true, false, false, true},
                      HitCase{"LeftTriangle", Series::psLeftTriangle, true, false, false, true, false},
                      HitCase{"RightTriangle", Series::psRightTriangle, true, true, true, true, false},
                      HitCase{"Diamond", Series::psDiamond, true, false, false, true, true},
                      HitCase{"Nothing", Series::psNothing, false, false, false, false, false}),
    [](const ::testing::TestParamInfo<HitCase> &c) { return std::string(c.param.name); });

// Only bubbles whose centres lie within the horizontal axis range are drawn, even when a
// big one just outside would reach in.
TEST(BubbleSeries, BubblesCentredBeyondTheAxisEdgesAreLeftOut)
{
    PlotChart p;
    auto *b = p.chart.AddSeriesOfClass<TBubbleSeries>();
    // With radius 3, this bubble would reach in to 2 and the one at 11 back to 8, so both would
    // show if overlap with the axis range decided.
    b->AddBubble(-1, 5, 3);
    b->AddBubble(5, 5, 1);
    b->AddBubble(11, 5, 3);
    p.chart.BottomAxis()->SetRange(0, 10);
    p.chart.LeftAxis()->SetRange(0, 10);
    p.Draw();
    const std::vector<Rec> drawn = p.Ops("Ellipse");
    ASSERT_EQ(drawn.size(), 1u) << Dump(p);
    // The middle of the ellipse's box is the bubble's centre, which shows that the one drawn is
    // the bubble at 5.
    EXPECT_EQ((drawn[0].Args[0] + drawn[0].Args[2]) / 2, p.X(5));
}

TEST(BubbleSeries, ExtremesIncludeTheRadiiAndZeroRadiusIsNeverHit)
{
    PlotChart p;
    auto *b = p.chart.AddSeriesOfClass<TBubbleSeries>();
    b->AddBubble(1, 4, 3);
    b->AddBubble(2, 1, 0.5);
    // The highest reach is 4 + 3 = 7. The lowest is 1 - 0.5 = 0.5, from the second bubble, because
    // the first goes down only to 1.
    EXPECT_EQ(b->LargestY(), 7);
    EXPECT_EQ(b->SmallestY(), 0.5);
    b->Pointer()->SetStyle(Series::psRectangle);
    b->AddBubble(5, 5, 0);
    p.Draw();
    // The mouse is exactly on the centre and the figure is a rectangle, the most generous case,
    // yet a radius of 0 leaves nothing to hit.
    EXPECT_EQ(b->IsPointerHit(2, p.X(5), p.Y(5), p.X(5), p.Y(5)), false);
    // A bubble takes its size from its radius value, so the pointer must not offer a size of its
    // own to change.
    EXPECT_FALSE(b->Pointer()->AllowChangeSize);
}
