// The pen editor opened from its button, driven by keys and the mouse, and the small
// routines the editors share.
#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Opens the pen editor from its button or directly, and steers it from inside its modal loop. A
// test queues a script with WhilePenDialogShown and only then opens the dialog; the script finds
// it through this function, which gives null when the active modal window is some other control.
// The fixture's counters record what the pen and the button report. Later tests read drawing from
// a recording canvas or a grabbed image, and the rest cover form embedding, list and cursor
// helpers, and fields bound to filter properties, mostly without a modal dialog.
TPenDialog *ShownPenDialog()
{
    return dynamic_cast<TPenDialog *>(TControl::FromHost(QApplication::activeModalWidget()));
}

// Runs the script inside the editor's modal loop; what it leaves open is cancelled.
void WhilePenDialogShown(const std::function<void(TPenDialog &)> &Act)
{
    // The zero timer fires once events are processed, which is normally in the dialog's own loop.
    // Act is copied because this function has returned by then.
    QTimer::singleShot(0, [Act] {
        TPenDialog *d = ShownPenDialog();
        ASSERT_TRUE(d);
        // Simulated keys and clicks need a window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d->Host()));
        Act(*d);
        // A script that pressed OK or Cancel has already set a result, and that one is kept.
        // Otherwise the dialog is cancelled here, since the modal call would not return and the
        // test would hang.
        if (d->Modal() && d->ModalResult() == Dialogs::mrNone)
            d->SetModalResult(Dialogs::mrCancel);
    });
}

void PenClick(TControl *Control) { QTest::mouseClick(Control->Host(), Qt::LeftButton); }

// Replaces the text of an edit as the user does: select all, type.
void Type(TControl *Edit, const char *Text)
{
    // Each character arrives as its own key event, so a handler that applies changes at once also
    // sees the partial text.
    QTest::keyClick(Edit->Host(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Edit->Host(), Text);
}

// The pen is not linked to the button in SetUp, so a test can first give it the state the dialog
// should open with.
class PenEditor : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 200);
        button = new TButtonPen(form.get());
        button->SetParent(form.get());
        button->OnClick = [this](TObject *) { ++clicks; };
        // Colour and width are set before OnChange is attached, so changes is still 0 when the
        // test body starts.
        pen.SetColor(clRed);
        pen.SetWidth(2);
        pen.OnChange = [this](TObject *Sender) {
            ++changes;
            // Overwritten by each notice, so it tells only who sent the latest one.
            senderWasDialog = dynamic_cast<TPenDialog *>(Sender) != nullptr;
        };
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Host()));
    }
    TScriptedDialogs dialogs;
    std::unique_ptr<TForm> form;
    TButtonPen *button = nullptr;
    TChartPen pen;
    int clicks = 0;
    int changes = 0;
    bool senderWasDialog = false;
};

TEST_F(PenEditor, ButtonOpensTheEditorAndOkKeepsTheTypedWidthAndPickedStyle)
{
    button->LinkPen(&pen);
    WhilePenDialogShown([](TPenDialog &d) {
        EXPECT_EQ(d.Caption(), "Border Editor");
        EXPECT_TRUE(d.CBVisible()->Checked());
        EXPECT_EQ(d.CBStyle()->Items().Count(), 6); // "Small Dots" added for a chart pen
        EXPECT_EQ(d.CBStyle()->Items().Get(5), "Small Dots");
        EXPECT_EQ(d.SEWidth()->Text(), "2");
        Type(d.SEWidth(), "5");
        d.CBStyle()->SetFocus();
        QTest::keyClick(d.CBStyle()->Host(), Qt::Key_Down); // Solid -> Dash
        PenClick(d.Control("BOk"));
    });
    // Blocks until the dialog closes; the queued script runs within this call, and the checks
    // below see the final pen.
    PenClick(button);
    EXPECT_EQ(pen.Width(), 5);
    EXPECT_EQ(pen.Style(), Graphics::psDash);
    EXPECT_EQ(clicks, 1); // OnClick only after OK
    EXPECT_EQ(button->Dialog(), nullptr);
}

