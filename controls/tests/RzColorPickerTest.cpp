// The colour picker chosen as a user chooses: the arrow keys, clicks on the cells, the
// hovered cell's name, the rows for no colour, the default and the custom colour.
#include "controls/RzBorder.h"

#include "controls/tests/ControlTestKit.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/Classes.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using ControlTestKit::Hex;
using ControlTestKit::PressKey;
using ControlTestKit::Q;

namespace {

// Each test gets its own shown form with one picker on it and a count of OnChange calls. The form
// comes first among the fields because the picker's initialiser passes form.get() as its owner,
// which is also why the picker stays a plain pointer with no delete.
struct PickerFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzColorPicker *picker = new TRzColorPicker(form.get());
    int changes = 0;
    void SetUp() override
    {
        form->SetBounds(0, 0, 300, 400);
        picker->SetParent(form.get());
        picker->SetLeft(10);
        picker->SetTop(10);
        // The counter is hooked up before a test touches the picker, so the first selection a test
        // makes already counts.
        picker->OnChange = [this](TObject *) { ++changes; };
        form->Show();
        picker->SetFocus();
    }
    // Sends one event straight to the picker's host widget, with p in the picker's own
    // coordinates. Qt reports no causing button for a move, so the buttons held down travel
    // separately in held; that is how a hover and a drag differ here.
    void Mouse(QEvent::Type type, TPoint p, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(p.X, p.Y), QPointF(p.X, p.Y),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(picker->Host(), &e);
    }
    static TPoint Centre(const TRect &r) { return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }
    // A full click is a press with the left button held, then a release with nothing held, since
    // Qt leaves the released button out of the held set.
    void ClickAt(TPoint p)
    {
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::NoButton);
    }
};

// One arrow-key step: which optional rows are shown, the starting index, the key and the index
// expected afterwards. The cases fill it by position, so the order of the fields matters. Indexes
// from 0 up are cells, and the negative ones stand for the rows outside the grid: -1 no colour, -2
// the custom swatch, -4 the default.
struct KeyCase {
    const char *name;
    bool noColor, defaultColor, custom, system;
    int from;
    int qtKey;
    int expected;
};
// The fixture derives from plain ::testing::Test, so WithParamInterface is added to supply
// GetParam.
class PickerKeys : public PickerFixture, public ::testing::WithParamInterface<KeyCase> {};

} // namespace

TEST_P(PickerKeys, ArrowMovesTheSelection)
{
    const KeyCase &k = GetParam();
    // The rows are set before the index, so a start such as -4 or -2 is selected while its row is
    // already showing.
    picker->SetShowNoColor(k.noColor);
    picker->SetShowDefaultColor(k.defaultColor);
    picker->SetShowCustomColor(k.custom);
    picker->SetShowSystemColors(k.system);
    picker->SetSelectedIndex(k.from);
    PressKey(*picker, k.qtKey);
    EXPECT_EQ(picker->SelectedIndex(), k.expected);
}

// The grid has eight cells to a row, so Down from 5 gives 13. Standard cells end at 39 and system
// cells run from 40 to 69. Down from 34 would be 42, past the standard cells, and so lands on the
// custom swatch. Leaving the custom swatch backwards reaches the last cell shown: 69 with the
// system colours, 39 without. With both top rows shown, Up from the top row meets the default
// before no colour.
INSTANTIATE_TEST_SUITE_P(
    RzColorPicker, PickerKeys,
    ::testing::Values(KeyCase{"RightInTheGrid", false, false, false, false, 5, Qt::Key_Right, 6},
                      KeyCase{"DownInTheGrid", false, false, false, false, 5, Qt::Key_Down, 13},
                      KeyCase{"UpFromTheTopRowToDefault", true, true, false, false, 3, Qt::Key_Up, -4},
                      KeyCase{"LeftFromFirstToNoColor", true, false, false, false, 0, Qt::Key_Left, -1},
                      KeyCase{"DownFromDefaultToCellSeven", false, true, false, false, -4, Qt::Key_Down, 7},
                      KeyCase{"RightFromNoColorToDefault", true, true, false, false, -1, Qt::Key_Right, -4},
                      KeyCase{"RightFromLastStandardToSystem", false, false, true, true, 39, Qt::Key_Right, 40},
                      KeyCase{"RightFromLastStandardToCustom", false, false, true, false, 39, Qt::Key_Right, -2},
                      KeyCase{"DownFromBottomRowToCustom", false, false, true, false, 34, Qt::Key_Down, -2},
                      KeyCase{"LeftFromCustomToLastSystem", false, false, true, true, -2, Qt::Key_Left, 69},
                      KeyCase{"UpFromCustomToLastStandard", false, false, true, false, -2, Qt::Key_Up, 39}),
    CaseName::ByName());

