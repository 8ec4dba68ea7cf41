/*
 * Compares a table of global message strings with texts written out by hand, first as they stand
 * at program start, then after a clear and a reload. The sample pairs each string's address with
 * its expected text, so a loop reads the current value, not an earlier copy. The second test
 * changes these shared strings, and its reload fills them again for tests that run later in the
 * same process.
 */
#include "chart/engine/TeeConst.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// A sample of each group of the message table, with the texts written out here.
const std::pair<const std::string *, const char *> SampleTexts[] = {
    {&TeeConst::TeeMsg_AxisLogBase, "Axis Logarithmic Base should be <> 1 and > 0"},
    {&TeeConst::TeeMsg_SeriesDelete, "Series Delete: ValueIndex %d out of bounds (0 to %d)."},
    {&TeeConst::TeeMsg_Degree, "\xC2\xB0"},
    {&TeeConst::TeeMsg_ExpFormat, "#.0 \"x10\" E+0"},
    {&TeeConst::TeeMsg_HorizBar, "Horizontal\rBar"},
    {&TeeConst::TeeMsg_Finish, "&Finish"},
    {&TeeConst::TeeMsg_Next, "&Next >"},
    {&TeeConst::TeeMsg_WizardSureToClose, "Are you sure that you want to close the ZezIdade Wizard ?"},
    {&TeeConst::TeeMsg_Chart3DCategoryDesc, "Chart 3D properties and events"},
    {&TeeConst::TeeMsg_CustomPrefix, "Custom "},
    {&TeeConst::TeeMsg_SelectFlexFolder, "Select folder with Adobe Flex mxmlc.exe compiler"},
    {&TeeConst::TeeMsg_RecordVideo, "&Record Video !"},
    {&TeeConst::TeeMsg_StyleStack100Percent, "Stack 100%"},
    {&TeeConst::TeeMsg_StyleDownTri, "Down Tri."},
    {&TeeConst::TeeMsg_StyleHorizLine, "Horiz.Line"},
    {&TeeConst::TeeMsg_StyleDiagCross, "Diag.Cross"},
    {&TeeConst::TeeMsg_FilterHueLumSat, "Hue,Lum,Sat"},
    {&TeeConst::TeeMsg_FilterGammaCorrection, "Gamma correction"},
    {&TeeConst::TeeMsg_FilterZoom, "Zoom"},
};

TEST(TeeConstTexts, FilledAtStartUp)
{
    for (const auto &[variable, text] : SampleTexts)
        EXPECT_EQ(*variable, text);
}

TEST(TeeConstTexts, ClearEmptiesEveryTextAndLoadRestoresThem)
{
    // The changed text must not outlast the clear and reload: the last loop expects "Zoom" here
    // again.
    TeeConst::TeeMsg_FilterZoom = "translated";
    TeeConst::ClearMessages();
    for (const auto &[variable, text] : SampleTexts)
        EXPECT_TRUE(variable->empty()) << text;
    // This string is not in the sample, so it shows that clearing reaches beyond the listed
    // entries.
    EXPECT_TRUE(TeeConst::TeeMsg_GalleryLine.empty());
    TeeConst::LoadMessages();
    for (const auto &[variable, text] : SampleTexts)
        EXPECT_EQ(*variable, text);
    EXPECT_EQ(TeeConst::TeeMsg_GalleryLine, "Line");
}

} // namespace
