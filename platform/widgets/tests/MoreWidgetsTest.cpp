// Tree view, list box, radio buttons, scroll bar, popup menu and the dialog components,
// and a small TForm with several standard widgets rendered to a PNG under the build tree.
#include "platform/Forms.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/widgets/CustomForms.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Walks the tree with GetNext, which goes into a node's children before its next sibling, and puts
// one dot per level in front of the text. One list of strings then pins both order and depth: a
// child of a top-level node reads ".Left".
std::vector<std::string> DepthFirst(TTreeView &tv)
{
    std::vector<std::string> out;
    for (TTreeNode *n = tv.Items().GetFirstNode(); n; n = n->GetNext())
        out.push_back(std::string(n->Level(), '.') + n->Text());
    return out;
}

TEST(TreeView, NodesKeepTheirOrderLevelsAndIndices)
{
    TForm form(nullptr);
    TTreeView tv(&form);
    tv.SetParent(&form);
    TTreeNodes &items = tv.Items();
    TTreeNode *series = items.Add(nullptr, "Series");
    // Add takes a sibling and AddChild a parent: "Axes" lands beside "Series" at the top level,
    // while "Left" goes under "Axes".
    TTreeNode *axes = items.Add(series, "Axes");
    TTreeNode *left = items.AddChild(axes, "Left");
    items.AddChild(axes, "Bottom");
    // From here on nodes go in ahead of or between existing ones, so that creation order and tree
    // order differ: "Top" pushes "Left" to index 1, "Walls" lands just before "Axes", and "Chart"
    // becomes the first top-level node.
    items.AddChildFirst(axes, "Top");
    items.AddChild(series, "Line 1");
    items.Insert(axes, "Walls");
    items.AddFirst(series, "Chart");
    EXPECT_EQ(DepthFirst(tv), (std::vector<std::string>{"Chart", "Series", ".Line 1", "Walls", "Axes", ".Top",
                                                          ".Left", ".Bottom"}));
    EXPECT_EQ(items.Count(), 8);
    EXPECT_EQ(left->Index(), 1);
    EXPECT_EQ(left->Level(), 1);
    EXPECT_EQ(left->Parent(), axes);
    EXPECT_EQ(left->AbsoluteIndex(), 6);
    EXPECT_EQ(items.Item(6), left);
    // Eight nodes have the absolute indices 0 to 7, so 8 is the first one out of range; it has to
    // throw rather than give back a null node.
    EXPECT_THROW(items.Item(8), EListError);
    // The Qt tree shows the same structure.
    auto *qt = static_cast<QTreeWidget *>(tv.Host());
    // The top level holds Chart, Series, Walls and Axes, so Axes is item 3 and "Left" its child 1.
    // A wrong count must stop the test here, because topLevelItem returns null for a missing index
    // and the next line dereferences it.
    ASSERT_EQ(qt->topLevelItemCount(), 4);
    EXPECT_EQ(qt->topLevelItem(3)->child(1)->text(0), "Left");
    left->SetText("Left Axis");
    EXPECT_EQ(qt->topLevelItem(3)->child(1)->text(0), "Left Axis");
    // Deleting a node takes its children along.
    axes->Delete();
    // Axes, Top, Left and Bottom are gone, four of the eight nodes. The pointers `axes` and `left`
    // must not be used any more.
    EXPECT_EQ(DepthFirst(tv), (std::vector<std::string>{"Chart", "Series", ".Line 1", "Walls"}));
    EXPECT_EQ(qt->topLevelItemCount(), 3);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(qt->topLevelItemCount(), 0);
}

