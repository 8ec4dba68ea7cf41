/*
 * Registers a series class twice, reads it back through the type list, the class lookup and its
 * description, then unregisters it; a second test reads the palette names and colour tables.
 * Unregistering also leaves the type list without the test class.
 */
#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/tests/RegistryClasses.h"

#include <gtest/gtest.h>

namespace {

TEST(Registries, SeriesRegisteredOnceAndDescribedByItsEntry)
{
    auto ref = TeeClassOf<TRegistryTestSeries>();
    Chart::RegisterStandardSeries(ref, &TeeConst::TeeMsg_GalleryLine);
    Chart::RegisterStandardSeries(ref, &TeeConst::TeeMsg_GalleryLine);
    int n = 0;
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i)
        n += Chart::SeriesTypesList().GetSeriesType(i)->SeriesClass == ref;
    EXPECT_EQ(n, 1);
    EXPECT_NE(Classes::GetClass("TRegistryTestSeries"), nullptr);
    TRegistryTestSeries s(nullptr);
    EXPECT_EQ(Chart::GetSeriesDescription(&s), "Line");
    Chart::UnregisterSeriesClasses({ref});
    EXPECT_EQ(Chart::SeriesTypesList().FindSeriesClass(ref), nullptr);
    // Without an entry the description falls back to the class name.
    EXPECT_EQ(Chart::GetSeriesDescription(&s), "TRegistryTestSeries");
}

TEST(Palettes, NamesAndTables)
{
    TStringList names;
    TColorPalettes::ListPaletteNames(names, true);
    ASSERT_EQ(names.Count(), 17);
    EXPECT_EQ(names[0], "Default");
    EXPECT_EQ(names[14], "Opera");
    // The list index runs one ahead of the table index here: "Opera" is name 14 and its table is
    // 13.
    auto opera = TColorPalettes::PaletteColors(13);
    ASSERT_EQ(opera.size(), 12u);
    EXPECT_EQ(opera[0], 0xA36644);
    auto gray = TColorPalettes::PaletteColors(12);
    ASSERT_EQ(gray.size(), 15u);
    EXPECT_EQ(gray.front(), 0xF0F0F0);
    EXPECT_EQ(gray.back(), 0x101010);
    EXPECT_TRUE(TColorPalettes::PaletteColors(0).empty());
    EXPECT_TRUE(TColorPalettes::PaletteColors(16).empty());
}

} // namespace
