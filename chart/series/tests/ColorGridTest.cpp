// The colour grid: cells at the pixels their X and Z give, coloured by Y, holes for
// null points, hits answering the cell's point, and the stored chart.
#include "chart/series/TeeSurfa.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

// A 400 by 300 chart with one colour grid, drawn on a canvas that records its operations instead
// of painting. Tests add points, set the axis ranges, call Draw and then compare the recorded
// arguments with the pixels X and Y give. Ask for pixels after drawing, as the tests here do, so
// that they belong to the axes just drawn.
struct GridChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    TColorGridSeries *s;
    GridChart()
    {
        TeeStore::RegisterChartClasses();
        TeeSurfa::Register();
        Prepare(chart, 400, 300);
        // The legend and the grid pen are switched off so that the records hold little besides the
        // cells; the test of the grid lines turns the pen on again.
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<TColorGridSeries>();
        s->Pen.SetVisible(false);
    }
    void Draw() { DrawOn(chart, canvas); }
    int X(double v) const { return chart.BottomAxis()->CalcXPixel(v); }
    // The vertical axis of the map carries the Z values, so callers pass a Z here. The Y value of
    // a point decides its colour, not its place.
    int Y(double v) const { return chart.LeftAxis()->CalcYPixel(v); }
    // The cells drawn, as filled rectangles of a brush colour.
    std::vector<Rec> Cells(TColor color) const
    {
        // Requiring a solid brush leaves out rectangles that are outlines only. The records are
        // copied, so the result survives a later Draw.
        std::vector<Rec> r;
        for (const Rec &rec : canvas.Records())
            if (rec.Op == "Rectangle" && rec.BrushColor == color && rec.BrushStyle == Graphics::bsSolid)
                r.push_back(rec);
        return r;
    }
};

} // namespace

TEST(ColorGrid, CellsSpanFromTheirPointToTheNextColumnAndRow)
{
    GridChart g;
    // Without this the colours would be computed from the values and the ones given to the points
    // would not show.
    g.s->SetUseColorRange(false);
    // distinct colours of their own make each cell recognisable
    const TColor colors[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x00FFFF, 0xFF00FF, 0xFFFF00}};
    for (int z = 1; z <= 2; ++z)
        for (int x = 1; x <= 3; ++x)
            g.s->AddXYZ(x, x * z, z, {}, colors[z - 1][x - 1]);
    g.chart.BottomAxis()->SetRange(1, 4);
    g.chart.LeftAxis()->SetRange(1, 3);
    g.Draw();
    EXPECT_DOUBLE_EQ(g.s->SmallestX(), 1);
    // The last column has no next one to reach to, so it is one unit wide: X runs from 1 to 3 and
    // the extent ends at 3 + 1 = 4. In the same way two rows end at 3.
    EXPECT_DOUBLE_EQ(g.s->LargestX(), 4);
    EXPECT_DOUBLE_EQ(g.s->LargestY(), 3);
    for (int z = 1; z <= 2; ++z)
        for (int x = 1; x <= 3; ++x) {
            const std::vector<Rec> cells = g.Cells(colors[z - 1][x - 1]);
            ASSERT_EQ(cells.size(), 1u) << x << "," << z;
            // The order is left, top, right, bottom. A higher Z lies higher on the screen, so the
            // top edge comes from z + 1: the cell at x = 2, z = 1 is X(2), Y(2), X(3), Y(1).
            EXPECT_EQ(cells[0].Args, (std::vector<int>{g.X(x), g.Y(z + 1), g.X(x + 1), g.Y(z)})) << x << "," << z;
        }
    // a null point leaves a hole
    g.s->SetPointColor(4, clNone);
    g.Draw();
    EXPECT_TRUE(g.Cells(colors[1][1]).empty());
    // The neighbour to the right is still drawn once, so the hole takes away no other cell.
    EXPECT_EQ(g.Cells(colors[1][2]).size(), 1u);
}