TEST(TreeView, SelectionAndExpansionAskFirstAndReport)
{
    TForm form(nullptr);
    auto *tv = new TTreeView(&form);
    tv->SetParent(&form);
    TTreeNode *a = tv->Items().Add(nullptr, "A");
    TTreeNode *a1 = tv->Items().AddChild(a, "A1");
    TTreeNode *b = tv->Items().Add(nullptr, "B");
    std::vector<std::string> log;
    bool allow = true;
    // All handlers write into one log, so the comparison at the end checks the order of the events
    // as well as their number. `allow` is captured by reference, which lets each step below switch
    // between consent and refusal without assigning a new handler.
    tv->OnChanging = [&](TObject *, TTreeNode *n, bool &ok) {
        log.push_back("changing " + (n ? n->Text() : std::string("-")));
        ok = allow;
    };
    tv->OnChange = [&](TObject *, TTreeNode *n) { log.push_back("change " + (n ? n->Text() : std::string("-"))); };
    tv->OnExpanding = [&](TObject *, TTreeNode *n, bool &ok) {
        log.push_back("expanding " + n->Text());
        ok = allow;
    };
    tv->OnExpanded = [&](TObject *, TTreeNode *n) { log.push_back("expanded " + n->Text()); };

    tv->SetSelected(a1);
    EXPECT_EQ(tv->Selected(), a1);
    EXPECT_TRUE(a1->Selected());
    // The user picks B in the Qt tree; a refusal takes the pick back.
    auto *qt = static_cast<QTreeWidget *>(tv->Host());
    // A refused pick logs "changing B" alone, the accepted one after it "changing B" and "change
    // B". The second try works only if the refusal has put Qt's current item back on A1, since
    // setting the item that is already current signals nothing.
    allow = false;
    qt->setCurrentItem(qt->topLevelItem(1));
    EXPECT_EQ(tv->Selected(), a1);
    allow = true;
    qt->setCurrentItem(qt->topLevelItem(1));
    EXPECT_EQ(tv->Selected(), b);
    a->Expand(false);
    EXPECT_TRUE(a->Expanded());
    allow = false;
    a->Collapse(false); // no collapsing handler: it collapses
    EXPECT_FALSE(a->Expanded());
    a->Expand(false); // refused
    EXPECT_FALSE(a->Expanded());
    allow = true;
    // Deleting the selected node reports the new selection once.
    b->Delete();
    // The last entry is built from whatever is selected after the deletion, so the test leaves
    // open which node takes over. It does fix that one "change" arrives with no "changing" before
    // it: a deletion cannot be refused.
    EXPECT_EQ(log, (std::vector<std::string>{"changing A1", "change A1", "changing B", "changing B", "change B",
                                              "expanding A", "expanded A", "expanding A",
                                              "change " + (tv->Selected() ? tv->Selected()->Text() : std::string("-"))}));
}

TEST(ListBox, ItemsSelectionAndUserClicks)
{
    TForm form(nullptr);
    auto *lb = new TListBox(&form);
    lb->SetParent(&form);
    lb->SetBounds(0, 0, 120, 100);
    lb->Items().SetCommaText("Normal,Conical,Integrated");
    EXPECT_EQ(lb->ItemIndex(), -1);
    int clicks = 0;
    lb->OnClick = [&](TObject *) { ++clicks; };
    lb->SetItemIndex(2);
    EXPECT_EQ(lb->ItemIndex(), 2);
    EXPECT_EQ(clicks, 0); // code selects quietly
    auto *qt = static_cast<QListWidget *>(lb->Host());
    ASSERT_EQ(qt->count(), 3);
    // Moving Qt's current row goes around SetItemIndex, and that is what makes it count as a
    // click: the counter goes from 0 to 1.
    qt->setCurrentRow(0); // as the user does
    EXPECT_EQ(lb->ItemIndex(), 0);
    EXPECT_EQ(clicks, 1);
    lb->SetMultiSelect(true);
    lb->SetSelected(1, true);
    lb->SetSelected(2, true);
    EXPECT_TRUE(lb->Selected(1));
    // Row 0, picked before the switch to multi-select, stays selected, so rows 1 and 2 bring the
    // count to three.
    EXPECT_EQ(lb->SelCount(), 3);
    lb->Items().Delete(0);
    EXPECT_EQ(qt->count(), 2);
    EXPECT_EQ(qt->item(0)->text(), "Conical");
}

TEST(RadioButton, CheckingOneUnchecksItsSiblingsOnly)
{
    TForm form(nullptr);
    auto *g1 = new TPanel(&form);
    g1->SetParent(&form);
    auto *g2 = new TPanel(&form);
    g2->SetParent(&form);
    std::vector<TRadioButton *> r;
    // The first two buttons share g1 and the third sits in g2, yet the form owns all of them.
    // Grouping therefore has to follow the parent, not the owner.
    for (TWinControl *parent : {static_cast<TWinControl *>(g1), static_cast<TWinControl *>(g1),
                                static_cast<TWinControl *>(g2)}) {
        auto *b = new TRadioButton(&form);
        b->SetParent(parent);
        r.push_back(b);
    }
    int clicks = 0;
    r[1]->OnClick = [&](TObject *) { ++clicks; };
    r[0]->SetChecked(true);
    r[2]->SetChecked(true);
    // r[1] comes last so that a checked sibling, r[0], is there to be unchecked. Unlike a
    // selection made by code in the list box, SetChecked does raise OnClick, and just once.
    r[1]->SetChecked(true);
    EXPECT_FALSE(r[0]->Checked());
    EXPECT_TRUE(r[1]->Checked());
    EXPECT_TRUE(r[2]->Checked()); // another parent
    EXPECT_EQ(clicks, 1);
}

