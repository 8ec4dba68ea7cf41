// Every number of a 3C file read by "Load from *.3C" of the materials window, holding what a
// damaged or hand-made file can hold there: letters, blanks, 0, a negative number, a number
// beyond what the field means, 1e999 (the file's extended type holds it, a double does not)
// and a NaN. Each is taken where a material can have it, or refused with the file's name, the
// field and what it takes, before the user is asked for a name; nothing of a refused file is
// stored.
#include "materials/tests/MaterialsFixture.h"

#include "core/MaterialRecord.h"
#include "platform/rtl/BinaryCodec.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using MaterialsTesting::MaterialsTest;

// One number of the file: where it lies, how the program names it and what the materials
// table takes there.
struct ThreeCField {
    const char *name;
    std::size_t offset;
    const char *field;  // of the materials table, or of its spectral rows
    bool spectral;
    const char *what;   // as the messages name it: the field's label in the window
    const char *range;  // as the messages write it
    bool zeroTaken;
    long double beyond; // a number beyond what the field takes (0: none, any number above 0 is taken)
    const char *beyondText;
};

void PrintTo(const ThreeCField &f, std::ostream *os) { *os << f.name; }

// Slot 1 of a spectral array lies one extended (10 bytes) after slot 0.
const ThreeCField threeCFields[] = {
    {"DiffuseWeight", 264, "KD", false, "Diffuse Weight", "The smallest allowed value is 0", true, 0, nullptr},
    {"SpecularWeight", 274, "KS", false, "Specular Weight", "The smallest allowed value is 0", true, 0, nullptr},
    {"GlossyWeight", 284, "KG", false, "Glossy Weight", "The smallest allowed value is 0", true, 0, nullptr},
    {"SpecularWidth", 294, "SigmaS", false, "Specular Lobe Width", "The allowed range is 0.0001 to 0.01", false, 0.02L,
     "0.02"},
    {"GlossyWidth", 304, "SigmaG", false, "Glossy Lobe Width", "The allowed range is 0.01 to 1", false, 1.5L, "1.5"},
    {"Wavelength", 330, "WL", true, "Wavelength (\xC2\xB5m)", "The allowed range is 1E-6 to 1000000", false, 2e6L,
     "2000000"},
    {"DiffuseR", 5350, "RD", true, "R_d", "The allowed range is 0 to 1", true, 1.5L, "1.5"},
    {"SpecularR", 10370, "RS", true, "R_qs", "The allowed range is 0 to 1", true, 1.25L, "1.25"},
    {"GlossyR", 15390, "RG", true, "R_g", "The allowed range is 0 to 1", true, 2, "2"},
};

enum TKind { kBytes, kNumber, kBeyond };

struct FileValue {
    const char *name;
    TKind kind;
    const char *bytes; // kBytes: the ten bytes written
    long double number;
    const char *shown; // how the message shows the number; nullptr: not a number the table can hold
};

const FileValue fileValues[] = {
    {"Letters", kBytes, "abcdefghij", 0, nullptr},
    {"Blank", kBytes, "          ", 0, nullptr},
    {"Zero", kNumber, nullptr, 0, "0"},
    {"Negative", kNumber, nullptr, -5, "-5"},
    {"Beyond", kBeyond, nullptr, 0, nullptr},
    {"Huge", kNumber, nullptr, 1e999L, nullptr},
    {"NaN", kNumber, nullptr, NAN, nullptr},
};

void PrintTo(const FileValue &v, std::ostream *os) { *os << v.name; }

class ThreeCFieldTable : public MaterialsTest,
                         public ::testing::WithParamInterface<std::tuple<ThreeCField, FileValue>> {};

} // namespace

TEST_P(ThreeCFieldTable, TakesWhatAMaterialCanHaveAndRefusesTheRestByName)
{
    const auto &[f, v] = GetParam();
    if (v.kind == kBeyond && !f.beyondText)
        GTEST_SKIP() << "no number beyond what the field takes";
    OpenEmpty();
    Add("Existing", "1", "0", "0", {{1, 0.1, 0.1, 0.1}});

    MaterialRecord good;
    good.Name = "Hand made";
    good.Kd = 0.5L;
    good.Kqs = 0.25L;
    good.Kg = 0.25L;
    good.SigmaQs = 0.001L;
    good.SigmaG = 0.1L;
    good.Count = 2;
    good.Wavelength[1] = 1;
    good.Wavelength[2] = 2;
    for (int i = 1; i <= 2; ++i) {
        good.Rd[i] = 0.1L * i;
        good.Rqs[i] = 0.05L * i;
        good.Rg[i] = 0.2L * i;
    }
    std::vector<std::uint8_t> bytes = good.ToBytes();
    long double number = v.kind == kBeyond ? f.beyond : v.number;
    if (v.kind == kBytes)
        std::memcpy(&bytes[f.offset], v.bytes, BinaryCodec::ExtendedSize);
    else
        BinaryCodec::PutExtended(&bytes[f.offset], number);
    const std::string file = temp.File("hand made.3C");
    MaterialsTesting::WriteBytes(file, std::string(bytes.begin(), bytes.end()));

    // What the case must do: a value no double holds is no number of the record; one out of
    // the window's range is told with the field's label and the range; 0 is taken where the
    // field means it.
    const std::string where = f.spectral ? " of spectral row 1" : "";
    const std::string head = "Error reading file \"" + file + "\"\r";
    std::string expected;
    const std::string name = v.name;
    if (v.kind == kBytes || name == "Huge" || name == "NaN") {
        const std::string shown = name == "Huge" ? "1E999" : "NAN";
        expected = head + "Invalid value for " + f.what + where + ": " + shown + ". "
                   + (name == "Huge" ? "The number is too large. " : "") + f.range;
    } else if (name != "Zero" || !f.zeroTaken) {
        const std::string shown = v.kind == kBeyond ? f.beyondText : v.shown;
        expected = head + "Invalid value for " + f.what + where + ": " + shown + ". " + f.range;
    }

    if (expected.empty())
        dialogs.ExpectOpenFile("VELMORA: Load Material from 3C File", file)
            .ExpectInput("Enter Material Name:", "Taken");
    else
        dialogs.ExpectOpenFile("VELMORA: Load Material from 3C File", file).ExpectMessage(expected);
    form->btnLoad3CClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    if (!expected.empty()) {
        ASSERT_EQ(M().RecordCount(), 1) << "nothing of the file is stored";
        EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Existing");
        EXPECT_EQ(S().RecordCount(), 1);
        return;
    }
    ASSERT_EQ(M().RecordCount(), 2);
    ASSERT_TRUE(M().Locate("MaterialName", {std::string("Taken")}));
    if (f.spectral) {
        ASSERT_EQ(S().RecordCount(), 2);
        S().First();
        EXPECT_EQ(S().FieldByName(f.field)->AsFloat(), double(number));
    } else {
        EXPECT_EQ(M().FieldByName(f.field)->AsFloat(), double(number));
    }
}

INSTANTIATE_TEST_SUITE_P(LoadFrom3C, ThreeCFieldTable,
                         ::testing::Combine(::testing::ValuesIn(threeCFields), ::testing::ValuesIn(fileValues)),
                         [](const auto &c) {
                             return std::string(std::get<0>(c.param).name) + std::get<1>(c.param).name;
                         });
