// The image filters editor opened through its entry routines: filters added from the
// "+" menu, their options set through the controls the filters asked for, deleted and
// reordered, and the preview checked against the same filters run on a copy.
#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeDraw3D.h"
#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Menus.h"

#include <QListWidget>
#include <QMenu>

using namespace EditorTestKit;

namespace {

// Opens "+" and clicks the kind in the menu that drops down.
void AddFromMenu(TFiltersEditor &e, const std::string &caption)
{
    Click(e.Control("BAdd"));
    ChooseMenuItem(caption);
}

// Clicks the middle of the row in the real list widget, which selects the item without touching
// its check box. A failed assertion here only leaves this helper, and the calling test goes on.
void ClickItem(TCheckListBox *list, int index)
{
    auto *w = qobject_cast<QListWidget *>(list->Host());
    ASSERT_TRUE(w);
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, w->visualItemRect(w->item(index)).center());
}

std::vector<std::string> Items(TCheckListBox *list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->Items().Count(); ++i)
        texts.push_back(list->Items()[i]);
    return texts;
}

// The colour the preview shows at its centre.
TColor PreviewColour(TFiltersEditor &e)
{
    // Grabs the whole window and then looks up the preview's pixel in that image, so the colour is
    // the one really painted, not one read from the filters.
    const QImage img = e.Host()->grab().toImage();
    TDraw3D &p = *e.Preview();
    return PixelOf(img, e, p, p.Width() / 2, p.Height() / 2);
}

class FiltersEditor : public testing::Test {
protected:
    void SetUp() override
    {
        TeeFilters::RegisterStandardFilters();
        TBitmap b;
        b.SetSize(8, 8);
        // A single colour over the whole bitmap, so any pixel can stand for the picture, whatever
        // scaling the preview applies.
        b.Canvas().Brush().SetColor(0x604020);
        b.Canvas().FillRect(TRect(0, 0, 8, 8));
        picture.SetGraphic(&b);
        // Attached only after the picture is set, so that setting it up is not counted among the
        // changes.
        picture.OnChange = [this](TObject *) { ++changes; };
    }
    // The picture's pixel after the filters, run without the editor.
    TColor Expected()
    {
        // The filters run on a copy, so asking for the expected colour leaves the picture itself
        // unfiltered and can be done while the editor is open.
        TBitmap copy;
        copy.Assign(*picture.Graphic());
        picture.Filters()->FilterBitmap(copy);
        return copy.Canvas().GetPixel(4, 4);
    }
    TTeePicture picture;
    int changes = 0;
    TScriptedDialogs dialogs;
};

} // namespace

TEST_F(FiltersEditor, AddingAFilterShowsItsOptionsAndThePreviewFollows)
{
    // They start at clNone so that the checks after the window closes fail if the callback never
    // ran.
    TColor shownBefore = clNone, shownAfter = clNone, expectedAfter = clNone;
    // The callback must be in place before EditPictureFilters is called below, since that call
    // returns only once the window is closed.
    WhileShown<TFiltersEditor>([&](TFiltersEditor &e) {
        EXPECT_EQ(e.Filters()->Items().Count(), 0);
        EXPECT_FALSE(e.PageProps()->Visible());
        EXPECT_FALSE(e.Control("BDelete")->Enabled());
        shownBefore = PreviewColour(e);
        AddFromMenu(e, "Brightness");
        ASSERT_EQ(Items(e.Filters()), std::vector<std::string>{"Brightness"});
        EXPECT_EQ(e.Filters()->ItemIndex(), 0);
        EXPECT_TRUE(e.Filters()->Checked(0));
        EXPECT_TRUE(e.PageProps()->Visible());
        EXPECT_TRUE(e.Control("BDelete")->Enabled());
        auto *brightness = dynamic_cast<TBrightnessFilter *>(e.Selected());
        ASSERT_TRUE(brightness);
        // The filter asked for a scroll bar (Amount) and a check box (Percent).
        auto *options = e.Control<TTabSheet>("Properties");
        ASSERT_EQ(options->ControlCount(), 2);
        auto *bar = dynamic_cast<TScrollBar *>(options->Controls(0));
        ASSERT_TRUE(bar);
        bar->SetFocus();
        // Real key presses on the focused bar, so the value has to travel from the widget through
        // the editor into the filter.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(bar->Host(), Qt::Key_PageUp);
        EXPECT_EQ(brightness->Amount(), bar->Position());
        EXPECT_NE(brightness->Amount(), 5);
        // Taken after the amount was changed and before the window closes, so it belongs to the
        // same settings as the preview colour read next.
        expectedAfter = Expected();
        shownAfter = PreviewColour(e);
        Shot(e, "filters-editor");
        Click(e.Control("BOK"));
    });
    // The result is true because the window was closed with its OK button.
    EXPECT_TRUE(TeeFiltersEditor::EditPictureFilters(nullptr, &picture));
    EXPECT_GT(changes, 0);
    EXPECT_EQ(shownBefore, TColor(0x604020));
    EXPECT_EQ(shownAfter, expectedAfter);
    EXPECT_NE(shownAfter, shownBefore);
    ASSERT_EQ(picture.Filters()->Count(), 1);
    // What the chart draws now is the filtered picture.
    auto *processed = dynamic_cast<TBitmap *>(picture.ProcessedGraphic());
    ASSERT_TRUE(processed);
    EXPECT_EQ(processed->Canvas().GetPixel(4, 4), expectedAfter);
}

