// A page control never shows a selected tab over a sheet that is not its own: a window read
// from its description opens on the page it names, or on its first page with a tab; code that
// picks no page gets no tab drawn selected; and a click on a tab always shows its sheet.
#include "platform/Classes.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/tests/PictureDifferences.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

QTabBar *BarOf(TPageControl *pc) { return pc->Host()->findChild<QTabBar *>(); }

// The sheets on the screen, by caption.
std::vector<std::string> SheetsShown(TPageControl *pc)
{
    std::vector<std::string> shown;
    for (int i = 0; i < pc->PageCount(); ++i)
        if (pc->Pages(i)->Host()->isVisible())
            shown.push_back(pc->Pages(i)->Caption());
    return shown;
}

// The caption of the tab Qt counts as current, empty without tabs.
std::string CurrentTab(TPageControl *pc)
{
    QTabBar *bar = BarOf(pc);
    return bar && bar->count() > 0 ? bar->tabText(bar->currentIndex()).toStdString() : std::string();
}

// The picture of one tab as the bar draws it.
QImage TabPicture(TPageControl *pc, int Tab)
{
    QTabBar *bar = BarOf(pc);
    return bar->grab(bar->tabRect(Tab)).toImage().convertToFormat(QImage::Format_RGB32);
}

// A sheet of the description with an edit on it, named after the sheet.
std::string Sheet(const std::string &Name, bool TabVisible)
{
    return "    object " + Name + ": TTabSheet\n      Caption = '" + Name + "'\n      PageControl = Pages\n" +
           (TabVisible ? "" : "      TabVisible = False\n") + "      object Edit" + Name +
           ": TEdit\n        Left = 8\n        Top = 8\n        Width = 80\n      end\n    end\n";
}

struct DescribedCase {
    const char *name;
    const char *activePage; // what the description names, "" for nothing
    bool firstTabHidden;
    const char *shown; // the sheet that must show
};

class DescribedPages : public ::testing::TestWithParam<DescribedCase> {
protected:
    void SetUp() override { Controls::RegisterStandardClasses(); }
};

} // namespace

TEST_P(DescribedPages, TheWindowOpensOnASheetWhoseTabIsTheSelectedOne)
{
    const DescribedCase &c = GetParam();
    std::string text = "object Window: TForm\n  Width = 320\n  Height = 240\n"
                       "  object Pages: TPageControl\n    Left = 0\n    Top = 0\n    Width = 300\n    Height = 200\n";
    if (*c.activePage)
        text += std::string("    ActivePage = ") + c.activePage + "\n";
    text += Sheet("Format", !c.firstTabHidden) + Sheet("Grid", true) + Sheet("Position", true) + "  end\nend\n";
    TForm form(nullptr);
    Classes::ReadComponentText(text, &form);
    auto *pc = dynamic_cast<TPageControl *>(form.FindComponent("Pages"));
    ASSERT_NE(pc, nullptr);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    EXPECT_EQ(SheetsShown(pc), std::vector<std::string>{c.shown});
    EXPECT_EQ(CurrentTab(pc), c.shown) << "the selected tab belongs to the sheet shown";
    auto *first = dynamic_cast<TControl *>(form.FindComponent(std::string("Edit") + c.shown));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Host()->isVisible()) << "the control on the sheet shows when the window opens";
}

INSTANTIATE_TEST_SUITE_P(PageControl, DescribedPages,
                         ::testing::Values(DescribedCase{"NothingNamedOpensOnTheFirst", "", false, "Format"},
                                           DescribedCase{"TheNamedPageWins", "Grid", false, "Grid"},
                                           DescribedCase{"AFirstPageWithoutTabIsPassedOver", "", true, "Grid"}),
                         [](const ::testing::TestParamInfo<DescribedCase> &p) { return std::string(p.param.name); });

