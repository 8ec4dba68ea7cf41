// The chart component: titles, walls, drawing order, parts under the mouse, and
// rendered pictures of charts shaped like the program's graphs with pixel probes.
#include "chart/engine/TeeConst.h"
#include "platform/TypInfo.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using namespace charttest;

namespace {

// Keeps the text calls in drawing order, each in its printed form such as TextOut(188,1,'Main').
// Position and wording are thus matched in one comparison, and a shift of one pixel makes the
// match fail.
std::vector<std::string> TextsOf(const TRecordingCanvas &canvas)
{
    std::vector<std::string> r;
    for (const auto &rec : canvas.Records())
        if (rec.Op == "TextOut")
            r.push_back(rec.Call());
    return r;
}

// Looks for a whole call, not for a part of one, so the expected string has to carry the exact
// coordinates.
bool Contains(const std::vector<std::string> &v, const std::string &s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

} // namespace

// By hand: a title block starts at the chart rectangle's top plus its frame (1), is one
// 13-pixel line high, grows by the frame and keeps a margin of 5 + 1 below it.
TEST(ChartTitles, TitleAndSubTitleStackDownFootsStackUp)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    // The legend and the axes are switched off because both would take room from the chart
    // rectangle, and the expected edges below count title and foot space only.
    chart.Legend()->SetVisible(false);
    chart.Title()->SetTextLine("Main");
    chart.SubTitle()->SetTextLine("Sub");
    chart.Foot()->Text()->Add("F1");
    chart.Foot()->Text()->Add("F2");
    chart.SetAxisVisible(false);
    DrawOn(chart, canvas);
    const auto texts = TextsOf(canvas);
    // The x values follow from centring at 6 pixels a character: 'Main' is 24 wide, so (400 - 24)
    // / 2 = 188, and 'Sub' is 18 wide, which gives 191. The title block takes 1 + 13 + 1 + 6 = 21
    // pixels, so the sub-title's text starts at 21 + 1 = 22.
    EXPECT_TRUE(Contains(texts, "TextOut(188,1,'Main')"));
    EXPECT_TRUE(Contains(texts, "TextOut(191,22,'Sub')"));
    // two foot lines bottom-up, the last nearest the bottom edge
    EXPECT_TRUE(Contains(texts, "TextOut(194,274,'F1')"));
    // The last foot line ends at 287 + 13 = 300, the chart's height, and the line before it starts
    // 13 pixels higher, at 274.
    EXPECT_TRUE(Contains(texts, "TextOut(194,287,'F2')"));
    // Two blocks of 21 pixels each, title and sub-title, are taken off the top.
    EXPECT_EQ(chart.ChartRect.Top, 42);
    // This comes to 269: the two foot lines take 26 pixels and the margin with its frame takes 6.
    EXPECT_EQ(chart.ChartRect.Bottom, 301 - 6 - 26);
    // title colours: blue title, red italic foot
    for (const auto &rec : canvas.Records())
        if (rec.Op == "TextOut" && rec.Text == "Main")
            EXPECT_EQ(rec.FontColor, clBlue);
        else if (rec.Op == "TextOut" && rec.Text == "F1") {
            EXPECT_EQ(rec.FontColor, clRed);
            EXPECT_TRUE(rec.FontStyle.testFlag(Graphics::fsItalic));
        }
}

// Setting an empty line has to remove the text and not store one blank line. A stored blank line
// would make the count 1, and the title block could then still push the chart rectangle down.
TEST(ChartTitles, EmptyTextLineTakesNoSpace)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    chart.SetAxisVisible(false);
    chart.Title()->SetTextLine("x");
    // The title is filled first, so that the empty text has something to clear.
    chart.Title()->SetTextLine("");
    EXPECT_EQ(chart.Title()->Text()->Count(), 0);
    DrawOn(chart, canvas);
    EXPECT_EQ(chart.ChartRect.Top, 0);
    EXPECT_TRUE(TextsOf(canvas).empty());
}

// With a raised bevel the bevel's width takes the place of the pen's width in the layout. The two
// are given different values, 2 and 5, so that the result shows which one was used.
TEST(ChartTitles, BevelWidthIsTheFrameWidth)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    chart.SetAxisVisible(false);
    chart.Title()->SetTextLine("T");
    chart.Title()->SetBevel(ExtCtrls::bvRaised);
    chart.Title()->SetBevelWidth(2);
    chart.Title()->Pen()->SetWidth(5);
    DrawOn(chart, canvas);
    // top 2, line 13, frame 2 below, margin 5 + 2
    EXPECT_EQ(chart.ChartRect.Top, 2 + 13 + 2 + 5 + 2);
}

// Draws the same chart without and with a left legend and compares the title's centre. If the
// titles were placed first, they would be centred on the full width both times and the two centres
// would be equal.
TEST(ChartTitles, LeftLegendIsLaidOutBeforeTheTitles)
{
    double centres[2];
    for (int withLegend = 0; withLegend < 2; ++withLegend) {
        TRecordingCanvas canvas;
        TChart chart(nullptr);
        Prepare(chart, 400, 300);
        chart.Legend()->SetAlignment(Chart::laLeft);
        chart.Legend()->SetVisible(withLegend == 1);
        chart.Title()->SetTextLine("Title");
        auto *s = chart.AddSeriesOfClass<TLineSeries>();
        // The series gets a title and a point so that the legend has an entry to show and
        // therefore a width.
        s->SetTitle("Series");
        s->AddPointXY(0, 1);
        DrawOn(chart, canvas);
        // The bounds are read after the drawing, which is what lays the title out. Dividing by 2.0
        // keeps a half pixel that integer division would drop.
        centres[withLegend] = (chart.Title()->ShapeBounds.Left + chart.Title()->ShapeBounds.Right) / 2.0;
        if (withLegend) {
            EXPECT_GT(chart.Title()->ShapeBounds.Left, chart.Legend()->ShapeBounds.Right);
        }
    }
    EXPECT_GT(centres[1], centres[0]);
}

