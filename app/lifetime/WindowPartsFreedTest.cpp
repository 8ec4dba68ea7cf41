// Every program window that keeps parts of its charts (the main and targeting windows, the
// result plots, the interpolation, materials and fitting windows and those they open), with
// each of those parts freed by someone else (deleted, or replaced by a series of another
// kind, as the chart editor and programs do): the window is then used as a person uses it (a new choice that replots, its
// separate window, a save), drawn and swept over by the mouse. It touches nothing freed (the
// checking build runs this table), reports no error, and what is left goes on being plotted.
#include "app/Interpolation3C.h"
#include "app/Main.h"
#include "app/PlotAgainstVC.h"
#include "app/PlotAgainstWL.h"
#include "app/Results.h"
#include "app/Targeting.h"
#include "app/tests/DatasetRecordSupport.h"
#include "app/tests/SavedFolders.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "appkit/SeparateGraph.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzLabel.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzTabs.h"
#include "core/Compute.h"
#include "platform/db/DBClient.h"
#include "platform/widgets/ComCtrls.h"
#include "materials/DHRIA.h"
#include "materials/DHRWL.h"
#include "materials/FittingMain.h"
#include "materials/FittingMonitor.h"
#include "materials/Materials.h"
#include "materials/ModelBuilder.h"
#include "materials/Plot2D.h"
#include "materials/tests/MaterialsFixture.h"
#include "platform/tests/ScriptedDialogs.h"
#include "core/PSO_BRDF.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each window is opened over: the program's folders below a private temporary folder,
// scripted dialogs and an application object that frees the windows it owns at the end.
struct Scene {
    MaterialsTesting::TTempFolder temp;
    TSavedFolders folders;
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    int saves = 0;
    Scene()
    {
        Global::SetFolders(temp.path.string());
        Materials::MaterialSelectMode = false;
    }
    ~Scene()
    {
        app.reset();
        FFittingMain = nullptr;
        FMaterials = nullptr;
        FMain = nullptr;
        Global::BulkUpdate = false;
        Global::CurrentDataset = DatasetRecord();
        Global::SurfaceMaterials = SurfaceMaterialArray();
    }
    // A file name for the next save.
    std::string NextFile() { return temp.File("saved" + std::to_string(++saves) + ".txt"); }
};

// The charts of a window, wherever in its components they are owned, in a fixed order.
void CollectCharts(TComponent &Owner, std::vector<TCustomChart *> &Charts)
{
    for (int i = 0; i < Owner.ComponentCount(); ++i) {
        TComponent *c = Owner.Components(i);
        if (auto *chart = dynamic_cast<TCustomChart *>(c))
            Charts.push_back(chart);
        CollectCharts(*c, Charts);
    }
}

std::vector<TCustomChart *> ChartsOf(TComponent &Form)
{
    std::vector<TCustomChart *> charts;
    CollectCharts(Form, charts);
    return charts;
}

// A person's mouse across the chart: along its middle row and its middle column.
void Sweep(TCustomChart &Chart)
{
    QWidget *w = Chart.Host();
    if (!w || !w->isVisible())
        return;
    for (int x = 0; x < w->width(); x += 9)
        QTest::mouseMove(w, QPoint(x, w->height() / 2));
    for (int y = 0; y < w->height(); y += 9)
        QTest::mouseMove(w, QPoint(w->width() / 2, y));
}

// The separate window a click opens (modal): drawn, swept over, its data saved, closed.
void InSeparateWindow(Scene &S, TComponent &Owner, const std::function<void()> &Click)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        TFSeparateGraph *graph = nullptr;
        for (int i = 0; i < Owner.ComponentCount(); ++i)
            if (auto *g = dynamic_cast<TFSeparateGraph *>(Owner.Components(i)))
                graph = g;
        if (!graph)
            return;
        shown = true;
        EXPECT_FALSE(graph->RenderImage().isNull());
        Sweep(*graph->ch);
        S.dialogs.ExpectSaveFile("VELMORA: Save Graph Data in Text File", S.NextFile());
        graph->btnSaveData->Click();
        graph->Close();
    });
    Click();
    EXPECT_TRUE(shown) << "no separate window";
}