TEST_F(PenEditor, CancelRestoresEveryPropertyAndTellsTheOwnerOnce)
{
    button->LinkPen(&pen);
    WhilePenDialogShown([this](TPenDialog &d) {
        PenClick(d.CBVisible());
        EXPECT_FALSE(pen.Visible()); // applied at once, so the chart shows it
        Type(d.SEWidth(), "7");
        d.CBEndStyle()->SetFocus();
        QTest::keyClick(d.CBEndStyle()->Host(), Qt::Key_Down);
        EXPECT_EQ(pen.EndStyle(), TeCanvas::esSquare);
        // Forgets the notices from the edits above, so only those caused by cancelling are
        // counted.
        changes = 0;
        QTest::keyClick(d.Host(), Qt::Key_Escape);
    });
    PenClick(button);
    EXPECT_TRUE(pen.Visible());
    EXPECT_EQ(pen.Width(), 2);
    EXPECT_EQ(pen.EndStyle(), TeCanvas::esRound);
    EXPECT_EQ(pen.Color(), clRed);
    // Accepts one notice or more; the flag on the next line belongs to the last of them.
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(senderWasDialog);
    // A cancelled edit does not reach the button's OnClick, unlike one closed with OK.
    EXPECT_EQ(clicks, 0);
}

TEST_F(PenEditor, CancelWithoutChangesCallsNoChangeHandler)
{
    button->LinkPen(&pen);
    WhilePenDialogShown([](TPenDialog &d) { PenClick(d.Control("BCancel")); });
    PenClick(button);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(pen.Width(), 2);
}

TEST_F(PenEditor, SmallDotsOpenWithTheSpaceEnabledAndSolidClearsThem)
{
    pen.SetSmallDots(true);
    pen.SetSmallSpace(3);
    button->LinkPen(&pen);
    WhilePenDialogShown([this](TPenDialog &d) {
        EXPECT_EQ(d.CBStyle()->ItemIndex(), 5);
        // With small dots chosen, the width box is disabled and the space box enabled; picking
        // Solid below swaps the two.
        EXPECT_FALSE(d.SEWidth()->Enabled());
        EXPECT_TRUE(d.ESpace()->Enabled());
        EXPECT_EQ(d.UDSpace()->Position(), 3);
        Type(d.ESpace(), "4");
        EXPECT_EQ(pen.SmallSpace(), 4);
        d.CBStyle()->SetFocus();
        // Home jumps to the first item, Solid, which must clear the small dots as well as set the
        // style.
        QTest::keyClick(d.CBStyle()->Host(), Qt::Key_Home);
        EXPECT_FALSE(pen.SmallDots());
        EXPECT_EQ(pen.Style(), Graphics::psSolid);
        EXPECT_TRUE(d.SEWidth()->Enabled());
        EXPECT_FALSE(d.ESpace()->Enabled());
        PenClick(d.Control("BOk"));
    });
    PenClick(button);
    EXPECT_FALSE(pen.SmallDots());
}

TEST_F(PenEditor, PlainPenHasNoVisibleBoxNoSmallDotsAndIgnoresTheSpace)
{
    TPen plain;
    plain.SetWidth(3);
    WhilePenDialogShown([&plain](TPenDialog &d) {
        EXPECT_FALSE(d.CBVisible()->Visible());
        EXPECT_EQ(d.CBStyle()->Items().Count(), 5);
        // Enabled by hand so that the typed text reaches the handler although a plain pen has no
        // space to store; the width typed next must still work.
        d.ESpace()->SetEnabled(true);
        Type(d.ESpace(), "5");
        Type(d.SEWidth(), "4");
        EXPECT_EQ(plain.Width(), 4);
        PenClick(d.Control("BCancel"));
    });
    // Creating the dialog does not show it, so the script queued above waits until ShowModal runs
    // the event loop.
    auto dialog = TeePenDlg::CreatePenDialog(form.get(), &plain);
    EXPECT_EQ(dialog->Owner(), form.get());
    EXPECT_EQ(dialog->Position(), Forms::poOwnerFormCenter);
    EXPECT_EQ(dialog->ShowModal(), Dialogs::mrCancel);
    // The 4 typed in the script was applied at once, and Cancel put the original 3 back.
    EXPECT_EQ(plain.Width(), 3);
}