TEST_F(FiltersEditor, DeleteMoveAndEnableKeepTheListInStep)
{
    // The live list of the picture, which the editor changes directly; the callback can therefore
    // check it after each click.
    TFilterItems &list = *picture.Filters();
    list.Add<TInvertFilter>();
    list.Add<TGrayScaleFilter>();
    list.Add<TFlipFilter>();
    // The middle filter starts switched off, so that its check mark can be followed when the order
    // changes.
    list.GetItem(1)->SetEnabled(false);
    WhileShown<TFiltersEditor>([&](TFiltersEditor &e) {
        TCheckListBox *items = e.Filters();
        EXPECT_EQ(Items(items), (std::vector<std::string>{"Invert", "Gray scale", "Flip"}));
        EXPECT_FALSE(items->Checked(1));
        EXPECT_EQ(items->ItemIndex(), 0); // the first is selected
        EXPECT_FALSE(e.Control("BMoveUp")->Enabled());
        EXPECT_TRUE(e.Control("BMoveDown")->Enabled());
        // Invert has no options but a region: only the region page shows.
        EXPECT_FALSE(e.Control<TTabSheet>("Properties")->TabVisible());
        EXPECT_TRUE(e.Control<TTabSheet>("TabRegion")->TabVisible());

        Click(e.Control("BMoveDown"));
        EXPECT_EQ(Items(items), (std::vector<std::string>{"Gray scale", "Invert", "Flip"}));
        EXPECT_EQ(dynamic_cast<TGrayScaleFilter *>(list.GetItem(0)) != nullptr, true);
        EXPECT_FALSE(items->Checked(0)); // the check mark went with its filter
        EXPECT_TRUE(items->Checked(1));
        // The selection goes along with the moved filter, so pressing the button again would move
        // Invert further down.
        EXPECT_EQ(items->ItemIndex(), 1);

        ClickItem(items, 2);
        EXPECT_TRUE(e.Control("BMoveUp")->Enabled());
        EXPECT_FALSE(e.Control("BMoveDown")->Enabled());
        Click(e.Control("BDelete"));
        EXPECT_EQ(Items(items), (std::vector<std::string>{"Gray scale", "Invert"}));
        EXPECT_EQ(items->ItemIndex(), 1); // the new last one
        EXPECT_EQ(list.Count(), 2);
        // Each deletion selects a remaining filter, so the button can be pressed twice in a row
        // without clicking the list.
        Click(e.Control("BDelete"));
        Click(e.Control("BDelete"));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(e.Control<TTabSheet>("Properties")->ControlCount(), 0);
        EXPECT_FALSE(e.PageProps()->Visible());
        EXPECT_FALSE(e.Control("BDelete")->Enabled());
    });
    // Changes stay in the list whatever closes the window.
    EXPECT_FALSE(TeeFiltersEditor::EditPictureFilters(nullptr, &picture));
    EXPECT_EQ(picture.Filters()->Count(), 0);
}

