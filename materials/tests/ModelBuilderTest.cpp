// The model builder: weight normalisation and packing, the splitting of a spectral DHR
// checked against the diffuse closed form and against the lobe cubature (solving back
// known partial reflectances), the spectral DHR file, and the window driven headless.
#include "materials/ModelBuilder.h"
#include "appkit/FileLayouts.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"
#include "controls/RzTabs.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzPanel.h"
#include "controls/RzStatus.h"
#include "core/DHR_WGMD.h"
#include "core/PSO_BRDF.h"
#include "chart/engine/Chart.h"
#include "materials/Plot2D.h"
#include "materials/tests/ChartProbe.h"
#include "materials/tests/GridTyping.h"
#include "materials/tests/MaterialsFixture.h"
#include "materials/tests/WindowCheck.h"
#include "platform/tests/ModalSteps.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/UserInput.h"
#include "appkit/DeleteRecords.h"
#include "appkit/SeparateGraph.h"
#include "controls/RzLabel.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzSpnEdt.h"
#include "platform/tests/AnsiTextFile.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <QImage>

#include <cmath>
#include <numbers>

using namespace MaterialsTesting;
using ModelBuilder::TSplitRow;

namespace {

long double Lobe(long double theta, long double r, long double sigma, long double eps = 1e-8L)
{
    int code = 0;
    long double achieved = 0;
    long long evaluations = 0;
    const long double v = DHR_WGMD::LobeDHR(theta, r, sigma, eps, code, achieved, evaluations);
    EXPECT_EQ(code, 0);
    return v;
}

MaterialRecord Packed(const ModelBuilder::TModelInput &in, const std::vector<TSplitRow> &rows = {})
{
    MaterialRecord m;
    std::string error;
    EXPECT_TRUE(ModelBuilder::PackModel(in, rows, 45000, m, error)) << error;
    return m;
}

} // namespace

TEST(ModelBuilderWeights, NormalisedBySumAndZeroSumRefused)
{
    struct Case {
        long double kd, ks, kg, ed, es, eg;
    };
    for (const Case &c : {Case{0.3L, 0.0005L, 0.6995L, 0.3L, 0.0005L, 0.6995L}, Case{1, 1, 2, 0.25L, 0.25L, 0.5L},
                         Case{0, 0, 3, 0, 0, 1}}) {
        long double kd = c.kd, ks = c.ks, kg = c.kg;
        std::string error;
        ASSERT_TRUE(ModelBuilder::NormaliseWeights(kd, ks, kg, error));
        EXPECT_NEAR(static_cast<double>(kd), static_cast<double>(c.ed), 1e-18);
        EXPECT_NEAR(static_cast<double>(ks), static_cast<double>(c.es), 1e-18);
        EXPECT_NEAR(static_cast<double>(kg), static_cast<double>(c.eg), 1e-18);
    }
    long double kd = 0, ks = 0, kg = 0;
    std::string error;
    EXPECT_FALSE(ModelBuilder::NormaliseWeights(kd, ks, kg, error));
    EXPECT_EQ(error, "The sum of component Weights is equal to 0");
}

TEST(ModelBuilderPack, SlotsInAscendingWavelengthAndCapacity)
{
    const std::vector<TSplitRow> rows = {{2, 0.5L, 0, 0, 0, 0.2L, 0.3L, 0.4L, true}, {1, 0.5L}};
    const MaterialRecord m = Packed({}, rows);
    EXPECT_EQ(m.Name, "3C Model");
    EXPECT_EQ(m.RemarkCount, 0);
    EXPECT_EQ(m.Count, 2);
    EXPECT_EQ(m.Rd[0], 0.1L);
    EXPECT_EQ(m.Rqs[0], 0.015L);
    EXPECT_EQ(m.SigmaG, 0.1L);
    EXPECT_EQ(m.Wavelength[1], 1.0L);
    EXPECT_EQ(m.Rd[1], 0.0L); // not yet computed
    EXPECT_EQ(m.Wavelength[2], 2.0L);
    EXPECT_EQ(m.Rg[2], 0.4L);

    std::vector<TSplitRow> full(501);
    MaterialRecord rec;
    std::string error;
    EXPECT_TRUE(ModelBuilder::PackModel({}, full, 0, rec, error));
    full.resize(502);
    EXPECT_FALSE(ModelBuilder::PackModel({}, full, 0, rec, error));
    EXPECT_EQ(error, "To many spectral data\rMax. number of wavelengths is 501");
}

