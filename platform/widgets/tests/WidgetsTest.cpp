// Standard widgets: page control, panel, combo box values, check box clicks, memo
// lines, and a look at a small window rendered to a PNG under the build tree.
#include "platform/Classes.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/graphics/QtBridge.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <QDir>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The control a widget stands for, as code that only has the widget (the modal window, a
// tab bar's parent) finds it: each control by its own widget while it lives, nothing for a
// widget of no control, nor for one made where a freed control's widget stood.
TEST(Controls, EachWidgetLeadsToItsControlWhileItLives)
{
    TCustomForm form(nullptr);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    auto *edit = new TEdit(&form);
    edit->SetParent(panel);
    auto *button = new TButton(&form);
    button->SetParent(&form);
    for (TControl *c : std::vector<TControl *>{&form, panel, edit, button})
        EXPECT_EQ(TControl::FromHost(c->Host()), c) << c->ClassName();
    QWidget plain;
    EXPECT_EQ(TControl::FromHost(&plain), nullptr);
    EXPECT_EQ(TControl::FromHost(nullptr), nullptr);
    // Freed controls' widgets leave room that new plain widgets may take.
    for (int i = 0; i < 20; ++i)
        delete new TPanel(&form);
    delete panel;
    std::vector<std::unique_ptr<QWidget>> plains;
    for (int i = 0; i < 40; ++i) {
        plains.push_back(std::make_unique<QWidget>());
        EXPECT_EQ(TControl::FromHost(plains.back().get()), nullptr) << "widget " << i;
    }
    EXPECT_EQ(TControl::FromHost(button->Host()), button);
}

// The font a control's widget shows with, after each change a user makes in a row (name,
// size, style, back to an earlier one): always the one made afresh from the control's font.
TEST(Controls, EachFontChangeReachesTheWidget)
{
    const auto fresh = [](const TFont &f) {
        QFont q(QtBridge::FontFamilyFor(f.Name()));
        const int h = f.Height();
        q.setPixelSize(std::max(1, h < 0 ? -h : (h > 0 ? h * 4 / 5 : 11)));
        q.setBold(f.HasStyle(Graphics::fsBold));
        q.setItalic(f.HasStyle(Graphics::fsItalic));
        q.setUnderline(f.HasStyle(Graphics::fsUnderline));
        q.setStrikeOut(f.HasStyle(Graphics::fsStrikeOut));
        return q;
    };
    TCustomForm form(nullptr);
    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    auto *other = new TEdit(&form);
    other->SetParent(&form);
    const std::vector<std::function<void(TFont &)>> changes{
        [](TFont &f) { f.SetName("Courier New"); },
        [](TFont &f) { f.SetSize(14); },
        [](TFont &f) { f.SetStyle({Graphics::fsBold}); },
        [](TFont &f) { f.SetStyle({Graphics::fsItalic, Graphics::fsUnderline}); },
        [](TFont &f) { f.SetStyle({}); },
        [](TFont &f) { f.SetName("Tahoma"); },
        [](TFont &f) { f.SetSize(8); },
        [](TFont &f) { f.SetStyle({Graphics::fsStrikeOut}); },
    };
    int step = 0;
    for (const auto &change : changes) {
        change(edit->Font());
        EXPECT_TRUE(edit->Host()->font() == fresh(edit->Font())) << "after change " << step;
        EXPECT_TRUE(other->Host()->font() == fresh(other->Font())) << "the other edit, after change " << step;
        ++step;
    }
}

