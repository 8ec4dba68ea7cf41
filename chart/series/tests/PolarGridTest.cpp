// Polar grid series: cells between tracks across sectors, their palette colours, labels
// and hit test, and the stored form.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/tests/KindChecks.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct GridChart {
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    TPolarGridSeries *grid;
    GridChart()
    {
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.SetView3D(false);
        chart.Legend()->SetVisible(false);
        chart.SetBounds(0, 0, 400, 300);
        chart.LeftAxis()->SetRange(0, 4);
        grid = chart.AddSeriesOfClass<TPolarGridSeries>();
        grid->Marks.SetVisible(false);
    }
    void Draw()
    {
        chart.SetBufferedDisplay(false);
        canvas.Clear();
        chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
        chart.Canvas().AttachCanvas(&canvas);
    }
};

} // namespace

TEST(PolarGridSeries, ACellIsTheQuadrilateralBetweenTwoTracksAcrossOneSector)
{
    GridChart g;
    g.grid->SetNumSectors(4);
    g.grid->AddCell(0, 2, 1);
    g.grid->AddCell(1, 1, 2);
    g.grid->AddCell(2, 0, 3);
    g.Draw();
    const TCustomPolarSeries &s = *g.grid;
    // centred: sector 0 spans -45..45 degrees, here turned by the rotation of 90
    const auto cell = g.grid->CellPolygon(0);
    EXPECT_EQ(cell[0], s.PolarPosition(2, -45));
    EXPECT_EQ(cell[1], s.PolarPosition(2, 45));
    EXPECT_EQ(cell[2], s.PolarPosition(1, 45));
    EXPECT_EQ(cell[3], s.PolarPosition(1, -45));
    // track 1 on an axis from 0 is a triangle with its tip at the centre
    const TPoint centre(s.CircleXCenter(), s.CircleYCenter());
    const auto tri = g.grid->CellPolygon(1);
    EXPECT_EQ(tri[2], centre);
    EXPECT_EQ(tri[3], centre);
    // track 0 has every corner at the centre
    for (const TPoint &p : g.grid->CellPolygon(2))
        EXPECT_EQ(p, centre);
    // the cells are filled in their palette colours
    std::vector<TColor> fills;
    for (const auto &r : g.canvas.Records())
        if (r.Op == "Polygon" && r.Args.size() == 8)
            fills.push_back(r.BrushColor);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0], g.grid->PaletteSeries()->ColorForValue(1));
    EXPECT_EQ(fills[2], g.grid->PaletteSeries()->ColorForValue(3));
    EXPECT_NE(fills[0], fills[2]);
}

// A rainbow needs its palette series to sit on a chart: the grid's private one gives it
// the rainbow's own colours, lowest values first.
TEST(PolarGridSeries, RainbowPaletteFillsTheCellsInRainbowColours)
{
    GridChart g;
    g.grid->SetNumSectors(4);
    TGridColorPalette *pal = g.grid->Palette();
    pal->SetUseColorRange(false);
    pal->SetUsePalette(true);
    pal->SetPaletteSteps(4);
    pal->SetPaletteStyle(TeeSurfa::psRainbow);
    // values 0 .. 3 in four steps: entries up to 0, 1, 2 and 3
    g.grid->AddCell(0, 2, 0);
    g.grid->AddCell(1, 2, 0.5);
    g.grid->AddCell(2, 2, 1.5);
    g.grid->AddCell(3, 2, 3);
    g.Draw();
    ASSERT_EQ(pal->PaletteCopy().size(), 4u);
    std::vector<TColor> fills;
    for (const auto &r : g.canvas.Records())
        if (r.Op == "Polygon" && r.Args.size() == 8)
            fills.push_back(r.BrushColor);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0], TeeSurfa::RainbowPalette[1]);
    EXPECT_EQ(fills[1], TeeSurfa::RainbowPalette[1]);
    EXPECT_EQ(fills[2], TeeSurfa::RainbowPalette[2]);
    EXPECT_EQ(fills[3], TeeSurfa::RainbowPalette[3]);
    // the grid's own chart holds the grid alone
    EXPECT_EQ(g.chart.SeriesCount(), 1);
}

