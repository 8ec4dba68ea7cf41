// The font editor as a dialog (Cancel restores the font) and embedded in a page,
// driven by clicks and keys on its controls.
#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ExtCtrls.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QTest>

using namespace EditorTestKit;

namespace {

// The cases edit one font through the editor, either modally with TeeEdiFont::EditFont or embedded
// in a page with EmbedFontEditor and BindFont. EditFont returns only once the dialog has closed,
// so a modal case first hands its clicks, keys and checks to WhileShown, then makes the call and
// looks at the font afterwards. The fixture gives each test a known font and a copy of it, which
// ExpectRestored compares once an edit has been given up. The embedded cases have no OK or Cancel
// step: there a change reaches the bound font at once.
class FontEditor : public testing::Test {
protected:
    void SetUp() override
    {
        font.SetName("DejaVu Sans");
        font.SetSize(10);
        // Italic is on from the start, so the bold test can show that setting one style flag
        // leaves another alone.
        font.SetStyle(TFontStyles(Graphics::fsItalic));
        font.SetColor(0x0000FF);
        // The copy is taken after the four properties are set. Taken earlier, it would hold the
        // wrong values to compare with.
        original.Assign(&font);
    }
    void ExpectRestored()
    {
        EXPECT_EQ(font.Name(), original.Name());
        EXPECT_EQ(font.Size(), original.Size());
        EXPECT_EQ(font.Style(), original.Style());
        EXPECT_EQ(font.Color(), original.Color());
        EXPECT_EQ(font.InterCharSize(), original.InterCharSize());
        // Only whether a shadow object exists is compared, not its settings. The cancel test
        // changes the shadow in the dialog, so one left behind on a font that had none shows up
        // here.
        EXPECT_EQ(font.ShadowIfAny() != nullptr, original.ShadowIfAny() != nullptr);
    }
    TTeeFont font;
    TTeeFont original;
    // Lives as long as the test, so an answer queued with ExpectFont is still there when the
    // button is clicked inside the modal dialog.
    TScriptedDialogs dialogs;
};

} // namespace

TEST_F(FontEditor, BoldKeepsItalicSizeAndSpacingAreTypedAndCancelRestores)
{
    WhileShown<TTeeFontEditor>([](TTeeFontEditor &e) {
        EXPECT_TRUE(e.Control("PanelButtons")->Visible());
        EXPECT_TRUE(e.Control<TCheckBox>("CBItalic")->Checked());
        EXPECT_EQ(e.Control<TComboFlat>("CBName")->SelectedText(), "DejaVu Sans");
        Click(e.Control("CBBold"));
        EXPECT_EQ(e.Font()->Style(), TFontStyles(Graphics::fsItalic) | Graphics::fsBold);
        TypeOver(e.Control("ESize"), "24");
        EXPECT_EQ(e.Font()->Size(), 24);
        // Taken while the font page is in front. The tab clicks further down would hide the colour
        // button.
        const QImage img = Shot(e, "font-editor");
        // The colour button's sample shows the font's colour.
        auto &color = *e.Control<TButtonColor>("BColor");
        const TRect r = color.SymbolRect();
        // The middle of the symbol is sampled, halfway between its edges, so that a border does
        // not decide the result.
        EXPECT_EQ(PixelOf(img, e, color, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), TColor(0x0000FF));
        ClickTab(e.Control("PageControl1"), "Options");
        TypeOver(e.Control("EInter"), "7");
        EXPECT_EQ(e.Font()->InterCharSize(), 7);
        ClickTab(e.Control("PageControl1"), "Shadow");
        // A failed ASSERT leaves only this lambda, not the test around it; here it keeps the next
        // lines from using a null editor.
        ASSERT_TRUE(e.ShadowEditor());
        // The starting state is read rather than assumed, since the click only toggles it.
        const bool was = e.Font()->Shadow()->Visible();
        Click(e.ShadowEditor()->Control("CBVisible"));
        EXPECT_NE(e.Font()->Shadow()->Visible(), was);
        Click(e.Control("Button2"));
    });
    // False means the edit was not accepted, here because Button2 ended it.
    EXPECT_FALSE(TeeEdiFont::EditFont(nullptr, &font));
    ExpectRestored();
}

