// Every chart of every window, each window opened as the program opens it on a laptop's
// screen of 1366 x 768 (under a window manager's title bar, and with a panel beside it), with
// data in the charts where the window has some: each axis title shows whole inside its chart
// (measured with the font it is written in, and found whole among the chart's drawn pixels),
// and each axis the data is drawn against shows at least three value labels, enough to read
// a value off it.
#include "app/About.h"
#include "app/Interpolation3C.h"
#include "app/Main.h"
#include "app/PlotAgainstVC.h"
#include "app/PlotAgainstWL.h"
#include "app/Results.h"
#include "app/Targeting.h"
#include "app/tests/FittedProgram.h"
#include "appkit/Global.h"
#include "appkit/SeparateGraph.h"
#include "chart/engine/Chart.h"
#include "controls/RzTabs.h"
#include "materials/DHRIA.h"
#include "materials/DHRWL.h"
#include "materials/FittingMain.h"
#include "materials/FittingMonitor.h"
#include "materials/Materials.h"
#include "materials/ModelBuilder.h"
#include "materials/Plot2D.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/graphics/Graphics.h"
#include "platform/tests/AnsweringDialogs.h"
#include "platform/widgets/ComCtrls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace ChartsOnLaptopTesting {

// A window of the program with the data its charts show as a user meets them.
struct TChartWindow {
    const char *name;
    TCustomForm *(*open)(TApplication &App);
    bool made; // made for the test (and freed after it)
};

void PrintTo(const TChartWindow &c, std::ostream *os) { *os << c.name; }

// A fitting record with a measured BRDF at two incidence angles, a stored fit and a spectral
// DHR split into its components, as a fit and a splitting leave it.
void AddFittedRecord()
{
    TFFittingMain &f = *FFittingMain;
    DB::TClientDataSet &m = *f.cds3C, &a = *f.cdsAngles, &b = *f.cdsBRDF, &s = *f.cdsSDHR;
    m.Append();
    m.FieldByName("MaterialName")->SetAsString("Gold");
    m.Post();
    for (double angle : {10.0, 45.0}) {
        a.Append();
        a.FieldByName("IncidenceAngle")->SetAsFloat(angle);
        a.Post();
        for (int va = -80; va <= 80; va += 5) {
            b.Append();
            b.FieldByName("ViewingAngle")->SetAsFloat(va);
            b.FieldByName("mBRDF")->SetAsFloat(0.1 + 0.002 * (va + 80) + angle / 1000);
            b.FieldByName("fBRDF")->SetAsFloat(0.11 + 0.0021 * (va + 80) + angle / 1000 + 0.001 * (va % 3));
            b.Post();
        }
    }
    a.First();
    m.Edit();
    const std::pair<const char *, double> fit[] = {{"KD", 0.6},    {"KS", 0.3},    {"RD", 0.5},   {"RS", 0.9},
                                                   {"SigmaS", 0.01}, {"KG", 0.1},  {"RG", 0.7},   {"SigmaG", 0.2},
                                                   {"DHR_D", 0.3}, {"ObjF", 0.01}, {"IA0", 20}};
    for (const auto &[name, v] : fit)
        m.FieldByName(name)->SetAsFloat(v);
    m.FieldByName("Metric")->SetAsInteger(1);
    m.Post();
    for (int i = 0; i < 25; ++i) {
        const double wl = 0.5 + 0.5 * i, dhr = 0.3 + 0.01 * i;
        s.Append();
        s.FieldByName("WL")->SetAsFloat(wl);
        s.FieldByName("SDHR")->SetAsFloat(dhr);
        const std::pair<const char *, double> split[] = {{"SDHR_D", dhr * 0.6}, {"SDHR_S", dhr * 0.3},
                                                         {"SDHR_G", dhr * 0.1}, {"RD", dhr * 0.9},
                                                         {"RS", 0.5 + 0.01 * i}, {"RG", 0.4 + 0.02 * i}};
        for (const auto &[name, v] : split)
            s.FieldByName(name)->SetAsFloat(v);
        s.Post();
    }
    s.First();
}