TEST_F(PenEditor, ColourButtonStoresThePickedColourInThePen)
{
    button->LinkPen(&pen);
    dialogs.ExpectColor("", clBlue);
    WhilePenDialogShown([](TPenDialog &d) {
        EXPECT_EQ(d.BColor()->CurrentColor(), clRed);
        PenClick(d.BColor());
        PenClick(d.Control("BOk"));
    });
    PenClick(button);
    EXPECT_EQ(pen.Color(), clBlue);
}

TEST_F(PenEditor, HiddenColourButtonAndButtonWithoutPen)
{
    button->HideColor = true;
    button->LinkPen(&pen);
    // The script presses nothing, so the helper cancels the dialog and clicks stays 0; the click
    // without a pen further down makes it 1.
    WhilePenDialogShown([](TPenDialog &d) { EXPECT_FALSE(d.BColor()->Visible()); });
    PenClick(button);
    button->LinkPen(nullptr);
    PenClick(button); // no dialog: the plain click
    EXPECT_EQ(clicks, 1);
}

// A pen button linked to another pen while it shows (an editor page showing another part)
// shows the new pen's sample on the screen with the next paint.
TEST_F(PenEditor, ButtonLinkedAgainWhileShownShowsTheNewPen)
{
    // Reads the pixel from the screen rather than rendering the button anew, because a fresh
    // rendering would show the new pen even if no repaint had been asked for.
    const auto screenPixel = [this](int X, int Y) {
        QCoreApplication::processEvents();
        QWidget *window = form->Host()->window();
        const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
        const QRgb p = shot.pixel(button->Host()->mapTo(window, QPoint(X, Y)));
        // A TColor keeps red in the lowest byte and blue in the third, the reverse of QRgb, so the
        // channels are put together by hand.
        return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
    };
    TChartPen other;
    other.SetColor(clBlue);
    other.SetWidth(2);
    button->LinkPen(&pen);
    // the sample's line, from 17 to 6 pixels off the right edge across the middle
    const int x = button->Width() - 11, y = button->Height() / 2;
    EXPECT_EQ(screenPixel(x, y), clRed);
    // Nothing else asks for a paint here, so linking must do it or the old red line would stay on
    // the screen.
    button->LinkPen(&other);
    EXPECT_EQ(screenPixel(x, y), clBlue);
    button->LinkPen(&pen);
    EXPECT_EQ(screenPixel(x, y), clRed);
}

TEST_F(PenEditor, WidePenSampleIsDrawnAtWidthSixAndThePenKeepsItsWidth)
{
    pen.SetWidth(10);
    button->LinkPen(&pen);
    // Setting the width to 10 raised a notice of its own; from here on, drawing must raise none.
    changes = 0;
    TRecordingCanvas recorder;
    TTeeCanvas3D canvas;
    canvas.AttachCanvas(&recorder);
    button->DrawSymbol(canvas);
    EXPECT_EQ(pen.Width(), 10);
    EXPECT_EQ(changes, 0);
    // Guards against an empty pass: with no line recorded, the checks inside the loop would not
    // run at all.
    bool drew = false;
    for (const auto &r : recorder.Records())
        if (r.Op == "LineTo") {
            drew = true;
            EXPECT_EQ(r.PenWidth, 6);
            EXPECT_EQ(r.Args, (std::vector<int>{button->Width() - 6, button->Height() / 2}));
        }
    EXPECT_TRUE(drew);
}

TEST_F(PenEditor, StyleItemsDrawTheirSampleInAColourThatShowsOnTheSelection)
{
    // The pen gets the colour of the selection bar, the case where a sample drawn in the pen's own
    // colour would vanish.
    pen.SetColor(Graphics::ColorToRGB(clHighlight));
    auto dialog = TeePenDlg::CreatePenDialog(form.get(), &pen);
    TRecordingCanvas recorder;
    // Item 1 is the dashed style, and the last argument draws it as selected.
    dialog->CBStyleDrawItem(recorder, 1, TRect(0, 0, 100, 15), true);
    bool line = false;
    for (const auto &r : recorder.Records())
        if (r.Op == "LineTo") {
            line = true;
            EXPECT_EQ(r.PenStyle, Graphics::psDash);
            // White is expected on the selection, or black when the selection itself is white.
            EXPECT_EQ(r.PenColor, Graphics::ColorToRGB(clHighlight) == clWhite ? clBlack : clWhite);
        }
    EXPECT_TRUE(line);
}