TEST(ColorGrid, OneCellIsOneUnitAndCentredPointsSitInTheMiddle)
{
    GridChart g;
    g.s->AddXYZ(5, 1, 5);
    EXPECT_DOUBLE_EQ(g.s->SmallestX(), 5);
    EXPECT_DOUBLE_EQ(g.s->LargestX(), 6);
    // Centring moves the cell half a unit back without changing its size: 5 to 6 becomes 4.5 to
    // 5.5, in both directions.
    g.s->SetCenteredPoints(true);
    EXPECT_DOUBLE_EQ(g.s->SmallestX(), 4.5);
    EXPECT_DOUBLE_EQ(g.s->LargestX(), 5.5);
    EXPECT_DOUBLE_EQ(g.s->SmallestY(), 4.5);
    EXPECT_DOUBLE_EQ(g.s->LargestY(), 5.5);
    g.chart.BottomAxis()->SetRange(4, 6);
    g.chart.LeftAxis()->SetRange(4, 6);
    g.Draw();
    const std::vector<Rec> cells = g.Cells(g.s->PointColor(0));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].Args, (std::vector<int>{g.X(4.5), g.Y(5.5), g.X(5.5), g.Y(4.5)}));
}

TEST(ColorGrid, ColourComesFromTheValueThroughTheRange)
{
    GridChart g;
    // The values 0, 100 and 50 are the lowest, the highest and the exact middle, so they must get
    // the two end colours of the range and the colour at (50 - 0) / (100 - 0) = 0.5. The fourth
    // corner of this 2 by 2 grid has no point.
    g.s->AddXYZ(1, 0, 1);
    g.s->AddXYZ(2, 100, 1);
    g.s->AddXYZ(1, 50, 2);
    g.Draw();
    EXPECT_EQ(g.Cells(TColor(0xFFFFFF)).size(), 1u);
    EXPECT_EQ(g.Cells(TColor(0x800000)).size(), 1u);
    EXPECT_EQ(g.Cells(g.s->RangeColor(0.5)).size(), 1u);
}

TEST(ColorGrid, GridLinesEveryNthRowAndColumn)
{
    GridChart g;
    g.s->Pen.SetVisible(true);
    // An unusual colour tells these lines from those of the axes and walls in the records.
    g.s->Pen.SetColor(0x0A0B0C);
    g.s->SetXGridEvery(2);
    g.s->SetZGridEvery(0);
    // An interval of 0 is raised to 1, so a line is drawn for each row.
    EXPECT_EQ(g.s->ZGridEvery(), 1);
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 4; ++x)
            g.s->AddXYZ(x, x + z, z);
    g.chart.BottomAxis()->SetRange(1, 5);
    g.chart.LeftAxis()->SetRange(1, 4);
    g.Draw();
    int horizontal = 0, vertical = 0;
    const std::vector<Rec> &recs = g.canvas.Records();
    // A line is a MoveTo directly followed by a LineTo, and the pen colour is read from the
    // LineTo. Writing the bound as i + 1 < size keeps it right for an empty list, where size - 1
    // would wrap around.
    for (std::size_t i = 0; i + 1 < recs.size(); ++i)
        if (recs[i].Op == "MoveTo" && recs[i + 1].Op == "LineTo" && recs[i + 1].PenColor == 0x0A0B0C) {
            // Equal Y at both ends means horizontal, equal X means vertical; the comparisons add 0
            // or 1.
            horizontal += recs[i].Args[1] == recs[i + 1].Args[1];
            vertical += recs[i].Args[0] == recs[i + 1].Args[0];
        }
    // Three rows with an interval of 1 give 3 horizontal lines, and four columns with an interval
    // of 2 give 2 vertical ones.
    EXPECT_EQ(horizontal, 3);
    EXPECT_EQ(vertical, 2);
}

