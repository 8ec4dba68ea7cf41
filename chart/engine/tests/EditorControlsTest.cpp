// The small controls of the editor pages used as a person uses them: the colour button
// opens the colour dialog (scripted) from the keyboard and the mouse and changes the
// colour it is linked to; the flat drop-down list is reached by Tab and chosen by keys;
// both come from a form description.
#include "chart/engine/TeCanvas.h"

#include "platform/Classes.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the editor pages' colour button and flat drop-down list with simulated keys and clicks,
// and checks the result in pixels, linked properties and events. The fixture's tests build
// controls with Make on a form the fixture owns and call Show before they send input or read
// painted pixels; the colour swatch is probed at the centre of SymbolRect. Colour dialogs are
// answered by a TScriptedDialogs, whose answers are queued before the input that asks for them and
// used in that order. The last two tests call the colour-editing functions directly, without a
// form, and work on one global list of custom colours.
TPoint Centre(const TRect &R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

// The colour a pixel of the control has on the screen, once pending events are handled: what
// the window last painted there, not the control drawn again for the question.
TColor ScreenPixel(TControl &Control, int X, int Y)
{
    // Without this pass a repaint requested just before would still be waiting, and the grab would
    // return the earlier picture.
    QCoreApplication::processEvents();
    QWidget *window = Control.Host()->window();
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    // The grab covers the whole window, so the control's own coordinates have to be moved by its
    // place in that window.
    const QPoint at = Control.Host()->mapTo(window, QPoint(X, Y));
    const QRgb p = shot.pixel(at);
    // QRgb keeps red in the high colour byte, TColor in the low one, so the parts are repacked and
    // alpha is dropped: 0xFF0000FF, opaque blue, becomes 0xFF0000, which is clBlue.
    return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

struct EditorControls : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TChartPen pen;
    EditorControls()
    {
        // The form description test names its controls by class, so the classes have to be
        // registered before the text is read. This runs again for each test of the fixture.
        TeCanvas::RegisterEditorControls();
        form->SetBounds(0, 0, 320, 160);
    }
    ~EditorControls() override { form->Hide(); }
    // ASSERT_TRUE needs a function that returns void. On failure it leaves only Show: the failure
    // is recorded, but the calling test goes on.
    void Show() { ASSERT_TRUE(UserInput::ShowActive(*form)); }
    template <typename T>
    T *Make(int Left, int Top)
    {
        auto *c = new T(form.get());
        c->SetParent(form.get());
        c->SetLeft(Left);
        c->SetTop(Top);
        return c;
    }
};

TEST_F(EditorControls, SymbolAreaIsAtTheRightOverTheMiddleHalf)
{
    auto *b = Make<TTeeButton>(10, 10);
    // Make sets only the position, so this is the size the button gives itself.
    EXPECT_EQ(b->Width(), 75);
    EXPECT_EQ(b->Height(), 25);
    EXPECT_EQ(b->SymbolRect(), TRect(56, 7, 69, 19));
    b->SetBounds(10, 10, 120, 40);
    // Both areas run from 19 to 6 pixels short of the right edge: 75 - 19 = 56 and 75 - 6 = 69,
    // then 120 - 19 = 101 and 120 - 6 = 114. Vertically a height of 40 leaves a quarter, 10, free
    // above and below; 25 does not divide evenly and gives 7 to 19.
    EXPECT_EQ(b->SymbolRect(), TRect(101, 40 - 30, 114, 30));
}

TEST_F(EditorControls, ColorButtonEditsTheLinkedPropertyFromSpaceAndClick)
{
    pen.SetColor(clRed);
    auto *b = Make<TButtonColor>(10, 10);
    b->SetCaption("&Color...");
    b->LinkProperty(&pen, "Color");
    int clicks = 0;
    b->OnClick = [&](TObject *) { ++clicks; };
    Show();
    const TPoint swatch = Centre(b->SymbolRect());
    EXPECT_EQ(UserInput::ShownPixel(*b, swatch.X, swatch.Y), clRed);

    TScriptedDialogs dialogs;
    dialogs.ExpectColor("", clBlue);
    b->SetFocus();
    // Space presses the focused button: the dialog answers clBlue, the link writes it to the pen,
    // and OnClick follows once.
    UserInput::Key(Qt::Key_Space);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(pen.Color(), clBlue);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UserInput::ShownPixel(*b, swatch.X, swatch.Y), clBlue);

    // Cancelled, or the same colour chosen again: nothing changes and no click follows.
    dialogs.ExpectColor("", clLime, false);
    UserInput::Click(*b);
    // The pen is already clBlue, so accepting clBlue is a choice without a change. The cancelled
    // answer was clLime so that it would show in the pen if cancelling had no effect.
    dialogs.ExpectColor("", clBlue);
    UserInput::Click(*b);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(pen.Color(), clBlue);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EditorControls, ColorButtonShowsTheLinkedSystemColourAsRgb)
{
    pen.SetColor(clWindow);
    auto *b = Make<TButtonColor>(10, 10);
    b->LinkProperty(&pen, "Color");
    // clWindow names a system colour instead of holding red, green and blue parts, so the expected
    // value has to be resolved first.
    EXPECT_EQ(b->CurrentColor(), Graphics::ColorToRGB(clWindow));
    // A name the object does not publish links no property: the kept colour shows.
    b->LinkProperty(&pen, "NoSuchColor");
    EXPECT_FALSE(b->Info().has_value());
    // No colour was set on the button itself, so the one it kept is still clNone.
    EXPECT_EQ(b->CurrentColor(), clNone);
}

