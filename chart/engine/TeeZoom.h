// Zoom and scroll settings of a chart and the drag state of both.
#pragma once

#include "chart/engine/TeCanvas.h"
#include "platform/Classes.h"
#include "platform/widgets/Controls.h"

#include <memory>

namespace TeeZoom {
Q_NAMESPACE
enum TTeeZoomDirection { tzdHorizontal, tzdVertical, tzdBoth };
Q_ENUM_NS(TTeeZoomDirection)
} // namespace TeeZoom
using TeeZoom::TTeeZoomDirection;

// The corners of a drag in panel pixels.
class TZoomPanning {
public:
    bool Active = false;
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    // Puts both corners on the same point, so a drag starts with no extent: Activate(30, 40) gives
    // 30 for X0 and X1, and 40 for Y0 and Y1.
    void Activate(int x, int y)
    {
        X0 = X1 = x;
        Y0 = Y1 = y;
        Active = true;
    }
    // Swaps each axis on its own until X0 is not above X1 and Y0 not above Y1: corners (50, 10)
    // and (20, 40) become (20, 10) and (50, 40). Which corner the drag began at is lost.
    void Normalize();
};

class TTeeZoomBrush : public TChartBrush {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeZoomBrush(TNotifyEvent onChange = {});
};

class TTeeZoomPen : public TChartPen {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeZoomPen(TNotifyEvent onChange = {});
    // Judges Color against this pen's own white default and leaves other names to TChartPen.
    std::optional<bool> PropStored(std::string_view name) const override;
};

// Being a TZoomPanning itself, it holds the live drag next to the settings; Assign leaves Active
// and the corners alone.
class TTeeZoom : public TPersistent, public TZoomPanning {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Allow READ Allow WRITE SetAllow)
    Q_PROPERTY(bool Animated READ Animated WRITE SetAnimated)
    Q_PROPERTY(int AnimatedSteps READ AnimatedSteps WRITE SetAnimatedSteps)
    Q_PROPERTY(TTeeZoomBrush *Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(TeeZoom::TTeeZoomDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(ShiftSet::TShiftState KeyShift READ PublishedKeyShift WRITE SetPublishedKeyShift)
    Q_PROPERTY(int MinimumPixels READ MinimumPixels WRITE SetMinimumPixels)
    Q_PROPERTY(Controls::TMouseButton MouseButton MEMBER MouseButton)
    Q_PROPERTY(TTeeZoomPen *Pen READ Pen WRITE SetPen)
    Q_PROPERTY(bool UpLeftZooms READ UpLeftZooms WRITE SetUpLeftZooms)
public:
    TTeeZoom();
    ~TTeeZoom() override;

    bool Allow() const { return allow_; }
    void SetAllow(bool v) { allow_ = v; }
    bool Animated() const { return animated_; }
    void SetAnimated(bool v) { animated_ = v; }
    int AnimatedSteps() const { return animatedSteps_; }
    // 1 to TeeLimits::MaxZoomSteps (each step repaints the chart).
    void SetAnimatedSteps(int v);
    // Created on first read; nil frees it.
    TTeeZoomBrush *Brush();
    void SetBrush(TTeeZoomBrush *v);
    // Null while no brush exists. Unlike Brush() it creates nothing, so asking does not change the
    // object.
    TTeeZoomBrush *BrushIfAny() const { return brush_.get(); }
    TTeeZoomDirection Direction() const { return direction_; }
    void SetDirection(TTeeZoomDirection v) { direction_ = v; }
    TShiftState KeyShift;
    // The property converts on each read and write; KeyShift is the only state behind it.
    ShiftSet::TShiftState PublishedKeyShift() const { return ShiftSet::Published(KeyShift); }
    void SetPublishedKeyShift(ShiftSet::TShiftState v) { KeyShift = ShiftSet::FromPublished(v); }
    int MinimumPixels() const { return minimumPixels_; }
    void SetMinimumPixels(int v) { minimumPixels_ = v; }
    TMouseButton MouseButton = Controls::mbLeft;
    TTeeZoomPen *Pen();
    void SetPen(TTeeZoomPen *v);
    TTeeZoomPen *PenIfAny() const { return pen_.get(); }
    bool UpLeftZooms() const { return upLeftZooms_; }
    void SetUpLeftZooms(bool v) { upLeftZooms_ = v; }

    void Assign(TPersistent *Source) override;

private:
    bool allow_ = true, animated_ = false, upLeftZooms_ = false;
    int animatedSteps_ = 8, minimumPixels_ = 16;
    TTeeZoomDirection direction_ = TeeZoom::tzdBoth;
    // Null until the getter or a non-null assignment makes one. Pointers handed out by Brush() and
    // Pen() dangle once the matching setter is given null or this object is destroyed.
    std::unique_ptr<TTeeZoomBrush> brush_;
    std::unique_ptr<TTeeZoomPen> pen_;
};

namespace TeeZoom {
// Shift state that must be held to start a scroll drag.
inline TShiftState TeeScrollKeyShift;
// Whether the mouse wheel scrolls the vertical axes.
inline bool TeeUseMouseWheel = true;
} // namespace TeeZoom