MaterialRecord GlossyModel()
{
    MaterialRecord m = MaterialsTesting::PaintModel(3);
    m.Name = "Glossy paint";
    return m;
}

// Measured data made by the model itself at two incidence angles, and a fit stored with it.
void AddFittedRecord(DB::TClientDataSet &M, DB::TClientDataSet &A,
                     DB::TClientDataSet &B, DB::TClientDataSet &Sp, const std::string &Name)
{
    PSO_BRDF::TParams p{};
    p[PSO_BRDF::piKd] = 0.6L;
    p[PSO_BRDF::piRd] = 0.4L;
    p[PSO_BRDF::piRqs] = 0.8L;
    p[PSO_BRDF::piSigmaQs] = 0.005L;
    p[PSO_BRDF::piKg] = 0.4L;
    p[PSO_BRDF::piRg] = 0.5L;
    p[PSO_BRDF::piSigmaG] = 0.1L;
    M.Append();
    M.FieldByName("MaterialName")->SetAsString(Name);
    M.Post();
    for (double angle : {20.0, 50.0}) {
        A.Append();
        A.FieldByName("IncidenceAngle")->SetAsFloat(angle);
        A.Post();
        for (int v = -80; v <= 80; v += 20) {
            B.Append();
            B.FieldByName("ViewingAngle")->SetAsFloat(v);
            B.FieldByName("mBRDF")->SetAsFloat(double(PSO_BRDF::ModelValue(p, angle, v)));
            B.FieldByName("fBRDF")->SetAsFloat(1.01 * double(PSO_BRDF::ModelValue(p, angle, v)));
            B.Post();
        }
    }
    A.First();
    M.Edit();
    const std::pair<const char *, double> values[] = {{"KD", 0.6},      {"KS", 0},    {"RD", 0.4}, {"RS", 0.8},
                                                      {"SigmaS", 0.005}, {"KG", 0.4}, {"RG", 0.5}, {"SigmaG", 0.1},
                                                      {"DHR_D", 0.24},   {"ObjF", 0.5}, {"IA0", 20}};
    for (const auto &[f, v] : values)
        M.FieldByName(f)->SetAsFloat(v);
    M.FieldByName("Metric")->SetAsInteger(1);
    M.Post();
    for (double wl : {0.5, 1.0, 2.0}) {
        Sp.Append();
        Sp.FieldByName("WL")->SetAsFloat(wl);
        for (const char *f : {"SDHR", "SDHR_D", "SDHR_S", "SDHR_G", "RD", "RS", "RG"})
            Sp.FieldByName(f)->SetAsFloat(0.1 + wl / 10);
        Sp.Post();
    }
}

// The fitting window over two records with measured and fitted BRDFs and spectral rows.
TFFittingMain *OpenFitting(Scene &s)
{
    s.dialogs.ExpectMessage("File velmorafit.dbs not found\rEmpty database will be created");
    auto *w = new TFFittingMain(s.app.get());
    FFittingMain = w;
    for (const char *name : {"Inconel", "Steel"}) {
        AddFittedRecord(*w->cds3C, *w->cdsAngles, *w->cdsBRDF, *w->cdsSDHR, name);
        s.dialogs.now += 1.0 / 86400;
    }
    return w;
}

// A window of the table: how the program opens it, and what a person does with it next.
struct WindowCase {
    std::string name;
    std::function<TCustomForm *(Scene &)> open;
    std::function<void(Scene &, TCustomForm &)> use;
};

