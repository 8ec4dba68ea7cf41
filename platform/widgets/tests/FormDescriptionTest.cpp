/*
 * Builds windows from textual form descriptions and checks the result from both ends: the live
 * controls with their properties and handlers, and the text written back from them. Constructing a
 * TNameDialog already yields its named controls, while the tests on a plain TForm read a
 * description into it explicitly, from a literal or from a named resource. Round trips compare one
 * save with the save of a second window, so formatting details need no separate check. The failure
 * tests look at the exception and, for a description that breaks part way, at the form left
 * behind. Class registration must come before the reads, since descriptions name their classes as
 * text.
 */
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/tests/NameDialog.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// SetUp runs before each test, so within one process the same classes are registered repeatedly,
// and the registration has to tolerate that.
class FormDescription : public ::testing::Test {
protected:
    void SetUp() override
    {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TNameDialog>();
    }
};

TEST_F(FormDescription, ControlsAndPropertiesComeFromTheDescription)
{
    TNameDialog dialog(nullptr);
    EXPECT_EQ(dialog.Name(), "NameDialog");
    EXPECT_EQ(dialog.Caption(), "Your name");
    EXPECT_EQ(dialog.ClientWidth(), 320);
    auto *panel = dynamic_cast<TPanel *>(dialog.FindComponent("Buttons"));
    auto *ok = dynamic_cast<TButton *>(dialog.FindComponent("OkButton"));
    auto *cancel = dynamic_cast<TButton *>(dialog.FindComponent("CancelButton"));
    // A missing component and one of another class both end up null here, and the assertion stops
    // the test before the pointers are used.
    ASSERT_TRUE(panel && ok && cancel && dialog.NameEdit());
    // Nested controls sit in the panel and belong to the window.
    EXPECT_EQ(ok->Owner(), &dialog);
    EXPECT_EQ(ok->Parent(), panel);
    EXPECT_EQ(panel->Parent(), &dialog);
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_TRUE(ok->Default());
    EXPECT_TRUE(cancel->Cancel());
    EXPECT_EQ(cancel->ModalResult(), Dialogs::mrCancel);
    EXPECT_EQ(panel->Align(), Controls::alBottom);
    // The panel fills the bottom of the client area.
    EXPECT_EQ(panel->Top(), dialog.ClientHeight() - panel->Height());
}

TEST_F(FormDescription, EventHandlersAreBoundByNameAndRunOnRealInput)
{
    TNameDialog dialog(nullptr);
    dialog.Show();
    // Focus and mouse input below go through real widgets, so the window has to be on the screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Host()));
    TEdit *edit = dialog.NameEdit();
    auto *ok = dynamic_cast<TButton *>(dialog.FindComponent("OkButton"));
    ASSERT_TRUE(edit && ok);

    edit->SetFocus();
    // Lets any focus event still queued arrive before the counter is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.entered, 1);
    QTest::keyClicks(edit->Host(), "Ada Lovelace");
    // "Ada" is 3 keys, the space 1 and "Lovelace" 8, which makes 12.
    EXPECT_EQ(dialog.changed, 12); // a change for each key
    QTest::mouseClick(ok->Host(), Qt::LeftButton);
    EXPECT_EQ(dialog.accepted, "Ada Lovelace");
    // The result is set although the dialog was opened with Show and no modal loop is running.
    EXPECT_EQ(dialog.ModalResult(), Dialogs::mrOk);
}

