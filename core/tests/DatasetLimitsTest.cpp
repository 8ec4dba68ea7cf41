// How a refused number of a dataset or a material is told: with the label its window shows,
// the value, and only the bounds there are, each a number a user can type; a number no double
// holds is too large, one that becomes 0 as a double is too small.
#include "core/DatasetLimits.h"
#include "core/MaterialLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct RefusalCase {
    const char *Name;
    const DatasetLimits::TQuantity *Quantity;
    long double Value;
    const char *Says; // nullptr: the value is taken
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.Name; }

const RefusalCase kRefusals[] = {
    {"TemperatureBelowZero", &DatasetLimits::ReferenceTemperature, -5,
     "Invalid value for Reference Temperature (K): -5. The value must be greater than 0"},
    {"TemperatureTooLarge", &DatasetLimits::ReferenceTemperature, 1e999L,
     "Invalid value for Reference Temperature (K): 1E999. The number is too large. The value must be greater than 0"},
    {"TemperatureTooSmallForADouble", &DatasetLimits::PointTemperature, 1e-400L,
     "Invalid value for T (K): 1E-400. The number is too small. The value must be greater than 0"},
    {"TemperatureOfADenormalDouble", &DatasetLimits::PointTemperature, 1e-310L, nullptr},
    {"BlackBackground", &DatasetLimits::BackgroundTemperature, 0, nullptr},
    {"BackgroundBelowZero", &DatasetLimits::BackgroundTemperature, -1,
     "Invalid value for Background Temperature (K): -1. The smallest allowed value is 0"},
    {"WavelengthZero", &DatasetLimits::Wavelength, 0,
     "Invalid value for Wavelength (\xC2\xB5m): 0. The value must be greater than 0"},
    {"AngleAboveRightAngle", &DatasetLimits::InclinationAngle, 95,
     "Invalid value for Bottom Inclination Angle (\xC2\xB0): 95. The allowed range is 0 to 90"},
    {"BeamRadiusBelowZero", &DatasetLimits::ViewingParameter(0, 2), -5,
     "Invalid value for RB (radius of the beam): -5. The smallest allowed value is 0"},
    {"DetectorHeightTooSmallForADouble", &DatasetLimits::ViewingParameter(2, 2), 1e-400L,
     "Invalid value for HD (height of the detector above the aperture): 1E-400. The number is too small. The smallest "
     "allowed value is 0"},
    {"ApexTooLarge", &DatasetLimits::ViewingParameter(1, 2), -1e999L,
     "Invalid value for ZF (z of the cone's apex): -1E999. The number is too large"},
    {"ApexNotANumber", &DatasetLimits::ViewingParameter(1, 0), std::numeric_limits<long double>::quiet_NaN(),
     "Invalid value for XF (x of the cone's apex): NAN. It is not a number"},
    {"WeightBelowZero", &MaterialLimits::DiffuseWeight, -1,
     "Invalid value for Diffuse Weight: -1. The smallest allowed value is 0"},
    {"WeightWithoutUpperBound", &MaterialLimits::GlossyWeight, 1e300L, nullptr},
    {"LobeWidthZero", &MaterialLimits::SpecularLobeWidth, 0,
     "Invalid value for Specular Lobe Width: 0. The allowed range is 0.0001 to 0.01"},
    // A width read back from a field is the double nearest 0.01, a little above the extended 0.01.
    {"LobeWidthAtItsBoundAsADouble", &MaterialLimits::SpecularLobeWidth, (long double)0.01, nullptr},
    {"ReflectanceAboveOne", &MaterialLimits::SpecularReflectance, 1.5L,
     "Invalid value for R_qs: 1.5. The allowed range is 0 to 1"},
};

class DatasetLimitsRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DatasetLimitsRefusal, NamesTheFieldTheValueAndOnlyTheBoundsThereAre)
{
    const RefusalCase &c = GetParam();
    EXPECT_EQ(c.Quantity->Limit.Admits(c.Value), c.Says == nullptr);
    if (c.Says)
        EXPECT_EQ(DatasetLimits::Refusal(*c.Quantity, c.Value), c.Says);
    else
        EXPECT_EQ(c.Quantity->Limit.Why(c.Value), "");
}

INSTANTIATE_TEST_SUITE_P(Quantities, DatasetLimitsRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto &named) { return std::string(named.param.Name); });

} // namespace
