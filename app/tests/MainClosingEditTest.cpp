// The main window closed with an edit still pending, which ends the program: an edit that
// can be posted is posted and reaches the database file; one that cannot be posted is
// named in a question, No keeps the window and the program on the edit, Yes discards it
// and the program ends with the dataset stored as it was.
#include "app/tests/MainTestSupport.h"

#include "controls/RzButton.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzTabs.h"
#include "platform/tests/ModalSteps.h"
#include "platform/tests/SqliteTool.h"
#include "platform/tests/UserInput.h"

#include <ostream>
#include <string>

using namespace MainTest;

namespace {

void MainRetype(TRzDBEdit &edit, const std::string &text)
{
    UserInput::Click(edit);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(text);
}

void MainTypeWavelength(TFMain &f, const std::string &text)
{
    f.pcMain->SetActivePage(f.tsWavelengths);
    const TRect cell = f.grWL->DataCellRect(0, 0);
    UserInput::Click(*f.grWL, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    UserInput::Type(text);
}

// Empties a cell of a grid's first row, as a user overtypes its text and deletes that.
void MainEraseCell(TRzDBGrid &grid, int column)
{
    const TRect cell = grid.DataCellRect(column, 0);
    UserInput::Click(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    UserInput::Type("x"); // the typed letter takes the text's place
    UserInput::Key(Qt::Key_Backspace);
}

void MainExitButton(TFMain &f) { UserInput::Click(*f.btnExit); }
void MainCloseBox(TFMain &f) { f.Host()->close(); }

struct MainPendingEdit {
    const char *name;
    void (*type)(TFMain &form);
    const char *refusal;
    void (*close)(TFMain &form);
};

void PrintTo(const MainPendingEdit &c, std::ostream *os) { *os << c.name; }

const MainPendingEdit mainRefusedEdits[] = {
    // An angle the field takes, below the bound of the cavity's length and radius (10 and 1).
    {"AngleBelowItsBound_ExitButton", [](TFMain &f) { MainRetype(*f.dbeAngle, "5"); },
     "Bottom Inclination Angle must be between 11.31\xC2\xB0 and 90\xC2\xB0", MainExitButton},
    {"NameErased_CloseBox", [](TFMain &f) { MainEraseCell(*f.grDatasets, 0); }, "Dataset Name cannot be blank",
     MainCloseBox},
    {"WavelengthNotANumber_CloseBox", [](TFMain &f) { MainTypeWavelength(f, "1.2.3"); },
     "'1.2.3' is not a number for field 'Wavelength (\xC2\xB5m)'. The value must be greater "
     "than 0",
     MainCloseBox},
};

class MainClosingEdit : public MainWindowTest {
protected:
    void SetUp() override
    {
        if (!SqliteTool::Installed())
            GTEST_SKIP() << "the sqlite3 command-line tool is not installed (scripts/deps.sh installs it)";
        MainWindowTest::SetUp();
    }

    // A stored dataset, written to the database file, on the window shown.
    void ShowWithDataset()
    {
        TDatasetSpec s;
        s.name = "Cavity";
        s.wl = {1.5};
        AddDataset(s);
        form->SaveDatabase();
        form->SetBounds(0, 0, 1100, 720);
        ASSERT_TRUE(UserInput::ShowActive(*form));
    }

    std::string Stored()
    {
        const SqliteTool::TRun r =
            SqliteTool::Query(folder.File("velmora.dbs"), "SELECT DatasetName, R FROM Datasets; SELECT WL FROM WL");
        EXPECT_EQ(r.status, 0) << r.out;
        return r.out;
    }

    bool Ended() const { return static_cast<TApplication *>(form->Owner())->Terminated(); }
};

class MainRefusedEdit : public MainClosingEdit, public ::testing::WithParamInterface<MainPendingEdit> {};

TEST_P(MainRefusedEdit, NoKeepsTheProgramOnTheEditYesDiscardsItAndTheProgramEnds)
{
    const MainPendingEdit &edit = GetParam();
    ShowWithDataset();
    const std::string stored = Stored();
    ASSERT_EQ(stored, "Cavity|1.0\n1.5\n");
    const std::string question = Global::DiscardEditQuestion(edit.refusal);

    // The main window is not shown modally: its steps are taken one after the other.
    const ModalSteps::TRefusedEdit refused{
        .Type = [&] { edit.type(*form); },
        .Close = [&] { edit.close(*form); },
        .Question = question,
        .OnTheEdit = [&] {
            return Master().State() != DB::TDataSetState::dsBrowse ||
                   form->cdsWL->State() != DB::TDataSetState::dsBrowse;
        },
        .AlsoKept = [&] { EXPECT_FALSE(Ended()); },
    };
    for (const ModalSteps::TStep &step : ModalSteps::NoThenYes(*dialogs, *form, refused))
        step();
    EXPECT_TRUE(dialogs->Done());
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(Ended());
    EXPECT_EQ(Master().State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(form->cdsWL->State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(Stored(), stored);

    // The next start finds the dataset as it was stored.
    OpenWindow(false);
    EXPECT_EQ(Master().FieldByName("DatasetName")->AsString(), "Cavity");
    EXPECT_EQ(Master().FieldByName("R")->AsFloat(), 1.0);
    EXPECT_EQ(Column(*form->cdsWL, "WL"), (std::vector<double>{1.5}));
}

INSTANTIATE_TEST_SUITE_P(Main, MainRefusedEdit, ::testing::ValuesIn(mainRefusedEdits),
                         [](const auto &c) { return std::string(c.param.name); });

// A radius and a wavelength typed and left pending: both are posted as the program ends.
TEST_F(MainClosingEdit, EditsThatCanBePostedReachTheDatabaseFileWithoutAQuestion)
{
    ShowWithDataset();
    MainRetype(*form->dbeR, "2");
    MainTypeWavelength(*form, "1.25");
    MainExitButton(*form);
    EXPECT_TRUE(dialogs->Done()) << "nothing asked";
    EXPECT_TRUE(Ended());
    EXPECT_EQ(Stored(), "Cavity|2.0\n1.25\n");
}

} // namespace
