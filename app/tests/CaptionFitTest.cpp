// Every window of the program and of the chart editor shows its captions whole on the font
// this machine has: each window is opened as a user opens it, every page of it turned, and
// every caption measured against its control.
#include "app/About.h"
#include "app/Compute.h"
#include "app/Interpolation3C.h"
#include "app/Main.h"
#include "app/PlotAgainstVC.h"
#include "app/PlotAgainstWL.h"
#include "app/ProgramWindows.h"
#include "app/RegularVC.h"
#include "app/RegularW.h"
#include "app/Results.h"
#include "app/Targeting.h"
#include "app/tests/CaptionFit.h"
#include "app/tests/FittedProgram.h"
#include "app/tests/SavedFolders.h"
#include "appkit/DeleteRecords.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "appkit/SeparateGraph.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "materials/Coords3D.h"
#include "materials/DHRIA.h"
#include "materials/DHRWL.h"
#include "materials/FittingMain.h"
#include "materials/FittingMonitor.h"
#include "materials/Materials.h"
#include "materials/ModelBuilder.h"
#include "materials/Plot2D.h"
#include "materials/Plot3D.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/tests/AnsweringDialogs.h"
#include "platform/widgets/LayoutScale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class CaptionsFit : public ::testing::Test {
protected:
    // The windows as the program shows them: fitted to this machine's font.
    void SetUp() override { program_ = std::make_unique<TFittedProgram>("captions"); }
    void TearDown() override { program_.reset(); }

    // Shows the window as a user sees it, measures it on every page, and hides it again.
    void ExpectCaptionsWhole(TCustomForm &Form, const std::string &Label)
    {
        Form.Show();
        QApplication::processEvents();
        EXPECT_TRUE(LayoutScale::LayoutFitted(Form)) << Label;
        const std::vector<std::string> cut = CaptionFit::CutCaptions(Form, Label);
        EXPECT_TRUE(cut.empty()) << Label << " cuts captions:" << CaptionFit::Joined(cut);
        Form.Hide();
    }

    TApplication &App() { return program_->App(); }

private:
    // Every prompt is answered with OK or Cancel: windows opened without the data their
    // buttons need may say so, which is not what is measured here.
    TAnsweringDialogs dialogs_;
    std::unique_ptr<TFittedProgram> program_;
};

TEST_F(CaptionsFit, TheLongLivedWindows)
{
    ExpectCaptionsWhole(*FMain, "main window");
    ExpectCaptionsWhole(*FMaterials, "materials window");
    ExpectCaptionsWhole(*FResults, "results window");
    ExpectCaptionsWhole(*FFittingMain, "fitting window");
    ExpectCaptionsWhole(*FPlot3D, "3D plot window");
}

TEST_F(CaptionsFit, TheWindowsTheyOpen)
{
    const std::vector<std::pair<std::string, std::function<TCustomForm *()>>> windows = {
        {"about box", [&] { return new TFAbout(&App()); }},
        {"run window", [&] { return new TFCompute(&App()); }},
        {"interpolation window", [&] { return new TFInterpolation3C(&App()); }},
        {"plot against wavelength", [&] { return new TFPlotAgainstWL(&App()); }},
        {"plot against viewing condition", [&] { return new TFPlotAgainstVC(&App()); }},
        {"regular viewing conditions", [&] { return new TFRegularVC(FMain); }},
        {"regular wavelengths", [&] { return new TFRegularW(FMain); }},
        {"targeting window", [&] { return new TFTargeting(&App()); }},
        {"range delete", [&] { return new TFDeleteRecords(&App(), FMaterials->cdsMaterials); }},
        {"separate graph", [&] { return new TFSeparateGraph(&App()); }},
        {"3D coordinates", [&] { return new TFCoords3D(&App()); }},
        {"DHR against incidence angle", [&] { return new TFDHRIA(&App()); }},
        {"DHR against wavelength", [&] { return new TFDHRWL(&App()); }},
        {"fitting monitor", [&] { return new TFFittingMonitor(&App()); }},
        {"model builder", [&] { return new TFModelBuilder(&App()); }},
        {"2D plot", [&] { return new TFPlot2D(&App()); }},
    };
    for (const auto &[label, make] : windows) {
        SCOPED_TRACE(label);
        std::unique_ptr<TCustomForm> form(make());
        ExpectCaptionsWhole(*form, label);
    }
}

// The chart editor as the plot windows open it, on a chart of two line series, every tab
// and every page of it.
TEST_F(CaptionsFit, TheChartEditor)
{
    TChart chart(nullptr);
    chart.SetName("Chart1");
    chart.SetBounds(0, 0, 400, 300);
    for (int s = 0; s < 2; ++s) {
        auto *series = new TLineSeries(&chart);
        series->SetParentChart(&chart);
        for (int i = 0; i < 5; ++i)
            series->AddPointXY(i, i * (s + 1));
    }
    TChartEditor editor(nullptr);
    editor.SetChart(&chart);
    bool measured = false;
    QTimer::singleShot(0, [&] {
        auto *form = dynamic_cast<TChartEditForm *>(TControl::FromHost(QApplication::activeModalWidget()));
        ASSERT_TRUE(form);
        EXPECT_TRUE(LayoutScale::LayoutFitted(*form));
        const std::vector<std::string> cut = CaptionFit::CutCaptions(*form, "chart editor");
        EXPECT_TRUE(cut.empty()) << "the chart editor cuts captions:" << CaptionFit::Joined(cut);
        measured = true;
        form->SetModalResult(Dialogs::mrCancel);
    });
    editor.Execute();
    EXPECT_TRUE(measured);
}

// Every dialog of the chart editor and of its series, function and tool editors, made from
// its form description as the editor makes it.
TEST_F(CaptionsFit, EveryChartEditorDialog)
{
    const QStringList names = QDir(QStringLiteral(":/forms")).entryList({QStringLiteral("*.vfm")});
    ASSERT_FALSE(names.isEmpty());
    int opened = 0;
    for (const QString &name : names) {
        QFile file(QStringLiteral(":/forms/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // "object Name: TClass"
        const QString first = QString::fromUtf8(file.readLine()).trimmed();
        const QString cls = first.section(QLatin1Char(':'), 1).trimmed();
        if (!Classes::GetClass(cls.toStdString()))
            continue;
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<TPersistent> made(Classes::CreateObject(cls.toStdString(), nullptr));
        auto *form = dynamic_cast<TCustomForm *>(made.get());
        if (!form)
            continue;
        ++opened;
        ExpectCaptionsWhole(*form, name.toStdString());
    }
    EXPECT_GT(opened, 0);
}

} // namespace
