#include "materials/FittingMain.h"

TFFittingMain *FFittingMain = nullptr;

TFFittingMain::TFFittingMain(TComponent *AOwner) : TCustomForm(AOwner)
{
    SetName("FFittingMain");
    SetCaption("Fitting");
    SetBounds(0, 0, 800, 600);
}
