// The fast brush of the surface kinds and the triangle surface, and the colour grid's
// cells on pixels: the device's stock brush is selected once and only its colour changes
// from figure to figure, and the picture is the one the canvas' own brush gives.
#include "chart/series/TeeSurfa.h"
#include "chart/series/TeeTriSurface.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

struct FastCase {
    const char *Name;
    // fills the chart with one series and answers it; Fast switches its fast brush
    std::function<TChartSeries *(TChart &)> Make;
    std::function<void(TChartSeries *, bool)> Fast;
    bool UsesStockBrush; // false: the kind's settings leave the canvas' brush in charge
};

template <typename T> void Grid(T *s, int n)
{
    for (int z = 1; z <= n; ++z)
        for (int x = 1; x <= n; ++x)
            s->AddXYZ(x, std::sin(x * 0.9) * 3 + z * 0.7, z);
}

// A grid kind filled with n x n points of a wavy surface, after its own settings.
template <typename T>
std::function<TChartSeries *(TChart &)> GridOf(int n, std::function<void(T *)> Setup = {})
{
    return [n, Setup](TChart &c) -> TChartSeries * {
        auto *s = c.AddSeriesOfClass<T>();
        if (Setup)
            Setup(s);
        Grid(s, n);
        return s;
    };
}

template <typename T> std::function<void(TChartSeries *, bool)> FastOf()
{
    return [](TChartSeries *s, bool on) { static_cast<T *>(s)->SetFastBrush(on); };
}

struct FastChart {
    TChart chart{nullptr};
    TChartSeries *s;
    explicit FastChart(const FastCase &k)
    {
        TeeStore::RegisterChartClasses();
        TeeSurfa::Register();
        TeeTriSurface::Register();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        chart.SetView3D(true);
        chart.View3DOptions()->SetOrthogonal(false);
        chart.View3DOptions()->SetRotation(340);
        chart.View3DOptions()->SetElevation(335);
        chart.View3DOptions()->SetPerspective(0);
        s = k.Make(chart);
    }
    std::vector<Rec> Record(const FastCase &k, bool fast)
    {
        k.Fast(s, fast);
        TRecordingCanvas canvas;
        DrawOn(chart, canvas);
        chart.Canvas().AttachCanvas(nullptr);
        return canvas.Records();
    }
    TBitmap Picture(const FastCase &k, bool fast)
    {
        k.Fast(s, fast);
        TBitmap picture(400, 300);
        chart.SetBufferedDisplay(false);
        chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, 400, 300));
        return picture;
    }
};

// The filled figures: operation, corners and fill colour.
std::vector<std::string> Fills(const std::vector<Rec> &records)
{
    std::vector<std::string> r;
    for (const Rec &rec : records)
        if ((rec.Op == "Polygon" || rec.Op == "Rectangle") && rec.BrushStyle == Graphics::bsSolid)
            r.push_back(rec.Call() + " " + std::to_string(rec.BrushColor));
    return r;
}

class FastBrush : public ::testing::TestWithParam<FastCase> {};

} // namespace