TEST(ModelBuilderSplit, PureDiffuseModelTakesTheWholeDHR)
{
    ModelBuilder::TModelInput in;
    in.Kd = 1;
    in.Kqs = in.Kg = 0;
    const MaterialRecord m = Packed(in);
    ModelBuilder::TShares shares;
    std::string error;
    ASSERT_TRUE(ModelBuilder::SplittingShares(m, 30, shares, error));
    EXPECT_EQ(shares.D, 1.0L);
    TSplitRow row{1.5L, 0.37L};
    Global::SolveWarnings warnings;
    ASSERT_TRUE(ModelBuilder::SplitRow(m, shares, 30, row, error, warnings));
    EXPECT_EQ(row.RD, 0.37L);
    EXPECT_EQ(row.SDHR_D, 0.37L);
    EXPECT_EQ(row.RS, 0.0L);
    EXPECT_EQ(row.RG, 0.0L);
    EXPECT_TRUE(row.Computed);
}

TEST(ModelBuilderSplit, DiffuseReflectanceAboveOneFailsAndLeavesTheRow)
{
    ModelBuilder::TModelInput in;
    in.Kd = 0.5L;
    in.Kqs = 0;
    in.Kg = 0.5L;
    const MaterialRecord m = Packed(in);
    ModelBuilder::TShares shares;
    std::string error;
    ASSERT_TRUE(ModelBuilder::SplittingShares(m, 0, shares, error));
    TSplitRow row{2, 1.0L};
    // s_d = 0.05 / (0.05 + 0.5 D_g); a whole DHR of 1 asks R_d = 2 s_d, above 1 when D_g is small.
    in.Rd = 0.9L;
    in.Rg = 0.001L;
    const MaterialRecord heavy = Packed(in);
    ASSERT_TRUE(ModelBuilder::SplittingShares(heavy, 0, shares, error));
    Global::SolveWarnings warnings;
    EXPECT_FALSE(ModelBuilder::SplitRow(heavy, shares, 0, row, error, warnings));
    EXPECT_EQ(error, "Wavelength =     2.0000 \xC2\xB5m\rPartial Reflectance for Diffuse Component cannot be found "
                     "within [0, 1] range\rThe 3C model could be inapplicable to entire spectral range chosen");
    EXPECT_FALSE(row.Computed);
    EXPECT_EQ(row.RD, 0.0L);
}

TEST(ModelBuilderSplit, SolvesBackThePartialReflectancesOfTheModel)
{
    const ModelBuilder::TModelInput in{0.3L, 0.1L, 0.2L, 0.05L, 0.01L, 0.5L, 0.08L, 0.2L};
    const MaterialRecord m = Packed(in);
    const long double ia0 = 20;
    ModelBuilder::TShares shares;
    std::string error;
    ASSERT_TRUE(ModelBuilder::SplittingShares(m, ia0, shares, error));
    // The window splits with the lobes integrated to 1e-10.
    const long double dqs = Lobe(ia0, 0.05L, 0.01L, 1e-10L), dg = Lobe(ia0, 0.08L, 0.2L, 1e-10L);
    const long double d = 0.3L * 0.1L + 0.2L * dqs + 0.5L * dg;
    EXPECT_NEAR(static_cast<double>(shares.D + shares.Qs + shares.G), 1.0, 1e-15);
    // The model's own DHR gives back its own partial reflectances; half of it gives lobes
    // whose DHRs are halved.
    for (long double scale : {1.0L, 0.5L}) {
        TSplitRow row{1, d * scale};
        Global::SolveWarnings warnings;
        ASSERT_TRUE(ModelBuilder::SplitRow(m, shares, ia0, row, error, warnings)) << error;
        EXPECT_NEAR(static_cast<double>(row.RD), static_cast<double>(0.1L * scale), 1e-15);
        EXPECT_NEAR(static_cast<double>(Lobe(ia0, row.RS, 0.01L)), static_cast<double>(dqs * scale), 1e-7);
        EXPECT_NEAR(static_cast<double>(Lobe(ia0, row.RG, 0.2L)), static_cast<double>(dg * scale), 1e-7);
        if (scale == 1) {
            EXPECT_NEAR(static_cast<double>(row.RS), 0.05, 1e-6);
            EXPECT_NEAR(static_cast<double>(row.RG), 0.08, 1e-6);
        }
    }
}