TEST(PageControl, ActivePageIndexHiddenTabsAndUserSwitch)
{
    TCustomForm form(nullptr);
    auto *pc = new TPageControl(&form);
    pc->SetParent(&form);
    pc->SetBounds(0, 0, 300, 200);
    std::vector<TTabSheet *> sheets;
    for (const char *name : {"Cavity", "Temperatures", "Wavelengths"}) {
        auto *s = new TTabSheet(&form);
        s->SetCaption(name);
        s->SetPageControl(pc);
        sheets.push_back(s);
    }
    EXPECT_EQ(pc->ActivePageIndex(), -1);
    int changes = 0;
    pc->OnChange = [&](TObject *) { ++changes; };
    pc->SetActivePageIndex(1);
    EXPECT_EQ(pc->ActivePage(), sheets[1]);
    EXPECT_TRUE(sheets[1]->Visible());
    EXPECT_FALSE(sheets[0]->Visible());
    pc->SetActivePageIndex(7); // out of range: no page
    EXPECT_EQ(pc->ActivePageIndex(), -1);
    EXPECT_FALSE(sheets[1]->Visible());
    EXPECT_EQ(changes, 0); // code switches quietly
    // The sheets fill the area below the tabs; without tabs they move up.
    pc->SetActivePageIndex(0);
    int withTabs = sheets[0]->Top();
    EXPECT_GT(withTabs, 4);
    pc->HideAllTabs();
    EXPECT_EQ(pc->TabHeight(), 0);
    EXPECT_EQ(sheets[0]->Top(), 4);
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    // A tab shown again can be picked by the user.
    sheets[2]->SetTabVisible(true);
    sheets[0]->SetTabVisible(true);
    auto *bar = pc->Host()->findChild<QTabBar *>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 2);
    bar->setCurrentIndex(1);
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
    EXPECT_EQ(changes, 1);
    delete sheets[2];
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(pc->ActivePage(), nullptr);
}

// A highlighted tab shows the highlight colour inside its frame, selected or not, and its
// label stays readable over it.
TEST(PageControl, AHighlightedTabIsFilledWithTheHighlightColour)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 320, 200);
    auto *pc = new TPageControl(&form);
    pc->SetParent(&form);
    pc->SetBounds(0, 0, 300, 180);
    std::vector<TTabSheet *> sheets;
    for (const char *name : {"Chart", "Series", "Data"}) {
        auto *s = new TTabSheet(&form);
        s->SetCaption(name);
        s->SetPageControl(pc);
        sheets.push_back(s);
    }
    pc->SetActivePageIndex(0);
    form.Show();
    auto *bar = pc->Host()->findChild<QTabBar *>();
    ASSERT_NE(bar, nullptr);
    const TColor h = Graphics::ColorToRGB(clHighlight);
    const QRgb highlight = qRgb(GetRValue(h), GetGValue(h), GetBValue(h));
    auto probe = [&](int Tab) {
        const QImage img = pc->RenderImage().convertToFormat(QImage::Format_RGB32);
        const QRect r = bar->tabRect(Tab).translated(bar->mapTo(pc->Host(), QPoint(0, 0)));
        int other = 0; // label pixels over the fill
        for (int x = r.left() + 4; x < r.right() - 4; ++x)
            other += img.pixel(x, r.center().y()) != highlight;
        return std::pair(img.pixel(r.left() + 4, r.center().y()) == highlight, other);
    };
    EXPECT_FALSE(probe(2).first);
    sheets[2]->SetHighlighted(true);
    EXPECT_TRUE(probe(2).first);
    EXPECT_GT(probe(2).second, 0);
    EXPECT_FALSE(probe(1).first);
    // The selected tab takes the highlight as well, and drops it again.
    sheets[0]->SetHighlighted(true);
    EXPECT_TRUE(probe(0).first);
    sheets[0]->SetHighlighted(false);
    EXPECT_FALSE(probe(0).first);
    EXPECT_TRUE(probe(2).first);
}

namespace {
// Records each showing change with the state it reports.
class TShowingProbe : public TPanel {
public:
    using TPanel::TPanel;
    std::vector<std::string> Log;
    void CMShowingChanged() override { Log.push_back(Showing() ? "shown" : "hidden"); }
};
} // namespace