TEST_F(EditorControls, UnlinkedColorButtonKeepsItsOwnColour)
{
    auto *b = Make<TButtonColor>(10, 10);
    b->SetCurrentColor(clYellow);
    Show();
    TScriptedDialogs dialogs;
    dialogs.ExpectColor("", clFuchsia);
    UserInput::Click(*b);
    // With no property linked, the dialog's choice is stored in the button itself.
    EXPECT_EQ(b->CurrentColor(), clFuchsia);
    const TPoint swatch = Centre(b->SymbolRect());
    EXPECT_EQ(UserInput::ShownPixel(*b, swatch.X, swatch.Y), clFuchsia);
}

TEST_F(EditorControls, ColourFromOnGetColorWinsAndNoneShowsNoSwatch)
{
    auto *b = Make<TButtonColor>(10, 10);
    b->SetCurrentColor(clYellow);
    TColor shown = clNone;
    // Captures by reference, so the test changes the handler's answer by assigning to shown.
    b->OnGetColor = [&] { return shown; };
    Show();
    const TRect s = b->SymbolRect();
    const TPoint swatch = Centre(s);
    // A pixel three to the left of the swatch, in the same row, gives the button's face colour
    // without assuming a particular value for it.
    const TColor face = UserInput::ShownPixel(*b, s.Left - 3, swatch.Y);
    // The handler's clNone hides the swatch although the button holds clYellow: the kept colour is
    // no fallback while a handler is set.
    EXPECT_EQ(UserInput::ShownPixel(*b, swatch.X, swatch.Y), face);
    EXPECT_EQ(UserInput::ShownPixel(*b, s.Left, swatch.Y), face) << "no outline either";
    shown = clGreen;
    // Assigning to shown tells the button nothing, so the repaint has to be asked for.
    b->Repaint();
    EXPECT_EQ(UserInput::ShownPixel(*b, swatch.X, swatch.Y), clGreen);
    // The column s.Left belongs to the outline, the centre to the fill, so the two are checked
    // apart.
    EXPECT_EQ(UserInput::ShownPixel(*b, s.Left, swatch.Y), clBlack);
    // Disabled: the swatch stays, its outline goes.
    b->SetEnabled(false);
    EXPECT_EQ(UserInput::ShownPixel(*b, swatch.X, swatch.Y), clGreen);
    EXPECT_NE(UserInput::ShownPixel(*b, s.Left, swatch.Y), clBlack);
}

