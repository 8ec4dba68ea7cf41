// Stored settings at the ends of the integers, as a hostile or damaged chart file holds them:
// each is either refused by the reader with its name (the chart loads without it, and the
// check says which value was left out), or read as it stands; either way the chart is drawn,
// exported to every format, looked at in the chart editor and saved, and its saves are alike
// from the first on (looking at a chart in the editor changes nothing of it).
#include "fuzz/FileCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct LimitCase {
    const char *Name;
    const char *Kind;    // the check: drawn and saved, exported, or looked at in the editor
    const char *Setting; // as the object's own lines give it
    const char *Value;
    const char *Series;  // the series kind holding it; null for a setting of the chart
    const char *Refused; // the name the check gives a refused value; null when it is read
};

void PrintTo(const LimitCase &c, std::ostream *os) { *os << c.Name; }

const LimitCase kLimitCases[] = {
    // What the editor's controls cannot show is refused when the chart is read.
    {"TitleTransparencyInTheEditor", "tee-editor", "Title.Transparency", "2147483647", nullptr,
     "Title.Transparency"},
    {"BarTransparencyInTheEditor", "tee-editor", "Transparency", "2147483647", "TBarSeries", "Series1.Transparency"},
    {"NegativeTransparency", "tee", "Transparency", "-1", "TAreaSeries", "Series1.Transparency"},
    {"PieGradientBrightInTheEditor", "tee-editor", "GradientBright", "-2147483648", "TPieSeries",
     "Series1.GradientBright"},
    {"SurfaceTransparencyKeptAsWritten", "tee", "Transparency", "101", "TSurfaceSeries", "Series1.Transparency"},
    // Within the editor's range, looking at it keeps it.
    {"PieGradientBrightWithinRange", "tee-editor", "GradientBright", "-200", "TPieSeries", nullptr},
    {"PieLegSizeBeyondTheScrollBar", "tee-editor", "PieMarks.LegSize", "2147483647", "TPieSeries", nullptr},
    // Sizes and positions that reach past the integers when they are drawn.
    {"LegendVertSpacing", "tee", "Legend.VertSpacing", "2147483647", nullptr, "Legend.VertSpacing"},
    {"LegendTopPos", "tee", "Legend.TopPos", "-2147483648", nullptr, "Legend.TopPos"},
    {"LegendTop", "tee", "Legend.Top", "-2147483648", nullptr, "Legend.Top"},
    {"TitleLeft", "tee", "Title.Left", "2147483647", nullptr, "Title.Left"},
    {"BarDepth", "tee-export", "Depth", "2147483647", "TBarSeries", "Series1.Depth"},
    {"BarDepthPercent", "tee-export", "DepthPercent", "2147483647", "TBarSeries", "Series1.DepthPercent"},
    {"PieCustomYRadius", "tee", "CustomYRadius", "-2147483648", "TPieSeries", "Series1.CustomYRadius"},
    {"PointerVertSize", "tee", "Pointer.VertSize", "2147483647", "TPointSeries", "Series1.Pointer.VertSize"},
    {"GaugeMinorTicksVertSize", "tee", "MinorTicks.VertSize", "2147483647", "TCircularGauge",
     "Series1.MinorTicks.VertSize"},
    {"MarksCalloutLength", "tee-export", "Marks.Callout.Length", "2147483647", "TBarSeries",
     "Series1.Marks.Callout.Length"},
    {"MarksCalloutDistance", "tee", "Marks.Callout.Distance", "-2147483648", "TBarSeries",
     "Series1.Marks.Callout.Distance"},
    // Read as they stand, and worked out wider when drawn.
    {"PagesOfTheLargestSize", "tee", "Pages.MaxPointsPerPage", "2147483647", nullptr, nullptr},
    {"GaugeHandDistance", "tee-export", "Hand.Distance", "-2147483648", "TCircularGauge", nullptr},
    {"PieLegSizeExported", "tee-export", "PieMarks.LegSize", "2147483647", "TPieSeries", nullptr},
};

std::string LimitChart(const LimitCase &c)
{
    const std::string setting = std::string(c.Setting) + " = " + c.Value + "\n";
    std::string text = "object Chart1: TChart\n  Width = 400\n  Height = 300\n";
    if (!c.Series)
        return text + "  " + setting + "  object Series1: TBarSeries\n  end\nend\n";
    text += "  object Series1: " + std::string(c.Series) + "\n    " + setting;
    // A few points (as the kind's sample chart stores them), so that the series draws its
    // marks, pointers, slices or hand.
    const std::string kind = c.Series;
    if (kind == "TPieSeries")
        text += "    Marks.Visible = True\n    Data = {\n"
                "      04080000000000000000207140044361727300000000007081400650686F6E65\n"
                "      730000000000C08340065461626C65730000000000308940084D6F6E69746F72\n"
                "      730000000000804340054C616D70730000000000707040094B6579626F617264\n"
                "      730000000000008F400542696B6573000000000080674006436861697273}\n";
    else if (kind == "TBarSeries" || kind == "TPointSeries" || kind == "TAreaSeries")
        text += "    Marks.Visible = True\n    Data = {\n"
                "      00060000000000000000A871400000000000B073400000000000607840000000\n"
                "      00000871400000000000906A400000000000F07440}\n";
    else if (kind == "TCircularGauge")
        text += "    Value = 50.0\n";
    return text + "  end\nend\n";
}

class StoredLimits : public ::testing::TestWithParam<LimitCase> {};

} // namespace

TEST_P(StoredLimits, AreRefusedByNameOrReadDrawnAndSavedAlike)
{
    const LimitCase &c = GetParam();
    const std::string text = LimitChart(c);
    const FileCheck::TResult r = FileCheck::CheckBytes(c.Kind, reinterpret_cast<const std::uint8_t *>(text.data()),
                                                       text.size(), FileCheck::TMode::RoundTrip);
    EXPECT_TRUE(r.Ok) << r.Text;
    EXPECT_EQ(r.RoundTrip, "") << text;
    if (c.Refused) {
        for (const std::string &part : {std::string("read without 1 value"), std::string(c.Refused),
                                        std::string(c.Value) + " given"})
            EXPECT_NE(r.Text.find(part), std::string::npos) << part << " not in: " << r.Text;
    } else {
        EXPECT_EQ(r.Text.find("read without"), std::string::npos) << r.Text;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, StoredLimits, ::testing::ValuesIn(kLimitCases),
                         [](const ::testing::TestParamInfo<LimitCase> &p) { return std::string(p.param.Name); });