TEST_F(FormDescription, WrittenBackTheDialogNamesItsHandlers)
{
    TNameDialog dialog(nullptr);
    const std::string text = Classes::ComponentToText(&dialog);
    // The indent shows the nesting: four spaces for a property of a control directly on the
    // dialog, six for the button inside the panel. The closing newline keeps a longer handler name
    // from matching.
    for (const char *line : {"    OnEnter = NameEntered\n", "    OnChange = NameChanged\n", "      OnClick = OkClick\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing in\n" << text;
    // Read into a second dialog, it writes the same.
    TNameDialog copy(nullptr);
    // The copy already has its own controls from construction, so equal text also shows that
    // reading matched them by name and added no second set.
    Classes::ReadComponentText(text, &copy);
    EXPECT_EQ(Classes::ComponentToText(&copy), text);
}

TEST_F(FormDescription, ColoursMayBeGivenByName)
{
    TForm form(nullptr);
    Classes::ReadComponentText("object Tip: TForm\n  Color = clInfoBk\n"
                               "  object Band: TPanel\n    Color = 255\n  end\nend\n",
                               &form);
    auto *band = dynamic_cast<TPanel *>(form.FindComponent("Band"));
    ASSERT_TRUE(band);
    EXPECT_EQ(form.Color(), clInfoBk);
    // A plain number is taken as the colour value itself: 255 fills only the lowest byte, which
    // holds red.
    EXPECT_EQ(band->Color(), clRed);

    TForm other(nullptr);
    try {
        Classes::ReadComponentText("object Tip: TForm\n  Color = clNoSuchColour\nend\n", &other);
        FAIL() << "an unknown colour name was accepted";
    } catch (const std::exception &e) {
        // The message must quote the rejected name, so that whoever edits the description can find
        // it.
        EXPECT_NE(std::string(e.what()).find("clNoSuchColour"), std::string::npos) << e.what();
    }
    EXPECT_NE(other.Color(), clInfoBk);
}

TEST_F(FormDescription, AControlReadInsideALabelSitsWhereTheLabelSitsAndIsWrittenBackThere)
{
    // A label cannot hold controls: what a file nests in one goes to the label's own
    // windowed parent, keeps its place in that parent's tab order, and every later save
    // is the first one.
    TForm form(nullptr);
    Classes::ReadComponentText("object Outer: TForm\n"
                               "  object Band: TPanel\n"
                               "    object Note: TLabel\n"
                               "      object Inner: TForm\n"
                               "        object Field: TEdit\n        end\n"
                               "      end\n"
                               "      object Entry: TEdit\n      end\n"
                               "    end\n"
                               "  end\n"
                               "end\n",
                               &form);
    auto *band = dynamic_cast<TPanel *>(form.FindComponent("Band"));
    auto *inner = dynamic_cast<TForm *>(form.FindComponent("Inner"));
    auto *field = dynamic_cast<TEdit *>(form.FindComponent("Field"));
    auto *entry = dynamic_cast<TEdit *>(form.FindComponent("Entry"));
    ASSERT_TRUE(band && inner && field && entry);
    EXPECT_EQ(inner->Parent(), band);
    EXPECT_EQ(entry->Parent(), band);
    EXPECT_EQ(field->Parent(), inner);
    // The label takes no place in the tab order: Inner, nested in it, comes first with 0 and
    // Entry, read after it, gets 1.
    EXPECT_EQ(inner->TabOrder(), 0);
    EXPECT_EQ(entry->TabOrder(), 1);

    // The reference is the first save, not the literal above, because Inner is no longer nested in
    // the label once it has been read.
    const std::string first = Classes::ComponentToText(&form);
    TForm copy(nullptr);
    Classes::ReadComponentText(first, &copy);
    EXPECT_EQ(Classes::ComponentToText(&copy), first);
}

TEST_F(FormDescription, EveryWindowOfADescriptionIsTheFirstOne)
{
    // The first window proves its description by a checking read; the ones after it are
    // read without one and come out the same, handlers bound.
    TNameDialog first(nullptr);
    const std::string text = Classes::ComponentToText(&first);
    for (int i = 0; i < 2; ++i) {
        TNameDialog next(nullptr);
        EXPECT_EQ(Classes::ComponentToText(&next), text);
        next.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(next.Host()));
        auto *ok = dynamic_cast<TButton *>(next.FindComponent("OkButton"));
        ASSERT_TRUE(ok);
        // The keys are sent straight to the edit's widget, so no SetFocus is needed before them.
        QTest::keyClicks(next.NameEdit()->Host(), "Grace");
        QTest::mouseClick(ok->Host(), Qt::LeftButton);
        EXPECT_EQ(next.accepted, "Grace");
    }
}

TEST_F(FormDescription, ADescriptionThatFailsMidWayChangesNothingEveryTime)
{
    // Its panel and button read well; the edit after them names no property of an edit.
    for (int i = 0; i < 3; ++i) {
        // Each round reads the same resource into a fresh form, so anything a failed read left
        // behind for later reads would show in the second or third round.
        TForm form(nullptr);
        form.SetCaption("Untouched");
        form.SetClientWidth(200);
        try {
            Classes::ReadComponentResource(&form, "BrokenDialog.vfm");
            FAIL() << "a property of no edit was accepted";
        } catch (const EFilerError &e) {
            EXPECT_NE(std::string(e.what()).find("NoSuchProperty"), std::string::npos) << e.what();
        }
        // The panel and button read before the error must be gone from both lists: the components
        // the form owns and the controls it parents.
        EXPECT_EQ(form.ComponentCount(), 0);
        EXPECT_EQ(form.ControlCount(), 0);
        EXPECT_EQ(form.Caption(), "Untouched");
        EXPECT_EQ(form.ClientWidth(), 200);
        EXPECT_EQ(form.Name(), "");
    }
    // A window of a description that reads still reads after it.
    TNameDialog dialog(nullptr);
    EXPECT_TRUE(dialog.NameEdit());
}

TEST_F(FormDescription, MissingResourceIsAnError)
{
    TForm form(nullptr);
    // A resource that does not exist has its own exception type, distinct from the EFilerError
    // raised for one that is found but cannot be read.
    EXPECT_THROW(Classes::ReadComponentResource(&form, "NoSuchForm.vfm"), EResNotFound);
}

} // namespace
