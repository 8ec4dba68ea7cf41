/*
 * Shows a fixed picture of the plot's coordinate system in a small dialog. The form holds no image
 * itself: its view asks DrawScene for a bitmap through OnDrawScene, and Render merely tells the
 * view that the last one is out of date.
 */
#include "materials/Coords3D.h"

#include "controls/RzButton.h"
#include "appkit/WindowParts.h"
#include "controls/RzPanel.h"
#include "materials/Plot3D.h"
#include "materials/Plot3DScene.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

TFCoords3D::TFCoords3D(TComponent *AOwner) : TCustomForm(AOwner)
{
    SetName("FCoords3D");
    SetCaption("VELMORA: 3D Coordinate System");
    SetBorderStyle(Forms::bsDialog);
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(420);
    SetClientHeight(460);

    // The panel takes 40 of the 460 pixels of height, so the picture opens as a 420 by 420 square.
    TWinControl *bottom = WindowParts::MakePanel(this, this, "pnlBottom", Controls::alBottom, 40);
    btnClose = new TRzBitBtn(this);
    btnClose->SetName("btnClose");
    btnClose->SetParent(bottom);
    btnClose->SetBounds(160, 6, 100, 27);
    btnClose->SetCaption("Close");
    btnClose->SetModalResult(Dialogs::mrOk);
    btnClose->SetCancel(true); // Escape closes the window as the button does

    pbPicture = new TPlot3DView(this);
    pbPicture->SetName("pbPicture");
    pbPicture->SetParent(this);
    pbPicture->SetAlign(Controls::alClient);
    // Both handlers use pbPicture, which is assigned before they are attached.
    pbPicture->OnDrawScene = [this] { return DrawScene(); };
    // The bitmap is made for one size, so a resize has to call for a new one.
    pbPicture->OnResize = [this](TObject *) { Render(); };
}

TFCoords3D::~TFCoords3D() = default;

void TFCoords3D::Render() { pbPicture->SceneChanged(); }

std::unique_ptr<TBitmap> TFCoords3D::DrawScene()
{
    // The plot's own axes and rays for a 45° incidence, seen a little from above.
    Plot3DScene::TScene scene;
    scene.ThetaI = 45.0f;
    scene.View.RotX = 20.0f;
    scene.View.RotY = -35.0f;
    // No reflectance surface is drawn, so no material model has to be supplied.
    scene.ShowBRDF = false;
    Plot3DScene::TImage image;
    // Renders at the view's present size; a null result tells the view there is no picture.
    if (!Plot3DScene::Render(scene, pbPicture->Width(), pbPicture->Height(), image))
        return nullptr;
    return Plot3D::ToBitmap(image);
}
