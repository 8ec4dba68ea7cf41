#include "app/Main.h"

#include "platform/Forms.h"

TFMain *FMain = nullptr;

TFMain::TFMain(TComponent *AOwner) : TCustomForm(AOwner)
{
    SetName("FMain");
    SetCaption("VELMORA");
    SetBounds(0, 0, 1024, 720);
}

void TFMain::DoClose(TCloseAction &Action)
{
    TCustomForm::DoClose(Action);
    if (Action == caNone)
        return;
    auto *owner = dynamic_cast<TApplication *>(Owner());
    (owner ? *owner : Application()).Terminate();
}
