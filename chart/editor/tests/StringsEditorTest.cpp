// The text editor dialog as a user drives it: typing, Enter, Escape, the buttons.
#include "chart/editor/TeeStringsEditor.h"
#include "platform/tests/ScriptedDialogs.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// The dialog the modal loop shows.
TStringsEditor *Shown()
{
    // The cast gives null when the modal window belongs to a control of another class, and the
    // script's first assertion then fails.
    return dynamic_cast<TStringsEditor *>(TControl::FromHost(QApplication::activeModalWidget()));
}

// Runs the script inside the dialog's modal loop; what it leaves open is cancelled.
void WhileStringsEditorShown(const std::function<void(TStringsEditor &)> &Act)
{
    // The edit call blocks in its modal loop, so the script is queued before that call and runs
    // once the loop handles events. The function has returned by then, which is why Act is
    // captured by copy.
    QTimer::singleShot(0, [Act] {
        TStringsEditor *e = Shown();
        ASSERT_TRUE(e);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e->Host()));
        Act(*e);
        // A script that clicked OK or pressed Escape has already set a result, which stays.
        // Without one the modal loop would go on and the edit call would not return.
        if (e->Modal() && e->ModalResult() == Dialogs::mrNone)
            e->SetModalResult(Dialogs::mrCancel);
    });
}

QWidget *MemoHost(TStringsEditor &e) { return e.Memo1()->Host(); }

class StringsEditor : public testing::Test {
protected:
    void SetUp() override
    {
        lines.Add("first");
        lines.Add("second");
    }
    TStringList lines;
    TScriptedDialogs dialogs;
};

TEST_F(StringsEditor, TypedLinesReplaceTheStringsOnOk)
{
    WhileStringsEditorShown([](TStringsEditor &e) {
        // Moves the caret behind "second", so that Return starts a third line instead of splitting
        // an existing one.
        QTest::keyClick(MemoHost(e), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(MemoHost(e), Qt::Key_Return);
        QTest::keyClicks(MemoHost(e), "third");
        EXPECT_EQ(e.ModalResult(), Dialogs::mrNone); // Enter in the memo is a new line
        QTest::mouseClick(e.Button("Button1")->Host(), Qt::LeftButton);
    });
    EXPECT_TRUE(TeeStringsEditor::EditStrings(nullptr, &lines, false));
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Get(2), "third");
}

TEST_F(StringsEditor, EscapeCancelsAndKeepsTheStrings)
{
    WhileStringsEditorShown([](TStringsEditor &e) {
        QTest::keyClicks(MemoHost(e), "typed");
        QTest::keyClick(MemoHost(e), Qt::Key_Escape);
    });
    EXPECT_FALSE(TeeStringsEditor::EditStrings(nullptr, &lines, false));
    EXPECT_EQ(lines.Text(), "first\r\nsecond\r\n");
}

TEST_F(StringsEditor, ReadOnlyTakesNoTypingAndOkChangesNothing)
{
    WhileStringsEditorShown([](TStringsEditor &e) {
        QTest::keyClicks(MemoHost(e), "typed");
        // The memo's text has no line break after the last line, while the list's Text() ends
        // every line with one.
        EXPECT_EQ(e.Memo1()->Text(), "first\r\nsecond");
        QTest::mouseClick(e.Button("Button1")->Host(), Qt::LeftButton);
    });
    // True tells that OK closed the dialog, not that anything changed.
    EXPECT_TRUE(TeeStringsEditor::EditStrings(nullptr, &lines, true));
    EXPECT_EQ(lines.Text(), "first\r\nsecond\r\n");
}

TEST_F(StringsEditor, CopyTakesTheSelectionOrElseEverything)
{
    WhileStringsEditorShown([](TStringsEditor &e) {
        QTest::mouseClick(e.Button("Button3")->Host(), Qt::LeftButton);
    });
    std::string text = "alpha\r\nbeta";
    // Copying leaves the dialog open, so the helper cancels it and the result is false.
    EXPECT_FALSE(TeeStringsEditor::EditText(nullptr, text, false));
    EXPECT_EQ(dialogs.clipboardText, "alpha\r\nbeta");

    WhileStringsEditorShown([](TStringsEditor &e) {
        // Home with Control goes to the start of the text and End with Shift selects to the end of
        // that line, so "alpha" is copied without its line break.
        QTest::keyClick(MemoHost(e), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(MemoHost(e), Qt::Key_End, Qt::ShiftModifier);
        QTest::mouseClick(e.Button("Button3")->Host(), Qt::LeftButton);
    });
    TeeStringsEditor::EditText(nullptr, text, false);
    EXPECT_EQ(dialogs.clipboardText, "alpha");
}

TEST_F(StringsEditor, SavesAndLoadsTextFiles)
{
    const auto file = std::filesystem::temp_directory_path() / "velmora-strings-editor.txt";
    // A file left by an earlier run could otherwise satisfy the comparison below.
    std::filesystem::remove(file);
    dialogs.ExpectSaveFile("Save as text file", file.string());
    WhileStringsEditorShown([](TStringsEditor &e) { QTest::mouseClick(e.Button("Button5")->Host(), Qt::LeftButton); });
    TeeStringsEditor::EditStrings(nullptr, &lines, true);
    // Binary mode keeps the "\r\n" pairs as they stand in the file on every platform.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\r\nsecond\r\n");

    // Starts empty, so the lines found after OK can only come from the file.
    TStringList other;
    dialogs.ExpectOpenFile("Select text file", file.string());
    WhileStringsEditorShown([](TStringsEditor &e) {
        QTest::mouseClick(e.Button("Button4")->Host(), Qt::LeftButton);
        QTest::mouseClick(e.Button("Button1")->Host(), Qt::LeftButton);
    });
    EXPECT_TRUE(TeeStringsEditor::EditStrings(nullptr, &other, false));
    EXPECT_EQ(other.Text(), "first\r\nsecond\r\n");
    EXPECT_TRUE(dialogs.Done());
    std::filesystem::remove(file);
}

} // namespace