namespace {

// A window made in code, as the editors that build their pages do.
struct CodePages : ::testing::Test {
    TCustomForm form{nullptr};
    TPageControl *pc = new TPageControl(&form);
    std::vector<TTabSheet *> sheets;
    int changes = 0;
    void SetUp() override
    {
        form.SetBounds(0, 0, 320, 220);
        pc->SetParent(&form);
        pc->SetBounds(0, 0, 300, 200);
        for (const char *name : {"Cavity", "Temperatures", "Wavelengths"}) {
            auto *s = new TTabSheet(&form);
            s->SetCaption(name);
            s->SetPageControl(pc);
            sheets.push_back(s);
        }
        pc->OnChange = [this](TObject *) { ++changes; };
    }
    void Show()
    {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    }
    // A click on the tab through the window, as the user's arrives.
    void ClickTab(int Tab)
    {
        QTabBar *bar = BarOf(pc);
        const QPoint at = bar->mapTo(form.Host(), bar->tabRect(Tab).center());
        QTest::mouseClick(form.Host()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

} // namespace

TEST_F(CodePages, ShownWithoutAChoiceItOpensOnTheFirstPage)
{
    EXPECT_EQ(pc->ActivePage(), nullptr) << "nothing is chosen before the control shows";
    Show();
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
    EXPECT_EQ(SheetsShown(pc), std::vector<std::string>{"Cavity"});
    EXPECT_EQ(CurrentTab(pc), "Cavity");
    EXPECT_EQ(changes, 0) << "opening is no change by the user";
}

// No page chosen on purpose: no tab looks selected. The first tab then looks as it does
// while the third (not its neighbour) is selected, and unlike itself selected.
TEST_F(CodePages, NoPageChosenDrawsNoTabSelectedAndAClickOnAnyTabShowsItsSheet)
{
    Show();
    const QImage selected = TabPicture(pc, 0);
    pc->SetActivePageIndex(2);
    const QImage unselected = TabPicture(pc, 0);
    ASSERT_NE(selected, unselected) << "the style draws the selected tab apart";
    pc->SetActivePageIndex(-1);
    EXPECT_EQ(pc->ActivePage(), nullptr);
    EXPECT_TRUE(SheetsShown(pc).empty());
    EXPECT_EQ(TabPicture(pc, 0), unselected) << "the first tab does not look selected";
    // Hidden and shown again, the control keeps the choice of no page.
    form.Hide();
    Show();
    EXPECT_EQ(pc->ActivePage(), nullptr);

    // Qt still counts the first tab as current; a click on it shows its sheet all the same.
    ClickTab(0);
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
    EXPECT_EQ(SheetsShown(pc), std::vector<std::string>{"Cavity"});
    EXPECT_EQ(changes, 1);
    ClickTab(1);
    EXPECT_EQ(SheetsShown(pc), std::vector<std::string>{"Temperatures"});
    EXPECT_EQ(CurrentTab(pc), "Temperatures");
    EXPECT_EQ(changes, 2);
}

// Freeing the sheet shown leaves no page and no selected tab; nothing is picked in its place.
TEST_F(CodePages, FreeingTheSheetShownLeavesNoTabSelected)
{
    Show();
    pc->SetActivePageIndex(1);
    const QImage unselected = TabPicture(pc, 0);
    delete sheets[1];
    EXPECT_EQ(pc->ActivePage(), nullptr);
    EXPECT_TRUE(SheetsShown(pc).empty());
    EXPECT_EQ(TabPicture(pc, 0), unselected);
}

// Pages lent to a control already on the screen (an editor's pages moved into a host) show
// the first of them.
TEST_F(CodePages, PagesMovedIntoAShownEmptyControlShowTheFirst)
{
    auto *host = new TPageControl(&form);
    host->SetParent(&form);
    host->SetBounds(0, 0, 300, 200);
    pc->SetVisible(false);
    Show();
    EXPECT_EQ(host->ActivePage(), nullptr);
    while (pc->PageCount() > 0)
        pc->Pages(0)->SetPageControl(host);
    EXPECT_EQ(host->ActivePage(), sheets[0]);
    EXPECT_EQ(SheetsShown(host), std::vector<std::string>{"Cavity"});
    EXPECT_EQ(CurrentTab(host), "Cavity");
}

// A bar too narrow for its tabs shows the tab of the page picked last at its end; a click
// on another tab in view shows that tab's sheet and leaves the bar as it was, the clicked
// tab still under the mouse.
TEST_F(CodePages, AClickOnAScrolledBarLeavesTheTabsWhereTheyAre)
{
    for (const char *name : {"Spectrum in µm", "Angle in °", "Emissivity", "Reflectance"}) {
        auto *s = new TTabSheet(&form);
        s->SetCaption(name);
        s->SetPageControl(pc);
        sheets.push_back(s);
    }
    pc->SetBounds(0, 0, 260, 200);
    Show();
    const int last = pc->PageCount() - 1;
    pc->SetActivePageIndex(last);
    QTabBar *bar = BarOf(pc);
    ASSERT_LT(bar->tabRect(0).left(), 0) << "the bar is scrolled";
    const QRect before = bar->tabRect(last - 1);
    ASSERT_GE(before.left(), 0) << "the tab shows whole";
    ClickTab(last - 1);
    EXPECT_EQ(SheetsShown(pc), std::vector<std::string>{"Emissivity"});
    EXPECT_EQ(bar->tabRect(last - 1), before) << "the clicked tab stays under the mouse";
    EXPECT_EQ(bar->tabRect(last).left(), before.right() + 1) << "and so do the others";
}

namespace {

// The bar as the window shows it, once pending events are handled.
QImage BarOnScreen(QTabBar *Bar)
{
    QApplication::processEvents();
    QWidget *window = Bar->window();
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return shot.copy(QRect(Bar->mapTo(window, QPoint(0, 0)), Bar->size()));
}

// The bar of a page control made afresh below the given one, with the same pages and the
// same page shown: a bar painted whole, as it opens.
QImage FreshBar(TCustomForm &Form, TPageControl *Pc)
{
    TPageControl twin(&Form);
    twin.SetParent(&Form);
    twin.SetBounds(Pc->Left(), Pc->Top() + Pc->Height() + 4, Pc->Width(), Pc->Height());
    for (int i = 0; i < Pc->PageCount(); ++i) {
        auto *s = new TTabSheet(&twin);
        s->SetCaption(Pc->Pages(i)->Caption());
        s->SetPageControl(&twin);
    }
    twin.SetActivePageIndex(Pc->ActivePageIndex());
    return BarOnScreen(BarOf(&twin));
}

using TestPictures::Differences;

} // namespace

// A click repaints only the tabs whose look changed; the bar then shows what a bar in its
// state painted whole shows: the tab left is drawn unselected again, the tab clicked
// selected, the others as they were.
TEST_F(CodePages, AfterEachClickTheBarLooksAsOnePaintedWhole)
{
    auto *s = new TTabSheet(&form);
    s->SetCaption("Angle in °, µm");
    s->SetPageControl(pc);
    sheets.push_back(s);
    form.SetBounds(0, 0, 460, 440);
    pc->SetBounds(0, 0, 440, 200);
    Show();
    QTabBar *bar = BarOf(pc);
    ASSERT_LT(bar->tabRect(3).right(), bar->width()) << "every tab shows whole";
    EXPECT_EQ(Differences(BarOnScreen(bar), FreshBar(form, pc)), "") << "as opened";
    for (int tab : {1, 2, 0, 3, 2}) {
        ClickTab(tab);
        ASSERT_EQ(bar->currentIndex(), tab);
        EXPECT_EQ(Differences(BarOnScreen(bar), FreshBar(form, pc)), "") << "after a click on tab " << tab;
    }
}

namespace {

// A window of pages as descriptions give them: sheets that carry a stored size of their own
// (not the page area's), aligned panels, edits held to the right edge, and a page control
// inside a sheet.
const char *const nestedPages = R"(object Window: TForm
  Width = 420
  Height = 320
  object Pages: TPageControl
    Left = 0
    Top = 0
    Width = 400
    Height = 280
    Anchors = [akLeft, akTop, akRight, akBottom]
    object Format: TTabSheet
      Caption = 'Format'
      PageControl = Pages
      Left = 4
      Top = 24
      Width = 250
      Height = 150
      object Top: TPanel
        Align = alTop
        Height = 40
        object Name: TEdit
          Left = 8
          Top = 8
          Width = 200
          Anchors = [akLeft, akTop, akRight]
        end
      end
      object Inner: TPageControl
        Align = alClient
        object Cavity: TTabSheet
          Caption = 'Cavity'
          PageControl = Inner
          object Depth: TEdit
            Left = 100
            Top = 8
            Width = 60
            Anchors = [akTop, akRight]
          end
          object Notes: TMemo
            Left = 8
            Top = 40
            Width = 150
            Height = 60
            Anchors = [akLeft, akTop, akRight, akBottom]
          end
        end
        object Wall: TTabSheet
          Caption = 'Wall in °, µm'
          PageControl = Inner
          object Side: TPanel
            Align = alRight
            Width = 60
          end
          object Rest: TPanel
            Align = alClient
          end
        end
      end
    end
    object Grid: TTabSheet
      Caption = 'Grid'
      PageControl = Pages
      Width = 80
      Height = 60
      object Bottom: TPanel
        Align = alBottom
        Height = 30
      end
      object Centre: TEdit
        Left = 100
        Top = 50
        Width = 80
        Anchors = []
      end
    end
  end
end
)";

std::unique_ptr<TForm> NestedPages()
{
    Controls::RegisterStandardClasses();
    auto form = std::make_unique<TForm>(nullptr);
    Classes::ReadComponentText(nestedPages, form.get());
    return form;
}

// Where each control of the window is, by name, with whether it shows.
std::map<std::string, std::string> Places(const TWinControl &Parent)
{
    std::map<std::string, std::string> out;
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        const TControl *c = Parent.Controls(i);
        const TRect r = c->BoundsRect();
        out[c->Name()] = std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" +
                         std::to_string(r.Height()) + (c->Showing() ? " shown" : "");
        if (const auto *w = dynamic_cast<const TWinControl *>(c))
            out.merge(Places(*w));
    }
    return out;
}

void ClickTabOf(TForm &Form, const char *Pages, int Tab)
{
    auto *pc = dynamic_cast<TPageControl *>(Form.FindComponent(Pages));
    ASSERT_TRUE(pc);
    QTabBar *bar = BarOf(pc);
    const QPoint at = bar->mapTo(Form.Host(), bar->tabRect(Tab).center());
    QTest::mouseClick(Form.Host()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(bar->currentIndex(), Tab) << Pages;
}

struct WalkCase {
    const char *name;
    int width, height; // the window's size at the end
    int page, inner;   // the tabs shown at the end
};

class WalkedPages : public ::testing::TestWithParam<WalkCase> {};

} // namespace

TEST_P(WalkedPages, AfterClicksAndResizesEveryControlIsWhereAFreshWindowPutsIt)
{
    const WalkCase &c = GetParam();
    auto walked = NestedPages();
    walked->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(walked->Host()));
    for (const TSize size : {TSize(420, 320), TSize(1366, 768), TSize(300, 200), TSize(700, 500)}) {
        walked->SetBounds(0, 0, size.cx, size.cy);
        QApplication::processEvents();
        for (int page : {1, 0}) {
            ClickTabOf(*walked, "Pages", page);
            if (page == 0)
                for (int inner : {1, 0})
                    ClickTabOf(*walked, "Inner", inner);
        }
    }
    walked->SetBounds(0, 0, c.width, c.height);
    ClickTabOf(*walked, "Pages", c.page);
    if (c.page == 0)
        ClickTabOf(*walked, "Inner", c.inner);
    QApplication::processEvents();

