// Every numeric field of the materials window, the fitting window (its spectral DHR splitting
// page included) and the fitting run window, fed what a user can type, with real keys: each
// value is taken where a material or a measurement can have it, or refused with the field's
// label as the window shows it and what the field takes; nothing refused is stored, neither
// in the table nor in the database file (read back by the sqlite3 tool). A field the user
// only reads takes no typing at all.
#include "materials/tests/FittingFixture.h"

#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzEdit.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzTabs.h"
#include "core/MaterialRecord.h"
#include "materials/FittingMonitor.h"
#include "materials/Materials.h"
#include "materials/tests/MaterialsFixture.h"
#include "platform/tests/SqliteTool.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/StdCtrls.h"

#include <QChar>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Named, not anonymous: a unity batch puts this file beside others with helpers of the same names.
namespace FieldTableTesting {

enum class TWindow { Materials, Fitting, Monitor };

// What typing a value and leaving the field does: taken silently, refused with the field's
// own message (Says empty: "<typed> is not a valid value for field '<label>'. <allowed>"),
// or another text shown.
struct TOutcome {
    bool taken;
    const char *says; // nullptr: no message
};
constexpr TOutcome Taken{true, nullptr};
constexpr TOutcome Refused{false, ""};
constexpr TOutcome RefusedWith(const char *Text) { return {false, Text}; }
// Taken into the table, but the window says at once why the material cannot be used so.
constexpr TOutcome TakenWith(const char *Text) { return {true, Text}; }

// A numeric field as a user reaches it: the control (an edit, a spin edit, or a grid and its
// column), the table and field behind it, and what the field takes.
struct TNumericField {
    const char *name;
    TWindow window;
    const char *control; // the component's name in its window
    int column;          // the grid's column, -1 for an edit
    const char *table;   // the table's component name; nullptr for a run setting
    const char *field;
    const char *sql;     // the stored value, as sqlite3 reads the database file
    const char *label;   // the field as the messages name it; nullptr: read only
    const char *allowed = "";
    TOutcome zero = Refused, negative = Refused, blank = Refused;
    const char *beyond = "";  // a number beyond what the field takes; nullptr: none (no upper bound)
    const char *inside = "";  // a number the field takes
    const char *end = "";     // the field's largest value, taken
    const char *huge = "1e999"; // what "1e999" arrives as (an edit may take only some keys)
};

// Only the weights' ratios matter: no weight has an upper bound.
const char *const WeightRange = "The smallest allowed value is 0";
const char *const ReflectanceRange = "The allowed range is 0 to 1";
const char *const WavelengthRange = "The allowed range is 1E-6 to 1000000";

// A required value emptied: the row cannot be posted.
#define MUST_HAVE(Label) RefusedWith("Field '" Label "' must have a value")

const TNumericField numericFields[] = {
    // ---- the materials window (one material: weights 0.8, 0.15, 0.05, widths 0.005 and
    // 0.25, one spectral row 1.5 µm: 0.1, 0.2, 0.3)
    {"MaterialDiffuseWeight", TWindow::Materials, "dbeKD", -1, "cdsMaterials", "KD", "SELECT KD FROM Materials",
     "Diffuse Weight", WeightRange, Taken, Refused, TakenWith("Weight for Diffuse Component is not specified"), nullptr,
     "0.5", "1e300"},
    {"MaterialSpecularWeight", TWindow::Materials, "dbeKS", -1, "cdsMaterials", "KS", "SELECT KS FROM Materials",
     "Specular Weight", WeightRange, Taken, Refused, TakenWith("Weight for Specular component is not specified"),
     nullptr, "0.5", "1e300"},
    {"MaterialGlossyWeight", TWindow::Materials, "dbeKG", -1, "cdsMaterials", "KG", "SELECT KG FROM Materials",
     "Glossy Weight", WeightRange, Taken, Refused, TakenWith("Weight for Glossy component is not specified"), nullptr,
     "0.5", "1e300"},
    {"MaterialSpecularLobeWidth", TWindow::Materials, "dbeSigmaS", -1, "cdsMaterials", "SigmaS",
     "SELECT SigmaS FROM Materials", "Specular Lobe Width", "The allowed range is 0.0001 to 0.01", Refused, Refused,
     MUST_HAVE("Specular Lobe Width"), "0.5", "0.008", "0.01"},
    {"MaterialGlossyLobeWidth", TWindow::Materials, "dbeSigmaG", -1, "cdsMaterials", "SigmaG",
     "SELECT SigmaG FROM Materials", "Glossy Lobe Width", "The allowed range is 0.01 to 1", Refused, Refused,
     MUST_HAVE("Glossy Lobe Width"), "2", "0.5", "1"},
    {"MaterialWavelength", TWindow::Materials, "dbgSpectral", 0, "cdsSpectral", "WL", "SELECT WL FROM Spectral",
     "Wavelength (\xC2\xB5m)", WavelengthRange, Refused, Refused, MUST_HAVE("Wavelength (\xC2\xB5m)"), "2e6", "2.5",
     "1e6"},
    {"MaterialDiffuseReflectance", TWindow::Materials, "dbgSpectral", 1, "cdsSpectral", "RD",
     "SELECT RD FROM Spectral", "R_d", ReflectanceRange, Taken, Refused, MUST_HAVE("R_d"), "1.5", "0.75", "1"},
    {"MaterialSpecularReflectance", TWindow::Materials, "dbgSpectral", 2, "cdsSpectral", "RS",
     "SELECT RS FROM Spectral", "R_qs", ReflectanceRange, Taken, Refused, MUST_HAVE("R_qs"), "1.5", "0.75", "1"},
    {"MaterialGlossyReflectance", TWindow::Materials, "dbgSpectral", 3, "cdsSpectral", "RG",
     "SELECT RG FROM Spectral", "R_g", ReflectanceRange, Taken, Refused, MUST_HAVE("R_g"), "1.5", "0.75", "1"},

    // ---- the fitting window (one fit: an incidence angle of 10° with BRDF rows at -40° and
    // 0°, a spectral DHR at 20° of one row 0.5 µm: 0.3)
    {"FittingIncidenceAngle", TWindow::Fitting, "dbgAngles", 0, "cdsAngles", "IncidenceAngle",
     "SELECT IncidenceAngle FROM Angles", "Incidence Angle (\xC2\xB0)", "The allowed range is 0 to 90", Taken, Refused,
     MUST_HAVE("Incidence Angle (\xC2\xB0)"), "95", "45", "90"},
    {"FittingIncidenceAngleOfDHR", TWindow::Fitting, "edIA0", -1, "cds3C", "IA0", "SELECT IA0 FROM \"3C\"",
     "Incidence Angle, IA (\xC2\xB0)", "The allowed range is 0 to 85", Taken, Refused, Taken, "95", "30", "85"},
    {"FittingSpectralWavelength", TWindow::Fitting, "dbsgSDHR", 0, "cdsSDHR", "WL", "SELECT WL FROM SDHR",
     "Wavelength (\xC2\xB5m)", WavelengthRange, Refused, Refused, MUST_HAVE("Wavelength (\xC2\xB5m)"), "2e6", "2.5",
     "1e6"},
    {"FittingSpectralDHR", TWindow::Fitting, "dbsgSDHR", 1, "cdsSDHR", "SDHR", "SELECT SDHR FROM SDHR", "DHR(IA)",
     ReflectanceRange, Taken, Refused, MUST_HAVE("DHR(IA)"), "1.5", "0.6", "1"},
    // Read only: the measured rows come from files, the rest from the fit and the splitting.
    {"FittingViewingAngle", TWindow::Fitting, "dbgBRDF", 0, "cdsBRDF", "ViewingAngle",
     "SELECT ViewingAngle FROM BRDF LIMIT 1", nullptr},
    {"FittingMeasuredBRDF", TWindow::Fitting, "dbgBRDF", 1, "cdsBRDF", "mBRDF", "SELECT mBRDF FROM BRDF LIMIT 1",
     nullptr},
    {"FittingFittedBRDF", TWindow::Fitting, "dbgBRDF", 2, "cdsBRDF", "fBRDF", "SELECT fBRDF FROM BRDF LIMIT 1",
     nullptr},
    {"FittingDiffuseDHR", TWindow::Fitting, "dbsgSDHR", 2, "cdsSDHR", "SDHR_D", "SELECT SDHR_D FROM SDHR", nullptr},
    {"FittingSpecularDHR", TWindow::Fitting, "dbsgSDHR", 3, "cdsSDHR", "SDHR_S", "SELECT SDHR_S FROM SDHR", nullptr},
    {"FittingGlossyDHR", TWindow::Fitting, "dbsgSDHR", 4, "cdsSDHR", "SDHR_G", "SELECT SDHR_G FROM SDHR", nullptr},
    {"FittingSpectralRd", TWindow::Fitting, "dbsgSDHR", 5, "cdsSDHR", "RD", "SELECT RD FROM SDHR", nullptr},
    {"FittingSpectralRqs", TWindow::Fitting, "dbsgSDHR", 6, "cdsSDHR", "RS", "SELECT RS FROM SDHR", nullptr},
    {"FittingSpectralRg", TWindow::Fitting, "dbsgSDHR", 7, "cdsSDHR", "RG", "SELECT RG FROM SDHR", nullptr},
    {"FittedKd", TWindow::Fitting, "dbeKD", -1, "cds3C", "KD", "SELECT KD FROM \"3C\"", nullptr},
    {"FittedRd", TWindow::Fitting, "dbeRD", -1, "cds3C", "RD", "SELECT RD FROM \"3C\"", nullptr},
    {"FittedDHRd", TWindow::Fitting, "dbeDHR_D", -1, "cds3C", "DHR_D", "SELECT DHR_D FROM \"3C\"", nullptr},
    {"FittedKqs", TWindow::Fitting, "dbeKS", -1, "cds3C", "KS", "SELECT KS FROM \"3C\"", nullptr},
    {"FittedRqs", TWindow::Fitting, "dbeRS", -1, "cds3C", "RS", "SELECT RS FROM \"3C\"", nullptr},
    {"FittedSigmaQs", TWindow::Fitting, "dbeSigmaS", -1, "cds3C", "SigmaS", "SELECT SigmaS FROM \"3C\"", nullptr},
    {"FittedKg", TWindow::Fitting, "dbeKG", -1, "cds3C", "KG", "SELECT KG FROM \"3C\"", nullptr},
    {"FittedRg", TWindow::Fitting, "dbeRG", -1, "cds3C", "RG", "SELECT RG FROM \"3C\"", nullptr},
    {"FittedSigmaG", TWindow::Fitting, "dbeSigmaG", -1, "cds3C", "SigmaG", "SELECT SigmaG FROM \"3C\"", nullptr},
    {"FittedStagnationLength", TWindow::Fitting, "dbeStagnationLength", -1, "cds3C", "StagnationLength",
     "SELECT StagnationLength FROM \"3C\"", nullptr},
    {"FittedSwarmContraction", TWindow::Fitting, "dbeLimitingSwarmContraction", -1, "cds3C",
     "LimitingSwarmContraction", "SELECT LimitingSwarmContraction FROM \"3C\"", nullptr},
    {"FittedRestarts", TWindow::Fitting, "dbeNRestarts", -1, "cds3C", "NRestarts", "SELECT NRestarts FROM \"3C\"",
     nullptr},
    {"FittedObjectiveFunction", TWindow::Fitting, "dbeObjF", -1, "cds3C", "ObjF", "SELECT ObjF FROM \"3C\"", nullptr},

    // ---- the fitting run window (the record's 20 restarts and stagnation length 0.25); its
    // restarts' edit takes digits and the sign only, its stagnation length's no exponent
    // ("1e999" arrives as 1999)
    {"RunRestarts", TWindow::Monitor, "seRestarts", -1, nullptr, "NRestarts", nullptr, "Number of Restarts",
     "The allowed values are the whole numbers 1 to 100", Refused, Refused,
     RefusedWith("A blank is not a valid value for field 'Number of Restarts'. The allowed values are the whole "
                 "numbers 1 to 100"),
     "101", "7", "100", "1999"},
    {"RunStagnationLength", TWindow::Monitor, "seStagnation", -1, nullptr, "StagnationLength", nullptr,
     "Stagnation Length", "The allowed range is 0.05 to 1", Refused, Refused,
     RefusedWith("A blank is not a valid value for field 'Stagnation Length'. The allowed range is 0.05 to 1"), "1.5",
     "0.5", "1", "1999"},
    {"RunObjectiveFunction", TWindow::Monitor, "edObjF", -1, nullptr, nullptr, nullptr, nullptr},
    {"RunIteration", TWindow::Monitor, "edIter", -1, nullptr, nullptr, nullptr, nullptr},
    {"RunSuccessfulIterations", TWindow::Monitor, "edSucIter", -1, nullptr, nullptr, nullptr, nullptr},
    {"RunRestart", TWindow::Monitor, "edIRS", -1, nullptr, nullptr, nullptr, nullptr},
};

#undef MUST_HAVE

// What a user can type into a numeric field.
enum class TValue { Letters, Blank, Zero, Negative, Beyond, Huge, NaN, Inside, End };

struct TTyped {
    const char *name;
    TValue value;
};

const TTyped typedValues[] = {{"Letters", TValue::Letters}, {"Blank", TValue::Blank},   {"Zero", TValue::Zero},
                              {"Negative", TValue::Negative}, {"Beyond", TValue::Beyond}, {"Huge", TValue::Huge},
                              {"NaN", TValue::NaN},           {"Inside", TValue::Inside}, {"End", TValue::End}};

struct TFieldCase {
    TNumericField field;
    TTyped typed;
    std::string name;
};

void PrintTo(const TFieldCase &c, std::ostream *os) { *os << c.name; }

// Every field a user may type into with every value; a field the user only reads with a
// number (its digits and sign are what a number field takes).
std::vector<TFieldCase> FieldCases()
{
    std::vector<TFieldCase> cases;
    for (const TNumericField &f : numericFields)
        for (const TTyped &t : typedValues)
            if ((f.label || t.value == TValue::Negative) && (f.beyond || t.value != TValue::Beyond))
                cases.push_back({f, t, std::string(f.name) + t.name});
    return cases;
}

std::vector<std::string> MessagesSince(const TScriptedDialogs &Dialogs, size_t From)
{
    std::vector<std::string> texts;
    for (size_t i = From; i < Dialogs.Log().size(); ++i)
        texts.push_back(Dialogs.Log()[i].text);
    return texts;
}

// The first value sqlite3 prints: a number, or blank for NULL.
bool ReadStored(const std::string &Out, double &Value)
{
    const std::string line = Out.substr(0, Out.find('\n'));
    if (line.empty())
        return false;
    Value = std::stod(line);
    return true;
}

class FieldTable : public FittingTesting::FittingTest, public ::testing::WithParamInterface<TFieldCase> {
protected:
    TFMaterials *materials = nullptr;
    TFFittingMonitor *monitor = nullptr;
    TForm *window = nullptr;

