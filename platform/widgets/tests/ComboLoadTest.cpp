// Combo boxes read from a form description: each is made in the style it loads with,
// and looks, types, picks, tabs and is written back as one made in code.
#include "platform/Classes.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One combo box of each style between two edits, so the Tab key passes through them all.
const char *const kCombos = R"(object Combos: TForm
  Left = 0
  Top = 0
  Width = 360
  Height = 240
  object First: TEdit
    Left = 8
    Top = 8
    Width = 100
    Height = 21
    TabOrder = 0
  end
  object Drop: TComboBox
    Left = 8
    Top = 36
    Width = 145
    Height = 21
    Text = 'Dash'
    TabOrder = 1
    Items.Strings = (
      'Solid'
      'Dash'
      'Dot (µm)')
  end
  object List: TComboBox
    Left = 8
    Top = 64
    Width = 145
    Height = 21
    Caption = 'Dash'
    TabOrder = 2
    Style = csDropDownList
    Items.Strings = (
      'Solid'
      'Dash'
      'Dot (µm)')
    ItemIndex = 1
  end
  object Simple: TComboBox
    Left = 8
    Top = 92
    Width = 145
    Height = 21
    Text = '°C'
    TabOrder = 3
    Style = csSimple
    Items.Strings = (
      '°C'
      '°F')
  end
  object Drawn: TComboBox
    Left = 180
    Top = 36
    Width = 145
    Height = 21
    Caption = 'Dot (µm)'
    TabOrder = 4
    Style = csOwnerDrawFixed
    Items.Strings = (
      'Solid'
      'Dash'
      'Dot (µm)')
    ItemIndex = 2
  end
  object Varied: TComboBox
    Left = 180
    Top = 64
    Width = 145
    Height = 21
    Caption = 'Solid'
    TabOrder = 5
    Style = csOwnerDrawVariable
    Items.Strings = (
      'Solid'
      'Dash')
    ItemIndex = 0
  end
  object Last: TEdit
    Left = 180
    Top = 92
    Width = 100
    Height = 21
    TabOrder = 6
  end
end
)";

const std::vector<std::string> kComboNames{"Drop", "List", "Simple", "Drawn", "Varied"};

class ComboLoad : public ::testing::Test {
protected:
    void SetUp() override { Controls::RegisterStandardClasses(); }

    static TComboBox *Combo(TForm &Form, const std::string &Name)
    {
        auto *c = dynamic_cast<TComboBox *>(Form.FindComponent(Name));
        EXPECT_NE(c, nullptr) << Name;
        return c;
    }
    static QComboBox *Qt(TComboBox *Combo) { return static_cast<QComboBox *>(Combo->Host()); }
    static void Show(TForm &Form)
    {
        Form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.Host()));
        QApplication::processEvents();
    }
    static QWindow *Window(TForm &Form) { return Form.Host()->windowHandle(); }
    // Each character as a key pressed on the window.
    static void Type(TForm &Form, const char *Keys)
    {
        for (const char *k = Keys; *k; ++k)
            QTest::keyClick(Window(Form), *k);
    }
    static TWinControl *Focused(TForm &Form)
    {
        for (int i = 0; i < Form.ComponentCount(); ++i)
            if (auto *c = dynamic_cast<TWinControl *>(Form.Components(i)); c && c->Host()->hasFocus())
                return c;
        return nullptr;
    }
};

// A form read in writes back the description it was read from.
TEST_F(ComboLoad, WrittenBackAsRead)
{
    TForm form(nullptr);
    Classes::ReadComponentText(kCombos, &form);
    EXPECT_EQ(Classes::ComponentToText(&form), kCombos);
}

