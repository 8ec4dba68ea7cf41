// Owner-drawn list and combo boxes: the items are drawn by the program's handler on a
// canvas with the device-context rules, in the rectangles and states the list gives.
#include "platform/Forms.h"
#include "platform/TypInfo.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Resolves system colours such as clHighlight to real RGB values first, so that they can be
// compared with image pixels.
QColor Rgb(TColor c)
{
    const TColor v = Graphics::ColorToRGB(c);
    return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
}

// One colour per item, far from the highlight and window colours.
const TColor kItemColors[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 40, 200), RGB(200, 200, 0)};

// One call of the draw handler as it arrived; the tests read these records to learn what was
// painted, where and in which state.
struct TDrawn {
    int Index;
    TRect Rect;
    TOwnerDrawState State;
};

// Fills each item with its colour (the brush of a selected item stays the highlight).
template <class TList>
TDrawItemEvent ColourItems(TList *control, std::vector<TDrawn> &drawn)
{
    // `drawn` is captured by reference and must outlive every paint of the control. The control
    // pointer is copied, and the check inside makes sure that the sender is that same control.
    return [control, &drawn](TWinControl *Control, int Index, const TRect &Rect, TOwnerDrawState State) {
        EXPECT_EQ(Control, control);
        drawn.push_back({Index, Rect, State});
        TCanvas &canvas = control->Canvas();
        // The control sets the brush before it calls the handler. Leaving it alone for a selected
        // item lets the highlight colour through, which the click test probes for.
        if (!State.Contains(StdCtrls::odSelected))
            canvas.Brush().SetColor(kItemColors[Index % 4]);
        canvas.FillRect(Rect);
    };
}

class OwnerDrawnList : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 240, 200);
        list = new TListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(10, 10, 150, 150);
        list->Items().SetCommaText("Line,Bar,Area,Point");
        list->OnDrawItem = ColourItems(list, drawn);
        view = static_cast<QListWidget *>(list->Host());
    }
    // Members are destroyed in reverse order, so `drawn` would go before `form`. Resetting the
    // form here takes down the control and its handler while the vector still exists.
    void TearDown() override { form.reset(); }

    std::unique_ptr<TForm> form;
    // Owned by the form, as is the Qt view behind it; both pointers are dead once the form is
    // reset.
    TListBox *list = nullptr;
    QListWidget *view = nullptr;
    std::vector<TDrawn> drawn;
};

TEST_F(OwnerDrawnList, FixedItemsAreItemHeightHighAndDrawnByTheHandler)
{
    list->SetStyle(StdCtrls::lbOwnerDrawFixed);
    list->SetItemHeight(24);
    form->Show();
    const QImage image = form->RenderImage();
    ASSERT_FALSE(drawn.empty());
    // Four items of 24 need 96 pixels and fit the 150 high list without scrolling, so item i
    // starts at i * 24: item 2 covers 48 to 72 and is probed at y 60. ItemRect counts from the
    // viewport, the image from the window, hence the mapping.
    for (int i = 0; i < 4; ++i) {
        const TRect r = list->ItemRect(i);
        EXPECT_EQ(r.Top, i * 24) << "item " << i;
        EXPECT_EQ(r.Bottom - r.Top, 24) << "item " << i;
        // The viewport sits inside the list's frame; probe the middle of the item.
        const QPoint inForm = view->viewport()->mapTo(view->window(), QPoint(r.Left + 40, (r.Top + r.Bottom) / 2));
        EXPECT_EQ(QColor(image.pixel(inForm)), Rgb(kItemColors[i])) << "item " << i;
    }
    for (const TDrawn &d : drawn)
        EXPECT_EQ(d.Rect.Bottom - d.Rect.Top, 24) << "item " << d.Index;
}

TEST_F(OwnerDrawnList, VariableItemsTakeTheMeasuredHeights)
{
    // Gives the heights 10, 20, 30 and 40, so the items must start at 0, 10, 30 and 60. The loop
    // below carries `top` along from each bottom edge and would notice a gap or an overlap.
    list->OnMeasureItem = [this](TWinControl *Control, int Index, int &Height) {
        EXPECT_EQ(Control, list);
        Height = 10 * (Index + 1);
    };
    list->SetStyle(StdCtrls::lbOwnerDrawVariable);
    form->Show();
    const QImage image = form->RenderImage();
    int top = 0;
    for (int i = 0; i < 4; ++i) {
        const TRect r = list->ItemRect(i);
        EXPECT_EQ(r.Top, top) << "item " << i;
        EXPECT_EQ(r.Bottom - r.Top, 10 * (i + 1)) << "item " << i;
        const QPoint inForm = view->viewport()->mapTo(view->window(), QPoint(r.Left + 40, (r.Top + r.Bottom) / 2));
        EXPECT_EQ(QColor(image.pixel(inForm)), Rgb(kItemColors[i])) << "item " << i;
        top = r.Bottom;
    }
}