// Runs once with the wall at its full extent and once at half. Maroon serves as a marker: the
// wall's pen is given this colour so that its rectangle can be told from the other shapes on the
// canvas.
TEST(ChartWalls, TwoDBackWallDrawsOnlyItsFrameAndEndPositionHalves)
{
    for (int end : {100, 50}) {
        TRecordingCanvas canvas;
        TChart chart(nullptr);
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        chart.BackWall()->SetEndPosition(end);
        chart.BackWall()->Pen()->SetColor(clMaroon);
        chart.AddSeriesOfClass<TLineSeries>()->AddPointXY(0, 1);
        DrawOn(chart, canvas);
        const TRect &r = chart.ChartRect;
        std::vector<std::string> walls;
        for (const auto &rec : canvas.Records())
            if (rec.Op == "Rectangle" && rec.PenColor == clMaroon) {
                walls.push_back(rec.Call());
                // A clear brush means that the flat wall is an outline and leaves the panel behind
                // it unpainted.
                EXPECT_EQ(rec.BrushStyle, Graphics::bsClear);
            }
        // The full wall goes one pixel past the rectangle's bottom, since Rectangle leaves out its
        // right and bottom edges. At 50 the lower edge moves up by half the height: a rectangle
        // from 0 to 300 would end at 150, with no extra pixel.
        const int bottom = end == 100 ? r.Bottom + 1 : r.Bottom - (r.Bottom - r.Top) / 2;
        // Four ints of up to 11 characters, 14 characters of fixed text and the closing zero need
        // at most 59 bytes, so 80 are enough.
        char expected[80];
        std::snprintf(expected, sizeof expected, "Rectangle(%d,%d,%d,%d)", r.Left, r.Top, r.Right + 1, bottom);
        // Comparing whole lists also fixes the count: a second maroon rectangle would fail here
        // just as a missing one would.
        EXPECT_EQ(walls, std::vector<std::string>{expected}) << end;
    }
}

// The handler draws a vertical line in a colour of its own, and the last record on the canvas must
// be that line. Anything the chart painted after the handler would take its place.
TEST(ChartComponent, AfterDrawDrawsOverEverythingThroughTheCanvas)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 300, 200);
    chart.Title()->SetTextLine("T");
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->AddPointXY(0, 0);
    s->AddPointXY(10, 10);
    // The axis conversions are made inside the handler, when the chart has already been laid out
    // for this drawing. Called earlier, they would not yet know the final chart rectangle.
    chart.OnAfterDraw = [&](TObject *) {
        TCanvas3D &c = chart.Canvas();
        c.Pen().SetColor(clFuchsia);
        c.Line(chart.BottomAxis()->CalcXPixel(5), chart.LeftAxis()->CalcYPixel(0),
               chart.BottomAxis()->CalcXPixel(5), chart.LeftAxis()->CalcYPixel(10));
    };
    DrawOn(chart, canvas);
    const auto &recs = canvas.Records();
    // Guards the calls of back() below, which need a list that is not empty. The handler's line
    // alone leaves two records, a move and a line.
    ASSERT_GE(recs.size(), 2u);
    EXPECT_EQ(recs.back().Op, "LineTo");
    EXPECT_EQ(recs.back().PenColor, clFuchsia);
    EXPECT_EQ(recs.back().Args[0], chart.BottomAxis()->CalcXPixel(5));
}

// Goes through the parts from the title to the series, and then shows how a click handler changes
// what counts as a hit. All the points are worked out from the drawn layout, so the drawing has to
// come first.
TEST(ChartComponent, PartsUnderThePoint)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Title()->SetTextLine("Title");
    chart.Legend()->SetCheckBoxes(true);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->AddPointXY(0, 0);
    s->AddPointXY(10, 10);
    DrawOn(chart, canvas);
    const TRect &t = chart.Title()->ShapeBounds;
    EXPECT_EQ(chart.FindPartAtPoint(TPoint((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2), true).Part, Chart::cpTitle);
    const TRect &l = chart.Legend()->ShapeBounds;
    // Five pixels inside the legend's left edge and below the top of its items lies in the first
    // row, hence the expected index 0.
    const auto legend = chart.FindPartAtPoint(TPoint(l.Left + 5, chart.Legend()->ItemsTop() + 5), true);
    EXPECT_EQ(legend.Part, Chart::cpLegend);
    EXPECT_EQ(legend.PointIndex, 0);
    // a series without click events is no hit; the chart rectangle is
    const TPoint mid(chart.BottomAxis()->CalcXPixel(5), chart.LeftAxis()->CalcYPixel(5));
    EXPECT_EQ(chart.FindPartAtPoint(mid, true).Part, Chart::cpChartRect);
    // The free function reports the series even without handlers. The point at (5, 5) lies on the
    // line from (0, 0) to (10, 10), and index 0 is the point at which that segment starts.
    const auto any = Chart::PartAtPoint(chart, mid);
    EXPECT_EQ(any.Part, Chart::cpSeries);
    EXPECT_EQ(any.ASeries, s);
    EXPECT_EQ(any.PointIndex, 0);
    // with OnClickSeries the series is clickable; a handler that clears CancelMouse lets a zoom start
    TChartSeries *clicked = nullptr;
    chart.OnClickSeries = [&](TCustomChart *c, TChartSeries *series, int, TMouseButton, TShiftState, int, int) {
        clicked = series;
        c->CancelMouse = false;
    };
    chart.MousePressed(Controls::mbLeft, {}, mid.X, mid.Y);
    EXPECT_EQ(clicked, s);
    // The zoom is active only because the handler cleared CancelMouse. The test of a series' own
    // clicks further down leaves the flag alone, and there no zoom starts.
    EXPECT_TRUE(chart.Zoom()->Active);
    chart.MouseReleased(Controls::mbLeft, {}, mid.X, mid.Y);
}