// A button linked again while it shows (an editor page binding its buttons to the object it
// shows) shows the newly linked colour on the screen with the page's next paint.
TEST_F(EditorControls, ColorButtonLinkedAgainWhileShownShowsTheNewColour)
{
    TChartPen first, second;
    first.SetColor(clRed);
    second.SetColor(clBlue);
    auto *b = Make<TButtonColor>(10, 10);
    b->LinkProperty(&first, "Color");
    Show();
    const TPoint swatch = Centre(b->SymbolRect());
    // Read from the screen, because the point is that linking alone brings about the repaint;
    // drawing the control afresh for the check would hide a missing one.
    EXPECT_EQ(ScreenPixel(*b, swatch.X, swatch.Y), clRed);
    b->LinkProperty(&second, "Color");
    EXPECT_EQ(ScreenPixel(*b, swatch.X, swatch.Y), clBlue);
    // Unlinking first makes clLime the button's own colour, so linking again has to override a
    // kept colour as well as an earlier link.
    b->LinkProperty(nullptr, "");
    b->SetCurrentColor(clLime);
    b->LinkProperty(&first, "Color");
    EXPECT_EQ(ScreenPixel(*b, swatch.X, swatch.Y), clRed);
}

TEST_F(EditorControls, FlatComboIsReachedByTabAndChosenByKeys)
{
    auto *b = Make<TButtonColor>(10, 10);
    auto *combo = Make<TComboFlat>(10, 60);
    TObject red, green, blue;
    combo->AddItem("Red", &red);
    combo->AddItem("Green", &green);
    combo->AddItem("Blue", &blue);
    std::vector<std::string> changes;
    combo->OnChange = [&](TObject *) { changes.push_back(combo->SelectedText()); };
    // Adding items selects none of them: the index stays -1, with empty text and no object.
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->SelectedText(), "");
    EXPECT_EQ(combo->SelectedObject(), nullptr);
    Show();
    b->SetFocus();
    UserInput::Key(Qt::Key_Tab);
    EXPECT_EQ(UserInput::FocusControl(), combo);
    // From no selection, Down goes to the first item.
    UserInput::Key(Qt::Key_Down);
    EXPECT_EQ(combo->SelectedText(), "Red");
    // A letter key jumps to the item that begins with it, here from index 0 straight to 2.
    UserInput::Key(Qt::Key_B);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->SelectedObject(), &blue);
    // Two entries only: adding the items and taking the focus raised no change, and the jump to
    // Blue did not stop at Green.
    EXPECT_EQ(changes, (std::vector<std::string>{"Red", "Blue"}));
}

TEST_F(EditorControls, FlatComboIsOutlinedFlatUntilFocused)
{
    auto *b = Make<TButtonColor>(10, 10);
    auto *combo = Make<TComboFlat>(10, 60);
    combo->AddItem("Red");
    Show();
    // The focus is parked on the button, since a focused combo paints its own frame and the flat
    // look could not be read.
    b->SetFocus();
    const int w = combo->Width(), h = combo->Height();
    const TColor face = Graphics::ColorToRGB(clBtnFace), window = Graphics::ColorToRGB(clWindow);
    // The column where the flat outline meets the drop-down button, worked out from the system's
    // button width because that differs between systems.
    const int buttonLeft = w - Forms::GetSystemMetrics(Forms::TSystemMetric::SM_CXSIZE) - 2;
    EXPECT_FALSE(combo->MouseInside());
    EXPECT_EQ(UserInput::ShownPixel(*combo, 0, h / 2), face);
    EXPECT_EQ(UserInput::ShownPixel(*combo, 1, h / 2), face);
    // Sampled a third of the way along, well clear of the drop-down button at the right.
    EXPECT_EQ(UserInput::ShownPixel(*combo, w / 3, 0), face);
    EXPECT_EQ(UserInput::ShownPixel(*combo, buttonLeft, h / 2), window);
    EXPECT_EQ(UserInput::ShownPixel(*combo, w - 2, h / 2), window);
    combo->SetFocus();
    EXPECT_TRUE(combo->Focused());
    EXPECT_NE(UserInput::ShownPixel(*combo, buttonLeft, h / 2), window) << "the focused combo shows its own frame";
}

