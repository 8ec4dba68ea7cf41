// A material named with the units physicists write ("µm", "°", "Å") typed into the
// materials window as a user types it, posted, and found in the materials database by
// the sqlite3 command-line tool, as anyone looking into the file would find it.
#include "materials/tests/MaterialsFixture.h"

#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzButton.h"
#include "platform/tests/SqliteTool.h"
#include "platform/tests/UserInput.h"

#include <string>

using namespace MaterialsTesting;

namespace {

class MaterialNameTypingTest : public MaterialsTest {};

} // namespace

TEST_F(MaterialNameTypingTest, MicrometreTypedAsNameIsStoredInTheDatabase)
{
    if (!SqliteTool::Installed())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed (scripts/deps.sh installs it)";
    OpenEmpty();
    form->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*form));

    UserInput::Click(*form->navMaterials->Button(RzDBNav::nbInsert));
    ASSERT_EQ(M().State(), DB::TDataSetState::dsInsert);
    const TRect cell = form->dbgMaterials->DataCellRect(0, form->dbgMaterials->ActiveRow());
    UserInput::Click(*form->dbgMaterials, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    // The first character opens the cell's editor: it must arrive whole, not as a byte.
    UserInput::Type("µm");
    UserInput::Key(Qt::Key_Return);
    ASSERT_EQ(M().State(), DB::TDataSetState::dsBrowse);
    ASSERT_EQ(M().RecordCount(), 1);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "µm");

    // The remark memo takes the other units of the trade.
    form->dbmRem->SetFocus();
    UserInput::Type("0.5 µm, 20 °C, 3 Å, ε");
    UserInput::Click(*form->navMaterials->Button(RzDBNav::nbPost));
    EXPECT_EQ(M().FieldByName("Rem")->AsString(), "0.5 µm, 20 °C, 3 Å, ε");

    form->btnClose->Click(); // saves the database
    EXPECT_TRUE(dialogs.Done());

    // Whatever the storage calls its tables, the material's table is the one that has
    // a MaterialName column; its view shows the values as stored.
    const SqliteTool::TRun tables =
        SqliteTool::Query(DbFile(), "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p"
                                    " WHERE m.type = 'table' AND p.name = 'MaterialName'");
    ASSERT_EQ(tables.status, 0) << tables.out;
    std::string table = tables.out.substr(0, tables.out.find('\n'));
    ASSERT_FALSE(table.empty()) << "no table with the material names";
    const SqliteTool::TRun names =
        SqliteTool::Query(DbFile(), "SELECT MaterialName, Rem FROM \"" + table + "\"");
    ASSERT_EQ(names.status, 0) << names.out;
    EXPECT_EQ(names.out, "µm|0.5 µm, 20 °C, 3 Å, ε\n");
}