TEST(ModelBuilderFile, IncidenceAngleRangeDuplicatesAndSavedTable)
{
    TTempFolder temp;
    struct Case {
        std::string first;
        bool ok;
        std::string error;
    };
    for (const Case &c : {Case{"85 deg", true, ""},
                          Case{"85.0001", false,
                               FileLayouts::WithLayout("Line 1: Incidence Angle for Spectral DHR (85.0001\xC2\xB0) is outside "
                                                       "the allowable range from 0\xC2\xB0 to 85\xC2\xB0",
                                                       FileLayouts::SpectralDHR)},
                          // A bad pair is told with its line, blank lines counted.
                          Case{"10\r\n\r\n3.0 x", false,
                               FileLayouts::WithLayout("Line 3: Invalid spectral DHR line: 3.0 x", FileLayouts::SpectralDHR)}}) {
        const std::string file = temp.File("sdhr.txt");
        WriteBytes(file, c.first + "\r\n1.0 0.5 rest\r\n2.0 0.4\r\n");
        long double ia0 = 0;
        std::vector<TSplitRow> rows;
        bool truncated = true;
        std::string error;
        EXPECT_EQ(ModelBuilder::ReadSpectralDHRFile(file, ia0, rows, truncated, error), c.ok);
        EXPECT_EQ(error, c.error);
        if (c.ok) {
            EXPECT_EQ(ia0, 85.0L);
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[1].SDHR, 0.4L);
            EXPECT_FALSE(truncated);
        }
    }

    std::vector<TSplitRow> table;
    int rejected = 0;
    std::string error;
    ASSERT_TRUE(ModelBuilder::MergeRows({{3, 0.1L}, {1, 0.2L}, {3, 0.3L}, {3, 0.4L}}, table, rejected, error));
    EXPECT_EQ(rejected, 2);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].WL, 1.0L);
    EXPECT_EQ(table[1].SDHR, 0.1L);
    EXPECT_EQ(ModelBuilder::RejectedText(2), "2 duplicate points where rejected");
    EXPECT_EQ(ModelBuilder::RejectedText(1), "1 duplicate point was rejected");
    EXPECT_FALSE(ModelBuilder::MergeRows({{1, 1.5L}}, table, rejected, error));

    EXPECT_EQ(ModelBuilder::SplitSaveText("20", {{1, 0.5L, 0.25L, 0, 0.25L, 0.5L, 0, 0.125L, true}}),
              "20  // Incidence angle IA0 in deg.\r\n"
              "// Wavelength (\xC2\xB5m), Measured DHR(IA0), DHR_d, DHR_qs(IA0), DHR_g(IA0), R_d, R_qs, R_g\r\n"
                  + SysUtils::ScientificText(1) + " " + SysUtils::ScientificText(0.5L) + " "
                  + SysUtils::ScientificText(0.25L) + " " + SysUtils::ScientificText(0) + " "
                  + SysUtils::ScientificText(0.25L) + " " + SysUtils::ScientificText(0.5L) + " "
                  + SysUtils::ScientificText(0) + " " + SysUtils::ScientificText(0.125L) + "\r\n");
}

class ModelBuilderWindowTest : public ::testing::Test {
protected:
    TTempFolder temp;
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    ModelBuilderWindowTest() { Global::SetFolders(temp.path.string()); }
    ~ModelBuilderWindowTest() override { app.reset(); }

    // Writes values without the window redrawing on each of them.
    static void Quiet(const std::function<void()> &f)
    {
        ModelBuilder::ModelBuilderUpdating = true;
        f();
        ModelBuilder::ModelBuilderUpdating = false;
    }
};

TEST_F(ModelBuilderWindowTest, DrawsTheTypedModelAndNormalisesItsWeights)
{
    auto *form = new TFModelBuilder(app.get());
    EXPECT_EQ(form->Caption(), "VELMORA: 3C BRDF Model Builder");
    EXPECT_EQ(form->spNVA->Caption(), "181 viewing angles");
    EXPECT_EQ(form->spNIA->Caption(), "1 incidence angle");
    EXPECT_EQ(ChartProbe::Points(*form->Graph->seVariable).size(), 181u);
    EXPECT_FALSE(form->btnRefresh->Enabled());

    // Pure diffuse: flat at K_d R_d / pi.
    Quiet([&] {
        form->edKD->SetValue(1);
        form->edKS->SetValue(0);
        form->edKG->SetValue(0);
    });
    form->edRD->SetValue(0.5L);
    for (const auto &p : ChartProbe::Points(*form->Graph->seVariable))
        EXPECT_NEAR(p.second, 0.5 / std::numbers::pi, 1e-15);
    EXPECT_EQ(ChartProbe::ChartTitle(*form->Graph->ch2DVariable), "Incidence angle =  0.00\xC2\xB0");

    // Weights 0.2, 0.2, 0.4 become 0.25, 0.25, 0.5 on the next drawing (the edits hold 0..1).
    Quiet([&] {
        form->edKD->SetValue(0.2L);
        form->edKS->SetValue(0.2L);
        form->edKG->SetValue(0.4L);
    });
    form->DrawVariable();
    EXPECT_EQ(form->edKD->Value(), 0.25L);
    EXPECT_EQ(form->edKG->Value(), 0.5L);
    EXPECT_EQ(Global::CurrentModel.Kd, 0.25L);

    Quiet([&] {
        form->edKD->SetValue(0);
        form->edKS->SetValue(0);
        form->edKG->SetValue(0);
    });
    dialogs.ExpectMessage("The sum of component Weights is equal to 0");
    form->DrawVariable();

    // Multiple angles: the Refresh button draws them.
    Quiet([&] { form->edKD->SetValue(1); });
    QTest::mouseClick(form->rgPlotFor->Button(1)->Host(), Qt::LeftButton);
    EXPECT_EQ(form->pcPlotFor->ActivePage(), form->tsPlotMultiple);
    EXPECT_FALSE(form->cbInteractive->Checked());
    EXPECT_TRUE(form->btnRefresh->Enabled());
    form->btnRefresh->Click();
    EXPECT_EQ(form->spNIA->Caption(), "6 incidence angles");
    EXPECT_EQ(ChartProbe::Points(*form->Graph->seMultiple[5]).size(), 181u);

    // Export needs spectral rows.
    dialogs.ExpectMessage("No spectral data found");
    form->btnExport->Click();
    EXPECT_TRUE(dialogs.Done());
}

