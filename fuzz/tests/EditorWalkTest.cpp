// The editor check looks at the tab bars a window shows, as the user sees them: the same bars,
// in the same order, as every tab bar under the window filtered to those that show, whatever
// is hidden, shown again or made after the window showed.
#include "fuzz/EditorWalk.h"

#include "platform/OffscreenApplication.h"

#include <gtest/gtest.h>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The way the check went before: every tab bar under the widget, then those that show.
std::vector<QTabBar *> ShownByFindChildren(const QWidget &Widget)
{
    std::vector<QTabBar *> bars;
    for (QTabBar *bar : Widget.findChildren<QTabBar *>())
        if (bar->isVisible())
            bars.push_back(bar);
    return bars;
}

std::vector<QTabBar *> Plain(const std::vector<QPointer<QTabBar>> &Bars)
{
    std::vector<QTabBar *> plain;
    for (const QPointer<QTabBar> &bar : Bars)
        plain.push_back(bar.data());
    return plain;
}

bool Holds(const std::vector<QTabBar *> &Bars, const QTabBar *Bar)
{
    return std::find(Bars.begin(), Bars.end(), Bar) != Bars.end();
}

QTabWidget *Pages(QWidget *Parent, const QStringList &Names)
{
    auto *pages = new QTabWidget(Parent);
    for (const QString &name : Names)
        pages->addTab(new QWidget, name);
    return pages;
}

// A window with page controls on pages, one under a hidden panel and a bare tab bar.
struct TApplication {
    TApplication() { OffscreenApplication::Ensure(); }
};

struct TWindow {
    TApplication Application;
    QWidget Window;
    QTabWidget *Outer = Pages(&Window, {"First", "Second"});
    QTabWidget *OnFirst = Pages(Outer->widget(0), {"A", "B"});
    QTabWidget *OnSecond = Pages(Outer->widget(1), {"C"});
    QWidget *Panel = new QWidget(&Window);
    QTabWidget *OnPanel = Pages(Panel, {"D"});
    QTabBar *Bare = new QTabBar(&Window);
    QTabBar *Late = nullptr;

    TWindow()
    {
        Bare->addTab("E");
        Panel->hide();
        Window.show();
        // Made under a shown window, and not shown yet.
        Late = new QTabBar(&Window);
        Late->addTab("F");
    }
};

} // namespace

TEST(EditorWalk, FindsTheBarsThatShowAsTheFullSearchDid)
{
    TWindow w;
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"as shown", [] {}},
        {"the second page picked", [&] { w.Outer->setCurrentIndex(1); }},
        {"the hidden panel shown", [&] { w.Panel->show(); }},
        {"the late bar shown", [&] { w.Late->show(); }},
        {"the first page picked again", [&] { w.Outer->setCurrentIndex(0); }},
        {"the page control on the first page hidden", [&] { w.OnFirst->hide(); }},
        {"a page control freed", [&] { delete w.OnSecond; }},
    };
    for (const auto &[name, step] : steps) {
        step();
        EXPECT_EQ(Plain(EditorWalk::ShownTabBars(&w.Window)), ShownByFindChildren(w.Window)) << name;
    }
}

TEST(EditorWalk, PassesOverWhatIsHidden)
{
    TWindow w;
    const std::vector<QTabBar *> shown = Plain(EditorWalk::ShownTabBars(&w.Window));
    EXPECT_TRUE(Holds(shown, w.Outer->tabBar()));
    EXPECT_TRUE(Holds(shown, w.OnFirst->tabBar()));
    EXPECT_TRUE(Holds(shown, w.Bare));
    EXPECT_FALSE(Holds(shown, w.OnSecond->tabBar())); // on the page not picked
    EXPECT_FALSE(Holds(shown, w.OnPanel->tabBar()));  // under the hidden panel
    EXPECT_FALSE(Holds(shown, w.Late));               // never shown
    EXPECT_TRUE(EditorWalk::ShownTabBars(nullptr).empty());
}

TEST(EditorWalk, ABarFreedAfterItWasFoundReadsAsGone)
{
    TWindow w;
    const std::vector<QPointer<QTabBar>> shown = EditorWalk::ShownTabBars(&w.Window);
    const auto at = std::find(shown.begin(), shown.end(), w.OnFirst->tabBar());
    ASSERT_NE(at, shown.end());
    delete w.OnFirst;
    EXPECT_TRUE(at->isNull());
}