const WindowCase kWindows[] = {
    {"Plot2D",
     [](Scene &s) -> TCustomForm * {
         Global::CurrentModel = GlossyModel();
         Global::CurrentWavelengthIndex = 1;
         return new TFPlot2D(s.app.get());
     },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFPlot2D &>(f);
         w.edIA->SetText("30");
         w.edNIA->SetValue(3);
         w.btnPlot->Click();
         w.Graph->cbLogVariable->SetChecked(true);
         w.Graph->cbLogMultiple->SetChecked(true);
         for (TRzTabSheet *page : {w.Graph->tsVariable, w.Graph->tsMultiple}) {
             w.Graph->pcCurves->SetActivePage(page);
             s.dialogs.ExpectSaveFile("VELMORA: Save 2D BRDF in Text File", s.NextFile());
             w.btnSaveData->Click();
         }
         InSeparateWindow(s, w, [&] { w.Graph->btnSeparateVariable->Click(); });
         InSeparateWindow(s, w, [&] { w.Graph->btnSeparateMultiple->Click(); });
     }},
    {"ModelBuilder", [](Scene &s) -> TCustomForm * { return new TFModelBuilder(s.app.get()); },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFModelBuilder &>(f);
         w.edRD->SetValue(0.3L);
         QTest::mouseClick(w.rgPlotFor->Button(1)->Host(), Qt::LeftButton);
         w.btnRefresh->Click();
         w.pcMain->SetActivePage(w.tsSplitting);
         w.SetRows({{1, 0.3L}, {3, 0.5L}});
         InSeparateWindow(s, w, [&] { w.urlSDHR->Click(); });
         InSeparateWindow(s, w, [&] { w.urlPartial->Click(); });
     }},
    {"DHRAgainstIncidenceAngle",
     [](Scene &s) -> TCustomForm * {
         Global::CurrentModel = MaterialsTesting::PaintModel(2);
         Global::CurrentWavelengthIndex = 1;
         return new TFDHRIA(s.app.get());
     },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFDHRIA &>(f);
         w.edMin->SetValue(10);
         w.edMax->SetValue(30);
         w.edNumber->SetValue(3);
         w.cbPrecision->SetItemIndex(0);
         w.btnRun->Click();
         s.dialogs.ExpectSaveFile("VELMORA: Save Dependence of DHR on Incidence Angle in Text File", s.NextFile());
         w.btnSave->Click();
         InSeparateWindow(s, w, [&] { w.btnShowSeparate->Click(); });
     }},
    {"DHRAgainstWavelength",
     [](Scene &s) -> TCustomForm * {
         Global::CurrentModel = MaterialsTesting::PaintModel(3);
         DHRWL::DHRWLIncidenceAngle = 20;
         return new TFDHRWL(s.app.get());
     },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFDHRWL &>(f);
         w.cbRelErr->SetItemIndex(0);
         w.btnRun->Click();
         s.dialogs.ExpectSaveFile("VELMORA: Save Dependence of DHR on Wavelength in Text File", s.NextFile());
         w.btnSave->Click();
         InSeparateWindow(s, w, [&] { w.btnShowSeparate->Click(); });
     }},
    {"Materials",
     [](Scene &s) -> TCustomForm * {
         s.dialogs.ExpectMessage("File velmoramat.dbs not found.\rEmpty database will be created.");
         auto *w = new TFMaterials(s.app.get());
         auto add = [&](const char *name, double scale) {
             w->cdsMaterials->Append();
             w->cdsMaterials->FieldByName("MaterialName")->SetAsString(name);
             for (const char *k : {"KD", "KS", "KG"})
                 w->cdsMaterials->FieldByName(k)->SetAsString("1");
             w->cdsMaterials->FieldByName("SigmaS")->SetAsFloat(0.005);
             w->cdsMaterials->FieldByName("SigmaG")->SetAsFloat(0.25);
             w->cdsMaterials->Post();
             for (double wl : {0.5, 1.0, 2.0}) {
                 w->cdsSpectral->Append();
                 w->cdsSpectral->FieldByName("WL")->SetAsFloat(wl);
                 for (const char *r : {"RD", "RS", "RG"})
                     w->cdsSpectral->FieldByName(r)->SetAsFloat(scale * wl / 4);
                 w->cdsSpectral->Post();
             }
             s.dialogs.now += 1.0 / 86400;
         };
         add("Gold", 1);
         add("Silver", 0.5);
         return w;
     },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFMaterials &>(f);
         w.cdsMaterials->First();
         w.cdsMaterials->Last();
         InSeparateWindow(s, w, [&] { w.urlShowInSeparateWindow->Click(); });
     }},
    {"Fitting", [](Scene &s) -> TCustomForm * { return OpenFitting(s); },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFFittingMain &>(f);
         w.cds3C->First();
         w.cds3C->Last();
         InSeparateWindow(s, w, [&] { w.urlChBRDFsClick(nullptr); });
         InSeparateWindow(s, w, [&] { w.urlResidualsClick(nullptr); });
         InSeparateWindow(s, w, [&] { w.urlSDHRClick(nullptr); });
         InSeparateWindow(s, w, [&] { w.urlRClick(nullptr); });
     }},
    {"SeparateGraph",
     [](Scene &s) -> TCustomForm * {
         // The chart of a window it was opened from, with three curves, one of them hidden.
         auto *from = new TForm(s.app.get());
         auto *source = new TChart(from);
         source->SetParent(from);
         for (int k = 0; k < 3; ++k) {
             auto *line = source->AddSeriesOfClass<TLineSeries>();
             line->SetTitle("Curve " + std::to_string(k + 1));
             for (int i = 0; i < 5; ++i)
                 line->AddPointXY(i, (k + 1) * i * i);
             line->SetActive(k != 2);
         }
         auto *w = new TFSeparateGraph(s.app.get());
         EXPECT_TRUE(w->LoadChart(source, false, true));
         return w;
     },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFSeparateGraph &>(f);
         w.cbLog->SetChecked(!w.cbLog->Checked());
         w.cbLog->SetChecked(!w.cbLog->Checked());
         s.dialogs.ExpectSaveFile("VELMORA: Save Graph Data in Text File", s.NextFile());
         w.btnSaveData->Click();
         s.dialogs.ExpectSaveFile("Save Graph", s.temp.File("graph" + std::to_string(++s.saves) + ".bmp"));
         w.btnSaveGraph->Click();
     }},
};