// One gesture is followed along two ways: the axis handler receives the press, and a tool in the
// chart's list is told of the press, the move and the release.
TEST(ChartComponent, AxisClicksAndToolsSeeThePress)
{
    struct PressTool : TTeeCustomTool {
        PressTool() : TTeeCustomTool(nullptr) {}
        std::vector<int> kinds;
        // Keeps just the kind of each event. The expected list at the end relies on the order of
        // arrival: 0 for the press, 1 for the move and 2 for the release.
        void ChartMouseNotify(int kind, int, int, int, int) override { kinds.push_back(kind); }
    };
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    chart.Title()->SetTextLine("never clicked before drawing");
    // Before the first drawing the title has text but no laid-out bounds, so even the corner of
    // the chart must not count as a hit.
    EXPECT_FALSE(chart.Title()->Clicked(0, 0));
    auto *tool = new PressTool;
    chart.Tools().AddTool(tool);
    chart.AddSeriesOfClass<TLineSeries>()->AddPointXY(0, 0);
    DrawOn(chart, canvas);
    TChartAxis *clicked = nullptr;
    chart.OnClickAxis = [&](TCustomChart *, TChartAxis *a, TMouseButton, TShiftState, int, int) { clicked = a; };
    // One pixel left of the chart rectangle is where the left axis line runs, and half the height
    // keeps clear of the other axes.
    const int x = chart.ChartRect.Left - 1, y = (chart.ChartRect.Top + chart.ChartRect.Bottom) / 2;
    EXPECT_EQ(chart.FindPartAtPoint(TPoint(x, y), true).Part, Chart::cpAxis);
    chart.MousePressed(Controls::mbLeft, {}, x, y);
    chart.MouseMoved({}, x + 1, y);
    chart.MouseReleased(Controls::mbLeft, {}, x + 1, y);
    EXPECT_EQ(clicked, chart.LeftAxis());
    // A press taken by an axis handler must not begin a zoom, although the mouse moves before it
    // is released.
    EXPECT_FALSE(chart.Zoom()->Active);
    EXPECT_EQ(tool->kinds, (std::vector<int>{0, 1, 2}));
}

// An axis without a caption answers with a fixed name for its position, and a caption replaces
// that name as soon as it is set.
TEST(ChartComponent, AxisNamesWhenTheirTitlesAreEmpty)
{
    TChart chart(nullptr);
    // Each axis is paired with a pointer to its own message constant, so two swapped names would
    // show up, and a changed wording of the constants needs no change here.
    const std::pair<TChartAxis *, const std::string *> cases[] = {
        {chart.LeftAxis(), &TeeConst::TeeMsg_LeftAxis},   {chart.RightAxis(), &TeeConst::TeeMsg_RightAxis},
        {chart.TopAxis(), &TeeConst::TeeMsg_TopAxis},     {chart.BottomAxis(), &TeeConst::TeeMsg_BottomAxis},
        {chart.DepthAxis(), &TeeConst::TeeMsg_DepthAxis}, {chart.DepthTopAxis(), &TeeConst::TeeMsg_DepthTopAxis}};
    for (const auto &[axis, name] : cases)
        EXPECT_EQ(chart.GetAxisTitleOrName(axis), *name);
    chart.LeftAxis()->Title.SetCaption("Emissivity");
    EXPECT_EQ(chart.GetAxisTitleOrName(chart.LeftAxis()), "Emissivity");
}

// Each value set on the source is read back from a second chart. One setting is taken from each
// kind of part, so a part left out of Assign is noticed.
TEST(ChartComponent, AssignCopiesTitlesLegendAndWalls)
{
    TChart a(nullptr), b(nullptr);
    a.Title()->SetTextLine("Copied");
    a.Legend()->SetCheckBoxes(true);
    a.Legend()->SetAlignment(Chart::laBottom);
    a.BackWall()->SetColor(clYellow);
    a.SetColorPaletteIndex(5);
    b.Assign(&a);
    EXPECT_EQ(b.Title()->Text()->Strings(0), "Copied");
    EXPECT_TRUE(b.Legend()->CheckBoxes());
    EXPECT_EQ(b.Legend()->Alignment(), Chart::laBottom);
    EXPECT_EQ(b.BackWall()->Color(), clYellow);
    EXPECT_EQ(b.ColorPaletteIndex(), 5);
    // The index and the colour list are separate state. Copying the index alone would leave the
    // old colours in use, so both are compared.
    EXPECT_EQ(b.ColorPalette, TColorPalettes::PaletteColors(5));
}

