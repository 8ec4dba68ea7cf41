// The 3D palette and grid series: colours of values against the colour scale worked
// out here, the grid index, the surface and water fall drawn at the pixels their
// values give, the gallery entries and stored charts.
#include "chart/series/TeeSurfa.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

// Red goes in the lowest byte and blue in the third, so Rgb(0, 0, 128) is 0x800000. Nothing is
// masked: a part outside 0 to 255 would spill into its neighbours.
TColor Rgb(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

// Halves go to the even neighbour.
int HalfEven(double v)
{
    // Floor, not a cast, keeps the fraction between 0 and 1 for negative values too. For -127.5 it
    // gives -128 and a fraction of 0.5.
    const double f = std::floor(v);
    const double d = v - f;
    if (d > 0.5)
        return int(f) + 1;
    if (d < 0.5)
        return int(f);
    // An exact half stays on the floor when that is even and goes up by one otherwise: -63.5 gives
    // -64, -122.5 gives -122. The remainder of a negative odd number is -1, which still counts as
    // odd.
    return int(f) % 2 == 0 ? int(f) : int(f) + 1;
}

// The common start of the drawing tests: a 400 by 300 chart with one surface, its output recorded
// instead of shown. The legend is hidden so that it adds nothing to the records. The pointer s is
// only good while the series stays in the chart.
struct SurfaceChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    TSurfaceSeries *s;
    SurfaceChart()
    {
        TeeStore::RegisterChartClasses();
        TeeSurfa::Register();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<TSurfaceSeries>();
    }
    // Some tests draw twice and look at the second result alone, so they count on each draw
    // starting with an empty record.
    void Draw() { DrawOn(chart, canvas); }
    // Returns copies in drawing order, so a later draw does not change a list already taken. Walls
    // are recorded as polygons too when the view is 3D.
    std::vector<Rec> Polygons() const
    {
        std::vector<Rec> r;
        for (const Rec &rec : canvas.Records())
            if (rec.Op == "Polygon")
                r.push_back(rec);
        return r;
    }
};

} // namespace

TEST(PaletteSeries, ColourRangeRunsFromEndToStartColour)
{
    TSurfaceSeries s(nullptr);
    s.AddXYZ(0, 0, 0);
    s.AddXYZ(1, 100, 0);
    // No chart draws this series, so the step before drawing is called by hand to have the range
    // of the values ready for the colours.
    s.BeforeChartDraw();
    EXPECT_EQ(s.ColorForValue(0), TColor(0xFFFFFF));
    EXPECT_EQ(s.ColorForValue(100), TColor(0x800000));
    // navy is (0, 0, 128), white (255, 255, 255)
    EXPECT_EQ(s.ColorForValue(50), Rgb(255 + HalfEven(-127.5), 255 + HalfEven(-127.5), 255 + HalfEven(-63.5)));
    EXPECT_EQ(s.ColorForValue(50), Rgb(127, 127, 191));
    // Values outside the data do not extrapolate: they take the colour of the nearer end.
    EXPECT_EQ(s.ColorForValue(-5), TColor(0xFFFFFF));
    EXPECT_EQ(s.ColorForValue(105), TColor(0x800000));
    // At 0.3 the colour has gone three tenths of the way from white to navy. Blue moves by 0.3 *
    // -127 = -38.1, rounded to -38, and ends at 217.
    const double t = 0.3;
    EXPECT_EQ(s.ColorForValue(30), Rgb(255 + HalfEven(t * -255), 255 + HalfEven(t * -255), 255 + HalfEven(t * -127)));
    s.SetMidColor(Rgb(10, 200, 30));
    EXPECT_EQ(s.ColorForValue(50), Rgb(10, 200, 30));
    // With a middle colour the range has two halves, so 25 of 100 is halfway from white to the
    // middle colour. Red moves by -122.5, rounded to -122, which gives 133; green gives 227 and
    // blue 143.
    EXPECT_EQ(s.ColorForValue(25), Rgb(255 + HalfEven(0.5 * (10 - 255)), 255 + HalfEven(0.5 * (200 - 255)),
                                       255 + HalfEven(0.5 * (30 - 255))));
}

