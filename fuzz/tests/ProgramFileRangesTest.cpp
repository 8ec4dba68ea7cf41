// What no cavity or material can have, in the program's own files: every number of a dataset
// (.ids), a material (.3C) and the wavelength, temperature and viewing-condition files is held
// to the range the window it goes into takes, and a value outside it is refused by the file
// check (and by the program's readers) with the field's label, the value and the range.
// Numbers the 10-byte type holds but a double does not (2^-16400, the x87 denormals) are
// refused as too small, not read as 0.
#include "fuzz/FileCheck.h"
#include "fuzz/FuzzSeeds.h"

#include "platform/rtl/BinaryCodec.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Offsets of the fields of an ids file and of a 3C file (slot 1 of an array is one 10-byte
// number after slot 0 where the array starts at 0).
constexpr std::size_t IdsBaffled = 0, IdsLength = 8, IdsR = 18, IdsAngle = 28, IdsRA = 38, IdsTanAngle = 48,
                      IdsTRef = 68, IdsNRays = 1164, IdsWL1 = 1202, IdsXi1 = 6296, IdsT1 = 16306;
constexpr std::size_t ThreeCKd = 264, ThreeCSigmaQs = 294, ThreeCSigmaG = 304, ThreeCWL1 = 330, ThreeCRd1 = 5350,
                      ThreeCRqs1 = 10370, ThreeCRg1 = 15390;

// The ten bytes of an x87 number given by its parts.
std::string Extended(std::uint64_t Mantissa, unsigned SignAndExponent)
{
    std::string b(10, '\0');
    for (int i = 0; i < 8; ++i)
        b[std::size_t(i)] = char((Mantissa >> (8 * i)) & 0xFF);
    b[8] = char(SignAndExponent & 0xFF);
    b[9] = char(SignAndExponent >> 8);
    return b;
}

std::string Number(long double v)
{
    std::string b(10, '\0');
    BinaryCodec::PutExtended(reinterpret_cast<std::uint8_t *>(b.data()), v);
    return b;
}

const std::string Tiny = Number(std::ldexp(1.0L, -16400));       // 2^-16400
const std::string Below1329 = Number(std::ldexp(1.0L, -1329));   // 2^-1329, below every double
const std::string Denormal = Extended(1, 0);                     // exponent 0, integer bit 0
const std::string PseudoDenormal = Extended(0x8000000000000001ULL, 0); // exponent 0, integer bit 1

struct RangeCase {
    const char *Name;
    const char *Kind;
    // The seed of the kind the file is made from (the program's own writer), and the bytes
    // written over it at an offset; or, for a text file, the whole text.
    const char *Seed;
    std::vector<std::pair<std::size_t, std::string>> Patches;
    std::string Text;
    const char *Message; // what the check says, in full after "Error reading file ..." or the line
};

void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.Name; }

const char *const AboveZero = "The value must be greater than 0";