// A weight typed with "Interactive Plot" on: every keystroke redraws the model with the
// weights normalised, but the edit keeps what is typed; the weights shown are normalised
// when the user leaves the edit or presses Enter.
struct TypedWeight {
    const char *name;
    int edit; // 0 K_d, 1 K_qs, 2 K_g
    const char *typed;
    Qt::Key leave;
};

void PrintTo(const TypedWeight &c, std::ostream *os) { *os << c.name; }

class ModelBuilderTypedWeight : public ModelBuilderWindowTest, public ::testing::WithParamInterface<TypedWeight> {};

TEST_P(ModelBuilderTypedWeight, IsKeptWhileTypedAndNormalisedWhenLeft)
{
    const TypedWeight &c = GetParam();
    auto *form = new TFModelBuilder(app.get());
    ASSERT_TRUE(UserInput::ShowActive(*form));
    ASSERT_TRUE(form->cbInteractive->Checked());
    TRzSpinEdit *edits[3] = {form->edKD, form->edKS, form->edKG};
    // The defaults, and the weights with the typed one in its place, normalised by hand.
    long double w[3] = {0.3L, 0.0005L, 0.6995L};
    w[c.edit] = std::stold(c.typed);
    const long double sum = w[0] + w[1] + w[2];

    UserInput::Click(*edits[c.edit]);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(c.typed);
    EXPECT_EQ(edits[c.edit]->Text(), c.typed) << "the edit keeps the typing";
    const long double drawn[3] = {Global::CurrentModel.Kd, Global::CurrentModel.Kqs, Global::CurrentModel.Kg};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(double(drawn[k]), double(w[k] / sum), 1e-15) << "the curve is of the normalised model, " << k;
    EXPECT_TRUE(dialogs.Done());

    UserInput::Key(c.leave);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(double(edits[k]->Value()), double(w[k] / sum), 5e-7) << "shown normalised, " << k;
    form->Close();
}

const TypedWeight typedWeights[] = {
    {"DiffuseHalf_Tab", 0, "0.5", Qt::Key_Tab},
    {"GlossyTwoTenths_Enter", 2, "0.2", Qt::Key_Return},
    {"SpecularOne_Tab", 1, "1", Qt::Key_Tab},
};

INSTANTIATE_TEST_SUITE_P(Weights, ModelBuilderTypedWeight, ::testing::ValuesIn(typedWeights),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ModelBuilderWindowTest, OpensWithTheFocusOnTheFirstWeight)
{
    auto *form = new TFModelBuilder(app.get());
    ASSERT_TRUE(UserInput::ShowActive(*form));
    EXPECT_EQ(UserInput::FocusControl(), form->edKD);
    form->Close();
}