// The notice comes whenever the control appears or disappears from the screen, whether it,
// a parent or the window was shown or hidden; a hidden control hears nothing of its window.
TEST(Showing, TheNoticeFollowsTheControlParentsAndWindow)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 200, 150);
    auto *outer = new TPanel(&form);
    outer->SetParent(&form);
    outer->SetBounds(0, 0, 150, 100);
    auto *probe = new TShowingProbe(&form);
    probe->SetParent(outer);
    probe->SetBounds(5, 5, 50, 40);
    auto *hidden = new TShowingProbe(&form);
    hidden->SetVisible(false);
    hidden->SetParent(outer);
    using Log = std::vector<std::string>;
    EXPECT_EQ(probe->Log, Log{});
    form.Show();
    EXPECT_EQ(probe->Log, Log{"shown"});
    outer->SetVisible(false);
    outer->SetVisible(true);
    EXPECT_EQ(probe->Log, (Log{"shown", "hidden", "shown"}));
    probe->SetVisible(false);
    form.Hide();
    probe->SetVisible(true);
    EXPECT_EQ(probe->Log, (Log{"shown", "hidden", "shown", "hidden"}));
    form.Show();
    form.Hide();
    EXPECT_EQ(probe->Log, (Log{"shown", "hidden", "shown", "hidden", "shown", "hidden"}));
    EXPECT_EQ(hidden->Log, Log{});
}

TEST(Panel, BevelsShrinkTheClientAreaAndDisablingReachesChildren)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 100, 50);
    auto *child = new TEdit(&panel);
    child->SetParent(&panel);
    child->SetAlign(Controls::alClient);
    EXPECT_EQ(child->BoundsRect(), Rect(1, 1, 99, 49));
    panel.SetBevelInner(ExtCtrls::bvLowered);
    panel.SetBorderWidth(2);
    EXPECT_EQ(child->BoundsRect(), Rect(4, 4, 96, 46));
    panel.SetBevelOuter(ExtCtrls::bvNone);
    panel.SetBevelInner(ExtCtrls::bvNone);
    EXPECT_EQ(child->BoundsRect(), Rect(2, 2, 98, 48));
    panel.SetEnabled(false);
    EXPECT_FALSE(child->Host()->isEnabled());
}

TEST(ComboBox, ValuesItemIndexAndDropDownList)
{
    TCustomForm form(nullptr);
    auto *cb = new TComboBox(&form);
    cb->SetParent(&form);
    cb->SetStyle(StdCtrls::csDropDownList);
    cb->Items().SetCommaText("10,100,\"1,000\"");
    cb->Values().SetCommaText("10,100,1000");
    EXPECT_EQ(cb->ItemIndex(), -1);
    EXPECT_EQ(cb->Value(), "");
    cb->SetValue("1000");
    EXPECT_EQ(cb->ItemIndex(), 2);
    EXPECT_EQ(cb->Text(), "1,000");
    EXPECT_EQ(cb->Value(), "1000");
    cb->SetValue("7");
    EXPECT_EQ(cb->ItemIndex(), -1);
    cb->SetText("100");
    EXPECT_EQ(cb->ItemIndex(), 1);
    // A drop-down box keeps any text; the value is the text when no item matches.
    cb->SetStyle(StdCtrls::csDropDown);
    cb->SetText("12345");
    EXPECT_EQ(cb->ItemIndex(), -1);
    EXPECT_EQ(cb->Value(), "12345");
}

// Lists filled item by item, as pages fill theirs, and changed in other ways after: the
// window shows the items, the chosen one and the text as a list rebuilt at each change.
// Steps: "+X" adds X, "=N" chooses item N, "~N:X" changes item N's text to X, "-N"
// deletes item N, "tX" types X into an editable box.
struct ListFillCase {
    const char *name;
    const char *kind; // "list", "combo" (drop-down list) or "edit" (editable combo box)
    std::vector<std::string> steps;
    std::vector<std::string> shown;
    int chosen;
    std::string text;
};

class ListFill : public ::testing::TestWithParam<ListFillCase> {};