// The style combo is owner-drawn: its face shows the chosen style's sample line in the
// pen's colour, solid as a whole line and dotted with gaps.
struct StyleSampleCase {
    const char *name;
    int index;
    // Both ends are included. Solid needs exactly 28, while a maximum of 27 for Dash demands at
    // least one gap.
    int minRed, maxRed; // red pixels along the 28-pixel sample
};

class PenStyleSamples : public testing::TestWithParam<StyleSampleCase> {};

TEST_P(PenStyleSamples, FaceDrawsTheSampleOfTheChosenStyle)
{
    const StyleSampleCase &c = GetParam();
    TForm owner(nullptr);
    TPen plain;
    plain.SetColor(clRed);
    // The case's index serves both as the pen style and as the expected combo row, so the two must
    // be numbered alike.
    plain.SetStyle(static_cast<TPenStyle>(c.index)); // the dialog selects the pen's style
    auto dialog = TeePenDlg::CreatePenDialog(&owner, &plain);
    TComboFlat *combo = dialog->CBStyle();
    EXPECT_EQ(combo->Style(), StdCtrls::csOwnerDrawFixed);
    EXPECT_EQ(combo->ItemHeight(), 15);
    // Shown without a modal loop, so no script is needed and the test can grab the combo directly.
    dialog->Show();
    ASSERT_EQ(combo->ItemIndex(), c.index);
    const QImage image = combo->Host()->grab().toImage();
    const TRect r = combo->FaceItemRect();
    const int y = r.Top + 8;
    int red = 0;
    // Runs over columns 2 to 29 from the item's left edge, the 28 pixels of the sample. Counting
    // red along a single row tells a whole line from a broken one.
    for (int x = r.Left + 2; x < r.Left + 30; ++x)
        if (QColor(image.pixel(x, y)) == QColor(255, 0, 0))
            ++red;
    EXPECT_GE(red, c.minRed) << "style " << c.name;
    EXPECT_LE(red, c.maxRed) << "style " << c.name;
    // Nothing red beside the sample: the line stops where the item text begins.
    for (int x = r.Left + 31; x < r.Right; ++x)
        EXPECT_NE(QColor(image.pixel(x, y)), QColor(255, 0, 0)) << "x " << x;
    dialog->Hide();
}

