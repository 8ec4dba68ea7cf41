// The fitting window closed, as the main window shows it, with an edit still pending: an
// edit that can be posted is posted and reaches the database file; one that cannot be
// posted is named in a question, No keeps the window open on it and Yes discards it, the
// stored fit stays as it was, and the window opens again.
#include "materials/tests/FittingFixture.h"

#include "appkit/GlobalDB.h"
#include "controls/RzButton.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzTabs.h"
#include "platform/tests/ModalSteps.h"
#include "platform/tests/SqliteTool.h"
#include "platform/tests/UserInput.h"

#include <QTest>

#include <ostream>
#include <string>
#include <vector>

using namespace FittingTesting;

namespace {

void FittingCloseButton(TFFittingMain &f) { UserInput::Click(*f.btnClose); }
void FittingCloseBox(TFFittingMain &f) { f.Host()->close(); }
// Escape pressed in the window goes the way of the Close button.
void FittingEscape(TFFittingMain &f) { QTest::keyClick(f.Host()->windowHandle(), Qt::Key_Escape); }

// Types into a cell of a grid's first row and leaves its editor open.
void FittingTypeInCell(TRzDBGrid &grid, int column, const std::string &text)
{
    const TRect cell = grid.DataCellRect(column, 0);
    UserInput::Click(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    UserInput::Type(text);
}

void FittingNewSpectralRowWithoutWavelength(TFFittingMain &f)
{
    f.pcFit->SetActivePage(f.tsSplitting);
    FittingTypeInCell(*f.dbsgSDHR, 0, "");
    UserInput::Key(Qt::Key_Insert);
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("0.4");
}

void FittingTypeAngle(TFFittingMain &f) { FittingTypeInCell(*f.dbgAngles, 0, "95"); }
void FittingTypeSpectralDHR(TFFittingMain &f)
{
    f.pcFit->SetActivePage(f.tsSplitting);
    FittingTypeInCell(*f.dbsgSDHR, 1, "1.5");
}
void FittingTypeIA0(TFFittingMain &f)
{
    f.pcFit->SetActivePage(f.tsSplitting);
    UserInput::Click(*f.edIA0);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("2e");
}

// What a user leaves pending, what the post says of it, and how the window is closed.
struct FittingPendingEdit {
    const char *name;
    void (*type)(TFFittingMain &form);
    const char *refusal;
    void (*close)(TFFittingMain &form);
    const char *leaving = ""; // what a grid left for the Close button says first
};

void PrintTo(const FittingPendingEdit &c, std::ostream *os) { *os << c.name; }

const char *const fittingDHRRefusal = "1.5 is not a valid value for field 'DHR(IA)'. The allowed range is 0 to 1";

const FittingPendingEdit fittingRefusedEdits[] = {
    {"NewSpectralRowWithoutWavelength_CloseBox", FittingNewSpectralRowWithoutWavelength,
     "Field 'Wavelength (\xC2\xB5m)' must have a value", FittingCloseBox},
    {"IncidenceAngleOutOfRange_CloseBox", FittingTypeAngle,
     "95 is not a valid value for field 'Incidence Angle (\xC2\xB0)'. The allowed range is 0 to 90", FittingCloseBox},
    {"SpectralDHRAboveOne_CloseButton", FittingTypeSpectralDHR, fittingDHRRefusal, FittingCloseButton,
     fittingDHRRefusal},
    {"IncidenceAngleOfDHRHalfTyped_CloseBox", FittingTypeIA0, "'2e' is not a number for field 'Incidence Angle, IA (\xC2\xB0)'",
     FittingCloseBox},
};

class FittingClosingEdit : public FittingTest {
protected:
    void SetUp() override
    {
        if (!SqliteTool::Installed())
            GTEST_SKIP() << "the sqlite3 command-line tool is not installed (scripts/deps.sh installs it)";
    }

    // A stored fit of one angle with a spectral row, written to the database file.
    void OpenWithFit()
    {
        OpenEmpty();
        Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}}}});
        AddSpectral(20, {{0.5, 0.30}});
        form->SaveDatabase();
        form->SetBounds(0, 0, 1400, 860);
    }

    std::string Stored()
    {
        const SqliteTool::TRun r = SqliteTool::Query(
            DbFile(), "SELECT MaterialName, IA0 FROM \"3C\"; SELECT IncidenceAngle FROM Angles;"
                      " SELECT WL, SDHR FROM SDHR");
        EXPECT_EQ(r.status, 0) << r.out;
        return r.out;
    }
};