TEST_P(ListFill, ShowsWhatARebuildShows)
{
    const ListFillCase &c = GetParam();
    TCustomForm form(nullptr);
    TListBox *list = nullptr;
    TComboBox *combo = nullptr;
    TStringList *items = nullptr;
    if (std::string(c.kind) == "list") {
        list = new TListBox(&form);
        list->SetParent(&form);
        items = &list->Items();
    } else {
        combo = new TComboBox(&form);
        combo->SetParent(&form);
        combo->SetStyle(std::string(c.kind) == "edit" ? StdCtrls::csDropDown : StdCtrls::csDropDownList);
        items = &combo->Items();
    }
    for (const std::string &step : c.steps) {
        const std::string arg = step.substr(1);
        switch (step[0]) {
        case '+': items->Add(arg); break;
        case '=': list ? list->SetItemIndex(std::stoi(arg)) : combo->SetItemIndex(std::stoi(arg)); break;
        case '~': items->Put(std::stoi(arg), arg.substr(arg.find(':') + 1)); break;
        case '-': items->Delete(std::stoi(arg)); break;
        case 't': combo->SetText(arg); break;
        }
    }
    std::vector<std::string> shown;
    if (list) {
        auto *w = static_cast<QListWidget *>(list->Host());
        for (int i = 0; i < w->count(); ++i)
            shown.push_back(w->item(i)->text().toStdString());
        EXPECT_EQ(w->currentRow(), c.chosen);
        EXPECT_EQ(w->selectedItems().size(), c.chosen >= 0 ? 1 : 0);
        EXPECT_EQ(list->ItemIndex(), c.chosen);
    } else {
        auto *w = static_cast<QComboBox *>(combo->Host());
        for (int i = 0; i < w->count(); ++i)
            shown.push_back(w->itemText(i).toStdString());
        EXPECT_EQ(combo->ItemIndex(), c.chosen);
        EXPECT_EQ(w->currentText().toStdString(), c.text);
    }
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ListFill,
    ::testing::Values(
        ListFillCase{"ComboAppendedKeepsItsChoice", "combo", {"+Solid", "+Dash", "=1", "+Dot", "+Clear"},
                     {"Solid", "Dash", "Dot", "Clear"}, 1, "Dash"},
        ListFillCase{"ComboFilledFromEmptyChoosesNothing", "combo", {"+Solid", "+Dash"}, {"Solid", "Dash"}, -1, ""},
        ListFillCase{"ComboChosenTextChangedIsNoLongerChosen", "combo", {"+a", "+b", "+c", "=2", "~2:z"},
                     {"a", "b", "z"}, -1, ""},
        ListFillCase{"ComboFirstItemChangedUnderTheChoice", "combo", {"+a", "+b", "=1", "~0:µm", "+°C"},
                     {"µm", "b", "°C"}, 1, "b"},
        ListFillCase{"ComboItemDeletedBeforeTheChoice", "combo", {"+a", "+b", "+c", "=2", "-0"}, {"b", "c"}, -1, ""},
        ListFillCase{"EditTypedTextStaysWhileFilled", "edit", {"tµm", "+mm", "+cm"}, {"mm", "cm"}, -1, "µm"},
        ListFillCase{"EditChoiceStaysWhileFilled", "edit", {"+mm", "+cm", "=1", "+m"}, {"mm", "cm", "m"}, 1, "cm"},
        ListFillCase{"ListAppendedKeepsItsChoice", "list", {"+Blur", "+Contrast", "=0", "+Gray"},
                     {"Blur", "Contrast", "Gray"}, 0, ""},
        ListFillCase{"ListChangedItemShowsItsNewText", "list", {"+a", "+b", "=1", "~0:z", "+c"}, {"z", "b", "c"}, 1,
                     ""},
        ListFillCase{"ListShortenedLosesAChoicePastItsEnd", "list", {"+a", "+b", "=1", "-1", "+c"}, {"a", "c"}, -1,
                     ""}),
    [](const ::testing::TestParamInfo<ListFillCase> &p) { return std::string(p.param.name); });

