// Gallery pictures of the polar family and the Smith chart, written as PNG files into
// "chart-pictures" (ScratchFiles::Kept) and probed at computed pixels.
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/series/TeePolar.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/TeeRose.h"
#include "chart/series/TeeSmith.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Draws sample charts into a small bitmap, saves each as a PNG and compares single pixels with
// positions the series themselves compute. Picture does all of this in its constructor, so a test
// changes the chart through the setup callback and only afterwards asks the series for its
// geometry, which is that of the drawn picture. PixelAt reads one pixel from a row of three bytes
// each in the order blue, green, red, and checks no bounds; ShowsNear allows one pixel of rounding
// around it.
TColor PixelAt(TBitmap &b, TPoint p)
{
    const std::uint8_t *row = b.ScanLine(p.Y) + 3 * p.X;
    return RGB(row[2], row[1], row[0]);
}

// Whether the colour shows at the pixel or one of its eight neighbours.
bool ShowsNear(TBitmap &b, TPoint p, TColor color)
{
    // The match is exact in colour and loose only in place. The point must lie at least one pixel
    // inside the bitmap, since the neighbours are read without a bounds check.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (PixelAt(b, TPoint(p.X + dx, p.Y + dy)) == color)
                return true;
    return false;
}

// Keeps the chart alive beside its bitmap, because the tests ask its series for positions after
// the rendering.
struct Picture {
    std::unique_ptr<TChart> chart;
    TBitmap bitmap{500, 360};
    explicit Picture(const std::string &kind, const std::function<void(TChart &)> &setup = {}, bool is3D = false)
    {
        // The kind is passed as a class name, so the classes are registered before Make is called
        // with it.
        TeeStore::RegisterChartClasses();
        TeePolar::Register();
        TeeRose::Register();
        TeeSmith::Register();
        TeePolarGrid::Register();
        chart = ChartSample::Make(kind, is3D);
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            chart->SeriesAt(i)->Marks.SetVisible(false);
            // the sample's angles 0 to 4 would all lie on the radius axis
            auto *polar = dynamic_cast<TCustomPolarSeries *>(chart->SeriesAt(i));
            // A clock keeps its sample, as do kinds that store no angles.
            if (polar && polar->StoresAngles() && !dynamic_cast<TClockSeries *>(polar)) {
                polar->ClearPoints();
                // The angles go round the whole circle, and each further series is turned by 15
                // degrees so that markers do not cover each other: the fourth point of the second
                // series lies at 250 + 15 = 265 degrees, radius 6.
                const double angles[] = {30, 100, 170, 250, 320}, radii[] = {3, 5, 2.5, 6, 4};
                for (int k = 0; k < 5; ++k)
                    polar->AddPolar(angles[k] + 15 * i, radii[k]);
            }
        }
        // Runs after the points are replaced and before rendering, so a test can put its own data
        // and axis ranges in place of both.
        if (setup)
            setup(*chart);
        ChartSample::Render(*chart, bitmap);
        // The suffix keeps the flat and the 3D picture of one kind in separate files.
        bitmap.SaveToPngFile(ScratchFiles::Kept("chart-pictures/" + kind + (is3D ? "-3d" : "") + ".png"));
    }
};

class PolarKindPictures : public ::testing::TestWithParam<const char *> {};

} // namespace