// The parts must be reachable by name through the property information and must be the same
// objects that the methods return. A copy would make these pointer comparisons fail.
TEST(ChartComponent, TitlesLegendWallsAndZoomArePublished)
{
    TChart chart(nullptr);
    EXPECT_EQ(TypInfo::GetObjectProp(&chart, "Title"), chart.Title());
    EXPECT_EQ(TypInfo::GetObjectProp(&chart, "Foot"), chart.Foot());
    EXPECT_EQ(TypInfo::GetObjectProp(&chart, "BackWall"), chart.BackWall());
    EXPECT_EQ(TypInfo::GetObjectProp(&chart, "Zoom"), chart.Zoom());
    // An ordinal 1 stands for true here, and the enumeration below is set by the name of its
    // value. Both writes must arrive in the ordinary getters.
    TypInfo::SetOrdProp(chart.Legend(), "CheckBoxes", 1);
    EXPECT_TRUE(chart.Legend()->CheckBoxes());
    TypInfo::SetEnumProp(chart.Legend(), "Alignment", "laBottom");
    EXPECT_EQ(chart.Legend()->Alignment(), Chart::laBottom);
    // wall colours are stored only when they differ from the kind's own
    EXPECT_FALSE(TypInfo::IsStoredProp(chart.LeftWall(), "Color"));
    chart.LeftWall()->SetColor(clWhite);
    EXPECT_TRUE(TypInfo::IsStoredProp(chart.LeftWall(), "Color"));
    // The default stays what it was after the colour is changed, otherwise the stored test above
    // would compare the colour with itself. TColor has blue in the high byte, so 0x80FFFF is the
    // pale yellow that a picture shows as 0xFFFF80.
    EXPECT_EQ(chart.LeftWall()->DefaultColor(), TColor(0x80FFFF));
    EXPECT_FALSE(chart.RightWall()->Visible());
    EXPECT_TRUE(chart.BackWall()->Transparent());
}

// ---------------------------------------------------------------------------------
// Rendered pictures

namespace {

// The pictures saved here are for looking at. The checks read the image in memory, and the result
// of saving is not tested.
QString ScreenshotDir()
{
    return QString::fromStdString(ScratchFiles::KeptFolder("screenshots"));
}

// A chart like the program's result plots: two lines with circle pointers over a
// logarithmic left axis, title and sub-title, legend with check boxes at the right.
struct ProgramLikeChart {
    // The chart is built together with this struct, and the two series pointers are set in the
    // constructor, so they can be used only as long as the struct lives.
    TChart chart{nullptr};
    TLineSeries *a, *b;
    ProgramLikeChart()
    {
        chart.SetBounds(0, 0, 640, 420);
        chart.SetView3D(false);
        chart.SetColor(clWhite);
        chart.Legend()->SetCheckBoxes(true);
        chart.Title()->SetTextLine("Effective emissivity");
        chart.SubTitle()->SetTextLine("Cavity A, 1000 K");
        chart.LeftAxis()->SetLogarithmic(true);
        chart.LeftAxis()->SetAxisValuesFormat("0.00E+0");
        chart.LeftAxis()->Title.SetCaption("1 - emissivity");
        chart.BottomAxis()->Title.SetCaption("Wavelength, um");
        chart.BottomAxis()->SetAxisValuesFormat("0.0");
        a = chart.AddSeriesOfClass<TLineSeries>();
        b = chart.AddSeriesOfClass<TLineSeries>();
        a->SetTitle("Isothermal");
        b->SetTitle("Non-isothermal");
        a->SetSeriesColor(clRed);
        b->SetSeriesColor(clBlue);
        for (TLineSeries *s : {a, b}) {
            s->Pointer()->SetVisible(true);
            s->Pointer()->SetStyle(Series::psCircle);
        }
        // The values are all above zero, as a logarithmic axis needs. The first curve runs from
        // 0.001 to about 0.110 and the second from 0.002 to about 0.115. Their ratio falls from 2
        // to about 1.05, so the second stays above the first and the lines do not cross.
        for (int i = 0; i <= 10; ++i) {
            const double wl = 1 + i;
            a->AddPointXY(wl, 1e-3 * std::pow(1.6, i));
            b->AddPointXY(wl, 2e-3 * std::pow(1.5, i));
        }
    }
};

} // namespace

TEST(ChartPicture, ProgramLikeChartRendersWithAxisSeriesAndLegendColours)
{
    ProgramLikeChart p;
    QImage img = p.chart.RenderImage();
    ASSERT_FALSE(img.isNull());
    img.save(ScreenshotDir() + "/line-chart-log-legend.png");
    TChart &c = p.chart;
    // Masks the alpha byte off. What is left has red in the high byte, the reverse of TColor, so
    // blue reads 0x0000FF here.
    auto rgb = [&](int x, int y) { return img.pixel(x, y) & 0xFFFFFF; };
    // the series colour on its line between two pointers: the middle of a segment,
    // give or take the rounding of the rasterised line
    const int x0 = c.BottomAxis()->CalcXPixel(3), x1 = c.BottomAxis()->CalcXPixel(4);
    // The values are 0.00256 and 0.004096. The middle is taken between the pixels and not between
    // the values: the segment is straight on the picture, while the axis is logarithmic.
    const int y0 = c.LeftAxis()->CalcYPixel(1e-3 * std::pow(1.6, 2)), y1 = c.LeftAxis()->CalcYPixel(1e-3 * std::pow(1.6, 3));
    bool red = false;
    for (int dy = -1; dy <= 1; ++dy)
        red = red || rgb((x0 + x1) / 2, (y0 + y1) / 2 + dy) == 0xFF0000u;
    EXPECT_TRUE(red);
    // the pointer's fill at a data point
    EXPECT_EQ(rgb(c.BottomAxis()->CalcXPixel(6), c.LeftAxis()->CalcYPixel(2e-3 * std::pow(1.5, 5))), 0x0000FFu);
    // the left axis line, black, just left of the chart rectangle
    EXPECT_EQ(rgb(c.ChartRect.Left - 1, (c.ChartRect.Top + c.ChartRect.Bottom) / 2), 0x000000u);
    // legend symbol of the second series: its line through the symbol's middle in blue
    const TLegendItem &item = c.Legend()->Items()[1];
    EXPECT_EQ(rgb((item.SymbolRect.Left + item.SymbolRect.Right) / 2,
                  (item.SymbolRect.Top + item.SymbolRect.Bottom) / 2),
              0x0000FFu);
}