TEST(PaletteSeries, WithoutARangeEveryValueTakesTheEndColour)
{
    TSurfaceSeries s(nullptr);
    // No point has been added yet, so there is no range at all. The two equal values below give a
    // range of zero width, which must not be divided by.
    EXPECT_EQ(s.ColorForValue(3), s.EndColor());
    s.AddXYZ(0, 7, 0);
    s.AddXYZ(1, 7, 0);
    s.BeforeChartDraw();
    EXPECT_EQ(s.ColorForValue(7), s.EndColor());
}

TEST(PaletteSeries, PaletteEntryIsTheFirstAboveTheValue)
{
    TSurfaceSeries s(nullptr);
    s.SetUseColorRange(false);
    s.SetPaletteStyle(TeeSurfa::psCustom);
    s.AddPaletteEntry(30, 0x3);
    s.AddPaletteEntry(10, 0x1);
    // Entries are kept in order of value whatever the order of adding, and the result is the place
    // taken: 20 goes between 10 and 30, at index 1.
    EXPECT_EQ(s.AddPaletteEntry(20, 0x2), 1);
    s.SetUsePalette(true);
    // A value equal to an entry's limit already belongs to the next entry, so 10 takes the colour
    // of 20. Above the last limit there is no next entry and the last colour is used.
    EXPECT_EQ(s.ColorForValue(10), TColor(0x2));
    EXPECT_EQ(s.ColorForValue(5), TColor(0x1));
    EXPECT_EQ(s.ColorForValue(35), TColor(0x3));
}

TEST(PaletteSeries, GreyScalePaletteSpreadsOverTheData)
{
    TSurfaceSeries s(nullptr);
    for (int i = 0; i < 32; ++i)
        s.AddXYZ(i, i, 0);
    s.SetPaletteStyle(TeeSurfa::psGrayScale);
    s.CreateDefaultPalette();
    ASSERT_EQ(s.Palette().size(), 32u);
    for (int b = 0; b < 32; ++b) {
        // Grey is spread over 32 parts of 255, not 31, so the last entry is 247 and not full
        // white. Entry 16 falls on 127.5 and needs the rounding to even, giving 128.
        const int v = HalfEven(b * 255.0 / 32);
        EXPECT_DOUBLE_EQ(s.Palette()[std::size_t(b)].UpToValue, b);
        EXPECT_EQ(s.Palette()[std::size_t(b)].Color, Rgb(v, v, v)) << b;
    }
    s.SetPaletteStyle(TeeSurfa::psPale);
    s.CreateDefaultPalette(4);
    ASSERT_EQ(s.Palette().size(), 4u);
    // Entry 3 of 4 stands at three quarters of pi. The parts are cut, not rounded: red is 1.92 *
    // 127 = 244.3, so 244, green is 216 and blue 37.
    const double a = 3 * M_PI / 4;
    EXPECT_EQ(s.Palette()[3].Color, Rgb(int((std::sin(a / 2) + 1) * 127), int((std::sin(a) + 1) * 127),
                                        int((std::cos(a) + 1) * 127)));
    // The last limit is the highest value of the data whatever the number of steps.
    EXPECT_DOUBLE_EQ(s.Palette()[3].UpToValue, 31);
}