TEST(PolarGridSeries, EqualValuesStillDraw)
{
    GridChart g;
    g.grid->AddCell(0, 1, 5);
    g.grid->AddCell(1, 1, 5);
    g.Draw();
    int polygons = 0;
    for (const auto &r : g.canvas.Records())
        polygons += r.Op == "Polygon";
    EXPECT_EQ(polygons, 2);
}

TEST(PolarGridSeries, ClockwiseLabelsCountTheSectorsBackwards)
{
    GridChart g;
    g.grid->SetClockWiseLabels(true);
    EXPECT_EQ(g.grid->CircleLabelText(1, 0), "9");
    EXPECT_EQ(g.grid->CircleLabelText(0, 0), "0");
    g.grid->SetClockWiseLabels(false);
    EXPECT_EQ(g.grid->CircleLabelText(1, 0), "1");
}

TEST(PolarGridSeries, TheClickedCellIsTheOneWhosePolygonHoldsThePoint)
{
    GridChart g;
    g.grid->SetNumSectors(4);
    g.grid->AddCell(0, 2, 1);
    g.grid->AddCell(2, 2, 1);
    g.Draw();
    const auto a = g.grid->CellPolygon(0);
    const TPoint inside((a[0].X + a[1].X + a[2].X + a[3].X) / 4, (a[0].Y + a[1].Y + a[2].Y + a[3].Y) / 4);
    EXPECT_EQ(g.grid->PointIndexAt(inside.X, inside.Y), 0);
    const auto b = g.grid->CellPolygon(1);
    const TPoint other((b[0].X + b[1].X + b[2].X + b[3].X) / 4, (b[0].Y + b[1].Y + b[2].Y + b[3].Y) / 4);
    EXPECT_EQ(g.grid->PointIndexAt(other.X, other.Y), 1);
    EXPECT_EQ(g.grid->PointIndexAt(g.grid->CircleXCenter(), g.grid->CircleYCenter() - 2), -1);
}

TEST(PolarGridSeries, SectorCountsStayDrawable)
{
    TPolarGridSeries s(nullptr);
    s.SetNumSectors(0);
    EXPECT_EQ(s.NumSectors(), 1);
    s.SetNumSectors(2000000000);
    EXPECT_EQ(s.NumSectors(), TPolarGridSeries::MaxSectors);
}

TEST(PolarGridSeries, SampleValuesFillEveryCell)
{
    TPolarGridSeries s(nullptr);
    s.FillSampleValues(6);
    EXPECT_EQ(s.Count(), 36);
    EXPECT_EQ(s.NumSectors(), 6);
    const double n = 6, a = std::cos(2 / (0.2 * n)), b = std::cos(3 / (0.2 * n));
    EXPECT_DOUBLE_EQ(s.CellValues()->Value(2 * 6 + 3), a * a * 0.5 + b * b - std::cos(3 / (0.5 * n)));
}

TEST(PolarGridSeries, RegisteredAndStoredUnchanged)
{
    TeeStore::RegisterChartClasses();
    TeePolarGrid::Register();
    kindchecks::ExpectRegistered({"TPolarGridSeries", "Polar Grid", "3D", "TPolarGridEditor", 1});
    for (bool asText : {false, true}) {
        TChart original(nullptr);
        auto *s = static_cast<TPolarGridSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TPolarGridSeries>()));
        s->FillSampleValues(3);
        s->SetCentered(false);
        s->Palette()->SetStartColor(0x0000FF);
        s->Palette()->SetPaletteSteps(7);
        const std::string first = kindchecks::Written(original, asText);
        TChart loaded(nullptr);
        kindchecks::Read(first, loaded);
        ASSERT_EQ(loaded.SeriesCount(), 1);
        auto *l = dynamic_cast<TPolarGridSeries *>(loaded.SeriesAt(0));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Count(), 9);
        EXPECT_EQ(l->CellValues()->Value(5), s->CellValues()->Value(5));
        EXPECT_EQ(l->NumSectors(), 3);
        EXPECT_FALSE(l->Centered());
        EXPECT_EQ(l->Palette()->StartColor(), TColor(0x0000FF));
        EXPECT_EQ(l->Palette()->PaletteSteps(), 7);
        EXPECT_EQ(kindchecks::Written(loaded, asText), first) << (asText ? "text" : "binary");
    }
}

