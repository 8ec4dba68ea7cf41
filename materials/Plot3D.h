// The 3D reflectance plot window: the BRDF of CurrentModel at CurrentWavelengthIndex as
// a closed surface, turned, zoomed and panned by the user, saved as values or a picture.
#pragma once

#include "appkit/FieldRanges.h"
#include "core/Calc.h"
#include "materials/Plot3DScene.h"
#include "platform/widgets/CustomForms.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <string>

class TBitmap;
class TRzBitBtn;
class TRzCheckBox;
class TRzCheckGroup;
class TRzGroupBox;
class TRzPageControl;
class TRzPanel;
class TRzStatusBar;
class TRzTabSheet;
class TRzColorEdit;
class TRzRapidFireButton;
class TRzSpinEdit;
class TRzSpinner;
class TRzStatusPane;
class TRzClockStatus;

namespace Plot3D {
// The rendered picture as a 24-bit bitmap.
std::unique_ptr<TBitmap> ToBitmap(const Plot3DScene::TImage &image);
// What is said of a spectral splitting row without results (no run yet, or one that failed
// or was stopped before it).
inline constexpr const char *NoResultsText = "No calculation results found";
// Shows the program's 3D plot window (made on first use) modally, for CurrentModel at
// CurrentWavelengthIndex, when the row plotted has results; without them its BRDF is 0
// everywhere, a plot without a surface, and NoResultsText says why instead.
void ShowForRow(bool RowHasResults);
} // namespace Plot3D

// The drawing area: shows the picture of the scene. A change of the scene only marks the
// picture out of date; it is drawn when the area is painted (or asked for), so that the
// changes of one step (a handler, a drag, a resize) make one picture, and none while the
// area is not shown.
class TPlot3DView : public TCustomControl {
public:
    explicit TPlot3DView(TComponent *AOwner);
    ~TPlot3DView() override;
    // Draws the picture of the scene as it is now (nullptr for none).
    std::function<std::unique_ptr<TBitmap>()> OnDrawScene;
    // The scene changed: the picture is drawn anew when it is next painted or asked for.
    void SceneChanged();
    // The picture of the scene as it is now, drawn first when it is out of date.
    const TBitmap *Picture();
    // Drops the picture (it is drawn anew when next needed).
    void ClearPicture();

protected:
    void Paint() override;

private:
    std::unique_ptr<TBitmap> picture_;
    bool due_ = true;
};

class TFPlot3D : public TCustomForm {
public:
    explicit TFPlot3D(TComponent *AOwner);
    ~TFPlot3D() override;

    TRzPanel *pnlLeft = nullptr;
    TRzPanel *pnlBottom = nullptr;
    TRzStatusBar *pnlStatus = nullptr;
    TPlot3DView *pbView = nullptr; // the drawing area
    TRzPageControl *pcControls = nullptr;
    TRzTabSheet *tsView = nullptr;
    TRzTabSheet *tsSettings = nullptr;
    TRzSpinEdit *seIncidenceAngle = nullptr;
    TRzSpinEdit *sePolarMax = nullptr, *sePolarMin = nullptr;
    TRzSpinEdit *seAzimuthMax = nullptr, *seAzimuthMin = nullptr;
    TRzSpinner *seZoom = nullptr;
    TRzCheckBox *cbAxes = nullptr, *cbRays = nullptr, *cbBRDF = nullptr, *cbPlane = nullptr;
    TRzCheckBox *cbNormalize = nullptr, *cbGrayScale = nullptr;
    // The components excluded: a check group, its three items.
    TRzCheckGroup *gbExclude = nullptr;
    TRzCheckBox *cbExcludeDiffuse = nullptr, *cbExcludeQuasiSpecular = nullptr, *cbExcludeGlossy = nullptr;
    TRzColorEdit *ceAxisX = nullptr, *ceAxisY = nullptr, *ceAxisZ = nullptr;
    TRzColorEdit *ceIncident = nullptr, *ceSpecular = nullptr;
    TRzColorEdit *ceBRDFFront = nullptr, *ceBRDFBack = nullptr, *cePlaneFront = nullptr, *cePlaneBack = nullptr;
    TRzBitBtn *btnRefresh = nullptr, *btnRestoreDefaults = nullptr, *btnZoom100 = nullptr;
    // The panning buttons repeat while held.
    TRzRapidFireButton *btnPanLeft = nullptr, *btnPanRight = nullptr, *btnPanUp = nullptr, *btnPanDown = nullptr,
                       *btnPanCentre = nullptr;
    TRzBitBtn *btnSaveData = nullptr, *btnSaveBitmap = nullptr, *btnCopyBitmap = nullptr;
    TRzBitBtn *btnCoordinates = nullptr, *btnClose = nullptr;
    TRzStatusPane *spPolar = nullptr, *spAzimuth = nullptr, *spTriangles = nullptr, *spNormalized = nullptr,
                  *spMaximum = nullptr, *spWavelength = nullptr;
    TRzClockStatus *spClock = nullptr;
    TRzGroupBox *gbAngularResolution = nullptr;

    const Calc::TBRDFGrid &Grid() const { return grid_; }
    const Plot3DScene::TSurface &Surface() const { return surface_; }
    const Plot3DScene::TView &View() const { return view_; }
    const Plot3DScene::TColors &DrawingColors() const { return colors_; }
    float ReferenceMaximum() const { return referenceMaximum_; }
    float ThetaI() const;

    // The scene changed: the drawing area shows it anew (the changes made before it is
    // painted again make one picture); the panes show the surface's figures.
    void Render();
    // The drawing area as a 24-bit picture.
    std::unique_ptr<TBitmap> Snapshot();
    // The proposed file name of the saved values and pictures (without extension).
    std::string ProposedName() const;

    // What the drawing area's mouse does; public so that it can be driven by code.
    void ViewMouseDown(int X, int Y);
    void ViewMouseMove(int X, int Y);
    void ViewMouseUp();
    void ViewMouseWheel(int WheelDelta);

protected:
    void DoShow() override;
    void DoClose(TCloseAction &Action) override;

private:
    void CreateControls();
    std::unique_ptr<TBitmap> DrawScene();
    void Rebuild();
    void ReadSteps();
    void UpdatePanes();
    void IncidenceChange();
    void ExcludeChange();
    void ColorChange();
    void GrayScaleClick();
    void RestoreDefaults();
    void SetDefaultColors();
    void Pan(float dx, float dy);
    void SaveData();
    void SaveBitmap();
    void CopyBitmap();
    void ShowCoordinates();
    // Draws the colour rows of the View page closer together where the page is too short
    // for them and the button under them, which keeps to the page's bottom.
    void FitViewPage();

    Calc::TBRDFGrid grid_;
    std::vector<std::pair<TControl *, TControl *>> colourRows_; // caption and edit
    Plot3DScene::TSurface surface_;
    Plot3DScene::TView view_;
    Plot3DScene::TColors colors_;
    // The rendering context, from each showing until the window closes.
    std::unique_ptr<Plot3DScene::TRenderer> renderer_;
    float referenceMaximum_ = 0.0f;
    float surfaceThetaI_ = 0.0f; // the incidence angle the surface was built for
    float steps_[4] = {1.0f, 0.1f, 2.0f, 0.1f}; // polar max, min, azimuth max, min
    float savedRd_ = 0.0f, savedRqs_ = 0.0f, savedRg_ = 0.0f;
    bool updating_ = false;
    FieldRanges::TFieldRanges ranges_;
    bool dragging_ = false;
    int lastX_ = 0, lastY_ = 0;
};

extern TFPlot3D *FPlot3D;
