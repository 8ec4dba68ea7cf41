// Pictures of the sample charts of the basic kinds, in 2D and 3D, written as PNG files
// into "chart-pictures" for people to look at (ScratchFiles::Kept); each is probed at
// pixels computed from the drawn series.
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

TColor PixelAt(TBitmap &b, TPoint p)
{
    const std::uint8_t *row = b.ScanLine(p.Y) + 3 * p.X;
    return RGB(row[2], row[1], row[0]);
}

// The probed pictures go without marks (their boxes and arrows would hide the probed
// pixels); a second picture with marks is written beside each for people to look at.
struct Picture {
    std::unique_ptr<TChart> chart;
    TBitmap bitmap{500, 360};
    Picture(const std::string &kind, bool is3D, const std::string &name,
            const std::function<void(TChart &)> &setup = {}, bool marks = false)
    {
        if (!marks)
            Picture(kind, is3D, name + "-marks", setup, true);
        chart = ChartSample::Make(kind, is3D);
        if (setup)
            setup(*chart);
        for (int i = 0; i < chart->SeriesCount() && !marks; ++i)
            chart->SeriesAt(i)->Marks.SetVisible(false);
        ChartSample::Render(*chart, bitmap);
        bitmap.SaveToPngFile(ScratchFiles::Kept("chart-pictures/" + name + (is3D ? "-3d" : "-2d") + ".png"));
    }
    TChartSeries *Series(int i) const { return chart->SeriesAt(i); }
    TPoint Project(TPoint p, int z) const { return chart->View3D() ? chart->Canvas().ProjectPoint(p.X, p.Y, z) : p; }
};

// The centre of a bar's front face shows the series' colour.
void ExpectBarCentres(Picture &pic)
{
    for (int k = 0; k < pic.chart->SeriesCount(); ++k) {
        auto *s = dynamic_cast<TCustomBarSeries *>(pic.Series(k));
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < s->Count(); ++i) {
            const TRect r = TeCanvas::NormalizeRect(s->CalcBarBounds(i));
            if (r.Right - r.Left < 4 || r.Bottom - r.Top < 4)
                continue;
            const TPoint c = pic.Project(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), s->StartZ);
            EXPECT_EQ(PixelAt(pic.bitmap, c), s->SeriesColor()) << s->Name() << " point " << i;
        }
    }
}

std::string ModeName(Series::TMultiBar m)
{
    static const char *names[] = {"none", "side", "stacked", "stacked100", "sideall", "selfstack"};
    return names[m];
}

} // namespace

TEST(ChartPictures, BarsInEveryMultiBarMode)
{
    for (bool is3D : {false, true})
        for (Series::TMultiBar mode : {Series::mbNone, Series::mbSide, Series::mbStacked, Series::mbStacked100,
                                       Series::mbSideAll, Series::mbSelfStack}) {
            Picture pic("TBarSeries", is3D, "bar-" + ModeName(mode), [mode](TChart &c) {
                // a self-stacked series takes the whole width: one is shown
                if (mode == Series::mbSelfStack)
                    delete c.SeriesAt(1);
                static_cast<TCustomBarSeries *>(c.SeriesAt(0))->SetMultiBar(mode);
            });
            SCOPED_TRACE(ModeName(mode) + (is3D ? " 3D" : " 2D"));
            if (mode != Series::mbNone)
                ExpectBarCentres(pic);
        }
}

TEST(ChartPictures, HorizontalBars)
{
    for (bool is3D : {false, true}) {
        Picture pic("THorizBarSeries", is3D, "horizbar");
        ExpectBarCentres(pic);
    }
}

TEST(ChartPictures, PieSlicesShowTheirColours)
{
    for (bool is3D : {false, true}) {
        Picture pic("TPieSeries", is3D, "pie");
        auto *pie = dynamic_cast<TPieSeries *>(pic.Series(0));
        ASSERT_NE(pie, nullptr);
        if (is3D)
            continue; // the 3D top face is shaded by the view's rotation
        for (int i = 0; i < pie->Count(); ++i) {
            const double mid = pie->Angles()[static_cast<std::size_t>(i)].MidAngle;
            const TPoint p = pie->PointOnCircle(mid, pie->XRadius() / 2.0, pie->YRadius() / 2.0);
            EXPECT_EQ(PixelAt(pic.bitmap, p), pie->PointColor(i)) << i;
        }
    }
}

TEST(ChartPictures, LineAndAreaThroughTheirPoints)
{
    for (const char *kind : {"TLineSeries", "TAreaSeries"}) {
        Picture pic(kind, false, kind[1] == 'L' ? "line" : "area");
        Picture pic3D(kind, true, kind[1] == 'L' ? "line" : "area");
        TChartSeries *s = pic.Series(pic.chart->SeriesCount() - 1);
        // inner points: the first and last lie on the axes' lines
        for (int i = 1; i + 1 < s->Count(); ++i) {
            // the line passes through each point; an area fills the space below it,
            // right of the line the area pen draws down from the point
            TPoint p(s->PointPixelX(i), s->PointPixelY(i));
            if (kind[1] == 'A')
                p = TPoint(p.X + 2, p.Y + 10);
            EXPECT_EQ(PixelAt(pic.bitmap, p), s->SeriesColor()) << kind << " " << i;
        }
    }
}

// Marks with callouts over a line and an area: each box shows its back colour inside its
// frame and each arrow its own colour half-way from the point to the box.
TEST(ChartPictures, MarksWithCalloutsOnLineAndArea)
{
    const TColor back = RGB(250, 240, 10), arrow = RGB(200, 0, 220);
    for (const char *kind : {"TLineSeries", "TAreaSeries"}) {
        for (bool is3D : {false, true}) {
            auto chart = ChartSample::Make(kind, is3D);
            TChartSeries *s = chart->SeriesAt(chart->SeriesCount() - 1);
            for (int i = 0; i + 1 < chart->SeriesCount(); ++i)
                chart->SeriesAt(i)->Marks.SetVisible(false);
            s->Marks.SetVisible(true);
            s->Marks.SetColor(back);
            s->Marks.Shadow()->SetVisible(false);
            s->Marks.Callout()->SetLength(24);
            s->Marks.Callout()->SetVisible(true);
            s->Marks.Arrow()->SetColor(arrow);
            s->Marks.Arrow()->SetVisible(true);
            TBitmap bitmap(500, 360);
            ChartSample::Render(*chart, bitmap);
            const std::string name = std::string(kind[1] == 'L' ? "line" : "area") + "-callouts" + (is3D ? "-3d" : "-2d");
            bitmap.SaveToPngFile(ScratchFiles::Kept("chart-pictures/" + name + ".png"));
            if (is3D)
                continue; // for people to look at
            int probed = 0;
            for (int i = s->FirstValueIndex; i >= 0 && i <= s->LastValueIndex; ++i) {
                const TSeriesMarkPosition *p = s->Marks.Positions.PositionAt(i);
                if (!p)
                    continue;
                EXPECT_EQ(PixelAt(bitmap, TPoint(p->Left + 3, p->Top + 3)), back) << name << " mark " << i;
                // the arrow stands upright from the point to the box's bottom
                ASSERT_EQ(p->ArrowFromX, p->ArrowToX) << name;
                const TPoint mid(p->ArrowFromX, (p->ArrowFromY + p->ArrowToY) / 2);
                EXPECT_EQ(PixelAt(bitmap, mid), arrow) << name << " arrow " << i;
                EXPECT_EQ(p->ArrowFromY - p->ArrowToY, 24) << name;
                ++probed;
            }
            EXPECT_GT(probed, 2) << name;
        }
    }
}