TEST_F(OwnerDrawnList, ClickedItemIsDrawnSelectedAndFocusedInTheHighlight)
{
    list->SetStyle(StdCtrls::lbOwnerDrawFixed);
    list->SetItemHeight(20);
    // The item is expected to be drawn with odFocused, so the window has to be active before the
    // list takes the focus.
    ASSERT_TRUE(UserInput::ShowActive(*form));
    list->SetFocus();
    const TRect r = list->ItemRect(2);
    // With items 20 high, item 2 covers 40 to 60 and the click lands in its middle, at y 50.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.Left + 30, r.Top + 10));
    EXPECT_EQ(list->ItemIndex(), 2);
    // Drops the paints made while showing and clicking, in which item 2 may not have been selected
    // yet.
    drawn.clear();
    const QImage image = form->RenderImage();
    bool sawSelected = false;
    for (const TDrawn &d : drawn) {
        EXPECT_EQ(d.State.Contains(StdCtrls::odSelected), d.Index == 2) << "item " << d.Index;
        if (d.Index == 2) {
            sawSelected = true;
            EXPECT_TRUE(d.State.Contains(StdCtrls::odFocused));
        }
    }
    // Without this the loop would also pass if item 2 had never been drawn.
    EXPECT_TRUE(sawSelected);
    const QPoint inForm = view->viewport()->mapTo(view->window(), QPoint(r.Left + 40, r.Top + 10));
    // The handler leaves the brush of a selected item alone, so the pixel shows the highlight and
    // not the item's own colour.
    EXPECT_EQ(QColor(image.pixel(inForm)), Rgb(clHighlight));
}

TEST_F(OwnerDrawnList, WithoutAHandlerTheItemTextIsWrittenOnTheBrush)
{
    // PaintItem then does the drawing itself: first the background in the highlight brush, then
    // the text 2 pixels in from the left edge, at the top of the rectangle. Painting onto a
    // recording canvas lets the test compare calls instead of pixels.
    list->OnDrawItem = nullptr;
    list->SetStyle(StdCtrls::lbOwnerDrawFixed);
    list->SetItemIndex(1);
    TRecordingCanvas canvas;
    list->PaintItem(canvas, 1, TRect(0, 16, 150, 32), TOwnerDrawState{StdCtrls::odSelected});
    ASSERT_EQ(canvas.Records().size(), 2u);
    EXPECT_EQ(canvas.Records()[0].Call(), "FillRect(0,16,150,32)");
    EXPECT_EQ(canvas.Records()[0].BrushColor, clHighlight);
    EXPECT_EQ(canvas.Records()[1].Call(), "TextOut(2,16,'Bar')");
    EXPECT_EQ(canvas.Records()[1].FontColor, clHighlightText);
}

TEST_F(OwnerDrawnList, AFocusedItemGetsAFocusRectangleAndNoItemOnlyAFill)
{
    list->SetStyle(StdCtrls::lbOwnerDrawFixed);
    TRecordingCanvas canvas;
    // The handler paints on list->Canvas(), yet its fill turns up in this canvas's records: during
    // PaintItem the list's canvas has to stand for the one passed in. The focus rectangle comes
    // after the handler, so that its fill cannot cover it.
    list->PaintItem(canvas, 0, TRect(0, 0, 150, 16), TOwnerDrawState{StdCtrls::odFocused});
    ASSERT_FALSE(canvas.Records().empty());
    EXPECT_EQ(canvas.Records().back().Call(), "DrawFocusRect(0,0,150,16)");
    EXPECT_EQ(canvas.Records().front().BrushColor, kItemColors[0]);
    canvas.Clear();
    drawn.clear();
    // Index -1 means no item: the handler is not called, and the background is the window colour
    // even though the state says selected.
    list->PaintItem(canvas, -1, TRect(0, 0, 150, 16), TOwnerDrawState{StdCtrls::odSelected});
    EXPECT_TRUE(drawn.empty());
    ASSERT_EQ(canvas.Records().size(), 1u);
    EXPECT_EQ(canvas.Records()[0].Call(), "FillRect(0,0,150,16)");
    EXPECT_EQ(canvas.Records()[0].BrushColor, clWindow);
}