// A material of three wavelengths: the model the plot and table windows are opened on, and
// the one the materials window shows.
MaterialRecord Steel()
{
    MaterialRecord m;
    m.Name = "Steel";
    m.DateTime = 45000.5;
    m.Kd = 0.6L;
    m.Kqs = 0.1L;
    m.Kg = 0.3L;
    m.SigmaQs = 0.005L;
    m.SigmaG = 0.3L;
    m.Rd[0] = 0.5L;
    m.Rqs[0] = 0.3L;
    m.Rg[0] = 0.2L;
    m.Count = 3;
    for (int i = 1; i <= 3; ++i) {
        m.Wavelength[i] = i;
        m.Rd[i] = 0.2L * i;
        m.Rqs[i] = 0.1L * i;
        m.Rg[i] = 0.05L * i;
    }
    return m;
}

void SetCurrentModel()
{
    Global::CurrentModel = Steel();
    Global::CurrentWavelengthIndex = 1;
}

const TChartWindow chartWindows[] = {
    {"MainWindow", [](TApplication &) -> TCustomForm * { return FMain; }, false},
    {"MaterialsWithAMaterial",
     [](TApplication &) -> TCustomForm * {
         const MaterialRecord m = Steel();
         std::string error;
         EXPECT_TRUE(FMaterials->InsertMaterialRecord(m, error)) << error;
         return FMaterials;
     },
     false},
    {"FittingWithAFitAndASplitting",
     [](TApplication &) -> TCustomForm * {
         AddFittedRecord();
         return FFittingMain;
     },
     false},
    {"FittingMonitorDuringAFit",
     [](TApplication &App) -> TCustomForm * {
         AddFittedRecord();
         FFittingMain->LoadMeasuredBRDF();
         auto *monitor = new TFFittingMonitor(&App);
         // What the fit shows at a new best: the fitted curves and their residuals.
         FittingMain::FittedBRDF = FittingMain::MeasuredBRDF;
         for (int i = 0; i < FittingMain::FittedBRDF.Count; ++i)
             for (int j = 0; j < FittingMain::FittedBRDF.Angles[i].Count; ++j)
                 FittingMain::FittedBRDF.Angles[i].BRDF[j] *= 1.05L + 0.001L * j;
         monitor->ShowFitted(false);
         monitor->ShowResiduals(false);
         return monitor;
     },
     true},
    {"ModelBuilderAfterASplitting",
     [](TApplication &App) -> TCustomForm * {
         auto *builder = new TFModelBuilder(&App);
         std::vector<ModelBuilder::TSplitRow> rows;
         for (int i = 0; i < 25; ++i) {
             const long double dhr = 0.3L + 0.01L * i;
             rows.push_back({0.5L + 0.5L * i, dhr, dhr * 0.6L, dhr * 0.3L, dhr * 0.1L, dhr * 0.9L, 0.5L + 0.01L * i,
                             0.4L + 0.02L * i, true});
         }
         builder->SetRows(rows);
         return builder;
     },
     true},
    {"PlotAgainstWavelength", [](TApplication &App) -> TCustomForm * { return new TFPlotAgainstWL(&App); }, true},
    {"PlotAgainstViewingCondition", [](TApplication &App) -> TCustomForm * { return new TFPlotAgainstVC(&App); },
     true},
    {"Interpolation", [](TApplication &App) -> TCustomForm * { return new TFInterpolation3C(&App); }, true},
    {"Targeting", [](TApplication &App) -> TCustomForm * { return new TFTargeting(&App); }, true},
    {"SeparateGraph", [](TApplication &App) -> TCustomForm * { return new TFSeparateGraph(&App); }, true},
    {"DHRAgainstIncidenceAngle",
     [](TApplication &App) -> TCustomForm * {
         SetCurrentModel();
         return new TFDHRIA(&App);
     },
     true},
    {"DHRAgainstWavelength",
     [](TApplication &App) -> TCustomForm * {
         SetCurrentModel();
         return new TFDHRWL(&App);
     },
     true},
    {"Plot2D",
     [](TApplication &App) -> TCustomForm * {
         SetCurrentModel();
         return new TFPlot2D(&App);
     },
     true},
};

