// The picture of the 3D plot's coordinate system: axes, the incident and specular rays
// and the reflecting plane, as the plot draws them.
#pragma once

#include "platform/widgets/CustomForms.h"

#include <memory>

class TBitmap;
class TRzBitBtn;
class TPlot3DView;

class TFCoords3D : public TCustomForm {
public:
    explicit TFCoords3D(TComponent *AOwner);
    ~TFCoords3D() override;

    TPlot3DView *pbPicture = nullptr;
    TRzBitBtn *btnClose = nullptr;

    // The picture is drawn anew at the current size when next painted.
    void Render();

private:
    std::unique_ptr<TBitmap> DrawScene();
};
