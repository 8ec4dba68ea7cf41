// The range delete: texts per kind, the ranges of each choice, the question and the
// incorrect-range message, blanking temperatures, nested tables and the flags.
#include "appkit/DeleteRecords.h"

#include "app/tests/NumberedTableSupport.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace DeleteRecords;

// A table of rows numbered 1..n in the order of an index, with a temperature each.
struct Points : MainTest::TNumberedTable {
    explicit Points(int n) : TNumberedTable(n, true) {}
    // Both ends are included, so Range(1, 4) gives 1, 2, 3, 4. A from above to gives an empty
    // list.
    std::vector<int> Range(int from, int to)
    {
        std::vector<int> out;
        for (int i = from; i <= to; ++i)
            out.push_back(i);
        return out;
    }
};

// Texts are compared character for character, including the \r that parts the question from
// "Continue?". Two totals are asked for, 1 and 3, because most kinds word a single record
// differently from several.
TEST(DeleteRecordsTexts, EveryKindHasItsCaptionsTotalsAndQuestion)
{
    struct Case {
        int kind;
        const char *caption, *choice, *totalOne, *totalThree, *question;
    };
    // Kind 4 says "erased" where the others say "deleted", since it blanks a field and keeps the
    // rows. Kind 0 stands for no kind: default captions, with empty totals and an empty question.
    const Case cases[] = {
        {1, "Delete Multiple DATASETS Records", "Records", "Total: 1 record", "Total: 3 records",
         "All records from # 2 to # 5 will be deleted\rContinue?"},
        {3, "Delete Multiple Viewing Conditions", "Viewing Conditions", "Total: 1 Viewing Conditions",
         "Total: 3 Viewing Conditions", "All Viewing Conditions from # 2 to # 5 will be deleted\rContinue?"},
        {4, "Erase Multiple Temperatures", "Temperatures", "Total: 1 temperatures", "Total: 3 temperatures",
         "All temperatures from # 2 to # 5 will be erased\rContinue?"},
        {5, "Delete Multiple Temperature Points", "Temperature points", "Total: 1 temperature point",
         "Total: 3 temperature points", "All temperature points from # 2 to # 5 will be deleted\rContinue?"},
        {6, "Delete Multiple Materials", "Materials", "Total: 1 record", "Total: 3 records",
         "All records from # 2 to # 5 will be deleted\rContinue?"},
        {7, "Delete Multiple Wavelengths", "Wavelengths", "Total: 1 wavelength record", "Total: 3 wavelength records",
         "All wavelengths from # 2 to # 5 will be deleted\rContinue?"},
        {8, "Delete Multiple SPR Records", "SPR Records", "Total: 1 spectral reflectance record",
         "Total: 3 spectral reflectance records",
         "All spectral partial reflectances from # 2 to # 5 will be deleted\rContinue?"},
        {9, "Delete Multiple RESULTS Records", "Records", "Total: 1 record", "Total: 3 records",
         "All records from # 2 to # 5 will be deleted\rContinue?"},
        {10, "Delete Multiple FITTING Records", "Records", "Total: 1 record", "Total: 3 records",
         "All records from # 2 to # 5 will be deleted\rContinue?"},
        {11, "Delete Multiple SDHR Records", "SDHR Records", "Total: 1 record", "Total: 3 records",
         "All records from # 2 to # 5 will be deleted\rContinue?"},
        {12, "Delete Multiple SDHR Records", "SDHR Records", "Total: 1 record", "Total: 3 records",
         "All records from # 2 to # 5 will be deleted\rContinue?"},
        {0, "FDeleteRecords", "Records", "", "", ""},
    };
    for (const Case &c : cases) {
        // Several kinds share the same texts, so a failure can only be placed by the kind printed
        // with it.
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Caption(c.kind), c.caption);
        EXPECT_EQ(ChoiceCaption(c.kind), c.choice);
        EXPECT_EQ(TotalText(c.kind, 1), c.totalOne);
        EXPECT_EQ(TotalText(c.kind, 3), c.totalThree);
        EXPECT_EQ(Question(c.kind, 2, 5), c.question);
    }
    // The arguments are the kind, then from and to as entered; the bounds are printed in that
    // order and not swapped, so 7 and 3 read "from # 7 to # 3".
    EXPECT_EQ(IncorrectRangeText(1, 7, 3), "Incorrect records range: from # 7 to # 3");
    EXPECT_EQ(IncorrectRangeText(8, 4, 2), "Incorrect spectral reflectances range: from # 4 to # 2");
    EXPECT_EQ(IncorrectRangeText(10, 4, 2), "Incorrect records range: from # 4 to # 2");
    EXPECT_EQ(IncorrectRangeText(7, 4, 2), "Incorrect  range: from # 4 to # 2");
}

// Follows one delete from Open, which notes the row count and the current row, through the
// question asked by Ok, to the rows that are left.
TEST(DeleteRecordsRange, EachChoiceDeletesItsRowsAroundTheCurrentOne)
{
    struct Case {
        TRangeChoice choice;
        // The spin values count only for rcFromTo; the other choices take their range from the
        // table's position and size, so 0 is passed for them.
        int spinFrom, spinTo;
        int from, to; // rows that go
    };
    // With row 5 of 10 current, both one-sided choices include the current row: 5 to 10 and 1 to
    // 5. The 10 to 10 case shows that equal bounds are a valid range of one row, even at the end
    // of the table.
    const Case cases[] = {
        {rcCurrentToLast, 0, 0, 5, 10},
        {rcFirstToCurrent, 0, 0, 1, 5},
        {rcAll, 0, 0, 1, 10},
        {rcFromTo, 3, 4, 3, 4},
        {rcFromTo, 10, 10, 10, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.choice));
        Points p(10);
        // The position has to be set before Open, which reads it into Current.
        p.table.SetRecNo(5);
        TRangeDelete dialog;
        dialog.Open(1, &p.table, c.choice);
        EXPECT_EQ(dialog.Count, 10);
        EXPECT_EQ(dialog.Current, 5);
        EXPECT_EQ(dialog.SpinMax(), 10);
        TScriptedDialogs dialogs;
        // The answer is scripted before Ok runs, because Ok asks and deletes within the one call.
        // The question must name the resolved range, so rcCurrentToLast is asked as # 5 to # 10.
        dialogs.ExpectYesNo(Question(1, c.from, c.to), Dialogs::mrYes);
        EXPECT_TRUE(dialog.Ok(1, &p.table, c.choice, c.spinFrom, c.spinTo));
        // What should remain is built from the rows outside the range: for 3 to 4 that is 1, 2 and
        // 5 to 10.
        std::vector<int> left;
        for (int i = 1; i <= 10; ++i)
            if (i < c.from || i > c.to)
                left.push_back(i);
        EXPECT_EQ(p.Ns(), left);
        EXPECT_EQ(dialogs.busyDepth, 0);
    }
}

// Ok returning false is what keeps the dialog open. Both ways of getting there are tried on the
// same table, so the last check covers them together.
TEST(DeleteRecordsRange, AnInvertedRangeOrANoAnswerKeepsTheDialogOpenAndTheRows)
{
    Points p(10);
    TRangeDelete dialog;
    dialog.Open(1, &p.table, rcFromTo);
    // For rcFromTo the range starts as 1 to 1, whatever the size of the table.
    EXPECT_EQ(dialog.From, 1);
    EXPECT_EQ(dialog.To, 1);
    {
        // Only a message is scripted here: an inverted range is turned down before the question is
        // reached.
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage("Incorrect records range: from # 7 to # 3");
        EXPECT_FALSE(dialog.Ok(1, &p.table, rcFromTo, 7, 3));
    }
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectYesNo("All records from # 1 to # 10 will be deleted\rContinue?", Dialogs::mrNo);
        EXPECT_FALSE(dialog.Ok(1, &p.table, rcAll, 0, 0));
    }
    EXPECT_EQ(p.Ns(), p.Range(1, 10));
}

// Kind 4 goes through the same Open and Ok as the deleting kinds, but sets the field T to null in
// the chosen rows. Rows 2 and 3 of 4 end up blank while the row numbers stay complete.
TEST(DeleteRecordsRange, ErasingTemperaturesBlanksThemAndKeepsThePoints)
{
    Points p(4);
    TRangeDelete dialog;
    dialog.Open(4, &p.table, rcFromTo);
    TScriptedDialogs dialogs;
    dialogs.ExpectYesNo("All temperatures from # 2 to # 3 will be erased\rContinue?", Dialogs::mrYes);
    EXPECT_TRUE(dialog.Ok(4, &p.table, rcFromTo, 2, 3));
    EXPECT_EQ(p.Ns(), p.Range(1, 4));
    std::vector<bool> blank;
    for (p.table.First(); !p.table.Eof(); p.table.Next())
        blank.push_back(p.table.FieldByName("T")->IsNull());
    EXPECT_EQ(blank, (std::vector<bool>{false, true, true, false}));
}

TEST(DeleteRecordsRange, FlagsAreSetWhileRowsGoAndClearedAlsoWhenADeleteIsRefused)
{
    Points p(5);
    bool bulk = false, skip = false;
    std::vector<std::pair<bool, bool>> seen;
    // The flags are noted before the throw, so the refused row is recorded as well as the deleted
    // ones.
    p.table.BeforeDelete = [&](DB::TDataSet *ds) {
        seen.emplace_back(bulk, skip);
        if (ds->FieldByName("N")->AsInteger() == 4)
            throw DB::EDatabaseError("refused");
    };
    TRangeDelete dialog;
    dialog.Open(5, &p.table, rcAll);
    TScriptedDialogs dialogs;
    dialogs.ExpectYesNo("All temperature points from # 1 to # 5 will be deleted\rContinue?", Dialogs::mrYes);
    TFlags flags{&bulk, &skip};
    // The refusal must leave Ok as an exception and not be swallowed, yet the clean-up checked
    // below still has to happen on the way out.
    EXPECT_THROW(dialog.Ok(5, &p.table, rcAll, 0, 0, flags), DB::EDatabaseError);
    // Rows go from the first onward: 1, 2 and 3 are deleted, the fourth call throws, and row 5 is
    // not reached. That makes four entries and leaves rows 4 and 5.
    ASSERT_EQ(seen.size(), 4u);
    for (auto [b, s] : seen) {
        EXPECT_TRUE(b);
        EXPECT_TRUE(s);
    }
    EXPECT_FALSE(bulk);
    EXPECT_FALSE(skip);
    EXPECT_FALSE(p.table.ControlsDisabled());
    EXPECT_EQ(dialogs.busyDepth, 0);
    EXPECT_EQ(p.Ns(), (std::vector<int>{4, 5})) << "the rows before the refused one are gone";
}

// A nested table shows only the rows of its master's current record, so record numbers 2 to 3 must
// be counted within that record and not across both masters.
TEST(DeleteRecordsRange, OnlyTheRowsOfTheCurrentMasterOfANestedTableGo)
{
    DB::TClientDataSet master, rows;
    master.FieldDefs().Add("Name", DB::TFieldType::ftString, 20);
    master.FieldDefs().Add("Rows", DB::TFieldType::ftDataSet);
    master.CreateDataSet();
    rows.FieldDefs().Add("N", DB::TFieldType::ftInteger);
    rows.IndexDefs().Add("ByN", "N", DB::ixPrimary | DB::ixUnique);
    rows.SetIndexName("ByN");
    // From here on the rows table follows the master's cursor; rows appended below land in
    // whichever master record is current.
    rows.SetDataSetField(static_cast<DB::TDataSetField *>(master.FieldByName("Rows")));
    for (const char *name : {"A", "B"}) {
        master.Append();
        master.FieldByName("Name")->SetAsString(name);
        master.Post();
        for (int i = 1; i <= 4; ++i) {
            rows.Append();
            rows.FieldByName("N")->SetAsInteger(i);
            rows.Post();
        }
    }
    // Without this the current master would still be B, the last one appended, and the range would
    // be taken from its rows.
    master.First();
    // DeleteRange asks nothing and returns how many rows it handled: 2 to 3 gives 2.
    EXPECT_EQ(DeleteRange(rows, 2, 3), 2);
    auto Ns = [&rows] {
        std::vector<int> out;
        for (rows.First(); !rows.Eof(); rows.Next())
            out.push_back(rows.FieldByName("N")->AsInteger());
        return out;
    };
    EXPECT_EQ(Ns(), (std::vector<int>{1, 4}));
    // Moving the master swaps the nested rows to those of B, which must still be complete.
    master.Next();
    EXPECT_EQ(Ns(), (std::vector<int>{1, 2, 3, 4}));
}

TEST(DeleteRecordsRange, WithoutATableTheDialogKeepsItsLastCountsAndDeletesNothing)
{
    Points p(6);
    p.table.SetRecNo(3);
    TRangeDelete dialog;
    dialog.Open(6, &p.table, rcAll);
    // A null table leaves Count and Current from the first Open in place, but the range is still
    // worked out again for the new choice: current row 3 to last row 6.
    dialog.Open(0, nullptr, rcCurrentToLast);
    EXPECT_EQ(dialog.Count, 6);
    EXPECT_EQ(dialog.Current, 3);
    EXPECT_EQ(dialog.From, 3);
    EXPECT_EQ(dialog.To, 6);
    TScriptedDialogs dialogs; // no question
    // Kind 0 deletes nothing even though a table is passed. Ok still returns true, so that the
    // dialog can close.
    EXPECT_TRUE(dialog.Ok(0, &p.table, rcAll, 0, 0));
    EXPECT_EQ(p.Ns(), p.Range(1, 6));
    // An empty table asks nothing either.
    Points empty(0);
    dialog.Open(1, &empty.table, rcAll);
    EXPECT_EQ(dialog.Count, 0);
    EXPECT_TRUE(dialog.Ok(1, &empty.table, rcAll, 0, 0));
}

} // namespace
