// Stored settings that size an allocation or a loop: a chart file holding a huge value
// for any of them is refused with a message naming the setting, before anything is sized
// by it; values within the bounds load as they were written.
#include "chart/editor/TeeFunci.h"
#include "chart/editor/TeeGalleryPanel.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/TeeFilters.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/Series.h"
#include "chart/engine/tests/ChartViewChecks.h"
#include "chart/series/CurvFitt.h"
#include "chart/series/StatCharPrice.h"
#include "chart/series/TeeBezie.h"
#include "chart/series/TeeCalendar.h"
#include "chart/series/TeeCircularGauge.h"
#include "chart/series/TeeDownSampling.h"
#include "chart/series/TeeGauges.h"
#include "chart/series/TeeHistogram.h"
#include "chart/series/TeeMapSeries.h"
#include "chart/series/TeeOHLCIndicators.h"
#include "chart/series/TeePolar.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/TeeSpline.h"
#include "chart/tools/TeeFrameTool.h"
#include "chart/tools/TeeTools.h"
#include "chart/series/TeeSurfa.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct BoundCase {
    const char *name;
    const char *setting;                    // as the text form writes it
    int written;                            // a value within the bounds, to find in the text
    std::function<void(TChart &)> build;    // a chart holding the setting at `written`
};

// The text form of the chart with the setting's value replaced.
std::string StoredTextWith(TChart &chart, const BoundCase &c, const std::string &value)
{
    TMemoryStream out;
    TeeStore::WriteChartStream(&chart, out, true, true);
    std::string text(reinterpret_cast<const char *>(out.Memory()), out.Size());
    const std::string line = std::string(c.setting) + " = " + std::to_string(c.written);
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line << " not in\n" << text;
    if (at != std::string::npos)
        text.replace(at, line.size(), std::string(c.setting) + " = " + value);
    return text;
}

// Loads the text form as the program does (a refused setting is skipped and reading goes
// on); answers what was reported.
std::vector<std::string> LoadStoredChart(TChart &chart, const std::string &text)
{
    std::vector<std::string> reported;
    TMemoryStream in(std::vector<std::uint8_t>(text.begin(), text.end()));
    TeeStore::ReadChartStream(&chart, in, [&](TReader &, const std::string &message) {
        reported.push_back(message);
        return true;
    });
    return reported;
}

std::string StoredChartText(TChart &chart)
{
    TMemoryStream out;
    TeeStore::WriteChartStream(&chart, out, true, true);
    return std::string(reinterpret_cast<const char *>(out.Memory()), out.Size());
}

template <typename S>
S *BoundedSeriesOn(TChart &chart)
{
    auto *s = new S(&chart);
    s->SetName("Series1");
    s->SetParentChart(&chart);
    return s;
}

template <typename F>
void BoundedFunctionOn(TChart &chart, const std::function<void(F &)> &set)
{
    auto *source = BoundedSeriesOn<TLineSeries>(chart);
    source->FillSampleValues(10);
    auto *out = new TLineSeries(&chart);
    out->SetName("Series2");
    out->SetParentChart(&chart);
    auto *f = new F(&chart);
    f->SetName("TeeFunction1");
    set(*f);
    out->SetFunction(f);
    out->SetDataSource(source);
}

const BoundCase kBoundCases[] = {
    {"HistogramBins", "NumBins", 7,
     [](TChart &c) { BoundedFunctionOn<THistogramFunction>(c, [](auto &f) { f.SetNumBins(7); }); }},
    {"CurveFittingFactor", "Factor", 3,
     [](TChart &c) { BoundedFunctionOn<TCurveFittingFunction>(c, [](auto &f) { f.SetFactor(3); }); }},
    {"SmoothingFactor", "Factor", 6,
     [](TChart &c) { BoundedFunctionOn<TSmoothingFunction>(c, [](auto &f) { f.SetFactor(6); }); }},
    {"FunctionPoints", "NumPoints", 11,
     [](TChart &c) { BoundedFunctionOn<TCustomTeeFunction>(c, [](auto &f) { f.SetNumPoints(11); }); }},
    {"ContourLevels", "NumLevels", 13, [](TChart &c) { BoundedSeriesOn<TContourSeries>(c)->SetNumLevels(13); }},
    {"SurfacePaletteSteps", "PaletteSteps", 17, [](TChart &c) { BoundedSeriesOn<TSurfaceSeries>(c)->SetPaletteSteps(17); }},
    {"SurfaceColumns", "NumXValues", 9, [](TChart &c) { BoundedSeriesOn<TSurfaceSeries>(c)->SetNumXValues(9); }},
    {"SurfaceRows", "NumZValues", 8, [](TChart &c) { BoundedSeriesOn<TSurfaceSeries>(c)->SetNumZValues(8); }},
    {"BezierPoints", "NumBezierPoints", 33, [](TChart &c) { BoundedSeriesOn<TBezierSeries>(c)->SetNumBezierPoints(33); }},
    {"AxisMinorTicks", "MinorTickCount", 4, [](TChart &c) { c.LeftAxis()->SetMinorTickCount(4); }},
    {"WallSize", "Size", 12, [](TChart &c) { c.BackWall()->SetSize(12); }},
    {"WallStart", "StartPosition", 12, [](TChart &c) { c.BackWall()->SetStartPosition(12); }},
    {"WallEnd", "EndPosition", 60, [](TChart &c) { c.LeftWall()->SetEndPosition(60); }},
    {"TitleShadowAcross", "HorizSize", 7, [](TChart &c) { c.Title()->Shadow()->SetHorizSize(7); }},
    {"LegendShadowDown", "VertSize", 9, [](TChart &c) { c.Legend()->Shadow()->SetVertSize(9); }},
    {"FramePassePartout", "Paspartou", 27,
     [](TChart &c) {
         auto *f = new TFrameTool(&c);
         f->SetName("ChartTool1");
         f->SetPaspartou(27);
         c.Tools().AddTool(f);
     }},
    {"AnimationSteps", "Steps", 23,
     [](TChart &c) {
         auto *a = new TSeriesAnimationTool(&c);
         a->SetName("ChartTool1");
         a->SetSteps(23);
         c.Tools().AddTool(a);
     }},
};

