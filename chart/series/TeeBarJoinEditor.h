// The bar-join series' editor: the bar series' editor with a pen button for the joining
// lines on its first page.
#pragma once

#include "chart/editor/TeeBarEdit.h"
#include "chart/series/MyPoint.h"

class TBarJoinEditor : public TBarSeriesEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBarJoinEditor(TComponent *AOwner);
};

namespace TeeBarJoinEditor {
void Register();
} // namespace TeeBarJoinEditor
