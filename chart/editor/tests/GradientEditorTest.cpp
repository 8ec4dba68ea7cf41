// The gradient editor opened through its entry routine and driven by clicks and keys;
// Cancel takes every change back, presets included.
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/tests/ScriptedDialogs.h"

#include <QImage>
#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

using namespace EditorTestKit;

namespace {

// Finds the item by its text, so the order of the list does not matter. The rectangle from
// visualItemRect is in viewport coordinates, which is why the click goes to the viewport and not
// to the list widget.
void ClickListItem(TListBox *list, const std::string &text)
{
    auto *w = qobject_cast<QListWidget *>(list->Host());
    ASSERT_TRUE(w);
    const int i = list->Items().IndexOf(text);
    ASSERT_GE(i, 0) << text;
    const QRect r = w->visualItemRect(w->item(i));
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Pending events are processed after the switch, so the page has been laid out and shown before a
// test clicks on it.
void ShowPage(TTeeGradientEditor &e, const char *sheet)
{
    e.Find<TPageControl>("PageControl1")->SetActivePage(e.Find<TTabSheet>(sheet));
    QApplication::processEvents();
}

// The editor works directly on gradient; original keeps the same settings for comparison after
// Cancel.
class GradientEditor : public testing::Test {
protected:
    void SetUp() override
    {
        gradient.SetVisible(true);
        gradient.SetStartColor(0x0000FF);
        gradient.SetEndColor(0xFF0000);
        gradient.SetMidColor(0x00FF00);
        gradient.SetDirection(TeCanvas::gdTopBottom);
        gradient.SetBalance(40);
        // Attached after the settings are made, so changes counts what happens in the editor and
        // not this preparation.
        gradient.OnChange = [this](TObject *) { ++changes; };
        original.Assign(&gradient);
    }
    // Compares direction, the three colours, balance and visibility. Other properties of the
    // gradient are not covered, so a test that changes one has to check it itself.
    void ExpectRestored()
    {
        EXPECT_EQ(gradient.Direction(), original.Direction());
        EXPECT_EQ(gradient.StartColor(), original.StartColor());
        EXPECT_EQ(gradient.MidColor(), original.MidColor());
        EXPECT_EQ(gradient.EndColor(), original.EndColor());
        EXPECT_EQ(gradient.Balance(), original.Balance());
        EXPECT_EQ(gradient.Visible(), original.Visible());
    }
    TTeeGradient gradient;
    TTeeGradient original;
    int changes = 0;
    TScriptedDialogs dialogs;
};

} // namespace

// Starts at the first direction, top to bottom, where the offset bar is disabled. Seven steps down
// lead to index 7, radial, which enables the offsets, disables the middle colour and moves the
// selection among the direction charts.
TEST_F(GradientEditor, RadialDirectionEnablesOffsetsAndCancelRestores)
{
    WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &e) {
        ShowPage(e, "TabSheet2");
        EXPECT_FALSE(e.Find<TControl>("TrackBar1")->Enabled());
        auto *combo = e.Find<TComboFlat>("CBDirection");
        combo->SetFocus();
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(combo->Host(), Qt::Key_Down);
        EXPECT_EQ(combo->ItemIndex(), 7);
        EXPECT_EQ(e.Gradient()->Direction(), TeCanvas::gdRadial);
        EXPECT_TRUE(e.Find<TControl>("TrackBar1")->Enabled());
        EXPECT_FALSE(e.Find<TControl>("BMid")->Enabled());
        EXPECT_EQ(e.Directions()->Selected, e.Directions()->ChartAt(7));
        Click(e.Find<TControl>("BCancel"));
    });
    EXPECT_FALSE(TeeEdiGrad::EditGradient(nullptr, &gradient));
    ExpectRestored();
    // Proves that the edits did reach the gradient while the editor was open. Without it, an
    // editor that changed nothing would also pass the restore check.
    EXPECT_GT(changes, 0);
}

