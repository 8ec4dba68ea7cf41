// A 3C file keeps its texts in Windows-1252. "Save (3C)" of the materials and the fitting
// window refuses a material whose name or remark line holds a character the code page has
// no byte for, naming the text and the character, before a file is asked for (written, the
// character became "?", and the material read back was another one). A name the code page
// holds is written byte for byte as Windows-1252 (read here straight from the file).
#include "materials/tests/FittingFixture.h"
#include "materials/tests/MaterialsFixture.h"

#include "controls/RzButton.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/UserInput.h"

#include <QTest>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

using MaterialsTesting::ReadBytes;

struct TextCase {
    const char *name;
    const char *material; // UTF-8
    const char *remarks;  // lines joined by CR LF (the materials window keeps remarks)
    const char *says;     // the refusal, or empty when the file is written
    const char *nameBytes; // the Windows-1252 name bytes of a written file
};

const TextCase cases[] = {
    {"EpsilonInTheName", "Cu \xC2\xB5m 25 \xC2\xB0" "C \xCE\xB5", "",
     "The name of material \"Cu \xC2\xB5m 25 \xC2\xB0" "C \xCE\xB5\" holds the character \"\xCE\xB5\", which a 3C file "
     "cannot hold (it keeps Windows-1252 text).\rThe material is not saved in *.3C.",
     ""},
    {"SigmaInARemark", "Cu", "rolled\r\n\xCF\x83 = 5 nm",
     "The remark line \"\xCF\x83 = 5 nm\" holds the character \"\xCF\x83\", which a 3C file cannot hold (it keeps "
     "Windows-1252 text).\rThe material is not saved in *.3C.",
     ""},
    {"MicroAndDegreeAreKept", "Cu \xC2\xB5m 25 \xC2\xB0" "C \xE2\x82\xAC", "", "", "Cu \xB5m 25 \xB0" "C \x80"},
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

// The name as the file holds it: a length byte, then the bytes.
std::string NameInFile(const std::string &File)
{
    const std::string bytes = ReadBytes(File);
    if (bytes.empty())
        return {};
    return bytes.substr(1, static_cast<unsigned char>(bytes[0]));
}

// "Save (3C)" clicked in a window showing the case's material: refused with the case's
// message before a file is asked for, or the file written with the name's bytes.
template <typename Window>
void ClickSave3C(TScriptedDialogs &dialogs, Window &form, const std::string &file, const TextCase &c)
{
    ASSERT_TRUE(UserInput::ShowActive(form));
    if (*c.says)
        dialogs.ExpectMessage(c.says);
    else
        dialogs.ExpectSaveFile("VELMORA: Save Material in 3C File", file);
    QTest::mouseClick(form.btnSave3C->Host(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(std::filesystem::exists(file), !*c.says);
    if (!*c.says) {
        EXPECT_EQ(NameInFile(file), c.nameBytes);
    }
    form.Close();
}

class MaterialsSave3CText : public MaterialsTesting::MaterialsTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MaterialsSave3CText, RefusesWhatTheFileCannotHold)
{
    const TextCase &c = GetParam();
    OpenEmpty();
    Add(c.material, "1", "0", "0", {{1, 0.1, 0.2, 0.3}}, c.remarks);
    ClickSave3C(dialogs, *form, temp.File("out.3C"), c);
}

INSTANTIATE_TEST_SUITE_P(Texts, MaterialsSave3CText, ::testing::ValuesIn(cases),
                         [](const auto &c) { return std::string(c.param.name); });

class FittingSave3CText : public FittingTesting::FittingTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(FittingSave3CText, RefusesWhatTheFileCannotHold)
{
    const TextCase &c = GetParam();
    if (*c.remarks)
        GTEST_SKIP() << "a fit's 3C file holds no remark lines";
    OpenEmpty();
    Add(c.material);
    SetFit(0.5, 0.3, 0.2);
    ClickSave3C(dialogs, *form, temp.File("fit.3C"), c);
}

INSTANTIATE_TEST_SUITE_P(Texts, FittingSave3CText, ::testing::ValuesIn(cases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