TEST(ChartPicture, HiddenSeriesAndZoomRectangle)
{
    ProgramLikeChart p;
    // A press before any drawing must do no harm to what follows. It is released at the same
    // point, so that no drag is left open for the steps below.
    p.chart.MousePressed(Controls::mbLeft, {}, 0, 0); // lays nothing out yet; draw first
    p.chart.MouseReleased(Controls::mbLeft, {}, 0, 0);
    QImage first = p.chart.RenderImage();
    // uncheck the first series by its check box and drag a zoom rectangle
    TChartLegend *l = p.chart.Legend();
    // The offsets aim at the inside of the first row's check box: 6 pixels in from its left edge
    // and slightly below the middle of the row.
    p.chart.MousePressed(Controls::mbLeft, {}, l->CheckBoxX() + 6, l->ItemsTop() + l->ItemHeight() / 2 + 2);
    p.chart.MouseReleased(Controls::mbLeft, {}, l->CheckBoxX() + 6, l->ItemsTop() + l->ItemHeight() / 2 + 2);
    EXPECT_FALSE(p.a->Active());
    // This is a copy, so the same area is counted in both pictures, even though the next rendering
    // lays the chart out again.
    const TRect r = p.chart.ChartRect;
    p.chart.MousePressed(Controls::mbLeft, {}, r.Left + 40, r.Top + 40);
    p.chart.MouseMoved({}, r.Left + 200, r.Top + 150);
    // Rendered while the button is still down, so that the picture contains the zoom rectangle as
    // it is being dragged.
    QImage dragging = p.chart.RenderImage();
    dragging.save(ScreenshotDir() + "/line-chart-hidden-series-zoom-drag.png");
    EXPECT_NE(first, dragging);
    // The unchecked series (red) leaves the plot area; the other one (blue) stays.
    const auto inPlot = [&](const QImage &img, QRgb rgb) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += (img.pixel(x, y) & 0xFFFFFFu) == rgb;
        return n;
    };
    EXPECT_GT(inPlot(first, 0xFF0000u), 0);
    // The blue count below is the counterpart to this zero: without it, a picture with no series
    // at all would pass too.
    EXPECT_EQ(inPlot(dragging, 0xFF0000u), 0);
    EXPECT_GT(inPlot(dragging, 0x0000FFu), 0);
    // Released at the last point of the drag, 160 pixels right of the start and 110 below it. The
    // drag runs right and down, which makes the chart zoom in.
    p.chart.MouseReleased(Controls::mbLeft, {}, r.Left + 200, r.Top + 150);
    EXPECT_TRUE(p.chart.Zoomed);
    p.chart.RenderImage().save(ScreenshotDir() + "/line-chart-zoomed.png");
}

// Three series kinds share one chart, and their colours differ so that the area's fill can be
// recognised by its pixel.
TEST(ChartPicture, AreaPointAndFastLineKinds)
{
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 640, 420);
    chart.SetView3D(false);
    chart.Title()->SetTextLine("Area, point and fast line");
    chart.Legend()->SetAlignment(Chart::laBottom);
    auto *area = chart.AddSeriesOfClass<TAreaSeries>();
    auto *points = chart.AddSeriesOfClass<TPointSeries>();
    auto *fast = chart.AddSeriesOfClass<TFastLineSeries>();
    area->SetSeriesColor(clTeal);
    points->SetSeriesColor(clMaroon);
    fast->SetSeriesColor(clNavy);
    for (int i = 0; i <= 20; ++i) {
        area->AddPointXY(i, 5 + 3 * std::sin(i / 3.0));
        points->AddPointXY(i, 4 + 2 * std::cos(i / 2.0));
        fast->AddPointXY(i, 2 + std::sin(i));
    }
    points->Pointer()->SetStyle(Series::psTriangle);
    QImage img = chart.RenderImage();
    ASSERT_FALSE(img.isNull());
    img.save(ScreenshotDir() + "/area-point-fastline.png");
    // inside the area, just above the bottom axis, between the outlines at the points
    const int x = (chart.BottomAxis()->CalcXPixel(10) + chart.BottomAxis()->CalcXPixel(11)) / 2;
    EXPECT_EQ(img.pixel(x, chart.LeftAxis()->IEndPos() - 3) & 0xFFFFFF, 0x008080u); // teal as RGB
}

// Counts colours over the whole picture instead of probing single pixels, since the 3D view moves
// the walls and series away from their flat positions.
TEST(ChartPicture, ThreeDimensionalAreaWithWalls)
{
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 640, 420);
    chart.SetView3D(true);
    chart.Title()->SetTextLine("3D area and line");
    auto *area = chart.AddSeriesOfClass<TAreaSeries>();
    auto *line = chart.AddSeriesOfClass<TLineSeries>();
    area->SetSeriesColor(clTeal);
    line->SetSeriesColor(clRed);
    line->SetLineHeight(6);
    for (int i = 0; i <= 12; ++i) {
        area->AddPointXY(i, 5 + 3 * std::sin(i / 3.0));
        line->AddPointXY(i, 3 + std::cos(i / 2.0));
    }
    QImage img = chart.RenderImage();
    ASSERT_FALSE(img.isNull());
    img.save(ScreenshotDir() + "/three-d-area-line.png");
    // the walls: the pale yellow left wall and the white bottom wall show
    int leftWall = 0, teal = 0;
    // Reading every second pixel in both directions takes about a quarter of them. The limits 50
    // and 500 therefore stand for some 200 and 2000 pixels of the picture.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const unsigned p = img.pixel(x, y) & 0xFFFFFF;
            leftWall += p == 0xFFFF80u;
            teal += p == 0x008080u;
        }
    EXPECT_GT(leftWall, 50);
    EXPECT_GT(teal, 500);
}

