// The materials window closed, as the main window shows it, with an edit still pending: an
// edit that can be posted is posted and reaches the database file; one that cannot be
// posted is named in a question, No keeps the window open on it and Yes discards it, the
// stored material stays as it was, and the window opens again.
#include "materials/tests/MaterialsFixture.h"

#include "appkit/GlobalDB.h"
#include "controls/RzButton.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "platform/tests/ModalSteps.h"
#include "platform/tests/SqliteTool.h"
#include "platform/tests/UserInput.h"

#include <QTest>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

using namespace MaterialsTesting;

namespace {

// The ways a user closes the window. (Escape in an edit or in a grid's cell undoes the
// typing instead, and the Close button cannot take the focus from an edit whose text the
// field refuses: the edit says why and keeps it.)
void MaterialsCloseButton(TFMaterials &f) { UserInput::Click(*f.btnClose); }
void MaterialsCloseBox(TFMaterials &f) { f.Host()->close(); }
// Escape pressed in the window (an edit holding typed text does not keep it) goes the way of
// the Close button.
void MaterialsEscape(TFMaterials &f) { QTest::keyClick(f.Host()->windowHandle(), Qt::Key_Escape); }

// Replaces what a data-aware edit shows with the text, as a user selects it and types.
void MaterialsRetype(TRzDBEdit &edit, const std::string &text)
{
    UserInput::Click(edit);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(text);
}

// Types into a cell of the spectral grid's first row and leaves its editor open.
void MaterialsTypeInSpectralCell(TFMaterials &form, int column, const std::string &text)
{
    const TRect cell = form.dbgSpectral->DataCellRect(column, 0);
    UserInput::Click(*form.dbgSpectral, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    UserInput::Type(text);
}

void MaterialsTypeSigmaQs(TFMaterials &f) { MaterialsRetype(*f.dbeSigmaS, "0.5"); }
void MaterialsTypeWeight(TFMaterials &f) { MaterialsRetype(*f.dbeKD, "1e"); }
void MaterialsTypeReflectance(TFMaterials &f) { MaterialsTypeInSpectralCell(f, 1, "1.5"); }
void MaterialsTypeRowWithoutWavelength(TFMaterials &f)
{
    MaterialsTypeInSpectralCell(f, 0, "");
    UserInput::Key(Qt::Key_Insert);
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("0.4");
}

const char *const materialsReflectanceRefusal = "1.5 is not a valid value for field 'R_d'. The allowed range is 0 to 1";

// What a user leaves pending, what the post says of it when it cannot be posted, and how
// the user closes the window. A grid left for the Close button first says what it could
// not post as the focus leaves it (Leaving), then the close asks.
struct MaterialsPendingEdit {
    const char *name;
    void (*type)(TFMaterials &form);
    const char *refusal;
    void (*close)(TFMaterials &form);
    const char *leaving = "";
};

void PrintTo(const MaterialsPendingEdit &c, std::ostream *os) { *os << c.name; }

const MaterialsPendingEdit materialsRefusedEdits[] = {
    {"SigmaQsOutOfRange_CloseBox", MaterialsTypeSigmaQs,
     "0.5 is not a valid value for field 'Specular Lobe Width'. The allowed range is 0.0001 to 0.01", MaterialsCloseBox},
    {"WeightHalfTyped_CloseBox", MaterialsTypeWeight, "'1e' is not a number for field 'Diffuse Weight'", MaterialsCloseBox},
    {"ReflectanceOutOfRange_CloseBox", MaterialsTypeReflectance, materialsReflectanceRefusal, MaterialsCloseBox},
    {"ReflectanceOutOfRange_CloseButton", MaterialsTypeReflectance, materialsReflectanceRefusal, MaterialsCloseButton,
     materialsReflectanceRefusal},
    {"NewRowWithoutWavelength_CloseButton", MaterialsTypeRowWithoutWavelength, "Field 'Wavelength (\xC2\xB5m)' must have a value",
     MaterialsCloseButton, "Field 'Wavelength (\xC2\xB5m)' must have a value"},
};

class MaterialsClosingEdit : public MaterialsTest {
protected:
    void SetUp() override
    {
        if (!SqliteTool::Installed())
            GTEST_SKIP() << "the sqlite3 command-line tool is not installed (scripts/deps.sh installs it)";
    }

    // A stored material with one spectral row, written to the database file.
    void OpenWithMaterial()
    {
        OpenEmpty();
        Add("Inconel", "0.8", "0.15", "0.05", {{1.5, 0.1, 0.2, 0.3}});
        form->SaveDatabase();
        form->SetBounds(0, 0, 1100, 720);
    }

    // What the database file holds, as the sqlite3 tool reads it.
    std::string Stored(const std::string &sql)
    {
        const SqliteTool::TRun r = SqliteTool::Query(DbFile(), sql);
        EXPECT_EQ(r.status, 0) << r.out;
        return r.out;
    }
};

class MaterialsRefusedEdit : public MaterialsClosingEdit,
                             public ::testing::WithParamInterface<MaterialsPendingEdit> {};

TEST_P(MaterialsRefusedEdit, NoKeepsTheWindowOnTheEditYesDiscardsItAndTheWindowOpensAgain)
{
    const MaterialsPendingEdit &edit = GetParam();
    OpenWithMaterial();
    const std::string stored = Stored("SELECT KD, SigmaS FROM Materials; SELECT WL, RD FROM Spectral");
    ASSERT_EQ(stored, "0.8|0.005\n1.5|0.1\n");
    const std::string question = Global::DiscardEditQuestion(edit.refusal);

    const ModalSteps::TRefusedEdit refused{
        .Type = [&] { edit.type(*form); },
        .Close = [&] { edit.close(*form); },
        .Question = question,
        .OnTheEdit = [&] {
            return M().State() != DB::TDataSetState::dsBrowse || S().State() != DB::TDataSetState::dsBrowse;
        },
        .Leaving = edit.leaving,
    };
    ModalSteps::ShowWith(*form, ModalSteps::NoThenYes(dialogs, *form, refused));
    EXPECT_TRUE(dialogs.Done());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(M().State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(S().State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(M().FieldByName("SigmaS")->AsFloat(), 0.005);
    EXPECT_EQ(M().FieldByName("KD")->AsFloat(), 0.8);
    ASSERT_EQ(S().RecordCount(), 1);
    EXPECT_EQ(S().FieldByName("RD")->AsFloat(), 0.1);
    EXPECT_EQ(Stored("SELECT KD, SigmaS FROM Materials; SELECT WL, RD FROM Spectral"), stored);

    // The window opens again, shows the material as stored and closes without a question.
    ModalSteps::ShowWith(*form, {[&] {
        EXPECT_EQ(form->dbeSigmaS->Text(), "0.005");
        EXPECT_EQ(form->dbeKD->Text(), "0.8");
        edit.close(*form);
    }});
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(dialogs.Done());
}

INSTANTIATE_TEST_SUITE_P(Materials, MaterialsRefusedEdit, ::testing::ValuesIn(materialsRefusedEdits),
                         [](const auto &c) { return std::string(c.param.name); });

// The edits left in a data-aware edit, closed by Escape instead of the close box.
std::vector<MaterialsPendingEdit> MaterialsEscapedEdits()
{
    static std::deque<std::string> names; // the case names live as long as the cases
    std::vector<MaterialsPendingEdit> escaped;
    for (const MaterialsPendingEdit &e : materialsRefusedEdits)
        if (e.type == MaterialsTypeSigmaQs || e.type == MaterialsTypeWeight) {
            std::string name = e.name;
            name = name.substr(0, name.find('_')) + "_Escape";
            names.push_back(name);
            MaterialsPendingEdit c = e;
            c.name = names.back().c_str();
            c.close = MaterialsEscape;
            escaped.push_back(c);
        }
    return escaped;
}

INSTANTIATE_TEST_SUITE_P(MaterialsEscape, MaterialsRefusedEdit, ::testing::ValuesIn(MaterialsEscapedEdits()),
                         [](const auto &c) { return std::string(c.param.name); });

// Edits that can be posted, left pending as the window closes: each reaches the file.
struct MaterialsPostedEdit {
    const char *name;
    void (*type)(TFMaterials &form);
    const char *stored;
};

void PrintTo(const MaterialsPostedEdit &c, std::ostream *os) { *os << c.name; }

const MaterialsPostedEdit materialsPostedEdits[] = {
    {"SigmaQs", [](TFMaterials &f) { MaterialsRetype(*f.dbeSigmaS, "0.008"); }, "0.8|0.008\n1.5|0.1\n"},
    {"PartialReflectanceInTheGrid", [](TFMaterials &f) { MaterialsTypeInSpectralCell(f, 1, "0.75"); },
     "0.8|0.005\n1.5|0.75\n"},
    {"BothTogether",
     [](TFMaterials &f) {
         MaterialsTypeInSpectralCell(f, 1, "0.75");
         MaterialsRetype(*f.dbeKD, "0.6");
     },
     "0.6|0.005\n1.5|0.75\n"},
};

class MaterialsPostedOnClose : public MaterialsClosingEdit,
                               public ::testing::WithParamInterface<MaterialsPostedEdit> {};

TEST_P(MaterialsPostedOnClose, ReachesTheDatabaseFileWithoutAQuestion)
{
    OpenWithMaterial();
    ModalSteps::ShowWith(*form, {[&] {
        GetParam().type(*form);
        UserInput::Click(*form->btnClose);
    }});
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(dialogs.Done()) << "nothing asked";
    EXPECT_EQ(Stored("SELECT KD, SigmaS FROM Materials; SELECT WL, RD FROM Spectral"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Materials, MaterialsPostedOnClose, ::testing::ValuesIn(materialsPostedEdits),
                         [](const auto &c) { return std::string(c.param.name); });

// Escape with a width typed into its edit posts it as the Close button does.
TEST_F(MaterialsClosingEdit, EscapePostsTheTypedWidthAndClosesTheWindow)
{
    OpenWithMaterial();
    ModalSteps::ShowWith(*form, {[&] {
        MaterialsRetype(*form->dbeSigmaS, "0.008");
        MaterialsEscape(*form);
    }});
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(dialogs.Done()) << "nothing asked";
    EXPECT_EQ(Stored("SELECT KD, SigmaS FROM Materials; SELECT WL, RD FROM Spectral"), "0.8|0.008\n1.5|0.1\n");
}

// A spectral value that can be posted and a width that cannot, both pending: discarding
// the width keeps the spectral value, which reaches the file.
TEST_F(MaterialsClosingEdit, DiscardingTheMaterialsEditKeepsTheSpectralValuePostedWithIt)
{
    OpenWithMaterial();
    ModalSteps::ShowWith(*form, {[&] {
        MaterialsTypeInSpectralCell(*form, 1, "0.75");
        MaterialsRetype(*form->dbeSigmaG, "2");
        dialogs.ExpectYesNo(
            Global::DiscardEditQuestion("2 is not a valid value for field 'Glossy Lobe Width'. The allowed range is 0.01 to 1"),
            Dialogs::mrYes);
        MaterialsCloseBox(*form);
    }});
    EXPECT_TRUE(dialogs.Done());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(Stored("SELECT SigmaG FROM Materials; SELECT WL, RD FROM Spectral"), "0.25\n1.5|0.75\n");
}

} // namespace
