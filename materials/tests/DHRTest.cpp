// The tables against incidence angle and wavelength: the angle list, rows checked against
// the lobe cubature called directly and against the diffuse closed form, the saved text,
// and both windows run through their buttons with scripted dialogs.
#include "materials/DHRWL.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "core/DHR_WGMD.h"
#include "materials/tests/ChartProbe.h"
#include "materials/tests/MaterialsFixture.h"
#include "materials/tests/WindowCheck.h"
#include "platform/db/DBClient.h"
#include "platform/tests/AnsiTextFile.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/UserInput.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <mutex>

using namespace MaterialsTesting;

namespace {

long double Lobe(long double theta, long double r, long double sigma, long double eps)
{
    int code = 0;
    long double achieved = 0;
    long long evaluations = 0;
    const long double v = DHR_WGMD::LobeDHR(theta, r, sigma, eps, code, achieved, evaluations);
    EXPECT_EQ(code, 0);
    return v;
}

} // namespace

TEST(DHRIAAngles, EvenStepsMidpointAndGrazingClamp)
{
    struct Case {
        long double min, max;
        int n;
        std::vector<long double> expected;
    };
    const Case cases[] = {
        {10, 30, 1, {20}},
        {45, 45, 5, {45, 45, 45, 45, 45}},
        {0, 60, 4, {0, 20, 40, 60}},
        {80, 90, 2, {80, 89.999999999L}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DHRIA::IncidenceAngles(c.min, c.max, c.n), c.expected);
    const auto full = DHRIA::IncidenceAngles(0, 90, 91);
    ASSERT_EQ(full.size(), 91u);
    EXPECT_EQ(full[89], 89.0L);
    EXPECT_EQ(full[90], 89.999999999L);
}

TEST(DHRIARow, ComponentsAreWeightedLobeIntegrals)
{
    const MaterialRecord m = PaintModel(2);
    DHRIA::TDHRRow row;
    std::string error;
    ASSERT_TRUE(DHRIA::ComputeRow(m, 2, 30, 1e-6L, true, row, error)) << error;
    EXPECT_EQ(row.D, 0.5L * 0.2L);
    EXPECT_NEAR(static_cast<double>(row.S), static_cast<double>(0.2L * Lobe(30, 0.04L, 0.005L, 1e-6L)), 1e-12);
    EXPECT_NEAR(static_cast<double>(row.G), static_cast<double>(0.3L * Lobe(30, 0.06L, 0.2L, 1e-6L)), 1e-12);
    EXPECT_EQ(row.DHR, row.D + row.S + row.G);
}

TEST(DHRIARow, PureDiffuseModelIsWeightTimesReflectanceAtEveryAngle)
{
    MaterialRecord m = PaintModel(0);
    m.Kd = 1;
    m.Kqs = m.Kg = 0;
    for (long double theta : {0.0L, 45.0L, 89.999999999L}) {
        DHRIA::TDHRRow row;
        std::string error;
        ASSERT_TRUE(DHRIA::ComputeRow(m, 0, theta, 1e-8L, true, row, error));
        EXPECT_EQ(row.DHR, 0.4L);
        EXPECT_EQ(row.S, 0.0L);
        EXPECT_EQ(row.G, 0.0L);
    }
}

TEST(DHRSaveText, FixedColumnsAndMissingWavelength)
{
    const std::vector<DHRIA::TDHRRow> rows = {{0, 0.5L, 0.25L, 0.125L, 0.125L}};
    EXPECT_EQ(DHRIA::SaveText(rows),
              "Incidence Angle (\xC2\xB0)      DHR       DHR_d          DHR_qs          DHR_g\r\n"
              "          0.000       0.500000       0.250000       0.125000       0.125000\r\n");
    EXPECT_EQ(DHRWL::SaveText(rows),
              "    Wavelength (\xC2\xB5m)      DHR       DHR_d          DHR_qs         DHR_g\r\n"
              "       N/A          0.500000       0.250000       0.125000       0.125000\r\n");
    const std::vector<DHRIA::TDHRRow> wl = {{1.5L, 1, 1, 0, 0}};
    EXPECT_EQ(DHRWL::SaveText(wl).substr(DHRWL::SaveText(wl).find("\r\n") + 2, 16), "          1.5000");
}

TEST(DHRNames, ProposedFileNames)
{
    const MaterialRecord spectral = PaintModel(2);
    const std::string stamp = Global::FormatDateTimeGlobal(spectral.DateTime);
    EXPECT_EQ(DHRIA::ProposedName(spectral, 2), "Paint_" + stamp + "2_um_DHR(IA)");
    EXPECT_EQ(DHRIA::ProposedName(spectral, 0), "Paint_" + stamp + "_DHR(IA)");
    EXPECT_EQ(DHRWL::ProposedName(spectral, 12.5L), "Paint_" + stamp + "_12.5_deg_DHR(WL)");
    EXPECT_EQ(DHRWL::Slots(spectral), (std::vector<int>{1, 2}));
    EXPECT_EQ(DHRWL::Slots(PaintModel(0)), (std::vector<int>{0}));
}

class DHRWindowTest : public ::testing::Test {
protected:
    TTempFolder temp;
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    DHRWindowTest() { Global::SetFolders(temp.path.string()); }
    ~DHRWindowTest() override { app.reset(); }
};

TEST_F(DHRWindowTest, AgainstIncidenceAngleRunsAsksBeforeErasingAndSaves)
{
    Global::CurrentModel = PaintModel(2);
    Global::CurrentWavelengthIndex = 1;
    auto *form = new TFDHRIA(app.get());
    form->edMin->SetValue(10);
    form->edMax->SetValue(30);
    form->edNumber->SetValue(3);
    form->cbPrecision->SetItemIndex(0);
    form->btnRun->Click();
    ASSERT_EQ(form->Rows().size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const long double theta = 10 + 10 * k;
        EXPECT_EQ(form->Rows()[k].X, theta);
        EXPECT_NEAR(static_cast<double>(form->Rows()[k].S),
                    static_cast<double>(0.2L * Lobe(theta, 0.02L, 0.005L, 1e-6L)), 1e-12);
    }
    EXPECT_EQ(form->spState->Caption(), "Done.");
    EXPECT_TRUE(form->btnSave->Enabled());
    EXPECT_FALSE(form->btnStop->Enabled());

    // Max below Min is refused; No to the erase question keeps the table.
    form->edMax->SetValue(5);
    dialogs.ExpectMessage("Min. Incidence Angle cannot be greater than Max. Incidence Angle");
    form->btnRun->Click();
    form->edMax->SetValue(30);
    dialogs.ExpectYesNo("All DHR data in the current table will be erased\rContinue?", Dialogs::mrNo);
    form->btnRun->Click();
    EXPECT_EQ(form->Rows().size(), 3u);

    const std::string file = temp.File("ia.txt");
    dialogs.ExpectSaveFile("VELMORA: Save Dependence of DHR on Incidence Angle in Text File", file);
    form->btnSave->Click();
    EXPECT_TRUE(dialogs.Done());
    // In the ANSI code page, as iconv reads it: "°" one byte.
    EXPECT_EQ(AnsiTextFile::Decode(file).text, DHRIA::SaveText(form->Rows()));
    EXPECT_EQ(ReadBytes(file).find("\xC2"), std::string::npos);

    form->Show();
    const QImage image = form->RenderImage();
    EXPECT_TRUE(image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/dhr-ia-window.png"))));
    // The total at each angle, in black where the chart puts it.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(WindowCheck::SeriesDrawnAt(image, ChartProbe::PointInWindow(*form->chDHR, 0, k), QColor(0, 0, 0)))
            << "angle " << 10 + 10 * k;
}

TEST_F(DHRWindowTest, AgainstWavelengthCoversEverySlotAtTheProposedAngle)
{
    Global::CurrentModel = PaintModel(3);
    DHRWL::DHRWLIncidenceAngle = 20;
    auto *form = new TFDHRWL(app.get());
    EXPECT_EQ(form->edIA->Value(), 20.0L);
    EXPECT_EQ(form->spCount->Caption(), "3 wavelengths");
    form->cbRelErr->SetItemIndex(0);
    form->btnRun->Click();
    const std::vector<DHRIA::TDHRRow> rows = form->Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        const auto &row = rows[i - 1];
        EXPECT_EQ(row.X, static_cast<long double>(i));
        // The table keeps its values as double.
        EXPECT_EQ(static_cast<double>(row.D), static_cast<double>(0.5L * (0.1L * i)));
        EXPECT_NEAR(static_cast<double>(row.G), static_cast<double>(0.3L * Lobe(20, 0.03L * i, 0.2L, 1e-6L)), 1e-12);
    }
    EXPECT_EQ(form->spState->Caption(), "Done.");
    EXPECT_TRUE(dialogs.Done());
}

// The angles are computed side by side on every core; each row is the one a single thread
// computes with the process-wide store, to the last bit the table keeps.
TEST_F(DHRWindowTest, RowsComputedSideBySideAreThoseOfOneThread)
{
    Global::CurrentModel = PaintModel(2);
    Global::CurrentWavelengthIndex = 1;
    auto *form = new TFDHRIA(app.get());
    form->edMin->SetValue(0);
    form->edMax->SetValue(80);
    form->edNumber->SetValue(9);
    form->cbPrecision->SetItemIndex(0);
    form->btnRun->Click();
    const std::vector<DHRIA::TDHRRow> rows = form->Rows();
    ASSERT_EQ(rows.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        DHRIA::TDHRRow alone;
        std::string error;
        ASSERT_TRUE(DHRIA::ComputeRow(Global::CurrentModel, 1, 10.0L * k, 1e-6L, true, alone, error));
        EXPECT_EQ(rows[k].X, 10.0L * k);
        EXPECT_EQ(rows[k].DHR, static_cast<long double>(static_cast<double>(alone.DHR))) << k;
        EXPECT_EQ(rows[k].S, static_cast<long double>(static_cast<double>(alone.S))) << k;
        EXPECT_EQ(rows[k].G, static_cast<long double>(static_cast<double>(alone.G))) << k;
    }
    EXPECT_EQ(form->spState->Caption(), "Done.");
}

// Stop pressed once the first angle is in the table ends the run before the second is
// added, though the workers may have computed it; the rows so far stay.
TEST_F(DHRWindowTest, StopKeepsTheRowsComputedSoFar)
{
    Global::CurrentModel = PaintModel(0);
    Global::CurrentWavelengthIndex = 0;
    auto *form = new TFDHRIA(app.get());
    form->edNumber->SetValue(5);
    form->cbPrecision->SetItemIndex(0);
    dialogs.OnProcessMessages = [&] {
        if (form->Table.Data->RecordCount() > 0)
            form->btnStop->Click();
    };
    form->btnRun->Click();
    dialogs.OnProcessMessages = nullptr;
    EXPECT_EQ(form->Rows().size(), 1u);
    EXPECT_EQ(form->spState->Caption(), "Calculations interrupted by user's intervention");
    EXPECT_TRUE(form->btnSave->Enabled());
    EXPECT_FALSE(DHRIA::StopDHRIA);
}

// The rows of a run are in the window's table: the grid shows them in ascending angle, the
// navigator and a click on a row move through them, the position follows, and typing into
// the grid changes nothing. Every part is on screen whole at the window's size.
TEST_F(DHRWindowTest, TableShowsTheRunsRowsWithNavigatorAndRecordPosition)
{
    Global::CurrentModel = PaintModel(2);
    Global::CurrentWavelengthIndex = 2;
    auto *form = new TFDHRIA(app.get());
    form->Show();
    const DHRIA::TDHRTable &t = form->Table;
    EXPECT_EQ(t.Position->SimpleCaption(), "Dataset is empty");
    form->edNumber->SetValue(3);
    form->cbPrecision->SetItemIndex(0);
    QTest::mouseClick(form->btnRun->Host(), Qt::LeftButton);
    ASSERT_EQ(t.Data->RecordCount(), 3);
    EXPECT_EQ(t.Position->SimpleCaption(), "Record 3 of 3");
    QTest::mouseClick(t.Navigator->Button(RzDBNav::nbFirst)->Host(), Qt::LeftButton);
    EXPECT_EQ(t.Position->SimpleCaption(), "Record 1 of 3");
    EXPECT_EQ(t.Data->FieldByName("ia")->AsFloat(), 0.0);
    QTest::mouseClick(t.Navigator->Button(RzDBNav::nbLast)->Host(), Qt::LeftButton);
    EXPECT_EQ(t.Data->FieldByName("ia")->AsFloat(), double(89.999999999L));
    // Four to eight decimals: the grazing limit rounds to 90 in the grid.
    EXPECT_EQ(t.Data->FieldByName("ia")->DisplayText(), "90.0000");

    form->RenderImage();
    const TRect cell = t.Grid->DataCellRect(1, 1);
    QTest::mouseClick(t.Grid->Host(), Qt::LeftButton, {}, QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    EXPECT_EQ(t.Position->SimpleCaption(), "Record 2 of 3");
    EXPECT_EQ(t.Data->FieldByName("ia")->AsFloat(), 45.0);
    const double dhr = t.Data->FieldByName("DHR")->AsFloat();
    EXPECT_EQ(dhr, double(form->Rows()[1].DHR));
    QTest::keyClicks(t.Grid->Host(), "7");
    QTest::keyClick(t.Grid->Host(), Qt::Key_Return);
    EXPECT_EQ(t.Data->FieldByName("DHR")->AsFloat(), dhr);
    EXPECT_EQ(t.Data->RecordCount(), 3);

    WindowCheck::ExpectPageShownWhole(*form, {t.Grid, t.Navigator, t.Position, form->spClock, form->spWavelength,
                                              form->btnShowSeparate});
}

TEST_F(DHRWindowTest, TableAgainstWavelengthKeepsTheWavelengthsInOrder)
{
    Global::CurrentModel = PaintModel(3);
    DHRWL::DHRWLIncidenceAngle = 10;
    auto *form = new TFDHRWL(app.get());
    form->Show();
    const DHRIA::TDHRTable &t = form->Table;
    form->cbRelErr->SetItemIndex(0);
    QTest::mouseClick(form->btnRun->Host(), Qt::LeftButton);
    ASSERT_EQ(t.Data->RecordCount(), 3);
    EXPECT_EQ(t.Position->SimpleCaption(), "Record 3 of 3");
    QTest::mouseClick(t.Navigator->Button(RzDBNav::nbFirst)->Host(), Qt::LeftButton);
    QTest::mouseClick(t.Navigator->Button(RzDBNav::nbNext)->Host(), Qt::LeftButton);
    EXPECT_EQ(t.Position->SimpleCaption(), "Record 2 of 3");
    EXPECT_EQ(t.Data->FieldByName("WL")->DisplayText(), "2.0");
    EXPECT_EQ(t.Data->FieldByName("DHR_D")->DisplayText(), "0.1000");
    const QImage image = form->RenderImage();
    EXPECT_TRUE(image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/dhr-wl-window.png"))));
    WindowCheck::ExpectPageShownWhole(*form, {t.Grid, t.Navigator, t.Position, form->spClock, form->spCount});
    // The total at the second wavelength, in black where the chart puts it.
    EXPECT_TRUE(WindowCheck::SeriesDrawnAt(image, ChartProbe::PointInWindow(*form->chDHR, 0, 1), QColor(0, 0, 0)));
}

namespace {

// A table window as the Stop test drives it.
struct TTableWindow {
    TForm *form;
    TRzBitBtn *run, *stop;
    TRzStatusPane *state;
    DHRIA::TRowComputer *rowComputer;
    std::function<size_t()> rows;
};

struct TFailingRowCase {
    const char *name;
    std::function<TTableWindow(TComponent *)> open;
};

const TFailingRowCase kFailingRowCases[] = {
    {"AgainstIncidenceAngle",
     [](TComponent *owner) {
         Global::CurrentModel = PaintModel(0);
         Global::CurrentWavelengthIndex = 0;
         auto *f = new TFDHRIA(owner);
         f->edNumber->SetValue(3);
         return TTableWindow{f, f->btnRun, f->btnStop, f->spState, &f->RowComputer,
                             [f] { return f->Rows().size(); }};
     }},
    {"AgainstWavelength",
     [](TComponent *owner) {
         Global::CurrentModel = PaintModel(3);
         auto *f = new TFDHRWL(owner);
         return TTableWindow{f, f->btnRun, f->btnStop, f->spState, &f->RowComputer,
                             [f] { return f->Rows().size(); }};
     }},
};

class DHRStopOnAFailingRow : public DHRWindowTest, public ::testing::WithParamInterface<TFailingRowCase> {};

// A person's click on a button where it shows.
void ClickOn(TRzBitBtn &Button)
{
    QWidget *host = Button.Host();
    QTest::mouseClick(UserInput::WindowOf(*host), Qt::LeftButton, Qt::NoModifier,
                      UserInput::InWindow(*host, host->rect().center()));
}

} // namespace

// Every row fails on its worker. Stop clicked as the first failure comes in, the click still
// waiting among the window's messages, ends the run interrupted: the failure's box shown
// first swallowed the click and the run ended on the error although Stop had been pressed.
TEST_P(DHRStopOnAFailingRow, IsInterruptedWithoutTheFailure)
{
    const TTableWindow w = GetParam().open(app.get());
    ASSERT_TRUE(UserInput::ShowActive(*w.form));
    QCoreApplication::processEvents();
    std::mutex mutex;
    bool failed = false, clicked = false;
    *w.rowComputer = [&](const MaterialRecord &, int, long double, long double, bool, DHRIA::TDHRRow &,
                         std::string &ErrorText, DHR_WGMD::CubatureWorkStore *) {
        ErrorText = "Specular Component: Error Code = 1";
        std::lock_guard<std::mutex> lock(mutex);
        failed = true;
        return false;
    };
    // The window's message pump: the click made as the failure came is handled there.
    dialogs.OnProcessMessages = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (clicked || !failed)
                return;
            clicked = true;
        }
        ClickOn(*w.stop);
    };
    ClickOn(*w.run);
    dialogs.OnProcessMessages = nullptr;

    EXPECT_TRUE(clicked) << "Stop was clicked during the run";
    EXPECT_EQ(dialogs.Log().size(), 0u) << "an interrupted run shows no box";
    EXPECT_EQ(w.state->Caption(), "Calculations interrupted by user's intervention");
    EXPECT_EQ(w.rows(), 0u);
    EXPECT_TRUE(w.run->Enabled());
    EXPECT_FALSE(w.stop->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Tables, DHRStopOnAFailingRow, ::testing::ValuesIn(kFailingRowCases),
                         [](const ::testing::TestParamInfo<TFailingRowCase> &Case) { return Case.param.name; });