    ~FieldTable() override
    {
        Materials::MaterialSelectMode = false;
        FFittingMonitor = nullptr;
    }

    // The window of the field, shown, with the data described above.
    void OpenWindow(TWindow Window)
    {
        if (Window == TWindow::Materials) {
            Materials::MaterialSelectMode = false;
            dialogs.ExpectMessage("File velmoramat.dbs not found.\rEmpty database will be created.");
            materials = new TFMaterials(app.get());
            ASSERT_TRUE(dialogs.Done());
            DB::TClientDataSet &m = *materials->cdsMaterials, &s = *materials->cdsSpectral;
            m.Append();
            m.FieldByName("MaterialName")->SetAsString("Inconel");
            const std::pair<const char *, double> values[] = {
                {"KD", 0.8}, {"KS", 0.15}, {"KG", 0.05}, {"SigmaS", 0.005}, {"SigmaG", 0.25}};
            for (const auto &[f, v] : values)
                m.FieldByName(f)->SetAsFloat(v);
            m.Post();
            s.Append();
            const std::pair<const char *, double> row[] = {{"WL", 1.5}, {"RD", 0.1}, {"RS", 0.2}, {"RG", 0.3}};
            for (const auto &[f, v] : row)
                s.FieldByName(f)->SetAsFloat(v);
            s.Post();
            materials->SaveDatabase();
            materials->SetBounds(0, 0, 1100, 720);
            window = materials;
        } else {
            OpenEmpty();
            Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}}}});
            AddSpectral(20, {{0.5, 0.30}});
            SetFit(0.6, 0.3, 0.1);
            form->SaveDatabase();
            form->SetBounds(0, 0, 1400, 860);
            window = form;
            if (Window == TWindow::Monitor) {
                monitor = new TFFittingMonitor(form);
                window = monitor;
            }
        }
        ASSERT_TRUE(UserInput::ShowActive(*window));
    }

    TControl *Control(const TNumericField &F)
    {
        auto *control = dynamic_cast<TControl *>(window->FindComponent(F.control));
        // The spectral DHR and its incidence angle are on the splitting page.
        if (window == form && (F.control == std::string("dbsgSDHR") || F.control == std::string("edIA0")))
            form->pcFit->SetActivePage(form->tsSplitting);
        return control;
    }

    DB::TDataSet *Table(const TNumericField &F)
    {
        return F.table ? dynamic_cast<DB::TDataSet *>(window->FindComponent(F.table)) : nullptr;
    }

    // Replaces the field's text by typing, as a user does: into the edit with its text
    // selected, or into the grid's cell of the first row with its editor open.
    static void TypeInto(TControl &Control, int Column, const std::string &Text)
    {
        if (Column < 0) {
            UserInput::Click(Control);
            UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        } else {
            auto &grid = dynamic_cast<TRzDBGrid &>(Control);
            const TRect cell = grid.DataCellRect(Column, 0);
            UserInput::Click(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
            // A click on the cell already selected opens its editor; F2 opens it otherwise.
            if (!grid.EditorMode())
                UserInput::Key(Qt::Key_F2);
            UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        }
        if (Text.empty())
            UserInput::Key(Qt::Key_Delete);
        else
            UserInput::Type(Text);
    }

    // Leaves the field as a person does: a click on the window's find edit, or Tab in the
    // run window.
    void Leave()
    {
        if (materials)
            UserInput::Click(*materials->edFind);
        else if (monitor)
            UserInput::Key(Qt::Key_Tab);
        else
            UserInput::Click(*form->edFind);
    }

    std::string Stored(const char *Sql)
    {
        const SqliteTool::TRun r = SqliteTool::Query(FileOfTheWindow(), Sql);
        EXPECT_EQ(r.status, 0) << r.out;
        return r.out;
    }

    std::string FileOfTheWindow() const
    {
        return Global::DbFolder + (materials ? Materials::DatabaseFileName : FittingMain::DatabaseFileName);
    }
};

} // namespace FieldTableTesting

