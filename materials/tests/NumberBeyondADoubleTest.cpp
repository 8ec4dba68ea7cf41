// "1e999" typed into a numeric field of the materials and the fitting window: it reads as a
// number no double holds. Leaving the field says so with the field's message, quoting what
// was typed and the field's range; Escape takes the typing back, and the database file (read
// by the sqlite3 tool) holds what it held.
#include "materials/tests/FittingFixture.h"
#include "materials/tests/MaterialsFixture.h"

#include "appkit/GlobalDB.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzEdit.h"
#include "controls/RzTabs.h"
#include "platform/tests/SqliteTool.h"
#include "platform/tests/UserInput.h"
#include "materials/tests/WindowCheck.h"

#include <QImage>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> MessagesSince(const TScriptedDialogs &dialogs, size_t from)
{
    std::vector<std::string> texts;
    for (size_t i = from; i < dialogs.Log().size(); ++i)
        texts.push_back(dialogs.Log()[i].text);
    return texts;
}

// Puts "1e999" where a user types it: over an edit's text, or into a grid's first row.
void TypeBeyondADouble(TControl &Control, int Column)
{
    if (Column < 0) {
        UserInput::Click(Control);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    } else {
        auto &grid = dynamic_cast<TRzDBGrid &>(Control);
        const TRect cell = grid.DataCellRect(Column, 0);
        UserInput::Click(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    }
    UserInput::Type("1e999");
}

// A numeric field as a user reaches it: the control (an edit, or a grid and its column), the
// table and the field of the database file, and what leaving it with "1e999" says.
template <typename Form>
struct NumericField {
    const char *name;
    TControl *(*control)(Form &form);
    int column;
    const char *sql; // the stored value, as sqlite3 reads the database file
    const char *says;
};

template <typename Form>
void PrintTo(const NumericField<Form> &c, std::ostream *os)
{
    *os << c.name;
}

// ---- the materials window

using MaterialsField = NumericField<TFMaterials>;

const MaterialsField materialsFields[] = {
    {"DiffuseWeight", [](TFMaterials &f) -> TControl * { return f.dbeKD; }, -1, "SELECT KD FROM Materials",
     "1e999 is not a valid value for field 'Diffuse Weight'. The number is too large. The smallest allowed value is 0"},
    {"SpecularWeight", [](TFMaterials &f) -> TControl * { return f.dbeKS; }, -1, "SELECT KS FROM Materials",
     "1e999 is not a valid value for field 'Specular Weight'. The number is too large. The smallest allowed value is 0"},
    {"GlossyWeight", [](TFMaterials &f) -> TControl * { return f.dbeKG; }, -1, "SELECT KG FROM Materials",
     "1e999 is not a valid value for field 'Glossy Weight'. The number is too large. The smallest allowed value is 0"},
    {"SpecularLobeWidth", [](TFMaterials &f) -> TControl * { return f.dbeSigmaS; }, -1,
     "SELECT SigmaS FROM Materials",
     "1e999 is not a valid value for field 'Specular Lobe Width'. The allowed range is 0.0001 to 0.01"},
    {"GlossyLobeWidth", [](TFMaterials &f) -> TControl * { return f.dbeSigmaG; }, -1, "SELECT SigmaG FROM Materials",
     "1e999 is not a valid value for field 'Glossy Lobe Width'. The allowed range is 0.01 to 1"},
    {"Wavelength", [](TFMaterials &f) -> TControl * { return f.dbgSpectral; }, 0, "SELECT WL FROM Spectral",
     "1e999 is not a valid value for field 'Wavelength (\xC2\xB5m)'. The allowed range is 1E-6 to 1000000"},
    {"DiffuseReflectance", [](TFMaterials &f) -> TControl * { return f.dbgSpectral; }, 1, "SELECT RD FROM Spectral",
     "1e999 is not a valid value for field 'R_d'. The allowed range is 0 to 1"},
    {"GlossyReflectance", [](TFMaterials &f) -> TControl * { return f.dbgSpectral; }, 3, "SELECT RG FROM Spectral",
     "1e999 is not a valid value for field 'R_g'. The allowed range is 0 to 1"},
};

class MaterialsNumberBeyondADouble : public MaterialsTesting::MaterialsTest,
                                     public ::testing::WithParamInterface<MaterialsField> {};

TEST_P(MaterialsNumberBeyondADouble, IsRefusedWithTheFieldsMessageAndNothingIsStored)
{
    if (!SqliteTool::Installed())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed (scripts/deps.sh installs it)";
    const MaterialsField &c = GetParam();
    OpenEmpty();
    Add("Inconel", "0.8", "0.15", "0.05", {{1.5, 0.1, 0.2, 0.3}});
    form->SaveDatabase();
    const SqliteTool::TRun before = SqliteTool::Query(DbFile(), c.sql);
    ASSERT_EQ(before.status, 0) << before.out;
    form->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*form));

    const size_t from = dialogs.Log().size();
    dialogs.ExpectMessage(c.says);
    TypeBeyondADouble(*c.control(*form), c.column);
    UserInput::Click(*form->edFind);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(MessagesSince(dialogs, from), std::vector<std::string>{c.says});
    // The window closed on the refused edit asks to discard it: Yes, and the file holds
    // what it held.
    dialogs.ExpectYesNo(Global::DiscardEditQuestion(c.says), Dialogs::mrYes);
    form->Close();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(M().State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(S().State(), DB::TDataSetState::dsBrowse);
    form->SaveDatabase();
    EXPECT_EQ(SqliteTool::Query(DbFile(), c.sql).out, before.out);
}