// Shows the pages that hold the control, up to the window.
void BringForward(TControl &Control)
{
    for (TControl *c = &Control; c; c = c->Parent()) {
        if (auto *sheet = dynamic_cast<TRzTabSheet *>(c); sheet && sheet->PageControl())
            sheet->PageControl()->SetActivePage(sheet);
        if (auto *sheet = dynamic_cast<TTabSheet *>(c); sheet && sheet->PageControl())
            sheet->PageControl()->SetActivePage(sheet);
    }
}

// The charts of the window (and of the windows it owns), in creation order.
void ChartsOf(TComponent &Owner, std::vector<TChart *> &Out)
{
    for (int i = 0; i < Owner.ComponentCount(); ++i) {
        TComponent *c = Owner.Components(i);
        if (auto *chart = dynamic_cast<TChart *>(c))
            Out.push_back(chart);
        else if (!dynamic_cast<TCustomForm *>(c))
            ChartsOf(*c, Out);
    }
}

struct TAxisRead {
    std::string side;
    TChartAxis *axis;
};

bool Shows(TChartAxis &Axis)
{
    return Axis.Visible() && Axis.Title.Visible() && !Axis.Title.Caption().empty();
}

// What is wrong with the axis title as the chart lays it out: its text runs beyond the chart.
std::string TitleOverrun(TChart &Chart, TChartAxis &Axis)
{
    const std::string &caption = Axis.Title.Caption();
    if (!Shows(Axis))
        return {};
    TCanvas3D &canvas = Chart.Canvas();
    // Where the title goes, and in the font it is written in (the canvas is left with it).
    const int centre = Axis.TitleCentre();
    const int along = canvas.TextWidth(caption), across = canvas.TextHeight(caption);
    const int length = Axis.Horizontal() ? Chart.Width() : Chart.Height();
    const int breadth = Axis.Horizontal() ? Chart.Height() : Chart.Width();
    const int from = centre - along / 2, to = from + along;
    std::ostringstream why;
    if (from < 0 || to > length)
        why << "\"" << caption << "\" runs over " << from << ".." << to << " of a chart " << length << " long";
    if (Axis.PosTitle - across / 2 < 0 || Axis.PosTitle + across / 2 > breadth)
        why << "\"" << caption << "\" placed at " << Axis.PosTitle << " across a chart " << breadth << " deep";
    return why.str();
}

// What is wrong with the axis title among the chart's pixels: written in a colour nothing
// else of the chart has, its letters are missing, or reach the chart's edge along the axis
// (where a title running beyond the chart is cut off).
std::string TitleCut(TChart &Chart, TChartAxis &Axis)
{
    if (!Shows(Axis))
        return {};
    TFont &font = *Axis.Title.Font();
    const TColor colour = font.Color();
    font.SetColor(TColor(0xFF00FF)); // magenta
    const QImage shot = Chart.RenderImage().convertToFormat(QImage::Format_RGB32);
    font.SetColor(colour);
    int first = -1, last = -1, count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            // Magenta, or magenta blended into what the letters are drawn on.
            if (qRed(p) - qGreen(p) < 80 || qBlue(p) - qGreen(p) < 80)
                continue;
            const int at = Axis.Horizontal() ? x : y;
            first = first < 0 ? at : std::min(first, at);
            last = std::max(last, at);
            ++count;
        }
    const int length = Axis.Horizontal() ? shot.width() : shot.height();
    std::ostringstream why;
    if (count == 0)
        why << "\"" << Axis.Title.Caption() << "\" is not drawn";
    else if (first < 1 || last > length - 2)
        why << "\"" << Axis.Title.Caption() << "\" is cut: drawn over " << first << ".." << last << " of a chart "
            << length << " long";
    return why.str();
}

// A laptop's 768 pixels less what the window manager keeps for itself.
struct TWorkArea {
    const char *name;
    int height;
};

const TWorkArea workAreas[] = {
    {"UnderATitleBar", 768 - 34},
    {"UnderATitleBarBesideAPanel", 768 - 34 - 32},
};

