// The range-delete dialog as the user sees it: captions and totals per kind, the
// choice driving the spin edits, OK with its question, the incorrect range, Cancel,
// and a picture of the dialog.
#include "app/DeleteRecordsTables.h"
#include "appkit/DeleteRecords.h"

#include "appkit/GlobalInit.h"
#include "app/Main.h"
#include "app/Results.h"
#include "app/tests/NumberedTableSupport.h"
#include "materials/Materials.h"
#include "controls/RzButton.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "materials/tests/WindowCheck.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace DeleteRecords;

// Rows numbered 1..n in the order of a unique index.
struct NumberedRows : MainTest::TNumberedTable {
    explicit NumberedRows(int n) : TNumberedTable(n) {}
};

// The row numbers expected to survive a delete of from to to, both included. Without(10, 0, 0)
// excludes nothing, as no number from 1 up falls in 0 to 0, and so stands for an untouched table.
std::vector<int> Without(int n, int from, int to)
{
    std::vector<int> out;
    for (int i = 1; i <= n; ++i)
        if (i < from || i > to)
            out.push_back(i);
    return out;
}

// The dialog works through globals: DeleteKind tells it which texts and action to use, and two
// flags are raised while it deletes. They are reset before and after each test, and DeleteKind is
// put back, so that no test inherits another's state.
class DeleteRecordsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedKind_ = DeleteKind;
        Global::BulkUpdate = false;
        Global::SkipDeleteConfirm = false;
    }
    void TearDown() override
    {
        DeleteKind = savedKind_;
        Global::BulkUpdate = false;
        Global::SkipDeleteConfirm = false;
    }
    // Shows the dialog modally and lets the script act inside its loop.
    TModalResult ShowModal(TFDeleteRecords &dialog, std::function<void()> act)
    {
        // ShowModal blocks until the dialog closes, so the script is queued first and runs once
        // the modal loop handles its events. The script is held by value, the dialog by reference;
        // the dialog outlives the call because ShowModal returns only after the loop.
        QTimer::singleShot(0, [&dialog, act] {
            act();
            // Whatever the script left open is cancelled so that the loop ends.
            if (dialog.Modal() && dialog.ModalResult() == Dialogs::mrNone)
                dialog.btnCancel->Click();
        });
        return dialog.ShowModal();
    }
    TScriptedDialogs dialogs;

private:
    int savedKind_ = 0;
};

// The first part opens a fresh dialog per kind and checks its opening state; the second keeps one
// dialog open and switches the choice.
TEST_F(DeleteRecordsWindow, CaptionsTotalsAndTheRangeOfEachChoice)
{
    struct Case {
        int kind;
        int rows;
        const char *caption, *choice, *total;
    };
    const Case cases[] = {
        {1, 10, "Delete Multiple DATASETS Records", "Records", "Total: 10 records"},
        {4, 10, "Erase Multiple Temperatures", "Temperatures", "Total: 10 temperatures"},
        {8, 1, "Delete Multiple SPR Records", "SPR Records", "Total: 1 spectral reflectance record"},
        {9, 10, "Delete Multiple RESULTS Records", "Records", "Total: 10 records"},
        {12, 10, "Delete Multiple SDHR Records", "SDHR Records", "Total: 10 records"},
    };
    for (const Case &c : cases) {
        NumberedRows r(c.rows);
        // A table of one row has no row 5, so the position is limited to the row count: 5 for ten
        // rows, 1 for one.
        r.table.SetRecNo(std::min(5, c.rows));
        // The kind has to be set before the dialog is built, since its captions and total are
        // checked straight after construction.
        DeleteKind = c.kind;
        TFDeleteRecords dialog(nullptr, &r.table);
        EXPECT_EQ(dialog.Caption(), c.caption);
        EXPECT_EQ(dialog.rgRecords->Caption(), c.choice);
        EXPECT_EQ(dialog.spTotal->Caption(), c.total);
        EXPECT_EQ(dialog.BorderStyle(), Forms::bsDialog);
        ASSERT_EQ(dialog.rgRecords->Items().Count(), 4);
        EXPECT_EQ(dialog.rgRecords->Items()[3], "From ... to ...");
        // "All" at first, the spin edits showing its range and held still.
        EXPECT_EQ(dialog.rgRecords->ItemIndex(), rcAll);
        EXPECT_FALSE(dialog.seFrom->Enabled());
        EXPECT_EQ(dialog.seFrom->GetIntegerValue(), 1);
        EXPECT_EQ(dialog.seTo->GetIntegerValue(), c.rows);
        EXPECT_EQ(dialog.seTo->Max(), c.rows);
        EXPECT_EQ(dialog.seTo->Min(), 1);
    }

    // On row 5 of 10: the choices' ranges, and only the last one frees the spin edits.
    NumberedRows r(10);
    r.table.SetRecNo(5);
    DeleteKind = 1;
    TFDeleteRecords dialog(nullptr, &r.table);
    struct Choice {
        TRangeChoice choice;
        int from, to;
        bool free;
    };
    // Each entry differs from the choice before it, starting from "All" as the dialog opens, so
    // every step is a real change of the radio group. rcFromTo comes last and takes the edits from
    // 1 to 10 back to 1 to 1.
    for (const Choice &c : {Choice{rcFirstToCurrent, 1, 5, false}, Choice{rcCurrentToLast, 5, 10, false},
                            Choice{rcAll, 1, 10, false}, Choice{rcFromTo, 1, 1, true}}) {
        // The enum value is used directly as the item index, so the order of the radio buttons and
        // of TRangeChoice must stay the same.
        dialog.rgRecords->SetItemIndex(c.choice);
        EXPECT_EQ(dialog.seFrom->GetIntegerValue(), c.from) << c.choice;
        EXPECT_EQ(dialog.seTo->GetIntegerValue(), c.to) << c.choice;
        EXPECT_EQ(dialog.seFrom->Enabled(), c.free) << c.choice;
        EXPECT_EQ(dialog.seTo->Enabled(), c.free) << c.choice;
    }
}