    auto fresh = NestedPages();
    fresh->SetBounds(0, 0, c.width, c.height);
    fresh->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh->Host()));
    ClickTabOf(*fresh, "Pages", c.page);
    if (c.page == 0)
        ClickTabOf(*fresh, "Inner", c.inner);
    QApplication::processEvents();

    EXPECT_EQ(Places(*walked), Places(*fresh));
}

INSTANTIATE_TEST_SUITE_P(PageControl, WalkedPages,
                         ::testing::Values(WalkCase{"FormatCavityAt1366x768", 1366, 768, 0, 0},
                                           WalkCase{"FormatWallAt640x480", 640, 480, 0, 1},
                                           WalkCase{"GridAt420x320", 420, 320, 1, 0},
                                           WalkCase{"FormatCavityAt300x220", 300, 220, 0, 0}),
                         [](const ::testing::TestParamInfo<WalkCase> &p) { return std::string(p.param.name); });

namespace {

// What the user does to a bar of four tabs ("Cavity", "Temperatures", "Wavelengths",
// "Angle in °, µm") between two looks at it.
struct TabCase {
    const char *name;
    int width; // of the page control: narrow enough scrolls the bar
    void (*steps)(struct KeptTabs &t);
};

// Tabs drawn once are taken over when the same tabs are drawn again; the bar must show
// what the style draws for it. Each step changes one thing of a tab and most are undone
// and done again, so that a picture kept for a look differing from the new one in that
// thing alone would be taken over if that thing were not part of what is compared.
struct KeptTabs : CodePages, ::testing::WithParamInterface<TabCase> {
    QTabBar *bar = nullptr;
    TPageControl *twin = nullptr; // made by the steps that want a second bar
    std::vector<std::string> failures;
    void TearDown() override { ComCtrls::KeepDrawnTabs(true); }
    void Check(const std::string &Step)
    {
        Check(Step, bar);
        if (twin)
            Check(Step + " (twin)", BarOf(twin));
    }
    void Check(const std::string &Step, QTabBar *Bar)
    {
        QApplication::processEvents();
        const QImage kept = BarOnScreen(Bar);
        ComCtrls::KeepDrawnTabs(false);
        Bar->update();
        const QImage drawn = BarOnScreen(Bar);
        ComCtrls::KeepDrawnTabs(true);
        // A bar whose tabs can be dragged is painted by Qt itself, whole, each time.
        Bar->setMovable(true);
        const QImage painted = BarOnScreen(Bar);
        Bar->setMovable(false);
        Bar->update();
        QApplication::processEvents();
        if (const std::string d = Differences(kept, drawn); !d.empty())
            failures.push_back(Step + ": " + d);
        if (const std::string d = Differences(kept, painted); !d.empty())
            failures.push_back(Step + " (against Qt's painting): " + d);
    }
    // A second control below the first with the same tabs, its first page shown.
    void MakeTwin()
    {
        twin = new TPageControl(&form);
        twin->SetParent(&form);
        twin->SetBounds(pc->Left(), pc->Top() + pc->Height() + 4, pc->Width(), pc->Height());
        for (TTabSheet *s : sheets) {
            auto *t = new TTabSheet(&form);
            t->SetCaption(s->Caption());
            t->SetPageControl(twin);
        }
        twin->SetActivePageIndex(0);
        Check("twin made");
    }
    // Both pick a page as the program picks it, each its own.
    void Pick(int Tab, int TwinTab)
    {
        pc->SetActivePageIndex(Tab);
        twin->SetActivePageIndex(TwinTab);
        Check("tabs " + std::to_string(Tab) + " and " + std::to_string(TwinTab) + " picked");
    }
    void Click(int Tab)
    {
        // A tab scrolled out of view is picked as the program picks it.
        if (bar->rect().contains(bar->tabRect(Tab)))
            ClickTab(Tab);
        else
            pc->SetActivePageIndex(Tab);
        Check("click on tab " + std::to_string(Tab));
    }
    void Hover(int Tab)
    {
        const QPoint at = Tab < 0 ? QPoint(2, form.Height() - 4) : bar->mapTo(form.Host(), bar->tabRect(Tab).center());
        QTest::mouseMove(form.Host()->windowHandle(), at);
        Check("mouse over tab " + std::to_string(Tab));
    }
    void Highlight(int Tab, bool On)
    {
        sheets[static_cast<size_t>(Tab)]->SetHighlighted(On);
        Check(std::string(On ? "highlight on tab " : "highlight off tab ") + std::to_string(Tab));
    }
    void Caption(int Tab, const char *Text)
    {
        sheets[static_cast<size_t>(Tab)]->SetCaption(Text);
        Check(std::string("caption '") + Text + "' on tab " + std::to_string(Tab));
    }
};

void Clicks(KeptTabs &t)
{
    for (int tab : {1, 2, 3, 0, 3, 2, 1, 2})
        t.Click(tab);
}

void Hot(KeptTabs &t)
{
    for (int tab : {0, 2, -1, 2, 3, 2})
        t.Hover(tab);
    t.Click(2);
    t.Hover(1);
    t.Hover(2);
}

void Highlights(KeptTabs &t)
{
    t.Highlight(1, true);
    t.Highlight(1, false);
    t.Highlight(1, true);
    t.Click(1);
    t.Highlight(1, false);
    t.Highlight(1, true);
    t.Highlight(3, true);
    t.Highlight(0, true);
    t.Click(0);
}

void Disabled(KeptTabs &t)
{
    for (bool enabled : {false, true, false}) {
        t.pc->SetEnabled(enabled);
        t.Check(enabled ? "enabled" : "disabled");
    }
    t.Click(2);
    t.pc->SetEnabled(true);
    t.Check("enabled");
    t.Click(2);
}

void Captions(KeptTabs &t)
{
    t.Caption(1, "Spectrum in µm");
    t.Caption(1, "Spectrum in µn");
    t.Caption(1, "Temperatures");
    t.Caption(1, "Spectrum in µm");
    t.Caption(3, "Angle in °");
    t.Caption(3, "Angle in º");
    t.Click(3);
}

void OnlyOneTab(KeptTabs &t)
{
    for (size_t i = 1; i < t.sheets.size(); ++i)
        t.sheets[i]->SetTabVisible(false);
    t.Check("only the first tab");
    t.Highlight(0, true);
    t.Highlight(0, false);
    t.sheets[3]->SetTabVisible(true);
    t.Check("first and last tab");
    t.Click(1);
    t.sheets[1]->SetTabVisible(true);
    t.Check("three tabs");
}

void ColourBehind(KeptTabs &t)
{
    for (TColor c : {clYellow, clBtnFace, clYellow}) {
        t.pc->SetColor(c);
        t.Check("colour behind " + std::to_string(c));
    }
    t.Click(3);
    t.Click(2);
}

// Each tab is back where it was from the current one after a change made while it was
// elsewhere: what it showed there before is out of date.
void ChangedWhileElsewhere(KeptTabs &t)
{
    for (int tab : {1, 2, 3, 0, 1})
        t.Click(tab);
    t.Caption(2, "Spectrum in °");
    t.Click(3);
    t.Caption(2, "Spectrum in º");
    t.Click(1);
    t.pc->SetEnabled(false);
    t.Check("disabled");
    t.pc->SetEnabled(true);
    t.Check("enabled");
    t.Click(3);
    t.Hover(1);
    t.Click(1);
    t.Hover(-1);
    t.sheets[0]->SetTabVisible(false);
    t.Check("first tab hidden");
    t.Click(3);
    t.Click(1);
    t.sheets[0]->SetTabVisible(true);
    t.Check("first tab shown");
    t.Click(3);
    t.Click(1);
}

// Two bars the user has not reached, with the same tabs: each tab as its own bar has it.
void Twins(KeptTabs &t)
{
    t.MakeTwin();
    for (int tab : {1, 2, 3, 0})
        t.Pick(tab, (tab + 1) % 4);
    t.Pick(2, 2);
    t.twin->Pages(2)->SetCaption("Spectrum in µm");
    t.Check("caption of the twin's tab 2 changed while shown");
    t.Pick(3, 2);
    t.twin->Pages(2)->SetCaption("Wavelengths");
    t.Pick(2, 2);
    t.twin->Pages(1)->SetHighlighted(true);
    t.Pick(1, 1);
    t.twin->SetEnabled(false);
    t.Check("twin disabled");
    t.Pick(3, 3);
    t.twin->SetEnabled(true);
    t.Pick(0, 3);
    // Narrower and wider than the other: the same tabs over more or less colour beside them.
    for (int width : {380, 440, 420}) {
        t.twin->SetBounds(t.twin->Left(), t.twin->Top(), width, t.twin->Height());
        t.Pick(3, 0);
        t.Pick(0, 3);
    }
    // Captions of the same width in both (digits are as wide as each other): only the
    // text tells them apart.
    t.sheets[1]->SetCaption("Band 1 in µm");
    t.twin->Pages(1)->SetCaption("Band 2 in µm");
    t.Pick(1, 1);
    t.Pick(2, 2);
    t.Pick(1, 1);
}

void TwinsInOtherFonts(KeptTabs &t)
{
    t.MakeTwin();
    t.twin->Font().SetSize(11);
    t.Check("twin in a larger font");
    t.Pick(1, 1);
    t.pc->Font().SetSize(11);
    t.Pick(2, 1);
    t.Pick(1, 2);
    t.twin->Font().SetStyle(Graphics::TFontStyles(Graphics::fsBold));
    t.Pick(2, 2);
    t.Pick(3, 3);
}

void TwinsRightToLeft(KeptTabs &t)
{
    t.MakeTwin();
    t.twin->Host()->setLayoutDirection(Qt::RightToLeft);
    t.Check("twin right to left");
    for (int tab : {1, 3, 0})
        t.Pick(tab, tab);
    t.pc->Host()->setLayoutDirection(Qt::RightToLeft);
    t.Pick(2, 1);
    t.Pick(1, 2);
}

// A bar the user reached (hovered, clicked, keyed through) beside one not reached.
void TwinsOneReached(KeptTabs &t)
{
    t.MakeTwin();
    t.Hover(2);
    t.Pick(2, 2);
    t.Hover(1);
    t.Pick(1, 2);
    t.Click(3);
    t.Pick(3, 3);
    QTabBar *bar = BarOf(t.twin);
    bar->setFocus();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(bar, Qt::Key_Left);
        t.Check("key left on the twin");
    }
    t.Pick(1, 1);
}

