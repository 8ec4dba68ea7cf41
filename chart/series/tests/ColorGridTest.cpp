// The colour grid: cells at the pixels their X and Z give, coloured by Y, holes for
// null points, hits answering the cell's point, and the stored chart.
#include "chart/series/TeeSurfa.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

struct GridChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    TColorGridSeries *s;
    GridChart()
    {
        TeeStore::RegisterChartClasses();
        TeeSurfa::Register();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<TColorGridSeries>();
        s->Pen.SetVisible(false);
    }
    void Draw() { DrawOn(chart, canvas); }
    int X(double v) const { return chart.BottomAxis()->CalcXPixel(v); }
    int Y(double v) const { return chart.LeftAxis()->CalcYPixel(v); }
    // The cells drawn, as filled rectangles of a brush colour.
    std::vector<Rec> Cells(TColor color) const
    {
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
    EXPECT_DOUBLE_EQ(g.s->LargestX(), 4);
    EXPECT_DOUBLE_EQ(g.s->LargestY(), 3);
    for (int z = 1; z <= 2; ++z)
        for (int x = 1; x <= 3; ++x) {
            const std::vector<Rec> cells = g.Cells(colors[z - 1][x - 1]);
            ASSERT_EQ(cells.size(), 1u) << x << "," << z;
            EXPECT_EQ(cells[0].Args, (std::vector<int>{g.X(x), g.Y(z + 1), g.X(x + 1), g.Y(z)})) << x << "," << z;
        }
    // a null point leaves a hole
    g.s->SetPointColor(4, clNone);
    g.Draw();
    EXPECT_TRUE(g.Cells(colors[1][1]).empty());
    EXPECT_EQ(g.Cells(colors[1][2]).size(), 1u);
}

TEST(ColorGrid, OneCellIsOneUnitAndCentredPointsSitInTheMiddle)
{
    GridChart g;
    g.s->AddXYZ(5, 1, 5);
    EXPECT_DOUBLE_EQ(g.s->SmallestX(), 5);
    EXPECT_DOUBLE_EQ(g.s->LargestX(), 6);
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
    g.s->Pen.SetColor(0x0A0B0C);
    g.s->SetXGridEvery(2);
    g.s->SetZGridEvery(0);
    EXPECT_EQ(g.s->ZGridEvery(), 1);
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 4; ++x)
            g.s->AddXYZ(x, x + z, z);
    g.chart.BottomAxis()->SetRange(1, 5);
    g.chart.LeftAxis()->SetRange(1, 4);
    g.Draw();
    int horizontal = 0, vertical = 0;
    const std::vector<Rec> &recs = g.canvas.Records();
    for (std::size_t i = 0; i + 1 < recs.size(); ++i)
        if (recs[i].Op == "MoveTo" && recs[i + 1].Op == "LineTo" && recs[i + 1].PenColor == 0x0A0B0C) {
            horizontal += recs[i].Args[1] == recs[i + 1].Args[1];
            vertical += recs[i].Args[0] == recs[i + 1].Args[0];
        }
    EXPECT_EQ(horizontal, 3);
    EXPECT_EQ(vertical, 2);
}

TEST(ColorGrid, HitAnswersTheCellsPoint)
{
    GridChart g;
    for (int z = 1; z <= 2; ++z)
        for (int x = 1; x <= 3; ++x)
            g.s->AddXYZ(x, x * z, z);
    g.chart.BottomAxis()->SetRange(0, 5);
    g.chart.LeftAxis()->SetRange(0, 4);
    g.Draw();
    EXPECT_EQ(g.s->PointIndexAt(g.X(2.5), g.Y(2.5)), 4);
    EXPECT_EQ(g.s->PointIndexAt(g.X(1.2), g.Y(1.1)), 0);
    EXPECT_EQ(g.s->PointIndexAt(g.X(4.5), g.Y(1.5)), -1);
    EXPECT_EQ(g.s->PointIndexAt(g.X(0.5), g.Y(1.5)), -1);
    g.s->SetIrregularGrid(true);
    g.s->ClearPoints();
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
    int found = 0;
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
        if (t->SeriesClass && t->SeriesClass.Name() == "TColorGridSeries") {
            ++found;
            EXPECT_EQ(*t->Description, "Color Grid");
            EXPECT_EQ(*t->GalleryPage, "3D");
        }
    }
    EXPECT_EQ(found, 1);
    for (bool asText : {false, true}) {
        TChart original(nullptr);
        auto *s = static_cast<TColorGridSeries *>(
            Chart::CreateNewSeries(&original, &original, TeeClassOf<TColorGridSeries>()));
        s->AddXYZ(1, 2, 3);
        s->SetCenteredPoints(true);
        s->SetXGridEvery(3);
        s->SetDrawPlane3D(TeCanvas::cpY);
        s->Frame()->SetVisible(true);
        TMemoryStream out;
        TeeStore::WriteChartStream(&original, out, true, asText);
        const std::vector<std::uint8_t> first = out.TakeBytes();
        TChart loaded(nullptr);
        TMemoryStream in(first);
        TeeStore::ReadChartStream(&loaded, in);
        auto *s2 = dynamic_cast<TColorGridSeries *>(loaded.SeriesAt(0));
        ASSERT_NE(s2, nullptr);
        EXPECT_TRUE(s2->CenteredPoints());
        EXPECT_EQ(s2->XGridEvery(), 3);
        EXPECT_EQ(s2->DrawPlane3D(), TeCanvas::cpY);
        EXPECT_TRUE(s2->Frame()->Visible());
        EXPECT_EQ(s2->PointCount(), 1);
        TMemoryStream again;
        TeeStore::WriteChartStream(&loaded, again, true, asText);
        EXPECT_EQ(again.TakeBytes(), first);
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
        const int i = int(g.s->XValues()->Value(k)) - 1, j = int(g.s->ZValues()->Value(k)) - 1;
        ASSERT_TRUE(i >= 0 && i < 3 && j >= 0 && j < 2) << k;
        EXPECT_EQ(g.s->StoredPointColor(k), colors[j][i]) << k;
        EXPECT_EQ(g.s->YValues()->Value(k), double(colors[j][i])) << k;
    }
}