// How the part goes.
enum class TFreeing { Deleted, ChangedToBars };

struct FreeCase {
    const WindowCase *window;
    TFreeing how;
    // The chart (in the window's order) whose parts are freed; -1 for each chart.
    int chart = -1;
};

std::string FreeCaseName(const ::testing::TestParamInfo<FreeCase> &p)
{
    return p.param.window->name + (p.param.chart >= 0 ? "_Chart" + std::to_string(p.param.chart) : "")
           + (p.param.how == TFreeing::Deleted ? "_Deleted" : "_ChangedToBars");
}

// The fitting run window, on the fitting window's record: a short run of the swarm that
// plots the measured, fitted and residual curves and stores its fit.
const WindowCase kRunWindows[] = {
    {"FittingRun",
     [](Scene &s) -> TCustomForm * {
         TFFittingMain *main = OpenFitting(s);
         // A record not fitted yet: the run offers its result for storing.
         main->cds3C->First();
         main->cds3C->Edit();
         main->cds3C->FieldByName("ObjF")->Clear();
         main->cds3C->Post();
         main->LoadMeasuredBRDF();
         return new TFFittingMonitor(main);
     },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFFittingMonitor &>(f);
         w.seRestarts->SetValue(1);
         s.dialogs.ExpectYesNo("Fitting is completed\rSave results in database?", Dialogs::mrNo);
         w.btnRun->Click();
     }},
};