TEST_F(GradientEditor, CancelAlsoUndoesAPreset)
{
    WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &e) {
        ShowPage(e, "TabSheet3");
        ClickListItem(e.Find<TListBox>("Gallery"), "Hot");
        // The fixture's gradient has a green middle, so clNone here comes from the preset.
        EXPECT_EQ(e.Gradient()->MidColor(), clNone);
        EXPECT_EQ(e.Gradient()->StartColor(), TColor(0x0000FF));
        EXPECT_EQ(e.Gradient()->EndColor(), TColor(0x00FFFF));
        // A second preset on top of the first: Cancel has to return to the state from before the
        // editor opened, not to the one between the presets.
        ClickListItem(e.Find<TListBox>("Gallery"), "Space");
        EXPECT_EQ(e.Gradient()->Direction(), TeCanvas::gdFromTopLeft);
        EXPECT_EQ(e.Gradient()->Balance(), 50);
        Click(e.Find<TControl>("BCancel"));
    });
    EXPECT_FALSE(TeeEdiGrad::EditGradient(nullptr, &gradient));
    ExpectRestored();
}

TEST_F(GradientEditor, DirectionsGalleryAndOkKeepTheChoice)
{
    WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &e) {
        ShowPage(e, "TabSheet4");
        // Charts stand in the order of the directions, so index 7 is radial, the same position as
        // in the direction box.
        TGalleryChart *eighth = e.Directions()->ChartAt(7);
        ClickAt(eighth, eighth->Width() / 2, eighth->Height() / 2);
        EXPECT_EQ(e.Gradient()->Direction(), TeCanvas::gdRadial);
        EXPECT_EQ(e.Find<TComboFlat>("CBDirection")->SelectedText(), "Radial");
        Shot(e, "gradient-editor-directions");
        Click(e.Find<TControl>("BOk"));
    });
    // True reports that the changes were accepted, and the gradient keeps the direction after the
    // editor has gone.
    EXPECT_TRUE(TeeEdiGrad::EditGradient(nullptr, &gradient));
    EXPECT_EQ(gradient.Direction(), TeCanvas::gdRadial);
}

TEST_F(GradientEditor, NoMiddleBalanceAndVisibility)
{
    WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &e) {
        ShowPage(e, "TabSheet1");
        Click(e.Find<TControl>("CBMid"));
        EXPECT_EQ(e.Gradient()->MidColor(), clNone);
        // The second click must bring back the colour that the first one replaced with clNone, so
        // the editor has to remember it in between.
        Click(e.Find<TControl>("CBMid"));
        EXPECT_EQ(e.Gradient()->MidColor(), TColor(0x00FF00)); // the middle colour it had comes back
        ShowPage(e, "TabSheet2");
        e.Find<TScrollBar>("SBBalance")->SetFocus();
        auto *bar = e.Find<TScrollBar>("SBBalance");
        // Whichever arrow lowers the position on this platform's scroll bar.
        QTest::keyClick(bar->Host(), Qt::Key_Left);
        // Left was pressed once from 40 as a trial. If the position fell, for example to 39, Left
        // lowers it; otherwise Right does. The loop then presses that key until 25 is reached, and
        // its limit of 60 presses keeps it from running on if the bar does not move.
        const Qt::Key lower = bar->Position() < 40 ? Qt::Key_Left : Qt::Key_Right;
        for (int i = 0; i < 60 && bar->Position() != 25; ++i)
            QTest::keyClick(bar->Host(), lower);
        EXPECT_EQ(e.Gradient()->Balance(), 25);
        EXPECT_EQ(e.Find<TLabel>("LabelBalance")->Caption(), "25 %");
        // Hiding the gradient also disables the controls that would have no visible effect, here
        // direction and swap.
        Click(e.Find<TControl>("CBVisible"));
        EXPECT_FALSE(e.Gradient()->Visible());
        EXPECT_FALSE(e.Find<TControl>("CBDirection")->Enabled());
        EXPECT_FALSE(e.Find<TControl>("BSwap")->Enabled());
        Click(e.Find<TControl>("BCancel"));
    });
    EXPECT_FALSE(TeeEdiGrad::EditGradient(nullptr, &gradient));
    ExpectRestored();
}