// Most combo boxes of a page are never dropped down, and the lists of those made as lists
// to choose from are made only when they are: a box whose font changed before its list was
// made is sized and drops its list in that font as one whose list was made first, and the
// keys pick in it.
// A combo box made as a list to choose from, as the chart pages' flat combo boxes are.
class TChoiceCombo : public TComboBox {
public:
    explicit TChoiceCombo(TComponent *AOwner) : TComboBox(AOwner, StdCtrls::csDropDownList) {}
};

TEST(ComboBox, AListMadeWhenDroppedShowsTheBoxFont)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 320, 200);
    const auto make = [&form](bool ListFirst, int Top) {
        auto *cb = new TChoiceCombo(&form);
        cb->SetParent(&form);
        cb->SetBounds(8, Top, 200, 21);
        cb->Items().SetCommaText("Solid,Dash,\"Dot (µm)\"");
        auto *qt = static_cast<QComboBox *>(cb->Host());
        if (ListFirst)
            (void)qt->view();
        cb->Font().SetHeight(-20);
        cb->Font().SetStyle(Graphics::TFontStyles(Graphics::fsBold));
        return qt;
    };
    QComboBox *late = make(false, 8);
    QComboBox *early = make(true, 40);
    const auto listMade = [](const QComboBox *Box) {
        return !Box->findChildren<QAbstractItemView *>().isEmpty();
    };
    EXPECT_FALSE(listMade(late));
    EXPECT_EQ(late->font(), early->font());
    form.Show();
    EXPECT_FALSE(listMade(late));
    EXPECT_EQ(late->sizeHint(), early->sizeHint());
    EXPECT_EQ(late->minimumSizeHint(), early->minimumSizeHint());
    auto *box = dynamic_cast<TComboBox *>(TControl::FromHost(late));
    ASSERT_NE(box, nullptr);
    box->SetDroppedDown(true);
    ASSERT_TRUE(box->DroppedDown());
    EXPECT_EQ(late->view()->font(), early->view()->font());
    EXPECT_EQ(late->view()->font().pixelSize(), 20);
    EXPECT_TRUE(late->view()->font().bold());
    EXPECT_EQ(late->view()->sizeHintForRow(2), early->view()->sizeHintForRow(2));
    // the keys in the list made late pick as in any list
    box->AutoCloseUp = true;
    QTest::keyClick(late->view(), Qt::Key_End);
    EXPECT_EQ(box->ItemIndex(), 2);
    EXPECT_EQ(box->Text(), "Dot (µm)");
    EXPECT_FALSE(box->DroppedDown());
}

// A page that rebuilds its controls frees them while it stays on screen.
TEST(ComboBox, FreedWhileItsShownParentStays)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetAlign(Controls::alClient);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    auto *cb = new TComboBox(panel);
    cb->SetParent(panel);
    cb->Items().Add("one");
    int closed = 0;
    cb->OnCloseUp = [&closed](TObject *) { ++closed; };
    QApplication::processEvents();
    delete cb;
    EXPECT_EQ(panel->ControlCount(), 0);
    EXPECT_EQ(closed, 0);
}

