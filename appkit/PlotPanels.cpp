/*
 * Creates and styles panels, status bars and clocks for code that knows these classes by forward
 * declaration alone. Such code passes the returned pointers back in here, to NewClock or
 * MakeWarningBar, or through AsControl when it needs a parent for further controls.
 */
#include "appkit/PlotPanels.h"

#include "appkit/Global.h"
#include "controls/RzPanel.h"
#include "controls/RzStatus.h"

namespace PlotPanels {

TRzPanel *NewPanel(TComponent *Owner, TWinControl *Parent, const std::string &Name, TAlign Align, int Size)
{
    auto *p = new TRzPanel(Owner);
    p->SetName(Name);
    p->SetParent(Parent);
    p->SetBorderOuter(RzCommon::fsNone);
    p->SetCaption("");
    p->SetAlign(Align);
    // Size is the width for left and right alignment and the height for all others: 44 with
    // alBottom makes a panel 44 pixels high.
    if (Align == Controls::alLeft || Align == Controls::alRight)
        p->SetWidth(Size);
    else
        p->SetHeight(Size);
    return p;
}

TRzClockStatus *NewClock(TComponent *Owner, TRzStatusBar *Bar)
{
    auto *c = new TRzClockStatus(Owner);
    c->SetName("spClock");
    c->SetParent(Bar);
    c->SetAlign(Controls::alRight);
    c->SetWidth(150);
    c->SetFormat(Global::DateTimeFormat);
    return c;
}

TRzStatusBar *NewStatusBar(TComponent *Owner, TWinControl *Parent, const std::string &Name)
{
    auto *b = new TRzStatusBar(Owner);
    b->SetName(Name);
    b->SetParent(Parent);
    b->SetAlign(Controls::alBottom);
    b->SetHeight(20);
    return b;
}

void MakeWarningBar(TRzPanel *Panel, const std::string &Caption)
{
    Panel->SetBorderOuter(RzCommon::fsRaised);
    Panel->SetCaption(Caption);
    Panel->Font().SetColor(clRed);
    Panel->Font().SetStyle(TFontStyles{Graphics::fsBold});
}

// The conversion to the base class needs the full class definition, which is included here but not
// in the header.
TWinControl *AsControl(TRzPanel *Panel) { return Panel; }
TWinControl *AsControl(TRzStatusBar *Bar) { return Bar; }

} // namespace PlotPanels