TEST_F(GradientEditor, FixedEndColourHidesEndAndSwapAndKeepsColoursEnabled)
{
    // An invisible gradient would normally leave controls disabled, as the previous test shows.
    // With the flags passed below, the start colour must stay usable all the same, since the
    // visibility box is hidden too.
    gradient.SetVisible(false);
    WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &e) {
        EXPECT_FALSE(e.Find<TControl>("BEnd")->Visible());
        EXPECT_FALSE(e.Find<TControl>("BSwap")->Visible());
        EXPECT_TRUE(e.Find<TControl>("BStart")->Enabled());
        EXPECT_FALSE(e.Find<TControl>("CBVisible")->Visible());
    });
    TeeEdiGrad::EditGradient(nullptr, &gradient, true, true);
}

TEST_F(GradientEditor, SwapAndPreviewPicture)
{
    // Without a middle colour the preview runs straight from one end colour to the other, so the
    // samples near its edges are close to the pure colours.
    gradient.SetMidColor(clNone);
    WhileShown<TTeeGradientEditor>([](TTeeGradientEditor &e) {
        ShowPage(e, "TabSheet1");
        Click(e.Find<TControl>("BSwap"));
        EXPECT_EQ(e.Gradient()->StartColor(), TColor(0xFF0000));
        EXPECT_EQ(e.Gradient()->EndColor(), TColor(0x0000FF));
        ShowPage(e, "TabSheet3");
        const QImage img = Shot(e, "gradient-editor-default");
        TPreviewGradient &p = *e.Preview();
        // The two ends of the preview show the two colours, blue and red.
        const TColor top = PixelOf(img, e, p, p.Width() / 2, 3), bottom = PixelOf(img, e, p, p.Width() / 2, p.Height() - 4);
        // Does not assume which end is on top. Blue sits in the high byte, so a top of 0xFF0000
        // gives 0xFF, above 0x80, and counts as blue; the other sample is then taken as red.
        const TColor blue = ((top >> 16) & 0xFF) > 0x80 ? top : bottom, red = blue == top ? bottom : top;
        EXPECT_GT((blue >> 16) & 0xFF, 200u) << std::hex << top << " " << bottom;
        EXPECT_GT(red & 0xFF, 200u) << std::hex << top << " " << bottom;
        Click(e.Find<TControl>("BCancel"));
    });
    TeeEdiGrad::EditGradient(nullptr, &gradient);
    EXPECT_EQ(gradient.StartColor(), TColor(0x0000FF));
}

namespace {

// The directions page of an editor whose direction charts were made up front (asked
// for before the editor showed) and of one that made them when the page was first seen.
struct DirectionsSeen {
    QImage Picture;
    TGradientDirection Picked;
    std::string Shown;
};

// Asking the editor through Directions() makes the charts, while Find merely returns the panel by
// name. That lets the second case confirm that there are no charts before the page is seen.
DirectionsSeen LookAtDirections(TTeeGradient &g, bool madeUpFront)
{
    DirectionsSeen seen;
    const auto e = TeeEdiGrad::CreateGradientEditor(nullptr, &g, false, false);
    auto *dirs = e->Find<TChartGalleryPanel>("Directions");
    if (madeUpFront)
        EXPECT_EQ(e->Directions()->Charts.Count(), 10);
    else
        EXPECT_EQ(dirs->Charts.Count(), 0) << "the charts were made before they were seen";
    e->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(e->Host()));
    ShowPage(*e, "TabSheet4");
    EXPECT_EQ(dirs->Charts.Count(), 10);
    // Taken before the click below, which would move the selection and change the picture.
    seen.Picture = dirs->Host()->grab().toImage();
    // The user picks the chart of the fifth direction.
    TGalleryChart *fifth = dirs->ChartAt(4);
    ClickAt(fifth, fifth->Width() / 2, fifth->Height() / 2);
    // Read from the gradient itself: the editor applies a picked direction at once, without
    // waiting for a button.
    seen.Picked = g.Direction();
    seen.Shown = e->Find<TComboFlat>("CBDirection")->SelectedText();
    return seen;
}

} // namespace