TEST(Edits, CheckBoxWritesClickAndMemoLinesAndEditLimits)
{
    TCustomForm form(nullptr);
    auto *check = new TCheckBox(&form);
    check->SetParent(&form);
    int clicks = 0;
    check->OnClick = [&](TObject *) { ++clicks; };
    check->SetChecked(true);
    check->SetChecked(true);
    check->SetChecked(false);
    EXPECT_EQ(clicks, 2);

    auto *memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->Lines().Add("Preprocessing...");
    memo->Lines().Add("Done.");
    memo->Lines().Insert(0, "Dataset Name: A");
    EXPECT_EQ(memo->Lines().Count(), 3);
    EXPECT_EQ(memo->Lines().Get(2), "Done.");
    EXPECT_EQ(memo->Text(), "Dataset Name: A\r\nPreprocessing...\r\nDone.");
    memo->Lines().Delete(1);
    EXPECT_EQ(memo->Text(), "Dataset Name: A\r\nDone.");
    memo->Clear();
    EXPECT_EQ(memo->Lines().Count(), 0);

    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    int changes = 0;
    edit->OnChange = [&](TObject *) { ++changes; };
    edit->SetMaxLength(4);
    edit->SetTextHint("rays");
    edit->SetMargins(3, 2);
    QTest::keyClicks(edit->Host(), "123456");
    EXPECT_EQ(edit->Text(), "1234");
    edit->SetText("9");
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(edit->TextHint(), "rays");
    edit->SetReadOnly(true);
    QTest::keyClicks(edit->Host(), "7");
    EXPECT_EQ(edit->Text(), "9");
}

TEST(UpDown, StepsClampOrWrapAndShowInTheEdit)
{
    TCustomForm form(nullptr);
    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    auto *ud = new TUpDown(&form);
    ud->SetParent(&form);
    ud->Min = 1;
    ud->Max = 6;
    ud->SetAssociate(edit);
    ud->SetPosition(5);
    EXPECT_EQ(edit->Text(), "5");
    ud->Step(ComCtrls::btNext);
    ud->Step(ComCtrls::btNext);
    EXPECT_EQ(ud->Position(), 6);
    ud->Wrap = true;
    ud->Step(ComCtrls::btNext);
    EXPECT_EQ(ud->Position(), 1);
    EXPECT_EQ(edit->Text(), "1");
    delete edit;
    EXPECT_EQ(ud->Associate(), nullptr);
}

// Read from a form description, the up-down shows the same number in its edit whatever
// the order of its range, its position and its buddy: the position read is brought into the
// range the description gives once all of it is read.
struct UpDownOrderCase {
    const char *Name;
    const char *Properties;
    int Shown;
};

class UpDownOrder : public ::testing::TestWithParam<UpDownOrderCase> {};

TEST_P(UpDownOrder, ShowsTheSameNumberInAnyOrder)
{
    Controls::RegisterStandardClasses();
    const std::string text = std::string("object Form1: TForm\n"
                                         "  object Edit1: TEdit\n"
                                         "  end\n"
                                         "  object UD1: TUpDown\n")
                             + GetParam().Properties + "  end\nend\n";
    TForm form(nullptr);
    Classes::ReadComponentText(text, &form);
    auto *edit = dynamic_cast<TEdit *>(form.FindComponent("Edit1"));
    auto *ud = dynamic_cast<TUpDown *>(form.FindComponent("UD1"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(ud, nullptr);
    EXPECT_EQ(ud->Associate(), edit);
    EXPECT_EQ(edit->Text(), std::to_string(GetParam().Shown));
    EXPECT_EQ(ud->Position(), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, UpDownOrder,
    ::testing::Values(
        UpDownOrderCase{"MinBeforeAssociate", "    Min = 1\n    Associate = Edit1\n", 1},
        UpDownOrderCase{"AssociateBeforeMin", "    Associate = Edit1\n    Min = 1\n", 1},
        UpDownOrderCase{"PositionBelowMinBeforeIt", "    Position = -5\n    Min = 1\n    Associate = Edit1\n", 1},
        UpDownOrderCase{"PositionBelowMinAfterIt", "    Min = 1\n    Position = -5\n    Associate = Edit1\n", 1},
        UpDownOrderCase{"PositionAboveMaxBeforeIt", "    Associate = Edit1\n    Position = 9\n    Max = 6\n", 6},
        UpDownOrderCase{"PositionInsideTheRange", "    Position = 4\n    Max = 6\n    Min = 2\n    Associate = Edit1\n", 4}),
    [](const auto &named) { return std::string(named.param.Name); });

// A window painted into a canvas: its children where they stand, shifted by the offset, and
// nothing beyond the part the canvas shows, whatever the window's size.
TEST(PaintTo, ChildrenStandWhereTheyAreShiftedByTheOffset)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 2000000000, 2000000000);
    form.SetColor(clWhite);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 6, 8, 5);
    panel->SetBevelOuter(ExtCtrls::bvNone);
    panel->SetColor(clRed);
    TBitmap picture(40, 30);
    picture.Canvas().Brush().SetColor(clBlue);
    picture.Canvas().FillRect(TRect(0, 0, 40, 30));
    form.PaintTo(picture.Canvas(), 3, 2);
    EXPECT_EQ(picture.Canvas().Pixels(1, 1), clBlue);
    EXPECT_EQ(picture.Canvas().Pixels(5, 4), clWhite);
    EXPECT_EQ(picture.Canvas().Pixels(13, 8), clRed);
    EXPECT_EQ(picture.Canvas().Pixels(20, 12), clRed);
    EXPECT_EQ(picture.Canvas().Pixels(21, 12), clWhite);
    EXPECT_EQ(picture.Canvas().Pixels(20, 13), clWhite);
    EXPECT_EQ(picture.Canvas().Pixels(39, 29), clWhite);
}

