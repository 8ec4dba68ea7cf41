// Legend symbols drawn by the series as the series draw themselves: hatched bars get
// hatched symbols, a monochrome chart colourless ones, a pie's symbols its slices'
// patterns, pen, circle background and gradient, and a series coloured point by point
// no symbol of its own. Pixels are probed in the symbol rectangles the legend records;
// the pictures are kept in "legend-symbols" for people to look at.
#include "chart/engine/tests/ChartViewChecks.h"

#include <gtest/gtest.h>

#include <set>

using namespace chartviews;

namespace {

constexpr int kWidth = 400, kHeight = 300;

// Wide symbols, so that a hatch or a gradient has room to show.
void WideSymbols(TChart &chart)
{
    chart.Legend()->Symbol()->SetWidthUnits(Chart::lcsPixels);
    chart.Legend()->Symbol()->SetWidth(30);
    chart.Legend()->SetVertSpacing(8);
}

std::unique_ptr<TChart> TwoBarSeries()
{
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetView3D(false);
    chart->Title()->Text()->SetText("Hatched bars");
    WideSymbols(*chart);
    const TColor colours[] = {clRed, clGreen};
    for (int k = 0; k < 2; ++k) {
        auto *s = chart->AddSeriesOfClass<TBarSeries>();
        s->SetTitle(k == 0 ? "Red" : "Green");
        s->SetSeriesColor(colours[k]);
        s->Marks.SetVisible(false);
        for (int i = 0; i < 4; ++i)
            s->AddPointXY(i, 3 + i + k);
    }
    return chart;
}

std::unique_ptr<TChart> GradientPie(bool in3D)
{
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetView3D(in3D);
    chart->Title()->Text()->SetText("Pie with gradient");
    WideSymbols(*chart);
    auto *pie = chart->AddSeriesOfClass<TPieSeries>();
    pie->Marks.SetVisible(false);
    const TColor colours[] = {clRed, clBlue, clGreen, RGB(255, 160, 0)};
    const char *labels[] = {"Cars", "Phones", "Tables", "Lamps"};
    for (int i = 0; i < 4; ++i)
        pie->AddValue(2 + i, labels[i], colours[i]);
    pie->Gradient()->SetStartColor(clWhite);
    pie->Gradient()->SetVisible(true);
    return chart;
}

void DrawKept(TChart &chart, TBitmap &bitmap, const std::string &name)
{
    ChartSample::Render(chart, bitmap);
    bitmap.SaveToPngFile(ScratchFiles::Kept("legend-symbols/" + name + ".png"));
}

} // namespace

// Hatched bars: each symbol shows the hatch in its series' colour, as the bars do.
TEST(LegendSymbols, HatchedBarsGetHatchedSymbols)
{
    auto chart = TwoBarSeries();
    for (int i = 0; i < 2; ++i)
        chart->SeriesAt(i)->Brush.SetStyle(Graphics::bsDiagCross);
    TBitmap bitmap(kWidth, kHeight);
    DrawKept(*chart, bitmap, "hatched-bars");
    const auto &items = chart->Legend()->Items();
    ASSERT_EQ(items.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const std::set<TColor> colours = ColoursIn(bitmap, items[std::size_t(k)].SymbolRect, 1);
        EXPECT_TRUE(colours.count(chart->SeriesAt(k)->SeriesColor())) << k << HexColours(colours);
        EXPECT_TRUE(colours.count(Graphics::ColorToRGB(chart->Color())))
            << k << ": the chart's colour shows between the lines, as the bar brush's colour is not set" << HexColours(colours);
        EXPECT_EQ(colours.size(), 2u) << k << HexColours(colours);
    }
    // the bars themselves: the hatch over the chart, as a check that the symbol matches
    const TPoint bar(chart->BottomAxis()->CalcXPixel(3), chart->LeftAxis()->CalcYPixel(2));
    std::set<TColor> inBar;
    for (int d = 0; d < 8; ++d)
        inBar.insert(PixelOf(bitmap, TPoint(bar.X - 4 + d, bar.Y)));
    EXPECT_GE(inBar.size(), 2u) << HexColours(inBar);
}

// Monochrome: the bars are white and so are the symbols; nothing of the legend has colour.
TEST(LegendSymbols, MonochromeChartGetsColourlessSymbols)
{
    auto chart = TwoBarSeries();
    chart->Title()->Text()->SetText("Monochrome");
    chart->SetMonochrome(true);
    TBitmap bitmap(kWidth, kHeight);
    DrawKept(*chart, bitmap, "monochrome-bars");
    const auto &items = chart->Legend()->Items();
    ASSERT_EQ(items.size(), 2u);
    for (const TLegendItem &item : items) {
        const TRect r = item.SymbolRect;
        EXPECT_EQ(PixelOf(bitmap, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)), clWhite);
        for (TColor c : ColoursIn(bitmap, r, 0))
            EXPECT_TRUE(Colourless(c)) << std::hex << c;
    }
}