// A series' own click events make it clickable; a double click goes to OnDblClick
// when that is assigned, else to OnClick, and the chart's OnClickSeries still follows.
TEST(ChartComponent, SeriesOwnClickAndDoubleClick)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->AddPointXY(0, 0);
    s->AddPointXY(10, 10);
    s->AddPointXY(20, 0);
    DrawOn(chart, canvas);
    // The peak of the line, where two segments meet. The hit must name the point itself, index 1,
    // and not the start of the first segment, index 0.
    const TPoint second(chart.BottomAxis()->CalcXPixel(10), chart.LeftAxis()->CalcYPixel(10));
    // First the state without handlers: the pixel is on the line, yet the hit falls through to the
    // chart rectangle.
    EXPECT_FALSE(s->HasClickEvents());
    EXPECT_EQ(chart.FindPartAtPoint(second, true).Part, Chart::cpChartRect);

    std::vector<std::string> calls;
    s->OnClick = [&](TChartSeries *series, int index, TMouseButton b, TShiftState, int x, int y) {
        EXPECT_EQ(series, s);
        EXPECT_EQ(b, Controls::mbLeft);
        EXPECT_EQ(x, second.X);
        EXPECT_EQ(y, second.Y);
        calls.push_back("click " + std::to_string(index));
    };
    EXPECT_TRUE(s->HasClickEvents());
    const auto part = chart.FindPartAtPoint(second, true);
    EXPECT_EQ(part.Part, Chart::cpSeries);
    EXPECT_EQ(part.PointIndex, 1);
    // Set beside the series' own handler to show that both are called, with the same index and the
    // series first.
    chart.OnClickSeries = [&](TCustomChart *, TChartSeries *, int index, TMouseButton, TShiftState, int, int) {
        calls.push_back("chart " + std::to_string(index));
    };
    chart.MousePressed(Controls::mbLeft, {}, second.X, second.Y);
    chart.MouseReleased(Controls::mbLeft, {}, second.X, second.Y);
    // without OnDblClick a double click is a click
    chart.MousePressed(Controls::mbLeft, TShiftState{Controls::ssDouble}, second.X, second.Y);
    chart.MouseReleased(Controls::mbLeft, {}, second.X, second.Y);
    s->OnDblClick = [&](TChartSeries *, int index, TMouseButton, TShiftState shift, int, int) {
        EXPECT_TRUE(shift.Contains(Controls::ssDouble));
        calls.push_back("double " + std::to_string(index));
    };
    chart.MousePressed(Controls::mbLeft, TShiftState{Controls::ssDouble}, second.X, second.Y);
    chart.MouseReleased(Controls::mbLeft, {}, second.X, second.Y);
    chart.MousePressed(Controls::mbLeft, {}, second.X, second.Y);
    chart.MouseReleased(Controls::mbLeft, {}, second.X, second.Y);
    // Four presses give two entries each: a click, a double click without its own handler, a
    // double click with one, and a click again. The last pair shows that OnDblClick does not take
    // over single clicks.
    EXPECT_EQ(calls, (std::vector<std::string>{"click 1", "chart 1", "click 1", "chart 1", "double 1", "chart 1",
                                               "click 1", "chart 1"}));
    // None of the handlers cleared CancelMouse, so the presses were used up by the series and
    // started no zoom.
    EXPECT_FALSE(chart.Zoom()->Active);
}

// Series legend symbols are drawn through the axis panel's hooks: the chart answers
// the legend's colour as the symbols' background and, while the legend draws, its
// symbol pen unless the symbol keeps the series' pen.
TEST(ChartComponent, LegendSymbolsSeeTheLegendBackgroundAndPen)
{
    // A line series that notes what the panel answers at the moment its symbol is painted, and
    // then paints as usual. The pen has to be read inside the call because the panel holds it only
    // while the legend draws.
    struct SymbolSpy : TLineSeries {
        explicit SymbolSpy(TComponent *owner) : TLineSeries(owner) {}
        std::vector<std::pair<TChartPen *, TColor>> seen;
        void PaintLegendSymbol(int ValueIndex, const TRect &R) override
        {
            TCustomAxisPanel *panel = ParentChart();
            seen.emplace_back(panel->LegendSymbolPen(), panel->LegendSymbolBackColor());
            TLineSeries::PaintLegendSymbol(ValueIndex, R);
        }
    };
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    // Made without an owner, so the test deletes it itself at the end, while the chart still
    // exists.
    auto *s = new SymbolSpy(nullptr);
    s->SetParentChart(&chart);
    s->AddPointXY(0, 0);
    s->AddPointXY(1, 1);
    chart.Legend()->SetColor(clYellow);
    // The hooks are asked through the base class, the same view that the spy has of its chart.
    TCustomAxisPanel &panel = chart;
    EXPECT_EQ(panel.LegendSymbolBackColor(), clYellow);

    DrawOn(chart, canvas);
    // one series: the legend lists its two points
    ASSERT_EQ(s->seen.size(), 2u);
    for (const auto &[pen, back] : s->seen) {
        EXPECT_EQ(pen, nullptr); // the default pen: the series frames its symbol
        EXPECT_EQ(back, clYellow);
    }

    chart.Legend()->Symbol()->SetDefaultPen(false);
    chart.Legend()->Symbol()->Pen()->SetColor(clLime);
    chart.Legend()->SetColor(clAqua);
    // Drops the notes of the first drawing, so that the count of two below belongs to the second
    // one alone.
    s->seen.clear();
    DrawOn(chart, canvas);
    ASSERT_EQ(s->seen.size(), 2u);
    for (const auto &[pen, back] : s->seen) {
        EXPECT_EQ(pen, chart.Legend()->Symbol()->Pen());
        EXPECT_EQ(back, clAqua);
    }
    EXPECT_EQ(panel.LegendSymbolPen(), nullptr); // forgotten once the legend is drawn
    delete s;
}

