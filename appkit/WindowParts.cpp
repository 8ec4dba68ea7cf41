#include "appkit/WindowParts.h"

#include "controls/RzLabel.h"
#include "controls/RzPanel.h"

namespace WindowParts {

TRzStatusBar *MakeStatusBar(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *bar = Make<TRzStatusBar>(Owner, Parent, Name);
    bar->SetAlign(Controls::alBottom);
    bar->SetHeight(20);
    bar->SetSimpleStatus(true);
    return bar;
}

TRzURLLabel *MakeSeparateLink(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *url = Make<TRzURLLabel>(Owner, Parent, Name);
    url->SetCaption("Show in Separate Window");
    url->SetAlign(Controls::alRight);
    url->SetAlignment(Controls::taRightJustify);
    url->SetWidth(170);
    url->SetHint("Show the graph in a separate window");
    url->SetShowHint(true);
    return url;
}

} // namespace WindowParts