class SettingBounds : public ::testing::TestWithParam<BoundCase> {
protected:
    void SetUp() override { TeeSeriesKinds::Register(); }
};

} // namespace

TEST_P(SettingBounds, AHugeStoredValueIsRefusedByNameAndAFairOneLoads)
{
    const BoundCase &c = GetParam();
    TChart source(nullptr);
    source.SetName("Chart1");
    c.build(source);

    // Within the bounds the chart reads back as it was written.
    TChart fair(nullptr);
    EXPECT_EQ(LoadStoredChart(fair, StoredTextWith(source, c, std::to_string(c.written))), std::vector<std::string>{});
    EXPECT_NE(StoredChartText(fair).find(std::string(c.setting) + " = " + std::to_string(c.written)), std::string::npos);

    // A huge value is refused by name: the chart loads without it, and what was refused is
    // reported.
    TChart huge(nullptr);
    const std::vector<std::string> reported = LoadStoredChart(huge, StoredTextWith(source, c, "2000000000"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find(std::string(c.setting) + " must be between"), std::string::npos) << reported[0];
    EXPECT_NE(reported[0].find("2000000000 given"), std::string::npos) << reported[0];
    EXPECT_EQ(StoredChartText(huge).find("2000000000"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingBounds, ::testing::ValuesIn(kBoundCases),
                         [](const ::testing::TestParamInfo<BoundCase> &p) { return std::string(p.param.name); });

TEST(SettingBounds, TheRangeIsInclusive)
{
    EXPECT_EQ(TeeLimits::InRange("X", 1, 1, 3), 1);
    EXPECT_EQ(TeeLimits::InRange("X", 3, 1, 3), 3);
    EXPECT_THROW(TeeLimits::InRange("X", 0, 1, 3), ChartException);
    EXPECT_THROW(TeeLimits::InRange("X", 4, 1, 3), ChartException);
    TBlurFilter blur(nullptr);
    EXPECT_THROW(blur.SetSteps(TeeLimits::MaxBlurSteps + 1), ChartException);
    TChart zoomed(nullptr);
    EXPECT_THROW(zoomed.Zoom()->SetAnimatedSteps(2000000000), ChartException);
    EXPECT_EQ(zoomed.Zoom()->AnimatedSteps(), 8); // kept
    TTileFilter tiles(nullptr);
    tiles.SetNumCols(TeeLimits::MaxTiles);
    EXPECT_EQ(tiles.NumCols(), TeeLimits::MaxTiles);
    EXPECT_THROW(tiles.SetNumRows(2000000000), ChartException);
    EXPECT_EQ(tiles.NumRows(), 3); // kept
}

namespace {

// Settings stored with a window rather than a chart: the window's description holds the
// value and reading it refuses a huge one by name.
struct WindowBoundCase {
    const char *name;
    const char *setting; // as the text form writes it
    int written;         // a value within the bounds, other than the default
    void (TChartGalleryPanel::*set)(int);
    int (TChartGalleryPanel::*get)() const;
};

const WindowBoundCase kWindowBoundCases[] = {
    {"GalleryRows", "NumRows", 5, &TChartGalleryPanel::SetNumRows, &TChartGalleryPanel::NumRows},
    {"GalleryColumns", "NumCols", 6, &TChartGalleryPanel::SetNumCols, &TChartGalleryPanel::NumCols},
};

class WindowSettingBounds : public ::testing::TestWithParam<WindowBoundCase> {
protected:
    // The windows that place a gallery panel register it so; the reader needs it too.
    void SetUp() override { Classes::RegisterClass<TChartGalleryPanel>(); }
};

// Reads the text form into a new panel; answers what was reported.
std::vector<std::string> LoadStoredGallery(TChartGalleryPanel &panel, const std::string &text)
{
    std::vector<std::string> reported;
    Classes::ReadComponentText(text, &panel, [&](TReader &r) {
        r.OnError = [&](TReader &, const std::string &message) {
            reported.push_back(message);
            return true;
        };
    });
    return reported;
}

} // namespace

TEST_P(WindowSettingBounds, AHugeStoredValueIsRefusedByNameAndAFairOneLoads)
{
    const WindowBoundCase &c = GetParam();
    TChartGalleryPanel source(nullptr);
    source.SetName("Gallery");
    const int initial = (source.*c.get)();
    (source.*c.set)(c.written);
    std::string text = Classes::ComponentToText(&source);
    const std::string line = std::string(c.setting) + " = " + std::to_string(c.written);
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line << " not in\n" << text;

    TChartGalleryPanel fair(nullptr);
    EXPECT_EQ(LoadStoredGallery(fair, text), std::vector<std::string>{});
    EXPECT_EQ((fair.*c.get)(), c.written);

    text.replace(at, line.size(), std::string(c.setting) + " = 2000000000");
    TChartGalleryPanel huge(nullptr);
    const std::vector<std::string> reported = LoadStoredGallery(huge, text);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find(std::string(c.setting) + " must be between 0 and 1000"), std::string::npos)
        << reported[0];
    EXPECT_NE(reported[0].find("2000000000 given"), std::string::npos) << reported[0];
    EXPECT_EQ((huge.*c.get)(), initial); // kept

    // Set directly, a negative count is refused as well and the grid stays.
    EXPECT_THROW((huge.*c.set)(-1), ChartException);
    EXPECT_EQ((huge.*c.get)(), initial);
}

INSTANTIATE_TEST_SUITE_P(Settings, WindowSettingBounds, ::testing::ValuesIn(kWindowBoundCases),
                         [](const ::testing::TestParamInfo<WindowBoundCase> &p) { return std::string(p.param.name); });

namespace {

// Gauge angles, which every label and tick of a scale is turned by: the degrees a scale
// covers (0 to 360, as the editors offer) and the circular gauge's turn (a whole turn
// either way). A stored angle beyond them, or no number at all, is refused by name; the
// chart loads without it and draws.
struct AngleCase {
    const char *name;
    bool circular;       // a circular gauge, else the plain gauge
    const char *setting; // as the text form writes it
    const char *stored;  // the text stored for it
    double loaded;       // the value the gauge has after the load
    bool refused;
};

const AngleCase kAngleCases[] = {
    {"CircularTotalHuge", true, "TotalAngle", "1E15", 300, true},
    {"CircularTotalAboveAWholeTurn", true, "TotalAngle", "360.5", 300, true},
    {"CircularTotalNegative", true, "TotalAngle", "-1", 300, true},
    {"CircularTotalWholeTurn", true, "TotalAngle", "360", 360, false},
    {"CircularTotalNone", true, "TotalAngle", "0", 0, false},
    {"CircularRotationHuge", true, "RotationAngle", "-1E300", 0, true},
    {"CircularRotationBack", true, "RotationAngle", "-360", -360, false},
    {"CircularRotationTurn", true, "RotationAngle", "270", 270, false},
    {"GaugeTotalHuge", false, "TotalAngle", "1E12", 90, true},
    {"GaugeTotalWholeTurn", false, "TotalAngle", "360", 360, false},
};

class GaugeAngleBounds : public ::testing::TestWithParam<AngleCase> {
protected:
    void SetUp() override { TeeSeriesKinds::Register(); }
};

} // namespace

TEST_P(GaugeAngleBounds, AnAngleBeyondItsRangeIsRefusedByNameAndTheChartDraws)
{
    const AngleCase &c = GetParam();
    TChart source(nullptr);
    source.SetName("Chart1");
    // A value other than the default, so that the text form holds the setting.
    const double written = 123;
    double (*read)(TChartSeries *) = nullptr;
    if (c.circular) {
        auto *g = BoundedSeriesOn<TCircularGauge>(source);
        if (std::string(c.setting) == "TotalAngle") {
            g->SetTotalAngle(written);
            read = [](TChartSeries *s) { return static_cast<TCircularGauge *>(s)->TotalAngle(); };
        } else {
            g->SetRotationAngle(written);
            read = [](TChartSeries *s) { return static_cast<TCircularGauge *>(s)->RotationAngle(); };
        }
    } else {
        BoundedSeriesOn<TGaugeSeries>(source)->SetTotalAngle(written);
        read = [](TChartSeries *s) { return static_cast<TGaugeSeries *>(s)->TotalAngle(); };
    }
    std::string text = StoredChartText(source);
    const std::string line = std::string(c.setting) + " = 123";
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line << " not in\n" << text;
    text.replace(at, text.find('\n', at) - at, std::string(c.setting) + " = " + c.stored);

    TChart loaded(nullptr);
    const std::vector<std::string> reported = LoadStoredChart(loaded, text);
    ASSERT_EQ(loaded.SeriesCount(), 1);
    if (c.refused) {
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find(std::string(c.setting) + " must be between"), std::string::npos) << reported[0];
        EXPECT_NE(reported[0].find(" given"), std::string::npos) << reported[0];
    } else {
        EXPECT_EQ(reported, std::vector<std::string>{});
    }
    EXPECT_EQ(read(loaded.SeriesAt(0)), c.loaded);
    // Drawn with its labels and ticks.
    TBitmap picture(300, 300);
    loaded.SetBounds(0, 0, 300, 300);
    ChartSample::Render(loaded, picture);
}

INSTANTIATE_TEST_SUITE_P(Angles, GaugeAngleBounds, ::testing::ValuesIn(kAngleCases),
                         [](const ::testing::TestParamInfo<AngleCase> &p) { return std::string(p.param.name); });

TEST(GaugeAngleBounds, SetDirectlyAnAngleOutOfRangeIsRefusedAndKept)
{
    TCircularGauge g(nullptr);
    for (const double bad : {-0.5, 360.001, 1e15, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(g.SetTotalAngle(bad), ChartException) << bad;
        EXPECT_EQ(g.TotalAngle(), 300);
    }
    EXPECT_THROW(g.SetRotationAngle(-360.5), ChartException);
    EXPECT_EQ(g.RotationAngle(), 0);
    try {
        g.SetTotalAngle(1e15);
    } catch (const ChartException &e) {
        EXPECT_STREQ(e.what(), "TotalAngle must be between 0 and 360 (1E15 given)");
    }
}

namespace {

// Settings whose least value a program asking for less is given (a histogram of no bins has
// one, a tolerance of -5 is none): a stored chart holding less was not written by the
// program, so reading it refuses the value by name and keeps the setting as it was, where
// raising it would change the chart without a word.
struct RaisedCase {
    const char *name;
    const char *setting;                           // as the text form writes it
    double fair;                                   // a value the program stores as it is
    double outside;                                // a value below the least (or above the most)
    double given;                                  // what the program stores for `outside`
    std::function<void(TChart &, double)> build;   // a chart with the setting set to a value
    std::function<double(TChart &)> read;          // the setting in a chart read back
};

template <typename F>
F *FunctionIn(TChart &chart)
{
    for (int i = 0; i < chart.SeriesCount(); ++i)
        if (auto *f = dynamic_cast<F *>(chart.SeriesAt(i)->FunctionType()))
            return f;
    return nullptr;
}

template <typename F, typename V>
RaisedCase RaisedFunctionCase(const char *Name, const char *Setting, double Fair, double Below, double Least,
                              void (F::*Set)(V), V (F::*Get)() const)
{
    return {Name, Setting, Fair, Below, Least,
            [Set](TChart &c, double v) { BoundedFunctionOn<F>(c, [&](F &f) { (f.*Set)(V(v)); }); },
            [Get](TChart &c) { return FunctionIn<F>(c) ? double((FunctionIn<F>(c)->*Get)()) : -12345.0; }};
}

template <typename S>
RaisedCase RaisedSeriesCase(const char *Name, const char *Setting, int Fair, int Below, int Least,
                            std::function<void(S &, int)> Set, std::function<int(S &)> Get)
{
    return {Name, Setting, double(Fair), double(Below), double(Least),
            [Set](TChart &c, double v) { Set(*BoundedSeriesOn<S>(c), int(v)); },
            [Get](TChart &c) {
                auto *s = c.SeriesCount() > 0 ? dynamic_cast<S *>(c.SeriesAt(0)) : nullptr;
                return s ? double(Get(*s)) : -12345.0;
            }};
}

const RaisedCase kRaisedCases[] = {
    RaisedFunctionCase("HistogramBins", "NumBins", 7, 0, 1, &THistogramFunction::SetNumBins,
                       &THistogramFunction::NumBins),
    RaisedFunctionCase<TCurveFittingFunction, int>("CurveFittingFactor", "Factor", 3, -1, 1, &TCurveFittingFunction::SetFactor,
                       &TCurveFittingFunction::Factor),
    RaisedFunctionCase("SmoothingFactor", "Factor", 6, 0, 1, &TSmoothingFunction::SetFactor,
                       &TSmoothingFunction::Factor),
    RaisedFunctionCase("DownSamplingTolerance", "Tolerance", 2.5, -5, 0, &TDownSamplingFunction::SetTolerance,
                       &TDownSamplingFunction::Tolerance),
    RaisedFunctionCase("MACDShortPeriod", "Period2", 5, 0.5, 1, &TMACDFunction::SetPeriod2, &TMACDFunction::Period2),
    RaisedFunctionCase("MACDSignalPeriod", "Period3", 4, -2, 1, &TMACDFunction::SetPeriod3, &TMACDFunction::Period3),
    RaisedFunctionCase("PVOLongPeriod", "Period2", 30, 0, 1, &TPVOFunction::SetPeriod2, &TPVOFunction::Period2),
    {"ViewPerspective", "Perspective", 40, 250, 100,
     [](TChart &c, double v) { c.View3DOptions()->SetPerspective(int(v)); },
     [](TChart &c) { return double(c.View3DOptions()->Perspective()); }},
    // the strongest shrink of the printed size there is; the print preview offers -100..0
    {"PrintResolution", "PrintResolution", -40, 150, 99, [](TChart &c, double v) { c.SetPrintResolution(int(v)); },
     [](TChart &c) { return double(c.PrintResolution()); }},
    // a chart's place and size: pixels far beyond any screen (2^24) either way, no size below 0
    {"ChartLeft", "Left", 33, -2147483648.0, -16777216, [](TChart &c, double v) { c.SetLeft(int(v)); },
     [](TChart &c) { return double(c.Left()); }},
    {"ChartTop", "Top", 44, 16777217, 16777216, [](TChart &c, double v) { c.SetTop(int(v)); },
     [](TChart &c) { return double(c.Top()); }},
    {"ChartWidth", "Width", 500, 2147483647, 16777216, [](TChart &c, double v) { c.SetWidth(int(v)); },
     [](TChart &c) { return double(c.Width()); }},
    {"ChartHeight", "Height", 300, -1, 0, [](TChart &c, double v) { c.SetHeight(int(v)); },
     [](TChart &c) { return double(c.Height()); }},
    RaisedSeriesCase<TSurfaceSeries>("SurfacePaletteSteps", "PaletteSteps", 17, -1, 1,
                                     [](auto &s, int v) { s.SetPaletteSteps(v); }, [](auto &s) { return s.PaletteSteps(); }),
    RaisedSeriesCase<TSurfaceSeries>("SurfaceLegendEvery", "LegendEvery", 3, 0, 1,
                                     [](auto &s, int v) { s.SetLegendEvery(v); }, [](auto &s) { return s.LegendEvery(); }),
    RaisedSeriesCase<TColorGridSeries>("GridLinesAcross", "XGridEvery", 4, -2147483647, 1,
                                       [](auto &s, int v) { s.SetXGridEvery(v); }, [](auto &s) { return s.XGridEvery(); }),
    RaisedSeriesCase<TColorGridSeries>("GridLinesDeep", "ZGridEvery", 2, 0, 1,
                                       [](auto &s, int v) { s.SetZGridEvery(v); }, [](auto &s) { return s.ZGridEvery(); }),
    RaisedSeriesCase<TContourSeries>(
        "ContourMarkDensity", "Density", 7, 0, 1, [](auto &s, int v) { s.ContourMarks()->SetDensity(v); },
        [](auto &s) { return s.ContourMarks()->Density(); }),
    RaisedSeriesCase<TMapSeries>("MapPointSize", "PointSize", 5, -1, 1, [](auto &s, int v) { s.SetPointSize(v); },
                                 [](auto &s) { return s.PointSize(); }),
    RaisedSeriesCase<TPolarGridSeries>("PolarGridSectors", "NumSectors", 12, 0, 1,
                                       [](auto &s, int v) { s.SetNumSectors(v); }, [](auto &s) { return s.NumSectors(); }),
    RaisedSeriesCase<TPolarGridSeries>("PolarGridTracks", "NumTracks", 12, 40000, TPolarGridSeries::MaxSectors,
                                       [](auto &s, int v) { s.SetNumTracks(v); }, [](auto &s) { return s.NumTracks(); }),
    // the grid's palette is kept by a series of its own, which no stream reads
    RaisedSeriesCase<TPolarGridSeries>(
        "PolarGridLegendEvery", "LegendEvery", 2, 0, 1, [](auto &s, int v) { s.Palette()->SetLegendEvery(v); },
        [](auto &s) { return s.Palette()->LegendEvery(); }),
    RaisedSeriesCase<TPolarGridSeries>(
        "PolarGridPaletteSteps", "PaletteSteps", 9, -3, 1, [](auto &s, int v) { s.Palette()->SetPaletteSteps(v); },
        [](auto &s) { return s.Palette()->PaletteSteps(); }),
    RaisedSeriesCase<TPolarSeries>("PolarLabelsMargin", "LabelsMargin", 50, -2147483647, -1000,
                                   [](auto &s, int v) { s.SetLabelsMargin(v); }, [](auto &s) { return s.LabelsMargin(); }),
};

void PrintTo(const RaisedCase &c, std::ostream *os) { *os << c.name; }

class RaisedSettings : public ::testing::TestWithParam<RaisedCase> {
protected:
    void SetUp() override { TeeSeriesKinds::Register(); }
};

// The text form of a chart holding the setting at `fair`, that line written as `stored`.
std::string StoredWith(const RaisedCase &c, const std::string &stored)
{
    TChart source(nullptr);
    source.SetName("Chart1");
    c.build(source, c.fair);
    std::string text = StoredChartText(source);
    const std::string key = std::string(c.setting) + " = ";
    std::size_t at = text.find("\n", text.find("TeeFunction1") == std::string::npos ? 0 : text.find("TeeFunction1"));
    at = text.find(key, at);
    EXPECT_NE(at, std::string::npos) << key << " not in\n" << text;
    if (at != std::string::npos)
        text.replace(at, text.find('\n', at) - at, key + stored);
    return text;
}

// A chart read from the text form with the setting written as `Stored`: the one message
// names the setting and the value, and the chart has the setting as it was before.
void ExpectRefusedByName(const RaisedCase &c, TChart &Damaged, const std::string &Stored, std::string Shown = {})
{
    const std::vector<std::string> reported = LoadStoredChart(Damaged, StoredWith(c, Stored));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("." + std::string(c.setting) + ": " + c.setting + " "), std::string::npos)
        << reported[0];
    if (Shown.empty())
        Shown = Stored;
    // "<Setting> must be ... (<value> given)", or the view options' "<Setting> <value> is out of range"
    const bool named = reported[0].find("(" + Shown + " given)") != std::string::npos ||
                       reported[0].find(std::string(c.setting) + " " + Shown + " is out of range") != std::string::npos;
    EXPECT_TRUE(named) << reported[0];
    EXPECT_NE(c.read(Damaged), -12345.0);
    EXPECT_NE(c.read(Damaged), c.fair); // the setting's own default, not the value the file held
}

} // namespace

TEST_P(RaisedSettings, AProgramGetsTheLeastWhileAStoredChartHoldingLessIsRefusedByName)
{
    const RaisedCase &c = GetParam();
    TChart asked(nullptr);
    c.build(asked, c.outside);
    EXPECT_EQ(c.read(asked), c.given);

    TChart fair(nullptr);
    EXPECT_EQ(LoadStoredChart(fair, StoredWith(c, SysUtils::FloatToStr(c.fair))), std::vector<std::string>{});
    EXPECT_EQ(c.read(fair), c.fair);

    TChart damaged(nullptr);
    ExpectRefusedByName(c, damaged, SysUtils::FloatToStr(c.outside));
}

INSTANTIATE_TEST_SUITE_P(Settings, RaisedSettings, ::testing::ValuesIn(kRaisedCases),
                         [](const ::testing::TestParamInfo<RaisedCase> &p) { return std::string(p.param.name); });

TEST(RaisedSettings, AFunctionPeriodThatIsNoNumberIsRefusedAsANegativeOneIs)
{
    TMovingAverageFunction f(nullptr);
    f.SetPeriod(5);
    for (const double bad : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(f.SetPeriod(bad), ChartException) << bad;
        EXPECT_EQ(f.Period(), 5);
    }
}

// A calendar date outside years 1 to 9999 has no month to show: a program's is ignored, a
// stored chart's refused by name.
TEST(RaisedSettings, ACalendarDateWithoutAMonthIsRefusedFromAStoredChart)
{
    TeeSeriesKinds::Register();
    const double written = SysUtils::EncodeDate(2024, 2, 29);
    const RaisedCase c{"CalendarDate", "Date", written, 1e308, written,
                       [](TChart &chart, double v) { BoundedSeriesOn<TCalendarSeries>(chart)->SetDate(v); },
                       [](TChart &chart) {
                           auto *s = chart.SeriesCount() > 0 ? dynamic_cast<TCalendarSeries *>(chart.SeriesAt(0)) : nullptr;
                           return s ? s->Date() : -12345.0;
                       }};
    TChart asked(nullptr);
    c.build(asked, written);
    static_cast<TCalendarSeries *>(asked.SeriesAt(0))->SetDate(-1e9);
    EXPECT_EQ(c.read(asked), written);

    TChart fair(nullptr);
    EXPECT_EQ(LoadStoredChart(fair, StoredWith(c, SysUtils::FloatToStr(written))), std::vector<std::string>{});
    EXPECT_EQ(c.read(fair), written);
    for (const auto &[stored, shown] : std::vector<std::pair<std::string, std::string>>{
             {"1E308", "1E308"}, {"-700000", "-700000"}, {"+NAN", "NAN"}}) {
        TChart damaged(nullptr);
        ExpectRefusedByName(c, damaged, stored, shown);
    }
}

// A font's height is cut to 16384 pixels either way, and a size to the size of that height,
// for a program; any font of a stored chart holding more is read without it, and the
// message names the font's setting and the value given.
TEST(RaisedSettings, AFontBeyondTheLargestIsRefusedFromAStoredChartByName)
{
    TeeSeriesKinds::Register();
    const auto fonts = [](TChart &c) {
        return std::vector<std::pair<std::string, TFont *>>{
            {"Title.Font", c.Title()->Font()},
            {"Legend.Font", c.Legend()->Font()},
            {"LeftAxis.LabelsFont", c.LeftAxis()->GetLabelsFont()},
            {"Marks.Font", c.SeriesAt(0)->GetMarks()->Font()},
        };
    };
    const auto build = [&](TChart &c) {
        c.SetName("Chart1");
        BoundedSeriesOn<TLineSeries>(c)->FillSampleValues(3);
        for (const auto &f : fonts(c))
            f.second->SetHeight(-20);
    };
    TChart asked(nullptr);
    build(asked);
    TFont *font = fonts(asked)[0].second;
    font->SetHeight(20000);
    EXPECT_EQ(font->Height(), 16384);
    font->SetHeight(std::numeric_limits<int>::min());
    EXPECT_EQ(font->Height(), -16384);
    // a size whose height lies beyond the integers is as far beyond the bound
    font->SetSize(std::numeric_limits<int>::max());
    EXPECT_EQ(font->Height(), -16384);
    font->SetSize(-1000000000);
    EXPECT_EQ(font->Height(), 16384);

    TChart source(nullptr);
    build(source);
    const std::string text = StoredChartText(source);
    struct Case {
        std::string setting; // the font's setting written after its height
        std::string stored;
        int height;          // the font's height read back
        std::string refusal; // what the one message says, "" for none
    };
    const std::vector<Case> cases = {
        {"Height", "-16384", -16384, ""},
        {"Height", "16385", -20, "Height must be between -16384 and 16384 (16385 given)"},
        {"Height", "-2147483648", -20, "Height must be between -16384 and 16384 (-2147483648 given)"},
        {"Size", "30", -40, ""},
        {"Size", "-12288", 16384, ""},
        {"Size", "12289", -20, "Size must be between -12288 and 12288 (12289 given)"},
        {"Size", "2147483647", -20, "Size must be between -12288 and 12288 (2147483647 given)"},
    };
    for (std::size_t f = 0; f < fonts(source).size(); ++f) {
        const std::string path = fonts(source)[f].first;
        const std::string key = " " + path + ".Height = -20\n";
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key << " not in\n" << text;
        const std::string indent = text.substr(text.rfind('\n', at) + 1, at + 1 - text.rfind('\n', at) - 1);
        for (const Case &c : cases) {
            SCOPED_TRACE(path + "." + c.setting + " = " + c.stored);
            std::string damaged = text;
            damaged.insert(at + key.size(), indent + path + "." + c.setting + " = " + c.stored + "\n");
            TChart loaded(nullptr);
            const std::vector<std::string> reported = LoadStoredChart(loaded, damaged);
            if (c.refusal.empty())
                EXPECT_EQ(reported, std::vector<std::string>{});
            else {
                ASSERT_EQ(reported.size(), 1u);
                EXPECT_NE(reported[0].find("." + path + "." + c.setting + ": " + c.refusal), std::string::npos)
                    << reported[0];
            }
            ASSERT_EQ(loaded.SeriesCount(), 1);
            EXPECT_EQ(fonts(loaded)[f].second->Height(), c.height);
        }
    }
}

// An angle an axis's labels or title, or a circled series, is drawn at: a program's is
// taken modulo 360; one read from a stored chart is kept as it was written (an old file may
// hold -90 or 450), drawn at its turn, and saved as it was read.
TEST(StoredAngles, AreKeptAsWrittenAndDrawnAtTheirTurn)
{
    TeeSeriesKinds::Register();
    struct Case {
        const char *setting; // as the text form writes it
        std::function<void(TChart &, int)> set;
        std::function<int(TChart &)> turn;
    };
    const auto pie = [](TChart &c) { return dynamic_cast<TPieSeries *>(c.SeriesAt(1)); };
    const std::vector<Case> cases = {
        {"LeftAxis.LabelsAngle", [](TChart &c, int v) { c.LeftAxis()->SetLabelsAngle(v); },
         [](TChart &c) { return c.LeftAxis()->LabelsAngle(); }},
        {"BottomAxis.Title.Angle", [](TChart &c, int v) { c.BottomAxis()->GetTitle()->SetAngle(v); },
         [](TChart &c) { return c.BottomAxis()->GetTitle()->Angle(); }},
        {"RotationAngle", [&](TChart &c, int v) { pie(c)->SetRotationAngle(v); },
         [&](TChart &c) { return pie(c)->RotationAngle(); }},
    };
    const auto build = [](TChart &c) {
        c.SetName("Chart1");
        c.View3DOptions()->SetOrthogonal(true);
        c.BottomAxis()->GetTitle()->SetCaption("Bottom");
        auto *line = BoundedSeriesOn<TLineSeries>(c);
        auto *p = new TPieSeries(&c);
        p->SetName("Series2");
        p->SetParentChart(&c);
        for (double v : {3.0, 17.0, 8.0, 12.0}) {
            line->AddValue(v, "Label");
            p->AddValue(v);
        }
    };
    const auto picture = [](TChart &c) {
        c.SetBounds(0, 0, 400, 300);
        auto b = std::make_unique<TBitmap>(400, 300);
        ChartSample::Render(c, *b);
        return b;
    };
    // the angle written, its turn
    const std::pair<int, int> angles[] = {{45, 45}, {450, 90}, {-90, 270}, {-359, 1},
                                          {2147483647, 127}, {-2147483647 - 1, 232}};
    for (const Case &c : cases) {
        TChart source(nullptr);
        build(source);
        c.set(source, 45);
        const std::string text = StoredChartText(source);
        const std::string key = " " + std::string(c.setting) + " = ";
        const std::size_t at = text.find(key + "45\n");
        ASSERT_NE(at, std::string::npos) << key << " not in\n" << text;
        for (const auto &[written, turn] : angles) {
            SCOPED_TRACE(c.setting + (" = " + std::to_string(written)));
            TChart asked(nullptr);
            build(asked);
            c.set(asked, written);
            EXPECT_EQ(c.turn(asked), turn);
            EXPECT_NE(StoredChartText(asked).find(key + std::to_string(turn) + "\n"), std::string::npos);

            std::string stored = text;
            stored.replace(at + key.size(), 2, std::to_string(written));
            TChart loaded(nullptr);
            EXPECT_EQ(LoadStoredChart(loaded, stored), std::vector<std::string>{});
            ASSERT_EQ(loaded.SeriesCount(), 2);
            EXPECT_EQ(c.turn(loaded), turn);
            EXPECT_EQ(StoredChartText(loaded), stored);
            // drawn as the program's angle of the same turn is
            const auto a = picture(asked), l = picture(loaded);
            int differ = 0;
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x)
                    differ += chartviews::PixelOf(*a, TPoint(x, y)) != chartviews::PixelOf(*l, TPoint(x, y));
            EXPECT_EQ(differ, 0);
        }
    }
}