const RangeCase kRangeCases[] = {
    // A dataset: the geometry, as the dataset window holds it.
    {"IdsAngleZero", "ids", "temperatures.ids", {{IdsAngle, Number(0)}, {IdsTanAngle, Number(0)}}, "",
     "Bottom Inclination Angle must be between 11.31\xC2\xB0 and 90\xC2\xB0"},
    {"IdsRadiusTiny", "ids", "temperatures.ids", {{IdsR, Tiny}}, "",
     "Invalid value for Cylindrical Part Radius: 1.28254056667789E-4937. The number is too small. The value must be "
     "greater than 0"},
    {"IdsLengthBelowEveryDouble", "ids", "temperatures.ids", {{IdsLength, Below1329}}, "",
     "Invalid value for Cylindrical Part Length: 8.5336683895332E-401. The number is too small. The value must be "
     "greater than 0"},
    {"IdsApertureDenormal", "ids", "temperatures.ids", {{IdsRA, Denormal}}, "",
     "Invalid value for Aperture Radius: 3.64519953188247E-4951. The number is too small. The value must be greater "
     "than 0"},
    {"IdsApertureWiderThanTheCylinder", "ids", "temperatures.ids", {{IdsBaffled, "\x01"}, {IdsRA, Number(2)}}, "",
     "Aperture Radius cannot be greater that Cylindrical Part Radius"},
    {"IdsWavelengthPseudoDenormal", "ids", "temperatures.ids", {{IdsWL1, PseudoDenormal}}, "",
     "Invalid value for Wavelength (\xC2\xB5m) # 1: 3.36210314311209E-4932. The number is too small. The value must "
     "be greater than 0"},
    {"IdsReferenceTemperatureTiny", "ids", "temperatures.ids", {{IdsTRef, Tiny}}, "",
     "Invalid value for Reference Temperature (K): 1.28254056667789E-4937. The number is too small. The value must "
     "be greater than 0"},
    {"IdsPointTemperatureTiny", "ids", "temperatures.ids", {{IdsT1, Tiny}}, "",
     "Invalid value for T (K) of point # 1: 1.28254056667789E-4937. The number is too small. The value must be "
     "greater than 0"},
    {"IdsRaysBeyondARun", "ids", "temperatures.ids", {{IdsNRays, std::string(4, '\xFF')}}, "",
     "Number of Rays is 4294967295 where a dataset has 1 to 1000000000"},
    // The tracer reads the tangent: it must be the one the angle (90 degrees) gives.
    {"IdsTangentZero", "ids", "temperatures.ids", {{IdsTanAngle, Number(0)}}, "",
     "The tangent of Bottom Inclination Angle is 0 where the angle of 90\xC2\xB0 gives 1E38"},
    {"IdsTangentNegative", "ids", "temperatures.ids", {{IdsTanAngle, Number(-1)}}, "",
     "The tangent of Bottom Inclination Angle is -1 where the angle of 90\xC2\xB0 gives 1E38"},
    {"IdsTangentHuge", "ids", "temperatures.ids", {{IdsTanAngle, Number(1e300L)}}, "",
     "The tangent of Bottom Inclination Angle is 1E300 where the angle of 90\xC2\xB0 gives 1E38"},
    {"IdsPointsNotRising", "ids", "temperatures.ids", {{IdsXi1 + 10, Number(0)}}, "",
     "Point # 2 (Xi 0) does not lie above point # 1 (Xi 0)"},
    // A material, as the materials window holds it.
    {"ThreeCWeightNegative", "3c", "spectral.3C", {{ThreeCKd, Number(-1)}}, "",
     "Invalid value for Diffuse Weight: -1. The smallest allowed value is 0"},
    {"ThreeCDiffuseReflectanceNegative", "3c", "spectral.3C", {{ThreeCRd1, Number(-0.5L)}}, "",
     "Invalid value for R_d of spectral row 1: -0.5. The allowed range is 0 to 1"},
    {"ThreeCDiffuseReflectanceTwo", "3c", "spectral.3C", {{ThreeCRd1, Number(2)}}, "",
     "Invalid value for R_d of spectral row 1: 2. The allowed range is 0 to 1"},
    {"ThreeCSpecularReflectanceAboveOne", "3c", "spectral.3C", {{ThreeCRqs1, Number(1.5L)}}, "",
     "Invalid value for R_qs of spectral row 1: 1.5. The allowed range is 0 to 1"},
    {"ThreeCGlossyReflectanceNegative", "3c", "spectral.3C", {{ThreeCRg1, Number(-1)}}, "",
     "Invalid value for R_g of spectral row 1: -1. The allowed range is 0 to 1"},
    {"ThreeCSpecularWidthZero", "3c", "spectral.3C", {{ThreeCSigmaQs, Number(0)}}, "",
     "Invalid value for Specular Lobe Width: 0. The allowed range is 0.0001 to 0.01"},
    {"ThreeCSpecularWidthNegative", "3c", "spectral.3C", {{ThreeCSigmaQs, Number(-0.001L)}}, "",
     "Invalid value for Specular Lobe Width: -0.001. The allowed range is 0.0001 to 0.01"},
    {"ThreeCGlossyWidthZero", "3c", "spectral.3C", {{ThreeCSigmaG, Number(0)}}, "",
     "Invalid value for Glossy Lobe Width: 0. The allowed range is 0.01 to 1"},
    {"ThreeCGlossyWidthHundred", "3c", "spectral.3C", {{ThreeCSigmaG, Number(100)}}, "",
     "Invalid value for Glossy Lobe Width: 100. The allowed range is 0.01 to 1"},
    {"ThreeCWavelengthZero", "3c", "spectral.3C", {{ThreeCWL1, Number(0)}}, "",
     "Invalid value for Wavelength (\xC2\xB5m) of spectral row 1: 0. The allowed range is 1E-6 to 1000000"},
    {"ThreeCWavelengthNegative", "3c", "spectral.3C", {{ThreeCWL1, Number(-3)}}, "",
     "Invalid value for Wavelength (\xC2\xB5m) of spectral row 1: -3. The allowed range is 1E-6 to 1000000"},
    {"ThreeCWavelengthTiny", "3c", "spectral.3C", {{ThreeCWL1, Number(1e-300L)}}, "",
     "Invalid value for Wavelength (\xC2\xB5m) of spectral row 1: 1E-300. The allowed range is 1E-6 to 1000000"},
    // The text files of a dataset, as the dataset window's grids hold them.
    {"WavelengthBelowEveryDouble", "wl", nullptr, {}, "Wavelength (um)\r\n0.65\r\n1e-400\r\n",
     "Line 3: Invalid value for Wavelength (\xC2\xB5m): 1e-400. The number is too small. The value must be greater "
     "than 0"},
    {"TemperatureBelowEveryDouble", "td", nullptr, {}, "Xi T(K)\r\n0 1000\r\n1 1e-400\r\n",
     "Line 3: Invalid value for T (K): 1e-400. The number is too small. The value must be greater than 0"},
    {"TemperaturePointsDescending", "td", nullptr, {}, "Xi T(K)\r\n0.5 1000\r\n0.2 1000\r\n",
     "Point # 2 (Xi 0.2) does not lie above point # 1 (Xi 0.5); the points of a temperature distribution rise from "
     "the bottom (Xi 0) to the aperture (Xi 1)"},
    {"TemperaturePointsTwiceAtOneXi", "td", nullptr, {}, "Xi T(K)\r\n0 1000\r\n0.5 1000\r\n0.50 1100\r\n",
     "Point # 3 (Xi 0.5) does not lie above point # 2 (Xi 0.5); the points of a temperature distribution rise from "
     "the bottom (Xi 0) to the aperture (Xi 1)"},
    {"DetectorHeightBelowEveryDouble", "vc", nullptr, {}, "2\r\n     XD         YD         HD         RD\r\n0 0 1e-400 0.5\r\n",
     "Line 3: Invalid value for HD (height of the detector above the aperture): 1e-400. The number is too small. The "
     "smallest allowed value is 0"},
};