// A nonisothermal run of three normal viewing conditions (RB 0.2, 0.3, 0.4) at three
// wavelengths, stored in a results window of the scene; its values differ by condition v
// and wavelength w.
TFResults &StoreRun(Scene &S)
{
    auto *results = new TFResults(S.app.get(), std::string());
    DatasetRecord d;
    d.DatasetName = "Black cavity";
    d.DateTime = 45000.25;
    d.Length = 3;
    d.R = 1;
    d.Angle = 90;
    d.TanAngle = 1e38L;
    MainTest::SetViewingConditions(d, 0, {{0.1L, 0, 0.2L, 0}, {0.1L, 0, 0.3L, 0}, {0.1L, 0, 0.4L, 0}});
    MainTest::SetWavelengths(d, {0.65L, 0.9L, 1.6L});
    d.NTD = 1;
    d.TRef = 1000;
    d.TBg = 300;
    Compute::TResultTables tables;
    for (int v = 1; v <= d.NVC; ++v)
        for (int w = 1; w <= d.NWL; ++w) {
            tables.EEIso(v, w) = 0.9 + 0.01 * v + 0.0001 * w;
            tables.EENoniso(v, w) = 0.8 + 0.02 * v + 0.0002 * w;
            tables.RTNoniso(v, w) = 1000 + 10 * v + w;
        }
    Results::TRunData run;
    run.Dataset = &d;
    run.Tables = &tables;
    run.Start = run.Finish = 45000.5;
    run.NRays = 1000;
    std::string error;
    EXPECT_TRUE(results->AddRunRecord(run, error)) << error;
    return *results;
}

// A result plot: another choice replots it, each page is drawn and its data saved.
void UseRunPlot(Scene &S, TRunPlotForm &W, TRzSpinEdit &Choice)
{
    Choice.SetValue(3);
    Choice.SetValue(2);
    for (int page : {0, 1}) {
        W.pc->SetActivePageIndex(page);
        EXPECT_FALSE(W.RenderImage().isNull());
        S.dialogs.ExpectSaveFile("VELMORA: Save Graph Data in Text File", S.NextFile());
        W.btnSaveData->Click();
    }
}

// Two materials for the surfaces of the dataset the interpolation window looks up.
MaterialRecord Material(const std::string &Name, double Created, long double Kd, long double Kqs, long double Kg)
{
    MaterialRecord m;
    m.Name = Name;
    m.DateTime = Created;
    m.Kd = Kd;
    m.Kqs = Kqs;
    m.Kg = Kg;
    m.Count = 2;
    m.Wavelength[1] = 0.5L;
    m.Wavelength[2] = 1.5L;
    m.Rd[1] = 0.2L;
    m.Rd[2] = 0.4L;
    m.Rqs[1] = 0.1L;
    m.Rqs[2] = 0.3L;
    m.Rg[1] = 0.05L;
    m.Rg[2] = 0.15L;
    return m;
}

// The windows of a run's results and of the packed dataset's materials.
const WindowCase kResultWindows[] = {
    {"PlotAgainstWavelength",
     [](Scene &s) -> TCustomForm * {
         TFResults &r = StoreRun(s);
         return new TFPlotAgainstWL(s.app.get(), *r.cdsResults, *r.cdsSEERT);
     },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFPlotAgainstWL &>(f);
         UseRunPlot(s, w, *w.seVC);
     }},
    {"PlotAgainstViewingCondition",
     [](Scene &s) -> TCustomForm * {
         TFResults &r = StoreRun(s);
         return new TFPlotAgainstVC(s.app.get(), *r.cdsResults, *r.cdsSEERT);
     },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFPlotAgainstVC &>(f);
         UseRunPlot(s, w, *w.seWL);
     }},
    {"Interpolation",
     [](Scene &) -> TCustomForm * {
         DatasetRecord &d = Global::CurrentDataset;
         d = DatasetRecord();
         d.DatasetName = "Grey cavity";
         d.DateTime = 45000.25;
         d.Baffled = true;
         d.MaterialBottom = d.MaterialDiaphragm = "Paint";
         d.DTBottom = d.DTDiaphragm = 40000;
         d.MaterialCylPart = "Steel";
         d.DTCylPart = 40001;
         d.NWL = 3;
         d.WL[1] = 0.25L;
         d.WL[2] = 1.0L;
         d.WL[3] = 2.0L;
         const std::vector<MaterialRecord> materials = {Material("Paint", 40000, 1, 0, 0),
                                                        Material("Steel", 40001, 0.5L, 0.3L, 0.2L)};
         auto *w = new TFInterpolation3C(
             nullptr, [materials](const std::string &name, double dt, MaterialRecord &rec, std::string &error) {
                 for (const MaterialRecord &m : materials)
                     if (m.Name == name && m.DateTime == dt) {
                         rec = m;
                         return true;
                     }
                 error = "Material \"" + name + "\" not found";
                 return false;
             });
         return w;
     },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFInterpolation3C &>(f);
         for (int surface : {1, 0, 2, 1}) {
             w.comboIsf->SetItemIndex(surface);
             w.comboIsfChange(w.comboIsf);
         }
         s.dialogs.ExpectSaveFile("VELMORA: Save Graph Data in Text File", s.NextFile());
         w.btnSaveData->Click();
     }},
};

