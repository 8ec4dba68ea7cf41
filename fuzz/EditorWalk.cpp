/*
 * Walks a widget's descendants depth first, parents before children, gathering the visible tab
 * bars into one list shared by the recursive calls.
 */
#include "fuzz/EditorWalk.h"

#include <QObject>

namespace EditorWalk {

namespace {

void AddShown(const QWidget *Widget, std::vector<QPointer<QTabBar>> &Bars)
{
    for (QObject *child : Widget->children()) {
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        if (!widget->isVisible())
            continue;
        if (auto *bar = qobject_cast<QTabBar *>(widget))
            Bars.emplace_back(bar);
        AddShown(widget, Bars);
    }
}

} // namespace

std::vector<QPointer<QTabBar>> ShownTabBars(const QWidget *Widget)
{
    std::vector<QPointer<QTabBar>> bars;
    // Null gives an empty list, and the widget itself is not added even when it is a tab bar.
    if (Widget)
        AddShown(Widget, bars);
    return bars;
}

} // namespace EditorWalk