// Labels elided to fit a narrow bar that does not scroll.
void TwinsElided(KeptTabs &t)
{
    for (TPageControl *c : {t.pc, static_cast<TPageControl *>(nullptr)}) {
        if (!c) {
            t.MakeTwin();
            c = t.twin;
        }
        BarOf(c)->setUsesScrollButtons(false);
        BarOf(c)->setElideMode(Qt::ElideRight);
    }
    t.Check("elided");
    for (int tab : {1, 3, 2})
        t.Pick(tab, tab);
    t.twin->SetBounds(t.twin->Left(), t.twin->Top(), t.twin->Width() - 40, t.twin->Height());
    t.Pick(1, 2);
    t.twin->Pages(3)->SetCaption("Angle in º, µm and more");
    t.Pick(3, 3);
}

} // namespace

TEST_P(KeptTabs, TheBarShowsWhatTheStyleDrawsForItAfterEachStep)
{
    auto *s = new TTabSheet(&form);
    s->SetCaption("Angle in °, µm");
    s->SetPageControl(pc);
    sheets.push_back(s);
    form.SetBounds(0, 0, 460, 440);
    pc->SetBounds(0, 0, GetParam().width, 200);
    // The mouse is put beside the window: where an earlier test left it, the bar opening
    // would find it over itself, and no step would see a bar the user never reached.
    QCursor::setPos(1000, 1000);
    Show();
    bar = BarOf(pc);
    Check("as opened");
    GetParam().steps(*this);
    EXPECT_EQ(failures, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(PageControl, KeptTabs,
                         ::testing::Values(TabCase{"ClicksOnFirstMiddleAndLastTab", 440, Clicks},
                                           TabCase{"TheTabUnderTheMouse", 440, Hot},
                                           TabCase{"HighlightedTabs", 440, Highlights},
                                           TabCase{"DisabledTabs", 440, Disabled},
                                           TabCase{"CaptionsWithMicroAndDegree", 440, Captions},
                                           TabCase{"OnlyOneTab", 440, OnlyOneTab},
                                           TabCase{"ColourBehindTheTabs", 440, ColourBehind},
                                           TabCase{"ScrolledBar", 230, Clicks},
                                           TabCase{"ChangedWhileATabWasElsewhere", 440, ChangedWhileElsewhere},
                                           TabCase{"ScrolledBarChangedWhileATabWasElsewhere", 230, ChangedWhileElsewhere},
                                           TabCase{"TwoBarsWithTheSameTabs", 440, Twins},
                                           TabCase{"TwoBarsInOtherFonts", 440, TwinsInOtherFonts},
                                           TabCase{"TwoBarsRightToLeft", 440, TwinsRightToLeft},
                                           TabCase{"TwoBarsOneReachedByTheUser", 440, TwinsOneReached},
                                           TabCase{"TwoBarsWithElidedLabels", 300, TwinsElided}),
                         [](const ::testing::TestParamInfo<TabCase> &p) { return std::string(p.param.name); });

namespace {

// Pages an editor lends to a host page control, moved in a row with the tabs held or one by
// one: the host as it was before (shown or not, its own pages, the page it shows), and the
// pages moved (one of them with its tab hidden, or none).
struct MoveCase {
    const char *name;
    bool shown;      // the window is on the screen while the pages move
    int hostPages;   // pages the host has of its own
    int hostPage;    // the one it shows: an index, -1 none on purpose, -2 none chosen yet
    int hiddenTab;   // the page moved whose tab is hidden, -1 none
    int hostWidth;   // narrow, its bar scrolls
    bool wasShown = false;  // the window was on the screen once, hidden before the move
    bool mnemonics = false; // the captions carry a "&&" (an '&' on the tab)
};

// What a user sees of the window and can reach in it: the tabs of the host, the one
// selected, the sheets shown, where every control is, the order the Tab key goes through
// the edits, and the picture of the host.
struct MoveOutcome {
    std::vector<std::string> facts;
    QImage picture;
};

MoveOutcome MovePages(const MoveCase &c, bool Held)
{
    const std::string joint = c.mnemonics ? " && " : " in ";
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 380, 260);
    auto *host = new TPageControl(&form);
    host->SetName("Host");
    host->SetParent(&form);
    host->SetBounds(0, 0, c.hostWidth, 220);
    const auto addSheet = [&form, &joint](TPageControl *To, const std::string &Name) {
        auto *s = new TTabSheet(&form);
        s->SetName(Name);
        s->SetCaption(Name + joint + "µm");
        s->SetPageControl(To);
        auto *edit = new TEdit(&form);
        edit->SetName("Edit" + Name);
        edit->SetParent(s);
        edit->SetBounds(8, 8, 80, 21);
        edit->SetAnchors({Controls::akLeft, Controls::akTop, Controls::akRight});
        return s;
    };
    for (int i = 0; i < c.hostPages; ++i)
        addSheet(host, "Own" + std::to_string(i));
    auto *lender = new TPageControl(&form);
    lender->SetName("Lender");
    lender->SetParent(&form);
    lender->SetBounds(0, 0, 200, 120);
    lender->SetVisible(false);
    const char *lent[] = {"Format", "Gradient", "Shadow", "Text", "Picture"};
    for (int i = 0; i < 5; ++i)
        addSheet(lender, lent[i])->SetTabVisible(i != c.hiddenTab);
    if (c.hostPage >= 0)
        host->SetActivePageIndex(c.hostPage);
    else if (c.hostPage == -1)
        host->SetActivePage(nullptr);
    const auto show = [&form] {
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    };
    if (c.shown || c.wasShown)
        show();
    if (c.wasShown && !c.shown)
        form.Hide();
    if (Held) {
        const auto gaining = host->HoldTabs();
        const auto losing = lender->HoldTabs();
        while (lender->PageCount() > 0)
            lender->Pages(0)->SetPageControl(host);
    } else {
        while (lender->PageCount() > 0)
            lender->Pages(0)->SetPageControl(host);
    }
    if (!c.shown)
        show();
    QApplication::processEvents();

    MoveOutcome out;
    QTabBar *bar = BarOf(host);
    for (int i = 0; i < bar->count(); ++i)
        out.facts.push_back("tab " + bar->tabText(i).toStdString() + " at " + std::to_string(bar->tabRect(i).left()));
    out.facts.push_back("current tab " + std::to_string(bar->currentIndex()));
    out.facts.push_back("page " + std::to_string(host->ActivePageIndex()));
    out.facts.push_back("bar " + std::to_string(bar->geometry().width()) + "x" + std::to_string(bar->geometry().height()));
    for (const auto &[name, place] : Places(form))
        out.facts.push_back(name + " " + place);
    for (const std::string &s : SheetsShown(host))
        out.facts.push_back("shows " + s);
    // The Tab key from the host through what it shows.
    host->SetFocus();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(form.Host()->windowHandle(), Qt::Key_Tab);
        const TControl *focused = TControl::FromHost(QApplication::focusWidget());
        out.facts.push_back("tab key to " + (focused ? focused->Name() : std::string("?")));
    }
    out.picture = host->Host()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return out;
}

class MovedPages : public ::testing::TestWithParam<MoveCase> {};

} // namespace