// The main window on a dataset typed in as a user types it: a baffled cavity with two
// normal viewing conditions and a temperature distribution of three points.
TFMain *OpenMain(Scene &S)
{
    Global::ForceFolders(Global::DbFolder);
    S.dialogs.ExpectMessage("File \"velmora.dbs\" not found\rEmpty database will be created");
    auto *m = S.app->CreateForm<TFMain>();
    FMain = m;
    m->MaterialLookup = [](const std::string &name, double, MaterialRecord &rec, std::string &) {
        rec = MaterialRecord();
        rec.Name = name;
        return true;
    };
    S.dialogs.now += 1.0 / 86400;
    DB::TClientDataSet &d = *m->cdsDatasets;
    d.Append();
    d.FieldByName("DatasetName")->SetAsString("Cavity");
    const std::pair<const char *, double> values[] = {{"Length", 10}, {"R", 1}, {"Angle", 60}, {"RA", 0.5},
                                                      {"TRef", 1000}, {"TBg", 300}};
    for (const auto &[field, value] : values)
        d.FieldByName(field)->SetAsFloat(value);
    d.FieldByName("Baffled")->SetAsBoolean(true);
    for (const char *surface : {"Bottom", "CylPart", "Diaphragm"}) {
        d.FieldByName(std::string("Material") + surface)->SetAsString("Steel");
        d.FieldByName(std::string("DT") + surface)->SetAsDateTime(40000.25);
    }
    d.FieldByName("ViewIndex")->SetAsInteger(0);
    d.FieldByName("NTD")->SetAsInteger(1);
    d.Post();
    DB::TClientDataSet &vc = *m->ViewingConditionTable(0);
    for (double rb : {0.2, 0.4}) {
        vc.Append();
        vc.FieldByName("XB")->SetAsFloat(0);
        vc.FieldByName("YB")->SetAsFloat(0.1);
        vc.FieldByName("RB")->SetAsFloat(rb);
        vc.Post();
    }
    m->cdsWL->Append();
    m->cdsWL->FieldByName("WL")->SetAsFloat(1.0);
    m->cdsWL->Post();
    for (const auto &[xi, t] : {std::pair{0.1, 900.0}, {0.5, 950.0}, {0.9, 1000.0}}) {
        m->cdsTD->Append();
        m->cdsTD->FieldByName("Xi")->SetAsFloat(xi);
        m->cdsTD->FieldByName("T")->SetAsFloat(t);
        m->cdsTD->Post();
    }
    Global::PostIfEditing(d);
    return m;
}

