/*
 * Creates a 20-high status bar along its parent's bottom edge, in simple mode: one text, no panes.
 */
#include "materials/WindowParts.h"

#include "controls/RzPanel.h"

namespace WindowParts {

TRzStatusBar *MakeStatusBar(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *bar = Make<TRzStatusBar>(Owner, Parent, Name);
    bar->SetAlign(alBottom);
    bar->SetHeight(20);
    bar->SetSimpleStatus(true);
    return bar;
}

} // namespace WindowParts