TEST(ColorGrid, HitAnswersTheCellsPoint)
{
    GridChart g;
    for (int z = 1; z <= 2; ++z)
        for (int x = 1; x <= 3; ++x)
            g.s->AddXYZ(x, x * z, z);
    // The axes reach beyond the grid, which spans 1 to 4 and 1 to 3, so that there are pixels to
    // hit outside it.
    g.chart.BottomAxis()->SetRange(0, 5);
    g.chart.LeftAxis()->SetRange(0, 4);
    g.Draw();
    // The position 2.5, 2.5 lies in the cell that starts at x = 2, z = 2, whose point has index (2
    // - 1) * 3 + (2 - 1) = 4.
    EXPECT_EQ(g.s->PointIndexAt(g.X(2.5), g.Y(2.5)), 4);
    EXPECT_EQ(g.s->PointIndexAt(g.X(1.2), g.Y(1.1)), 0);
    // 4.5 is past the end of the last column at 4, and 0.5 below lies before the first column;
    // both answer -1.
    EXPECT_EQ(g.s->PointIndexAt(g.X(4.5), g.Y(1.5)), -1);
    EXPECT_EQ(g.s->PointIndexAt(g.X(0.5), g.Y(1.5)), -1);
    g.s->SetIrregularGrid(true);
    g.s->ClearPoints();
    // Uneven columns: the one at 1 reaches to 5, so x = 3 belongs to it although it is two units
    // from its point. In the second row that is index 3 + 1 = 4, which a fixed width of one unit
    // would miss.
    const double xs[] = {0, 1, 5};
    for (int z = 1; z <= 2; ++z)
        for (double x : xs)
            g.s->AddXYZ(x, x + z, z);
    g.Draw();
    EXPECT_EQ(g.s->PointIndexAt(g.X(3), g.Y(2.2)), 4);
}

TEST(ColorGrid, RegisteredAndStored)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    kindchecks::ExpectRegistered({"TColorGridSeries", "Color Grid", "3D", "TColorGridEditor", 1});
    // Both stored forms, binary and text, go through the same round trip with a new chart each
    // time.
    for (bool asText : {false, true}) {
        TChart original(nullptr);
        auto *s = static_cast<TColorGridSeries *>(
            Chart::CreateNewSeries(&original, &original, TeeClassOf<TColorGridSeries>()));
        s->AddXYZ(1, 2, 3);
        s->SetCenteredPoints(true);
        s->SetXGridEvery(3);
        s->SetDrawPlane3D(TeCanvas::cpY);
        s->Frame()->SetVisible(true);
        const std::string first = kindchecks::Written(original, asText);
        TChart loaded(nullptr);
        kindchecks::Read(first, loaded);
        auto *s2 = dynamic_cast<TColorGridSeries *>(loaded.SeriesAt(0));
        ASSERT_NE(s2, nullptr);
        EXPECT_TRUE(s2->CenteredPoints());
        EXPECT_EQ(s2->XGridEvery(), 3);
        EXPECT_EQ(s2->DrawPlane3D(), TeCanvas::cpY);
        EXPECT_TRUE(s2->Frame()->Visible());
        EXPECT_EQ(s2->PointCount(), 1);
        // Writing the loaded chart again must give the same bytes, which also covers the
        // properties not compared one by one above.
        EXPECT_EQ(kindchecks::Written(loaded, asText), first);
    }
}

TEST(ColorGrid, PictureGivesOneCentredPointPerPixel)
{
    GridChart g;
    TBitmap picture(3, 2);
    const TColor colors[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x00FFFF, 0xFF00FF, 0x123456}};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            picture.Canvas().SetPixel(i, j, colors[j][i]);
    g.s->LoadBitmap(picture);
    ASSERT_EQ(g.s->PointCount(), 6);
    EXPECT_TRUE(g.s->CenteredPoints());
    EXPECT_EQ(g.s->NumXValues(), 3);
    EXPECT_EQ(g.s->NumZValues(), 2);
    for (int k = 0; k < 6; ++k) {
        // Columns and rows are numbered from 1 in the points and from 0 in the picture. The pixel
        // is found from the values of the point, so the test does not depend on the order in which
        // pixels become points.
        const int i = int(g.s->XValues()->Value(k)) - 1, j = int(g.s->ZValues()->Value(k)) - 1;
        // Checked before the indexes are used on the table.
        ASSERT_TRUE(i >= 0 && i < 3 && j >= 0 && j < 2) << k;
        EXPECT_EQ(g.s->StoredPointColor(k), colors[j][i]) << k;
        // The value of a point is its colour taken as a number: 0x0000FF gives 255.
        EXPECT_EQ(g.s->YValues()->Value(k), double(colors[j][i])) << k;
    }
}

namespace {

// One setup for comparing the two ways of drawing the map. The plane and the rotation come last
// with defaults, so cases on the ordinary plane can leave them out. The name becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct FastPathCase {
    const char *Name;
    bool Centered, Hole, InvertedX, View3D, Smooth;
    TCanvas3DPlane Plane = TeCanvas::cpZ;
    bool Rotated = false;
};

