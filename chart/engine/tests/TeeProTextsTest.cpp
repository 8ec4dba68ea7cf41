// The display texts of the specialised chart parts.
#include "chart/engine/TeeProTexts.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(TeeProTexts, TextsByNumber)
{
    EXPECT_EQ(TeeProTexts::Text(1), "Polar");
    EXPECT_EQ(TeeProTexts::Text(24), "Polynomial degree must be between 1 and 20");
    EXPECT_EQ(TeeProTexts::Text(151), "Legend Scrollbar");
    EXPECT_EQ(TeeProTexts::Text(13), TeeProTexts::Text(217)); // "Histogram" twice
    EXPECT_EQ(TeeProTexts::Text(170),
              "Displays \"tips\" or \"hints\" when the end-user moves or clicks the mouse over a series point.");
    EXPECT_EQ(TeeProTexts::Text(240), "MPEG Video files");
    // Numbers start at 1 and end at 240, so 0 and 241 are the nearest ones outside on either side.
    EXPECT_THROW(TeeProTexts::Text(0), std::out_of_range);
    EXPECT_THROW(TeeProTexts::Text(241), std::out_of_range);
}

TEST(TeeProTexts, GalleryCaptionWithACarriageReturnHasTwoLines)
{
    const std::string caption = TeeProTexts::Text(19);
    EXPECT_EQ(TeeProTexts::GalleryCaptionLine(caption, 0), "Horizontal");
    EXPECT_EQ(TeeProTexts::GalleryCaptionLine(caption, 1), "BoxPlot");
    // Asking for a line past the last one gives an empty string, not an exception.
    EXPECT_EQ(TeeProTexts::GalleryCaptionLine(caption, 2), "");
    EXPECT_EQ(TeeProTexts::GalleryCaptionLine(TeeProTexts::Text(1), 0), "Polar");
}

TEST(TeeProTexts, ATranslationReplacesATextForLaterReaders)
{
    // The reference reaches the stored text itself, so the assignment below is seen by the next
    // call with the same number.
    std::string &text = TeeProTexts::Text(2);
    // This has to be a copy, as a second reference would change along with the text and leave
    // nothing to restore.
    const std::string old = text;
    text = "Kerze";
    EXPECT_EQ(TeeProTexts::Text(2), "Kerze");
    text = old;
}
