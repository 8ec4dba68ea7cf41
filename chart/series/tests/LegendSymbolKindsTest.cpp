// Every registered series kind's legend symbols against the kind's own drawing: given a
// hatched brush, a monochrome chart or a visible gradient, a symbol shows what the series
// then shows on the plot, probed at the symbol rectangles the legend drew its items in.
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/engine/tests/ChartViewChecks.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/TeeSurfa.h"
#include "platform/TypInfo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace chartviews;

namespace {

enum class Look { Pattern, Monochrome, Gradient };

const char *LookName(Look l)
{
    return l == Look::Pattern ? "Pattern" : l == Look::Monochrome ? "Monochrome" : "Gradient";
}

struct SymbolKindCase {
    std::string Kind;
    Look TheLook;
    bool In3D;
};

void PrintTo(const SymbolKindCase &c, std::ostream *os)
{
    *os << c.Kind << " " << LookName(c.TheLook) << (c.In3D ? " 3D" : " 2D");
}

// The series' own gradient, where the kind publishes one under that name.
TCustomTeeGradient *SeriesGradient(TChartSeries *s)
{
    if (!TypInfo::IsPublishedProp(s, "Gradient"))
        return nullptr;
    return dynamic_cast<TCustomTeeGradient *>(TypInfo::GetObjectProp(s, "Gradient"));
}

void ApplyLook(TChart &chart, Look look)
{
    if (look == Look::Monochrome) {
        chart.SetMonochrome(true);
        return;
    }
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        TChartSeries *s = chart.SeriesAt(i);
        if (look == Look::Pattern) {
            s->Brush.SetStyle(Graphics::bsDiagCross);
            if (auto *area = dynamic_cast<TCustomSeries *>(s))
                area->SetAreaBrush(Graphics::bsDiagCross);
            if (auto *pie = dynamic_cast<TPieSeries *>(s))
                pie->SetUsePatterns(true);
        } else if (TCustomTeeGradient *g = SeriesGradient(s)) {
            // colours no palette gives a series, so that no gradient runs from a colour to itself
            g->SetStartColor(RGB(37, 201, 91));
            g->SetEndColor(RGB(90, 0, 140));
            g->SetVisible(true);
        }
    }
}

std::unique_ptr<TChart> SampleChart(const SymbolKindCase &c, bool withLook)
{
    auto chart = ChartSample::MakeFromSamples(c.Kind, c.In3D);
    for (int i = 0; i < chart->SeriesCount(); ++i)
        chart->SeriesAt(i)->Marks.SetVisible(false);
    chart->Legend()->SetVisible(true);
    // symbols large enough to show every hatch (lines 8 pixels apart) and a gradient
    chart->Legend()->Symbol()->SetWidthUnits(Chart::lcsPixels);
    chart->Legend()->Symbol()->SetWidth(24);
    chart->Legend()->Font()->SetSize(18);
    if (withLook)
        ApplyLook(*chart, c.TheLook);
    return chart;
}

// The pixels outside the legend box.
std::vector<TPoint> OutsideLegend(const TBitmap &b, const TRect &legend)
{
    std::vector<TPoint> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (!TeCanvas::PointInRect(legend, TPoint(x, y)))
                out.push_back(TPoint(x, y));
    return out;
}

// The symbol's inside, its frame left out.
std::vector<TPoint> Inside(const TRect &r)
{
    std::vector<TPoint> out;
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
        for (int x = r.Left + 2; x < r.Right - 2; ++x)
            out.push_back(TPoint(x, y));
    return out;
}

std::vector<TPoint> Whole(const TRect &r)
{
    std::vector<TPoint> out;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            out.push_back(TPoint(x, y));
    return out;
}

std::set<TColor> ColoursAt(const TBitmap &b, const std::vector<TPoint> &points)
{
    std::set<TColor> out;
    for (TPoint p : points)
        out.insert(PixelOf(b, p));
    return out;
}

bool Differ(const TBitmap &a, const TBitmap &b, const std::vector<TPoint> &points)
{
    for (TPoint p : points)
        if (PixelOf(a, p) != PixelOf(b, p))
            return true;
    return false;
}

// Kinds whose symbols do not show the look although their drawing does, and why. Those
// that are so by design say so; the others are known gaps, each to go from this list when
// its kind's symbol shows what it draws.
const char *Unmatched(const SymbolKindCase &c)
{
    static const std::set<std::string> circles = {"TPolarSeries",    "TRadarSeries", "TPolarBarSeries",
                                                  "TWindRoseSeries", "TSmithSeries", "TPolarGridSeries"};
    if (c.TheLook == Look::Gradient && circles.count(c.Kind))
        return "by design: the gradient is the circle's background, not the series' fill";
    if (c.TheLook == Look::Gradient && (c.Kind == "TLineSeries" || c.Kind == "THorizLineSeries"))
        return "by design: a line's 3D symbol is a plain box in the line pen, not its ribbon's gradient";
    if (c.TheLook == Look::Gradient && c.Kind == "TBubbleSeries")
        return "known gap: the bubble symbol does not show the pointer's gradient";
    if (c.Kind == "TPolarGridSeries" && c.TheLook == Look::Pattern)
        return "known gap: the polar grid's level symbols are lines while its cells are hatched";
    if (c.Kind == "TTagCloudSeries" && c.TheLook != Look::Monochrome)
        return "known gap: the tag cloud's symbols are solid while its tags' boxes are filled";
    return nullptr;
}

