#include "materials/Plot3D.h"

TFPlot3D *FPlot3D = nullptr;

TFPlot3D::TFPlot3D(TComponent *AOwner) : TCustomForm(AOwner)
{
    SetName("FPlot3D");
    SetCaption("3D Plot");
    SetBounds(0, 0, 800, 600);
}