TEST_F(ModelBuilderWindowTest, LoadsSplitsSavesTheTableAndThe3CFile)
{
    auto *form = new TFModelBuilder(app.get());
    Quiet([&] {
        form->edKD->SetValue(1);
        form->edKS->SetValue(0);
        form->edKG->SetValue(0);
    });
    const std::string sdhr = temp.File("sdhr.txt");
    WriteBytes(sdhr, "10\r\n2.0 0.4\r\n1.0 0.3\r\n1.0 0.2\r\n");
    dialogs.ExpectOpenFile("VELMORA: Load Spectral DHR from Text File", sdhr);
    dialogs.ExpectMessage("1 duplicate point was rejected");
    form->btnLoad->Click();
    ASSERT_EQ(form->Rows().size(), 2u);
    EXPECT_EQ(form->edIA0->Text(), "10.0000");

    dialogs.ExpectMessage("No calculation results found");
    form->btnSaveTable->Click();

    form->btnCompute->Click();
    EXPECT_EQ(form->spState->Caption(), "Done.");
    EXPECT_EQ(form->pbSplitting->Percent(), 0) << "every end of a run takes the bar back to 0";
    // The table keeps doubles, as the databases do.
    EXPECT_EQ(form->Rows()[0].RD, 0.3);
    EXPECT_EQ(form->Rows()[1].RD, 0.4);
    EXPECT_EQ(form->sbSDHR->SimpleCaption(), "Record 1 of 2");
    EXPECT_TRUE(form->btnLoad->Enabled());

    const std::string table = temp.File("table.txt");
    dialogs.ExpectSaveFile("VELMORA: Save Results in Text File", table);
    form->btnSaveTable->Click();
    // In the ANSI code page, as iconv reads it: "µ" one byte.
    EXPECT_EQ(AnsiTextFile::Decode(table).text, ModelBuilder::SplitSaveText("10.0000", form->Rows()));
    EXPECT_EQ(ReadBytes(table).find("\xC2"), std::string::npos);

    const std::string file = temp.File("model.3C");
    dialogs.ExpectSaveFile("VELMORA: Save 3C Model", file);
    form->btnSave3C->Click();
    EXPECT_TRUE(dialogs.Done());
    const MaterialRecord saved = MaterialRecord::LoadFromFile(file);
    EXPECT_EQ(saved.Name, "3C Model");
    EXPECT_EQ(saved.RemarkCount, 0);
    EXPECT_EQ(saved.Count, 2);
    EXPECT_EQ(saved.Rd[0], 0.1L);
    EXPECT_EQ(saved.Rd[2], 0.4);
    EXPECT_EQ(saved.Wavelength[1], 1.0L);

    form->Show();
    form->pcMain->SetActivePage(form->tsSplitting);
    const QImage splitting = form->RenderImage();
    EXPECT_TRUE(splitting.save(QString::fromStdString(ScratchFiles::Kept("screenshots/model-builder-splitting.png"))));
    WindowCheck::ExpectEverySeriesDrawn(splitting, *form->chSDHR);
}

