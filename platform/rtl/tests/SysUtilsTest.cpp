#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

TEST(SysUtils, RangeErrorCarriesTheLibraryText)
{
    try {
        SysUtils::CheckIndex(0, 1, 501);
        FAIL() << "no exception";
    } catch (const SysUtils::ERangeError &e) {
        EXPECT_EQ(e.Message(), "Range check error");
    }
    EXPECT_NO_THROW(SysUtils::CheckIndex(501, 1, 501));
}
