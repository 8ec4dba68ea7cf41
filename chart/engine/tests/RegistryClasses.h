// A published class to register in the chart registries.
#pragma once

#include "platform/Classes.h"

class TRegistryTestSeries : public TComponent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRegistryTestSeries(TComponent *o) : TComponent(o) {}
};