// The picture of the model page after a person has typed a model into the edits: the curve
// on it is the typed model's in-plane BRDF at the typed incidence angle (computed apart by
// the fit's own model function), not the model the window opened with.
TEST_F(ModelBuilderWindowTest, PictureShowsTheCurveOfTheTypedModel)
{
    auto *form = new TFModelBuilder(app.get());
    ASSERT_TRUE(UserInput::ShowActive(*form));
    TChart &chart = *form->Graph->ch2DVariable;
    // Where the opening model is drawn at normal viewing, to tell it from the typed one.
    PSO_BRDF::TParams opening{};
    opening[PSO_BRDF::piKd] = 0.3L;
    opening[PSO_BRDF::piRd] = 0.1L;
    opening[PSO_BRDF::piKqs] = 0.0005L;
    opening[PSO_BRDF::piRqs] = 0.015L;
    opening[PSO_BRDF::piSigmaQs] = 0.01L;
    opening[PSO_BRDF::piKg] = 0.6995L;
    opening[PSO_BRDF::piRg] = 0.02L;
    opening[PSO_BRDF::piSigmaG] = 0.1L;

    // Each weight typed is normalised with the others on the next drawing, so the weights are
    // read back from the edits; the other values stay as typed.
    const struct {
        TRzSpinEdit *edit;
        const char *text;
    } typed[] = {{form->edKS, "0"},  {form->edKG, "0.5"},     {form->edRD, "0.6"},
                 {form->edRG, "0.4"}, {form->edSigmaG, "0.3"}, {form->edIA, "30"}};
    for (const auto &t : typed) {
        UserInput::Click(*t.edit, 10, t.edit->Height() / 2);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(t.text);
        UserInput::Key(Qt::Key_Tab);
    }
    for (const auto &t : typed) {
        if (t.edit != form->edKG) {
            EXPECT_EQ(t.edit->Text().substr(0, std::string(t.text).size()), t.text) << t.edit->Name();
        }
    }
    PSO_BRDF::TParams model = opening;
    model[PSO_BRDF::piKd] = form->edKD->Value();
    model[PSO_BRDF::piRd] = 0.6L;
    model[PSO_BRDF::piKqs] = form->edKS->Value();
    model[PSO_BRDF::piKg] = form->edKG->Value();
    model[PSO_BRDF::piRg] = 0.4L;
    model[PSO_BRDF::piSigmaG] = 0.3L;
    EXPECT_EQ(model[PSO_BRDF::piKqs], 0);
    EXPECT_NEAR(double(model[PSO_BRDF::piKd] + model[PSO_BRDF::piKg]), 1.0, 1e-6);

    const QImage image = form->RenderImage();
    EXPECT_TRUE(image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/model-builder.png"))));
    int series = -1;
    for (int i = 0; i < ChartProbe::SeriesCount(chart); ++i)
        if (chart.SeriesAt(i) == form->Graph->seVariable)
            series = i;
    ASSERT_GE(series, 0);
    const QColor colour = ChartProbe::SeriesColour(chart, series);
    // Points on the plot's edge are covered by the axes and the frame.
    const QRect inside = ChartProbe::PlotRectInWindow(chart).adjusted(3, 3, -3, -3);
    int probed = 0;
    for (double v = -85; v <= 85; v += 5) {
        const double value = double(PSO_BRDF::ModelValue(model, 30, v));
        const QPoint at = ChartProbe::ValueInWindow(chart, v, value);
        if (!inside.contains(at))
            continue;
        ++probed;
        EXPECT_TRUE(WindowCheck::SeriesDrawnAt(image, at, colour)) << "viewing angle " << v << ", BRDF " << value;
    }
    EXPECT_GE(probed, 15);
    const QPoint typedAtNormal = ChartProbe::ValueInWindow(chart, 0, double(PSO_BRDF::ModelValue(model, 30, 0)));
    const QPoint openingAtNormal =
        ChartProbe::ValueInWindow(chart, 0, double(PSO_BRDF::ModelValue(opening, 30, 0)));
    if ((openingAtNormal - typedAtNormal).manhattanLength() > 6) {
        EXPECT_FALSE(WindowCheck::SeriesDrawnAt(image, openingAtNormal, colour)) << "no curve of the opening model";
    }
    form->Close();
}

// The model page shows only the controls of the "Plot For" choice; the splitting page has
// its grid, navigator, record position and links; Erase goes through the range-delete
// dialog of the splitting table.
TEST_F(ModelBuilderWindowTest, PagesFollowPlotForAndEraseGoesThroughTheDeleteDialog)
{
    auto *form = new TFModelBuilder(app.get());
    form->Show();
    form->RenderImage();
    EXPECT_EQ(form->rgPlotFor->Caption(), "Plot For");
    EXPECT_EQ(form->btnRefresh->Caption(), "Refresh");
    EXPECT_EQ(form->btnRefresh->Hint(), "Re-plot 2D BRDF");
    EXPECT_EQ(form->spClock->Format(), Global::DateTimeFormat);
    EXPECT_TRUE(form->edIA->Host()->isVisible());
    EXPECT_FALSE(form->edNIA->Host()->isVisible());
    WindowCheck::ExpectPageShownWhole(*form, {form->rgPlotFor, form->edIA, form->cbInteractive, form->btnRefresh});
    QTest::mouseClick(form->rgPlotFor->Button(1)->Host(), Qt::LeftButton);
    EXPECT_FALSE(form->edIA->Host()->isVisible());
    EXPECT_TRUE(form->edNIA->Host()->isVisible());
    WindowCheck::ExpectPageShownWhole(*form, {form->edNIA, form->edIAMin, form->edIAMax});

    form->pcMain->SetActivePage(form->tsSplitting);
    form->SetRows({{1, 0.3L}, {2, 0.4L}, {3, 0.5L}, {4, 0.6L}});
    form->RenderImage();
    WindowCheck::ExpectPageShownWhole(*form, {form->dbsgSDHR, form->navSDHR, form->sbSDHR, form->urlSDHR});
    EXPECT_EQ(form->sbSDHR->SimpleCaption(), "Record 1 of 4");
    QTest::mouseClick(form->navSDHR->Button(RzDBNav::nbNext)->Host(), Qt::LeftButton);
    EXPECT_EQ(form->sbSDHR->SimpleCaption(), "Record 2 of 4");

    // Each chart's link copies that chart: told apart by their left axes.
    auto *tsPartial = dynamic_cast<TRzTabSheet *>(form->FindComponent("tsPartial"));
    ASSERT_NE(tsPartial, nullptr);
    for (TRzURLLabel *link : {form->urlSDHR, form->urlPartial}) {
        if (link == form->urlPartial) {
            tsPartial->PageControl()->SetActivePage(tsPartial);
            form->RenderImage();
            WindowCheck::ExpectPageShownWhole(*form, {form->urlPartial});
        }
        std::string graph, axis;
        QTimer::singleShot(0, [&] {
            auto *w = dynamic_cast<TFSeparateGraph *>(form->FindComponent("FSeparateGraph"));
            ASSERT_NE(w, nullptr);
            graph = w->Caption();
            axis = ChartProbe::LeftAxisTitle(*w->ch);
            w->Close();
        });
        QTest::mouseClick(link->Host(), Qt::LeftButton);
        EXPECT_EQ(graph, "VELMORA: 2D Graph");
        EXPECT_EQ(axis, link == form->urlSDHR ? "Directional-Hemispherical Reflectances (DHRs)" : "Partial Reflectances");
    }

    // Rows 2 to 3 erased through the dialog of the splitting table.
    std::string caption;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FDeleteRecords, nullptr);
        caption = FDeleteRecords->Caption();
        EXPECT_EQ(FDeleteRecords->Table(), form->cdsSDHR);
        FDeleteRecords->RenderImage();
        WindowCheck::ExpectPageShownWhole(*FDeleteRecords, {FDeleteRecords->rgRecords, FDeleteRecords->btnOK});
        FDeleteRecords->rgRecords->SetItemIndex(FDeleteRecords->rgRecords->Items().Count() - 1);
        FDeleteRecords->seFrom->SetValue(2);
        FDeleteRecords->seTo->SetValue(3);
        QTest::mouseClick(FDeleteRecords->btnOK->Host(), Qt::LeftButton);
    });
    dialogs.ExpectYesNo(DeleteRecords::Question(11, 2, 3), Dialogs::mrYes);
    QTest::mouseClick(form->btnErase->Host(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(caption, "Delete Multiple SDHR Records");
    const auto rows = form->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].WL, 4.0L);
    EXPECT_EQ(ChartProbe::SeriesPointsOf(*form->chSDHR, 0).size(), 2u) << "the chart follows the erase";
}

