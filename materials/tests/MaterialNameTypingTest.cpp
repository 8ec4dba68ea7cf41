// A material named with the units physicists write ("µm", "°", "Å") typed into the
// materials window as a user types it, posted, and found in the materials database by
// the sqlite3 command-line tool, as anyone looking into the file would find it.
#include "materials/tests/MaterialsFixture.h"

#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzButton.h"
#include "platform/tests/UserInput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace MaterialsTesting;

namespace {

// The output of a shell command, with the command's exit status.
struct MaterialNameShellRun {
    std::string out;
    int status = -1;
};

MaterialNameShellRun MaterialNameRunShell(const std::string &command)
{
    MaterialNameShellRun r;
    FILE *p = ::popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    r.status = ::pclose(p);
    return r;
}

bool MaterialNameHaveSqliteTool() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

// A text in single quotes for the shell.
std::string MaterialNameShellQuoted(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class MaterialNameTypingTest : public MaterialsTest {};

} // namespace

TEST_F(MaterialNameTypingTest, MicrometreTypedAsNameIsStoredInTheDatabase)
{
    if (!MaterialNameHaveSqliteTool())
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
    const std::string db = MaterialNameShellQuoted(DbFile());
    const MaterialNameShellRun tables = MaterialNameRunShell(
        "sqlite3 -readonly " + db
        + " \"SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p"
          " WHERE m.type = 'table' AND p.name = 'MaterialName'\"");
    ASSERT_EQ(tables.status, 0) << tables.out;
    std::string table = tables.out.substr(0, tables.out.find('\n'));
    ASSERT_FALSE(table.empty()) << "no table with the material names";
    const MaterialNameShellRun names = MaterialNameRunShell(
        "sqlite3 -readonly " + db + " " + MaterialNameShellQuoted("SELECT MaterialName, Rem FROM \"" + table + "\""));
    ASSERT_EQ(names.status, 0) << names.out;
    EXPECT_EQ(names.out, "µm|0.5 µm, 20 °C, 3 Å, ε\n");
}
