// The window a message or dialog belongs to and stays in front of.
#pragma once

class QWidget;

namespace Dialogs {

// The newest modal window when one is showing (a window that has just opened, before the
// windowing system made it the active one), else the active window; nullptr when there is
// none.
QWidget *OwnerWindow();

} // namespace Dialogs
