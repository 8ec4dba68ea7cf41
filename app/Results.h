// The results window: the results database of the Monte Carlo runs (an empty window for now).
#pragma once

#include "platform/widgets/CustomForms.h"

class TFResults : public TCustomForm {
public:
    explicit TFResults(TComponent *AOwner);
};

extern TFResults *FResults;
