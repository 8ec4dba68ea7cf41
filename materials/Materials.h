// The materials window: the materials database (an empty window for now).
#pragma once

#include "platform/widgets/CustomForms.h"

class TFMaterials : public TCustomForm {
public:
    explicit TFMaterials(TComponent *AOwner);
};

extern TFMaterials *FMaterials;