// A legend symbol drawn into a rectangle near the end of the int range has its line in
// the rectangle's middle, as the exact sum gives it.
TEST(ChartComponent, LegendSymbolLinesOfHugeRectanglesAreInTheirMiddle)
{
    const int most = std::numeric_limits<int>::max();
    // In the first two cases Top + Bottom does not fit an int: 1073741833 + 1073741853 is
    // 2147483686, with its middle at 1073741843. In the third the sum is only -1, but the height,
    // Bottom - Top, is too large for an int. Neither short formula for the middle works for all
    // three.
    struct Case {
        const char *name;
        TRect r;
    } cases[] = {{"near the end", TRect(0, most / 2 + 10, 20, most / 2 + 30)},
                 {"at the end", TRect(0, most - 20, 20, most)},
                 {"over the range", TRect(0, std::numeric_limits<int>::min(), 20, most)}};
    for (const Case &c : cases)
        for (const bool fast : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fast ? ", fast line" : ", line"));
            TRecordingCanvas canvas;
            TChart chart(nullptr);
            Prepare(chart, 400, 300);
            // Both branches are cast to the base class to give the conditional one type. The line
            // and the fast line go through the same steps because each kind has its own symbol to
            // draw.
            TChartSeries *s = fast ? static_cast<TChartSeries *>(new TFastLineSeries(nullptr))
                                   : static_cast<TChartSeries *>(new TLineSeries(nullptr));
            s->SetParentChart(&chart);
            s->SetSeriesColor(clLime);
            s->AddPointXY(0, 1);
            DrawOn(chart, canvas);
            // Removes the chart's own lines, so that the moves and lines checked below come from
            // the symbol alone. The canvas is still attached after DrawOn and records the direct
            // call.
            canvas.Clear();
            s->PaintLegendSymbol(-1, c.r);
            // Computed in 64 bits, where neither the sum nor the result can overflow. For the full
            // range the sum is -1, and division towards zero gives 0.
            const long long middle = (static_cast<long long>(c.r.Top) + c.r.Bottom) / 2;
            bool seen = false;
            for (const auto &rec : canvas.Records())
                if (rec.Op == "MoveTo" || rec.Op == "LineTo") {
                    EXPECT_EQ(rec.Args[1], middle) << rec.Op;
                    seen = true;
                }
            // Without this the test would also pass when the symbol drew no line and the loop
            // compared nothing.
            EXPECT_TRUE(seen);
            delete s;
        }
}

// In 3D a side wall's visible gradient fills the wall's plane: the canvas is clipped
// to the bounds of the plane's four projected corners while the gradient paints.
TEST(ChartWalls, SideWallGradientFillsTheProjectedPlane)
{
    // Takes the first four numbers of each clip record, which are its left, top, right and bottom.
    auto clipsOf = [](const TRecordingCanvas &canvas) {
        std::vector<std::vector<int>> r;
        for (const auto &rec : canvas.Records())
            if (rec.Op == "ExtSelectClipRgn")
                r.push_back(std::vector<int>(rec.Args.begin(), rec.Args.begin() + 4));
        return r;
    };
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.SetView3D(true);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->AddPointXY(0, 0);
    s->AddPointXY(10, 10);
    TChartLeftWall *w = chart.LeftWall();
    // Made opaque before the first drawing, so that the gradient is the single difference between
    // the two.
    w->SetTransparent(false);
    DrawOn(chart, canvas);
    const auto plain = clipsOf(canvas);

    w->Gradient()->SetVisible(true);
    DrawOn(chart, canvas);
    const TRect &r = chart.ChartRect;
    TCanvas3D &c = chart.Canvas();
    // The wall reaches below the chart rectangle by the thickness of the bottom wall. Leaving this
    // out would put the two lower corners too high.
    const int end = r.Bottom + chart.WallSizeForAxis(chart.BottomAxis());
    const TPoint q[4] = {c.ProjectPoint(r.Left, r.Top, 0), c.ProjectPoint(r.Left, r.Top, chart.Width3D),
                         c.ProjectPoint(r.Left, end, chart.Width3D), c.ProjectPoint(r.Left, end, 0)};
    // The slanted plane is not a rectangle on the screen, so its bounds are gathered from all four
    // corners. Starting from the first corner avoids an artificial start value that might win the
    // comparison.
    int l = q[0].X, t = q[0].Y, rt = q[0].X, b = q[0].Y;
    for (const TPoint &p : q) {
        l = std::min(l, p.X);
        t = std::min(t, p.Y);
        rt = std::max(rt, p.X);
        b = std::max(b, p.Y);
    }
    ASSERT_GT(rt - l, 1); // the plane is seen at a slant, not edge on
    const auto clips = clipsOf(canvas);
    // The gradient adds exactly one clip. The others occur in the plain drawing as well and cannot
    // be mistaken for it.
    EXPECT_EQ(clips.size(), plain.size() + 1);
    bool found = false;
    // Left and top must match exactly, while right and bottom may differ by one, depending on
    // whether the last pixel counts as inside.
    for (const auto &k : clips)
        found |= k[0] == l && k[1] == t && std::abs(k[2] - rt) <= 1 && std::abs(k[3] - b) <= 1;
    EXPECT_TRUE(found) << l << "," << t << "," << rt << "," << b;
}