// A measured DHR typed into the splitting table, cell by cell, is posted by Return and drawn
// on the spectral chart in wavelength order; the computed columns take no typing.
TEST_F(ModelBuilderWindowTest, SpectralRowTypedIntoTheSplittingTableIsPostedAndDrawn)
{
    auto *form = new TFModelBuilder(app.get());
    ASSERT_TRUE(UserInput::ShowActive(*form));
    form->pcMain->SetActivePage(form->tsSplitting);
    form->SetRows({{1, 0.3L}, {3, 0.5L}});
    form->RenderImage();
    TRzDBGrid &grid = *form->dbsgSDHR;
    // The second row: a click on the current one would open its editor.
    GridTyping::TypeSpectralRow(grid, 1, "2", "0.45");
    const std::vector<ModelBuilder::TSplitRow> rows = form->Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].WL, 2.0L);
    EXPECT_EQ(double(rows[1].SDHR), 0.45);
    EXPECT_FALSE(rows[1].Computed);
    EXPECT_EQ(form->sbSDHR->SimpleCaption(), "Record 2 of 3");
    EXPECT_EQ(ChartProbe::SeriesPointsOf(*form->chSDHR, 0),
              (ChartProbe::TPoints{{1, 0.3}, {2, 0.45}, {3, 0.5}}));
    const QImage image = form->RenderImage();
    EXPECT_TRUE(WindowCheck::SeriesDrawnAt(image, ChartProbe::PointInWindow(*form->chSDHR, 0, 1), QColor(0, 0, 0)));

    // A DHR above one is refused with the field's message; the row stays for mending and
    // the chart keeps what was posted.
    UserInput::Key(Qt::Key_Insert);
    UserInput::Key(Qt::Key_Home);
    UserInput::Type("4");
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("1.5");
    dialogs.ExpectMessage("1.5 is not a valid value for field 'DHR(IA)'. The allowed range is 0 to 1");
    UserInput::Key(Qt::Key_Return);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(form->cdsSDHR->State(), DB::TDataSetState::dsInsert);
    EXPECT_EQ(ChartProbe::SeriesPointsOf(*form->chSDHR, 0).size(), 3u);
}

// The materials window's launchers open the table and plot windows on the current
// material; without one they say why and open nothing.
TEST_F(ModelBuilderWindowTest, MaterialsWindowLaunchersRefuseAnEmptyDatabase)
{
    Global::SetFolders(temp.path.string());
    dialogs.ExpectMessage("File velmoramat.dbs not found.\rEmpty database will be created.");
    auto *materials = new TFMaterials(app.get());
    for (TRzBitBtn *b : {materials->btnPlotDHRIA, materials->btnPlotDHRWL, materials->btnPlot2D}) {
        dialogs.ExpectMessage("No material is selected");
        b->Click();
    }
    EXPECT_TRUE(dialogs.Done());
}