// The text of a pie's grouped slices: a program's or the editor's empty text reads as
// "Other" and is not written, as a chart without the line reads it; an empty text a stored
// chart gives is kept empty, labels the grouped slice so and is saved as it was read.
TEST(StoredOtherSliceText, AnEmptyStoredTextIsKeptWhileAMissingOneIsOther)
{
    TeeSeriesKinds::Register();
    const auto build = [](TChart &c, const std::string &Text) {
        c.SetName("Chart1");
        auto *p = BoundedSeriesOn<TPieSeries>(c);
        for (double v : {1.0, 2.0, 97.0})
            p->AddValue(v);
        p->OtherSlice()->SetStyle(Series::poBelowPercent);
        p->OtherSlice()->SetValue(5);
        p->OtherSlice()->SetText(Text);
    };
    const auto pie = [](TChart &c) { return dynamic_cast<TPieSeries *>(c.SeriesAt(0)); };
    // the grouped slice's label, once the chart is drawn
    const auto grouped = [&](TChart &c) {
        c.SetBounds(0, 0, 400, 300);
        TBitmap picture(400, 300);
        ChartSample::Render(c, picture);
        TPieSeries *p = pie(c);
        for (int i = 0; i < p->Count(); ++i)
            if (p->XValues()->ValueAt(i) == 2147483647)
                return p->PointLabel(i);
        return std::string("no grouped slice");
    };

    TChart asked(nullptr);
    build(asked, "");
    EXPECT_EQ(pie(asked)->OtherSlice()->Text(), "Other");
    EXPECT_EQ(StoredChartText(asked).find("OtherSlice.Text"), std::string::npos);
    EXPECT_EQ(grouped(asked), "Other");

    TChart source(nullptr);
    build(source, "Rest");
    const std::string text = StoredChartText(source);
    const std::string line = "    OtherSlice.Text = 'Rest'\n";
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    struct Case {
        std::string line; // in place of the text's
        std::string read; // the text read back and the grouped slice's label
    };
    for (const Case &c : std::vector<Case>{{line, "Rest"}, {"", "Other"}, {"    OtherSlice.Text = ''\n", ""}}) {
        SCOPED_TRACE(c.line);
        std::string stored = text;
        stored.replace(at, line.size(), c.line);
        TChart loaded(nullptr);
        EXPECT_EQ(LoadStoredChart(loaded, stored), std::vector<std::string>{});
        ASSERT_EQ(loaded.SeriesCount(), 1);
        EXPECT_EQ(pie(loaded)->OtherSlice()->Text(), c.read);
        EXPECT_EQ(StoredChartText(loaded), stored);
        EXPECT_EQ(grouped(loaded), c.read);
    }
}