// Runs the full path for each choice: question, delete with the flags raised, flags lowered,
// dialog closed with mrOk.
TEST_F(DeleteRecordsWindow, OkAsksThenDeletesTheChosenRowsAndCloses)
{
    struct Case {
        TRangeChoice choice;
        int spinFrom, spinTo;
        const char *question;
        int from, to;
        bool asOpened = false; // OK as the dialog opens, the choice left alone
    };
    // Row 5 is current in each case. The from and to at the end are the rows that go, so the 3 to
    // 7 case leaves 1, 2, 8, 9 and 10.
    const Case cases[] = {
        // The default is the whole table, told in the question before anything goes.
        {rcAll, 0, 0, "All records from # 1 to # 10 will be deleted\rContinue?", 1, 10, true},
        // "From ... to ..." left at its first values deletes the first row alone.
        {rcFromTo, 1, 1, "All records from # 1 to # 1 will be deleted\rContinue?", 1, 1},
        {rcCurrentToLast, 0, 0, "All records from # 5 to # 10 will be deleted\rContinue?", 5, 10},
        {rcFirstToCurrent, 0, 0, "All records from # 1 to # 5 will be deleted\rContinue?", 1, 5},
        {rcFromTo, 3, 7, "All records from # 3 to # 7 will be deleted\rContinue?", 3, 7},
    };
    for (const Case &c : cases) {
        NumberedRows r(10);
        r.table.SetRecNo(5);
        DeleteKind = 1;
        TFDeleteRecords dialog(nullptr, &r.table);
        // Starts as true so that the later check for false also proves the script ran.
        bool bulkWhileAsked = true;
        dialogs.ExpectYesNo(c.question, Dialogs::mrYes);
        // Called before each row goes, which is the only moment the raised flags can be seen from
        // outside; they are down again when ShowModal returns.
        r.table.BeforeDelete = [&](DB::TDataSet *) {
            // The master's own question stays silent while the dialog deletes.
            EXPECT_TRUE(Global::SkipDeleteConfirm);
            EXPECT_TRUE(Global::BulkUpdate);
        };
        const TModalResult result = ShowModal(dialog, [&] {
            // Read before OK is pressed: opening the dialog alone must not raise the flag, or
            // edits made elsewhere would be treated as a bulk update.
            bulkWhileAsked = Global::BulkUpdate;
            if (!c.asOpened)
                dialog.rgRecords->SetItemIndex(c.choice);
            // The values go in after the choice is set, because changing the choice rewrites both
            // edits.
            if (c.choice == rcFromTo && !c.asOpened) {
                dialog.seFrom->SetIntegerValue(c.spinFrom);
                dialog.seTo->SetIntegerValue(c.spinTo);
            }
            dialog.btnOK->Click();
        });
        EXPECT_EQ(result, Dialogs::mrOk);
        EXPECT_TRUE(dialogs.Done());
        EXPECT_FALSE(bulkWhileAsked);
        EXPECT_EQ(r.Ns(), Without(10, c.from, c.to)) << c.question;
        EXPECT_FALSE(Global::BulkUpdate);
        EXPECT_FALSE(Global::SkipDeleteConfirm);
        EXPECT_FALSE(dialog.Visible());
    }
}