class ProgramFileRanges : public ::testing::TestWithParam<RangeCase> {
protected:
    void SetUp() override
    {
        dir_ = ScratchFiles::TestFolder("velmora-file-ranges");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_P(ProgramFileRanges, AreRefusedWithTheFieldTheValueAndTheRange)
{
    const RangeCase &c = GetParam();
    std::string bytes = c.Text;
    if (c.Seed) {
        FuzzSeeds::WriteSeeds(c.Kind, dir_.string());
        {
            // The seed itself is taken.
            const FileCheck::TResult seed = FileCheck::CheckFile(c.Kind, (dir_ / c.Seed).string());
            ASSERT_TRUE(seed.Ok) << seed.Text;
        }
        std::ifstream in(dir_ / c.Seed, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        for (const auto &[offset, patch] : c.Patches) {
            ASSERT_LE(offset + patch.size(), bytes.size());
            bytes.replace(offset, patch.size(), patch);
        }
    }
    const fs::path file = dir_ / "hand made";
    std::ofstream(file, std::ios::binary) << bytes;
    const FileCheck::TResult r = FileCheck::CheckFile(c.Kind, file.string());
    EXPECT_FALSE(r.Ok) << r.Text;
    const std::string expected = c.Seed ? "Error reading file \"" + file.string() + "\"\r" + c.Message : c.Message;
    EXPECT_EQ(r.Text.substr(0, expected.size()), expected) << r.Text;
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramFileRanges, ::testing::ValuesIn(kRangeCases),
                         [](const auto &named) { return std::string(named.param.Name); });

} // namespace