TEST_F(GradientEditor, DirectionChartsMadeWhenSeenShowAndPickAsMadeUpFront)
{
    gradient.SetDirection(TeCanvas::gdRadial);
    gradient.SetStartColor(0x3060C0);
    TTeeGradient second;
    // A copy, because the first look changes the direction of its own gradient. Both looks thus
    // start from the same settings.
    second.Assign(&gradient);
    const DirectionsSeen upFront = LookAtDirections(gradient, true);
    const DirectionsSeen whenSeen = LookAtDirections(second, false);
    // Two null images compare equal, so the comparison below means something once one of them is
    // known to hold a picture.
    ASSERT_FALSE(upFront.Picture.isNull());
    EXPECT_TRUE(whenSeen.Picture == upFront.Picture) << "the pictures differ";
    EXPECT_EQ(upFront.Picked, TGradientDirection(4));
    EXPECT_EQ(whenSeen.Picked, upFront.Picked);
    EXPECT_EQ(whenSeen.Shown, upFront.Shown);
    EXPECT_EQ(second.StartColor(), gradient.StartColor());
}

namespace {

// A gradient as the user left it, for the editors of the cases below.
struct GradientSettings {
    TColor Start, Middle, End;
    TGradientDirection Direction;
    int Balance;
    void ApplyTo(TTeeGradient &g) const
    {
        g.SetVisible(true);
        g.SetStartColor(Start);
        g.SetMidColor(Middle);
        g.SetEndColor(End);
        g.SetDirection(Direction);
        g.SetBalance(Balance);
    }
};

// The gradient of the first editor in every case, and the base from which the cases below differ.
const GradientSettings kPlain{0x0000FF, clNone, 0xFF0000, TeCanvas::gdTopBottom, 50};

struct PictureCase {
    const char *name;
    GradientSettings Second; // the gradient of the editor opened after the first
    int WidthChange;         // how much wider the second editor is
    bool ChangedAfterwards;  // the second gradient is swapped in the editor once the gallery shows
};

// The first row repeats the first gradient, and the next seven change one thing each: a colour,
// the direction, the balance, the width or a swap after showing. The last combines several, so
// that a remembered picture chosen by too few properties shows up as a wrong chart.
const PictureCase kPictureCases[] = {
    {"SameGradient", kPlain, 0, false},
    {"OtherStart", {0x00C000, clNone, 0xFF0000, TeCanvas::gdTopBottom, 50}, 0, false},
    {"OtherEnd", {0x0000FF, clNone, 0x808000, TeCanvas::gdTopBottom, 50}, 0, false},
    {"WithMiddle", {0x0000FF, 0x00FF00, 0xFF0000, TeCanvas::gdTopBottom, 50}, 0, false},
    {"OtherDirectionSelected", {0x0000FF, clNone, 0xFF0000, TeCanvas::gdRadial, 50}, 0, false},
    {"OtherBalance", {0x0000FF, clNone, 0xFF0000, TeCanvas::gdTopBottom, 20}, 0, false},
    {"Wider", kPlain, 60, false},
    {"SwappedAfterShowing", kPlain, 0, true},
    {"MiddleAndDiagonalSwapped", {0x3060C0, 0xFFFFFF, 0x102030, TeCanvas::gdDiagonalUp, 70}, 30, true},
};

class DirectionPictures : public testing::TestWithParam<PictureCase> {};

// Each direction chart as it shows now.
std::vector<QImage> ChartPictures(TChartGalleryPanel &dirs)
{
    std::vector<QImage> pictures;
    for (int i = 0; i < dirs.Charts.Count(); ++i)
        pictures.push_back(dirs.ChartAt(i)->Host()->grab().toImage());
    return pictures;
}

// The width is changed before the editor is shown, so the charts are first laid out at their final
// size. The caller owns the editor, and the gradient must outlive it.
std::unique_ptr<TTeeGradientEditor> EditorOnDirections(TTeeGradient &g, int WidthChange)
{
    auto e = TeeEdiGrad::CreateGradientEditor(nullptr, &g, false, false);
    e->SetWidth(e->Width() + WidthChange);
    e->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(e->Host()));
    ShowPage(*e, "TabSheet4");
    return e;
}

} // namespace