// A grid of more sectors than its rim has pixels (the most a grid keeps) draws each spoke and
// each ring corner once per pixel: no line to the point the pen stands on, no spoke again to
// the rim pixel of the one before, and so no more lines than the rims have pixels, where a
// line for every sector filled an exported picture with hundreds of thousands of them.
TEST(PolarGridSeries, SectorsNarrowerThanAPixelDrawNoLineTwice)
{
    GridChart g;
    g.grid->SetNumSectors(TPolarGridSeries::MaxSectors);
    g.grid->AddCell(0, 1, 1);
    g.Draw();
    const int rx = g.grid->XRadius(), ry = g.grid->YRadius();
    ASSERT_GT(rx, 50);
    const TPoint centre(g.grid->CircleXCenter(), g.grid->CircleYCenter());
    TPoint pen, lastSpoke;
    int drawn = 0, rings = 0;
    for (const auto &r : g.canvas.Records()) {
        if (r.Op == "MoveTo") {
            pen = TPoint(r.Args[0], r.Args[1]);
            rings += pen != centre;
        } else if (r.Op == "LineTo") {
            const TPoint to(r.Args[0], r.Args[1]);
            EXPECT_NE(to, pen) << "a line of no length to " << to.X << "," << to.Y;
            if (pen == centre) {
                EXPECT_NE(to, lastSpoke) << "the spoke to " << to.X << "," << to.Y << " again";
                lastSpoke = to;
            }
            pen = to;
            ++drawn;
        }
    }
    // The spokes and the rings, each no more lines than its rim has pixels (about
    // 4 * sqrt(2) * radius), where a line for each sector made 36000 of each.
    EXPECT_LT(drawn, (rings + 1) * 6 * std::max(rx, ry)) << rings << " rings";
    EXPECT_GT(drawn, 4 * std::max(rx, ry));
}

// Drawn on a bitmap, such a grid still shows its spokes out to the rim all round: along the
// outer part of any radius some pixels have the grid's colour.
TEST(PolarGridSeries, SectorsNarrowerThanAPixelStillFillTheCircleWithSpokes)
{
    GridChart g;
    g.grid->SetNumSectors(TPolarGridSeries::MaxSectors);
    g.grid->AddCell(0, 1, 1);
    g.grid->SetCircleBackColor(clWhite);
    g.chart.LeftAxis()->Grid.SetVisible(false);
    g.chart.BottomAxis()->Grid.SetColor(clBlue);
    TBitmap picture(g.chart.Width(), g.chart.Height());
    g.chart.SetBufferedDisplay(false);
    g.chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, g.chart.Width(), g.chart.Height()));
    const double cx = g.grid->CircleXCenter(), cy = g.grid->CircleYCenter();
    const double rx = g.grid->XRadius(), ry = g.grid->YRadius();
    ASSERT_GT(rx, 50);
    for (const double degrees : {3.0, 37.3, 100.0, 181.7, 250.0, 333.3}) {
        const double a = degrees * std::numbers::pi / 180;
        int blue = 0;
        for (double f = 0.8; f < 0.97; f += 0.01)
            blue += picture.Canvas().Pixels(int(std::lround(cx + f * rx * std::cos(a))),
                                            int(std::lround(cy - f * ry * std::sin(a)))) == clBlue;
        EXPECT_GT(blue, 0) << "no spoke near the rim at " << degrees << " degrees";
    }
}