namespace {

struct FastPathCase {
    const char *Name;
    bool Centered, Hole, InvertedX, View3D, Smooth;
};

// A 4 x 3 grid of distinct colours, one of them white, drawn on real pixels.
struct PixelGrid {
    GridChart g;
    TBitmap picture{400, 300};
    explicit PixelGrid(const FastPathCase &k)
    {
        g.s->SetUseColorRange(false);
        g.s->SetCenteredPoints(k.Centered);
        g.s->SetSmoothBitmap(k.Smooth);
        for (int z = 1; z <= 3; ++z)
            for (int x = 1; x <= 4; ++x)
                g.s->AddXYZ(x, x + 10 * z, z, {}, x == 2 && z == 2 ? clWhite : TColor(RGB(40 * x, 60 * z, 200)));
        if (k.Hole)
            g.s->SetPointColor(0, clNone);
        g.chart.BottomAxis()->SetInverted(k.InvertedX);
        g.chart.BottomAxis()->SetRange(0, 6);
        g.chart.LeftAxis()->SetRange(0, 5);
        g.chart.SetView3D(k.View3D);
        g.chart.View3DOptions()->SetOrthogonal(true);
    }
    void Draw(bool vectorOnly)
    {
        picture.Canvas().Brush().SetColor(clWhite);
        picture.Canvas().FillRect(TRect(0, 0, 400, 300));
        g.chart.SetBufferedDisplay(false);
        g.chart.Canvas().MakingMetafile = vectorOnly;
        g.chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, 400, 300));
        g.chart.Canvas().MakingMetafile = false;
    }
    // The screen centre of a cell, projected as the series draws it.
    TPoint Centre(int x, int z)
    {
        const double half = g.s->CenteredPoints() ? 0 : 0.5;
        return g.chart.Canvas().ProjectPoint(g.X(x + half), g.Y(z + half), g.s->MiddleZ);
    }
};

class ColorGridFastPath : public ::testing::TestWithParam<FastPathCase> {};

} // namespace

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
            EXPECT_EQ(fast, cells[std::size_t((z - 1) * 4 + x - 1)]) << x << "," << z;
            // a cell shows its point's colour, white ones too when the map has holes
            const int i = p.g.s->GridIndex(x, z);
            if (p.g.s->PointColor(i) != clNone) {
                EXPECT_EQ(fast, Graphics::ColorToRGB(p.g.s->PointColor(i))) << x << "," << z;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorGridFastPath,
    ::testing::Values(FastPathCase{"Plain", false, false, false, false, false},
                      FastPathCase{"Centred", true, false, false, false, false},
                      FastPathCase{"HoleBesideAWhiteCell", false, true, false, false, false},
                      FastPathCase{"InvertedAxis", false, true, true, false, false},
                      FastPathCase{"Orthogonal3D", false, true, false, true, false}),
    [](const ::testing::TestParamInfo<FastPathCase> &p) { return std::string(p.param.Name); });

TEST(ColorGrid, PictureIsUsedOnlyForRegularGridsOnCanvasesThatTakePictures)
{
    GridChart g;
    g.canvas.VectorOnly = false;
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 4; ++x)
            g.s->AddXYZ(x, x * z, z);
    g.chart.BottomAxis()->SetRange(0, 6);
    g.chart.LeftAxis()->SetRange(0, 5);
    auto count = [&g](const std::string &op) {
        int n = 0;
        for (const Rec &r : g.canvas.Records())
            n += r.Op == op && (op != "Rectangle" || r.BrushStyle == Graphics::bsSolid);
        return n;
    };
    g.Draw();
    ASSERT_EQ(count("StretchDraw"), 1);
    EXPECT_EQ(count("Rectangle"), 0);
    for (const Rec &r : g.canvas.Records())
        if (r.Op == "StretchDraw") {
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
    EXPECT_EQ(count("Rectangle"), 12);
    g.s->SetIrregularGrid(false);
    g.canvas.VectorOnly = true;
    g.Draw();
    EXPECT_EQ(count("StretchDraw"), 0);
    EXPECT_EQ(count("Rectangle"), 12);
}