TEST(PaletteSeries, LegendListsEveryNthEntryHighestFirst)
{
    TSurfaceSeries s(nullptr);
    for (int i = 0; i < 32; ++i)
        s.AddXYZ(i, i, 0);
    s.SetPaletteStyle(TeeSurfa::psGrayScale);
    s.CreateDefaultPalette();
    s.SetLegendEvery(3);
    // A started group of three counts as an item, so 32 entries give 11. They run down from the
    // top: 31, 28 and so on to 1.
    ASSERT_EQ(s.LegendItemCount(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(s.LegendItemText(i, TeEngine::ltsPlain), std::to_string(31 - 3 * i));
    EXPECT_EQ(s.LegendItemText(11, TeEngine::ltsPlain), "");
    // -1 is "no item", not the entry past the end
    EXPECT_EQ(s.LegendItemText(-1, TeEngine::ltsPlain), "");
    s.SetLegendEvery(0);
    EXPECT_EQ(s.LegendEvery(), 1);
    EXPECT_EQ(s.LegendItemCount(), 32);
}

TEST(PaletteSeries, StepCountsBelowOneAndEmptySeriesGiveOneStep)
{
    TSurfaceSeries s(nullptr);
    s.SetPaletteStyle(TeeSurfa::psGrayScale);
    // Setting the number of steps rebuilds the palette by itself. The series has no points here,
    // so the spread over the data must also work without a range.
    s.SetPaletteSteps(0);
    EXPECT_EQ(s.PaletteSteps(), 1);
    EXPECT_EQ(s.Palette().size(), 1u);
    s.SetPaletteSteps(-4);
    EXPECT_EQ(s.Palette().size(), 1u);
    s.SetPaletteSteps(5);
    EXPECT_EQ(s.Palette().size(), 5u);
}

TEST(PaletteSeries, StoredPaletteCountMustMatchItsEntries)
{
    TCustom3DPalette p{{1.5, 0x123456}, {2.5, 0x654321}};
    const std::vector<std::uint8_t> bytes = TCustom3DPaletteSeries::WritePalette(p);
    // The stored form is a count of four bytes, then twelve bytes for each entry.
    ASSERT_EQ(bytes.size(), 4u + 2 * 12);
    EXPECT_EQ(TCustom3DPaletteSeries::ReadPalette(bytes), p);
    std::vector<std::uint8_t> longer = bytes;
    // The count is stored lowest byte first, so this claims three entries where the bytes of only
    // two follow.
    longer[0] = 3;
    EXPECT_THROW(TCustom3DPaletteSeries::ReadPalette(longer), EFilerError);
    std::vector<std::uint8_t> huge = bytes;
    // The highest byte makes the count more than two thousand million. It has to be compared with
    // the length of the data before it is used to reserve memory, and in a way that does not
    // overflow.
    huge[3] = 0x7F;
    EXPECT_THROW(TCustom3DPaletteSeries::ReadPalette(huge), EFilerError);
    // With the top bit set the count is negative when read as a signed number, which must be
    // refused as well. The last case is too short to hold even the count.
    huge[3] = 0x80;
    EXPECT_THROW(TCustom3DPaletteSeries::ReadPalette(huge), EFilerError);
    EXPECT_THROW(TCustom3DPaletteSeries::ReadPalette({1, 0}), EFilerError);
}

TEST(GridSeries, RegularGridPutsTheLowestValuesInColumnAndRowOne)
{
    TSurfaceSeries s(nullptr);
    for (int z = 5; z <= 14; ++z)
        for (int x = 0; x <= 9; ++x)
            s.AddXYZ(x, x * z, z);
    s.SetNumXValues(3); // clears the points
    EXPECT_EQ(s.PointCount(), 0);
    for (int z = 5; z <= 14; ++z)
        for (int x = 0; x <= 9; ++x)
            s.AddXYZ(x, x * z, z);
    s.BuildGridIndex();
    // The counts now come from the points and replace the 3 set before.
    EXPECT_EQ(s.NumXValues(), 10);
    EXPECT_EQ(s.NumZValues(), 10);
    EXPECT_EQ(s.XIndexOffset, 0);
    EXPECT_EQ(s.ZIndexOffset, 1);
    EXPECT_EQ(s.GridIndex(1, 1), 0);
    EXPECT_EQ(s.GridIndex(10, 10), 99);
    // Columns and rows count from 1. Column 4 is X 3 and row 2 is Z 6, so the point is 1 * 10 + 3
    // = 13. Positions outside the grid answer -1 instead of failing.
    EXPECT_EQ(s.GridIndex(4, 2), 13);
    EXPECT_EQ(s.GridIndex(0, 1), -1);
    EXPECT_EQ(s.GridIndex(11, 1), -1);
}

TEST(GridSeries, IrregularGridCountsDistinctValues)
{
    TSurfaceSeries s(nullptr);
    s.SetIrregularGrid(true);
    s.AddXYZ(0.5, 1, 0.25);
    s.AddXYZ(1.7, 2, 0.25);
    s.AddXYZ(0.5, 3, 9.5);
    s.BuildGridIndex();
    EXPECT_EQ(s.NumXValues(), 2);
    EXPECT_EQ(s.NumZValues(), 2);
    EXPECT_EQ(s.GridIndex(1, 1), 0);
    EXPECT_EQ(s.GridIndex(2, 1), 1);
    EXPECT_EQ(s.GridIndex(1, 2), 2);
    // Three points fill three of the four positions. Nothing was added at X 1.7 and Z 9.5, so that
    // position is a hole and answers -1.
    EXPECT_EQ(s.GridIndex(2, 2), -1);
}

TEST(GridSeries, HugeSparseGridIsRefusedNotAllocated)
{
    SurfaceChart c;
    c.s->AddXYZ(0, 1, 0);
    c.s->AddXYZ(1, 2, 0);
    // On a regular grid the size follows the span of the values, not the number of points: this
    // third point alone asks for a million columns and a million rows.
    c.s->AddXYZ(1e6, 3, 1e6);
    try {
        c.s->BuildGridIndex();
        FAIL() << "a grid of a million by a million cells was built";
    } catch (const ChartException &e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
    c.s->AddXYZ(1e300, 3, 0);
    EXPECT_THROW(c.s->BuildGridIndex(), ChartException);
    // drawing such a series draws no cell and does not fail
    c.Draw();
    EXPECT_TRUE(c.Polygons().empty());
}

// A value no grid position reaches is named in the refusal, with its point, whichever of the
// grid kinds holds it.
TEST(GridSeries, AValueBeyondEveryGridPositionIsNamed)
{
    // The points count from 0, so the third one added is point 2. The last case is an ordinary
    // number that would fit an int, so the limit of the grid itself must catch it.
    const struct {
        const char *name;
        double x, z;
        const char *told;
    } cases[] = {
        {"X of 1e308", 1e308, 2, "The X value 1E308 of point 2 cannot be placed on a grid"},
        {"Z of -1e308", 2, -1e308, "The Z value -1E308 of point 2 cannot be placed on a grid"},
        {"X just past the grid", 2e7, 2, "The X value 20000000 of point 2 cannot be placed on a grid"},
    };
    for (const auto &c : cases) {
        std::vector<std::unique_ptr<TCustom3DGridSeries>> kinds;
        kinds.push_back(std::make_unique<TSurfaceSeries>(nullptr));
        kinds.push_back(std::make_unique<TContourSeries>(nullptr));
        kinds.push_back(std::make_unique<TWaterFallSeries>(nullptr));
        for (const auto &s : kinds) {
            s->AddXYZ(1, 1, 1);
            s->AddXYZ(2, 2, 1);
            s->AddXYZ(c.x, 3, c.z);
            try {
                s->BuildGridIndex();
                ADD_FAILURE() << c.name << ", " << s->ClassName() << ": the grid was built";
            } catch (const ChartException &e) {
                // Searching backwards from position 0 finds the text only at the very start, so
                // the message may go on after it.
                EXPECT_EQ(std::string(e.what()).rfind(c.told, 0), 0u) << c.name << ", " << s->ClassName() << ": " << e.what();
            }
        }
    }
}

TEST(GridSeries, CreateValuesFillsRowByRowFromTheFunction)
{
    TSurfaceSeries s(nullptr);
    // X counts in tens and Z in ones, so a value filled with the two swapped would show.
    s.OnGetYValue = [](TChartSeries *, int x, int z) { return 10.0 * x + z; };
    s.CreateValues(3, 2);
    ASSERT_EQ(s.PointCount(), 6);
    const double xs[] = {1, 2, 3, 1, 2, 3}, zs[] = {1, 1, 1, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.XValues()->Value(i), xs[i]);
        EXPECT_EQ(s.ZValues()->Value(i), zs[i]);
        EXPECT_EQ(s.YValues()->Value(i), 10 * xs[i] + zs[i]);
    }
    EXPECT_EQ(s.NumXValues(), 3);
    EXPECT_EQ(s.NumZValues(), 2);
    // Filling the values also makes the default palette; the test never asks for one.
    EXPECT_FALSE(s.Palette().empty());
}

TEST(GridSeries, WithoutAFunctionNothingIsFilled)
{
    TSurfaceSeries s(nullptr);
    s.CreateValues(4, 4);
    EXPECT_EQ(s.PointCount(), 0);
    s.FillSampleValues(5);
    EXPECT_EQ(s.PointCount(), 25);
    // The sample function is used for the filling only, and the series must not stay in sample
    // mode afterwards.
    EXPECT_FALSE(s.SampleMode);
    const double expected = 0.5 * std::pow(std::cos(2 / (0.2 * 5)), 2) + std::pow(std::cos(3 / (0.2 * 5)), 2) -
                            std::cos(3 / (0.5 * 5));
    // With five points in a row, index 11 is the second point of the third row: X 2 and Z 3, the
    // numbers in the formula above.
    EXPECT_DOUBLE_EQ(s.YValues()->Value(2 * 5 + 1), expected);
}

TEST(Surface, WireAndDotFrameExcludeEachOther)
{
    TSurfaceSeries s(nullptr);
    s.Pen.SetVisible(false);
    s.SetWireFrame(true);
    // Both frames are drawn with the pen alone, so choosing one makes a hidden pen visible again.
    EXPECT_TRUE(s.Pen.Visible());
    s.Pen.SetVisible(false);
    s.SetDotFrame(true);
    EXPECT_TRUE(s.Pen.Visible());
    EXPECT_FALSE(s.WireFrame());
    s.SetWireFrame(true);
    EXPECT_FALSE(s.DotFrame());
}

// A 2 x 2 grid is one cell, drawn at the four corners' pixels in the colour of the
// corner with the lower X and the higher Z.
TEST(Surface, OneCellInTheFlatView)
{
    SurfaceChart c;
    c.chart.BottomAxis()->SetRange(0, 3);
    c.chart.LeftAxis()->SetRange(0, 40);
    c.s->AddXYZ(1, 10, 1);
    c.s->AddXYZ(2, 20, 1);
    c.s->AddXYZ(1, 30, 2);
    c.s->AddXYZ(2, 25, 2);
    c.Draw();
    const std::vector<Rec> polys = c.Polygons();
    ASSERT_EQ(polys.size(), 1u);
    auto X = [&](double v) { return c.chart.BottomAxis()->CalcXPixel(v); };
    auto Y = [&](double v) { return c.chart.LeftAxis()->CalcYPixel(v); };
    // the range runs from white at 10 to navy at 30
    const TColor expected = c.s->ColorForValue(30);
    EXPECT_EQ(expected, TColor(0x800000));
    EXPECT_EQ(polys[0].BrushColor, expected);
    std::vector<std::pair<int, int>> corners;
    // Args holds X and Y in turn. The corners are looked up in any order, so the test does not
    // depend on where the polygon starts or which way it goes round.
    for (std::size_t k = 0; k + 1 < polys[0].Args.size(); k += 2)
        corners.emplace_back(polys[0].Args[k], polys[0].Args[k + 1]);
    for (const auto &p : std::vector<std::pair<int, int>>{{X(1), Y(10)}, {X(2), Y(20)}, {X(1), Y(30)}, {X(2), Y(25)}})
        EXPECT_NE(std::find(corners.begin(), corners.end(), p), corners.end()) << p.first << "," << p.second;
    // a cell whose colour point is null is left out
    c.s->SetPointColor(2, clNone);
    c.Draw();
    EXPECT_TRUE(c.Polygons().empty());
}

TEST(Surface, SmoothPaletteColoursByTheMeanOfTheCorners)
{
    SurfaceChart c;
    c.s->SetSmoothPalette(true);
    c.s->AddXYZ(1, 0, 1);
    c.s->AddXYZ(2, 0, 1);
    c.s->AddXYZ(1, 10, 2);
    c.s->AddXYZ(2, 10, 2);
    c.s->AddXYZ(3, 40, 1); // widens the range, no cell of its own row pair beyond
    c.Draw();
    bool found = false;
    // The cell's corners are 0, 0, 10 and 10, so it takes the colour of 5. Without smoothing it
    // would take the colour of a single corner, 0 or 10.
    for (const Rec &r : c.Polygons())
        found |= r.BrushColor == c.s->ColorForValue(5);
    EXPECT_TRUE(found);
}

// Rotated, the cells are projected: each corner lands where the 3D canvas puts the
// grid point's axis pixels at its depth.
TEST(Surface, RotatedViewProjectsEveryCorner)
{
    SurfaceChart c;
    c.chart.SetView3D(true);
    c.chart.View3DOptions()->SetOrthogonal(false);
    c.chart.View3DOptions()->SetRotation(335);
    c.chart.View3DOptions()->SetElevation(340);
    c.chart.View3DOptions()->SetPerspective(0);
    c.s->OnGetYValue = [](TChartSeries *, int x, int z) { return double(x * x + z); };
    c.s->CreateValues(4, 3);
    c.Draw();
    TCanvas3D &cv = c.chart.Canvas();
    std::vector<std::pair<int, int>> projected;
    for (int i = 0; i < c.s->PointCount(); ++i) {
        // These are the same steps a corner goes through in drawing: axis pixels first, then the
        // depth, then the projection. It must follow the draw, which sets up the axes and the
        // view.
        const TPoint p = cv.ProjectPoint(c.chart.BottomAxis()->CalcXPixel(c.s->XValues()->Value(i)),
                                         c.chart.LeftAxis()->CalcYPixel(c.s->YValues()->Value(i)),
                                         c.s->CalcZPos(i));
        projected.emplace_back(p.X, p.Y);
    }
    // every cell is a quadrilateral whose corners are projected grid points (the
    // walls are the only other polygons)
    int cells = 0;
    for (const Rec &r : c.Polygons()) {
        // Four corners make eight numbers; other shapes cannot be cells. A wall also has four
        // corners, but is not counted unless all of them fall on grid points.
        if (r.Args.size() != 8u)
            continue;
        int onGrid = 0;
        for (std::size_t k = 0; k < 8; k += 2)
            onGrid += std::find(projected.begin(), projected.end(), std::make_pair(r.Args[k], r.Args[k + 1])) !=
                      projected.end();
        cells += onGrid == 4;
    }
    // Four columns and three rows of points leave 3 * 2 = 6 cells between them.
    EXPECT_EQ(cells, 6);
    // the far row is drawn first
    const std::vector<std::pair<int, int>> order = c.s->CellDrawOrder();
    ASSERT_EQ(order.size(), 6u);
    // A cell carries the number of one of its two rows, and which one depends on the direction of
    // the depth. The far pair is therefore 3 in one case and 1 in the other.
    EXPECT_EQ(order.front().second, c.s->DepthReversed() ? 1 : 3);
}

TEST(Surface, StraightOnWithPerspectiveColumnsComeFromBothEnds)
{
    SurfaceChart c;
    c.chart.SetView3D(true);
    c.chart.View3DOptions()->SetOrthogonal(false);
    c.chart.View3DOptions()->SetRotation(0);
    c.chart.View3DOptions()->SetElevation(340);
    c.chart.View3DOptions()->SetPerspective(50);
    c.s->OnGetYValue = [](TChartSeries *, int x, int z) { return double(x + z); };
    c.s->CreateValues(5, 2);
    c.Draw();
    std::vector<int> columns;
    for (const auto &cell : c.s->CellDrawOrder())
        columns.push_back(cell.first);
    // Seen straight on, the outer columns go first and the middle ones last, so that nearer cells
    // cover the sides of the others. Four cells between five points are named by their right
    // corner, 2 to 5, when drawing forward and by their left, 1 to 4, otherwise.
    if (c.s->DrawsForward())
        EXPECT_EQ(columns, (std::vector<int>{2, 5, 3, 4}));
    else
        EXPECT_EQ(columns, (std::vector<int>{4, 1, 3, 2}));
}

TEST(Surface, HitTestAnswersTheCellsFirstCorner)
{
    SurfaceChart c;
    c.chart.BottomAxis()->SetRange(0, 4);
    c.chart.LeftAxis()->SetRange(0, 10);
    c.s->AddXYZ(1, 2, 1);
    c.s->AddXYZ(2, 2, 1);
    c.s->AddXYZ(1, 8, 2);
    c.s->AddXYZ(2, 8, 2);
    c.Draw();
    const int x = c.chart.BottomAxis()->CalcXPixel(1.5), y = c.chart.LeftAxis()->CalcYPixel(5);
    const int hit = c.s->PointIndexAt(x, y);
    EXPECT_GE(hit, 0);
    // The hit test leaves the corners of the cell it found in CellPoints, and its answer is the
    // first of them. Which corner that is depends on the drawing direction, so no fixed index is
    // expected.
    EXPECT_EQ(c.s->CellPoints[0], hit);
    // X 3.5 is still on the axis but beyond the last column, so a place inside the chart without a
    // cell must answer -1.
    EXPECT_EQ(c.s->PointIndexAt(c.chart.BottomAxis()->CalcXPixel(3.5), y), -1);
}

TEST(WaterFall, EachRowIsABandDownToTheBottom)
{
    SurfaceChart c;
    auto *w = c.chart.AddSeriesOfClass<TWaterFallSeries>();
    // From here c.s must not be used: the chart no longer holds that series. It goes so that only
    // the bands of the water fall are recorded.
    c.chart.RemoveSeries(c.s);
    c.chart.BottomAxis()->SetRange(0, 3);
    c.chart.LeftAxis()->SetRange(0, 10);
    w->WaterLines()->SetVisible(false);
    w->AddXYZ(1, 4, 1);
    w->AddXYZ(2, 6, 1);
    w->AddXYZ(1, 5, 2);
    w->AddXYZ(2, 7, 2);
    c.Draw();
    const std::vector<Rec> polys = c.Polygons();
    ASSERT_EQ(polys.size(), 2u);
    const int bottom = c.chart.LeftAxis()->IEndPos();
    for (const Rec &r : polys) {
        ASSERT_EQ(r.Args.size(), 8u);
        // Numbers 5 and 7 are the Y of the third and fourth corners, the lower edge of the band.
        // Each row of two points gives one such band.
        EXPECT_EQ(r.Args[5], bottom);
        EXPECT_EQ(r.Args[7], bottom);
    }
}

TEST(Surface, RegisteredOnTheThreeDPage)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    kindchecks::ExpectRegistered({"TSurfaceSeries", "Surface", "3D", "TSurfaceSeriesEditor", 1});
    kindchecks::ExpectRegistered({"TWaterFallSeries", "Water Fall", "3D", "TWaterFallEditor", 1});
}

class SurfaceStream : public ::testing::TestWithParam<bool> {};

TEST_P(SurfaceStream, SettingsPointsAndCustomPaletteComeBack)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    TChart original(nullptr);
    auto *s = static_cast<TSurfaceSeries *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TSurfaceSeries>()));
    s->OnGetYValue = [](TChartSeries *, int x, int z) { return x * 0.5 + z; };
    s->CreateValues(3, 4);
    // The points are filled by now. Without the function, the values read back can only be
    // compared with stored ones.
    s->OnGetYValue = nullptr;
    s->SetWireFrame(true);
    s->SetSmoothPalette(true);
    s->SideBrush()->SetStyle(Graphics::bsSolid);
    s->SetTransparency(40);
    s->SetMidColor(0x00FF00);
    s->SetLegendEvery(2);
    s->SetUsePalette(true);
    s->SetPaletteStyle(TeeSurfa::psCustom);
    // CreateValues has already made a default palette, whose entries would otherwise mix with the
    // three added here. The last of them, -2, is added out of order and belongs in front.
    s->ClearPalette();
    s->AddPaletteEntry(1.25, 0x0000FF);
    s->AddPaletteEntry(3.5, 0x00FF00);
    s->AddPaletteEntry(-2, 0xFF0000);
    auto *w = static_cast<TWaterFallSeries *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TWaterFallSeries>()));
    w->AddXYZ(1, 2, 3);
    w->WaterLines()->SetColor(0x123456);
    const bool asText = GetParam();

    const std::string first = kindchecks::Written(original, asText);

    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 2);
    auto *s2 = dynamic_cast<TSurfaceSeries *>(loaded.SeriesAt(0));
    auto *w2 = dynamic_cast<TWaterFallSeries *>(loaded.SeriesAt(1));
    ASSERT_NE(s2, nullptr);
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(s2->PointCount(), 12);
    // Three columns by four rows make twelve points, so the last one must be in row 4.
    EXPECT_EQ(s2->ZValues()->Value(11), 4);
    EXPECT_TRUE(s2->WireFrame());
    EXPECT_TRUE(s2->SmoothPalette());
    // a solid side brush differs from the surface's clear default, so it is kept
    EXPECT_EQ(s2->SideBrush()->Style(), Graphics::bsSolid);
    EXPECT_EQ(s2->Transparency(), 40);
    EXPECT_EQ(s2->MidColor(), TColor(0x00FF00));
    EXPECT_EQ(s2->LegendEvery(), 2);
    EXPECT_EQ(s2->PaletteStyle(), TeeSurfa::psCustom);
    EXPECT_EQ(s2->Palette(), s->Palette());
    EXPECT_TRUE(w2->WaterFall());
    EXPECT_EQ(w2->WaterLines()->Color(), TColor(0x123456));

    // The second writing must match the first exactly, so a setting that is lost or changed shows
    // even if it has no check of its own above.
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, SurfaceStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });
