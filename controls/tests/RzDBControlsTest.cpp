/*
 * Checks that the data-aware edit, memo, check box, radio group and combo box follow the current
 * record of a client data set and write the user's changes back. The fixture puts a two-row table
 * behind a data source, and each control reads its field through that source. User input moves the
 * data set to dsEdit, CMExit carries the control's value into the field, and Post or Cancel then
 * settles the record, so the tests keep to that order. The last test paints controls onto a
 * recording canvas and inspects the recorded drawing calls.
 */
#include "controls/RzDBChk.h"
#include "controls/RzDBCmbo.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBRGrp.h"

#include "ControlTestKit.h"
#include "platform/db/DBClient.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <memory>

using ControlTestKit::PressKey;
using ControlTestKit::Type;
using DB::TDataSetState;

namespace {

// A small table of materials: name, a weight, a flag, a choice and a remark.
struct DataFixture : ::testing::Test {
    // Must stay the first member: the initialisers of cds and ds below run in declaration order
    // and pass form.get() as the owner.
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    DB::TClientDataSet *cds = new DB::TClientDataSet(form.get());
    DB::TDataSource *ds = new DB::TDataSource(form.get());
    void SetUp() override
    {
        cds->FieldDefs().Add("Name", DB::TFieldType::ftString, 40);
        cds->FieldDefs().Add("Kd", DB::TFieldType::ftFloat);
        cds->FieldDefs().Add("Baffled", DB::TFieldType::ftBoolean);
        cds->FieldDefs().Add("LogScale", DB::TFieldType::ftString, 10);
        cds->FieldDefs().Add("NTD", DB::TFieldType::ftInteger);
        cds->FieldDefs().Add("Rem", DB::TFieldType::ftMemo);
        // The field definitions have to be complete here, because the data set gets its fields
        // from them and AddRow looks those fields up by name.
        cds->CreateDataSet();
        AddRow("Gold", 0.25, true, "True", 0, "first\rsecond");
        AddRow("Silver", 0.5, false, "false", 1, "");
        // The appends leave the cursor on Silver; the tests count on starting at Gold and reaching
        // Silver with one Next().
        cds->First();
        ds->SetDataSet(cds);
    }
    // Append opens a new record and Post stores it, so the field values must be set between the
    // two. The arguments follow the order of the field definitions.
    void AddRow(const char *name, double kd, bool baffled, const char *log, int ntd, const char *rem)
    {
        cds->Append();
        cds->FieldByName("Name")->SetAsString(name);
        cds->FieldByName("Kd")->SetAsFloat(kd);
        cds->FieldByName("Baffled")->SetAsBoolean(baffled);
        cds->FieldByName("LogScale")->SetAsString(log);
        cds->FieldByName("NTD")->SetAsInteger(ntd);
        cds->FieldByName("Rem")->SetAsString(rem);
        cds->Post();
    }
    // Works for a control class that has an owner constructor and the three setters used here. On
    // return the control is already connected and shows the current record, so changes to its look
    // or style come after the binding.
    template <typename T>
    T *Bound(const char *field)
    {
        auto *c = new T(form.get());
        c->SetParent(form.get());
        c->SetDataSource(ds);
        c->SetDataField(field);
        return c;
    }
};

} // namespace

TEST_F(DataFixture, EditShowsTheFieldAndFollowsTheRecord)
{
    auto *edit = Bound<TRzDBEdit>("Name");
    EXPECT_EQ(edit->Text(), "Gold");
    EXPECT_EQ(edit->MaxLength(), 40); // taken from the string field's size
    // The qualified call asks the base class's edit about its own state, which is read-only here
    // although the test has not called SetReadOnly on the control.
    EXPECT_TRUE(edit->TCustomEdit::ReadOnly()) << "writable only while editing";
    cds->Next();
    EXPECT_EQ(edit->Text(), "Silver");
}

TEST_F(DataFixture, TypingEntersEditStateAndLeavingWritesTheField)
{
    auto *edit = Bound<TRzDBEdit>("Name");
    // With the whole text selected, the first typed character replaces "Gold"; without this the
    // new text would be mixed with the old.
    edit->SelectAll();
    Type(*edit, "Platinum");
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    EXPECT_EQ(edit->Text(), "Platinum");
    EXPECT_EQ(cds->FieldByName("Name")->AsString(), "Gold"); // not yet written
    // Calling CMExit directly stands in for the focus leaving, so the form need not be shown. It
    // fills the field of the record being edited, and Post below stores that record.
    edit->CMExit();
    EXPECT_EQ(cds->FieldByName("Name")->AsString(), "Platinum");
    cds->Post();
    cds->First();
    EXPECT_EQ(cds->FieldByName("Name")->AsString(), "Platinum");
}

TEST_F(DataFixture, EscapeShowsTheFieldsValueAgain)
{
    auto *edit = Bound<TRzDBEdit>("Name");
    edit->SelectAll();
    Type(*edit, "Lead");
    PressKey(*edit, Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(edit->Text(), "Gold");
    EXPECT_EQ(edit->SelText(), "Gold");
    // Leaving after Escape must not bring "Lead" back: the control holds the field's own value
    // again, so the field still reads "Gold".
    edit->CMExit();
    EXPECT_EQ(cds->FieldByName("Name")->AsString(), "Gold");
}

TEST_F(DataFixture, ConversionErrorRaisesAndKeepsTheText)
{
    auto *edit = Bound<TRzDBEdit>("Kd");
    edit->CMEnter(); // focused: the edit text of the field
    EXPECT_EQ(edit->Text(), "0.25");
    edit->SelectAll();
    // Typing is what brings the data set into dsEdit. The SetText that follows replaces the whole
    // text at once, without passing through the key handling.
    Type(*edit, "12");
    edit->SetText("1x2"); // a text the float field cannot take
    EXPECT_THROW(edit->CMExit(), SysUtils::Exception);
    EXPECT_EQ(edit->Text(), "1x2");
    EXPECT_EQ(edit->SelText(), "1x2");
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    // The failed conversion happens before anything is stored, so the field keeps 0.25 while the
    // edit keeps the refused text.
    EXPECT_DOUBLE_EQ(cds->FieldByName("Kd")->AsFloat(), 0.25);
}

TEST_F(DataFixture, ReadOnlyEditSwallowsTypingAndShowsReadOnlyColour)
{
    auto *edit = Bound<TRzDBEdit>("Name");
    edit->SetReadOnly(true);
    EXPECT_EQ(edit->Color(), edit->ReadOnlyColor());
    Type(*edit, "x");
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(edit->Text(), "Gold");
    // The refused key must also leave the count of invalid keys alone, which tells a quiet refusal
    // from a rejected character.
    EXPECT_EQ(edit->InvalidKeyCount(), 0) << "refused without a beep";
    edit->SetReadOnly(false);
    EXPECT_EQ(edit->Color(), edit->NormalColor());
}

TEST_F(DataFixture, MemoShowsLinesAndSwitchesReadOnlyColour)
{
    auto *memo = Bound<TRzDBMemo>("Rem");
    // Off the screen the memo lays out nothing; it takes the field's text when shown.
    EXPECT_EQ(memo->Lines().Count(), 0);
    form->Show();
    ASSERT_EQ(memo->Lines().Count(), 2);
    EXPECT_EQ(memo->Lines().Get(1), "second");
    // Shown, the memo took the focus and with it the focus colour.
    form->Hide();
    // Without an active control the memo no longer counts as focused, so the colours compared
    // below come from the read-only switch alone.
    form->SetActiveControl(nullptr);
    memo->SetReadOnly(true);
    EXPECT_EQ(memo->Color(), memo->ReadOnlyColor());
    memo->SetReadOnly(false);
    EXPECT_EQ(memo->Color(), memo->NormalColor());
    memo->SetFrameHotTrack(true);
    EXPECT_TRUE(memo->FrameVisible());
    // Lines().Add is a change made by the program, not by typing, so the data set has to be put
    // into edit state explicitly before the memo's text can be written on exit.
    ASSERT_TRUE(memo->DataLink().Edit());
    memo->Lines().Add("third");
    memo->CMExit();
    // The stored form separates lines with a lone CR, so adding "third" to "first\rsecond" gives
    // two separators and no LF.
    EXPECT_EQ(cds->FieldByName("Rem")->AsString(), "first\rsecond\rthird");
}

TEST_F(DataFixture, CheckBoxMapsTheFieldThroughItsValueLists)
{
    auto *flag = Bound<TRzDBCheckBox>("Baffled");
    auto *log = Bound<TRzDBCheckBox>("LogScale");
    EXPECT_TRUE(flag->Checked());
    EXPECT_TRUE(log->Checked());
    cds->Next();
    EXPECT_FALSE(flag->Checked());
    EXPECT_EQ(log->State(), StdCtrls::cbUnchecked); // "false" in another letter case
    // The field still holds "false". With the unchecked value now "No" and the checked one
    // matching "True", it fits neither side.
    log->SetValueUnchecked("No");
    EXPECT_EQ(log->State(), StdCtrls::cbGrayed); // matches neither list
    // A value list is split at semicolons and compared without regard to case, so "false" matches
    // the second part, "FALSE".
    log->SetValueChecked("Yes;FALSE");
    EXPECT_EQ(log->State(), StdCtrls::cbChecked);
    // Takes "false" out of the checked list again, so the box is grayed when the click comes.
    log->SetValueChecked("On;Yes");
    log->PerformClick(); // a click on grayed checks
    EXPECT_EQ(log->State(), StdCtrls::cbChecked);
    log->CMExit();
    EXPECT_EQ(cds->FieldByName("LogScale")->AsString(), "On"); // the first part only
    cds->FieldByName("LogScale")->Clear();
    log->SetNullAsUnchecked(false);
    // Makes the control read the field anew, so that the null value is judged under the changed
    // NullAsUnchecked setting.
    log->DataLink().Reset();
    EXPECT_EQ(log->State(), StdCtrls::cbGrayed);
}

TEST_F(DataFixture, CheckBoxRefusesClicksOnAReadOnlyDataset)
{
    auto *flag = Bound<TRzDBCheckBox>("Baffled");
    // The restriction sits on the data set, not on the control, so the check box has to find out
    // through its link that editing is refused. Both the click and the direct SetChecked must
    // leave it checked.
    cds->ReadOnly = true;
    flag->PerformClick();
    flag->SetChecked(false); // as the user's click on the box does
    EXPECT_TRUE(flag->Checked());
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
}

TEST_F(DataFixture, RadioGroupSelectsByValueAndWritesTheChoice)
{
    // Built by hand instead of through Bound, because the items, the values and the disabled state
    // without a data source have to be in place before the binding.
    auto *group = new TRzDBRadioGroup(form.get());
    group->SetParent(form.get());
    group->Items().Add("Isothermal");
    group->Items().Add("Nonisothermal");
    // Values run parallel to Items by index: the field value "1" selects item 1, and choosing item
    // 0 writes "0".
    group->Values().Add("0");
    group->Values().Add("1");
    int changes = 0;
    group->OnChange = [&](TObject *) { ++changes; };
    EXPECT_FALSE(group->Enabled()); // no data source yet
    group->SetDataSource(ds);
    group->SetDataField("NTD");
    EXPECT_TRUE(group->Enabled());
    EXPECT_EQ(group->ItemIndex(), 0);
    cds->Next();
    EXPECT_EQ(group->ItemIndex(), 1);
    group->Button(0)->SetChecked(true); // the user picks the first item
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    group->CMExit();
    EXPECT_EQ(cds->FieldByName("NTD")->AsInteger(), 0);
    // CMExit has not posted the record, so it is still being edited and the field can be set
    // directly. The group follows the field at once, without a move to another record.
    cds->FieldByName("NTD")->SetAsInteger(7); // no item has 7
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_GT(changes, 0);
    cds->Close();
    EXPECT_FALSE(group->Enabled());
}

TEST_F(DataFixture, RadioGroupEmptyValueUsesTheCaption)
{
    // Needs no data source, since GetButtonValue works from the two lists alone. Index 2 lies past
    // both items and gives an empty string instead of raising.
    auto *group = new TRzDBRadioGroup(form.get());
    group->Items().Add("0");
    group->Items().Add("Nonisothermal");
    group->Values().Add("");
    group->Values().Add("");
    EXPECT_EQ(group->GetButtonValue(0), "0");
    EXPECT_EQ(group->GetButtonValue(1), "Nonisothermal");
    EXPECT_EQ(group->GetButtonValue(2), "");
}

TEST_F(DataFixture, ComboBoxShowsTheItemOfTheFieldsValueAndStoresValues)
{
    auto *combo = new TRzDBComboBox(form.get());
    combo->SetParent(form.get());
    combo->SetStyle(StdCtrls::csDropDownList);
    combo->Items().Add("Zero");
    combo->Items().Add("One");
    combo->Values().Add("0");
    combo->Values().Add("1");
    combo->SetDataSource(ds);
    combo->SetDataField("NTD");
    EXPECT_EQ(combo->ItemIndex(), 0);
    cds->Next();
    EXPECT_EQ(combo->ItemIndex(), 1);
    // The user steps with the wheel: edit state, then the value goes into the field.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the result can be checked on the next
    // line. The delta of 120 is one wheel notch upwards, which steps from item 1 to item 0.
    QCoreApplication::sendEvent(combo->Host(), &wheel);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    combo->CMExit();
    EXPECT_EQ(cds->FieldByName("NTD")->AsInteger(), 0);
    cds->Post();
    // A value no item has: a list shows no selection.
    cds->Edit();
    cds->FieldByName("NTD")->SetAsInteger(5);
    EXPECT_EQ(combo->ItemIndex(), -1);
    // Drops the 5 and returns to the posted 0, so the read-only check below starts from item 0 in
    // browse state.
    cds->Cancel();
    // A read-only dataset: the wheel changes nothing.
    cds->ReadOnly = true;
    QCoreApplication::sendEvent(combo->Host(), &wheel);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
}

TEST_F(DataFixture, DeleteClearsTheChoiceOfAListAndTheField)
{
    auto *combo = new TRzDBComboBox(form.get());
    combo->SetParent(form.get());
    combo->SetBounds(10, 10, 120, 22);
    combo->SetStyle(StdCtrls::csDropDownList);
    // No Values are given here, so the item texts themselves are matched with the field: "True" in
    // the Gold record selects item 0.
    combo->Items().SetCommaText("True,false");
    combo->SetDataSource(ds);
    combo->SetDataField("LogScale");
    // A second control that can take the focus, so that moving to it makes the list write its
    // cleared choice through a real focus change.
    auto *other = Bound<TRzDBComboBox>("Name");
    other->SetBounds(10, 40, 120, 22);
    form->Show();
    combo->SetFocus();
    ASSERT_EQ(combo->ItemIndex(), 0);
    ControlTestKit::PressKey(*combo, Qt::Key_Delete);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    other->SetFocus();
    EXPECT_EQ(cds->FieldByName("LogScale")->AsString(), "");
    cds->Cancel();
    EXPECT_EQ(combo->ItemIndex(), 0) << "cancelling shows the stored choice again";
    // A read-only dataset keeps the choice.
    cds->ReadOnly = true;
    combo->SetFocus();
    ControlTestKit::PressKey(*combo, Qt::Key_Delete);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
}

TEST_F(DataFixture, EscapeInATypedComboShowsTheFieldAgainSelected)
{
    auto *combo = Bound<TRzDBComboBox>("Name");
    combo->SetBounds(10, 10, 120, 22);
    form->Show();
    combo->SetFocus();
    ASSERT_EQ(combo->Text(), "Gold");
    // Start 4 and length 0 put the caret behind "Gold", so the typed "en" makes "Golden" instead
    // of replacing the text.
    combo->SetSel(4, 0);
    Type(*combo, "en");
    EXPECT_EQ(combo->Text(), "Golden");
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    PressKey(*combo, Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(combo->Text(), "Gold");
    EXPECT_EQ(combo->SelStart(), 0);
    EXPECT_EQ(combo->SelLength(), 4) << "the restored text is selected";
}

TEST_F(DataFixture, ComboTextTheFieldRefusesStaysSelectedOnExit)
{
    auto *combo = Bound<TRzDBComboBox>("Kd");
    combo->SetBounds(10, 10, 120, 22);
    form->Show();
    combo->SetFocus();
    combo->SetSel(0, static_cast<int>(combo->Text().size()));
    Type(*combo, "12");
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    combo->SetText("1x2"); // a text the float field cannot take
    // Leaves the caret at the end with nothing selected, so the selection of length 3 found
    // afterwards must come from the failed exit.
    combo->SetSel(3, 0);
    EXPECT_THROW(combo->CMExit(), SysUtils::Exception);
    EXPECT_EQ(combo->Text(), "1x2");
    EXPECT_EQ(combo->SelStart(), 0);
    EXPECT_EQ(combo->SelLength(), 3) << "the refused text is selected for the user to mend";
    EXPECT_DOUBLE_EQ(cds->FieldByName("Kd")->AsFloat(), 0.25);
}

// ---------------------------------------------------------------- painted copies

#include "platform/graphics/RecordingCanvas.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Compares from the start of each recorded call, so a caller can give the operation's name and
// leave out its arguments.
bool HasCall(const TRecordingCanvas &c, const std::string &prefix)
{
    const auto calls = c.Calls();
    return std::any_of(calls.begin(), calls.end(), [&](const std::string &s) { return s.rfind(prefix, 0) == 0; });
}
std::string TextOf(const TRecordingCanvas &c)
{
    for (const auto &r : c.Records())
        if (r.Op == "TextRect" || r.Op == "DrawText" || r.Op == "TextOut")
            return r.Text;
    return "<none>";
}
} // namespace

TEST_F(DataFixture, PaintedCopiesShowTheFieldsTextInTheControlsLook)
{
    auto *edit = Bound<TRzDBEdit>("Kd");
    edit->SetBounds(0, 0, 100, 22);
    edit->SetColor(clYellow);
    edit->SetFrameVisible(true);
    edit->SetFrameColor(clRed);
    TRecordingCanvas canvas;
    edit->PaintCopy(canvas);
    ASSERT_FALSE(canvas.Records().empty());
    // The background must come first and cover the full 100 by 22 bounds, or it would paint over
    // the text or leave part of the canvas untouched.
    EXPECT_EQ(canvas.Records().front().Call(), "FillRect(0,0,100,22)");
    EXPECT_EQ(canvas.Records().front().BrushColor, clYellow);
    EXPECT_EQ(TextOf(canvas), cds->FieldByName("Kd")->DisplayText());
    // Accepts the colour in the pen or in the brush, so the test doesn't depend on whether the
    // frame is drawn as lines or as filled strips.
    const bool redFrame = std::any_of(canvas.Records().begin(), canvas.Records().end(),
                                      [](const auto &r) { return r.PenColor == clRed || r.BrushColor == clRed; });
    EXPECT_TRUE(redFrame) << "the flat frame in the frame colour";
    EXPECT_EQ(edit->Alignment(), Controls::taRightJustify) << "a number field aligns the copy to the right";
    // A password hides every character.
    auto *name = Bound<TRzDBEdit>("Name");
    name->SetPasswordChar('*');
    canvas.Clear();
    name->PaintCopy(canvas);
    // "Gold" has four characters, hence four password characters.
    EXPECT_EQ(TextOf(canvas), "****");

    auto *memo = Bound<TRzDBMemo>("Rem");
    memo->SetBounds(0, 0, 120, 60);
    canvas.Clear();
    memo->PaintCopy(canvas);
    EXPECT_EQ(TextOf(canvas), "first\r\nsecond") << "line breaks of the stored text as CR LF";
    EXPECT_TRUE(HasCall(canvas, "DrawText"));
    // With AutoDisplay off the copy shows the field's name in parentheses in place of its
    // contents.
    memo->AutoDisplay = false;
    canvas.Clear();
    memo->PaintCopy(canvas);
    EXPECT_EQ(TextOf(canvas), "(Rem)");

    auto *combo = Bound<TRzDBComboBox>("LogScale");
    combo->SetBounds(0, 0, 100, 22);
    canvas.Clear();
    combo->PaintCopy(canvas);
    EXPECT_EQ(TextOf(canvas), "True");
    EXPECT_TRUE(HasCall(canvas, "Polygon")) << "the drop button's arrow";
}
