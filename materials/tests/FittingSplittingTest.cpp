// Spectral DHR of a fit: loading it from a text file and splitting it into the shares of
// the fitted model, checked against the lobe DHRs computed here.
#include "materials/tests/FittingFixture.h"
#include "appkit/FileLayouts.h"

#include "appkit/Global.h"
#include "controls/RzButton.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzStatus.h"
#include "core/DHR_WGMD.h"
#include "materials/Plot3D.h"

#include "controls/RzTabs.h"
#include "platform/Dialogs.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/tests/UserInput.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

using namespace FittingTesting;
using MaterialsTesting::WriteBytes;

namespace {

class FittingSplittingTest : public FittingTest {
protected:
    ~FittingSplittingTest() override { Global::StopRun = false; }

    static long double Lobe(long double ia, long double R, long double sigma)
    {
        int code = 0;
        long double achieved = 0;
        long long evaluations = 0;
        return DHR_WGMD::LobeDHR(ia, R, sigma, 1e-10L, code, achieved, evaluations);
    }

};

TEST_F(FittingSplittingTest, SplittingRecoversTheFittedModelAndKeepsTheShares)
{
    OpenEmpty();
    Add("A");
    SetFit(0.5, 0.3, 0.2); // R_d 0.5, R_qs 0.9 (sigma 0.01), R_g 0.7 (sigma 0.2)
    const long double ia = 20;
    const long double dqs = Lobe(ia, 0.9L, 0.01L), dg = Lobe(ia, 0.7L, 0.2L);
    const long double h = 0.5L * 0.5L + 0.3L * dqs + 0.2L * dg;
    AddSpectral(20, {{0.5, double(h)}, {1.0, double(h / 2)}});
    form->btnComputeClick(nullptr);
    EXPECT_EQ(form->spSpectral->Caption(), "Done.");

    S().First();
    // The model's own DHR splits back into the model's partial reflectances.
    EXPECT_NEAR(S().FieldByName("RD")->AsFloat(), 0.5, 1e-12);
    EXPECT_NEAR(S().FieldByName("RS")->AsFloat(), 0.9, 1e-6);
    EXPECT_NEAR(S().FieldByName("RG")->AsFloat(), 0.7, 1e-6);
    S().Next();
    const double s = double(h / 2);
    const double d = S().FieldByName("SDHR_D")->AsFloat(), q = S().FieldByName("SDHR_S")->AsFloat(),
                 g = S().FieldByName("SDHR_G")->AsFloat();
    EXPECT_NEAR(d + q + g, s, 1e-15);
    EXPECT_NEAR(d / s, double(0.25L / h), 1e-12);
    EXPECT_NEAR(q / s, double(0.3L * dqs / h), 1e-12);
    EXPECT_NEAR(S().FieldByName("RD")->AsFloat(), d / 0.5, 1e-15);
    // The partial reflectances found reproduce the component DHRs.
    EXPECT_NEAR(double(0.3L * Lobe(ia, S().FieldByName("RS")->AsFloat(), 0.01L)), q, 1e-7);
    EXPECT_NEAR(double(0.2L * Lobe(ia, S().FieldByName("RG")->AsFloat(), 0.2L)), g, 1e-7);

    const std::string report = M().FieldByName("Report")->AsString();
    EXPECT_NE(report.find("=== Spectral DHR Splitting ===\r\nDHR is measured at incidence angle IA = 20\xC2\xB0"),
              std::string::npos);
}

TEST_F(FittingSplittingTest, ZeroWeightComponentGetsZeroAndStopEndsAtTheNextRow)
{
    OpenEmpty();
    Add("A");
    SetFit(1, 0, 0);
    AddSpectral(10, {{0.5, 0}, {1.0, 1}, {1.5, 0.5}});
    // Stop pressed while the third row is being processed (its progress shows): the rows
    // before it keep their results.
    bool pressed = false;
    dialogs.OnProcessMessages = [this, &pressed] {
        if (!pressed && form->pbSDHR->Percent() == 100) {
            pressed = true;
            QTest::mouseClick(form->btnStopSplitting->Host(), Qt::LeftButton);
        }
    };
    dialogs.ExpectMessage("Processing is interrupted by user's intervention");
    form->btnComputeClick(nullptr);
    dialogs.OnProcessMessages = nullptr;
    EXPECT_EQ(form->spSpectral->Caption(), "Interrupted.");
    std::vector<bool> written;
    for (S().First(); !S().Eof(); S().Next()) {
        written.push_back(!S().FieldByName("RD")->IsNull());
        if (written.back()) {
            for (const char *f : {"RS", "RG", "SDHR_S", "SDHR_G"})
                EXPECT_EQ(S().FieldByName(f)->AsFloat(), 0.0) << f;
            EXPECT_EQ(S().FieldByName("RD")->AsFloat(), S().FieldByName("SDHR")->AsFloat());
        }
    }
    EXPECT_EQ(written, (std::vector<bool>{true, true, false})) << "DHR 0 and 1 are accepted";

    // A second splitting runs normally.
    form->btnComputeClick(nullptr);
    EXPECT_EQ(form->spSpectral->Caption(), "Done.");
    S().Last();
    EXPECT_FALSE(S().FieldByName("RS")->IsNull());
}

// After a splitting that failed, the 3D plot of a row it left without results says why there
// is nothing to plot (its BRDF would be 0 everywhere) and does not open; once the splitting
// has gone through, the same row opens.
TEST_F(FittingSplittingTest, Plot3DOfARowTheSplittingLeftWithoutResultsSaysSo)
{
    OpenEmpty();
    Add("A");
    // Diffuse and glossy halves: a measured DHR of 1 asks the glossy lobe for more than a
    // partial reflectance of 1 gives.
    SetFit(0.5, 0, 0.5);
    AddSpectral(20, {{0.5, 0.3}, {1.0, 1.0}});
    dialogs.ExpectMessage("Record # 2; Wavelength =     1.0000 \xC2\xB5m\rPartial Reflectance for Glossy Component",
                          true);
    form->btnComputeClick(nullptr);
    ASSERT_EQ(form->spSpectral->Caption(), "Failed.");

    const TOnExit freePlot3D([] {
        delete FPlot3D;
        FPlot3D = nullptr;
    });
    FPlot3D = app->CreateForm<TFPlot3D>();
    int shown = 0;
    FPlot3D->OnShow = [&](TObject *) {
        ++shown;
        FPlot3D->SetModalResult(Dialogs::mrOk);
    };
    S().Last();
    dialogs.ExpectMessage("No calculation results found");
    QTest::mouseClick(form->btnPlot3D->Host(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(shown, 0);

    S().Edit();
    S().FieldByName("SDHR")->SetAsFloat(0.3);
    S().Post();
    form->btnComputeClick(nullptr);
    ASSERT_EQ(form->spSpectral->Caption(), "Done.");
    S().Last();
    QTest::mouseClick(form->btnPlot3D->Host(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Global::CurrentWavelengthIndex, 2);
}

TEST_F(FittingSplittingTest, SpectralFileRejectsValuesAboveOne)
{
    OpenEmpty();
    Add("A");
    const std::string file = temp.File("sdhr.txt");
    WriteBytes(file, "8\r\n0.5 0.2\r\n0.6 1.2\r\n0.7 0.3\r\n");
    dialogs.ExpectOpenFile("VELMORA: Load Spectral DHR from Text File", file);
    dialogs.ExpectMessage("1 duplicate point was rejected");
    form->btnLoadSDHRClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(S().RecordCount(), 2);
    EXPECT_DOUBLE_EQ(M().FieldByName("IA0")->AsFloat(), 8);

    WriteBytes(file, "86\r\n0.5 0.2\r\n");
    dialogs.ExpectOpenFile("VELMORA: Load Spectral DHR from Text File", file);
    // The message says what a spectral DHR file holds.
    dialogs.ExpectMessage("Line 1: Incidence Angle for Spectral DHR (86\xC2\xB0) is outside the allowable range from 0\xC2\xB0 "
                          "to 85\xC2\xB0\r"
                          "A spectral DHR file holds:\r"
                          "line 1: the incidence angle in degrees (0 to 85) at which the DHR was measured\r"
                          "then one pair a line: the wavelength in \xC2\xB5m and the DHR (0 to 1)\r"
                          "(numbers with a full stop, separated by blanks; at most 501 pairs)");
    form->btnLoadSDHRClick(nullptr);
    EXPECT_EQ(S().RecordCount(), 2);

    // A last wavelength without its DHR is an error, not a row dropped in silence.
    WriteBytes(file, "8\r\n0.5 0.2\r\n0.6\r\n");
    dialogs.ExpectOpenFile("VELMORA: Load Spectral DHR from Text File", file);
    dialogs.ExpectMessage(FileLayouts::WithLayout("Error reading file \"" + file + "\"\rLine 3: The last wavelength has no DHR value",
                                                  FileLayouts::SpectralDHR));
    form->btnLoadSDHRClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(S().RecordCount(), 2);

    // A word that is no number is told with its line, whatever ends the lines.
    const std::pair<const char *, const char *> bad[] = {
        {"8\r\n0.5 0.2\r\n0.6 O.3\r\n", "3"}, {"8\r0.5 0.2\r0.6 O.3\r", "3"}, {"8\n\n0.5\n0.2 0.6 O.3\n", "4"}};
    for (const auto &[text, line] : bad) {
        WriteBytes(file, text);
        dialogs.ExpectOpenFile("VELMORA: Load Spectral DHR from Text File", file);
        dialogs.ExpectMessage(FileLayouts::WithLayout(std::string("Line ") + line + ": Invalid numeric format",
                                                      FileLayouts::SpectralDHR));
        form->btnLoadSDHRClick(nullptr);
        EXPECT_TRUE(dialogs.Done()) << text;
        EXPECT_EQ(S().RecordCount(), 2);
    }
}

} // namespace

namespace {

// A window beside the fitting window that counts its paints.
class TPaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// The lobe integrals at a large incidence angle take a good part of a second each: the
// window's messages run meanwhile (another window repaints), and Stop pressed during the
// first of them ends the run there, with no row written and the controls on again.
TEST_F(FittingSplittingTest, StopEndsARunInsideAnIntegrationWhileOtherWindowsRepaint)
{
    OpenEmpty();
    Add("A");
    SetFit(0.5, 0.3, 0.2);
    AddSpectral(80, {{0.5, 0.3}, {1.0, 0.4}, {1.5, 0.5}});
    form->SetBounds(0, 0, 1400, 860);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    form->pcFit->SetActivePage(form->tsSplitting);
    TPaintCounter other;
    other.resize(200, 100);
    other.show();
    QCoreApplication::processEvents();

    int paintsAsked = -1, paintsSeen = -1;
    bool pressed = false;
    dialogs.OnProcessMessages = [&] {
        // The program's message loop, as the window's own pumping runs it.
        QCoreApplication::processEvents();
        if (dialogs.pumped == 2) {
            paintsAsked = other.paints;
            other.update();
        } else if (dialogs.pumped == 3) {
            paintsSeen = other.paints;
            pressed = form->btnStopSplitting->Enabled();
            QTest::mouseClick(form->btnStopSplitting->Host(), Qt::LeftButton);
        }
    };
    dialogs.ExpectMessage("Processing is interrupted by user's intervention");
    QTest::mouseClick(form->btnCompute->Host(), Qt::LeftButton);
    dialogs.OnProcessMessages = nullptr;
    EXPECT_TRUE(dialogs.Done());
    EXPECT_TRUE(pressed) << "Stop is on during the run";
    EXPECT_GT(paintsSeen, paintsAsked) << "the other window repainted during the run";
    EXPECT_EQ(form->spSpectral->Caption(), "Interrupted.");
    for (S().First(); !S().Eof(); S().Next())
        EXPECT_TRUE(S().FieldByName("RD")->IsNull()) << "row " << S().RecNo();
    EXPECT_TRUE(form->btnCompute->Enabled());
    EXPECT_FALSE(form->btnStopSplitting->Enabled());
    EXPECT_EQ(form->pbSDHR->Percent(), 0);
    form->Close();
}

} // namespace
