/*
 * Puts the corners of a drag in order, gives the zoom brush and pen their white defaults, and
 * manages the settings object that owns both. The getters create brush and pen on first use; the
 * setters copy into those owned objects instead of keeping the caller's pointer, or free them on
 * null. Assign goes through the same setters, so the copy shares no brush or pen with its source.
 */
#include "chart/engine/TeeZoom.h"
#include "chart/engine/TeeLimits.h"

#include <utility>

void TZoomPanning::Normalize()
{
    if (X0 > X1)
        std::swap(X0, X1);
    if (Y0 > Y1)
        std::swap(Y0, Y1);
}

TTeeZoomBrush::TTeeZoomBrush(TNotifyEvent onChange) : TChartBrush(std::move(onChange))
{
    SetColor(clWhite);
    SetStyle(Graphics::bsClear);
}

TTeeZoomPen::TTeeZoomPen(TNotifyEvent onChange) : TChartPen(std::move(onChange)) { SetColor(clWhite); }

std::optional<bool> TTeeZoomPen::PropStored(std::string_view name) const
{
    // White is what the constructor sets, so only another colour needs storing.
    if (name == "Color")
        return Color() != clWhite;
    return TChartPen::PropStored(name);
}

TTeeZoom::TTeeZoom() = default;
TTeeZoom::~TTeeZoom() = default;

TTeeZoomBrush *TTeeZoom::Brush()
{
    if (!brush_)
        brush_ = std::make_unique<TTeeZoomBrush>();
    return brush_.get();
}

void TTeeZoom::SetBrush(TTeeZoomBrush *v)
{
    if (!v)
        brush_.reset();
    else
        Brush()->Assign(v);
}

TTeeZoomPen *TTeeZoom::Pen()
{
    if (!pen_)
        pen_ = std::make_unique<TTeeZoomPen>();
    return pen_.get();
}

void TTeeZoom::SetPen(TTeeZoomPen *v)
{
    if (!v)
        pen_.reset();
    else
        Pen()->Assign(v);
}

void TTeeZoom::Assign(TPersistent *Source)
{
    auto *z = dynamic_cast<TTeeZoom *>(Source);
    if (!z) {
        TPersistent::Assign(Source);
        return;
    }
    allow_ = z->allow_;
    animated_ = z->animated_;
    animatedSteps_ = z->animatedSteps_;
    // Reads the source's field, not its getter, so copying creates no brush there.
    SetBrush(z->brush_.get());
    direction_ = z->direction_;
    KeyShift = z->KeyShift;
    MouseButton = z->MouseButton;
    SetPen(z->pen_.get());
}

void TTeeZoom::SetAnimatedSteps(int v)
{
    animatedSteps_ = TeeLimits::InRange("AnimatedSteps", v, 1, TeeLimits::MaxZoomSteps);
}