TEST_P(FastBrush, StockBrushTakesEachColourAndThePictureStaysTheSame)
{
    const FastCase &k = GetParam();
    FastChart c(k);
    const std::vector<Rec> slow = c.Record(k, false), fast = c.Record(k, true);
    auto count = [](const std::vector<Rec> &records, const std::string &op, int arg = -1) {
        int n = 0;
        for (const Rec &r : records)
            n += r.Op == op && (arg < 0 || r.Args.at(0) == arg);
        return n;
    };
    EXPECT_EQ(count(slow, "SelectDCBrush") + count(slow, "SetDCBrushColor"), 0);
    // the same figures in the same colours either way
    const std::vector<std::string> filled = Fills(slow);
    ASSERT_GT(filled.size(), 3u);
    EXPECT_EQ(Fills(fast), filled);
    if (!k.UsesStockBrush) {
        EXPECT_EQ(count(fast, "SelectDCBrush", 1), 0);
        return;
    }
    // selected once, let go once, recoloured per figure: every figure filled in between
    // is in the colour last set on the stock brush
    EXPECT_EQ(count(fast, "SelectDCBrush", 1), 1);
    EXPECT_EQ(count(fast, "SelectDCBrush", 0), 1);
    bool selected = false;
    int figures = 0, colour = -1;
    for (const Rec &r : fast) {
        if (r.Op == "SelectDCBrush")
            selected = r.Args[0] == 1;
        else if (r.Op == "SetDCBrushColor")
            colour = r.Args[0];
        else if (selected && (r.Op == "Polygon" || r.Op == "Rectangle")) {
            ++figures;
            EXPECT_EQ(int(r.BrushColor), colour) << r.Call();
        }
    }
    EXPECT_GT(figures, 3);
    EXPECT_GE(count(fast, "SetDCBrushColor"), 2);
    // and the pixels agree everywhere
    TBitmap a = c.Picture(k, false), b = c.Picture(k, true);
    int differ = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            differ += a.Canvas().Pixels(x, y) != b.Canvas().Pixels(x, y);
    EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FastBrush,
    ::testing::Values(
        FastCase{"Surface", GridOf<TSurfaceSeries>(5), FastOf<TSurfaceSeries>(), true},
        FastCase{"SurfaceSmoothPalette",
                 GridOf<TSurfaceSeries>(4,
                                        [](TSurfaceSeries *s) {
                                            s->SetSmoothPalette(true);
                                            s->SetUseColorRange(false);
                                            s->SetUsePalette(true);
                                        }),
                 FastOf<TSurfaceSeries>(), true},
        FastCase{"WaterFall", GridOf<TWaterFallSeries>(4), FastOf<TSurfaceSeries>(), true},
        FastCase{"IsoSurface", GridOf<TIsoSurfaceSeries>(4), FastOf<TSurfaceSeries>(), true},
        // a wire frame fills nothing; the sides give the filled figures
        FastCase{"WireFrameKeepsThePen",
                 GridOf<TSurfaceSeries>(4,
                                        [](TSurfaceSeries *s) {
                                            s->SetWireFrame(true);
                                            s->SideBrush()->SetStyle(Graphics::bsSolid);
                                        }),
                 FastOf<TSurfaceSeries>(), false},
        FastCase{"TriangleSurface",
                 [](TChart &c) -> TChartSeries * {
                     auto *s = c.AddSeriesOfClass<TTriSurfaceSeries>();
                     const double pts[][3] = {{0, 1, 0}, {4, 3, 1}, {8, 2, 0}, {1, 5, 6}, {5, 7, 5}, {9, 4, 7}, {3, 2, 9}};
                     for (const auto &p : pts)
                         s->AddXYZ(p[0], p[1], p[2]);
                     return s;
                 },
                 FastOf<TTriSurfaceSeries>(), true}),
    [](const ::testing::TestParamInfo<FastCase> &p) { return std::string(p.param.Name); });

TEST(FastBrush, ColourGridCellsOnPixelsShareTheStockBrush)
{
    // an irregular grid is drawn cell by cell; on a canvas that keeps pictures the cells
    // are recoloured on the stock brush, on a command recording through the canvas' brush
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TColorGridSeries>();
    s->Pen.SetVisible(false);
    s->SetIrregularGrid(true);
    for (int z = 1; z <= 3; ++z)
        for (double x : {0.0, 1.5, 4.0})
            s->AddXYZ(x, x + 4 * z, z);
    TRecordingCanvas canvas;
    for (bool pictures : {false, true}) {
        canvas.VectorOnly = !pictures;
        DrawOn(chart, canvas);
        int select = 0, colours = 0, cells = 0;
        for (const Rec &r : canvas.Records()) {
            select += r.Op == "SelectDCBrush" && r.Args[0] == 1;
            colours += r.Op == "SetDCBrushColor";
            cells += r.Op == "Rectangle" && r.BrushStyle == Graphics::bsSolid;
        }
        EXPECT_EQ(cells, 9) << pictures;
        EXPECT_EQ(select, pictures ? 1 : 0);
        EXPECT_EQ(colours, pictures ? 9 : 0);
    }
    chart.Canvas().AttachCanvas(nullptr);
}
