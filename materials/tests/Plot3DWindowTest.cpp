// The 3D plot window on the offscreen platform: showing, the view controls, exclusions,
// the saved values and pictures, and the materials window's launcher.
#include "materials/Plot3D.h"

#include "materials/Coords3D.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "controls/RzButton.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "materials/tests/MaterialsFixture.h"
#include "materials/tests/WindowCheck.h"
#include "platform/tests/UserInput.h"
#include "platform/DialogOwner.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/QtBridge.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/tests/AnsiTextFile.h"

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <numbers>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using MaterialsTesting::TTempFolder;

void SetModel(long double kd, long double kqs, long double sigmaQs, long double kg = 0, long double sigmaG = 0)
{
    MaterialRecord m;
    m.Name = "Black Paint";
    m.DateTime = 46000.5; // 12/09/2025 12:00:00
    m.Kd = kd;
    m.Kqs = kqs;
    m.SigmaQs = sigmaQs;
    m.Kg = kg;
    m.SigmaG = sigmaG;
    m.Count = 1;
    m.Wavelength[1] = 10.6L;
    m.Rd[1] = 0.3L;
    m.Rqs[1] = 0.2L;
    m.Rg[1] = 0.1L;
    Global::CurrentModel = m;
    Global::CurrentWavelengthIndex = 1;
}

class Plot3DWindowTest : public ::testing::Test {
protected:
    TTempFolder temp;
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    TFPlot3D *form = nullptr;

    Plot3DWindowTest() { Global::SetFolders(temp.path.string()); }
    ~Plot3DWindowTest() override { app.reset(); }

    // Shown with coarse steps, so that every test stays quick.
    TFPlot3D &Open()
    {
        form = app->CreateForm<TFPlot3D>();
        form->SetClientWidth(600);
        form->SetClientHeight(460);
        form->sePolarMax->SetValue(5);
        form->sePolarMin->SetValue(1);
        form->seAzimuthMax->SetValue(10);
        form->seAzimuthMin->SetValue(1);
        form->Show();
        return *form;
    }