TEST(ScrollBar, PositionStaysInsideTheRange)
{
    TScrollBar sb(nullptr);
    int changes = 0;
    sb.OnChange = [&](TObject *) { ++changes; };
    struct Case {
        int pos, min, max;
        int expected;
    };
    // Each row gives position, minimum, maximum and the position expected after clamping: 150 in
    // 0..100 ends at 100, and 5 in 10..20 is raised to 10. The last row leaves the bar at 15 in
    // 10..20, which the user's move below relies on.
    const Case cases[] = {{50, 0, 100, 50}, {150, 0, 100, 100}, {-5, 0, 100, 0}, {5, 10, 20, 10}, {15, 10, 20, 15}};
    for (const Case &c : cases) {
        sb.SetParams(c.pos, c.min, c.max);
        EXPECT_EQ(sb.Position(), c.expected) << c.pos << " in " << c.min << ".." << c.max;
        EXPECT_EQ(sb.Min(), c.min);
        EXPECT_EQ(sb.Max(), c.max);
    }
    // How many of the calls above report a change is left open; only the single step after
    // `before` is counted exactly.
    EXPECT_GT(changes, 0);
    // The user's move reaches OnChange.
    const int before = changes;
    // 12 lies inside 10..20 and differs from 15. An equal value would make QScrollBar emit
    // nothing, and one outside the range would be clamped.
    static_cast<QScrollBar *>(sb.Host())->setValue(12);
    EXPECT_EQ(sb.Position(), 12);
    EXPECT_EQ(changes, before + 1);
}

TEST(ScrollBar, ArrowKeysStepTowardsTheirEnds)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto *sb = new TScrollBar(&form);
    sb->SetParent(&form);
    sb->SetParams(50, 0, 100);
    form.Show();
    sb->SetFocus();
    struct Step {
        Qt::Key key;
        int expected;
    };
    // Each step starts where the one before ended: 50, 51, 50, 49, then End jumps to 100 and Home
    // to 0. Reordering the steps changes the expected values.
    for (const Step &s : {Step{Qt::Key_Right, 51}, Step{Qt::Key_Left, 50}, Step{Qt::Key_Left, 49},
                          Step{Qt::Key_End, 100}, Step{Qt::Key_Home, 0}}) {
        QTest::keyClick(sb->Host(), s.key);
        EXPECT_EQ(sb->Position(), s.expected) << QTest::toString(s.key);
    }
    // Standing, Up and Page Up move towards the top (the minimum).
    sb->SetKind(StdCtrls::sbVertical);
    // Home left the position at 0, so the range is set again to give Up and Page Up room to move.
    sb->SetParams(50, 0, 100);
    // Page keys move by the large change, arrows by one: 50, 49, 50, then 40 and back to 50.
    sb->SetLargeChange(10);
    for (const Step &s : {Step{Qt::Key_Up, 49}, Step{Qt::Key_Down, 50}, Step{Qt::Key_PageUp, 40},
                          Step{Qt::Key_PageDown, 50}}) {
        QTest::keyClick(sb->Host(), s.key);
        EXPECT_EQ(sb->Position(), s.expected) << QTest::toString(s.key);
    }
}

TEST(PopupMenu, ItemsShowInTheMenuAndClicksReachTheHandler)
{
    TForm form(nullptr);
    auto *menu = new TPopupMenu(&form);
    std::vector<std::string> log;
    for (const char *caption : {"&Copy", "-", "Save &As..."}) {
        auto *item = new TMenuItem(&form);
        item->Caption = caption;
        // The pointer is captured by value; it stays good after the loop because string literals
        // live as long as the program.
        item->OnClick = [&log, caption](TObject *) { log.push_back(caption); };
        menu->Items()->Add(item);
    }
    menu->OnPopup = [&](TObject *) { log.push_back("popup"); };
    // Popup returns while the menu is still open, so the test can look for it among the visible
    // top-level widgets and press its entries.
    menu->Popup(10, 10);
    QMenu *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            shown = m;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 3);
    EXPECT_TRUE(shown->actions()[1]->isSeparator());
    shown->actions()[2]->trigger();
    shown->close();
    // Click on the item reaches the same handler with the menu already closed, and raises no
    // second "popup".
    menu->Items()->Items(0)->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "Save &As...", "&Copy"}));
}