TEST_F(EditorControls, ControlsComeFromAFormDescription)
{
    const char *text = "object Page: TForm\n"
                       "  object Color1: TButtonColor\n"
                       "    Left = 8\n"
                       "    Top = 8\n"
                       "    Caption = 'C&olor...'\n"
                       "  end\n"
                       "  object Style1: TComboFlat\n"
                       "    Left = 8\n"
                       "    Top = 40\n"
                       "    DropDownWidth = 200\n"
                       "  end\n"
                       "end\n";
    TForm page(nullptr);
    Classes::ReadComponentText(text, &page);
    auto *button = dynamic_cast<TButtonColor *>(page.FindComponent("Color1"));
    auto *combo = dynamic_cast<TComboFlat *>(page.FindComponent("Style1"));
    // The cast also gives null for a component of another class, so these two checks cover both
    // the name and the type before the pointers are used.
    ASSERT_NE(button, nullptr);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(button->Caption(), "C&olor...");
    // The text gives no sizes, so this height and those of the combo below are the controls' own
    // defaults.
    EXPECT_EQ(button->Height(), 25);
    EXPECT_EQ(combo->Style(), StdCtrls::csDropDownList);
    EXPECT_EQ(combo->Height(), 21);
    EXPECT_EQ(combo->ItemHeight(), 13);
    EXPECT_EQ(combo->DropDownWidth(), 200);
    const std::string written = Classes::ComponentToText(&page);
    EXPECT_NE(written.find("DropDownWidth = 200"), std::string::npos) << written;
    // A width equal to the combo's own counts as the default and is left out of the text, while
    // the 200 above had to be written.
    combo->SetDropDownWidth(combo->Width());
    EXPECT_EQ(Classes::ComponentToText(&page).find("DropDownWidth"), std::string::npos)
        << "a list as wide as the combo writes no width";
}

TEST(EditColor, CancelKeepsTheColourAndTheSameChoiceIsNoChange)
{
    TScriptedDialogs dialogs;
    // Three answers, used in order: the cancelled one returns the clGreen passed in, the second
    // returns clNavy, and the third repeats the colour c already holds, so it reports no change.
    dialogs.ExpectColor("", clRed, false).ExpectColor("", clNavy).ExpectColor("", clNavy);
    EXPECT_EQ(TeCanvas::EditColor(nullptr, clGreen), clGreen);
    EXPECT_EQ(TeCanvas::EditColor(nullptr, clGreen), clNavy);
    TColor c = clNavy;
    EXPECT_FALSE(TeCanvas::EditColorChanged(nullptr, c));
    EXPECT_EQ(c, clNavy);
}

TEST(EditColor, TheDialogsCustomColoursAreOfferedAgainNextTime)
{
    // The list is global and outlives a test, so it is emptied here for a known start and again at
    // the end for the tests that follow.
    TeCanvas::CustomColorList().clear();
    TScriptedDialogs dialogs;
    const std::vector<std::int32_t> mine{RGB(1, 2, 3), RGB(200, 100, 50)};
    // the user defines two custom colours and picks one of them
    dialogs.ExpectColorAndCustom("", RGB(1, 2, 3), mine);
    EXPECT_EQ(TeCanvas::EditColor(nullptr, clGreen), RGB(1, 2, 3));
    EXPECT_TRUE(dialogs.customColorsShown.empty());
    EXPECT_EQ(TeCanvas::CustomColorList(), (std::vector<TColor>{RGB(1, 2, 3), RGB(200, 100, 50)}));

    // the next dialog shows them; changing the row and then cancelling still keeps the row
    const std::vector<std::int32_t> changed{RGB(9, 9, 9)};
    dialogs.ExpectColorAndCustom("", clRed, changed, false);
    TColor c = clGreen;
    // The result speaks of the colour only: it is false after the cancel, although the custom list
    // has changed.
    EXPECT_FALSE(TeCanvas::EditColorChanged(nullptr, c));
    EXPECT_EQ(dialogs.customColorsShown, mine);
    EXPECT_EQ(TeCanvas::CustomColorList(), (std::vector<TColor>{RGB(9, 9, 9)}));

    // a dialog that does not touch the row leaves it as it was
    dialogs.ExpectColor("", clRed);
    EXPECT_EQ(TeCanvas::EditColor(nullptr, clGreen), clRed);
    // This dialog was offered the row left by the cancelled one, not the first two colours.
    EXPECT_EQ(dialogs.customColorsShown, changed);
    EXPECT_EQ(TeCanvas::CustomColorList(), (std::vector<TColor>{RGB(9, 9, 9)}));
    EXPECT_TRUE(dialogs.Done());
    TeCanvas::CustomColorList().clear();
}

} // namespace
