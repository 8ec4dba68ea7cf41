// Every window the program and its libraries open, opened as the program opens it (its
// font, its font fit, shown), is laid out so that a user sees all of it: each shown control
// inside its parent, each page control showing its selected tab's sheet, each caption
// whole, no two controls over each other unless the window means it. One case per window:
// the program's windows, the chart editor as the plot windows open it, every form
// description of the chart libraries and every form class they register.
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
#include "app/tests/FittedProgram.h"
#include "app/tests/FormLayout.h"
#include "app/tests/SavedFolders.h"
#include "appkit/DeleteRecords.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "appkit/SeparateGraph.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTools.h"
#include "materials/Coords3D.h"
#include "materials/DHRIA.h"
#include "materials/DHRWL.h"
#include "materials/FittingMain.h"
#include "materials/FittingMonitor.h"
#include "materials/Materials.h"
#include "materials/ModelBuilder.h"
#include "materials/Plot2D.h"
#include "materials/Plot3D.h"
#include "materials/PlotEditing.h"
#include "platform/Classes.h"
#include "platform/ClassesRegistry.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/tests/AnsweringDialogs.h"
#include "platform/widgets/LayoutScale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sibling controls that windows lay over each other on purpose, by window case.
const std::map<std::string, FormLayout::TAllowedOverlaps> &AllowedOverlaps()
{
    static const std::map<std::string, FormLayout::TAllowedOverlaps> allowed = {};
    return allowed;
}

// The program's windows and the libraries' editors as the program sees them: its folders,
// its long-lived windows, the chart kinds it registers, and every window fitted to its font
// as it is first shown.
class ProgramEnvironment {
public:
    TApplication &App() { return program_.App(); }

private:
    // Every prompt is answered with OK or Cancel: windows opened without the data their
    // buttons need may say so, which is not what is looked at here.
    TAnsweringDialogs dialogs_;
    TFittedProgram program_{"layout"};
};

void RegisterAsTheProgram()
{
    TeeStore::RegisterChartClasses();
    TeeTools::Register();
    TeeSelectorTool::Register();
    TeeSeriesKinds::Register();
    PlotEditing::Register();
}

// How a case opens its window: a window to show (freed after), or a run of the program's
// own code that opens a modal window, looked at while it is up.
struct TWindowCase {
    std::string Name;
    std::function<TCustomForm *(TApplication &)> Make;
    std::function<void(TApplication &)> OpenModal;
};

// Faults still open, by window case: a fault whose text holds one of these is not counted.
const std::map<std::string, std::vector<std::string>> &OpenFaults()
{
    static const std::map<std::string, std::vector<std::string>> open = {};
    return open;
}

std::vector<std::string> LookAt(TCustomForm &Form, const std::string &Name)
{
    const auto allowed = AllowedOverlaps().find(Name);
    FormLayout::TLayoutCheck check(allowed == AllowedOverlaps().end() ? FormLayout::TAllowedOverlaps{}
                                                                      : allowed->second);
    std::vector<std::string> faults = check.Faults(Form, Name);
    if (const auto open = OpenFaults().find(Name); open != OpenFaults().end())
        std::erase_if(faults, [&](const std::string &f) {
            return std::any_of(open->second.begin(), open->second.end(),
                               [&](const std::string &known) { return f.find(known) != std::string::npos; });
        });
    return faults;
}

class WindowLayout : public ::testing::TestWithParam<TWindowCase> {
protected:
    void Run()
    {
        ProgramEnvironment program;
        const TWindowCase &c = GetParam();
        if (c.Make) {
            std::unique_ptr<TCustomForm> form(c.Make(program.App()));
            ASSERT_TRUE(form);
            form->Show();
            QApplication::processEvents();
            ASSERT_TRUE(LayoutScale::LayoutFitted(*form));
            const auto faults = LookAt(*form, c.Name);
            EXPECT_TRUE(faults.empty()) << c.Name << ":" << CaptionFit::Joined(faults);
            form->Hide();
            return;
        }
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto *form = dynamic_cast<TCustomForm *>(TControl::FromHost(QApplication::activeModalWidget()));
            ASSERT_TRUE(form) << c.Name << " opened no modal window";
            EXPECT_TRUE(LayoutScale::LayoutFitted(*form));
            const auto faults = LookAt(*form, c.Name);
            EXPECT_TRUE(faults.empty()) << c.Name << ":" << CaptionFit::Joined(faults);
            // Grown to hold the editors nested deepest in its pages, the chart editor still fits
            // a laptop's screen of 1366 x 768 with its title bar.
            if (c.Name.rfind("ChartEditor", 0) == 0) {
                EXPECT_LE(form->Width(), 1366);
                EXPECT_LE(form->Height(), 768 - 30);
            }
            looked = true;
            form->SetModalResult(Dialogs::mrCancel);
        });
        c.OpenModal(program.App());
        EXPECT_TRUE(looked);
    }
};