// A rectangle pointer in 3D is a solid: its front face at the series' start depth
// and its top and side faces running back to the end depth.
TEST(SeriesPointer, ThreeDimensionalRectangleIsASolid)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.SetView3D(true);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->SetSeriesColor(clRed);
    s->Pointer()->SetVisible(true);
    s->Pointer()->SetStyle(Series::psRectangle);
    s->Pointer()->SetHorizSize(4);
    s->Pointer()->SetVertSize(4);
    s->AddPointXY(5, 5);
    DrawOn(chart, canvas);
    // With equal depths the solid would be flat, and the front and back corners below would
    // coincide.
    ASSERT_LT(s->StartZ, s->EndZ);
    TCanvas3D &c = chart.Canvas();
    const int x = chart.BottomAxis()->CalcXPixel(5), y = chart.LeftAxis()->CalcYPixel(5);
    // every corner of the solid, projected: the front four at StartZ, the back four at EndZ
    std::vector<std::pair<int, int>> corners;
    // Depth is the outer loop, so entries 0 to 3 are the front corners and 4 to 7 the back ones.
    // The counting below splits the list at 4. The offset 4 is the pointer size set above.
    for (int z : {s->StartZ, s->EndZ})
        for (int px : {x - 4, x + 4})
            for (int py : {y - 4, y + 4}) {
                const TPoint p = c.ProjectPoint(px, py, z);
                corners.emplace_back(p.X, p.Y);
            }
    // the pointer's faces: polygons or rectangles in the pointer's (red) fill
    std::set<std::pair<int, int>> drawn;
    int faces = 0;
    for (const auto &rec : canvas.Records()) {
        // Rectangles are recognised by the red fill. Polygons pass whatever their brush colour and
        // are judged by their place instead.
        if (rec.BrushColor != clRed && rec.Op != "Polygon")
            continue;
        if (rec.Op == "Polygon") {
            bool inside = true;
            // A face can lie no further from the point than half the pointer, 4, plus the shift
            // caused by depth, plus 2 for rounding. With an end depth of 10 that would be 16
            // pixels. One corner outside rules the whole polygon out.
            for (size_t i = 0; i + 1 < rec.Args.size(); i += 2)
                inside &= std::abs(rec.Args[i] - x) <= 4 + std::abs(s->EndZ) + 2 &&
                          std::abs(rec.Args[i + 1] - y) <= 4 + std::abs(s->EndZ) + 2;
            if (!inside)
                continue;
            ++faces;
            for (size_t i = 0; i + 1 < rec.Args.size(); i += 2)
                drawn.insert({rec.Args[i], rec.Args[i + 1]});
        } else if (rec.Op == "Rectangle") {
            ++faces;
            drawn.insert({rec.Args[0], rec.Args[1]});
            // Right and bottom are exclusive: a rectangle recorded as 96 to 105 has its last pixel
            // at 104, and that is the corner to compare.
            drawn.insert({rec.Args[2] - 1, rec.Args[3] - 1});
        }
    }
    EXPECT_GE(faces, 3); // front, top and side
    // the front face's corners and at least two back corners are reached
    int front = 0, back = 0;
    // Each corner counts once at most, however many faces touch it, and one pixel of rounding is
    // allowed.
    for (size_t i = 0; i < corners.size(); ++i) {
        bool hit = false;
        for (const auto &d : drawn)
            hit |= std::abs(d.first - corners[i].first) <= 1 && std::abs(d.second - corners[i].second) <= 1;
        (i < 4 ? front : back) += hit;
    }
    // A top and a side face that share an edge touch three front and three back corners between
    // them. The front limit asks for all three, the back limit leaves room for one to be missed.
    EXPECT_GE(front, 3);
    EXPECT_GE(back, 2);
}

// An HTML title of two lines draws them one line height apart, as a plain title does.
TEST(ChartTitles, HtmlTitleLinesAreDrawnOneBelowTheOther)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    chart.SetAxisVisible(false);
    // The lines are added one by one, so the break between them comes from the text list and not
    // from a tag.
    chart.Title()->Text()->Clear();
    chart.Title()->Text()->Add("<b>First</b>");
    chart.Title()->Text()->Add("Second");
    chart.Title()->SetTextFormat(TeCanvas::ttfHtml);
    DrawOn(chart, canvas);
    // These point into the canvas's own records and hold only until it is cleared or drawn on
    // again.
    const TRecordingCanvas::TRecord *first = nullptr, *second = nullptr;
    for (const auto &rec : canvas.Records())
        if (rec.Op == "TextOut" && rec.Text == "First")
            first = &rec;
        else if (rec.Op == "TextOut" && rec.Text == "Second")
            second = &rec;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Args[1] - first->Args[1], 13);
    // Both lines begin at the same x although their lengths differ, 5 and 6 characters. Lines
    // centred one by one would start 3 pixels apart.
    EXPECT_EQ(second->Args[0], first->Args[0]);
}