// Notes each combo box widget that has had an edit, kept or thrown away: an edit put in
// a combo box is told of its palette at once.
// Each is watched while it lives: one freed meanwhile leaves its address to another made
// later, which had no edit.
class TEditsMade : public QObject {
public:
    TEditsMade() { qApp->installEventFilter(this); }
    ~TEditsMade() override { qApp->removeEventFilter(this); }
    std::vector<QPointer<QObject>> in;
    bool Had(const QObject *Combo) const
    {
        return std::any_of(in.begin(), in.end(), [Combo](const QPointer<QObject> &c) { return c.data() == Combo; });
    }

protected:
    bool eventFilter(QObject *o, QEvent *) override
    {
        if (qobject_cast<QLineEdit *>(o) && qobject_cast<QComboBox *>(o->parent()) && !Had(o->parent()))
            in.emplace_back(o->parent());
        return false;
    }
};

// Lists to choose from are read without an edit being made and thrown away; the
// editable ones have theirs once read.
TEST_F(ComboLoad, ListsAreMadeWithoutAnEdit)
{
    TEditsMade edits;
    TForm form(nullptr);
    Classes::ReadComponentText(kCombos, &form);
    QApplication::processEvents();
    for (const char *name : {"List", "Drawn", "Varied"}) {
        QComboBox *qt = Qt(Combo(form, name));
        EXPECT_FALSE(qt->isEditable()) << name;
        EXPECT_TRUE(qt->findChildren<QLineEdit *>().isEmpty()) << name;
        EXPECT_FALSE(edits.Had(qt)) << name;
    }
    for (const char *name : {"Drop", "Simple"}) {
        EXPECT_TRUE(Qt(Combo(form, name))->isEditable()) << name;
        EXPECT_NE(Qt(Combo(form, name))->lineEdit(), nullptr) << name;
        EXPECT_TRUE(edits.Had(Qt(Combo(form, name)))) << name;
    }
}

// Each combo box read looks, measures and drops its list as the same box made in code
// (made with the default style, then given its own).
TEST_F(ComboLoad, LooksAsOneMadeInCode)
{
    TForm read(nullptr);
    Classes::ReadComponentText(kCombos, &read);
    TForm made(nullptr);
    made.SetBounds(0, 0, 360, 240);
    for (const std::string &name : kComboNames) {
        TComboBox *from = Combo(read, name);
        auto *c = new TComboBox(&made);
        c->SetParent(&made);
        c->SetBoundsRect(from->BoundsRect());
        // in the order a description gives them: the text, the style, the items, the choice
        if (from->Editable())
            c->SetText(from->Text());
        c->SetStyle(from->Style());
        c->Items().Assign(&from->Items());
        if (!from->Editable())
            c->SetItemIndex(from->ItemIndex());
        c->SetName(name);
    }
    Show(read);
    Show(made);
    for (const std::string &name : kComboNames) {
        SCOPED_TRACE(name);
        QComboBox *a = Qt(Combo(read, name)), *b = Qt(Combo(made, name));
        EXPECT_EQ(a->isEditable(), b->isEditable());
        EXPECT_EQ(a->sizeHint(), b->sizeHint());
        EXPECT_EQ(a->currentText(), b->currentText());
        EXPECT_EQ(a->currentIndex(), b->currentIndex());
        EXPECT_EQ(Combo(read, name)->ItemIndex(), Combo(made, name)->ItemIndex());
        EXPECT_EQ(Combo(read, name)->Text(), Combo(made, name)->Text());
        // faces compared unfocused: a focused edit shows its caret
        a->clearFocus();
        b->clearFocus();
        QApplication::processEvents();
        EXPECT_EQ(a->grab().toImage(), b->grab().toImage());
        // the lists dropped one at a time (an open list closes on the other's opening)
        const auto dropped = [](TComboBox *Box) {
            Box->SetDroppedDown(true);
            EXPECT_TRUE(Box->DroppedDown());
            QComboBox *qt = Qt(Box);
            const QImage shot = qt->view()->grab().toImage();
            const QSize size = qt->view()->size();
            const std::string delegate = qt->itemDelegate()->metaObject()->className();
            Box->SetDroppedDown(false);
            return std::make_tuple(shot, size, delegate);
        };
        const auto [shotA, sizeA, delegateA] = dropped(Combo(read, name));
        const auto [shotB, sizeB, delegateB] = dropped(Combo(made, name));
        EXPECT_EQ(sizeA, sizeB);
        EXPECT_EQ(delegateA, delegateB);
        // (an editable box's list highlights the row under the pointer, which differs
        // between the first list dropped and the next)
        if (!Combo(read, name)->Editable()) {
            EXPECT_EQ(shotA, shotB);
        }
    }
}

