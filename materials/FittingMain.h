// The fitting window: the fitting database and the reflectance fits (an empty window for now).
#pragma once

#include "platform/widgets/CustomForms.h"

class TFFittingMain : public TCustomForm {
public:
    explicit TFFittingMain(TComponent *AOwner);
};

extern TFFittingMain *FFittingMain;