using FieldTableTesting::FieldTable;
using FieldTableTesting::TOutcome;
using FieldTableTesting::TValue;

// Typed, left, and the window closed: what the field takes is in the table and in the file,
// what it refuses is named with the field's label and what it takes, and is in neither.
TEST_P(FieldTable, TakesWhatAMaterialCanHaveAndRefusesTheRestByName)
{
    if (!SqliteTool::Installed())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed (scripts/deps.sh installs it)";
    using namespace FieldTableTesting;
    const TNumericField &f = GetParam().field;
    const TValue v = GetParam().typed.value;
    OpenWindow(f.window);
    if (HasFatalFailure())
        return;
    TControl *control = Control(f);
    ASSERT_NE(control, nullptr) << f.control;
    DB::TDataSet *table = Table(f);
    ASSERT_EQ(table == nullptr, f.table == nullptr);
    DB::TField *field = table ? table->FieldByName(f.field) : nullptr;
    auto *spin = dynamic_cast<TRzSpinEdit *>(control);
    auto *edit = dynamic_cast<TRzCustomEdit *>(control);
    const std::string shownBefore = edit ? edit->Text() : std::string();
    const bool heldBlank = field && field->IsNull();
    const double held = field ? field->AsFloat() : spin ? double(spin->Value()) : 0;
    const std::string storedBefore = f.sql ? Stored(f.sql) : std::string();

    // What to type, and what it must do.
    std::string text;
    TOutcome outcome = Refused;
    bool typedIn = true; // the keys reach the field
    switch (v) {
    case TValue::Letters: text = "abc"; typedIn = false; break;
    case TValue::NaN: text = "nan"; typedIn = false; break; // no letter of it is part of a number
    case TValue::Blank: outcome = f.blank; break;
    case TValue::Zero: text = "0"; outcome = f.zero; break;
    case TValue::Negative: text = "-5"; outcome = f.negative; break;
    case TValue::Beyond: text = f.beyond; break;
    case TValue::Huge: text = "1e999"; break;
    case TValue::Inside: text = f.inside; outcome = Taken; break;
    case TValue::End: text = f.end; outcome = Taken; break;
    }
    if (!f.label)
        typedIn = false; // a field the user only reads takes no key at all
    std::string expected;
    if (typedIn && outcome.says)
        expected = *outcome.says ? std::string(outcome.says)
                                 : (v == TValue::Huge ? std::string(f.huge) : text) + " is not a valid value for field '"
                                       + f.label + "'. "
                                       // Beyond a side without a bound a number is simply too large.
                                       + (v == TValue::Huge && !f.beyond ? "The number is too large. " : "") + f.allowed;

    const size_t before = dialogs.Log().size();
    const int beepsBefore = dialogs.beeps;
    if (!expected.empty())
        dialogs.ExpectMessage(expected);
    TypeInto(*control, f.column, text);
    Leave();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(MessagesSince(dialogs, before),
              expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});

    // What the field holds: in the run window what the edit shows as it is left (a refused
    // text stays there for the user to mend, with the focus), in the other windows what the
    // table keeps once the window is closed (a refused value may still be pending in its edit
    // or cell until then).
    const bool stored = typedIn && outcome.taken;
    const auto holds = [&](const char *When) {
        if (spin && !field && typedIn && !outcome.taken) {
            EXPECT_EQ(spin->Text(), v == TValue::Huge ? std::string(f.huge) : text) << When << ", typed \"" << text
                                                                                      << "\"";
            EXPECT_EQ(UserInput::FocusControl(), spin) << When << ", typed \"" << text << "\"";
            return;
        }
        const double value = stored && !text.empty() ? std::stod(text) : held;
        const bool blank = stored ? text.empty() : heldBlank;
        if (field) {
            EXPECT_EQ(field->IsNull(), blank) << When << ", typed \"" << text << "\"";
            if (!blank) {
                EXPECT_EQ(field->AsFloat(), value) << When << ", typed \"" << text << "\"";
            }
        } else if (spin) {
            EXPECT_EQ(double(spin->Value()), value) << When << ", typed \"" << text << "\"";
        }
    };
    if (!table)
        holds("left");
    if (!typedIn && f.label && f.column < 0) {
        EXPECT_GT(dialogs.beeps, beepsBefore) << "an edit rings the bell at each key no number holds";
    }
    if (!f.label && edit) {
        EXPECT_EQ(edit->Text(), shownBefore) << "a field the user only reads";
    }

    // Closed, the window keeps what it took; a refused edit still pending is given up when
    // the window asks. What the window said of a value it took it says again as it posts it.
    if (typedIn && !outcome.taken && table && table->State() != DB::TDataSetState::dsBrowse)
        dialogs.ExpectYesNo(Global::DiscardEditQuestion(expected), Dialogs::mrYes);
    if (stored && outcome.says && table && table->State() != DB::TDataSetState::dsBrowse)
        dialogs.ExpectMessage(expected);
    window->Close();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_FALSE(window->Visible());
    if (table) {
        EXPECT_EQ(table->State(), DB::TDataSetState::dsBrowse);
        holds("closed");
    }
    if (!f.sql)
        return;
    if (!stored) {
        EXPECT_EQ(Stored(f.sql), storedBefore) << "nothing refused reaches the file";
        return;
    }
    double inFile = 0;
    const bool blankInFile = !ReadStored(Stored(f.sql), inFile);
    EXPECT_EQ(blankInFile, text.empty()) << "in the file";
    if (!text.empty()) {
        EXPECT_EQ(inFile, std::stod(text)) << "in the file";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, FieldTable, ::testing::ValuesIn(FieldTableTesting::FieldCases()),
                         [](const auto &c) { return c.param.name; });