// The keyboard as a person uses it: Tab passes through the boxes in order, an editable
// box takes typing (each key a change), a list picks with End, Home and letters.
TEST_F(ComboLoad, KeysTabTypeAndPick)
{
    TForm form(nullptr);
    Classes::ReadComponentText(kCombos, &form);
    int changes = 0;
    for (const std::string &name : kComboNames)
        Combo(form, name)->OnChange = [&changes](TObject *) { ++changes; };
    // Read in again with the handlers set: loading is no change.
    Classes::ReadComponentText(kCombos, &form);
    EXPECT_EQ(changes, 0);
    Show(form);
    auto *first = dynamic_cast<TWinControl *>(form.FindComponent("First"));
    ASSERT_NE(first, nullptr);
    first->SetFocus();
    QApplication::processEvents();
    std::vector<std::string> order;
    for (int i = 0; i < 6; ++i) {
        TWinControl *f = Focused(form);
        order.push_back(f ? f->Name() : "?");
        QTest::keyClick(Window(form), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Drop", "List", "Simple", "Drawn", "Varied"}));
    EXPECT_EQ(Focused(form) ? Focused(form)->Name() : "?", "Last");

    TComboBox *drop = Combo(form, "Drop");
    drop->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(Window(form), Qt::Key_End);
    Type(form, "ed");
    EXPECT_EQ(drop->Text(), "Dashed");
    EXPECT_EQ(drop->ItemIndex(), -1);
    EXPECT_GT(changes, 0);
    int before = changes;

    TComboBox *list = Combo(form, "List");
    list->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(Window(form), Qt::Key_End);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->Text(), "Dot (µm)");
    QTest::keyClick(Window(form), Qt::Key_Home);
    EXPECT_EQ(list->ItemIndex(), 0);
    QTest::keyClick(Window(form), Qt::Key_D);
    EXPECT_EQ(list->Text(), "Dash");
    EXPECT_GT(changes, before);
    before = changes;

    TComboBox *simple = Combo(form, "Simple");
    simple->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(Window(form), Qt::Key_End);
    Type(form, "!");
    EXPECT_EQ(simple->Text(), "°C!");
    EXPECT_GT(changes, before);
}

// A list read in, made editable and a list again keeps working as each.
TEST_F(ComboLoad, StyleChangedAfterLoading)
{
    TForm form(nullptr);
    Classes::ReadComponentText(kCombos, &form);
    Show(form);
    TComboBox *list = Combo(form, "List");
    list->SetStyle(StdCtrls::csDropDown);
    EXPECT_TRUE(Qt(list)->isEditable());
    EXPECT_EQ(list->Text(), "Dash");
    list->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(Window(form), Qt::Key_End);
    Type(form, "y");
    EXPECT_EQ(list->Text(), "Dashy");
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetStyle(StdCtrls::csDropDownList);
    EXPECT_FALSE(Qt(list)->isEditable());
    QTest::keyClick(Window(form), Qt::Key_End);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->Text(), "Dot (µm)");
    // a click opens the list, a key and Return picks from it
    QTest::mouseClick(Window(form), Qt::LeftButton, {}, QPoint(list->Left() + 20, list->Top() + 10));
    ASSERT_TRUE(list->DroppedDown());
    QTest::keyClick(Qt(list)->view(), Qt::Key_Up);
    QTest::keyClick(Qt(list)->view(), Qt::Key_Return);
    EXPECT_FALSE(list->DroppedDown());
    EXPECT_EQ(list->Text(), "Dash");
}

} // namespace