// A 4 x 3 grid of distinct colours, one of them white, drawn on real pixels.
struct PixelGrid {
    GridChart g;
    // The size has to match the rectangles used in Draw.
    TBitmap picture{400, 300};
    explicit PixelGrid(const FastPathCase &k)
    {
        g.s->SetUseColorRange(false);
        g.s->SetCenteredPoints(k.Centered);
        g.s->SetSmoothBitmap(k.Smooth);
        // The colours follow the position, red 40 to 160 and green 60 to 180, so a cell drawn in a
        // wrong place shows a wrong colour. The white one sits at x = 2, z = 2.
        for (int z = 1; z <= 3; ++z)
            for (int x = 1; x <= 4; ++x)
                g.s->AddXYZ(x, x + 10 * z, z, {}, x == 2 && z == 2 ? clWhite : TColor(RGB(40 * x, 60 * z, 200)));
        // Point 0 is the cell at x = 1, z = 1, which touches the white cell at a corner. A picture
        // that marked its holes with white would lose that cell too.
        if (k.Hole)
            g.s->SetPointColor(0, clNone);
        g.chart.BottomAxis()->SetInverted(k.InvertedX);
        // Ranges wider than the grid keep all cells in view, centred or not.
        g.chart.BottomAxis()->SetRange(0, 6);
        g.chart.LeftAxis()->SetRange(0, 5);
        g.chart.SetView3D(k.View3D);
        g.chart.View3DOptions()->SetOrthogonal(!k.Rotated);
        if (k.Rotated) {
            g.chart.View3DOptions()->SetRotation(340);
            g.chart.View3DOptions()->SetElevation(330);
            g.chart.View3DOptions()->SetPerspective(0);
        }
        // a deep chart gives the cells lying in the depth room to be probed
        g.chart.SetChart3DPercent(k.Plane == TeCanvas::cpZ ? 15 : 60);
        g.s->SetDrawPlane3D(k.Plane);
    }
    // Paints the chart on the bitmap, cell by cell when vectorOnly is set and otherwise by
    // whichever way the series chooses. The bitmap is wiped to white first, so nothing of an
    // earlier pass can be mistaken for a result of this one.
    void Draw(bool vectorOnly)
    {
        picture.Canvas().Brush().SetColor(clWhite);
        picture.Canvas().FillRect(TRect(0, 0, 400, 300));
        g.chart.SetBufferedDisplay(false);
        // The metafile flag is what forces drawing cell by cell. It has to be set before the chart
        // is drawn and is cleared again so that it does not leak into later drawing.
        g.chart.Canvas().MakingMetafile = vectorOnly;
        g.chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, 400, 300));
        g.chart.Canvas().MakingMetafile = false;
    }
    // The screen centre of a cell on the map's plane: its 2D position, and on the X (Y)
    // plane its horizontal (vertical) place carried linearly onto the depth of the Z range.
    TPoint Centre(int x, int z)
    {
        // A centred cell has its middle on the point itself, an ordinary one half a unit further.
        const double half = g.s->CenteredPoints() ? 0 : 0.5;
        const int sx = g.X(x + half), sy = g.Y(z + half);
        TChartAxis *bottom = g.chart.BottomAxis(), *left = g.chart.LeftAxis();
        // The extent called Y here is that of the Z values, which the depth axis shows.
        const int d0 = g.chart.DepthAxis()->CalcPixel(g.s->SmallestY());
        const int d1 = g.chart.DepthAxis()->CalcPixel(g.s->LargestY());
        // Maps from to d0, to to d1 and the pixel halfway between them to the middle of the depth.
        // On an inverted axis both differences change sign, so the quotient stays right.
        auto along = [d0, d1](int p, int from, int to) { return d0 + double(p - from) * (d1 - d0) / (to - from); };
        TCanvas3D &c = g.chart.Canvas();
        switch (g.s->DrawPlane3D()) {
        case TeCanvas::cpX: {
            // On this plane the map stands at the middle of the horizontal axis; the column then
            // decides the depth and the row keeps its height.
            const int fixed = bottom->IStartPos() + bottom->IAxisSize() / 2;
            return c.ProjectPoint(fixed, sy, int(std::lround(along(sx, g.X(g.s->SmallestX()), g.X(g.s->LargestX())))));
        }
        case TeCanvas::cpY: {
            // Here the map lies at the middle of the vertical axis; the column keeps its place and
            // the row decides the depth.
            const int fixed = left->IStartPos() + left->IAxisSize() / 2;
            return c.ProjectPoint(sx, fixed, int(std::lround(along(sy, g.Y(g.s->SmallestY()), g.Y(g.s->LargestY())))));
        }
        default: return c.ProjectPoint(sx, sy, g.s->MiddleZ);
        }
    }
};