// Two editors, one after the other, on two gradients: every direction chart of the second
// shows what it draws itself, whatever the first one's charts drew before.
TEST_P(DirectionPictures, EachChartShowsItsOwnGradient)
{
    const PictureCase &c = GetParam();
    // Drops pictures that earlier tests left behind, so the first editor starts with nothing
    // remembered.
    TeeEdiGrad::ForgetDirectionPictures();
    TTeeGradient first, second;
    kPlain.ApplyTo(first);
    c.Second.ApplyTo(second);
    // Kept open to the end, since its charts are compared again after the second editor has drawn
    // and the pictures have been forgotten.
    const auto before = EditorOnDirections(first, 0);
    const std::vector<QImage> firstPictures = ChartPictures(*before->Directions());
    const auto e = EditorOnDirections(second, c.WidthChange);
    if (c.ChangedAfterwards) {
        // The swap is made on another page, so the direction charts have to catch up with it when
        // their page is shown again.
        ShowPage(*e, "TabSheet1");
        Click(e->Find<TControl>("BSwap"));
        ShowPage(*e, "TabSheet4");
    }
    TChartGalleryPanel &dirs = *e->Directions();
    ASSERT_EQ(dirs.Charts.Count(), 10);
    // Must be grabbed before the pictures are forgotten. It may contain remembered pictures, and
    // those are what the fresh drawing is compared with.
    const std::vector<QImage> shown = ChartPictures(dirs);
    // Now each chart draws afresh, as every new chart did.
    TeeEdiGrad::ForgetDirectionPictures();
    // Forgetting alone does not repaint. Invalidating makes the charts draw again, now without a
    // picture to fall back on.
    for (int i = 0; i < dirs.Charts.Count(); ++i)
        dirs.ChartAt(i)->Invalidate();
    const std::vector<QImage> drawn = ChartPictures(dirs);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_FALSE(drawn[i].isNull());
        EXPECT_TRUE(shown[i] == drawn[i]) << c.name << ": direction " << i;
    }
    // The first editor's charts show their own gradient still.
    for (std::size_t i = 0; i < firstPictures.size(); ++i)
        EXPECT_TRUE(firstPictures[i] == ChartPictures(*before->Directions())[i])
            << c.name << ": first editor, direction " << i;
    // The selected chart is the gradient's direction.
    EXPECT_EQ(dirs.Charts.IndexOf(dirs.Selected), int(second.Direction()));
}

INSTANTIATE_TEST_SUITE_P(Gradients, DirectionPictures, testing::ValuesIn(kPictureCases),
                         [](const auto &p) { return std::string(p.param.name); });

// A direction picked by the keys of the direction box moves the gallery's selection, and
// a click on a chart picks its direction, also where the pictures came from an earlier
// editor: the charts show the new selection as they draw it themselves.
TEST_F(GradientEditor, DirectionPickedByKeysAndClickWithRememberedPictures)
{
    TTeeGradient earlier;
    // The same settings as the second editor's gradient, so pictures from the earlier editor can
    // serve the later one.
    earlier.Assign(&gradient);
    const auto before = EditorOnDirections(earlier, 0);
    const auto e = EditorOnDirections(gradient, 0);
    TChartGalleryPanel &dirs = *e->Directions();
    auto *combo = e->Find<TComboFlat>("CBDirection");
    combo->SetFocus();
    // From top to bottom at index 0, seven steps reach radial at index 7. The gallery's selection
    // must follow although no chart was clicked.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(combo->Host(), Qt::Key_Down);
    EXPECT_EQ(gradient.Direction(), TeCanvas::gdRadial);
    EXPECT_EQ(dirs.Selected, dirs.ChartAt(7));
    // Index 2 is left to right. The choice now goes the other way, from the chart to the gradient
    // and the direction box.
    TGalleryChart *third = dirs.ChartAt(2);
    ClickAt(third, third->Width() / 2, third->Height() / 2);
    EXPECT_EQ(gradient.Direction(), TeCanvas::gdLeftRight);
    EXPECT_EQ(combo->SelectedText(), "Left Right");
    EXPECT_EQ(dirs.Selected, third);
    // Taken after both moves of the selection, so a remembered picture of a chart that was or was
    // not selected at the time would differ from the fresh drawing.
    const std::vector<QImage> shown = ChartPictures(dirs);
    TeeEdiGrad::ForgetDirectionPictures();
    for (int i = 0; i < dirs.Charts.Count(); ++i)
        dirs.ChartAt(i)->Invalidate();
    const std::vector<QImage> drawn = ChartPictures(dirs);
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_TRUE(shown[i] == drawn[i]) << "direction " << i;
    // The earlier editor's selection stays as it was.
    EXPECT_EQ(before->Directions()->Selected, before->Directions()->ChartAt(0));
}