// One dialog goes through two failed attempts and a Cancel, which shows that a refused OK leaves
// it usable.
TEST_F(DeleteRecordsWindow, AnInvertedRangeOrNoKeepsTheDialogOpenAndCancelChangesNothing)
{
    NumberedRows r(10);
    DeleteKind = 1;
    TFDeleteRecords dialog(nullptr, &r.table);
    // Scripted in the order the clicks below bring them up: the message from the inverted range
    // first, then the question answered with No.
    dialogs.ExpectMessage("Incorrect records range: from # 7 to # 3");
    dialogs.ExpectYesNo("All records from # 1 to # 10 will be deleted\rContinue?", Dialogs::mrNo);
    bool openAfterRange = false, openAfterNo = false;
    const TModalResult result = ShowModal(dialog, [&] {
        dialog.rgRecords->SetItemIndex(rcFromTo);
        dialog.seFrom->SetIntegerValue(7);
        dialog.seTo->SetIntegerValue(3);
        dialog.btnOK->Click();
        // A modal result still at mrNone means the loop goes on and the dialog stays open.
        openAfterRange = dialog.ModalResult() == Dialogs::mrNone;
        // Choosing "All" again replaces the inverted 7 and 3 with 1 and 10, so the second OK gets
        // as far as the question.
        dialog.rgRecords->SetItemIndex(rcAll);
        dialog.btnOK->Click();
        openAfterNo = dialog.ModalResult() == Dialogs::mrNone;
        dialog.btnCancel->Click();
    });
    EXPECT_EQ(result, Dialogs::mrCancel);
    EXPECT_TRUE(openAfterRange);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(r.Ns(), Without(10, 0, 0));
}

// With row 2 of 4 current, "current to last" covers rows 2 to 4. All four rows remain and only row
// 1 keeps its temperature.
TEST_F(DeleteRecordsWindow, ErasingTemperaturesThroughTheDialogKeepsThePoints)
{
    NumberedRows r(4);
    r.table.SetRecNo(2);
    DeleteKind = 4;
    TFDeleteRecords dialog(nullptr, &r.table);
    dialogs.ExpectYesNo("All temperatures from # 2 to # 4 will be erased\rContinue?", Dialogs::mrYes);
    ShowModal(dialog, [&] {
        dialog.rgRecords->SetItemIndex(rcCurrentToLast);
        dialog.btnOK->Click();
    });
    EXPECT_EQ(r.Ns(), Without(4, 0, 0));
    std::vector<bool> blank;
    for (r.table.First(); !r.table.Eof(); r.table.Next())
        blank.push_back(r.table.FieldByName("T")->IsNull());
    EXPECT_EQ(blank, (std::vector<bool>{false, true, true, true}));
}

// Without a table of its kind (kind 0, or a window not created) the dialog keeps its
// default captions and OK deletes nothing and asks nothing.
TEST_F(DeleteRecordsWindow, WithoutATableNothingIsAskedOrDeleted)
{
    DeleteKind = 0;
    TFDeleteRecords dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.Caption(), "FDeleteRecords");
    EXPECT_EQ(dialog.rgRecords->Caption(), "Records");
    EXPECT_EQ(dialog.spTotal->Caption(), "");
    EXPECT_EQ(dialog.Table(), nullptr);
    // OK closes with mrOk although there was nothing to delete; no question is scripted, as none
    // is expected.
    EXPECT_EQ(ShowModal(dialog, [&] { dialog.btnOK->Click(); }), Dialogs::mrOk);
    // The lookup goes through the program's window pointers, so a window that does not exist gives
    // a null table.
    DeleteKind = 9; // no results window in this test
    EXPECT_EQ(KindTable(9), nullptr);
}