// A pie using patterns hatches each slice's symbol with that slice's pattern, over the
// circle's background colour; its pen frames the symbol.
TEST(LegendSymbols, PieWithPatternsHatchesItsSymbolsOverTheCircleBackground)
{
    auto chart = GradientPie(false);
    chart->Title()->Text()->SetText("Pie with patterns");
    auto *pie = dynamic_cast<TPieSeries *>(chart->SeriesAt(0));
    pie->Gradient()->SetVisible(false);
    pie->SetUsePatterns(true);
    pie->SetCircleBackColor(RGB(255, 255, 160));
    pie->PiePen()->SetColor(RGB(128, 0, 128));
    TBitmap bitmap(kWidth, kHeight);
    DrawKept(*chart, bitmap, "pie-patterns");
    const auto &items = chart->Legend()->Items();
    ASSERT_EQ(items.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const TRect r = items[std::size_t(k)].SymbolRect;
        const std::set<TColor> colours = ColoursIn(bitmap, r, 1);
        EXPECT_TRUE(colours.count(pie->PointColor(k))) << k << HexColours(colours);
        EXPECT_TRUE(colours.count(RGB(255, 255, 160))) << k << ": the circle's background between the lines" << HexColours(colours);
        EXPECT_EQ(PixelOf(bitmap, TPoint(r.Left, (r.Top + r.Bottom) / 2)), RGB(128, 0, 128)) << k << ": the slice pen";
    }
    // slices 0 and 1: horizontal and vertical lines, told apart by a row and a column
    const TRect h = items[0].SymbolRect, v = items[1].SymbolRect;
    std::set<TColor> hRow, vColumn;
    for (int y = h.Top + 1; y < h.Bottom - 1; ++y)
        hRow.insert(PixelOf(bitmap, TPoint((h.Left + h.Right) / 2, y)));
    for (int x = v.Left + 1; x < v.Right - 1; ++x)
        vColumn.insert(PixelOf(bitmap, TPoint(x, (v.Top + v.Bottom) / 2)));
    EXPECT_EQ(hRow.size(), 2u) << "a column across horizontal lines" << HexColours(hRow);
    EXPECT_EQ(vColumn.size(), 2u) << "a row across vertical lines" << HexColours(vColumn);
}

// A 3D pie with a gradient: each symbol runs from the gradient's start colour (the
// middle of the pie's radial gradient) to its slice's colour, as the slice does.
TEST(LegendSymbols, GradientPieIn3DShowsEachSlicesGradient)
{
    auto chart = GradientPie(true);
    TBitmap bitmap(kWidth, kHeight);
    DrawKept(*chart, bitmap, "pie-gradient-3d");
    auto *pie = dynamic_cast<TPieSeries *>(chart->SeriesAt(0));
    ASSERT_EQ(pie->Gradient()->Direction(), TeCanvas::gdRadial);
    const auto &items = chart->Legend()->Items();
    ASSERT_EQ(items.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const TRect r = items[std::size_t(k)].SymbolRect;
        const std::set<TColor> colours = ColoursIn(bitmap, r, 1);
        EXPECT_GE(colours.size(), 4u) << k << HexColours(colours);
        const TColor middle = PixelOf(bitmap, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        const TColor corner = PixelOf(bitmap, TPoint(r.Left + 1, r.Top + 1));
        EXPECT_LE(ChannelDistance(corner, pie->PointColor(k)), 40) << k << std::hex << " corner " << corner;
        // the middle far nearer the start colour, white, than the corner is
        EXPECT_LT(ChannelDistance(middle, clWhite), ChannelDistance(corner, clWhite) - 100)
            << k << std::hex << " middle " << middle << ", corner " << corner;
    }
}

// A series coloured point by point has no colour of its own: listed as a series, it gets
// no symbol, where the other series gets its box.
TEST(LegendSymbols, SeriesColouredPointByPointGetsNoSeriesSymbol)
{
    auto chart = TwoBarSeries();
    chart->SeriesAt(0)->SetColorEachPoint(true);
    TBitmap bitmap(kWidth, kHeight);
    DrawKept(*chart, bitmap, "color-each-point");
    const auto &items = chart->Legend()->Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(ColoursIn(bitmap, items[0].SymbolRect, 0), std::set<TColor>{chart->Legend()->Color()});
    const TRect r = items[1].SymbolRect;
    EXPECT_EQ(PixelOf(bitmap, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)), clGreen);
}