class ColorGridFastPath : public ::testing::TestWithParam<FastPathCase> {};

} // namespace

// Draws the same chart twice, first cell by cell as the reference and then with the picture
// allowed. Comparing at the centres keeps differences of a pixel at the cell borders out of the
// result.
TEST_P(ColorGridFastPath, PictureEqualsTheCellByCellPictureAtEveryCellCentre)
{
    PixelGrid p(GetParam());
    p.Draw(true);
    std::vector<TColor> cells;
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 4; ++x)
            cells.push_back(p.picture.Canvas().Pixels(p.Centre(x, z).X, p.Centre(x, z).Y));
    p.Draw(false);
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 4; ++x) {
            const TPoint c = p.Centre(x, z);
            const TColor fast = p.picture.Canvas().Pixels(c.X, c.Y);
            // The reference colours were stored row by row, four to a row: x = 3, z = 2 is entry 1
            // * 4 + 2 = 6.
            EXPECT_EQ(fast, cells[std::size_t((z - 1) * 4 + x - 1)]) << x << "," << z;
            // a cell shows its point's colour, white ones too when the map has holes
            const int i = p.g.s->GridIndex(x, z);
            // In a hole the background shows through, so there is no colour of the point to
            // expect; that cell is compared between the two pictures alone.
            if (p.g.s->PointColor(i) != clNone) {
                EXPECT_EQ(fast, Graphics::ColorToRGB(p.g.s->PointColor(i))) << x << "," << z;
            }
        }
}

// The flags are centred, hole, inverted X, 3D and smooth, in that order. Smooth is false
// throughout, because blended cells could not equal those drawn one by one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorGridFastPath,
    ::testing::Values(FastPathCase{"Plain", false, false, false, false, false},
                      FastPathCase{"Centred", true, false, false, false, false},
                      FastPathCase{"HoleBesideAWhiteCell", false, true, false, false, false},
                      FastPathCase{"InvertedAxis", false, true, true, false, false},
                      FastPathCase{"Orthogonal3D", false, true, false, true, false},
                      FastPathCase{"UprightOnTheXPlane", false, true, false, true, false, TeCanvas::cpX},
                      FastPathCase{"LyingOnTheYPlane", false, true, false, true, false, TeCanvas::cpY},
                      FastPathCase{"CentredOnTheYPlaneRotated", true, false, false, true, false, TeCanvas::cpY, true},
                      FastPathCase{"XPlaneRotated", false, false, true, true, false, TeCanvas::cpX, true}),
    [](const ::testing::TestParamInfo<FastPathCase> &p) { return std::string(p.param.Name); });