class FittingRefusedEdit : public FittingClosingEdit, public ::testing::WithParamInterface<FittingPendingEdit> {};

TEST_P(FittingRefusedEdit, NoKeepsTheWindowOnTheEditYesDiscardsItAndTheWindowOpensAgain)
{
    const FittingPendingEdit &edit = GetParam();
    OpenWithFit();
    const std::string stored = Stored();
    ASSERT_EQ(stored, "Paint|20.0\n10.0\n0.5|0.3\n");
    const std::string question = Global::DiscardEditQuestion(edit.refusal);
    auto pending = [this] {
        for (DB::TDataSet *t : {&M(), &A(), &B(), &S()})
            if (t->State() != DB::TDataSetState::dsBrowse)
                return true;
        return false;
    };

    const ModalSteps::TRefusedEdit refused{
        .Type = [&] { edit.type(*form); },
        .Close = [&] { edit.close(*form); },
        .Question = question,
        .OnTheEdit = pending,
        .Leaving = edit.leaving,
    };
    ModalSteps::ShowWith(*form, ModalSteps::NoThenYes(dialogs, *form, refused));
    EXPECT_TRUE(dialogs.Done());
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(pending());
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Paint");
    EXPECT_EQ(A().FieldByName("IncidenceAngle")->AsFloat(), 10);
    EXPECT_EQ(Stored(), stored);

    // The window opens again and closes without a question.
    ModalSteps::ShowWith(*form, {[&] {
        EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Paint");
        FittingCloseButton(*form);
    }});
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(dialogs.Done());
}

INSTANTIATE_TEST_SUITE_P(Fitting, FittingRefusedEdit, ::testing::ValuesIn(fittingRefusedEdits),
                         [](const auto &c) { return std::string(c.param.name); });

// The edit left in a data-aware edit, closed by Escape instead of the close box.
std::vector<FittingPendingEdit> FittingEscapedEdits()
{
    std::vector<FittingPendingEdit> escaped;
    for (const FittingPendingEdit &e : fittingRefusedEdits)
        if (e.type == FittingTypeIA0) {
            FittingPendingEdit c = e;
            c.name = "IncidenceAngleOfDHRHalfTyped_Escape";
            c.close = FittingEscape;
            escaped.push_back(c);
        }
    return escaped;
}

INSTANTIATE_TEST_SUITE_P(FittingEscape, FittingRefusedEdit, ::testing::ValuesIn(FittingEscapedEdits()),
                         [](const auto &c) { return std::string(c.param.name); });

// A renamed fit, an incidence angle and a spectral DHR typed and left pending: each is
// posted as the window closes and found in the file.
TEST_F(FittingClosingEdit, EditsThatCanBePostedReachTheDatabaseFileWithoutAQuestion)
{
    OpenWithFit();
    ModalSteps::ShowWith(*form, {[&] {
        FittingTypeInCell(*form->dbgAngles, 0, "12.5");
        FittingTypeInCell(*form->dbg3C, 0, "Lacquer");
        form->pcFit->SetActivePage(form->tsSplitting);
        FittingTypeInCell(*form->dbsgSDHR, 1, "0.45");
        FittingCloseBox(*form);
    }});
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(dialogs.Done()) << "nothing asked";
    EXPECT_EQ(Stored(), "Lacquer|20.0\n12.5\n0.5|0.45\n");
}

} // namespace
