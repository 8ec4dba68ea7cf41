// The line-point series' editor: the point symbol editor with a pen button for the drop
// lines.
#pragma once

#include "chart/editor/TeePoEdi.h"
#include "chart/series/MyPoint.h"

class TLinePointEditor : public TSeriesPointerEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TLinePointEditor(TComponent *AOwner);
};

namespace TeeLinePointEditor {
void Register();
} // namespace TeeLinePointEditor