TEST(ColorGrid, PictureIsUsedOnlyForRegularGridsOnCanvasesThatTakePictures)
{
    GridChart g;
    // Clearing this flag lets the series draw the whole map as one picture. With it set, as at the
    // end of this test, the cells come as rectangles.
    g.canvas.VectorOnly = false;
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 4; ++x)
            g.s->AddXYZ(x, x * z, z);
    g.chart.BottomAxis()->SetRange(0, 6);
    g.chart.LeftAxis()->SetRange(0, 5);
    auto count = [&g](const std::string &op) {
        int n = 0;
        // Rectangles count with a solid brush only, as in Cells, so outlines do not disturb the
        // numbers.
        for (const Rec &r : g.canvas.Records())
            n += r.Op == op && (op != "Rectangle" || r.BrushStyle == Graphics::bsSolid);
        return n;
    };
    g.Draw();
    ASSERT_EQ(count("StretchDraw"), 1);
    EXPECT_EQ(count("Rectangle"), 0);
    for (const Rec &r : g.canvas.Records())
        if (r.Op == "StretchDraw") {
            // The picture covers the full extent, columns 1 to 5 and rows 1 to 4, each ending one
            // unit after its last point.
            EXPECT_EQ(r.Args, (std::vector<int>{g.X(1), g.Y(4), g.X(5), g.Y(1)}));
        }
    // an axis showing part of the grid gets only the cells it shows
    g.chart.BottomAxis()->SetRange(2.5, 6);
    g.Draw();
    for (const Rec &r : g.canvas.Records())
        if (r.Op == "StretchDraw") {
            EXPECT_EQ(r.Args, (std::vector<int>{g.X(2), g.Y(4), g.X(5), g.Y(1)}));
        }
    g.chart.BottomAxis()->SetRange(0, 6);
    // a smoothed picture is resampled to the map's size before it is drawn over it
    g.s->SetSmoothBitmap(true);
    g.Draw();
    ASSERT_EQ(count("StretchDraw"), 1);
    for (const Rec &r : g.canvas.Records())
        if (r.Op == "StretchDraw") {
            EXPECT_EQ(r.Args, (std::vector<int>{g.X(1), g.Y(4), g.X(5), g.Y(1)}));
        }
    g.s->SetSmoothBitmap(false);
    // an irregular grid, a vector-only canvas and a metafile are drawn cell by cell
    g.s->SetIrregularGrid(true);
    g.Draw();
    EXPECT_EQ(count("StretchDraw"), 0);
    // Four columns by three rows give 12 cells.
    EXPECT_EQ(count("Rectangle"), 12);
    g.s->SetIrregularGrid(false);
    g.canvas.VectorOnly = true;
    g.Draw();
    EXPECT_EQ(count("StretchDraw"), 0);
    EXPECT_EQ(count("Rectangle"), 12);
}

TEST(ColorGrid, SmoothedPictureBlendsNeighbouringCellsLinearly)
{
    // A 3 x 2 grid of distinct colours filling the whole plot of a flat chart: smoothed,
    // the picture is stretched to the map's pixels by linear interpolation between the
    // cells, the first and last pixel of each direction on the outer cells' colours.
    GridChart g;
    g.s->SetUseColorRange(false);
    g.s->SetSmoothBitmap(true);
    const int src[2][3][3] = {{{200, 0, 0}, {0, 200, 40}, {20, 40, 240}}, {{250, 250, 0}, {0, 0, 0}, {90, 160, 30}}};
    // row 0 of src is the top row of the map: the highest Z
    for (int z = 1; z <= 2; ++z)
        for (int x = 1; x <= 3; ++x) {
            // Z counts upwards and the table downwards: z = 2 reads row 0 and z = 1 reads row 1.
            const int *c = src[2 - z][x - 1];
            g.s->AddXYZ(x, x + z, z, {}, TColor(RGB(c[0], c[1], c[2])));
        }
    // The ranges equal the extent of the grid, so the map fills the plot and no cell is cut off.
    g.chart.BottomAxis()->SetRange(1, 4);
    g.chart.LeftAxis()->SetRange(1, 3);
    g.chart.SetBufferedDisplay(false);
    TBitmap picture(400, 300);
    picture.Canvas().Brush().SetColor(clWhite);
    picture.Canvas().FillRect(TRect(0, 0, 400, 300));
    g.chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, 400, 300));
    const TRect map(g.X(1), g.Y(3), g.X(4), g.Y(1));
    const int w = map.Right - map.Left, h = map.Bottom - map.Top;
    // A map of some size keeps the sample positions below apart and w - 1 and h - 1 away from
    // zero.
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 20);
    // the closed form: pixel i of w lies at source position i (n - 1) / (w - 1)
    auto expected = [&](int i, int k, int channel) {
        // Three columns make u run from 0 to 2, two rows make v run from 0 to 1. At u = 0.5 on the
        // top row the colour is halfway between 200, 0, 0 and 0, 200, 40, which is 100, 100, 20.
        const double u = double(i) * 2 / (w - 1), v = double(k) * 1 / (h - 1);
        // The clamp matters at the last pixel: u is 2 there, and u0 + 1 would read past the third
        // column. Held at 1 with a fraction of 1, it gives exactly the last colour.
        const int u0 = std::min(int(u), 1), v0 = std::min(int(v), 0);
        const double fu = u - u0, fv = v - v0;
        auto at = [&](int row, int col) { return double(src[row][col][channel]); };
        const double top = at(v0, u0) * (1 - fu) + at(v0, u0 + 1) * fu;
        const double bottom = at(v0 + 1, u0) * (1 - fu) + at(v0 + 1, u0 + 1) * fu;
        return top * (1 - fv) + bottom * fv;
    };
    int blended = 0;
    for (int k : {1, h / 4, h / 2, 3 * h / 4, h - 2})
        for (int i : {1, w / 5, w / 3, w / 2, 2 * w / 3, 4 * w / 5, w - 2}) {
            const TColor c = Graphics::ColorToRGB(picture.Canvas().Pixels(map.Left + i, map.Top + k));
            // The lowest byte of the colour is red, then green, then blue, the order of the
            // channels in src.
            const int got[3] = {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(got[ch], expected(i, k, ch), 2.0) << i << "," << k << " channel " << ch;
            // away from the cell centres the colour is none of the cells' own
            bool own = false;
            for (const auto &row : src)
                for (const auto &cell : row)
                    own = own || (got[0] == cell[0] && got[1] == cell[1] && got[2] == cell[2]);
            blended += !own;
        }
    // Of the 5 * 7 = 35 samples a few may fall on a cell's own colour. An unsmoothed picture would
    // give no blended samples at all.
    EXPECT_GT(blended, 25);
}

