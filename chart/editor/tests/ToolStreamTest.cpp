// Tools are kept with their chart: saved, loaded back by their class name through the
// engine's registries, and saved again byte for byte.
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/tools/TeeLegendScrollBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the stream's bytes by value, so two saves can be compared whole after the streams are
// gone.
Bytes Save(TCustomChart *c, bool asText)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(c, s, true, asText);
    return s.TakeBytes();
}

// ReadChartStream is given no text flag, so it has to tell the two forms apart from the bytes
// alone.
void LoadToolChart(TCustomChart *c, const Bytes &b)
{
    TMemoryStream s(b);
    TeeStore::ReadChartStream(c, s);
}

class ToolStream : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Has to come before any load, which finds the class by its name.
        TeeLegendScrollBar::Register();
        chart = ChartSample::Make(ChartSample::KindNames().front(), false);
        // The chart is passed as the owner, so the fixture keeps no pointer of its own to the
        // tool.
        auto *tool = new TLegendScrollBar(chart.get());
        tool->SetName("ChartTool1");
        tool->SetParentChart(chart.get());
        // The size and the draw style are the two settings read back from the loaded chart.
        tool->SetSize(23);
        tool->SetDrawStyle(TeeLegendScrollBar::dsWhenNeeded);
    }
    std::unique_ptr<TChart> chart;
};

TEST_P(ToolStream, ChartWithAToolLoadsBackWithItAndSavesTheSameBytes)
{
    const bool asText = GetParam();
    const Bytes first = Save(chart.get(), asText);
    if (asText) {
        EXPECT_NE(std::string(first.begin(), first.end()).find("object ChartTool1: TLegendScrollBar"),
                  std::string::npos);
    }

    TChart loaded(nullptr);
    LoadToolChart(&loaded, first);
    // Asserted rather than expected, because ToolAt(0) below needs a tool to be there.
    ASSERT_EQ(loaded.Tools().Count(), 1);
    auto *tool = dynamic_cast<TLegendScrollBar *>(loaded.Tools().ToolAt(0));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->Name(), "ChartTool1");
    EXPECT_EQ(tool->ParentChart(), &loaded);
    EXPECT_EQ(tool->Size(), 23);
    EXPECT_EQ(tool->DrawStyle(), TeeLegendScrollBar::dsWhenNeeded);
    // Comparing whole streams also catches a lost or reordered property that has no check of its
    // own above.
    EXPECT_EQ(Save(&loaded, asText), first);

    // Loading again replaces the tool rather than adding a second one.
    LoadToolChart(&loaded, first);
    EXPECT_EQ(loaded.Tools().Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, ToolStream, testing::Values(false, true),
                         [](const auto &named) { return std::string(named.param ? "Text" : "Binary"); });

} // namespace