TEST_F(PickerFixture, SelectedColorFindsTheCellOrTheCustomSwatch)
{
    picker->SetSelectedColor(clRed);
    EXPECT_EQ(picker->SelectedIndex(), 16);
    EXPECT_EQ(TRzColorPicker::CellName(16), "Red");
    EXPECT_EQ(changes, 1);
    picker->SetSelectedColor(clRed); // the same cell: no event
    EXPECT_EQ(changes, 1);
    // The same colour is looked up twice. With the system cells shown clBtnFace has a cell of its
    // own, 55; once they are hidden no cell matches, and the colour goes to the custom swatch.
    picker->SetShowSystemColors(true);
    picker->SetSelectedColor(clBtnFace);
    EXPECT_EQ(picker->SelectedIndex(), 55);
    picker->SetShowSystemColors(false);
    picker->SetSelectedColor(clBtnFace);
    EXPECT_EQ(picker->SelectedIndex(), TRzColorPicker::CustomSwatchIndex);
    // The swatch holds the resolved RGB value, not the system colour constant that was passed in.
    EXPECT_EQ(picker->CustomColor(), Graphics::ColorToRGB(clBtnFace));
    // The selections above have raised the count by now, so the check is relative. The swatch is
    // already selected at this point, yet selecting it again adds one more event, unlike the
    // repeated clRed.
    const int before = changes;
    picker->SetSelectedIndex(TRzColorPicker::CustomSwatchIndex); // the swatch always reports
    EXPECT_EQ(changes, before + 1);
    picker->SetSelectedColor(clNone);
    EXPECT_EQ(picker->SelectedIndex(), TRzColorPicker::NoColorIndex);
    EXPECT_EQ(picker->SelectedColor(), clNone);
}