void PrintTo(const TWorkArea &a, std::ostream *os) { *os << a.name; }

class ChartsOnLaptop : public ::testing::TestWithParam<std::tuple<TChartWindow, TWorkArea>> {
protected:
    void SetUp() override
    {
        TScreen::SetKeepsWindowsInside(true);
        program_ = std::make_unique<TFittedProgram>("charts-laptop");
        TScreen::SetWorkAreaOverride(Rect(0, 0, 1366, std::get<1>(GetParam()).height));
    }
    void TearDown() override
    {
        made_.reset();
        program_.reset();
        TScreen::SetWorkAreaOverride(std::nullopt);
        TScreen::SetKeepsWindowsInside(false);
    }
    TCustomForm &Open()
    {
        TCustomForm *form = Window().open(program_->App());
        if (Window().made)
            made_.reset(form);
        return *form;
    }

    static const TChartWindow &Window() { return std::get<0>(GetParam()); }

    TAnsweringDialogs dialogs_;

private:
    std::unique_ptr<TFittedProgram> program_;
    std::unique_ptr<TComponent> made_;
};

TEST_P(ChartsOnLaptop, EveryAxisShowsItsTitleWholeAndThreeLabels)
{
    TCustomForm &form = Open();
    form.Show();
    QApplication::processEvents();
    std::vector<TChart *> charts;
    ChartsOf(form, charts);
    ASSERT_FALSE(charts.empty());
    for (TChart *chart : charts) {
        BringForward(*chart);
        QApplication::processEvents();
        if (!chart->Host() || !chart->Host()->isVisible())
            continue; // a chart the window does not show at all (a separate window's copy)
        const QImage shot = chart->RenderImage();
        if (const char *dir = std::getenv("CHART_SHOTS"))
            shot.save(QString::fromStdString(std::string(dir) + "/" + Window().name + "-"
                                             + std::get<1>(GetParam()).name + "-" + chart->Name() + ".png"));
        const std::string where = chart->Name() + " (" + std::to_string(chart->Width()) + " x "
                                  + std::to_string(chart->Height()) + ")";
        for (const TAxisRead &a : {TAxisRead{"left", chart->LeftAxis()}, TAxisRead{"bottom", chart->BottomAxis()},
                                   TAxisRead{"right", chart->RightAxis()}, TAxisRead{"top", chart->TopAxis()}}) {
            const std::string overrun = TitleOverrun(*chart, *a.axis);
            EXPECT_TRUE(overrun.empty()) << where << ", " << a.side << " axis: " << overrun;
            const std::string cut = TitleCut(*chart, *a.axis);
            EXPECT_TRUE(cut.empty()) << where << ", " << a.side << " axis: " << cut;
        }
        // The axes the data is drawn against.
        std::vector<TChartAxis *> valueAxes;
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries *s = chart->SeriesAt(i);
            if (!s->Active() || s->Count() < 2)
                continue;
            for (TChartAxis *axis : {s->GetVertAxis(), s->GetHorizAxis()})
                if (axis && std::find(valueAxes.begin(), valueAxes.end(), axis) == valueAxes.end())
                    valueAxes.push_back(axis);
        }
        for (TChartAxis *axis : valueAxes) {
            const std::string side = axis == chart->LeftAxis()     ? "left"
                                     : axis == chart->BottomAxis() ? "bottom"
                                     : axis == chart->RightAxis()  ? "right"
                                                                   : "other";
            EXPECT_GE(axis->TickPixels().size(), 3u) << where << ", " << side << " axis (\"" << axis->Title.Caption()
                                                     << "\") " << axis->IAxisSize() << " px long";
        }
    }
    form.Hide();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ChartsOnLaptop,
                         ::testing::Combine(::testing::ValuesIn(chartWindows), ::testing::ValuesIn(workAreas)),
                         [](const auto &c) {
                             return std::string(std::get<0>(c.param).name) + "_" + std::get<1>(c.param).name;
                         });

} // namespace ChartsOnLaptopTesting