    static float Radius(const float *v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

    // The pixels of a painted drawing area that differ from a new context's picture of the
    // window's scene (its surface, view, colours and shown parts) at the given angle.
    static int DifferingPixels(TFPlot3D &f, const QImage &painted, float thetaI)
    {
        Plot3DScene::TScene scene;
        scene.Surface = &f.Surface();
        scene.ThetaI = thetaI;
        scene.View = f.View();
        scene.Colors = f.DrawingColors();
        scene.ShowAxes = f.cbAxes->Checked();
        scene.ShowRays = f.cbRays->Checked();
        scene.ShowBRDF = f.cbBRDF->Checked();
        scene.ShowPlane = f.cbPlane->Checked();
        Plot3DScene::TImage expected;
        if (!Plot3DScene::Render(scene, f.pbView->Width(), f.pbView->Height(), expected)
            || painted.width() != expected.Width || painted.height() != expected.Height)
            return -1;
        int differing = 0;
        for (int y = 0; y < expected.Height; ++y)
            for (int x = 0; x < expected.Width; ++x) {
                const std::uint8_t *p = expected.Pixel(x, y);
                differing += painted.pixelColor(x, y) != QColor(p[0], p[1], p[2]);
            }
        return differing;
    }
};

TEST_F(Plot3DWindowTest, ShowingADiffuseModelDrawsAUnitHemisphereAtNormalIncidence)
{
    SetModel(1, 0, 0);
    TFPlot3D &f = Open();
    EXPECT_EQ(f.Caption(), "VELMORA: 3D BRDF Plot in Spherical Coordinate System");
    EXPECT_EQ(f.pcControls->ActivePage(), f.tsView);
    EXPECT_EQ(f.ThetaI(), 0.0f);
    EXPECT_TRUE(f.cbNormalize->Checked());
    const Plot3DScene::TSurface &s = f.Surface();
    ASSERT_GT(s.Np, 2);
    for (int i = 1; i <= s.Np; ++i)
        for (int j = 1; j <= s.Na; ++j)
            ASSERT_NEAR(Radius(s.Vertex(i, j)), 1.0f, 1e-5);
    EXPECT_NEAR(s.GridMaximum, 0.3 / std::numbers::pi, 1e-7);
    EXPECT_NEAR(f.ReferenceMaximum(), 0.3 / std::numbers::pi, 1e-7);
    EXPECT_EQ(f.spPolar->Caption(), std::to_string(s.Np) + " polar angles");
    EXPECT_EQ(f.spAzimuth->Caption(), std::to_string(s.Na) + " azimuthal angles");
    EXPECT_EQ(f.spTriangles->Caption(), std::to_string(2 * (s.Np - 1) * (s.Na - 1)) + " triangles");
    EXPECT_EQ(f.spNormalized->Caption(), "BRDF is normalized");
    EXPECT_EQ(f.spMaximum->Caption(), "BRDF Maximum = 0.09549297 1/sr");
    EXPECT_EQ(f.spWavelength->Caption(), "Wavelength =    10.6000 \xC2\xB5m");
    EXPECT_TRUE(f.spWavelength->Visible());
    EXPECT_EQ(f.spClock->Format(), Global::DateTimeFormat);
    const Plot3DScene::TView defaults;
    EXPECT_EQ(f.View().RotX, 10.0f);
    EXPECT_EQ(f.View().RotY, -45.0f);
    EXPECT_EQ(f.View().FieldOfView, defaults.FieldOfView);

    // The picture fills the drawing area; a screenshot can be kept for a look.
    std::unique_ptr<TBitmap> shot = f.Snapshot();
    EXPECT_EQ(shot->Width(), f.pbView->Width());
    EXPECT_EQ(shot->Height(), f.pbView->Height());
    EXPECT_EQ(shot->BitsPerPixel(), 24);
    if (const char *dir = std::getenv("VELMORA_SNAPSHOT_DIR")) {
        SetModel(0.3L, 1, 0.15L);
        f.Hide();
        f.Show();
        f.seIncidenceAngle->SetValue(50);
        QtBridge::ToQImage(*f.Snapshot()).save(QString::fromStdString(std::string(dir) + "/plot3d.png"));
        f.Host()->grab().save(QString::fromStdString(std::string(dir) + "/plot3d-window.png"));
    }
}

// The program's one 3D window, once freed, is made anew by the next launcher instead of a freed
// one being shown: the pointer the launchers ask goes empty with it.
TEST_F(Plot3DWindowTest, FreedProgramWindowIsForgotten)
{
    SetModel(1, 0, 0);
    FPlot3D = app->CreateForm<TFPlot3D>();
    delete FPlot3D;
    EXPECT_EQ(FPlot3D, nullptr);
    // Another window of the kind leaves the program's one alone.
    FPlot3D = app->CreateForm<TFPlot3D>();
    TFPlot3D *program = FPlot3D;
    form = new TFPlot3D(nullptr);
    delete form;
    form = nullptr;
    EXPECT_EQ(FPlot3D, program);
    FPlot3D = nullptr;
}

// At the window's default size the status panes leave the clock its room, and the
// resolution steps sit in their captioned group.
TEST_F(Plot3DWindowTest, ClockAndResolutionGroupShownAtTheDefaultSize)
{
    SetModel(1, 0, 0);
    form = app->CreateForm<TFPlot3D>();
    form->Show();
    const QRect window(QPoint(0, 0), form->Host()->size());
    QWidget *clock = form->spClock->Host();
    EXPECT_TRUE(clock->isVisible());
    EXPECT_TRUE(window.contains(QRect(clock->mapTo(form->Host(), QPoint(0, 0)), clock->size())));
    EXPECT_GE(clock->width(), QFontMetrics(clock->font()).horizontalAdvance("03/15/2023 12:00:00"));
    EXPECT_EQ(form->gbAngularResolution->Caption(), "Angular Resolution");
    EXPECT_EQ(form->sePolarMax->Parent(), form->gbAngularResolution);
}

// At the window's default size both pages of controls show every control and caption whole.
TEST_F(Plot3DWindowTest, BothPagesShownWholeAtTheDefaultSize)
{
    SetModel(1, 0, 0);
    form = app->CreateForm<TFPlot3D>();
    form->Show();
    form->pcControls->SetActivePage(form->tsView);
    form->RenderImage();
    WindowCheck::ExpectPageShownWhole(*form, {form->btnRestoreDefaults, form->cbPlane, form->spClock, form->btnClose});
    form->pcControls->SetActivePage(form->tsSettings);
    form->RenderImage();
    WindowCheck::ExpectPageShownWhole(*form, {form->gbAngularResolution, form->seAzimuthMin, form->cbExcludeGlossy});
}

TEST_F(Plot3DWindowTest, NarrowQuasiSpecularLobeOpensTheSettingsPageWithAWarning)
{
    SetModel(0.5L, 0.5L, 0.005L);
    dialogs.ExpectMessage("Angular resolution can be insufficient\rfor adequate rendering of the narrow "
                          "quasi-specular component\rTry to use controls on the tabbed page \"Settings\"");
    TFPlot3D &f = Open();
    EXPECT_EQ(f.pcControls->ActivePage(), f.tsSettings);
}

TEST_F(Plot3DWindowTest, IncidenceAngleMovesTheLobeAndUnnormalisedPlotsKeepTheBRDFLevel)
{
    SetModel(0, 1, 0.1L);
    TFPlot3D &f = Open();
    f.seIncidenceAngle->SetValue(40);
    EXPECT_EQ(f.ThetaI(), 40.0f);
    const Calc::TBRDFGrid &g = f.Grid();
    int bi = 1, bj = 1;
    for (int i = 1; i <= g.Np(); ++i)
        for (int j = 1; j <= g.Na(); ++j)
            if (g.Node(i, j).BRDF > g.Node(bi, bj).BRDF) {
                bi = i;
                bj = j;
            }
    EXPECT_NEAR(g.Node(bi, bj).Theta, 40.0, 1.0);
    EXPECT_NEAR(Radius(f.Surface().Vertex(bi, bj)), 1.0f, 1e-5);

    f.cbNormalize->SetChecked(false);
    EXPECT_EQ(f.spNormalized->Caption(), "BRDF is not normalized");
    const float expected = f.Surface().GridMaximum / f.ReferenceMaximum();
    EXPECT_NE(expected, 1.0f);
    EXPECT_NEAR(Radius(f.Surface().Vertex(bi, bj)), expected, 1e-5);

    // Out of range and blank texts read as the nearest limit.
    f.seIncidenceAngle->SetText("120");
    EXPECT_EQ(f.ThetaI(), 89.0f);
    f.seIncidenceAngle->SetText("");
    EXPECT_EQ(f.ThetaI(), 0.0f);
}

TEST_F(Plot3DWindowTest, ExcludingAndIncludingAComponentRestoresItsSinglePrecisionValue)
{
    SetModel(1, 1, 0.2L);
    TFPlot3D &f = Open();
    const float before = f.Surface().GridMaximum;
    f.cbExcludeDiffuse->SetChecked(true);
    EXPECT_EQ(Global::CurrentModel.Rd[1], 0.0L);
    EXPECT_LT(f.Surface().GridMaximum, before);
    f.cbExcludeDiffuse->SetChecked(false);
    EXPECT_EQ(Global::CurrentModel.Rd[1], static_cast<long double>(0.3f));
    EXPECT_FLOAT_EQ(f.Surface().GridMaximum, before);

    // Excluding everything leaves an empty picture, never a broken surface.
    f.cbExcludeDiffuse->SetChecked(true);
    f.cbExcludeQuasiSpecular->SetChecked(true);
    f.cbExcludeGlossy->SetChecked(true);
    EXPECT_EQ(f.Surface().GridMaximum, 0.0f);
    for (float x : f.Surface().Vertices)
        ASSERT_EQ(x, 0.0f);

    // The next showing clears the marks and leaves the model as the opener filled it.
    f.Hide();
    SetModel(1, 1, 0.2L);
    f.Show();
    EXPECT_FALSE(f.cbExcludeDiffuse->Checked());
    EXPECT_FLOAT_EQ(f.Surface().GridMaximum, before);
}

TEST_F(Plot3DWindowTest, MouseWheelAndZoomTurnAndScaleTheView)
{
    SetModel(1, 0, 0);
    TFPlot3D &f = Open();
    f.ViewMouseWheel(120);
    EXPECT_EQ(f.View().RotY, -45.0f + 12.0f);
    f.ViewMouseMove(50, 50); // not dragging: nothing turns
    EXPECT_EQ(f.View().RotX, 10.0f);
    f.ViewMouseDown(100, 100);
    f.ViewMouseMove(110, 120);
    f.ViewMouseUp();
    f.ViewMouseMove(200, 200);
    EXPECT_EQ(f.View().RotX, 10.0f + 10.0f);
    EXPECT_EQ(f.View().RotZ, 5.0f);
    f.seZoom->SetValue(-100);
    EXPECT_EQ(f.View().FieldOfView, 180.0f);
    f.seZoom->SetValue(100);
    EXPECT_EQ(f.View().FieldOfView, 0.0f);
    f.btnZoom100->Click();
    EXPECT_EQ(f.View().FieldOfView, 45.0f);
    f.btnPanLeft->Click();
    f.btnPanUp->Click();
    EXPECT_FLOAT_EQ(f.View().PanX, -0.01f);
    EXPECT_FLOAT_EQ(f.View().PanY, 0.01f);

    f.cbGrayScale->SetChecked(true);
    EXPECT_EQ(f.DrawingColors().AxisX, 0);
    EXPECT_EQ(f.DrawingColors().BRDFFront, 12632256);
    EXPECT_FALSE(f.ceAxisX->Enabled());
    f.cbAxes->SetChecked(false);
    f.btnRestoreDefaults->Click();
    EXPECT_TRUE(f.cbAxes->Checked());
    EXPECT_FALSE(f.cbGrayScale->Checked());
    EXPECT_EQ(f.DrawingColors().AxisX, 255);
    EXPECT_EQ(f.View().PanX, 0.0f);
    EXPECT_EQ(f.View().RotY, -45.0f);
}

// The zoom is a spinner: its minus and plus buttons at either end, Page Up and Page Down step
// it by a whole page, from -100 (the widest view, 180 degrees) to 100 (the narrowest).
TEST_F(Plot3DWindowTest, ZoomSpinnerStepsAPageAtATimeBetweenItsBounds)
{
    SetModel(1, 0, 0);
    TFPlot3D &f = Open();
    f.pcControls->SetActivePage(f.tsView);
    ASSERT_TRUE(UserInput::ShowActive(f));
    TRzSpinner &zoom = *f.seZoom;
    EXPECT_EQ(zoom.ButtonWidth(), 25);
    // Clicked on its middle, it takes the keys.
    UserInput::Click(zoom, zoom.Width() / 2, zoom.Height() / 2);
    UserInput::Key(Qt::Key_PageDown);
    EXPECT_EQ(zoom.Value(), -100);
    EXPECT_EQ(f.View().FieldOfView, 180.0f);
    UserInput::Key(Qt::Key_PageDown);
    EXPECT_EQ(zoom.Value(), -100) << "no further than its minimum";
    UserInput::Key(Qt::Key_PageUp);
    UserInput::Key(Qt::Key_PageUp);
    EXPECT_EQ(zoom.Value(), 100);
    EXPECT_EQ(f.View().FieldOfView, 0.0f);
    // A click on its left button steps it down by one, on its right button up by one.
    UserInput::Click(zoom, 5, zoom.Height() / 2);
    EXPECT_EQ(zoom.Value(), 99);
    UserInput::Click(zoom, zoom.Width() - 5, zoom.Height() / 2);
    EXPECT_EQ(zoom.Value(), 100);
    // The picture: the buttons' faces at both ends, the value between them.
    const QImage image = zoom.RenderImage();
    EXPECT_GT(WindowCheck::DarkPixels(image, QRect(27, 2, zoom.Width() - 54, zoom.Height() - 4)), 0) << "the value";
    f.Close();
}

// On a screen too short for the View page as it was laid out (a laptop's), the colour rows
// draw closer together and the button under them stays whole on the page, its rows apart.
TEST_F(Plot3DWindowTest, ViewPageKeepsItsLastButtonWholeWhenShort)
{
    SetModel(1, 0, 0);
    TFPlot3D &f = Open();
    f.pcControls->SetActivePage(f.tsView);
    f.SetClientHeight(700);
    QApplication::processEvents();
    // The page a little shorter than its layout (474 + 27 for the button), longer than the
    // least its rows need.
    const int designed = f.btnRestoreDefaults->Top() + f.btnRestoreDefaults->Height() + 4;
    f.SetClientHeight(700 - (f.tsView->ClientHeight() - (designed - 12)));
    QApplication::processEvents();
    ASSERT_LT(f.tsView->ClientHeight(), 474 + 27 + 4);
    const TControl &button = *f.btnRestoreDefaults;
    EXPECT_LE(button.Top() + button.Height(), f.tsView->ClientHeight()) << "the button cut";
    const TControl *rows[] = {f.ceAxisX, f.ceAxisY, f.ceAxisZ, f.ceIncident, f.ceSpecular,
                              f.ceBRDFFront, f.ceBRDFBack, f.cePlaneFront, f.cePlaneBack};
    for (size_t k = 1; k < std::size(rows); ++k)
        EXPECT_GT(rows[k]->Top(), rows[k - 1]->Top() + rows[k - 1]->Height()) << "row " << k;
    EXPECT_LT(rows[8]->Top() + rows[8]->Height(), button.Top());
    // Given its room again, the page is as it was laid out.
    f.SetClientHeight(900);
    QApplication::processEvents();
    EXPECT_EQ(f.ceAxisY->Top() - f.ceAxisX->Top(), 26);
    EXPECT_EQ(f.btnRestoreDefaults->Top(), 474);
    f.Close();
}

// A change of the view marks the picture out of date; the drawing area painted afterwards
// shows the scene as it is then, as a new rendering context draws it, at the area's size.
TEST_F(Plot3DWindowTest, DrawingAreaPaintsTheSceneAsLastChanged)
{
    SetModel(0.3L, 1, 0.15L);
    TFPlot3D &f = Open();
    const QImage before = f.pbView->RenderImage();
    f.ViewMouseWheel(600);
    f.cbPlane->SetChecked(false);
    f.seZoom->SetValue(20);
    f.SetClientWidth(640);
    const QImage painted = f.pbView->RenderImage();
    EXPECT_NE(painted, before);
    EXPECT_EQ(DifferingPixels(f, painted, f.ThetaI()), 0);
    // The saved picture is the one painted.
    EXPECT_EQ(QtBridge::ToQImage(*f.Snapshot()).convertToFormat(QImage::Format_RGB32),
              painted.convertToFormat(QImage::Format_RGB32));
}

// A paint reads no control. A blank incidence-angle edit, read, takes its minimum, and its
// change handler lets pending messages run: read while painting, it would paint again
// inside the paint. The picture shows the angle the surface was built for; the edit stays
// blank until its change is handled.
TEST_F(Plot3DWindowTest, PaintingLeavesABlankIncidenceAngleAlone)
{
    SetModel(0, 1, 0.1L);
    TFPlot3D &f = Open();
    f.seIncidenceAngle->SetValue(40);
    // Blanked as the edit's filter blanks a text of no digits, its change not yet handled.
    const auto changed = f.seIncidenceAngle->OnChange;
    f.seIncidenceAngle->OnChange = nullptr;
    f.seIncidenceAngle->SetText("");
    f.seIncidenceAngle->OnChange = changed;
    f.ViewMouseWheel(120);
    const QImage painted = f.pbView->RenderImage();
    EXPECT_EQ(f.seIncidenceAngle->Text(), "");
    EXPECT_EQ(DifferingPixels(f, painted, 40.0f), 0);
}

TEST_F(Plot3DWindowTest, SavedValuesFileListsTheGridNodes)
{
    SetModel(1, 1, 0.2L);
    TFPlot3D &f = Open();
    f.seIncidenceAngle->SetValue(30);
    EXPECT_EQ(f.ProposedName(), "Black Paint_12-09-2025 12-00-00_30_0000_3D");
    const std::string file = temp.File("values.txt");
    dialogs.ExpectSaveFile("VELMORA: Save 3D BRDF Values in Text File", file);
    f.btnSaveData->Click();
    // In the ANSI code page, as iconv reads it: "°" one byte.
    const AnsiTextFile::TDecoded decoded = AnsiTextFile::Decode(file);
    ASSERT_EQ(decoded.status, 0);
    std::istringstream in(decoded.text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "30.0000  // Incidence angle (\xC2\xB0)\r");
    const Calc::TBRDFGrid &g = f.Grid();
    std::getline(in, line);
    EXPECT_EQ(std::stoi(line), g.Np());
    std::getline(in, line);
    EXPECT_EQ(std::stoi(line), g.Na());
    for (int i = 1; i <= g.Np(); ++i)
        for (int j = 1; j <= g.Na(); ++j) {
            ASSERT_TRUE(std::getline(in, line));
            std::istringstream fields(line);
            double theta = 0, phi = 0, brdf = 0;
            ASSERT_TRUE(fields >> theta >> phi >> brdf);
            EXPECT_NEAR(theta, g.Node(i, j).Theta, 5e-5);
            EXPECT_NEAR(phi, g.Node(i, j).Phi, 5e-5);
            EXPECT_NEAR(brdf, g.Node(i, j).BRDF, 1e-6 * std::fabs(brdf) + 1e-12);
        }
    EXPECT_FALSE(std::getline(in, line));

    // A blank answer writes nothing.
    dialogs.ExpectSaveFile("VELMORA: Save 3D BRDF Values in Text File", "");
    f.btnSaveData->Click();

    // A file that cannot be written is reported, not passed over.
    const std::string bad = temp.File("missing/folder/values.txt");
    dialogs.ExpectSaveFile("VELMORA: Save 3D BRDF Values in Text File", bad);
    dialogs.ExpectMessage("File \"" + bad + "\" writing error");
    f.btnSaveData->Click();
}

TEST_F(Plot3DWindowTest, PicturesGoToABitmapFileAndTheClipboard)
{
    SetModel(1, 0, 0);
    TFPlot3D &f = Open();
    const std::string file = temp.File("plot");
    dialogs.ExpectSaveFile("Save Picture As", file);
    f.btnSaveBitmap->Click();
    TBitmap saved;
    saved.LoadFromFile(file + ".bmp");
    EXPECT_EQ(saved.Width(), f.pbView->Width());
    EXPECT_EQ(saved.Height(), f.pbView->Height());
    EXPECT_EQ(saved.BitsPerPixel(), 24);
    EXPECT_EQ(dialogs.Log().back().options.FileName, f.ProposedName() + ".bmp");
    EXPECT_EQ(dialogs.Log().back().options.InitialDir, Global::ImagesFolder);

    f.btnCopyBitmap->Click();
    ASSERT_FALSE(dialogs.clipboardImage.isNull());
    EXPECT_EQ(dialogs.clipboardImage.width(), f.pbView->Width());
    // The origin (the centre of the area) is drawn, the corner is background.
    const QImage &img = dialogs.clipboardImage;
    EXPECT_EQ(img.pixelColor(2, 2), QColor(255, 255, 255));
    EXPECT_NE(img.pixelColor(img.width() / 2, img.height() / 2), QColor(255, 255, 255));
}

TEST_F(Plot3DWindowTest, CoordinatePictureShowsTheAxesInTheirColours)
{
    std::unique_ptr<TFCoords3D> f(new TFCoords3D(app.get()));
    EXPECT_EQ(f->Caption(), "VELMORA: 3D Coordinate System");
    f->Show();
    const TBitmap *pic = f->pbPicture->Picture();
    ASSERT_NE(pic, nullptr);
    const QImage img = QtBridge::ToQImage(*pic);
    bool red = false, blue = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            red = red || (c.red() > 150 && c.green() < 60 && c.blue() < 60);
            blue = blue || (c.blue() > 150 && c.red() < 60 && c.green() < 60);
        }
    EXPECT_TRUE(red) << "x axis";
    EXPECT_TRUE(blue) << "vertical axis";
    EXPECT_EQ(f->btnClose->ModalResult(), Dialogs::mrOk);
}