TEST_F(PickerFixture, ClickSelectsTheCellAndHoverNamesIt)
{
    int clicks = 0;
    picker->OnClick = [&](TObject *) { ++clicks; };
    ClickAt(Centre(picker->CellRect(26)));
    EXPECT_EQ(picker->SelectedIndex(), 26);
    // TColor keeps red in the lowest byte, so 0x00FFFF is full red and full green: yellow.
    EXPECT_EQ(picker->SelectedColor(), 0x00FFFF);
    EXPECT_EQ(clicks, 1);
    // No button is held, so this move only makes cell 9 hot.
    Mouse(QEvent::MouseMove, Centre(picker->CellRect(9)), Qt::NoButton);
    EXPECT_EQ(picker->HotIndex(), 9);
    EXPECT_EQ(picker->HintText(), "Orange");
    const TRect r = picker->CellRect(9);
    // The hint is placed in screen coordinates, 4 pixels in from the cell's left edge and 12 below
    // its bottom.
    EXPECT_EQ(picker->HintPos(), picker->ClientToScreen(TPoint(r.Left + 4, r.Bottom + 12)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(picker->Host(), &leave);
    EXPECT_EQ(picker->HotIndex(), TRzColorPicker::NoHotIndex);
    EXPECT_EQ(picker->HintText(), "");
    // Dragging with the button held selects what is under the pointer.
    Mouse(QEvent::MouseButtonPress, Centre(picker->CellRect(0)), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Centre(picker->CellRect(1)), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Centre(picker->CellRect(1)), Qt::NoButton);
    EXPECT_EQ(picker->SelectedIndex(), 1);
    // The picture: the selected cell's square in its colour.
    QCoreApplication::processEvents();
    // Converting to RGB32 gives every pixel an opaque alpha, so the comparison depends on the
    // colour alone.
    const QImage img = picker->RenderImage().convertToFormat(QImage::Format_RGB32);
    // The drag above left cell 1 selected, so cell 26 is sampled as an ordinary cell showing its
    // own colour.
    const TPoint c = Centre(picker->CellRect(26));
    EXPECT_EQ(Hex(img.pixel(c.X, c.Y)), Hex(Q(0x00FFFF)));
}

TEST_F(PickerFixture, RowsGrowTheControlAndTakeTheirClicks)
{
    const int plain = picker->Height();
    picker->SetShowNoColor(true);
    picker->SetShowCustomColor(true);
    // A font height may be negative, hence the absolute value. With a font height of -11 a row is
    // 23 pixels, and the two rows together add 23 + 1 + 23 = 47.
    const int bh = std::abs(picker->Font().Height()) + 12;
    EXPECT_EQ(picker->Height(), plain + bh + 1 + bh);
    picker->SetSelectedColor(clBlue);
    // A row is at least 12 pixels high, so y = 6 falls inside the top one. Blue was selected first
    // so that the change to clNone shows.
    ClickAt(TPoint(picker->Width() / 2, 6));
    EXPECT_EQ(picker->SelectedColor(), clNone);
    // Below the grid without a custom row: no colour.
    picker->SetShowCustomColor(false);
    picker->SetSelectedColor(clBlue);
    // The height is read again after the custom row is hidden, so this asks about the control's
    // new last pixel line.
    EXPECT_EQ(picker->IndexAt(picker->Width() / 2, picker->Height() - 1), TRzColorPicker::NoColorIndex);
}

TEST_F(PickerFixture, TheCustomButtonTakesTheDialogsRowFromAndBackToTheCustomColours)
{
    auto *colours = new TRzCustomColors(form.get());
    TStringList lines;
    // Each entry is a name and a hexadecimal TColor; 0000FF is red, as the dialog is later seen to
    // receive it.
    lines.SetCommaText("ColorA=0000FF,ColorB=00FF00");
    colours->SetColors(lines);
    picker->SetCustomColors(colours);
    picker->SetShowCustomColor(true);
    TScriptedDialogs dialogs;
    // The scripted dialog answers with 0x123456 as the chosen colour and leaves the two other
    // values in its custom colours.
    dialogs.ExpectColorAndCustom("", 0x123456, {0x111111, 0x222222});
    // The custom row's button sits at its right end.
    TPoint button(-1, -1);
    for (int x = picker->Width() - 1; x > 0 && button.X < 0; --x)
        for (int y = picker->Height() - 1; y > picker->Height() - 40 && button.X < 0; --y)
            if (picker->IndexAt(x, y) == TRzColorPicker::CustomButtonIndex)
                button = TPoint(x - 3, y - 3);
    ASSERT_GE(button.X, 0);
    ClickAt(button);
    EXPECT_TRUE(dialogs.Done());
    // The size is asserted first because the next lines index into the list.
    ASSERT_GE(dialogs.customColorsShown.size(), 2u);
    EXPECT_EQ(dialogs.customColorsShown[0], 0x0000FF);
    EXPECT_EQ(dialogs.customColorsShown[1], 0x00FF00);
    // The dialog's values replace the old ones by position, while the names ColorA and ColorB
    // stay.
    EXPECT_EQ(colours->Colors().Get(0), "ColorA=111111");
    EXPECT_EQ(colours->Colors().Get(1), "ColorB=222222");
    EXPECT_EQ(picker->CustomColor(), 0x123456);
    EXPECT_EQ(picker->SelectedIndex(), TRzColorPicker::CustomSwatchIndex);
    delete colours;
    EXPECT_EQ(picker->CustomColors(), nullptr) << "a freed list is let go";
}

// ---------------------------------------------------------------- dropped down from the colour edit

#include "controls/RzEdit.h"
#include "controls/RzPopups.h"

#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {
// A shown form with a focused colour edit. The edit's Picker is non-null only while the picker is
// dropped down, which the tests use to tell whether it is open.
struct DropFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzColorEdit *edit = new TRzColorEdit(form.get());
    int changes = 0;
    void SetUp() override
    {
        form->SetBounds(0, 0, 300, 300);
        edit->SetParent(form.get());
        edit->SetBounds(20, 20, 120, 22);
        edit->OnChange = [this](TObject *) { ++changes; };
        form->Show();
        edit->SetFocus();
    }
    // Runs Act on the picker once it shows; a picker still open after it is cancelled.
    void WhileOpen(std::function<void(TRzColorPicker &)> Act)
    {
        QTimer::singleShot(0, edit->Host(), [this, Act] {
            ASSERT_NE(edit->Picker, nullptr);
            TCustomForm *window = edit->Picker->ParentForm();
            ASSERT_NE(window, nullptr);
            Act(*edit->Picker);
            // Bound to the window: it goes when the window goes.
            QTimer::singleShot(0, window->Host(), [window] {
                // This runs one turn after Act, when a choice made there has already set a modal
                // result. If there is none, the failure is recorded and the window is cancelled,
                // because otherwise the key press that opened it would never return.
                if (window->Modal() && window->ModalResult() == Dialogs::mrNone) {
                    ADD_FAILURE() << "the picker is still open";
                    window->SetModalResult(Dialogs::mrCancel);
                }
            });
        });
    }
};
} // namespace

TEST_F(DropFixture, KeyboardChoiceInTheDroppedPicker)
{
    edit->SetSelectedColor(clRed); // cell 16
    bool pressedWhileOpen = false;
    WhileOpen([&](TRzColorPicker &p) {
        pressedWhileOpen = edit->DropButtonDown();
        EXPECT_EQ(p.SelectedIndex(), 16);
        EXPECT_TRUE(p.PopupMode);
        // From 16, Right gives 17 and Down adds a row of eight, giving 25. The edit reports a
        // single change for the whole sequence, so moving about in the picker does not count;
        // Return hands the colour over.
        PressKey(p, Qt::Key_Right);
        PressKey(p, Qt::Key_Down);
        PressKey(p, Qt::Key_Return);
    });
    PressKey(*edit, Qt::Key_F4);
    EXPECT_TRUE(pressedWhileOpen) << "the drop button stays down while the picker is open";
    EXPECT_EQ(edit->SelectedColor(), TRzColorPicker::CellColor(25));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Picker, nullptr);
    EXPECT_FALSE(edit->DropButtonDown());
}

