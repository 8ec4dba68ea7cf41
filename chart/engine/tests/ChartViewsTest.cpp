// What a user sees of the basic kinds in the three views a chart offers (2D, orthogonal 3D
// and rotated 3D), with the legend shown and two series whose colours nobody set; a donut
// ring, a horizontal area, a see-through area in 3D, and a printed page. Every picture is
// probed at pixels computed from the chart's own geometry; the pictures are left in
// "chart-views" for people to look at (ScratchFiles::Kept).
#include "chart/engine/tests/ChartViewChecks.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace chartviews;

// Every basic kind, in every view, with the legend shown.
TEST(ChartViews, SeriesWithoutColoursAreTellableApartInEveryView)
{
    for (const std::string &kind : ChartSample::KindNames())
        ExpectSeriesTellableApart(kind);
}

TEST(ChartViews, RotatedViewKeepsItsWallsWithTheLegendShown)
{
    for (const std::string &kind : ChartSample::KindNames())
        ExpectRotatedWalls(kind);
}

// A ring of slices leaves its hole empty: the centre shows what is behind the circle, and
// half-way across each slice's ring its own colour shows; in 3D the ring keeps its hole
// too.
TEST(ChartViews, DonutRingLeavesItsHoleEmpty)
{
    for (View v : {View::Flat, View::Orthogonal, View::Rotated}) {
        SCOPED_TRACE(ViewName(v));
        auto chart = ChartSample::MakeFromSamples("TPieSeries", v != View::Flat);
        SetView(*chart, v);
        auto *pie = dynamic_cast<TPieSeries *>(chart->SeriesAt(0));
        ASSERT_NE(pie, nullptr);
        pie->Marks.SetVisible(false);
        pie->SetDonutPercent(50);
        pie->Shadow()->SetVisible(false);
        const TColor back = RGB(250, 250, 200);
        chart->SetColor(back);
        TBitmap bitmap(240, 180);
        Draw(*chart, bitmap, std::string("donut-") + ViewName(v));
        const int z = pie->StartZ;
        EXPECT_EQ(PixelOf(bitmap, Projected(*chart, pie->CircleXCenter(), pie->CircleYCenter(), z)), back);
        if (v != View::Flat)
            continue; // the 3D top face is shaded by the view
        for (int i = 0; i < pie->Count(); ++i) {
            const auto &a = pie->Angles()[std::size_t(i)];
            if (a.EndAngle - a.StartAngle < 0.2)
                continue;
            const TPoint p = pie->PointOnCircle(a.MidAngle, pie->XRadius() * 0.75, pie->YRadius() * 0.75);
            EXPECT_EQ(PixelOf(bitmap, p), pie->PointColor(i)) << "slice " << i;
            // and the hole's edge inside the ring shows the back colour
            const TPoint h = pie->PointOnCircle(a.MidAngle, pie->XRadius() * 0.4, pie->YRadius() * 0.4);
            EXPECT_EQ(PixelOf(bitmap, h), back) << "hole by slice " << i;
        }
    }
}

// A horizontal area fills from the left axis to each point, at the point's height: the
// pixel half-way between the axis and a point shows the area, the pixel beyond the point
// on the right does not.
TEST(ChartViews, HorizontalAreaFillsFromItsVerticalAxis)
{
    for (View v : {View::Flat, View::Orthogonal}) {
        SCOPED_TRACE(ViewName(v));
        auto chart = ViewOf("THorizAreaSeries", v);
        while (chart->SeriesCount() > 1)
            delete chart->SeriesAt(1);
        TChartSeries *s = chart->SeriesAt(0);
        s->ClearPoints();
        const double xs[] = {3, 7, 2, 8, 5};
        for (int i = 0; i < 5; ++i)
            s->AddPointXY(xs[i], i * 10);
        chart->BottomAxis()->SetRange(0, 10);
        TBitmap bitmap(240, 180);
        Draw(*chart, bitmap, std::string("horizarea-") + ViewName(v));
        auto *area = dynamic_cast<TCustomSeries *>(s);
        ASSERT_NE(area, nullptr);
        const int origin = area->PointOriginPixel(1);
        EXPECT_EQ(origin, chart->BottomAxis()->IStartPos());
        for (int i = 1; i + 1 < s->Count(); ++i) {
            const int x = s->PointPixelX(i), y = s->PointPixelY(i);
            // off the pen's line through the point, still inside the area
            const TPoint inside = Projected(*chart, (origin + x) / 2, y + 3, s->StartZ);
            const TPoint beyond = Projected(*chart, x + 6, y, s->StartZ);
            const TColor shown = PixelOf(bitmap, inside);
            EXPECT_TRUE(shown == s->SeriesColor() || ChannelDistance(shown, s->SeriesColor()) < 80)
                << "point " << i << " inside";
            if (xs[i] > xs[i - 1] && xs[i] > xs[i + 1]) {
                EXPECT_NE(PixelOf(bitmap, beyond), s->SeriesColor()) << "point " << i << " beyond";
            }
        }
    }
}