TEST_P(PolarKindPictures, PointersStandAtThePointsPositions)
{
    Picture pic(GetParam());
    auto *s = dynamic_cast<TCustomPolarSeries *>(pic.chart->SeriesAt(0));
    ASSERT_NE(s, nullptr);
    // Without points the loop below would pass having checked nothing.
    ASSERT_GT(s->Count(), 0);
    for (int i = 0; i < s->Count(); ++i)
        EXPECT_TRUE(ShowsNear(pic.bitmap, s->PointPixelPosition(i), s->FillColor(i))) << i;
    // the outer ring passes through the circle's top
    EXPECT_TRUE(ShowsNear(pic.bitmap, TPoint(s->CircleXCenter(), s->CircleYCenter() - s->YRadius()),
                          s->CirclePen()->Color()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PolarKindPictures,
                         ::testing::Values("TPolarSeries", "TRadarSeries", "TPolarBarSeries", "TWindRoseSeries"),
                         [](const ::testing::TestParamInfo<const char *> &p) { return std::string(p.param); });

TEST(PolarPictures, SmithPointsAndOuterCircle)
{
    Picture pic("TSmithSeries");
    auto *s = dynamic_cast<TSmithSeries *>(pic.chart->SeriesAt(0));
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < s->Count(); ++i)
        EXPECT_TRUE(ShowsNear(pic.bitmap, s->PointPixelPosition(i), s->PointColor(i))) << i;
    // the outer circle is also the resistance circle of 0, drawn over it in the grid's grey
    EXPECT_TRUE(ShowsNear(pic.bitmap, TPoint(s->CircleXCenter(), s->CircleYCenter() - s->YRadius()), 0x808080));
}

TEST(PolarPictures, PolarGridCellsShowTheirColours)
{
    // The axis is fixed at 0 to 6 to give the six tracks of the refilled grid known places.
    Picture pic("TPolarGridSeries", [](TChart &c) {
        auto *g = static_cast<TPolarGridSeries *>(c.SeriesAt(0));
        g->ClearPoints();
        g->FillSampleValues(6);
        c.LeftAxis()->SetRange(0, 6);
    });
    auto *g = dynamic_cast<TPolarGridSeries *>(pic.chart->SeriesAt(0));
    ASSERT_NE(g, nullptr);
    int probed = 0;
    for (int i = 0; i < g->Count(); ++i) {
        // On an axis from 0, track 0 collapses into the centre and track 1 is a triangle with its
        // tip there, so only cells with four separate corners are probed.
        if (g->YValueAt(i) < 2)
            continue;
        const auto p = g->CellPolygon(i);
        const TPoint mid((p[0].X + p[1].X + p[2].X + p[3].X) / 4, (p[0].Y + p[1].Y + p[2].Y + p[3].Y) / 4);
        // The mean of the corners lies well inside the cell, so the exact pixel is compared,
        // without neighbours.
        EXPECT_EQ(PixelAt(pic.bitmap, mid), g->CellColor(i)) << i;
        ++probed;
    }
    // Guards against a pass in which nearly every cell was skipped.
    EXPECT_GT(probed, 10);
}

TEST(PolarPictures, ClockHandsAtAFixedTime)
{
    Picture pic("TClockSeries", [](TChart &c) {
        auto *k = static_cast<TClockSeries *>(c.SeriesAt(0));
        // Times are fractions of a day: 180 of 1440 minutes is 0.125.
        k->OnGetTime = [](TClockSeries *, double &t) { t = (3 * 60 + 0) / 1440.0; };
        k->PenSeconds()->SetColor(0x0000FF);
    });
    auto *k = dynamic_cast<TClockSeries *>(pic.chart->SeriesAt(0));
    ASSERT_NE(k, nullptr);
    // at 3:00:00 the second hand points straight up
    const TPoint end = k->HandEnd(1.8, 360);
    EXPECT_EQ(end.X, k->CircleXCenter());
    // Probes halfway along the hand, away from the centre where the hands meet.
    const TPoint mid(k->CircleXCenter(), (k->CircleYCenter() + end.Y) / 2);
    EXPECT_TRUE(ShowsNear(pic.bitmap, mid, 0x0000FF));
}

TEST(PolarPictures, ThreeDimensionalPolarKeepsItsPointsOnTheFlatCircle)
{
    Picture pic("TPolarSeries", {}, true);
    auto *s = dynamic_cast<TCustomPolarSeries *>(pic.chart->SeriesAt(0));
    ASSERT_NE(s, nullptr);
    // each marker stands where the front of the series projects its point
    TCanvas3D &c = pic.chart->Canvas();
    for (int i = 0; i < s->Count(); ++i) {
        // The series gives flat positions even in 3D, so they are projected before the bitmap is
        // read.
        const TPoint p = s->PointPixelPosition(i), at = c.ProjectPoint(p.X, p.Y, s->StartZ);
        EXPECT_TRUE(ShowsNear(pic.bitmap, at, s->FillColor(i))) << i;
    }
}

TEST(PolarPictures, TheChartsPictureShowsThroughTheCircleOnly)
{
    // Declared before the picture and so destroyed after it, which keeps the graphic valid for as
    // long as the chart exists.
    TBitmap green(8, 8);
    green.Canvas().Brush().SetColor(0x00C000);
    green.Canvas().FillRect(TRect(0, 0, 8, 8));
    Picture pic("TPolarSeries", [&green](TChart &c) {
        c.BackImage()->SetGraphic(&green);
        c.SetBackImageInside(true);
        // Grid lines are hidden so that none can cross a probed pixel.
        c.LeftAxis()->Grid.SetVisible(false);
        c.BottomAxis()->Grid.SetVisible(false);
    });
    auto *s = dynamic_cast<TCustomPolarSeries *>(pic.chart->SeriesAt(0));
    ASSERT_NE(s, nullptr);
    const int cx = s->CircleXCenter(), cy = s->CircleYCenter(), rx = s->XRadius(), ry = s->YRadius();
    // Half a radius left and up is inside the ellipse: 0.25 + 0.25 is less than 1.
    EXPECT_EQ(PixelAt(pic.bitmap, TPoint(cx - rx / 2, cy - ry / 2)), TColor(0x00C000));
    // the corners of the circle's rectangle lie outside the ellipse
    EXPECT_NE(PixelAt(pic.bitmap, TPoint(cx - rx + 3, cy - ry + 3)), TColor(0x00C000));
    EXPECT_NE(PixelAt(pic.bitmap, TPoint(cx + rx - 3, cy + ry - 3)), TColor(0x00C000));
}