TEST_F(FiltersEditor, RegionAndAFilterWithoutAnySettings)
{
    TFilterItems &list = *picture.Filters();
    auto *invert = list.Add<TInvertFilter>();
    // No Add call is needed: constructing the filter with the list as its argument makes it the
    // second item, which is clicked below.
    auto *plain = new TTeeFilter(&list);
    plain->AllowRegion = false;
    WhileShown<TFiltersEditor>([&](TFiltersEditor &e) {
        ClickTab(e.PageProps(), "Region");
        auto *width = e.Control<TEdit>("EWidth");
        width->SetFocus();
        // Selects the old width first, so that typing 3 replaces it instead of adding a digit to
        // it.
        QTest::keyClick(width->Host(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(width->Host(), "3");
        ASSERT_TRUE(invert->RegionIfAny());
        EXPECT_EQ(invert->RegionIfAny()->Width(), 3);
        // The left part is inverted, the right part keeps the colour.
        TDraw3D &p = *e.Preview();
        const QImage img = Shot(e, "filters-editor-region");
        // The region covers 3 of the 8 columns. Scaled to the preview, x = 1 falls inside it and
        // the second pixel from the right falls outside.
        EXPECT_EQ(PixelOf(img, e, p, p.Width() - 2, p.Height() / 2), TColor(0x604020));
        // Each colour part is taken from FF: 60 becomes 9F, 40 becomes BF and 20 becomes DF.
        EXPECT_EQ(PixelOf(img, e, p, 1, p.Height() / 2), TColor(0x9FBFDF));

        // A filter with neither options nor a region hides the whole options area.
        ClickItem(e.Filters(), 1);
        EXPECT_EQ(e.Selected(), plain);
        EXPECT_FALSE(e.PageProps()->Visible());
        Click(e.Control("BOK"));
    });
    EXPECT_TRUE(TeeFiltersEditor::EditPictureFilters(nullptr, &picture));
}

TEST_F(FiltersEditor, PreviewCanBeSwitchedOffAndTheKindsAreSorted)
{
    WhileShown<TFiltersEditor>([&](TFiltersEditor &e) {
        AddFromMenu(e, "Invert");
        EXPECT_TRUE(e.Preview()->HasBackImage());
        // Without a preview there is nothing to scale, so the scaling box is disabled along with
        // it.
        Click(e.Control("CBPreview"));
        EXPECT_FALSE(e.Preview()->HasBackImage());
        EXPECT_FALSE(e.Control("CBScaled")->Enabled());
        Click(e.Control("CBPreview"));
        EXPECT_TRUE(e.Preview()->HasBackImage());
        EXPECT_EQ(PreviewColour(e), TColor(0x9FBFDF));

        // Unscaled, the 8 x 8 picture sits in the top-left corner of the preview.
        Click(e.Control("CBScaled"));
        EXPECT_FALSE(e.ScaledItem()->Checked);
        EXPECT_EQ(e.Preview()->BackImage()->Width(), 8);
        // The menu item and the check box stand for one setting, so each is clicked once and
        // checked through the other.
        e.ScaledItem()->Click();
        EXPECT_TRUE(e.Control<TCheckBox>("CBScaled")->Checked());
        EXPECT_EQ(e.Preview()->BackImage()->Width(), e.Preview()->Width());

        std::vector<std::string> captions;
        for (int i = 0; i < e.MenuFilters()->Items()->Count(); ++i)
            captions.push_back(e.MenuFilters()->Items()->Items(i)->Caption);
        // One entry for each registered filter class, so a kind that is registered later appears
        // in the menu by itself.
        EXPECT_EQ(captions.size(), TeeFilters::FilterClasses().size());
        EXPECT_TRUE(std::is_sorted(captions.begin(), captions.end()));
        EXPECT_NE(std::find(captions.begin(), captions.end(), "Gamma correction"), captions.end());
        Click(e.Control("BOK"));
    });
    EXPECT_TRUE(TeeFiltersEditor::EditPictureFilters(nullptr, &picture));
}

TEST_F(FiltersEditor, TheBackgroundPictureEditorOpensItAndShowsTheFilteredPicture)
{
    TBackImage image;
    image.SetGraphic(picture.Graphic());
    TForm form(nullptr);
    form.SetBounds(0, 0, 360, 220);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    TBackImageEditor *e = TeeBackImage::EmbedBackImageEditor(form);
    e->BindBackImage(&image);
    // Set up before Button1 is clicked, because that click opens the filters window and comes back
    // only when it is closed.
    WhileShown<TFiltersEditor>([&](TFiltersEditor &f) {
        AddFromMenu(f, "Invert");
        Click(f.Control("BOK"));
    });
    Click(e->Control("Button1"));
    ASSERT_EQ(image.Filters()->Count(), 1);
    const QImage img = Shot(form, "backimage-editor-filtered");
    TControl &preview = *e->Control("Image1");
    // The inverted colour shows that the background editor refreshed its own picture after the
    // filters window closed.
    EXPECT_EQ(PixelOf(img, form, preview, preview.Width() / 2, preview.Height() / 2), TColor(0x9FBFDF));
}