TEST(DialogComponents, ExecuteGoesThroughTheDialogService)
{
    TForm form(nullptr);
    TScriptedDialogs dialogs;
    auto *open = new TOpenDialog(&form);
    open->Title = "VELMORA: Load Wavelengths";
    open->Filter = "Text Files (*.txt)|*.txt";
    auto *save = new TSaveDialog(&form);
    save->Title = "Save Report";
    save->OverwritePrompt = true;
    auto *color = new TColorDialog(&form);
    color->Title = "Colour";
    color->Color = clRed;
    auto *font = new TFontDialog(&form);
    font->Title = "Font";
    auto *printer = new TPrinterSetupDialog(&form);
    printer->Title = "Print Setup";
    TFontChoice bold;
    bold.Name = "Arial";
    bold.Size = 12;
    bold.Bold = true;
    TPrinterChoice two;
    two.Copies = 2;
    // The script lists the dialogs in the order in which the Execute calls below ask for them,
    // each with the title it must carry and the answer it gets.
    dialogs.ExpectOpenFile("VELMORA: Load Wavelengths", "/tmp/wl.txt")
        .ExpectSaveFile("Save Report", "")
        .ExpectColor("Colour", clBlue)
        .ExpectColor("Colour", clGreen, false)
        .ExpectFont("Font", bold)
        .ExpectPrinterSetup("Print Setup", two);
    EXPECT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName, "/tmp/wl.txt");
    // The log's last entry belongs to the latest Execute, so it has to be read before the next
    // dialog runs.
    EXPECT_EQ(dialogs.Log().back().options.Filter, "Text Files (*.txt)|*.txt");
    EXPECT_FALSE(save->Execute());
    EXPECT_TRUE(dialogs.Log().back().options.OverwritePrompt);
    EXPECT_TRUE(color->Execute());
    EXPECT_EQ(color->Color, clBlue);
    // The script offers clGreen but marks the dialog as cancelled, so Color must keep clBlue from
    // the accepted run before.
    EXPECT_FALSE(color->Execute());
    EXPECT_EQ(color->Color, clBlue);
    EXPECT_TRUE(font->Execute());
    EXPECT_EQ(font->Font().Name(), "Arial");
    EXPECT_EQ(font->Font().Size(), 12);
    EXPECT_TRUE(font->Font().HasStyle(Graphics::fsBold));
    EXPECT_FALSE(font->Font().HasStyle(Graphics::fsItalic));
    EXPECT_TRUE(printer->Execute());
    EXPECT_EQ(printer->Printer.Copies, 2);
    // Holds only when every scripted answer has been used; a dialog that was never asked for shows
    // up here.
    EXPECT_TRUE(dialogs.Done());
}

TEST(Screenshot, SmallFormWithStandardWidgets)
{
    TForm form(nullptr);
    form.SetCaption("VELMORA");
    form.SetBounds(0, 0, 420, 260);
    auto *label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(8, 10, 100, 17);
    label->SetCaption("Number of &Rays:");
    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(120, 8, 120, 21);
    edit->SetText("1,000,000");
    auto *combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(250, 8, 150, 21);
    combo->Items().SetCommaText("Normal,Conical,Integrated");
    combo->SetItemIndex(1);
    auto *check = new TCheckBox(&form);
    check->SetParent(&form);
    check->SetBounds(8, 40, 180, 17);
    check->SetCaption("Show Results");
    check->SetChecked(true);
    auto *tree = new TTreeView(&form);
    tree->SetParent(&form);
    tree->SetBounds(8, 66, 180, 140);
    TTreeNode *root = tree->Items().Add(nullptr, "Series");
    tree->Items().AddChild(root, "Line 1");
    tree->FullExpand();
    auto *list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(200, 66, 200, 100);
    list->Items().SetCommaText("500,600,700");
    auto *ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetBounds(240, 220, 75, 25);
    ok->SetCaption("Run");
    auto *close = new TButton(&form);
    close->SetParent(&form);
    close->SetBounds(325, 220, 75, 25);
    close->SetCaption("Close");
    form.Show();
    const QImage img = form.RenderImage();
    // Fatal, since the pixel probes below need an image to read from.
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 420);
    EXPECT_EQ(img.height(), 260);
    const QString dir = QString::fromStdString(ScratchFiles::KeptFolder("screenshots"));
    EXPECT_TRUE(img.save(dir + "/small-form.png"));
    // Probes away from any text: the form between the list and the buttons shows the
    // button face; the empty insides of the edit, the tree and the list the window colour.
    const auto rgb = [](TColor c) {
        // System colours such as clBtnFace are no plain RGB values; ColorToRGB has to resolve them
        // before the channels are split off.
        const TColor v = Graphics::ColorToRGB(c);
        return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
    };
    // The points follow from the bounds above: (210, 195) lies right of the tree, which ends at x
    // 188, below the list, which ends at y 166, and above the buttons at y 220. Moving a control
    // means checking the probes again.
    EXPECT_EQ(QColor(img.pixel(210, 195)), rgb(clBtnFace)) << "form";
    EXPECT_EQ(QColor(img.pixel(232, 18)), rgb(clWindow)) << "edit";
    EXPECT_EQ(QColor(img.pixel(150, 190)), rgb(clWindow)) << "tree";
    EXPECT_EQ(QColor(img.pixel(300, 155)), rgb(clWindow)) << "list";
    form.Close();
}

} // namespace