// The most memory this process has held since ResetPeakMemory, in kilobytes; nothing where
// the system does not tell it.
std::optional<long> PeakMemoryKB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return std::nullopt;
}

bool ResetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// Controls of a size read from a file, painted where a window shows a small part of them:
// a button the style draws and a control that shows its parent through. The paint takes
// memory for what it shows, not for the controls' size (a quarter of a gigabyte each
// within the size bound).
TEST(PaintBound, ControlsOfAnySizeTakeMemoryForWhatThePaintShows)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 2000000000, 2000000000);
    panel->SetBevelOuter(ExtCtrls::bvNone);
    panel->SetColor(clRed);
    auto *through = new TCustomControl(&form);
    through->SetParent(panel);
    through->SetBounds(0, 0, 2000000000, 2000000000);
    through->OnPaint = [through](TObject *) { through->PaintParentBackground(through->Canvas()); };
    auto *button = new TButton(&form);
    button->SetParent(panel);
    button->SetBounds(30, 0, 2000000000, 2000000000);
    button->SetCaption("wide");
    TBitmap picture(64, 48);
    form.PaintTo(picture.Canvas(), 0, 0); // what any paint sets up once
    if (!ResetPeakMemory() || !PeakMemoryKB())
        GTEST_SKIP() << "the system does not tell the peak memory of a process";
    const long before = *PeakMemoryKB();
    form.PaintTo(picture.Canvas(), 0, 0);
    EXPECT_LT(*PeakMemoryKB() - before, 32 * 1024);
    EXPECT_EQ(picture.Canvas().Pixels(10, 20), clRed);
    EXPECT_NE(picture.Canvas().Pixels(40, 20), clRed);
}