// Stop pressed while the first wavelength is under way ends the run before the next one,
// with the table as it was.
TEST_F(ModelBuilderWindowTest, StopDuringSplittingLeavesTheTableUnchanged)
{
    auto *form = new TFModelBuilder(app.get());
    Quiet([&] {
        form->edKD->SetValue(1);
        form->edKS->SetValue(0);
        form->edKG->SetValue(0);
    });
    form->SetRows({{1, 0.3L}, {2, 0.4L}, {3, 0.5L}});
    form->edIA0->SetText("0");
    // Pressed at the first look at the messages once the first wavelength is under way (the
    // messages also run while the model's shares are integrated, before any wavelength).
    int percent = -1;
    dialogs.OnProcessMessages = [&] {
        if (percent < 0 && form->pbSplitting->Percent() > 0) {
            percent = form->pbSplitting->Percent();
            form->btnStop->Click();
        }
    };
    form->btnCompute->Click();
    dialogs.OnProcessMessages = nullptr;
    EXPECT_EQ(form->spState->Caption(), "Interrupted.");
    EXPECT_EQ(percent, 33); // round(100 / 3) at the first of three wavelengths
    EXPECT_EQ(form->pbSplitting->Percent(), 0);
    for (const auto &row : form->Rows())
        EXPECT_FALSE(row.Computed);
    EXPECT_TRUE(form->btnCompute->Enabled());
    EXPECT_FALSE(form->btnStop->Enabled());
    EXPECT_FALSE(ModelBuilder::ModelBuilderUpdating);
}

// Escape pressed in the window goes the way of its Close button: from the first weight, as
// the window opens, it closes the window.
TEST_F(ModelBuilderWindowTest, EscapeClosesTheWindowAsItsCloseButtonDoes)
{
    auto *form = new TFModelBuilder(app.get());
    ModalSteps::ShowWith(*form, {[&] {
        EXPECT_EQ(UserInput::FocusControl(), form->edKD);
        QTest::keyClick(form->Host()->windowHandle(), Qt::Key_Escape);
    }});
    EXPECT_FALSE(form->Visible());
}

// Export puts the spectral model into the materials database under the typed name.
TEST_F(ModelBuilderWindowTest, ExportInsertsTheSpectralModelIntoTheMaterialsDatabase)
{
    dialogs.ExpectMessage("File velmoramat.dbs not found.\rEmpty database will be created.");
    auto *materials = new TFMaterials(app.get());
    materials->Show();
    TFMaterials *previous = FMaterials;
    FMaterials = materials;
    auto *form = new TFModelBuilder(app.get());
    form->SetRows({{1, 0.3L, 0, 0, 0, 0.1L, 0.2L, 0.3L, true}, {2, 0.4L, 0, 0, 0, 0.4L, 0.5L, 0.6L, true}});
    dialogs.ExpectInput("Enter Material Name", "Builder model");
    form->btnExport->Click();
    FMaterials = previous;
    EXPECT_TRUE(dialogs.Done());
    ASSERT_EQ(materials->cdsMaterials->RecordCount(), 1);
    EXPECT_EQ(materials->cdsMaterials->FieldByName("MaterialName")->AsString(), "Builder model");
    MaterialRecord rec;
    std::string error;
    ASSERT_TRUE(materials->PackMaterialRecord(rec, error)) << error;
    EXPECT_EQ(rec.Count, 2);
    EXPECT_NEAR(static_cast<double>(rec.Rqs[2]), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(rec.Kd), 0.3, 1e-15);
}

// Shrunk by the user (the window system asks the window for a smaller size), the window stops
// where its parameters and the buttons under them still show whole; a larger size is taken.
TEST_F(ModelBuilderWindowTest, ShrunkByTheUserItStopsWhereItsControlsStillShow)
{
    auto *form = new TFModelBuilder(app.get());
    ASSERT_TRUE(UserInput::ShowActive(*form));
    for (const QSize asked : {QSize(240, 180), QSize(900, 400), QSize(100, 900)}) {
        form->Host()->resize(asked);
        QCoreApplication::processEvents();
        const QSize got = form->Host()->size();
        const QRect client(QPoint(0, 0), got);
        for (TControl *c : std::initializer_list<TControl *>{form->edKD, form->btnRefresh, form->btnPlot2D,
                                                            form->btnExport, form->btnClose}) {
            const QRect at(c->Host()->mapTo(form->Host(), QPoint(0, 0)), c->Host()->size());
            EXPECT_TRUE(client.contains(at)) << c->Name() << " asked " << asked.width() << "x" << asked.height()
                                             << ", got " << got.width() << "x" << got.height();
        }
    }
    form->Host()->resize(1500, 950);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Host()->size(), QSize(1500, 950));
}