// ---- measured BRDF read from files

namespace FieldTableTesting {

// A BRDF file with rows no measurement can have (a viewing angle beyond grazing, a BRDF
// below 0) beside sound ones; the BRDF rows each angle keeps afterwards.
struct TBRDFFileCase {
    const char *name;
    bool matrix;
    const char *contents;
    std::vector<std::string> says;
    std::string stored; // "incidence|viewing|BRDF" lines, as sqlite3 reads the database file
    bool olderFile = false; // the window opened over a file whose measured BRDF had no bound
};

void PrintTo(const TBRDFFileCase &c, std::ostream *os) { *os << c.name; }

const TBRDFFileCase brdfFileCases[] = {
    {"SingleAngle", false, "45\r\n-95 0.5\r\n-10 -0.2\r\n0 0.6\r\n10 0\r\n95 0.3\r\n",
     {"BRDF data for 3 duplicated Viewing Angles were rejected"}, "10.0|-40.0|0.1\n10.0|0.0|0.2\n45.0|0.0|0.6\n45.0|10.0|0.0\n"},
    {"SingleAngleJustBelowZero", false, "45\r\n0 0.6\r\n10 -1e-300\r\n",
     {"BRDF data for 1 duplicated Viewing Angle was rejected"}, "10.0|-40.0|0.1\n10.0|0.0|0.2\n45.0|0.0|0.6\n"},
    // A matrix replaces every angle; the value below 0 leaves its angle without that row,
    // and the user is told so as for a file of one angle.
    {"Matrix", true, "2\r\n10 20\r\n-10 0.5 -0.1\r\n0 0.6 0.7\r\n10 0.8 0.9\r\n",
     {"BRDF data for 1 duplicated Viewing Angle was rejected"},
     "10.0|-10.0|0.5\n10.0|0.0|0.6\n10.0|10.0|0.8\n20.0|0.0|0.7\n20.0|10.0|0.9\n"},
    {"MatrixBeyondGrazing", true, "2\r\n10 20\r\n-95 0.5 0.5\r\n0 0.6 0.7\r\n10 0.8 0.9\r\n95 1 1\r\n",
     {"BRDF data for 4 duplicated Viewing Angles were rejected"},
     "10.0|0.0|0.6\n10.0|10.0|0.8\n20.0|0.0|0.7\n20.0|10.0|0.9\n"},
    {"SingleAngleIntoAnOlderFile", false, "45\r\n-10 -0.2\r\n0 0.6\r\n",
     {"BRDF data for 1 duplicated Viewing Angle was rejected"}, "10.0|-40.0|0.1\n10.0|0.0|0.2\n45.0|0.0|0.6\n", true},
};

// Changes the file with the sqlite3 tool, to make it what an older program wrote; what the
// tool prints.
std::string Rewrite(const std::string &File, const std::string &Sql)
{
    std::string out;
    FILE *p = ::popen(("sqlite3 " + SqliteTool::ShellQuoted(File) + " " + SqliteTool::ShellQuoted(Sql)).c_str(), "r");
    if (!p)
        return out;
    char buf[256];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

class BRDFFile : public FittingTesting::FittingTest, public ::testing::WithParamInterface<TBRDFFileCase> {};

} // namespace FieldTableTesting

using FieldTableTesting::BRDFFile;

// Only what a measurement can have gets into the record, and into the database file.
TEST_P(BRDFFile, KeepsNoBRDFBelowZeroAndNoViewingAngleBeyondGrazing)
{
    if (!SqliteTool::Installed())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed (scripts/deps.sh installs it)";
    const FieldTableTesting::TBRDFFileCase &c = GetParam();
    OpenEmpty();
    Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}}}});
    if (c.olderFile) {
        form->SaveDatabase();
        ASSERT_EQ(FieldTableTesting::Rewrite(DbFile(), "UPDATE velmora_fields SET min_value = 0, max_value = 0"
                                                       " WHERE name = 'mBRDF'; SELECT changes();"),
                  "1\n") << "the file holds the bound where the test looks for it";
        delete form;
        Open();
        M().First();
    }
    const std::string file = temp.File("brdf.txt");
    MaterialsTesting::WriteBytes(file, c.contents);
    if (c.matrix) {
        dialogs.ExpectOpenFile("VELMORA: Load BRDF Matrix from Text File", file);
        dialogs.ExpectYesNo("All existing BRDF data will be replaced\rContinue?", Dialogs::mrYes);
    } else {
        dialogs.ExpectOpenFile("VELMORA: Load BRDF for One Incidence Angle from Text File", file);
    }
    for (const std::string &text : c.says)
        dialogs.ExpectMessage(text);
    if (c.matrix)
        form->btnLoadBRDFMatrixClick(nullptr);
    else
        form->btnLoadBRDFClick(nullptr);
    EXPECT_TRUE(dialogs.Done());

    // What a fit would be run on.
    form->LoadMeasuredBRDF();
    const PSO_BRDF::BRDFSet &measured = FittingMain::MeasuredBRDF;
    for (int i = 0; i < measured.Count; ++i) {
        const auto &angle = measured.Angles[std::size_t(i)];
        for (int k = 0; k < angle.Count; ++k) {
            EXPECT_GE(angle.BRDF[std::size_t(k)], 0) << "incidence " << double(angle.IncidenceAngle);
            EXPECT_LE(std::fabs(double(angle.ViewingAngle[std::size_t(k)])), 90);
        }
    }
    form->SaveDatabase();
    const SqliteTool::TRun r = SqliteTool::Query(
        DbFile(), "SELECT a.IncidenceAngle, b.ViewingAngle, b.mBRDF FROM Angles a JOIN BRDF b ON b.Angles_id = a.id"
                  " ORDER BY 1, 2");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Files, BRDFFile, ::testing::ValuesIn(FieldTableTesting::brdfFileCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- lobe widths of a database file written before they had to be given

namespace FieldTableTesting {

class OlderMaterialsFile : public MaterialsTesting::MaterialsTest {};

} // namespace FieldTableTesting

using FieldTableTesting::OlderMaterialsFile;

// The widths of a file that let them be blank are held as the window's own: emptied, a width
// is refused as it is left, and the file keeps the width it had.
TEST_F(OlderMaterialsFile, RefusesALobeWidthEmptied)
{
    if (!SqliteTool::Installed())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed (scripts/deps.sh installs it)";
    OpenEmpty();
    Add("Inconel", "0.8", "0.15", "0.05", {{1.5, 0.1, 0.2, 0.3}});
    form->SaveDatabase();
    ASSERT_EQ(FieldTableTesting::Rewrite(
                  DbFile(), "UPDATE velmora_fields SET required = 0 WHERE name IN ('SigmaS', 'SigmaG'); SELECT changes();"),
              "2\n") << "the file holds the widths where the test looks for them";
    delete form;
    Open();
    form->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    const std::string says = "Field 'Specular Lobe Width' must have a value";
    dialogs.ExpectMessage(says);
    UserInput::Click(*form->dbeSigmaS);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Key(Qt::Key_Delete);
    UserInput::Click(*form->edFind);
    EXPECT_TRUE(dialogs.Done());
    // Closed on the refused edit, the window asks to discard it.
    dialogs.ExpectYesNo(Global::DiscardEditQuestion(says), Dialogs::mrYes);
    form->Close();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(SqliteTool::Query(DbFile(), "SELECT SigmaS, SigmaG FROM Materials").out, "0.005|0.25\n");
}

namespace FieldTableTesting {

struct TBlankWidthCase {
    const char *field;
    const char *says;
};

void PrintTo(const TBlankWidthCase &c, std::ostream *os) { *os << c.field; }

const TBlankWidthCase blankWidthCases[] = {{"SigmaS", "Width of the Specular lobe is not specified"},
                                           {"SigmaG", "Width of the Glossy lobe is not specified"}};

class BlankStoredWidth : public MaterialsTesting::MaterialsTest,
                         public ::testing::WithParamInterface<TBlankWidthCase> {};

} // namespace FieldTableTesting

using FieldTableTesting::BlankStoredWidth;

// A material an older program stored with a blank width reaches no model: the material is
// refused where it is used, with the width it lacks, instead of lending it a width of 0.
TEST_P(BlankStoredWidth, IsRefusedWhereTheMaterialIsUsed)
{
    if (!SqliteTool::Installed())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed (scripts/deps.sh installs it)";
    const FieldTableTesting::TBlankWidthCase &c = GetParam();
    OpenEmpty();
    const double created = Add("Inconel", "0.8", "0.15", "0.05", {{1.5, 0.1, 0.2, 0.3}});
    form->SaveDatabase();
    ASSERT_EQ(FieldTableTesting::Rewrite(DbFile(), "UPDATE velmora_fields SET required = 0 WHERE name = '"
                                                       + std::string(c.field) + "'; UPDATE Materials SET "
                                                       + c.field + " = NULL; SELECT changes();"),
              "1\n");
    delete form;
    Open();

    MaterialRecord rec = MaterialsTesting::PaintModel(1);
    const MaterialRecord before = rec;
    std::string error;
    EXPECT_FALSE(form->LoadMaterialRecord("Inconel", created, rec, error));
    EXPECT_EQ(error, "Material \"Inconel\" created " + Global::FormatDateTimeGlobal(created) + ": " + c.says);
    EXPECT_FALSE(form->PackMaterialRecord(rec, error));
    EXPECT_EQ(error, c.says);
    EXPECT_EQ(rec.SigmaQs, before.SigmaQs);
    EXPECT_EQ(rec.SigmaG, before.SigmaG);
}

INSTANTIATE_TEST_SUITE_P(Materials, BlankStoredWidth, ::testing::ValuesIn(FieldTableTesting::blankWidthCases),
                         [](const auto &c) { return std::string(c.param.field); });

// ---- the Delete key as a keyboard sends it

namespace FieldTableTesting {

// The Delete key pressed and released on the focused widget, with the DEL character the
// window system sends with it on X11.
void DeleteKeyWithItsCharacter()
{
    if (QWidget *w = UserInput::FocusWidget())
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
}

struct TDeleteKeyCase {
    const char *name;
    const char *control; // the materials window's edit or grid
    int column;
    const char *says;
};

void PrintTo(const TDeleteKeyCase &c, std::ostream *os) { *os << c.name; }

const TDeleteKeyCase deleteKeyCases[] = {
    {"LobeWidthEdit", "dbeSigmaS", -1, "Field 'Specular Lobe Width' must have a value"},
    {"ReflectanceCell", "dbgSpectral", 1, "Field 'R_d' must have a value"},
};

class DeleteKey : public MaterialsTesting::MaterialsTest, public ::testing::WithParamInterface<TDeleteKeyCase> {};

} // namespace FieldTableTesting

using FieldTableTesting::DeleteKey;

// Delete empties the selected number of a numeric edit or cell, as Backspace does, though
// the key comes with a character no number holds; the emptied field is then refused.
TEST_P(DeleteKey, EmptiesTheNumberItsCharacterNotRefused)
{
    const FieldTableTesting::TDeleteKeyCase &c = GetParam();
    OpenEmpty();
    Add("Inconel", "0.8", "0.15", "0.05", {{1.5, 0.1, 0.2, 0.3}});
    form->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    auto *control = dynamic_cast<TControl *>(form->FindComponent(c.control));
    ASSERT_NE(control, nullptr);
    if (c.column < 0) {
        UserInput::Click(*control);
    } else {
        auto &grid = dynamic_cast<TRzDBGrid &>(*control);
        const TRect cell = grid.DataCellRect(c.column, 0);
        UserInput::Click(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        UserInput::Key(Qt::Key_F2);
        ASSERT_TRUE(grid.EditorMode());
    }
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    const int beeps = dialogs.beeps;
    FieldTableTesting::DeleteKeyWithItsCharacter();
    EXPECT_EQ(dialogs.beeps, beeps) << "the key is no character refused";
    auto *edit = dynamic_cast<TCustomEdit *>(UserInput::FocusControl());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Text(), "");
    dialogs.ExpectMessage(c.says);
    UserInput::Click(*form->edFind);
    EXPECT_TRUE(dialogs.Done());
    dialogs.ExpectYesNo(Global::DiscardEditQuestion(c.says), Dialogs::mrYes);
    form->Close();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(M().FieldByName("SigmaS")->AsFloat(), 0.005);
    EXPECT_EQ(S().FieldByName("RD")->AsFloat(), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Materials, DeleteKey, ::testing::ValuesIn(FieldTableTesting::deleteKeyCases),
                         [](const auto &c) { return std::string(c.param.name); });
