#include "materials/Materials.h"

TFMaterials *FMaterials = nullptr;

TFMaterials::TFMaterials(TComponent *AOwner) : TCustomForm(AOwner)
{
    SetName("FMaterials");
    SetCaption("Materials");
    SetBounds(0, 0, 800, 600);
}
