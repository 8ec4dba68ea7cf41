// The bubble series' editor: the point symbol editor without visibility and sizes (the
// radii give the sizes).
#pragma once

#include "chart/editor/TeePoEdi.h"

class TBubbleSeriesEditor : public TSeriesPointerEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBubbleSeriesEditor(TComponent *AOwner);
};

namespace TeeBubbleEdit {
void Register();
} // namespace TeeBubbleEdit
