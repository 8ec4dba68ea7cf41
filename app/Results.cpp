#include "app/Results.h"

TFResults *FResults = nullptr;

TFResults::TFResults(TComponent *AOwner) : TCustomForm(AOwner)
{
    SetName("FResults");
    SetCaption("Results");
    SetBounds(0, 0, 800, 600);
}