INSTANTIATE_TEST_SUITE_P(PenEditor, PenStyleSamples,
                         testing::Values(StyleSampleCase{"Solid", 0, 28, 28}, StyleSampleCase{"Dash", 1, 14, 27},
                                         StyleSampleCase{"Dot", 2, 6, 22}),
                         [](const testing::TestParamInfo<StyleSampleCase> &p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- embedding

struct EmbedCase {
    const char *name;
    int parentHeight;
    // The results fit half the spare height, at most 4. For a form 100 high, a page of 400 gives
    // 4, one of 102 leaves 2 spare and gives 1, and one of 100 gives 0.
    int expectedTop;
};

class Embed : public testing::TestWithParam<EmbedCase> {};

TEST_P(Embed, FormSitsAtTheLeftAndNearTheTopOfThePageAndReadsItsObject)
{
    TForm outer(nullptr);
    outer.SetBounds(0, 0, 400, 400);
    auto *page = new TPanel(&outer);
    page->SetParent(&outer);
    page->SetBounds(0, 0, 300, GetParam().parentHeight);
    // Hidden beforehand to check that embedding, which shows the form, leaves the page's own
    // visibility unchanged.
    page->Hide();
    TForm embedded(nullptr);
    embedded.SetClientWidth(200);
    embedded.SetClientHeight(100);
    TChartPen edited;
    TObject *seen = nullptr;
    // Reads the tag during OnShow, so the test passes only if the edited object is attached before
    // the form is shown.
    embedded.OnShow = [&](TObject *) { seen = embedded.TagObject(); };
    TeePenDlg::EmbedFormWithTag(embedded, *page, &edited);
    EXPECT_EQ(embedded.Parent(), page);
    EXPECT_EQ(embedded.BorderStyle(), Forms::bsNone);
    EXPECT_EQ(embedded.Left(), 4);
    EXPECT_EQ(embedded.Top(), GetParam().expectedTop);
    EXPECT_EQ(seen, &edited);
    EXPECT_FALSE(page->Visible()); // the page's own visibility is given back
    EXPECT_EQ(TeePenDlg::ParentFormOf(&embedded), &outer);
    // The embedded form is a local object, so it is taken off the page before the forms are
    // destroyed.
    embedded.SetParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(PageHeights, Embed,
                         testing::Values(EmbedCase{"MuchTaller", 400, 4}, EmbedCase{"TwoPixelsTaller", 102, 1},
                                         EmbedCase{"Equal", 100, 0}),
                         [](const auto &named) { return std::string(named.param.name); });

// ---------------------------------------------------------------- routines

TEST(EditorRoutines, CursorNames)
{
    TComboBox combo(nullptr);
    TeePenDlg::FillCursorCombo(combo, TeeProcs::TeeCursorHand);
    EXPECT_EQ(combo.Items().Get(combo.Items().Count() - 1), "TeeHand");
    EXPECT_EQ(combo.Items().Get(0), "Default");
    EXPECT_EQ(combo.ItemIndex(), combo.Items().Count() - 1);
    TeePenDlg::FillCursorCombo(combo, crHandPoint);
    EXPECT_EQ(combo.Items().Get(combo.ItemIndex()), "HandPoint");
    // A cursor value that is not in the list selects nothing instead of keeping the earlier
    // choice.
    TeePenDlg::FillCursorCombo(combo, 12345);
    EXPECT_EQ(combo.ItemIndex(), -1);

    // The first argument is the answer for an unknown name; the next line shows that a known name
    // overrides it.
    EXPECT_EQ(TeePenDlg::CursorFromShortName(crDefault, "NoSuchCursor"), crDefault);
    EXPECT_EQ(TeePenDlg::CursorFromShortName(crCross, "TeeHand"), TeeProcs::TeeCursorHand);
    EXPECT_EQ(TeePenDlg::CursorFromShortName(crDefault, "IBeam"), crIBeam);
    std::string ident;
    EXPECT_TRUE(TeePenDlg::CursorToIdent(TeeProcs::TeeCursorHand, ident));
    EXPECT_EQ(ident, "crTeeHand");
    EXPECT_FALSE(TeePenDlg::CursorToIdent(777, ident));
    EXPECT_EQ(TeePenDlg::StripCursorPrefix("crArrow"), "Arrow");
    EXPECT_EQ(TeePenDlg::StripCursorPrefix("Arrow"), "Arrow");

    TPicture picture;
    // A cursor number without a picture leaves the picture empty.
    TeePenDlg::DrawCursorPicture(777, picture);
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(EditorRoutines, DefaultValueFormatsInOrder)
{
    TStringList list;
    TeePenDlg::AddDefaultValueFormats(list);
    ASSERT_EQ(list.Count(), 9);
    EXPECT_EQ(list.Get(0), "#,##0.###");
    EXPECT_EQ(list.Get(5), "#,##0.00;(#,##0.00)");
    EXPECT_EQ(list.Get(7), "#.0 \"x10\" E+0");
    EXPECT_EQ(list.Get(8), "#.# x10E-#");
}

TEST(EditorRoutines, MovingItemsKeepsOrderAndObjects)
{
    TForm form(nullptr);
    auto *source = new TListBox(&form);
    auto *target = new TListBox(&form);
    source->SetParent(&form);
    target->SetParent(&form);
    source->SetMultiSelect(true);
    TObject a, b, c;
    source->Items().AddObject("a", &a);
    source->Items().AddObject("b", &b);
    source->Items().AddObject("c", &c);
    // With nothing selected, the call moves nothing.
    TeePenDlg::MoveSelectedItems(*source, *target);
    EXPECT_EQ(source->Items().Count(), 3);
    EXPECT_EQ(target->Items().Count(), 0);
    source->SetSelected(0, true);
    // Picks two items that are not neighbours. Once "a" is taken out, "c" slides from index 2 to
    // 1, so a loop that went on by the old indexes would miss it.
    source->SetSelected(2, true);
    TeePenDlg::MoveSelectedItems(*source, *target);
    ASSERT_EQ(target->Items().Count(), 2);
    EXPECT_EQ(target->Items().Get(1), "c");
    EXPECT_EQ(target->Items().GetObject(1), &c);
    ASSERT_EQ(source->Items().Count(), 1);
    EXPECT_EQ(source->Items().Get(0), "b");

    // Moved items are added after those already there: "b" stays first, then "a" and "c" follow in
    // their order.
    TeePenDlg::MoveAllItems(target->Items(), source->Items());
    EXPECT_EQ(target->Items().Count(), 0);
    EXPECT_EQ(source->Items().Text(), "b\r\na\r\nc\r\n");
}

TEST(EditorRoutines, ConfirmDeleteNamesTheObjectAndAnswersYes)
{
    TScriptedDialogs dialogs;
    // The answers are queued in the order the questions will come, each with its exact wording.
    dialogs.ExpectYesNo("Delete Series1 ?", Dialogs::mrYes).ExpectYesNo("Delete Series2 ?", Dialogs::mrNo);
    EXPECT_TRUE(TeePenDlg::ConfirmDelete("Series1"));
    EXPECT_FALSE(TeePenDlg::ConfirmDelete("Series2"));
}

TEST(EditorRoutines, ArrowGlyphsHoldAnEnabledAndADisabledImage)
{
    TBitmap up, down;
    TeePenDlg::LoadArrowBitmaps(up, down);
    // Two square images side by side. With a height of 11 the bitmap would be 22 wide, and the
    // middle columns read below would be 5 and 16.
    ASSERT_EQ(up.Width(), 2 * up.Height());
    const int h = up.Height();
    // The arrow's middle column: black in the enabled image, grey in the disabled one.
    EXPECT_EQ(up.Canvas().Pixels(h / 2, h / 2), clBlack);
    EXPECT_EQ(up.Canvas().Pixels(h + h / 2, h / 2), clGray);
    EXPECT_EQ(up.Canvas().Pixels(0, h - 1), clOlive); // the transparent colour
    EXPECT_EQ(down.Canvas().Pixels(h / 2, h / 2), clBlack);
}

TEST(EditorRoutines, SetControlsVisible)
{
    TForm form(nullptr);
    auto *a = new TButton(&form);
    auto *b = new TLabel(&form);
    TeePenDlg::SetControlsVisible(false, {a, b});
    EXPECT_FALSE(a->Visible());
    EXPECT_FALSE(b->Visible());
}

// ---------------------------------------------------------------- form creator

TEST(FormCreator, ControlsAreBoundToThePropertiesAndReportChanges)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 300);
    auto *page = new TPanel(&form);
    page->SetParent(&form);
    page->SetBounds(0, 0, 200, 250);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    TFilterItems filters(nullptr);
    auto *filter = filters.Add<TBrightnessFilter>();
    // Set before the fields are made, because they take their starting values from the filter.
    filter->SetAmount(30);
    auto *mirror = filters.Add<TMirrorFilter>();

    TFormCreator creator(page);
    creator.Edited = filter;
    int notified = 0, itemEvents = 0;
    creator.OnChange = [&](TObject *edited) {
        EXPECT_EQ(edited, filter);
        ++notified;
    };
    // While this is set, filling in the new fields must not count as a user's change; notified is
    // checked to be 0 right after.
    creator.Updating = true;
    TCheckBox *const addedBox = creator.AddCheckBoxField("Percent", "&Percent", [&](TObject *) { ++itemEvents; });
    creator.AddIntegerField("Amount", "Amount", 0, 100);
    TScrollBar *const addedBar = creator.AddScrollField("Amount", 0, 100);
    creator.Updating = false;
    EXPECT_EQ(notified, 0);
    // The integer field makes three controls and the others one each, so the check box is at index
    // 0, the label, edit and up-down at 1 to 3, and the scroll bar at 4.
    ASSERT_EQ(page->ControlCount(), 5); // check box, label, edit, up-down, scroll bar

    auto *box = dynamic_cast<TCheckBox *>(page->Controls(0));
    ASSERT_TRUE(box);
    EXPECT_EQ(addedBox, box) << "the field made is handed back";
    EXPECT_EQ(box->Left(), 4);
    EXPECT_EQ(box->Top(), 8);
    const bool percent = filter->Percent();
    EXPECT_EQ(box->Checked(), percent);
    QTest::mouseClick(box->Host(), Qt::LeftButton);
    EXPECT_EQ(filter->Percent(), !percent);
    EXPECT_EQ(itemEvents, 1);
    EXPECT_EQ(notified, 1);

    auto *label = dynamic_cast<TLabel *>(page->Controls(1));
    ASSERT_TRUE(label);
    // The plain caption "Amount" was given an accelerator mark in front.
    EXPECT_EQ(label->Caption(), "&Amount");
    auto *edit = dynamic_cast<TEdit *>(page->Controls(2));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->Text(), "30");
    EXPECT_EQ(edit->Left(), 44);
    EXPECT_EQ(edit->Width(), 200 - 68);
    QTest::keyClick(edit->Host(), Qt::Key_A, Qt::ControlModifier);
    // "4" is stored first; "4x" is then ignored. Backspace leaves "4" again, and the following "5"
    // makes 45.
    QTest::keyClicks(edit->Host(), "4x");
    EXPECT_EQ(filter->Amount(), 4); // "4x" is no number and never reaches the filter
    QTest::keyClick(edit->Host(), Qt::Key_Backspace);
    QTest::keyClicks(edit->Host(), "5");
    EXPECT_EQ(filter->Amount(), 45);

    auto *bar = dynamic_cast<TScrollBar *>(page->Controls(4));
    ASSERT_TRUE(bar);
    EXPECT_EQ(addedBar, bar);
    EXPECT_EQ(bar->Width(), 200 - 8);
    // The bar still stands at 30 although the edit has brought the filter to 45: fields on the
    // same property do not refresh each other. The click below therefore gives 31, not 46.
    EXPECT_EQ(bar->Position(), 30);
    // Four pixels from the right end lies on the bar's arrow button, so the click moves it by one
    // step.
    QTest::mouseClick(bar->Host(), Qt::LeftButton, {}, QPoint(bar->Width() - 4, bar->Height() / 2));
    EXPECT_EQ(filter->Amount(), 31); // one step right

    // Puts the next field back at the height of the first, ready for the new set of controls.
    creator.Top = 8;
    creator.ClearItems();
    creator.Edited = mirror;
    creator.OnChange = [&](TObject *edited) { EXPECT_EQ(edited, mirror); };
    creator.AddComboField("Direction");
    // The combo is taken as the last control on the page, so nothing may be added after it before
    // this line.
    auto *combo = dynamic_cast<TComboFlat *>(page->Controls(page->ControlCount() - 1));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->Items().Text(), "Down\r\nUp\r\nRight\r\nLeft\r\n");
    combo->SetFocus();
    QTest::keyClick(combo->Host(), Qt::Key_Down);
    EXPECT_EQ(mirror->Direction(), TeeFilters::mdUp);
}

