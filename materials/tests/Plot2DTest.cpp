// In-plane reflectance plots: the viewing-angle grid and incidence-angle list, curve values
// against the diffuse closed form and the mirror symmetry at normal incidence, the saved
// data texts, and the window drawn headless (with a picture of it).
#include "materials/Plot2D.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "controls/RzButton.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "chart/engine/Series.h"
#include "materials/tests/ChartProbe.h"
#include "platform/rtl/SysUtils.h"
#include "controls/RzStatus.h"
#include "materials/tests/MaterialsFixture.h"
#include "materials/tests/WindowCheck.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/UserInput.h"
#include "chart/engine/Chart.h"
#include "platform/tests/AnsiTextFile.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <numbers>

using namespace MaterialsTesting;

namespace {

// The three weights add up to 1 (0.3 + 0.0005 + 0.6995). Reflectances are set in entry 0 only, so
// a test that selects wavelength index 1 has to set Count, Wavelength[1] and whatever reflectance
// it relies on.
MaterialRecord Model()
{
    MaterialRecord m;
    m.Name = "Glossy paint";
    m.DateTime = 45000.25;
    m.Kd = 0.3L;
    m.Kqs = 0.0005L;
    m.Kg = 0.6995L;
    m.SigmaQs = 0.01L;
    m.SigmaG = 0.1L;
    m.Rd[0] = 0.1L;
    m.Rqs[0] = 0.015L;
    m.Rg[0] = 0.02L;
    return m;
}

} // namespace

// The count is the rounded number of steps plus one, since both ends are included. A step of 8
// gives 22.5, which goes to the even 22 and so to 23 angles; rounding halves up would give 24.
TEST(Plot2DGrid, ViewingAngleCountsRoundHalvesToEven)
{
    struct Case {
        long double res;
        std::size_t count;
    };
    // 180 / 0.08 = 2250 exactly; 180 / 0.7 = 257.14...; 180 / 7.2 = 25 and 180 / 8 = 22.5 -> 22.
    for (const Case c : {Case{1, 181}, Case{0.01L, 18001}, Case{0.7L, 258}, Case{0.08L, 2251}, Case{8, 23},
                         Case{10, 19}}) {
        const auto va = Plot2D::ViewingAngles(c.res);
        // Stops the test on a wrong count, so front() and back() are not called on an empty list.
        // The ends must be exactly -90 and 90 even for steps such as 0.7 that do not divide 180.
        ASSERT_EQ(va.size(), c.count) << static_cast<double>(c.res);
        EXPECT_EQ(va.front(), -90.0L);
        EXPECT_EQ(va.back(), 90.0L);
    }
    // One degree per entry from -90 puts index 91 at -90 + 91 = 1.
    EXPECT_EQ(Plot2D::ViewingAngles(1)[91], 1.0L);
    EXPECT_EQ(Plot2D::CountText(1, "viewing angle"), "1 viewing angle");
    EXPECT_EQ(Plot2D::CountText(181, "viewing angle"), "181 viewing angles");
}

