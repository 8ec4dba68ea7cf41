// The main window of the program (an empty window for now). Closing it ends the
// message loop and so the program.
#pragma once

#include "platform/widgets/CustomForms.h"

class TFMain : public TCustomForm {
public:
    explicit TFMain(TComponent *AOwner);

protected:
    void DoClose(TCloseAction &Action) override;
};

extern TFMain *FMain;