TWindowCase Window(std::string Name, std::function<TCustomForm *(TApplication &)> Make)
{
    return {std::move(Name), std::move(Make), {}};
}

// The chart editor as a plot window opens it, on a chart of two line series named and
// filled as the plot against wavelength fills them (X values of their own, so that the
// data grid gives each series an X and a Y column under its title).
void OpenChartEditor(bool TreeMode)
{
    TChart chart(nullptr);
    chart.SetName("Chart1");
    chart.SetBounds(0, 0, 400, 300);
    for (const char *title : {"Isothermal", "Nonisothermal"}) {
        auto *series = new TLineSeries(&chart);
        series->SetParentChart(&chart);
        series->SetTitle(title);
        for (int i = 0; i < 5; ++i)
            series->AddPointXY(2.0 + 0.5 * i, 0.9 - 0.01 * i);
    }
    const std::unique_ptr<TChartEditor> editor(PlotEditing::NewChartEditor(nullptr));
    editor->TreeView = TreeMode;
    editor->SetChart(&chart);
    editor->Execute();
}

std::vector<TWindowCase> ProgramWindowCases()
{
    return {
        Window("MainWindow", [](TApplication &) { return FMain; }),
        Window("MaterialsWindow", [](TApplication &) { return FMaterials; }),
        Window("ResultsWindow", [](TApplication &) { return FResults; }),
        Window("FittingWindow", [](TApplication &) { return FFittingMain; }),
        Window("Plot3DWindow", [](TApplication &) { return FPlot3D; }),
        Window("AboutBox", [](TApplication &a) { return new TFAbout(&a); }),
        Window("RunWindow", [](TApplication &a) { return new TFCompute(&a); }),
        Window("InterpolationWindow", [](TApplication &a) { return new TFInterpolation3C(&a); }),
        Window("PlotAgainstWavelength", [](TApplication &a) { return new TFPlotAgainstWL(&a); }),
        Window("PlotAgainstViewingCondition", [](TApplication &a) { return new TFPlotAgainstVC(&a); }),
        Window("RegularViewingConditions", [](TApplication &) { return new TFRegularVC(FMain); }),
        Window("RegularWavelengths", [](TApplication &) { return new TFRegularW(FMain); }),
        Window("TargetingWindow", [](TApplication &a) { return new TFTargeting(&a); }),
        Window("RangeDelete", [](TApplication &a) { return new TFDeleteRecords(&a, FMaterials->cdsMaterials); }),
        Window("SeparateGraph", [](TApplication &a) { return new TFSeparateGraph(&a); }),
        Window("Coordinates3D", [](TApplication &a) { return new TFCoords3D(&a); }),
        Window("DHRAgainstIncidenceAngle", [](TApplication &a) { return new TFDHRIA(&a); }),
        Window("DHRAgainstWavelength", [](TApplication &a) { return new TFDHRWL(&a); }),
        Window("FittingMonitor", [](TApplication &a) { return new TFFittingMonitor(&a); }),
        Window("ModelBuilder", [](TApplication &a) { return new TFModelBuilder(&a); }),
        Window("Plot2D", [](TApplication &a) { return new TFPlot2D(&a); }),
        {"ChartEditorTabs", {}, [](TApplication &) { OpenChartEditor(false); }},
        {"ChartEditorTree", {}, [](TApplication &) { OpenChartEditor(true); }},
    };
}

// A readable test name from a file or class name.
std::string CaseName(const QString &Name)
{
    std::string s;
    for (const QChar ch : Name)
        if (ch.isLetterOrNumber())
            s += char(ch.unicode());
    return s;
}

// The class a form description makes: its first line reads "object Name: TClass".
std::string DescribedClass(const QString &Resource)
{
    QFile file(Resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).section(QLatin1Char(':'), 1).trimmed().toStdString();
}

TCustomForm *MakeRegistered(const std::string &Class, TApplication &App)
{
    TPersistent *made = Classes::CreateObject(Class, &App);
    if (auto *form = dynamic_cast<TCustomForm *>(made))
        return form;
    delete made;
    return nullptr;
}