TEST(Screenshot, SmallFormWithStandardWidgetsRendersToPng)
{
    TCustomForm form(nullptr);
    form.SetCaption("VELMORA: Monte Carlo Modeling");
    form.SetBounds(0, 0, 420, 260);
    auto *top = new TPanel(&form);
    top->SetParent(&form);
    top->SetAlign(Controls::alTop);
    top->SetHeight(36);
    top->SetCaption("Ray Tracing Progress");
    auto *label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(12, 48, 100, 17);
    label->SetCaption("Number of &Rays:");
    auto *combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(130, 44, 120, 22);
    combo->Items().SetCommaText("10,100,1000");
    combo->SetItemIndex(2);
    auto *check = new TCheckBox(&form);
    check->SetParent(&form);
    check->SetBounds(270, 46, 140, 20);
    check->SetCaption("Show Results");
    check->SetChecked(true);
    auto *group = new TGroupBox(&form);
    group->SetParent(&form);
    group->SetBounds(12, 76, 240, 130);
    group->SetCaption("Progress");
    auto *memo = new TMemo(&form);
    memo->SetParent(group);
    memo->SetAlign(Controls::alClient);
    memo->Lines().Add("Preprocessing...");
    memo->Lines().Add("Done.");
    auto *track = new TTrackBar(&form);
    track->SetParent(&form);
    track->SetBounds(265, 80, 140, 40);
    track->SetPosition(4);
    auto *run = new TButton(&form);
    run->SetParent(&form);
    run->SetBounds(250, 220, 75, 25);
    run->SetCaption("&Run");
    run->SetDefault(true);
    auto *close = new TButton(&form);
    close->SetParent(&form);
    close->SetBounds(335, 220, 75, 25);
    close->SetCaption("Close");
    form.Show();
    QImage img = form.RenderImage();
    ASSERT_EQ(img.width(), 420);
    ASSERT_EQ(img.height(), 260);
    EXPECT_TRUE(img.save(QString::fromStdString(ScratchFiles::Kept("screenshots/widgets-form.png"))));
    // The panel's face is the button face, and the window is not one flat colour.
    TColor face = Graphics::ColorToRGB(clBtnFace);
    EXPECT_EQ(QColor(img.pixel(200, 3)), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    bool varied = false;
    for (int x = 0; x < img.width() && !varied; x += 7)
        varied = img.pixel(x, 150) != img.pixel(0, 150);
    EXPECT_TRUE(varied);
}

} // namespace

#include "platform/tests/ScratchFiles.h"
#include "platform/widgets/Buttons.h"

namespace {

TEST(Buttons, StockKindsAndGroupedSpeedButtons)
{
    TCustomForm form(nullptr);
    auto *ok = new TBitBtn(&form);
    ok->SetParent(&form);
    ok->SetKind(Buttons::bkOK);
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_EQ(ok->ModalResult(), 1);
    EXPECT_TRUE(ok->Default());
    auto *a = new TSpeedButton(&form);
    auto *b = new TSpeedButton(&form);
    for (auto *s : {a, b}) {
        s->SetParent(&form);
        s->SetGroupIndex(1);
    }
    a->Click();
    EXPECT_TRUE(a->Down());
    b->Click();
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    b->SetDown(false); // the last one down stays down
    EXPECT_TRUE(b->Down());
    b->AllowAllUp = true;
    b->Click();
    EXPECT_FALSE(b->Down());
}

} // namespace

namespace {

// A speed button's glyph of two images: the first while enabled, the second while
// disabled, centred, with the glyph's bottom-left colour left out.
TEST(Buttons, SpeedButtonGlyphShowsTheImageOfItsState)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 100, 60);
    auto *s = new TSpeedButton(&form);
    s->SetParent(&form);
    s->SetBounds(10, 10, 24, 24);
    s->SetNumGlyphs(2);
    TBitmap &g = s->Glyph();
    g.SetSize(20, 10);
    g.Canvas().Brush().SetColor(clOlive);
    g.Canvas().FillRect(TRect(0, 0, 20, 10));
    g.Canvas().Brush().SetColor(clRed);
    g.Canvas().FillRect(TRect(3, 3, 7, 7)); // enabled: red in the middle
    g.Canvas().Brush().SetColor(clBlue);
    g.Canvas().FillRect(TRect(13, 3, 17, 7)); // disabled: blue in the middle
    s->GlyphChanged();
    const auto at = [&](int x, int y) {
        const QImage img = form.RenderImage();
        const QRgb p = img.pixel(10 + x, 10 + y);
        return TColor(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
    };
    // a 10-pixel image centred on 24 pixels starts at 7
    EXPECT_EQ(at(12, 12), clRed);
    EXPECT_NE(at(8, 8), clOlive); // the glyph's ground is transparent
    s->SetEnabled(false);
    EXPECT_EQ(at(12, 12), clBlue);
    s->SetNumGlyphs(9);
    EXPECT_EQ(s->NumGlyphs(), 4);
}

} // namespace