TEST_F(FontEditor, NameFromTheListAndTheSystemDialogKeptWithOk)
{
    TFontChoice choice;
    choice.Name = "DejaVu Serif";
    choice.Size = 14;
    choice.Bold = true;
    choice.Color = 0x00FF00;
    // Has to be queued before EditFont runs, because Button3 asks for the answer while that call
    // is still open.
    dialogs.ExpectFont("", choice);
    WhileShown<TTeeFontEditor>([](TTeeFontEditor &e) {
        auto *names = e.Control<TComboFlat>("CBName");
        const int before = names->ItemIndex();
        // An index of -1 would mean the font's name was not found in the list, and the step to
        // before + 1 would prove nothing.
        ASSERT_GE(before, 0);
        names->SetFocus();
        QTest::keyClick(names->Host(), Qt::Key_Down);
        ASSERT_EQ(names->ItemIndex(), before + 1);
        // The key alone changes the edited font; no OK is needed for that.
        EXPECT_EQ(e.Font()->Name(), names->Items().Strings(before + 1));
        Click(e.Control("Button3"));
        // The controls follow what the system dialog chose.
        EXPECT_EQ(e.Control<TUpDown>("UDSize")->Position(), 14);
        EXPECT_TRUE(e.Control<TCheckBox>("CBBold")->Checked());
        EXPECT_FALSE(e.Control<TCheckBox>("CBItalic")->Checked());
        EXPECT_EQ(names->SelectedText(), "DejaVu Serif");
        Click(e.Control("Button1"));
    });
    EXPECT_TRUE(TeeEdiFont::EditFont(nullptr, &font));
    EXPECT_EQ(font.Name(), "DejaVu Serif");
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(font.Color(), TColor(0x00FF00));
    // The choice asked for bold only, so the italic from SetUp has to be gone and the style is
    // exactly bold.
    EXPECT_EQ(font.Style(), TFontStyles(Graphics::fsBold));
}

TEST_F(FontEditor, ClosingTheWindowWithoutOkAlsoRestores)
{
    WhileShown<TTeeFontEditor>([](TTeeFontEditor &e) {
        Click(e.Control("CBUnder"));
        EXPECT_TRUE(e.Font()->Style().testFlag(Graphics::fsUnderline));
        e.Close(); // the title bar's close box
    });
    // Closing counts as a cancel: the result is false and the underline set above is taken back.
    EXPECT_FALSE(TeeEdiFont::EditFont(nullptr, &font));
    ExpectRestored();
}

TEST_F(FontEditor, EmbeddedHasNoButtonsAndBindsEachPageOnce)
{
    PageHost h(360, 300);
    TTeeFontEditor *e = TeeEdiFont::EmbedFontEditor(*h.page);
    EXPECT_FALSE(e->Control("PanelButtons")->Visible());
    TTeeFontEditor other(nullptr);
    const int shorter = other.Height();
    other.ShowButtons();
    // The window grows by exactly the height of the button panel, so the pages above it keep their
    // room.
    EXPECT_EQ(other.Height(), shorter + other.Control("PanelButtons")->Height());

    // Before a font is bound the gradient page stays empty.
    ClickTab(e->Control("PageControl1"), "Gradient");
    EXPECT_FALSE(e->GradientEditor());
    EXPECT_EQ(e->Control<TTabSheet>("TabGradient")->ControlCount(), 0);

    e->BindFont(&font);
    ClickTab(e->Control("PageControl1"), "Shadow");
    // Kept to compare after the second BindFont, which has to reuse this same editor.
    TTeeShadowEditor *shadow = e->ShadowEditor();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->Shadow(), font.Shadow());

    TTeeFont second;
    // A recognisable size, so the check on UDShadowSize shows that the controls were refilled from
    // the second font.
    second.Shadow()->SetHorizSize(9);
    e->BindFont(&second);
    EXPECT_EQ(e->ShadowEditor(), shadow); // re-bound, not made again
    EXPECT_EQ(shadow->Shadow(), second.Shadow());
    EXPECT_EQ(shadow->Control<TUpDown>("UDShadowSize")->Position(), 9);
    EXPECT_EQ(e->Control<TTabSheet>("TabShadow")->ControlCount(), 1);

    ClickTab(e->Control("PageControl1"), "Gradient");
    // The first visit to this page, with no font bound, made nothing. That visit must not count as
    // done, or the editor would never appear.
    ASSERT_TRUE(e->GradientEditor());
    EXPECT_EQ(e->GradientEditor()->Gradient(), second.Gradient());

    // A font's picture is no back image: no style and position groups.
    ClickTab(e->Control("PageControl1"), "Picture");
    ASSERT_TRUE(e->PictureEditor());
    EXPECT_EQ(e->PictureEditor()->Picture(), second.Picture());
    EXPECT_FALSE(e->PictureEditor()->Control("GBPosition")->Visible());
    const QImage img = Shot(h.form, "font-editor-picture");
    // The picture page is in front: its browse button shows, not the font page's name box.
    TControl &browse = *e->PictureEditor()->Control("BBrowse");
    EXPECT_TRUE(browse.Showing());
    EXPECT_FALSE(e->Control("CBName")->Showing());
    EXPECT_GT(DistinctColours(img), 3);

    ClickTab(e->Control("PageControl1"), "Font");
    // Changes only the font bound last; the one bound before it has to stay as it was.
    Click(e->Control("CBStrike"));
    EXPECT_TRUE(second.Style().testFlag(Graphics::fsStrikeOut));
    EXPECT_FALSE(font.Style().testFlag(Graphics::fsStrikeOut));
}