namespace {

class ColorGridPlaneFrame : public ::testing::TestWithParam<TCanvas3DPlane> {};

} // namespace

TEST_P(ColorGridPlaneFrame, FrameLiesOnTheMapsPlane)
{
    // The frame's corners: on the X plane upright in the middle of the horizontal axis,
    // on the Y plane flat in the middle of the vertical one, across the depth of the Z range.
    GridChart g;
    g.chart.SetView3D(true);
    g.chart.View3DOptions()->SetOrthogonal(true);
    g.chart.SetChart3DPercent(50);
    g.s->SetDrawPlane3D(GetParam());
    // Moves the plane seven pixels along the axis it crosses; the expected corners add the same 7.
    g.s->SetDrawPosition(7);
    g.s->Frame()->SetVisible(true);
    g.s->Frame()->SetColor(0x0A0B0C);
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 4; ++x)
            g.s->AddXYZ(x, x + z, z);
    g.chart.BottomAxis()->SetRange(0, 6);
    g.chart.LeftAxis()->SetRange(0, 5);
    g.Draw();
    TChartAxis *bottom = g.chart.BottomAxis(), *left = g.chart.LeftAxis(), *depth = g.chart.DepthAxis();
    // The Z range ends at 4, one unit after the last row at 3, as the map itself does.
    const int near = depth->CalcPixel(1), far = depth->CalcPixel(4);
    // Without any depth the corners would fall together in pairs and prove little.
    ASSERT_LT(near, far);
    std::vector<TPoint> corners;
    TCanvas3D &c = g.chart.Canvas();
    if (GetParam() == TeCanvas::cpX) {
        const int x = bottom->IStartPos() + bottom->IAxisSize() / 2 + 7;
        for (int y : {g.Y(1), g.Y(4)})
            for (int d : {near, far})
                corners.push_back(c.ProjectPoint(x, y, d));
    } else {
        const int y = left->IStartPos() + left->IAxisSize() / 2 + 7;
        for (int x : {g.X(1), g.X(5)})
            for (int d : {near, far})
                corners.push_back(c.ProjectPoint(x, y, d));
    }
    int frames = 0;
    for (const Rec &r : g.canvas.Records()) {
        // The frame is recognised by its own pen colour and a clear brush, which leaves the cells
        // out.
        if (r.Op != "Polygon" || r.PenColor != 0x0A0B0C || r.BrushStyle != Graphics::bsClear)
            continue;
        ++frames;
        // Four corners with two coordinates each.
        ASSERT_GE(r.Args.size(), 8u);
        for (const TPoint &p : corners) {
            bool found = false;
            // The arguments are pairs of X and Y. A corner may come in any order and be off by one
            // pixel, since projection and rounding can happen in a different sequence.
            for (std::size_t k = 0; k + 1 < r.Args.size(); k += 2)
                found = found || (std::abs(r.Args[k] - p.X) <= 1 && std::abs(r.Args[k + 1] - p.Y) <= 1);
            EXPECT_TRUE(found) << p.X << "," << p.Y;
        }
    }
    EXPECT_EQ(frames, 1);
}