INSTANTIATE_TEST_SUITE_P(Materials, MaterialsNumberBeyondADouble, ::testing::ValuesIn(materialsFields),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- the fitting window

using FittingField = NumericField<TFFittingMain>;

TControl *SplittingPage(TFFittingMain &f, TControl *Control)
{
    f.pcFit->SetActivePage(f.tsSplitting);
    return Control;
}

const FittingField fittingFields[] = {
    {"IncidenceAngle", [](TFFittingMain &f) -> TControl * { return f.dbgAngles; }, 0,
     "SELECT IncidenceAngle FROM Angles",
     "1e999 is not a valid value for field 'Incidence Angle (\xC2\xB0)'. The allowed range is 0 to 90"},
    {"IncidenceAngleOfDHR", [](TFFittingMain &f) { return SplittingPage(f, f.edIA0); }, -1,
     "SELECT IA0 FROM \"3C\"",
     "1e999 is not a valid value for field 'Incidence Angle, IA (\xC2\xB0)'. The allowed range is 0 to 85"},
    {"SpectralWavelength", [](TFFittingMain &f) { return SplittingPage(f, f.dbsgSDHR); }, 0,
     "SELECT WL FROM SDHR",
     "1e999 is not a valid value for field 'Wavelength (\xC2\xB5m)'. The allowed range is 1E-6 to 1000000"},
    {"SpectralDHR", [](TFFittingMain &f) { return SplittingPage(f, f.dbsgSDHR); }, 1, "SELECT SDHR FROM SDHR",
     "1e999 is not a valid value for field 'DHR(IA)'. The allowed range is 0 to 1"},
};

class FittingNumberBeyondADouble : public FittingTesting::FittingTest,
                                   public ::testing::WithParamInterface<FittingField> {};

TEST_P(FittingNumberBeyondADouble, IsRefusedWithTheFieldsMessageAndNothingIsStored)
{
    if (!SqliteTool::Installed())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed (scripts/deps.sh installs it)";
    const FittingField &c = GetParam();
    OpenEmpty();
    Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}}}});
    AddSpectral(20, {{0.5, 0.30}});
    form->SaveDatabase();
    const SqliteTool::TRun before = SqliteTool::Query(DbFile(), c.sql);
    ASSERT_EQ(before.status, 0) << before.out;
    form->SetBounds(0, 0, 1400, 860);
    ASSERT_TRUE(UserInput::ShowActive(*form));

    const size_t from = dialogs.Log().size();
    dialogs.ExpectMessage(c.says);
    TypeBeyondADouble(*c.control(*form), c.column);
    UserInput::Click(*form->edFind);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(MessagesSince(dialogs, from), std::vector<std::string>{c.says});
    dialogs.ExpectYesNo(Global::DiscardEditQuestion(c.says), Dialogs::mrYes);
    form->Close();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_FALSE(form->Visible());
    for (DB::TDataSet *t : {&M(), &A(), &B(), &S()})
        EXPECT_EQ(t->State(), DB::TDataSetState::dsBrowse) << t->Name();
    form->SaveDatabase();
    EXPECT_EQ(SqliteTool::Query(DbFile(), c.sql).out, before.out);
}

INSTANTIATE_TEST_SUITE_P(Fitting, FittingNumberBeyondADouble, ::testing::ValuesIn(fittingFields),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace

// ---- the record-position bars

namespace {

// Whether a bar shows the size grip: its squares make the rows of the bar's bottom-right
// corner uneven, where a bar without one is even along every row (inside its frame).
bool DrawsSizeGrip(const QImage &Image, TControl &Bar)
{
    const QRect r = WindowCheck::RectInWindow(&Bar);
    for (int y = r.bottom() - 11; y <= r.bottom() - 3; ++y)
        for (int x = r.right() - 11; x <= r.right() - 3; ++x)
            if (Image.pixel(x, y) != Image.pixel(r.right() - 14, y))
                return true;
    return false;
}

class MaterialsRecordBars : public MaterialsTesting::MaterialsTest {};
class FittingRecordBars : public FittingTesting::FittingTest {};

} // namespace

// The bars under the tables, in the middle of the window, show the record position only: no
// size grip that would resize the whole window from a place that is not its corner.
TEST_F(MaterialsRecordBars, ShowNoSizeGrip)
{
    OpenEmpty();
    Add("Inconel", "0.8", "0.15", "0.05", {{1.5, 0.1, 0.2, 0.3}});
    form->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    const QImage image = form->RenderImage();
    for (TControl *bar : {static_cast<TControl *>(form->sbMaterials), static_cast<TControl *>(form->sbSpectral)})
        EXPECT_FALSE(DrawsSizeGrip(image, *bar)) << bar->Name();
    form->Close();
}

TEST_F(FittingRecordBars, ShowNoSizeGripButTheWindowsBarDoes)
{
    OpenEmpty();
    Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}}}});
    AddSpectral(20, {{0.5, 0.30}});
    form->SetBounds(0, 0, 1400, 860);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    const QImage fitting = form->RenderImage();
    for (TControl *bar : {static_cast<TControl *>(form->sb3C), static_cast<TControl *>(form->sbAngles),
                          static_cast<TControl *>(form->sbBRDF)})
        EXPECT_FALSE(DrawsSizeGrip(fitting, *bar)) << bar->Name();
    // The window's own bar at its bottom right keeps its grip.
    EXPECT_TRUE(DrawsSizeGrip(fitting, *form->sbMain));
    form->pcFit->SetActivePage(form->tsSplitting);
    const QImage splitting = form->RenderImage();
    EXPECT_FALSE(DrawsSizeGrip(splitting, *form->sbSDHR));
    form->Close();
}
