// Every table of the program's windows scrolled with the mouse on its scroll bars, as a user
// does once a table holds more rows than the window shows: the window opened as the program
// opens it, its table filled past the rows in view, then a click on the bar's down arrow
// moves the current record by one, a click on the page area by the rows in view, and the
// thumb dragged to the bottom brings the last record into view. Where the columns do not
// fit either, the horizontal bar brings the last column in beside the vertical one.
#include "app/Main.h"
#include "app/ProgramWindows.h"
#include "app/Results.h"
#include "app/tests/FittedProgram.h"
#include "appkit/GlobalDB.h"
#include "controls/RzDBGrid.h"
#include "controls/RzTabs.h"
#include "materials/DHRIA.h"
#include "materials/DHRWL.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "materials/ModelBuilder.h"
#include "platform/Forms.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/tests/AnsweringDialogs.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include <memory>
#include <ostream>
#include <string>

namespace {

// A table of a window: the window, how it is opened (the long-lived ones are there
// already, the others are made as the window that opens them makes them) and the grid's name.
struct TGridCase {
    const char *name;
    TCustomForm *(*open)(TApplication &App);
    bool made;
    const char *grid;
};

// The main window's tables belong to a cavity dataset; one the window takes as it is.
TCustomForm *MainWithADataset(TApplication &)
{
    TFittedProgram::AppendBlackbodyDataset();
    return FMain;
}

// Its table of temperatures shows for a cavity that is not isothermal.
TCustomForm *MainNonIsothermal(TApplication &App)
{
    MainWithADataset(App);
    DB::TClientDataSet &m = *FMain->cdsDatasets;
    m.Edit();
    m.FieldByName("NTD")->SetAsLargeInt(1);
    m.Post();
    return FMain;
}

void PrintTo(const TGridCase &c, std::ostream *os) { *os << c.name; }

const TGridCase gridCases[] = {
    {"MainDatasets", [](TApplication &) -> TCustomForm * { return FMain; }, false, "grDatasets"},
    {"MainTemperatures", MainNonIsothermal, false, "grTD"},
    {"MainNormalViewing", MainWithADataset, false, "grNormal"},
    {"MainConicalViewing", MainWithADataset, false, "grConical"},
    {"MainIntegratedViewing", MainWithADataset, false, "grIntegrated"},
    {"MainWavelengths", MainWithADataset, false, "grWL"},
    {"Results", [](TApplication &) -> TCustomForm * { return FResults; }, false, "grdResults"},
    {"ResultsTable", [](TApplication &) -> TCustomForm * { return FResults; }, false, "grdSEERT"},
    {"Materials", [](TApplication &) -> TCustomForm * { return FMaterials; }, false, "dbgMaterials"},
    {"MaterialsSpectral", [](TApplication &) -> TCustomForm * { return FMaterials; }, false, "dbgSpectral"},
    {"FittingFits", [](TApplication &) -> TCustomForm * { return FFittingMain; }, false, "dbg3C"},
    {"FittingAngles", [](TApplication &) -> TCustomForm * { return FFittingMain; }, false, "dbgAngles"},
    {"FittingBRDF", [](TApplication &) -> TCustomForm * { return FFittingMain; }, false, "dbgBRDF"},
    {"FittingDHR", [](TApplication &) -> TCustomForm * { return FFittingMain; }, false, "dbsgSDHR"},
    {"ModelBuilderDHR", [](TApplication &App) -> TCustomForm * { return new TFModelBuilder(&App); }, true,
     "dbsgSDHR"},
    {"DHRAgainstIncidenceAngle", [](TApplication &App) -> TCustomForm * { return new TFDHRIA(&App); }, true,
     "dbgDHR"},
    {"DHRAgainstWavelength", [](TApplication &App) -> TCustomForm * { return new TFDHRWL(&App); }, true, "dbgDHR"},
};

// Brings the pages the control lies on to the front of their page controls.
void ShowPagesOf(TControl &Control)
{
    for (TWinControl *p = Control.Parent(); p; p = p->Parent()) {
        if (auto *sheet = dynamic_cast<TRzTabSheet *>(p); sheet && sheet->PageControl())
            sheet->PageControl()->SetActivePage(sheet);
        else if (auto *plain = dynamic_cast<TTabSheet *>(p); plain && plain->PageControl())
            plain->PageControl()->SetActivePage(plain);
    }
}

// Appends Rows records, each stored field given a value its range takes (the windows' own
// checks of a whole record are for what a user types, not for a table filled at once).
void Fill(DB::TDataSet &Table, int Rows)
{
    const bool bulk = Global::BulkUpdate;
    Global::BulkUpdate = true;
    TOnExit restore([bulk] { Global::BulkUpdate = bulk; });
    // A nested table is filled under a record of its master.
    if (DB::TDataSetField *nest = Table.DataSetField(); nest && nest->DataSet()->IsEmpty())
        Fill(*nest->DataSet(), 1);
    for (int i = 0; i < Rows; ++i) {
        Table.Append();
        for (int f = 0; f < Table.FieldCount(); ++f) {
            DB::TField *field = Table.Fields(f);
            if (field->Calculated() || field->ReadOnly)
                continue;
            const double step = (i + 1.0) / (Rows + 1.0);
            const bool ranged = field->MinValue != 0 || field->MaxValue != 0;
            switch (field->DataType()) {
            case DB::TFieldType::ftString:
            case DB::TFieldType::ftMemo: field->SetAsString("Row " + std::to_string(i + 1)); break;
            case DB::TFieldType::ftSmallint:
            case DB::TFieldType::ftInteger:
            case DB::TFieldType::ftLargeint:
                field->SetAsLargeInt(ranged ? static_cast<long long>(field->MinValue) : 1);
                break;
            case DB::TFieldType::ftFloat:
                // Fractions, which every range of the windows' numbers takes.
                field->SetAsFloat(ranged ? field->MinValue + (field->MaxValue - field->MinValue) * step : step);
                break;
            case DB::TFieldType::ftDateTime: field->SetAsDateTime(45000.0 + i); break;
            case DB::TFieldType::ftBoolean: field->SetAsBoolean(false); break;
            default: break;
            }
        }
        Table.Post();
    }
    Table.First();
    // The master holds its nested table's rows once it is posted.
    if (DB::TDataSetField *nest = Table.DataSetField())
        if (DB::TDataSet *master = nest->DataSet(); master->State() != DB::TDataSetState::dsBrowse)
            master->Post();
}

class GridScrollBars : public ::testing::TestWithParam<TGridCase> {
protected:
    void SetUp() override { program_ = std::make_unique<TFittedProgram>("gridbars"); }
    void TearDown() override
    {
        made_.reset();
        program_.reset();
    }
    TCustomForm &Open(const TGridCase &Case)
    {
        TCustomForm *form = Case.open(program_->App());
        if (Case.made)
            made_.reset(form);
        return *form;
    }
    TAnsweringDialogs dialogs_;

private:
    std::unique_ptr<TFittedProgram> program_;
    std::unique_ptr<TComponent> made_;
};

TEST_P(GridScrollBars, ArrowPageAreaAndThumbScrollTheRecords)
{
    TCustomForm &form = Open(GetParam());
    auto *grid = dynamic_cast<TRzDBGrid *>(form.FindComponent(GetParam().grid));
    ASSERT_NE(grid, nullptr);
    DB::TDataSet *table = grid->DataSet();
    ASSERT_TRUE(table && table->Active());
    // The table filled before the window opens, as it is when the program reads its database;
    // the pages of a table show once there is a record for it.
    Fill(*table, 60);
    ASSERT_TRUE(UserInput::ShowActive(form));
    ShowPagesOf(*grid);
    // The user is at work in the table (leaving another table may move this one).
    grid->SetFocus();
    table->First();
    QApplication::processEvents();
    ASSERT_TRUE(grid->Host()->isVisible());
    const int count = table->RecordCount();
    ASSERT_GE(count, 60);
    ASSERT_EQ(table->RecNo(), 1);

    QScrollBar *bar = UserInput::ShownScrollBar(*grid, Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(table->RecNo(), 2);
    const int rows = grid->VisibleRowCount();
    UserInput::ClickScrollBar(*bar, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(table->RecNo(), 2 + rows);
    UserInput::DragThumb(*bar, QPoint(bar->width() / 2, bar->height() - 1));
    EXPECT_EQ(table->RecNo(), count);
    // The last record shows in a whole row of the grid, above a horizontal bar if any.
    const int at = grid->ActiveRow();
    ASSERT_GE(at, 0);
    const TRect last = grid->CellRect(grid->LeftCol(), grid->FixedRows() + at);
    ASSERT_GT(last.Height(), 0);
    QScrollBar *across = UserInput::ShownScrollBar(*grid, Qt::Horizontal);
    EXPECT_LE(last.Bottom, across ? across->y() : bar->y() + bar->height());

    // The last column shows in full beside the bar, once scrolled to where there are more
    // columns than fit.
    if (across)
        UserInput::DragThumb(*across, QPoint(across->width() - 1, across->height() / 2));
    const TRect lastColumn = grid->CellRect(grid->ColCount() - 1, grid->FixedRows());
    EXPECT_GT(lastColumn.Width(), 0);
    EXPECT_LE(lastColumn.Right, bar->x());
}

INSTANTIATE_TEST_SUITE_P(EveryTable, GridScrollBars, ::testing::ValuesIn(gridCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