// Every form description of the libraries whose class is registered, named after the
// description.
std::vector<TWindowCase> DescribedFormCases()
{
    RegisterAsTheProgram();
    std::vector<TWindowCase> cases;
    const QStringList names = QDir(QStringLiteral(":/forms")).entryList({QStringLiteral("*.vfm")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const std::string cls = DescribedClass(QStringLiteral(":/forms/") + name);
        const TClassEntry *entry = Classes::GetClass(cls);
        if (!entry || !entry->Meta || !entry->Meta->inherits(&TCustomForm::staticMetaObject))
            continue;
        cases.push_back(Window(CaseName(QFileInfo(name).completeBaseName()),
                               [cls](TApplication &a) { return MakeRegistered(cls, a); }));
    }
    return cases;
}

// Every registered form class that no form description makes: windows made in code.
std::vector<TWindowCase> RegisteredFormCases()
{
    RegisterAsTheProgram();
    std::set<std::string> described;
    for (const QString &name : QDir(QStringLiteral(":/forms")).entryList({QStringLiteral("*.vfm")}))
        if (const TClassEntry *entry = Classes::GetClass(DescribedClass(QStringLiteral(":/forms/") + name)))
            described.insert(entry->Name);
    std::vector<TWindowCase> cases;
    for (const std::string &cls : Classes::RegisteredClassNames()) {
        const TClassEntry *entry = Classes::GetClass(cls);
        if (!entry->Meta || !entry->Meta->inherits(&TCustomForm::staticMetaObject) || described.count(entry->Name)
            || entry->Name == "TForm")
            continue;
        cases.push_back(Window(entry->Name, [cls](TApplication &a) { return MakeRegistered(cls, a); }));
    }
    return cases;
}

const auto CaseNamed = [](const ::testing::TestParamInfo<TWindowCase> &info) { return info.param.Name; };

using ProgramWindowLayout = WindowLayout;
TEST_P(ProgramWindowLayout, ShowsEveryControlWhole) { Run(); }
INSTANTIATE_TEST_SUITE_P(Program, ProgramWindowLayout, ::testing::ValuesIn(ProgramWindowCases()), CaseNamed);

// Shrunk by the user as far as the window system lets them (the window system asks a
// window for a small size; a window with a least size gets that instead), every window the
// user can resize still shows each of its controls whole: it stops at the size its layout
// needs. A fixed dialog keeps its size.
using ProgramWindowShrunk = ::testing::TestWithParam<TWindowCase>;
TEST_P(ProgramWindowShrunk, StopsWhereItsControlsStillShow)
{
    ProgramEnvironment program;
    const TWindowCase &c = GetParam();
    std::unique_ptr<TCustomForm> form(c.Make(program.App()));
    ASSERT_TRUE(form);
    form->Show();
    QApplication::processEvents();
    const QSize shown = form->Host()->size();
    form->Host()->resize(240, 180);
    QApplication::processEvents();
    const QSize shrunk = form->Host()->size();
    if (form->BorderStyle() != Forms::bsSizeable && form->BorderStyle() != Forms::bsSizeToolWin) {
        EXPECT_EQ(shrunk, shown) << c.Name << " is a fixed window";
    } else {
        EXPECT_LT(shrunk.width() * shrunk.height(), shown.width() * shown.height())
            << c.Name << " could not be made smaller at all";
        const auto faults = LookAt(*form, c.Name);
        EXPECT_TRUE(faults.empty()) << c.Name << " shrunk to " << shrunk.width() << "x" << shrunk.height() << ":"
                                    << CaptionFit::Joined(faults);
    }
    form->Hide();
}

std::vector<TWindowCase> MadeWindowCases()
{
    std::vector<TWindowCase> made;
    for (TWindowCase &c : ProgramWindowCases())
        if (c.Make)
            made.push_back(std::move(c));
    return made;
}
INSTANTIATE_TEST_SUITE_P(Program, ProgramWindowShrunk, ::testing::ValuesIn(MadeWindowCases()), CaseNamed);

// The form descriptions in a few suites, so that they run side by side.
using ChartFormLayoutAToL = WindowLayout;
TEST_P(ChartFormLayoutAToL, ShowsEveryControlWhole) { Run(); }
using ChartFormLayoutMToZ = WindowLayout;
TEST_P(ChartFormLayoutMToZ, ShowsEveryControlWhole) { Run(); }
using ChartFormClassLayout = WindowLayout;
TEST_P(ChartFormClassLayout, ShowsEveryControlWhole) { Run(); }

std::vector<TWindowCase> DescribedCasesBetween(char From, char To)
{
    std::vector<TWindowCase> picked;
    for (TWindowCase &c : DescribedFormCases()) {
        // "TeeXyzEdit" sorts by the letter after "Tee".
        const char key = c.Name.size() > 3 && c.Name.rfind("Tee", 0) == 0 ? c.Name[3] : c.Name[0];
        if (key >= From && key <= To)
            picked.push_back(std::move(c));
    }
    return picked;
}

INSTANTIATE_TEST_SUITE_P(Described, ChartFormLayoutAToL, ::testing::ValuesIn(DescribedCasesBetween('A', 'L')), CaseNamed);
INSTANTIATE_TEST_SUITE_P(Described, ChartFormLayoutMToZ, ::testing::ValuesIn(DescribedCasesBetween('M', 'Z')), CaseNamed);
INSTANTIATE_TEST_SUITE_P(Registered, ChartFormClassLayout, ::testing::ValuesIn(RegisteredFormCases()), CaseNamed);

} // namespace
