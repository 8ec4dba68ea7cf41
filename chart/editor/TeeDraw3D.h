// A general drawing panel: it paints its background, gradient, back image, border and
// bevels with the charts' 3D canvas, sets up the projection for its whole chart area,
// and lets its owner draw through OnPaint.
#pragma once

#include "chart/engine/TeeProcs.h"

#include <functional>

class TDraw3D : public TCustomTeePanelExtended {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDraw3D(TComponent *AOwner);

    // Fires after the panel painted itself, with the canvas ready in 3D.
    std::function<void(TObject *Sender, const TRect &Rect)> OnPaint;

    void DrawContents(const TRect &r) override;
};