class Plot3DLauncherTest : public MaterialsTesting::MaterialsTest {};

TEST_F(Plot3DLauncherTest, MaterialsWindowOpensThePlotOnTheCurrentSpectralRow)
{
    OpenEmpty();
    Add("Bare", "1", "0", "0");
    dialogs.ExpectMessage("Material \"Bare\" has no spectral partial reflectances");
    form->btnPlot3D->Click();

    Add("Coated", "0.6", "0.4", "0", {{0.5, 0.2, 0.3, 0.1}, {1.0, 0.25, 0.35, 0.15}});
    form->cdsSpectral->First();
    form->cdsSpectral->Next();
    FPlot3D = app->CreateForm<TFPlot3D>();
    int shown = 0;
    FPlot3D->OnShow = [&](TObject *) {
        ++shown;
        EXPECT_EQ(Global::CurrentModel.Name, "Coated");
        EXPECT_EQ(Global::CurrentWavelengthIndex, 2);
        // Grazing view, far from the narrow lobe: the diffuse part of the second row only.
        const Calc::TBRDFGrid &g = FPlot3D->Grid();
        EXPECT_NEAR(g.Node(g.Np(), 1).BRDF, 0.6 * 0.25 / std::numbers::pi, 1e-6);
        FPlot3D->SetModalResult(Dialogs::mrOk);
    };
    // The quasi-specular width 0.005 of the stored material asks for a finer grid. The
    // warning belongs to the plot window, which the windowing system keeps it in front of,
    // and not to the materials window below.
    struct TOwnerSeen : TScriptedDialogs {
        QWidget *owner = nullptr;
        TModalResult MessageBox(const std::string &Text, const std::string &Caption, TMsgButtons Buttons,
                                TMsgDlgType Type) override
        {
            owner = Dialogs::OwnerWindow();
            return TScriptedDialogs::MessageBox(Text, Caption, Buttons, Type);
        }
    } warning;
    warning.ExpectMessage("Angular resolution can be insufficient", true);
    form->btnPlot3D->Click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(warning.owner, FPlot3D->Host()->window());
    EXPECT_NE(warning.owner, form->Host()->window());
    FPlot3D = nullptr;
}

} // namespace