TEST_P(MovedPages, HeldTheyShowWhatTheyShowMovedOneByOne)
{
    const MoveCase &c = GetParam();
    const MoveOutcome oneByOne = MovePages(c, false);
    const MoveOutcome held = MovePages(c, true);
    EXPECT_EQ(held.facts, oneByOne.facts);
    EXPECT_EQ(Differences(held.picture, oneByOne.picture), "");
}

INSTANTIATE_TEST_SUITE_P(PageControl, MovedPages,
                         ::testing::Values(MoveCase{"IntoAnEmptyHostBeforeItShows", false, 0, -2, -1, 360},
                                           MoveCase{"IntoAnEmptyHostOnTheScreen", true, 0, -2, -1, 360},
                                           MoveCase{"AfterTheHostsOwnPageShown", true, 2, 1, -1, 360},
                                           MoveCase{"IntoAHostShowingNoPageOnPurpose", true, 2, -1, -1, 360},
                                           MoveCase{"OneOfThemWithItsTabHidden", false, 1, 0, 2, 360},
                                           MoveCase{"IntoANarrowScrolledBar", true, 3, 2, 4, 150},
                                           MoveCase{"IntoAHostOnceShownNowHidden", false, 2, -2, -1, 150, true},
                                           MoveCase{"WithAnAmpersandOnTheTabs", false, 1, -2, -1, 360, false, true},
                                           MoveCase{"WithAnAmpersandOnTheScreen", true, 1, 0, -1, 360, false, true}),
                         [](const ::testing::TestParamInfo<MoveCase> &p) { return std::string(p.param.name); });