TEST_F(FontEditor, AFontNotInstalledSelectsNoName)
{
    font.SetName("No Such Font Anywhere");
    PageHost h(360, 300);
    TTeeFontEditor *e = TeeEdiFont::EmbedFontEditor(*h.page);
    e->BindFont(&font);
    // Shows that the list was filled, so the -1 below means no match and not an empty list.
    EXPECT_GT(e->Control<TComboFlat>("CBName")->Items().Count(), 0);
    EXPECT_EQ(e->Control<TComboFlat>("CBName")->ItemIndex(), -1);
    EXPECT_EQ(font.Name(), "No Such Font Anywhere");
}

// Two editors embedded side by side each list every installed family once in the list a
// user drops down, and show their own font's name.
TEST_F(FontEditor, NameListHoldsEveryInstalledFamilyInEachEditor)
{
    QStringList families = QFontDatabase::families();
    ASSERT_GT(families.size(), 1);
    TTeeFont serif;
    serif.SetName("DejaVu Serif");
    PageHost h(720, 300);
    auto *right = new TPanel(&h.form);
    right->SetParent(&h.form);
    right->SetAlign(Controls::alRight);
    right->SetWidth(360);
    TTeeFontEditor *first = TeeEdiFont::EmbedFontEditor(*h.page);
    TTeeFontEditor *second = TeeEdiFont::EmbedFontEditor(*right);
    first->BindFont(&font);
    second->BindFont(&serif);
    for (TTeeFontEditor *e : {first, second}) {
        // Goes to the Qt widget itself, so the test sees what the user drops down and not only the
        // wrapper's Items.
        auto *box = qobject_cast<QComboBox *>(e->Control("CBName")->Host());
        ASSERT_TRUE(box);
        // The list is the editor's (sorted) names, and holds every family once.
        const TStrings &items = e->Control<TComboFlat>("CBName")->Items();
        // Equal counts let the loop index both lists, and together with the sorted comparison
        // below they rule out a family that is missing or listed twice.
        ASSERT_EQ(box->count(), families.size());
        ASSERT_EQ(items.Count(), box->count());
        QStringList shown;
        for (int i = 0; i < box->count(); ++i) {
            EXPECT_EQ(box->itemText(i).toStdString(), items.Strings(i)) << i;
            shown << box->itemText(i);
        }
        shown.sort();
        QStringList all = families;
        all.sort();
        EXPECT_EQ(shown, all);
        EXPECT_EQ(box->currentText().toStdString(), e->Font()->Name());
    }
    auto *names = second->Control<TComboFlat>("CBName");
    const int at = names->ItemIndex();
    ASSERT_GE(at, 0);
    // If this font is the last in the list there is no next name to step to, and the key check is
    // skipped.
    if (at + 1 < names->Items().Count()) {
        names->SetFocus();
        QTest::keyClick(names->Host(), Qt::Key_Down);
        EXPECT_EQ(serif.Name(), names->Items().Strings(at + 1));
        EXPECT_EQ(font.Name(), "DejaVu Sans");
    }
}