TEST_F(DropFixture, MouseChoiceAndEscape)
{
    WhileOpen([](TRzColorPicker &p) {
        const TRect r = p.CellRect(13);
        const QPointF at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p.Host(), &press);
        QCoreApplication::sendEvent(p.Host(), &release);
    });
    // Alt+Down opens the picker just as F4 does.
    PressKey(*edit, Qt::Key_Down, QString(), Qt::AltModifier);
    EXPECT_EQ(edit->SelectedColor(), clBlue);
    EXPECT_EQ(changes, 1);
    // The first picker has closed by now, so this timer meets the second one. Right moves the
    // selection inside the picker, but Escape drops it, and the count stays at the 1 from the
    // mouse choice.
    WhileOpen([](TRzColorPicker &p) {
        PressKey(p, Qt::Key_Right);
        PressKey(p, Qt::Key_Escape);
    });
    PressKey(*edit, Qt::Key_F4);
    EXPECT_EQ(edit->SelectedColor(), clBlue) << "cancelled: nothing changes";
    EXPECT_EQ(changes, 1);
}

// A click beside the dropped picker, on the edit's window, as the window system brings it:
// the picker closes and the colour stays.
TEST_F(DropFixture, AClickBesideTheDroppedPickerClosesItAndKeepsTheColour)
{
    edit->SetSelectedColor(clRed);
    bool open = false;
    WhileOpen([&](TRzColorPicker &) {
        open = true;
        // The click goes to the native window handle, not to a widget, so Qt routes it as it would
        // real input while the picker is open. The point (280, 280) is inside the 300 by 300 form
        // and well clear of the edit.
        QTest::mouseClick(form->Host()->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(280, 280));
    });
    PressKey(*edit, Qt::Key_F4);
    EXPECT_TRUE(open);
    EXPECT_EQ(edit->Picker, nullptr) << "the picker is closed";
    EXPECT_EQ(edit->SelectedColor(), clRed);
    // Setting the colour from code raises no OnChange on the edit, so the count is still zero
    // here.
    EXPECT_EQ(changes, 0);
}

TEST(RzColorEditStreaming, CustomColoursAndDialogOptionsReachTheDroppedPicker)
{
    // The reader creates objects from the class names in the text, so the classes must be
    // registered before it runs.
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    TForm form(nullptr);
    Classes::ReadComponentText(R"(object Form: TForm
  Width = 300
  Height = 300
  object Colours: TRzCustomColors
  end
  object Edit: TRzColorEdit
    Left = 20
    Top = 20
    Width = 120
    Height = 22
    CustomColors = Colours
    ColorDlgOptions = [cdFullOpen, cdAnyColor]
  end
end
)",
                               &form);
    auto *edit = dynamic_cast<TRzColorEdit *>(form.FindComponent("Edit"));
    ASSERT_TRUE(edit);
    // The text names the list only as Colours; reading turns that name into a pointer to the
    // component on the same form.
    EXPECT_EQ(edit->CustomColors(), form.FindComponent("Colours"));
    EXPECT_EQ(edit->ColorDlgOptions, ColorDialogSet::cdFullOpen | ColorDialogSet::cdAnyColor);
    // Writing the form back must give the reference by name and the options as a set again, so the
    // text survives a round trip.
    const std::string written = Classes::ComponentToText(&form);
    EXPECT_NE(written.find("CustomColors = Colours"), std::string::npos) << written;
    EXPECT_NE(written.find("ColorDlgOptions = [cdFullOpen, cdAnyColor]"), std::string::npos) << written;
    TRzColorEdit plain(nullptr);
    EXPECT_EQ(Classes::ComponentToText(&plain).find("ColorDlgOptions"), std::string::npos) << "the default is not stored";
    form.Show();
    edit->SetFocus();
    bool seen = false;
    // Queued before F4 for the same reason as in WhileOpen: it runs while the key press is still
    // waiting. Escape then closes the picker and lets that call return, and seen proves that the
    // checks were reached.
    QTimer::singleShot(0, edit->Host(), [&] {
        ASSERT_NE(edit->Picker, nullptr);
        seen = true;
        EXPECT_EQ(edit->Picker->CustomColors(), edit->CustomColors());
        EXPECT_EQ(edit->Picker->ColorDlgOptions, edit->ColorDlgOptions);
        PressKey(*edit->Picker, Qt::Key_Escape);
    });
    PressKey(*edit, Qt::Key_F4);
    EXPECT_TRUE(seen);
    form.Hide();
}