// Why the symbols the chart drew cannot show a hatch or a gradient, by design, or nullptr.
// Either is colourless on a monochrome chart all the same.
const char *CannotShow(TChart &chart, Look look)
{
    if (look == Look::Monochrome)
        return nullptr;
    TChartSeries *s = chart.SeriesAt(0);
    const TLegendStyle style = chart.Legend()->ResolvedStyle();
    if (style == Chart::lsSeries && s->ColorEachPoint())
        return "by design: a series coloured point by point has no symbol as a series";
    if (auto *palette = dynamic_cast<TCustom3DPaletteSeries *>(s); palette && palette->UseColorRange())
        return "by design: a series under its colour range shows the range, not the cells' fill";
    return nullptr;
}

class LegendSymbolOfKind : public testing::TestWithParam<SymbolKindCase> {};

// The chart is drawn as it comes and with the look; where the series draw differently
// with it (or, monochrome, draw without any colour), every symbol the legend drew shows
// it too: a hatched symbol of two colours at least that differs from the plain one, a
// symbol without colour, a gradient of three colours at least that differs from the
// plain one.
TEST_P(LegendSymbolOfKind, ShowsWhatTheSeriesShows)
{
    const SymbolKindCase &c = GetParam();
    if (const char *why = Unmatched(c))
        GTEST_SKIP() << why;
    const std::string name = c.Kind + "-" + LookName(c.TheLook) + (c.In3D ? "-3d" : "-2d");
    auto plainChart = SampleChart(c, false);
    TBitmap plain(420, 300);
    Draw(*plainChart, plain, "legend-symbols/" + name + "-plain");
    auto chart = SampleChart(c, true);
    TBitmap looked(420, 300);
    Draw(*chart, looked, "legend-symbols/" + name);

    if (const char *why = CannotShow(*chart, c.TheLook))
        GTEST_SKIP() << why;
    const TRect legend = chart->Legend()->ShapeBounds;
    const std::vector<TPoint> drawing = OutsideLegend(looked, legend);
    bool shown;
    if (c.TheLook == Look::Monochrome) {
        shown = true;
        for (TPoint p : drawing)
            shown = shown && Colourless(PixelOf(looked, p));
    } else
        shown = Differ(plain, looked, drawing);
    if (!shown)
        GTEST_SKIP() << "the series draw the same with the look (monochrome: with colour)";

    const auto &items = chart->Legend()->Items();
    if (items.empty())
        GTEST_SKIP() << "the kind shows no legend";
    int symbols = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const TRect r = items[k].SymbolRect;
        if (r.Right - r.Left < 6 || r.Bottom - r.Top < 6)
            continue;
        ++symbols;
        SCOPED_TRACE("symbol " + std::to_string(k));
        if (c.TheLook == Look::Monochrome) {
            for (TColor colour : ColoursAt(looked, Whole(r)))
                EXPECT_TRUE(Colourless(colour)) << std::hex << colour;
            continue;
        }
        const std::set<TColor> colours = ColoursAt(looked, Inside(r));
        EXPECT_TRUE(Differ(plain, looked, Inside(r))) << "the symbol is drawn as without the look:" << HexColours(colours);
        EXPECT_GE(colours.size(), c.TheLook == Look::Pattern ? 2u : 3u) << HexColours(colours);
    }
    EXPECT_GT(symbols, 0);
}

std::vector<SymbolKindCase> SymbolKindCases()
{
    TeeSeriesKinds::Register();
    TeeStore::RegisterChartClasses();
    std::vector<SymbolKindCase> out;
    for (const std::string &k : ChartSample::KindNames()) {
        if (k == "TClockSeries")
            continue; // its hands show the time of day, which moves between two drawings
        for (bool in3D : {false, true}) {
            out.push_back({k, Look::Pattern, in3D});
            out.push_back({k, Look::Monochrome, in3D});
            auto probe = ChartSample::MakeFromSamples(k, in3D);
            if (SeriesGradient(probe->SeriesAt(0)))
                out.push_back({k, Look::Gradient, in3D});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LegendSymbolOfKind, testing::ValuesIn(SymbolKindCases()),
                         [](const testing::TestParamInfo<SymbolKindCase> &i) {
                             return i.param.Kind + "_" + LookName(i.param.TheLook) + (i.param.In3D ? "_3D" : "_2D");
                         });

} // namespace