// A see-through area in 3D is blended all the way down to its origin: just above the
// bottom axis, between two points, the front face shows the mix of the area and the back
// wall, not the area's own colour.
TEST(ChartViews, SeeThroughAreaIn3DIsBlendedDownToItsOrigin)
{
    for (const char *kind : {"TAreaSeries", "THorizAreaSeries"}) {
        SCOPED_TRACE(kind);
        auto chart = ViewOf(kind, View::Orthogonal);
        while (chart->SeriesCount() > 1)
            delete chart->SeriesAt(1);
        auto *s = dynamic_cast<TCustomSeries *>(chart->SeriesAt(0));
        ASSERT_NE(s, nullptr);
        s->ClearPoints();
        const bool vertical = s->YMandatory();
        for (int i = 0; i < 5; ++i)
            vertical ? s->AddPointXY(i, 6 + i % 2) : s->AddPointXY(6 + i % 2, i);
        s->MandatoryAxis()->SetRange(0, 8);
        s->SetSeriesColor(RGB(0, 0, 255));
        s->SetTransparency(50);
        chart->BackWall()->SetColor(clWhite);
        TBitmap bitmap(240, 180);
        Draw(*chart, bitmap, std::string("transparent-") + kind);
        const int origin = s->PointOriginPixel(1);
        // between points 1 and 2, a few pixels off the origin, on the front face
        const int across = vertical ? (s->PointPixelX(1) + s->PointPixelX(2)) / 2 : (s->PointPixelY(1) + s->PointPixelY(2)) / 2;
        const int along = vertical ? origin - 4 : origin + 4;
        const TPoint p = vertical ? Projected(*chart, across, along, s->StartZ) : Projected(*chart, along, across, s->StartZ);
        const TColor shown = PixelOf(bitmap, p);
        EXPECT_GT(GetRValue(shown), 60) << "blended, not solid blue";
        EXPECT_GT(GetBValue(shown), 150) << "still the area's colour half-way";
    }
}

// A printed page at three times the screen size shows the screen picture three times
// larger: the page, reduced by averaging each 3 x 3 block, matches the screen picture
// (lines are three pixels wide on the page, so single pixels may differ).
TEST(ChartViews, PrintedPageIsTheScreenPictureScaled)
{
    for (View v : {View::Flat, View::Orthogonal}) {
        SCOPED_TRACE(ViewName(v));
        auto chart = ViewOf("TBarSeries", v);
        // a page leaves the panel's background unpainted: the panel is white on screen too
        chart->SetColor(clWhite);
        // texts are hinted differently at three times the size, and their widths move the
        // layout: the compared chart has none
        chart->Legend()->SetVisible(false);
        chart->Title()->SetVisible(false);
        chart->LeftAxis()->SetLabels(false);
        chart->BottomAxis()->SetLabels(false);
        const int w = 150, h = 100;
        TBitmap screen(w, h);
        Draw(*chart, screen, std::string("print-screen-") + ViewName(v));
        TBitmap page(3 * w, 3 * h);
        page.Canvas().Brush().SetColor(clWhite);
        page.Canvas().FillRect(TRect(0, 0, 3 * w, 3 * h));
        chart->SetBounds(0, 0, w, h);
        chart->PrintInCanvas(&page.Canvas(), TRect(0, 0, 3 * w, 3 * h));
        page.SaveToPngFile(ScratchFiles::Kept(std::string("chart-views/print-page-") + ViewName(v) + ".png"));
        long long total = 0;
        int far = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int r = 0, g = 0, b = 0;
                for (int dy = 0; dy < 3; ++dy)
                    for (int dx = 0; dx < 3; ++dx) {
                        const TColor c = PixelOf(page, TPoint(3 * x + dx, 3 * y + dy));
                        r += GetRValue(c);
                        g += GetGValue(c);
                        b += GetBValue(c);
                    }
                const int d = ChannelDistance(RGB(r / 9, g / 9, b / 9), PixelOf(screen, TPoint(x, y)));
                total += d;
                far += d > 128;
            }
        EXPECT_LT(double(total) / (w * h), 25.0);
        EXPECT_LT(far, w * h / 8);
    }
}