// The main window, and the targeting window it opens over its dataset.
const WindowCase kMainWindows[] = {
    {"Main", [](Scene &s) -> TCustomForm * { return OpenMain(s); },
     [](Scene &s, TCustomForm &f) {
         auto &w = dynamic_cast<TFMain &>(f);
         // The section of each condition, each temperature point and the moving point.
         for (TRzTabSheet *page : {w.tsCavity, w.tsTemperatures}) {
             w.pcMain->SetActivePage(page);
             QApplication::processEvents();
         }
         DB::TClientDataSet &vc = *w.ViewingConditionTable(0);
         for (vc.First(); !vc.Eof(); vc.Next())
             QApplication::processEvents();
         for (w.cdsTD->First(); !w.cdsTD->Eof(); w.cdsTD->Next())
             QApplication::processEvents();
         w.tbPoint->SetPosition(w.tbPoint->Max() / 3);
         w.pcMain->SetActivePage(w.tsCavity);
         InSeparateWindow(s, w, [&] { w.urlYZ->Click(); });
         InSeparateWindow(s, w, [&] { w.urlXZ->Click(); });
         w.pcMain->SetActivePage(w.tsTemperatures);
         InSeparateWindow(s, w, [&] { w.urlPoints->Click(); });
         InSeparateWindow(s, w, [&] { w.urlTemperatures->Click(); });
     }},
};

const WindowCase kTargetingWindows[] = {
    {"Targeting",
     [](Scene &s) -> TCustomForm * {
         OpenMain(s)->Show();
         Global::CurrentDataset = DatasetRecord();
         std::string error;
         EXPECT_TRUE(FMain->PackCurrentDataset(Main::psGeneral | Main::psGeometry | Main::psViewingConditions, error))
             << error;
         return new TFTargeting(FMain);
     },
     [](Scene &, TCustomForm &f) {
         auto &w = dynamic_cast<TFTargeting &>(f);
         w.ediVC->SetValue(2);
         w.edNR->SetItemIndex(0);
         w.edNRChange(w.edNR);
         for (int page : {1, 0})
             w.pc->SetActivePageIndex(page);
         w.btnCopyGraph->Click();
     }},
};

// The cases of the window of the table named Name, with the parts of each chart or of one.
template <std::size_t N>
std::vector<FreeCase> FreeCases(const WindowCase (&Windows)[N], const std::string &Name, int Chart = -1)
{
    std::vector<FreeCase> cases;
    for (const WindowCase &w : Windows)
        if (w.name == Name)
            for (TFreeing how : {TFreeing::Deleted, TFreeing::ChangedToBars})
                cases.push_back({&w, how, Chart});
    return cases;
}

// A series told by its chart and its name (or its title, without a name).
std::string SeriesKey(const TCustomChart &Chart, const TChartSeries &Series)
{
    return Chart.Name() + "." + (Series.Name().empty() ? "#" + Series.Title() : Series.Name());
}

// The points of every series of the window's charts.
std::map<std::string, int> PointCounts(TComponent &Form)
{
    std::map<std::string, int> counts;
    for (TCustomChart *c : ChartsOf(Form))
        for (int i = 0; i < c->SeriesCount(); ++i)
            counts[SeriesKey(*c, *c->SeriesAt(i))] = c->SeriesAt(i)->PointCount();
    return counts;
}

class WindowPartFreed : public ::testing::TestWithParam<FreeCase> {};

