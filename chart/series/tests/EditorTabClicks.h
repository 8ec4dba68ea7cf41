// A look at every page of an editor, as a user who looks at everything once: every tab of
// every bar clicked, under each the tabs of every page control the page shows, and then the
// tab that showed first. Tabs that are a choice rather than a look are left as they are.
#pragma once

#include "platform/widgets/Controls.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <set>

namespace editortabs {

// Whether picking a tab of the bar is a choice rather than a look: the colour pages of
// the palette page set how the series is coloured (one colour, a range or the palette).
inline bool TabsAreAChoice(QTabBar *Bar)
{
    const TControl *pages = TControl::FromHost(Bar->parentWidget());
    return pages && pages->Owner() && pages->Owner()->ClassName() == "TGrid3DSeriesEditor" &&
           pages->Name() == "PageControl1";
}

inline void ClickTabs(QTabBar *Bar, std::set<QTabBar *> &Seen)
{
    const auto inner = [&] {
        for (QTabBar *b : Bar->parentWidget()->findChildren<QTabBar *>())
            if (b != Bar && b->isVisible() && Seen.insert(b).second)
                ClickTabs(b, Seen);
    };
    if (TabsAreAChoice(Bar)) {
        inner();
        return;
    }
    const int first = Bar->currentIndex();
    for (int i = 0; i < Bar->count(); ++i) {
        if (!Bar->isVisible() || !Bar->isTabVisible(i) || !Bar->isTabEnabled(i))
            continue;
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(i).center());
        QApplication::processEvents();
        inner();
    }
    if (first >= 0 && Bar->isVisible() && Bar->currentIndex() != first) {
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(first).center());
        QApplication::processEvents();
    }
}

// Every tab the editor's window shows, looked at once.
inline void ClickEveryTab(QWidget *Window)
{
    std::set<QTabBar *> seen;
    for (QTabBar *bar : Window->findChildren<QTabBar *>())
        if (bar->isVisible() && seen.insert(bar).second)
            ClickTabs(bar, seen);
}

} // namespace editortabs
