/*
 * Checks that the work area is a rectangle of positive width within the screen's bounds, and that
 * the system metrics come as fixed numbers, save the screen width, which follows Screen().
 */
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

namespace {

using Forms::TSystemMetric;

TEST(Screen, WorkAreaLiesOnTheScreen)
{
    const TRect work = Screen().WorkAreaRect();
    EXPECT_GT(Screen().Width(), 0);
    EXPECT_GT(Screen().Height(), 0);
    EXPECT_GE(work.Left, 0);
    EXPECT_GE(work.Top, 0);
    EXPECT_LE(work.Right, Screen().Width());
    EXPECT_LE(work.Bottom, Screen().Height());
    EXPECT_GT(work.Right, work.Left);
    EXPECT_GE(Screen().PixelsPerInch(), 72);
    // A point this far off the screen must still give a work area, one as wide as the screen's
    // own.
    const TRect nearFarPoint = Screen().MonitorWorkArea(TPoint(100000, 100000));
    EXPECT_EQ(nearFarPoint.Right - nearFarPoint.Left, work.Right - work.Left);
}

TEST(Screen, SystemMetricsAreAFixedTable)
{
    struct Case {
        const char *name;
        TSystemMetric metric;
        int value;
    };
    const Case cases[] = {
        {"VerticalScrollBarWidth", TSystemMetric::SM_CXVSCROLL, 17},
        {"CaptionButtonHeight", TSystemMetric::SM_CYSIZE, 18},
        {"CursorWidth", TSystemMetric::SM_CXCURSOR, 32},
        {"Border", TSystemMetric::SM_CXBORDER, 1},
        {"Edge", TSystemMetric::SM_CYEDGE, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Forms::GetSystemMetrics(c.metric), c.value) << c.name;
    EXPECT_EQ(Forms::GetSystemMetrics(TSystemMetric::SM_CXSCREEN), Screen().Width());
}

} // namespace
