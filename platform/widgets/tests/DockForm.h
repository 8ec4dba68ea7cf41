// A window whose drag and dock handlers are bound by name from its form description.
#pragma once

#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"

#include <string>
#include <vector>

// Writes the drag and dock events it receives into log as lines of text, for a form description
// that names these methods as handlers. Q_INVOKABLE lets them be found by name at run time, so
// their parameters must match those of the events. acceptDrops decides the answer to a drag, while
// the undock and site information handlers refuse through their reference arguments.
class TDockForm : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDockForm(TComponent *AOwner) : TForm(AOwner) {}

    std::vector<std::string> log;
    bool acceptDrops = true;

    Q_INVOKABLE void TakerDragOver(TObject *Sender, TObject *Source, int X, int Y, Controls::TDragState State,
                                   bool &Accept)
    {
        // Gives lines such as "Taker enter Source 20,20".
        log.push_back(Name(Sender) + (State == Controls::dsDragEnter ? " enter " : State == Controls::dsDragLeave ? " leave " : " move ") +
                      Name(Source) + " " + std::to_string(X) + "," + std::to_string(Y));
        Accept = acceptDrops;
    }
    Q_INVOKABLE void TakerDragDrop(TObject *Sender, TObject *Source, int X, int Y)
    {
        log.push_back(Name(Sender) + " drop " + Name(Source) + " " + std::to_string(X) + "," + std::to_string(Y));
    }
    Q_INVOKABLE void SourceEndDrag(TObject *Sender, TObject *Target, int, int)
    {
        log.push_back(Name(Sender) + " ended on " + Name(Target));
    }
    Q_INVOKABLE void SiteUnDock(TObject *, TControl *Client, TWinControl *, bool &Allow)
    {
        log.push_back("undock " + Client->Name());
        Allow = false;
    }
    Q_INVOKABLE void SiteGetSiteInfo(TObject *, TControl *, TRect &InfluenceRect, TPoint, bool &CanDock)
    {
        InfluenceRect = TRect(1, 2, 3, 4);
        CanDock = false;
    }

private:
    // A null Object fails the cast and is logged as "nothing", as when a drag ends on no target.
    static std::string Name(TObject *Object)
    {
        auto *c = dynamic_cast<TComponent *>(Object);
        return c ? c->Name() : std::string("nothing");
    }
};
