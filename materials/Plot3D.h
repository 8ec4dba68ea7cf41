// The 3D reflectance plot window (an empty window for now).
#pragma once

#include "platform/widgets/CustomForms.h"

class TFPlot3D : public TCustomForm {
public:
    explicit TFPlot3D(TComponent *AOwner);
};

extern TFPlot3D *FPlot3D;
