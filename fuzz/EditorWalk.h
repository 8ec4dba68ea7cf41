// What the chart editor check looks at as a user would: the tab bars a window shows.
#pragma once

#include <QPointer>
#include <QTabBar>
#include <QWidget>

#include <vector>

namespace EditorWalk {

// The tab bars under the widget that show, in the order findChildren gives them, each held so
// that one freed meanwhile reads as gone: a click may replace the editors under it. Nothing
// under a hidden widget shows, so its children are not gone through: the chart editor keeps
// every page it made, and after each click only those of the page shown count.
std::vector<QPointer<QTabBar>> ShownTabBars(const QWidget *Widget);

} // namespace EditorWalk
