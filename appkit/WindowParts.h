// Small makers the database windows build their controls with.
#pragma once

#include "platform/widgets/Controls.h"

class TRzStatusBar;
class TRzURLLabel;

namespace WindowParts {

// A control of type T named Name, owned by Owner and shown on Parent.
template <typename T>
T *Make(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    T *c = new T(Owner);
    c->SetName(Name);
    c->SetParent(Parent);
    return c;
}

// A status bar of one simple text along the bottom of Parent.
TRzStatusBar *MakeStatusBar(TComponent *Owner, TWinControl *Parent, const char *Name);

// "Show in Separate Window" at the right end of Parent, a chart's bottom strip.
TRzURLLabel *MakeSeparateLink(TComponent *Owner, TWinControl *Parent, const char *Name);

} // namespace WindowParts