// Printing into a canvas leaves the canvas clipped as the caller had it: a clip of the
// caller's (the left half) still holds after the chart is printed, and a canvas without
// one has none afterwards; either way the chart itself stays inside the caller's clip.
TEST(ChartViews, PrintingGivesTheCallersClipBack)
{
    for (const bool callerClips : {true, false}) {
        SCOPED_TRACE(callerClips ? "the caller clips to the left half" : "the caller does not clip");
        auto chart = ViewOf("TBarSeries", View::Flat);
        chart->SetBounds(0, 0, 300, 200);
        const int w = 450, h = 300;
        TBitmap page(w, h);
        page.Canvas().Brush().SetColor(clWhite);
        page.Canvas().FillRect(TRect(0, 0, w, h));
        if (callerClips)
            page.Canvas().IntersectClipRect(0, 0, w / 2, h);
        chart->PrintInCanvas(&page.Canvas(), TRect(0, 0, w, h));
        // the chart's back wall shows in the right half unless the caller clipped it away
        bool wallOnTheRight = false;
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                wallOnTheRight = wallOnTheRight || PixelOf(page, TPoint(x, y)) == backWallColor;
        EXPECT_EQ(wallOnTheRight, !callerClips);
        page.Canvas().Brush().SetColor(clRed);
        page.Canvas().FillRect(TRect(0, 0, w, h));
        EXPECT_EQ(PixelOf(page, TPoint(w / 4, h / 2)), clRed);
        EXPECT_EQ(PixelOf(page, TPoint(w * 3 / 4, h / 2)) == clRed, !callerClips);
    }
}

// A pie on a 3D chart sets up the view a pie is meant to be seen in (tilted, not
// oblique), and the chart gets its own view back when the last pie leaves, in whichever
// order two pies leave, and when a pie is switched off.
TEST(ChartViews, PieSetsUpItsViewAndGivesItBack)
{
    auto expectPieView = [](TView3DOptions &o) {
        EXPECT_FALSE(o.Orthogonal());
        EXPECT_EQ(o.Rotation(), 360);
        EXPECT_EQ(o.Elevation(), 315);
        EXPECT_EQ(o.Perspective(), 0);
        EXPECT_EQ(o.Tilt(), 0);
    };
    auto expectOwnView = [](TView3DOptions &o) {
        EXPECT_TRUE(o.Orthogonal());
        EXPECT_EQ(o.Rotation(), 20);
        EXPECT_EQ(o.Elevation(), 340);
        EXPECT_EQ(o.Perspective(), 30);
        EXPECT_EQ(o.Tilt(), 5);
    };
    for (const bool firstLeavesFirst : {true, false}) {
        SCOPED_TRACE(firstLeavesFirst ? "first pie leaves first" : "second pie leaves first");
        TChart chart(nullptr);
        TView3DOptions &o = *chart.View3DOptions();
        o.SetRotation(20);
        o.SetElevation(340);
        o.SetPerspective(30);
        o.SetTilt(5);
        auto *a = new TPieSeries(&chart);
        a->SetParentChart(&chart);
        expectPieView(o);
        auto *b = new TPieSeries(&chart);
        b->SetParentChart(&chart);
        // the user turns the pies' view a little: that stays while a pie is shown
        o.SetRotation(350);
        delete (firstLeavesFirst ? a : b);
        EXPECT_EQ(o.Rotation(), 350);
        EXPECT_FALSE(o.Orthogonal());
        TPieSeries *last = firstLeavesFirst ? b : a;
        last->SetActive(false);
        expectOwnView(o);
        last->SetActive(true);
        expectPieView(o);
        last->SetParentChart(nullptr);
        expectOwnView(o);
        delete last;
        expectOwnView(o);
    }
}