// The windows that open the dialog without handing it a table: the kind finds it.
TEST_F(DeleteRecordsWindow, EachKindFindsItsTableInTheProgramsWindows)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("velmora-delete-kinds-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string savedFolder = Global::DbFolder;
    // Has to be set before the windows are created, because they look for their database files as
    // they start.
    Global::DbFolder = folder.string() + "/";
    {
        // The inner block ends the application and its windows before the folder setting is
        // restored and the folder removed.
        TApplication app;
        // The folder is empty, so each of the three windows reports its missing database once, in
        // the order they are created below.
        dialogs.ExpectMessage("File \"velmora.dbs\" not found\rEmpty database will be created");
        dialogs.ExpectMessage(std::string("File ") + Materials::DatabaseFileName
                              + " not found.\rEmpty database will be created.");
        dialogs.ExpectMessage(Results::NotFoundText());
        FMain = app.CreateForm<TFMain>();
        FMaterials = app.CreateForm<TFMaterials>();
        FResults = app.CreateForm<TFResults>();
        // A bare row: the program's own fill, which the validation leaves alone.
        Global::BulkUpdate = true;
        FMain->cdsDatasets->Append();
        FMain->cdsDatasets->FieldByName("DatasetName")->SetAsString("Cone");
        FMain->cdsDatasets->FieldByName("ViewIndex")->SetAsInteger(1);
        FMain->cdsDatasets->Post();
        Global::BulkUpdate = false;
        struct Case {
            int kind;
            DB::TDataSet *table;
        };
        // Kinds 4 and 5 share one table, as one blanks temperatures and the other deletes whole
        // points. Kind 3 has to find the table for the dataset's own view, here ViewIndex 1. Kinds
        // 11 and 12 have no table among these three windows.
        const Case cases[] = {
            {1, FMain->cdsDatasets},          {3, FMain->ViewingConditionTable(1)},
            {4, FMain->cdsTD},                {5, FMain->cdsTD},
            {6, FMaterials->cdsMaterials},    {7, FMain->cdsWL},
            {8, FMaterials->cdsSpectral},     {9, FResults->cdsResults},
            {11, nullptr},                    {12, nullptr},
            {0, nullptr},
        };
        for (const Case &c : cases) {
            // The lookup is checked alone first, then through a dialog that is handed its result,
            // null included.
            EXPECT_EQ(KindTable(c.kind), c.table) << c.kind;
            DeleteKind = c.kind;
            TFDeleteRecords dialog(nullptr, KindTable(c.kind));
            EXPECT_EQ(dialog.Table(), c.table) << c.kind;
        }
        // The global pointers are cleared before the application goes out of scope, so they do not
        // dangle; other tests here count on finding no results window.
        FMain = nullptr;
        FMaterials = nullptr;
        FResults = nullptr;
    }
    Global::DbFolder = savedFolder;
    std::error_code ec;
    // With an error code passed, a failed removal does not throw and cannot fail the test.
    fs::remove_all(folder, ec);
}

TEST_F(DeleteRecordsWindow, Picture)
{
    NumberedRows r(12);
    r.table.SetRecNo(4);
    DeleteKind = 9;
    TFDeleteRecords dialog(nullptr, &r.table);
    // "From ... to ..." is picked so that the picture shows the spin edits enabled.
    dialog.rgRecords->SetItemIndex(rcFromTo);
    // Shown without a modal loop, so the picture can be taken directly in the test body.
    dialog.Show();
    const QImage img = dialog.RenderImage();
    // The picture must cover the dialog at its own width, since the checks below look for each
    // control's text in it.
    EXPECT_EQ(img.width(), dialog.Width());
    EXPECT_TRUE(img.save(QString::fromStdString(ScratchFiles::Kept("screenshots/delete-records-dialog.png"))));
    WindowCheck::ExpectTextDrawn(img, dialog.rgRecords);
    WindowCheck::ExpectTextDrawn(img, dialog.lblFrom);
    // OK and Cancel in full beside their glyphs, inside the dialog, and drawn.
    for (TRzBitBtn *b : {dialog.btnOK, dialog.btnCancel}) {
        WindowCheck::ExpectShownWhole(b);
        WindowCheck::ExpectCaptionBesideGlyph(b);
        WindowCheck::ExpectTextDrawn(img, b);
    }
    EXPECT_EQ(dialog.btnCancel->Caption(), "Cancel");
}

} // namespace