TEST_F(OwnerDrawnList, BackToStandardTheListWritesItsItemsItself)
{
    list->SetStyle(StdCtrls::lbOwnerDrawFixed);
    form->Show();
    (void)form->RenderImage();
    // Shows that the handler was in use before the switch; otherwise an empty `drawn` afterwards
    // would prove nothing.
    EXPECT_FALSE(drawn.empty());
    list->SetStyle(StdCtrls::lbStandard);
    drawn.clear();
    (void)form->RenderImage();
    EXPECT_TRUE(drawn.empty());
}

class OwnerDrawnCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 240, 120);
        combo = new TComboBox(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(10, 10, 160, 24);
        combo->Items().SetCommaText("Solid,Dash,Dot,Clear");
        combo->OnDrawItem = ColourItems(combo, drawn);
        qt = static_cast<QComboBox *>(combo->Host());
    }
    // As in the list fixture, the form has to go while `drawn` is still alive.
    void TearDown() override { form.reset(); }

    std::unique_ptr<TForm> form;
    TComboBox *combo = nullptr;
    QComboBox *qt = nullptr;
    std::vector<TDrawn> drawn;
};

TEST_F(OwnerDrawnCombo, TheFaceShowsTheSelectedItemAsTheHandlerDrawsIt)
{
    combo->SetStyle(StdCtrls::csOwnerDrawFixed);
    // An owner-drawn combo has no line edit, since the handler paints the face that the edit would
    // cover.
    EXPECT_FALSE(combo->Editable());
    EXPECT_EQ(qt->lineEdit(), nullptr);
    combo->SetItemIndex(2);
    form->Show();
    const QImage image = form->RenderImage();
    ASSERT_FALSE(drawn.empty());
    // Refers into `drawn`, so nothing may paint the combo until the last use of `face`; another
    // entry could move the vector's storage.
    const TDrawn &face = drawn.back();
    EXPECT_EQ(face.Index, 2);
    EXPECT_TRUE(face.State.Contains(StdCtrls::odComboBoxEdit));
    EXPECT_FALSE(face.State.Contains(StdCtrls::odSelected)); // not focused
    const TRect r = combo->FaceItemRect();
    EXPECT_EQ(face.Rect.Left, r.Left);
    EXPECT_EQ(face.Rect.Top, r.Top);
    const QPoint middle = qt->mapTo(qt->window(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(QColor(image.pixel(middle)), Rgb(kItemColors[2]));
}

TEST_F(OwnerDrawnCombo, TheDroppedListDrawsEveryItemItemHeightHigh)
{
    combo->SetStyle(StdCtrls::csOwnerDrawFixed);
    combo->SetItemHeight(22);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    combo->SetFocus();
    // Alt+Down opens the list, whereas Down alone steps to the next item.
    QTest::keyClick(qt, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->DroppedDown());
    QAbstractItemView *popup = qt->view();
    // Only the paint forced by grab() is of interest, not what showing and opening the combo has
    // drawn.
    drawn.clear();
    (void)popup->viewport()->grab();
    std::map<int, TDrawn> items;
    // Entries for the face carry odComboBoxEdit and are left out. The map keeps the last drawing
    // of each index, so an item painted twice still counts once.
    for (const TDrawn &d : drawn)
        if (!d.State.Contains(StdCtrls::odComboBoxEdit))
            items[d.Index] = d;
    ASSERT_EQ(items.size(), 4u);
    for (const auto &[index, d] : items) {
        EXPECT_EQ(d.Rect.Bottom - d.Rect.Top, 22) << "item " << index;
        EXPECT_EQ(d.Rect.Top, popup->visualRect(qt->model()->index(index, 0)).top()) << "item " << index;
    }
    qt->hidePopup();
}

TEST_F(OwnerDrawnCombo, VariableHeightsComeFromMeasureItem)
{
    combo->SetStyle(StdCtrls::csOwnerDrawVariable);
    combo->OnMeasureItem = [](TWinControl *, int Index, int &Height) { Height = 12 + 4 * Index; };
    // 12 + 4 * Index gives 12 for the first item and 24 for item 3. Back in the fixed style the
    // handler is still assigned but no longer asked, and ItemHeight applies.
    EXPECT_EQ(combo->MeasuredItemHeight(0), 12);
    EXPECT_EQ(combo->MeasuredItemHeight(3), 24);
    combo->SetStyle(StdCtrls::csOwnerDrawFixed);
    EXPECT_EQ(combo->MeasuredItemHeight(3), combo->ItemHeight());
}

TEST_F(OwnerDrawnCombo, KeysStepThroughTheItemsAndTheFaceFollows)
{
    combo->SetStyle(StdCtrls::csOwnerDrawFixed);
    combo->SetItemIndex(0);
    int changes = 0;
    combo->OnChange = [&](TObject *) { ++changes; };
    ASSERT_TRUE(UserInput::ShowActive(*form));
    combo->SetFocus();
    QTest::keyClick(qt, Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    drawn.clear();
    (void)form->RenderImage();
    // The face must be painted with the new item, index 1, after a key press and not just after
    // SetItemIndex.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().Index, 1);
    EXPECT_TRUE(drawn.back().State.Contains(StdCtrls::odComboBoxEdit));
}

TEST_F(OwnerDrawnCombo, PageDownInTheOpenListPicksAndClosesWithAutoCloseUp)
{
    combo->SetStyle(StdCtrls::csDropDownList);
    combo->SetItemIndex(0);
    EXPECT_FALSE(combo->AutoCloseUp);
    // Set by name through the type information, so the property has to be published there as well
    // as be a member.
    TypInfo::SetOrdProp(combo, "AutoCloseUp", 1);
    std::vector<std::string> events;
    combo->OnSelect = [&](TObject *) { events.push_back("select " + std::to_string(combo->ItemIndex())); };
    combo->OnChange = [&](TObject *) { events.push_back("change"); };
    combo->OnCloseUp = [&](TObject *) { events.push_back("close up"); };
    ASSERT_TRUE(UserInput::ShowActive(*form));
    combo->SetFocus();
    QTest::keyClick(qt, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->DroppedDown());
    // The key goes to the popup's view, not to the combo. End jumps from item 0 to the last of the
    // four, index 3, and with AutoCloseUp that pick also closes the list.
    QTest::keyClick(qt->view(), Qt::Key_End);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 3);
    // ItemIndex is already 3 when OnSelect runs; OnChange follows, and OnCloseUp comes last.
    // Opening the list adds no event of its own.
    EXPECT_EQ(events, (std::vector<std::string>{"select 3", "change", "close up"}));
}

TEST_F(OwnerDrawnCombo, StyleStreamsByName)
{
    combo->SetStyle(StdCtrls::csOwnerDrawVariable);
    EXPECT_EQ(TypInfo::GetEnumProp(combo, "Style"), "csOwnerDrawVariable");
    // Goes the other way, from the name to the value, so both directions of the conversion are
    // covered.
    TypInfo::SetEnumProp(combo, "Style", "csOwnerDrawFixed");
    EXPECT_EQ(combo->Style(), StdCtrls::csOwnerDrawFixed);
}

} // namespace

namespace {

TEST(ComboBoxTextHint, ShowsInTheEditAndInAListWithoutChoice)
{
    TForm form(nullptr);
    auto *combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->Items().SetCommaText("One,Two");
    combo->SetTextHint("Pick one");
    auto *qt = static_cast<QComboBox *>(combo->Host());
    // A new combo is editable, so the hint starts out in the line edit.
    ASSERT_NE(qt->lineEdit(), nullptr);
    EXPECT_EQ(qt->lineEdit()->placeholderText(), "Pick one");
    // The hint follows the combo into another style.
    combo->SetStyle(StdCtrls::csDropDownList);
    // Without a line edit the hint has to sit on the QComboBox itself. Going back to csDropDown
    // brings an edit again, which must be given the hint although SetTextHint was called only
    // once.
    EXPECT_EQ(qt->placeholderText(), "Pick one");
    combo->SetStyle(StdCtrls::csDropDown);
    ASSERT_NE(qt->lineEdit(), nullptr);
    EXPECT_EQ(qt->lineEdit()->placeholderText(), "Pick one");
    EXPECT_EQ(TypInfo::GetStrProp(combo, "TextHint"), "Pick one");
}

} // namespace
