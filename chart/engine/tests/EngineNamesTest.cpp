// The engine's names other parts of the program reach it by: whether a panel may draw
// gradients now, whether a series copies points from another, the panel that never shows
// a caption; and the point-deletion message taken from the message table.
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/ScopeGuards.h"

#include <gtest/gtest.h>

// On screen a panel may draw gradients; while making a metafile only as the engine-wide
// switch says, as for clipping.
TEST(EngineNames, PanelCanUseGradientsAsItMayClip)
{
    TChart chart(nullptr);
    EXPECT_TRUE(chart.CanUseGradients());
    TRestore<bool> metafile(chart.Canvas().MakingMetafile, true);
    for (const bool allowed : {true, false}) {
        TRestore<bool> clip(TeeProcs::TeeClipWhenMetafiling, allowed);
        EXPECT_EQ(chart.CanUseGradients(), allowed);
        EXPECT_EQ(chart.CanUseGradients(), chart.CanClip());
    }
}

// A series takes points from another series, never from itself.
TEST(EngineNames, SeriesCanCopyFromAnotherButNotItself)
{
    TChart chart(nullptr);
    auto *line = new TLineSeries(&chart);
    auto *bar = new TBarSeries(&chart);
    line->SetParentChart(&chart);
    bar->SetParentChart(&chart);
    EXPECT_TRUE(bar->CanCopyFrom(line));
    EXPECT_TRUE(line->CanCopyFrom(bar));
    EXPECT_FALSE(line->CanCopyFrom(line));
}

// The chart is a panel that never shows a caption: the class is its ancestor and the
// caption style is off.
TEST(EngineNames, ChartIsAPanelWithoutCaption)
{
    TChart chart(nullptr);
    EXPECT_NE(dynamic_cast<TCustomPanelNoCaption *>(&chart), nullptr);
    EXPECT_TRUE(chart.InheritsFrom("TCustomPanelNoCaption"));
    EXPECT_FALSE(chart.ControlStyle().Contains(Controls::csSetCaption));
    TCustomPanelNoCaption plain(nullptr);
    EXPECT_FALSE(plain.ControlStyle().Contains(Controls::csSetCaption));
}

// Deleting a point beyond the last one says so in the message table's words, whatever
// they are.
TEST(EngineNames, DeletePointBeyondTheEndUsesTheMessageTable)
{
    TChart chart(nullptr);
    auto *s = new TLineSeries(&chart);
    s->SetParentChart(&chart);
    for (int i = 0; i < 3; ++i)
        s->AddValue(i);
    auto messageOf = [&](int index) {
        try {
            s->DeletePoint(index);
        } catch (const std::exception &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf(5), "Series Delete: ValueIndex 5 out of bounds (0 to 2).");
    {
        TRestore<std::string> translated(TeeConst::TeeMsg_SeriesDelete, "Punkt %d fehlt (0 bis %d)");
        EXPECT_EQ(messageOf(3), "Punkt 3 fehlt (0 bis 2)");
    }
    EXPECT_EQ(s->Count(), 3);
}