// Each series of each chart of the window in turn, and each tool, in a window of its own.
TEST_P(WindowPartFreed, TheWindowGoesOnWithoutIt)
{
    const FreeCase &c = GetParam();
    // The window's parts, and what a person's use plots in them when nothing is freed.
    std::vector<std::pair<int, int>> series; // chart, series
    std::vector<std::pair<int, int>> tools;  // chart, tool
    std::map<std::string, int> plotted;
    {
        Scene s;
        TCustomForm *f = c.window->open(s);
        f->Show();
        const std::vector<TCustomChart *> charts = ChartsOf(*f);
        ASSERT_FALSE(charts.empty());
        for (std::size_t k = 0; k < charts.size(); ++k) {
            if (c.chart >= 0 && int(k) != c.chart)
                continue;
            for (int i = 0; i < charts[k]->SeriesCount(); ++i)
                series.push_back({int(k), i});
            for (int i = 0; i < charts[k]->Tools().Count(); ++i)
                tools.push_back({int(k), i});
        }
        c.window->use(s, *f);
        plotted = PointCounts(*f);
        EXPECT_TRUE(s.dialogs.Done());
    }
    auto run = [&](const std::string &what, const std::function<std::string(TCustomChart &)> &freePart, int chart) {
        SCOPED_TRACE(what);
        Scene s;
        TCustomForm *f = c.window->open(s);
        f->Show();
        TCustomChart &ch = *ChartsOf(*f)[std::size_t(chart)];
        const std::string gone = freePart(ch);
        QApplication::processEvents();
        c.window->use(s, *f);
        f->Show();
        EXPECT_FALSE(f->RenderImage().isNull());
        // The charts on the pages shown, as the window draws them.
        for (TCustomChart *each : ChartsOf(*f))
            if (each->Host()->isVisible()) {
                Sweep(*each);
                EXPECT_FALSE(each->RenderImage().isNull());
            }
        EXPECT_TRUE(s.dialogs.Done());
        // What is left is plotted as it was.
        for (const auto &[name, count] : PointCounts(*f))
            if (name != gone && plotted.count(name)) {
                EXPECT_EQ(count, plotted[name]) << name;
            }
        EXPECT_FALSE(Classes::ComponentToText(f).empty());
    };
    for (const auto &[k, i] : series) {
        run("series " + std::to_string(i) + " of chart " + std::to_string(k),
            [&, i = i](TCustomChart &ch) {
                TChartSeries *s = ch.SeriesAt(i);
                const std::string key = SeriesKey(ch, *s);
                if (c.how == TFreeing::Deleted)
                    delete s;
                else
                    Chart::ChangeSeriesClass(s, TeeClassOf<TBarSeries>());
                return key;
            },
            k);
        if (HasFatalFailure())
            return;
    }
    if (c.how == TFreeing::Deleted)
        for (const auto &[k, i] : tools)
            run("tool " + std::to_string(i) + " of chart " + std::to_string(k),
                [i = i](TCustomChart &ch) {
                    delete ch.Tools().ToolAt(i);
                    return std::string();
                },
                k);
}

// A suite for each window (and for each chart of the main window), so that the checking
// build runs them side by side, each well within its time.
#define WINDOW_SUITE(Table, Name) \
    INSTANTIATE_TEST_SUITE_P(Name, WindowPartFreed, ::testing::ValuesIn(FreeCases(Table, #Name)), FreeCaseName)
WINDOW_SUITE(kWindows, Plot2D);
WINDOW_SUITE(kWindows, ModelBuilder);
WINDOW_SUITE(kWindows, DHRAgainstIncidenceAngle);
WINDOW_SUITE(kWindows, DHRAgainstWavelength);
WINDOW_SUITE(kWindows, Materials);
WINDOW_SUITE(kWindows, Fitting);
WINDOW_SUITE(kWindows, SeparateGraph);
WINDOW_SUITE(kResultWindows, PlotAgainstWavelength);
WINDOW_SUITE(kResultWindows, PlotAgainstViewingCondition);
WINDOW_SUITE(kResultWindows, Interpolation);
WINDOW_SUITE(kTargetingWindows, Targeting);
WINDOW_SUITE(kRunWindows, FittingRun);
#undef WINDOW_SUITE
INSTANTIATE_TEST_SUITE_P(MainSectionYZ, WindowPartFreed, ::testing::ValuesIn(FreeCases(kMainWindows, "Main", 0)),
                         FreeCaseName);
INSTANTIATE_TEST_SUITE_P(MainSectionXZ, WindowPartFreed, ::testing::ValuesIn(FreeCases(kMainWindows, "Main", 1)),
                         FreeCaseName);
INSTANTIATE_TEST_SUITE_P(MainPoints, WindowPartFreed, ::testing::ValuesIn(FreeCases(kMainWindows, "Main", 2)),
                         FreeCaseName);
INSTANTIATE_TEST_SUITE_P(MainTemperatures, WindowPartFreed, ::testing::ValuesIn(FreeCases(kMainWindows, "Main", 3)),
                         FreeCaseName);

} // namespace