TEST(Plot2DGrid, IncidenceAnglesAndTheirErrors)
{
    struct Case {
        long double min, max;
        int n;
        std::vector<long double> angles;
        std::string error;
    };
    // A single angle is the middle of the range, (20 + 40) / 2 = 30; several include both ends, so
    // 6 angles over 0 to 75 lie 75 / 5 = 15 apart. In the third case both limits are in range and
    // only their order is wrong; 89.995 is just above the upper limit.
    const Case cases[] = {
        {20, 40, 1, {30}, ""},
        {0, 75, 6, {0, 15, 30, 45, 60, 75}, ""},
        {50, 40, 3, {}, "Max. Incidence Angle cannot be less than Min. Incidence Angle"},
        {-1, 40, 3, {}, "Min. Incidence Angle must be from 0\xC2\xB0 to 89.99\xC2\xB0"},
        {0, 89.995L, 3, {}, "Max. Incidence Angle must be from 0\xC2\xB0 to 89.99\xC2\xB0"},
    };
    for (const Case &c : cases) {
        std::vector<long double> ia;
        std::string error;
        // The return value and the error text have to agree: true goes with an empty text, false
        // with a message.
        EXPECT_EQ(Plot2D::IncidenceAngles(c.min, c.max, c.n, ia, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        // The list is compared only on success; what a refused call leaves in it is not laid down
        // here.
        if (c.error.empty()) {
            EXPECT_EQ(ia, c.angles);
        }
    }
}

TEST(Plot2DValues, DiffuseModelIsFlatAndLobesMirrorAtNormalIncidence)
{
    MaterialRecord diffuse = Model();
    // With full diffuse weight and both lobes off, the value is Rd / pi = 0.1 / pi, about 0.0318,
    // whatever the viewing angle.
    diffuse.Kd = 1;
    diffuse.Kqs = diffuse.Kg = 0;
    for (long double va : {-80.0L, -10.0L, 0.0L, 45.0L})
        EXPECT_NEAR(static_cast<double>(Plot2D::PointValue(diffuse, 0, 30, va)), 0.1 / std::numbers::pi, 1e-15);

    const MaterialRecord m = Model();
    // Steps of 5 give 37 angles, so entries i and 36 - i are opposite angles. The grid also
    // contains 40 itself (index 26), which the exact comparison of the peak below depends on.
    const auto va = Plot2D::ViewingAngles(5);
    const auto curve = Plot2D::Curve(m, 0, 0, va);
    for (std::size_t i = 0; i < va.size(); ++i)
        EXPECT_NEAR(static_cast<double>(curve[i]), static_cast<double>(curve[va.size() - 1 - i]), 1e-12);
    // Off normal, the glossy peak lies on the far side of the normal (the mirror direction).
    const auto tilted = Plot2D::Curve(m, 0, 40, va);
    const auto peak = std::max_element(tilted.begin(), tilted.end()) - tilted.begin();
    EXPECT_EQ(va[static_cast<std::size_t>(peak)], 40.0L);
}

TEST(Plot2DText, SavedDataOfBothTabs)
{
    // Lines end in CR LF, angles are padded to line up, and exponents have four digits: 12345.6 is
    // written 1.23456E+0004.
    EXPECT_EQ(Plot2D::VariableDataText(5, {-90, 0.5L}, {0.25L, 12345.6L}),
              " 5.00  // Incidence Angle in deg.\r\n"
              "-90.00   2.50000E-0001\r\n"
              "  0.50   1.23456E+0004\r\n");
    // The values are nested by incidence angle first, then by viewing angle: two curves of one
    // point each become one row with two columns.
    EXPECT_EQ(Plot2D::MultipleDataText({0, 12.5L}, {-90}, {{0.5L}, {2}}),
              "Viewing Angle (\xC2\xB0)   BRDF @ 0.000\xC2\xB0  BRDF @ 12.500\xC2\xB0\r\n"
              "-90.000             5.00000E-0001   2.00000E+0000\r\n");
    MaterialRecord m = Model();
    EXPECT_EQ(Plot2D::WavelengthText(m, 0), "");
    m.Count = 1;
    m.Wavelength[1] = 1.55L;
    EXPECT_EQ(Plot2D::WavelengthText(m, 1), "Wavelength =     1.5500 \xC2\xB5m");
    // The base of the file name spells the unit "um", where the caption has the micro sign.
    EXPECT_EQ(Plot2D::NameBase(m, 1),
              "Glossy paint_" + Global::FormatDateTimeGlobal(m.DateTime) + "_2D_ 1.5500 um_");
}

// Members are destroyed in reverse order, and the destructor releases the application explicitly
// as well, so it goes while the scripted dialogs and the temporary folder still exist. Keep that
// order when adding members.
class Plot2DWindowTest : public ::testing::Test {
protected:
    TTempFolder temp;
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    Plot2DWindowTest() { Global::SetFolders(temp.path.string()); }
    ~Plot2DWindowTest() override { app.reset(); }
};

TEST_F(Plot2DWindowTest, OpensWithBothKindsOfCurvesAndSavesTheVariableOne)
{
    // The window takes its model and wavelength index from these globals, so they are set before
    // it is constructed. They outlive the test, which is why each window test sets both.
    Global::CurrentModel = Model();
    Global::CurrentWavelengthIndex = 0;
    auto *form = new TFPlot2D(app.get());
    EXPECT_EQ(form->spNVA->Caption(), "181 viewing angles");
    EXPECT_EQ(form->spNIA->Caption(), "6 incidence angles");
    EXPECT_FALSE(form->spWavelength->Visible());
    EXPECT_EQ(ChartProbe::Points(*form->Graph->seVariable).size(), 181u);
    // Six angles from 0 to 75 are 15 apart, so series 1 is 15 and series 5 is 75. One-digit angles
    // are padded to two places.
    EXPECT_EQ(ChartProbe::Title(*form->Graph->seMultiple[0]), " 0\xC2\xB0");
    EXPECT_EQ(ChartProbe::Title(*form->Graph->seMultiple[1]), "15\xC2\xB0");
    EXPECT_EQ(ChartProbe::Title(*form->Graph->seMultiple[5]), "75\xC2\xB0");
    EXPECT_EQ(form->btnPlot->Hint(), "Plot BRDF for 6 incidence angles");
    // Whole numbers on the BRDF axis read "70000", not "70000.0".
    EXPECT_EQ(ChartProbe::LeftAxisFormat(*form->Graph->ch2DVariable), "   ###0.####");
    EXPECT_EQ(ChartProbe::LeftAxisFormat(*form->Graph->ch2DMultiple), "   ###0.####");
    EXPECT_EQ(SysUtils::FormatFloat("   ###0.####", 70000), "   70000");
    EXPECT_EQ(form->spClock->Format(), Global::DateTimeFormat);

    // A typed angle above the range is not drawn (it is refused as the edit is left); the
    // highest angle the edit takes is.
    form->edIA->SetText("95");
    // The angle is still the 0 the window opened with: the text 95 has not replaced it.
    EXPECT_EQ(form->Graph->ThetaV(), 0.0L);
    form->edIA->SetText("89");
    EXPECT_EQ(form->Graph->ThetaV(), 89.0L);
    const auto points = ChartProbe::Points(*form->Graph->seVariable);
    // The first point belongs to the viewing angle -90, and its second member is the curve's
    // value.
    EXPECT_NEAR(points[0].second, static_cast<double>(Plot2D::PointValue(Global::CurrentModel, 0, 89, -90)), 1e-12);

    form->edNIA->SetValue(1);
    form->edIAMin->SetValue(20);
    form->edIAMax->SetValue(40);
    form->btnPlot->Click();
    EXPECT_EQ(form->spNIA->Caption(), "1 incidence angle");
    EXPECT_EQ(form->Graph->IA(), (std::vector<long double>{30}));
    // Five of the six series drawn at the start are no longer needed, and a left-over one must be
    // switched off or its old curve would stay on the chart.
    EXPECT_FALSE(form->Graph->seMultiple[1]->Active());

    form->edIAMin->SetValue(50);
    // The maximum is still 40, so a minimum of 50 puts the limits in the wrong order. The answer
    // is scripted before the click because the dialog opens during it; Done() after the save below
    // covers this message too.
    dialogs.ExpectMessage("Max. Incidence Angle cannot be less than Min. Incidence Angle");
    form->btnPlot->Click();

    const std::string file = temp.File("v.txt");
    dialogs.ExpectSaveFile("VELMORA: Save 2D BRDF in Text File", file);
    form->btnSaveData->Click();
    EXPECT_TRUE(dialogs.Done());
    const std::string text = ReadBytes(file);
    // The first 34 characters end at the CR, just before the line feed.
    EXPECT_EQ(text.substr(0, 34), "89.00  // Incidence Angle in deg.\r");
    // One header line and 181 viewing angles make 182 lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 182);

    // The curves of several incidence angles, whose header names them in degrees, are
    // written in the ANSI code page: iconv reading it as Windows-1252 gives the text back.
    form->Graph->pcCurves->SetActivePage(form->Graph->tsMultiple);
    // Saving writes the curves of the active chart, so the page switch has to have taken effect
    // first.
    ASSERT_EQ(form->Graph->ActiveChart(), form->Graph->ch2DMultiple);
    const std::string multiple = temp.File("m.txt");
    dialogs.ExpectSaveFile("VELMORA: Save 2D BRDF in Text File", multiple);
    form->btnSaveData->Click();
    EXPECT_TRUE(dialogs.Done());
    const std::string expected =
        Plot2D::MultipleDataText(form->Graph->IA(), form->Graph->VA(), form->Graph->MultipleValues());
    // Makes sure the text holds a character outside ASCII; without one, the decoding check would
    // pass in any code page.
    ASSERT_NE(expected.find("Viewing Angle (\xC2\xB0)"), std::string::npos);
    const AnsiTextFile::TDecoded read = AnsiTextFile::Decode(multiple);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.text, expected);
    // The degree sign is the single byte B0 in Windows-1252 but C2 B0 in UTF-8, so a C2 byte would
    // show that UTF-8 was written.
    EXPECT_EQ(ReadBytes(multiple).find("\xC2"), std::string::npos);

    form->Show();
    const QImage image = form->RenderImage();
    EXPECT_TRUE(image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/plot2d-window.png"))));
    // The curves' own tab strip is drawn in the picture taken as the window opens: its
    // captions in text on the face, not a band left unpainted while its pages moved.
    const QRect curves = WindowCheck::RectInWindow(form->Graph->pcCurves);
    // The strip runs from the top of the tab control down to the top of its page, the band that
    // holds the tabs.
    const QRect strip(curves.left(), curves.top(), curves.width(),
                      WindowCheck::RectInWindow(form->Graph->tsVariable).top() - curves.top());
    ASSERT_GT(strip.height(), 8);
    EXPECT_GT(image.pixelColor(strip.right() - 4, strip.center().y()).lightness(), 200) << "no face beyond the tabs";
    EXPECT_GT(WindowCheck::DarkPixels(image, strip), 0) << "no captions";
    // Captions leave some dark pixels but cover little of the strip; a quarter or more of its area
    // means an unpainted band.
    EXPECT_LT(WindowCheck::DarkPixels(image, strip), strip.width() * strip.height() / 4) << "a dark band";
    WindowCheck::ExpectEverySeriesDrawn(image, *form->Graph->ActiveChart());
}

// A spectral model: the variable curve's sub-title names the wavelength and the incidence
// angle of the curve, and follows the angle typed; the multiple curves' names the wavelength.
TEST_F(Plot2DWindowTest, VariableCurveSubTitleNamesItsIncidenceAngle)
{
    MaterialRecord m = Model();
    m.Count = 1;
    m.Wavelength[1] = 1.55L;
    m.Rd[1] = 0.5L;
    Global::CurrentModel = m;
    Global::CurrentWavelengthIndex = 1;
    auto *form = new TFPlot2D(app.get());
    ASSERT_TRUE(UserInput::ShowActive(*form));
    const std::string wavelength = "Wavelength =     1.5500 \xC2\xB5m";
    auto subTitle = [](TChart &c) { return (*c.SubTitle()->Text())[0]; };
    EXPECT_TRUE(form->Graph->ch2DVariable->SubTitle()->Visible());
    EXPECT_EQ(subTitle(*form->Graph->ch2DVariable), wavelength + "; Incidence Angle =  0.00");
    EXPECT_EQ(subTitle(*form->Graph->ch2DMultiple), wavelength);

    UserInput::Click(*form->edIA);
    // Selects the old text, so that the typing replaces it. The edit is not left afterwards: the
    // sub-title has to follow while the focus is still there.
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("37.5");
    EXPECT_EQ(subTitle(*form->Graph->ch2DVariable), wavelength + "; Incidence Angle = 37.50");
    EXPECT_EQ(subTitle(*form->Graph->ch2DMultiple), wavelength);
    form->Close();
}

// At its opening size both pages of curves show every control, caption and pane whole.
TEST_F(Plot2DWindowTest, BothPagesShownWholeAtTheOpeningSize)
{
    Global::CurrentModel = Model();
    // One spectral entry, selected by index 1, gives the wavelength pane a text to show; it is
    // among the panes checked below.
    Global::CurrentModel.Count = 1;
    Global::CurrentModel.Wavelength[1] = 1.55L;
    Global::CurrentWavelengthIndex = 1;
    auto *form = new TFPlot2D(app.get());
    form->Show();
    for (TRzTabSheet *page : {form->Graph->tsVariable, form->Graph->tsMultiple}) {
        form->Graph->pcCurves->SetActivePage(page);
        // The picture itself is not used. The call comes between the page switch and the check so
        // that the page just chosen has been drawn.
        form->RenderImage();
        WindowCheck::ExpectPageShownWhole(*form, {form->spClock, form->spWavelength, form->spNVA, form->spNIA,
                                                  form->btnPlot, form->btnClose});
    }
}