TEST(FormCreator, IntegerCaptionWithAnAmpersandIsKept)
{
    TPanel page(nullptr);
    page.SetWidth(200);
    TFilterItems filters(nullptr);
    TFormCreator creator(&page);
    creator.Edited = filters.Add<TBrightnessFilter>();
    // A caption that already has an ampersand must not be given a second one in front.
    creator.AddIntegerField("Amount", "A&mount", 0, 100);
    auto *label = dynamic_cast<TLabel *>(page.Controls(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Caption(), "A&mount");
}

struct NameCase {
    const char *name;
    const char *ident;
    const char *readable;
};

class ReadableNames : public testing::TestWithParam<NameCase> {};

TEST_P(ReadableNames, AsTheCombosShowThem)
{
    EXPECT_EQ(TeeFiltersEditor::ReadableEnumName(GetParam().ident), GetParam().readable);
}

// The lower-case prefix goes and a blank is put before each later capital: "gdFromTopLeft" becomes
// "From Top Left". A capital that is the very last character gets no blank, so "mdUpX" gives
// "UpX", and a name without capitals is kept whole.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, ReadableNames,
    testing::Values(NameCase{"PrefixAndTwoWords", "gdTopBottom", "Top Bottom"},
                    NameCase{"AllLowerCase", "lowercase", "lowercase"},
                    NameCase{"NoBlankBeforeTheLastCharacter", "mdUpX", "UpX"}, NameCase{"OneWord", "mdDown", "Down"},
                    NameCase{"ThreeWords", "gdFromTopLeft", "From Top Left"}),
    [](const auto &named) { return std::string(named.param.name); });

} // namespace