// A 3D pie is seen from above: its slices' faces lie at their top depth and the rim hangs
// below them, on the near, lower side, in the darkened colour of the slice there; on the
// far, upper side the face reaches its edge and nothing lies beyond it. A flat pie has
// nothing beyond its circle.
TEST(ChartViews, PieIn3DShowsItsRimOnlyWhereItIsSeen)
{
    for (const bool is3D : {false, true}) {
        SCOPED_TRACE(is3D ? "3D" : "2D");
        auto chart = ChartSample::MakeFromSamples("TPieSeries", is3D);
        auto *pie = dynamic_cast<TPieSeries *>(chart->SeriesAt(0));
        ASSERT_NE(pie, nullptr);
        pie->Marks.SetVisible(false);
        pie->Shadow()->SetVisible(false);
        pie->Pen.SetVisible(false);
        const TColor back = RGB(250, 250, 200);
        chart->SetColor(back);
        chart->SetChart3DPercent(60);
        chart->Legend()->SetVisible(true);
        TBitmap bitmap(240, 180);
        Draw(*chart, bitmap, std::string("pie-rim-") + (is3D ? "3d" : "2d"));
        const double pi = 3.141592653589793;
        auto sliceAt = [&](double screenAngle) {
            double a = screenAngle - pie->RotationRadians();
            while (a < 0)
                a += 2 * pi;
            for (int i = 0; i < pie->Count(); ++i)
                if (pie->Angles()[std::size_t(i)].StartAngle <= a && a < pie->Angles()[std::size_t(i)].EndAngle)
                    return i;
            return -1;
        };
        const int cx = pie->CircleXCenter(), cy = pie->CircleYCenter(), ry = pie->YRadius();
        if (!is3D) {
            EXPECT_EQ(PixelOf(bitmap, TPoint(cx, cy + ry + 3)), back);
            EXPECT_EQ(PixelOf(bitmap, TPoint(cx, cy - ry - 3)), back);
            continue;
        }
        // the pie's own view looks down on it: the top depth lies higher on the screen
        const TPoint faceTop = Projected(*chart, cx, cy - ry, pie->EndZ);
        const TPoint faceBottom = Projected(*chart, cx, cy + ry, pie->EndZ);
        const TPoint baseBottom = Projected(*chart, cx, cy + ry, pie->StartZ);
        ASSERT_GT(baseBottom.Y - faceBottom.Y, 6) << "the disc is tilted towards the viewer";
        const int nearSlice = sliceAt(1.5 * pi), farSlice = sliceAt(pi / 2);
        ASSERT_GE(nearSlice, 0);
        ASSERT_GE(farSlice, 0);
        // the rim under the face's near edge, in the near slice's darkened colour
        const TPoint rim((faceBottom.X + baseBottom.X) / 2, (faceBottom.Y + baseBottom.Y) / 2);
        const TColor side = TeCanvas::DarkenColor(pie->PointColor(nearSlice), TeCanvas::DarkerColorPie);
        EXPECT_LE(ChannelDistance(PixelOf(bitmap, rim), side), 8) << "rim at " << rim.X << "," << rim.Y;
        // the face reaches its near edge in the slice's own colour, the rim starts under it
        EXPECT_EQ(PixelOf(bitmap, TPoint(faceBottom.X, faceBottom.Y - 3)), pie->PointColor(nearSlice));
        // on the far side: the face up to its edge, and nothing above it
        EXPECT_EQ(PixelOf(bitmap, TPoint(faceTop.X, faceTop.Y + 3)), pie->PointColor(farSlice))
            << "top face at " << faceTop.X << "," << faceTop.Y + 3;
        EXPECT_EQ(PixelOf(bitmap, TPoint(faceTop.X, faceTop.Y - 3)), back) << "above the far edge";
        // below the rim the background shows again
        EXPECT_EQ(PixelOf(bitmap, TPoint(baseBottom.X, baseBottom.Y + 3)), back) << "below the rim";
    }
}