INSTANTIATE_TEST_SUITE_P(Planes, ColorGridPlaneFrame, ::testing::Values(TeCanvas::cpX, TeCanvas::cpY),
                         [](const ::testing::TestParamInfo<TCanvas3DPlane> &p) {
                             return std::string(p.param == TeCanvas::cpX ? "X" : "Y");
                         });

// A chart data file may give a point X values that are no number, first or anywhere: such a
// point stands in no cell, and the grid, its extent and its drawing are those of the others,
// on a regular grid as on an irregular one.
TEST(ColorGrid, PointsWithoutANumberForXStandInNoCell)
{
    // The positions 0, 3 and 6 put the bad point before the first row, between the two rows and
    // after the last one, for both kinds of grid.
    for (bool irregular : {false, true})
        for (int nanAt : {0, 3, 6}) {
            SCOPED_TRACE(std::string(irregular ? "irregular" : "regular") + ", NaN at " + std::to_string(nanAt));
            GridChart g;
            g.s->SetUseColorRange(false);
            g.s->SetIrregularGrid(irregular);
            const TColor colors[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x00FFFF, 0xFF00FF, 0xFFFF00}};
            // The points go through a separate series and its data stream, so the grid receives
            // them the way stored data arrives.
            TColorGridSeries written(nullptr);
            int added = 0;
            for (int z = 1; z <= 2; ++z)
                for (int x = 1; x <= 3; ++x) {
                    // The counter is compared before it is raised. For position 3 the bad point
                    // goes in just ahead of the fourth real one and gets index 3.
                    if (added++ == nanAt)
                        written.AddXYZ(std::nan(""), 9, 1, {}, 0x808080);
                    written.AddXYZ(x, x * z, z, {}, colors[z - 1][x - 1]);
                }
            // Six real points leave the counter at 6, so the last position is not met inside the
            // loops and is handled here.
            if (nanAt >= added)
                written.AddXYZ(std::nan(""), 9, 1, {}, 0x808080);
            g.s->ReadDataStream(written.WriteDataStream());
            // The bad point is kept and counted with the six others; it is just not part of the
            // grid.
            ASSERT_EQ(g.s->Count(), 7);
            g.chart.BottomAxis()->SetRange(1, 4);
            g.chart.LeftAxis()->SetRange(1, 3);
            g.Draw();
            EXPECT_DOUBLE_EQ(g.s->SmallestX(), 1);
            EXPECT_DOUBLE_EQ(g.s->LargestX(), 4);
            for (int z = 1; z <= 2; ++z)
                for (int x = 1; x <= 3; ++x) {
                    const std::vector<Rec> cells = g.Cells(colors[z - 1][x - 1]);
                    ASSERT_EQ(cells.size(), 1u) << x << "," << z;
                    EXPECT_EQ(cells[0].Args, (std::vector<int>{g.X(x), g.Y(z + 1), g.X(x + 1), g.Y(z)}))
                        << x << "," << z;
                }
            // Grey belongs to the bad point alone, so no cell may have it.
            EXPECT_TRUE(g.Cells(0x808080).empty());
        }
}

// Cells at an infinite column or row stretch the axes to infinity, where the columns the axis
// shows are no number: no cell picture is made, and drawing raises nothing, at every paint.
TEST(ColorGrid, AnAxisStretchedToAnInfiniteCellShowsNoPicture)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Infinities of both signs appear in X and Z among ordinary points. No axis range is set here,
    // so the axes follow the data.
    const double cells[][3] = {{-inf, 1, 1}, {1, 2, 1}, {2, 3, 1}, {inf, 4, 1}, {1, 5, -inf},
                               {2, 6, 2},    {3, 7, 2}, {-inf, 8, inf}, {2, 9, 3}, {3, 10, 3}};
    GridChart g;
    // Pictures are allowed, so their absence has to come from the columns and not from the canvas.
    g.canvas.VectorOnly = false;
    for (const auto &c : cells)
        g.s->AddXYZ(c[0], c[1], c[2]);
    ASSERT_NO_THROW(g.Draw());
    // The second paint starts from whatever the first one left in the axes and the series.
    ASSERT_NO_THROW(g.Draw());
    for (const Rec &r : g.canvas.Records())
        EXPECT_NE(r.Op, "StretchDraw");
    // Drawing takes none of the ten points away.
    EXPECT_EQ(g.s->Count(), 10);
}
