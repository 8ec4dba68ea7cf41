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
#include "platform/TypInfo.h"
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
    // Keyed by the case's name in TWindowCase. Each entry would hold pairs of component names, and
    // the overlap check tries a pair in both orders, so one pair per overlap is enough. An unnamed
    // control compares as an empty name, so a pair with an empty half would match every unnamed
    // control of that window. With the map empty, every overlap the check finds is reported.
    static const std::map<std::string, FormLayout::TAllowedOverlaps> allowed = {};
    return allowed;
}

// The program's windows and the libraries' editors as the program sees them: its folders,
// its long-lived windows, the chart kinds it registers, and every window fitted to its font
// as it is first shown.
class ProgramEnvironment {
public:
    // Valid as long as this object lives. The cases pass it to their window's maker, which mostly
    // takes it as the owner.
    TApplication &App() { return program_.App(); }

private:
    // Every prompt is answered with OK or Cancel: windows opened without the data their
    // buttons need may say so, which is not what is looked at here.
    TAnsweringDialogs dialogs_;
    // Declared after dialogs_, so it is made second and destroyed first: a prompt raised while the
    // long-lived windows are built or torn down still finds the answering dialogs in place. The
    // tag goes into the folder's name together with the process id, so test processes running side
    // by side have folders of their own, while cases within one process reuse the same folder one
    // after another, emptied at the start of each.
    TFittedProgram program_{"layout"};
};

// Puts the chart classes, tools, selector, series kinds and plot editing parts into the class
// registry. The lists of form cases call it before they look up a class, since a class not yet
// registered would drop out of the list without a word. GoogleTest asks for those lists while it
// registers the tests, before a fixture or a ProgramEnvironment exists. Three lists are built that
// way, so these registrations run three times in a process and have to bear being repeated.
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
    // Serves as the test's name and as the key into AllowedOverlaps, OpenFaults and the Window
    // column of kDescribedControls. GoogleTest wants it made of ASCII letters, digits and
    // underscores and unique within its suite. Renaming a case therefore means renaming its key in
    // those tables too: a key left behind simply stops matching.
    std::string Name;
    // Empty for a modal case, which is how Run tells the two kinds apart. The caller takes
    // ownership of the window returned, even when it is one of the long-lived windows. It may
    // return null, which the tests report as a failure.
    std::function<TCustomForm *(TApplication &)> Make;
    // Looked at when Make is empty. It is expected to block until its window closes, because Run
    // inspects the window from a timer that fires inside the modal event loop.
    std::function<void(TApplication &)> OpenModal;
};

// Faults still open, by window case: a fault whose text holds one of these is not counted.
const std::map<std::string, std::vector<std::string>> &OpenFaults()
{
    // Texts are matched as parts of a fault's message, so a short one excuses more: the name of a
    // control excuses whatever is reported with that name in it, while a text with coordinates in
    // it holds only as long as the layout measures the same. An empty text is found in every
    // message and would silence the whole window.
    static const std::map<std::string, std::vector<std::string>> open = {};
    return open;
}

// Runs the layout check over one shown window and returns the faults that count, as messages. The
// window has to be visible and already laid out, since the check skips hidden controls and
// compares actual pixel bounds. It turns the pages of the window's page controls on its way. Name
// does three jobs here: it picks the allowed overlaps, it picks the open faults and it labels the
// messages.
std::vector<std::string> LookAt(TCustomForm &Form, const std::string &Name)
{
    // A case without an entry gets an empty set of allowed overlaps, so leaving a window out of
    // the table means the strictest check.
    const auto allowed = AllowedOverlaps().find(Name);
    // A new check for each look: it remembers which control it has reported for which kind of
    // fault and gathers its messages across calls, so a shared one would carry the faults of one
    // window into the next and hold back repeats.
    FormLayout::TLayoutCheck check(allowed == AllowedOverlaps().end() ? FormLayout::TAllowedOverlaps{}
                                                                      : allowed->second);
    std::vector<std::string> faults = check.Faults(Form, Name);
    // Filtering comes after the whole check, on the finished messages, so an open fault hides
    // nothing but the messages it matches; other faults of the same control are still returned.
    if (const auto open = OpenFaults().find(Name); open != OpenFaults().end())
        std::erase_if(faults, [&](const std::string &f) {
            // One matching text is enough to drop a fault. With a known text of "overlaps", for
            // instance, a message "A (0,0 10x10) overlaps B (5,0 10x10)" is erased, while one that
            // says "lies outside" stays.
            return std::any_of(open->second.begin(), open->second.end(),
                               [&](const std::string &known) { return f.find(known) != std::string::npos; });
        });
    return faults;
}

// The fixture behind the four suites that look at a window's layout. It holds nothing between
// cases: Run makes its own ProgramEnvironment as a local, so each case starts with newly made
// windows and folders, and a window changed by one case cannot affect the next.
class WindowLayout : public ::testing::TestWithParam<TWindowCase> {
protected:
    // Takes one of two paths. With Make it owns the window, shows it without blocking and looks at
    // it directly. Without Make it queues the look on a timer, then calls code that does not
    // return until the window is closed. Both paths ask the same two questions, whether the layout
    // was fitted to the font and whether LookAt finds faults. It returns void, as the ASSERT
    // macros need.
    void Run()
    {
        // Declared before the window, so it outlives it: the form is freed while its owner, be it
        // the application or the main window, still exists. It also switches window fitting on,
        // which has to happen before the window is first shown.
        ProgramEnvironment program;
        const TWindowCase &c = GetParam();
        if (c.Make) {
            // Takes over whatever Make returns. For the cases that return a global such as FMain,
            // the long-lived window is freed here, ahead of the application and of the
            // environment's own clean-up. Make runs only now, so those globals are read after the
            // environment has created the windows.
            std::unique_ptr<TCustomForm> form(c.Make(program.App()));
            // MakeRegistered gives null for a class that does not produce a form; the case then
            // ends here instead of calling through a null pointer.
            ASSERT_TRUE(form);
            form->Show();
            // Show leaves resize, layout and paint events in the queue. They are handled here so
            // that the bounds read below are the ones a user would see, not those of a half laid
            // out window.
            QApplication::processEvents();
            // A window that was not fitted would be measured with its designed sizes against this
            // machine's font, and its faults would say nothing about the program. So this one
            // stops the case, while the faults below are only reported.
            ASSERT_TRUE(LayoutScale::LayoutFitted(*form));
            const auto faults = LookAt(*form, c.Name);
            // The list is joined into the message, so one run names every fault of the window
            // instead of the first one found.
            EXPECT_TRUE(faults.empty()) << c.Name << ":" << CaptionFit::Joined(faults);
            form->Hide();
            return;
        }
        // Set by the timer's function once it has been through its checks. It is a local captured
        // by reference, which works because this function waits in OpenModal while the timer's
        // function runs.
        bool looked = false;
        // Has to be queued before OpenModal is called, for nothing after that call runs until the
        // window is gone. A delay of zero means the function runs as soon as an event loop turns,
        // and the next loop to turn is expected to be the modal window's own, when the window is
        // already up.
        QTimer::singleShot(0, [&] {
            // The running code made the window and keeps it to itself, so it is found through Qt:
            // the active modal widget is mapped back to the control it hosts. The cast gives null
            // when that control is not a form.
            auto *form = dynamic_cast<TCustomForm *>(TControl::FromHost(QApplication::activeModalWidget()));
            // An ASSERT leaves only the function it stands in, here the timer's. The case is not
            // ended by it, but looked stays false, so the expectation after OpenModal fails as
            // well.
            ASSERT_TRUE(form) << c.Name << " opened no modal window";
            // Expected rather than asserted, unlike in the other path: leaving early here would
            // skip the closing of the window below and keep OpenModal waiting.
            EXPECT_TRUE(LayoutScale::LayoutFitted(*form));
            const auto faults = LookAt(*form, c.Name);
            EXPECT_TRUE(faults.empty()) << c.Name << ":" << CaptionFit::Joined(faults);
            // Grown to hold the editors nested deepest in its pages, the chart editor still fits
            // a laptop's screen of 1366 x 768 with its title bar.
            if (c.Name.rfind("ChartEditor", 0) == 0) {
                EXPECT_LE(form->Width(), 1366);
                // The title bar is drawn by the window system outside the form's own height, so 30
                // pixels are set aside for it: 768 - 30 leaves 738 for the form.
                EXPECT_LE(form->Height(), 768 - 30);
            }
            looked = true;
            // Ends the modal loop, so that OpenModal returns. Without it the case would hang, as
            // nobody is there to press a button. It comes last because the window may be hidden or
            // freed as soon as the loop ends, and it uses the cancel result so that the code that
            // opened the window takes no changes from it.
            form->SetModalResult(Dialogs::mrCancel);
        });
        // Blocks here. The function queued above runs during this call, and its failures are
        // recorded against this same case.
        c.OpenModal(program.App());
        // Guards against a pass without a look: if the program's code returned without opening a
        // modal loop, none of the checks in the timer's function would have run.
        EXPECT_TRUE(looked);
    }
};

// Builds the non-modal kind of case. OpenModal is left empty and Make filled, which is what Run
// and MadeWindowCases go by. Both arguments are taken by value and moved on, so a caller may pass
// temporaries.
TWindowCase Window(std::string Name, std::function<TCustomForm *(TApplication &)> Make)
{
    return {std::move(Name), std::move(Make), {}};
}

// The chart editor as a plot window opens it, on a chart of two line series named and
// filled as the plot against wavelength fills them (X values of their own, so that the
// data grid gives each series an X and a Y column under its title).
void OpenChartEditor(bool TreeMode)
{
    // On the stack and without an owner, so its lifetime is this function's. That is enough,
    // because Execute does not return until the editor has been closed. The editor is declared
    // later and is therefore destroyed first, while the chart it points to still exists.
    TChart chart(nullptr);
    chart.SetName("Chart1");
    chart.SetBounds(0, 0, 400, 300);
    // Two titles of different length, both to be shown whole: the data grid writes a series' title
    // in the header of that series' first column, and the layout check compares the title's width
    // with that column.
    for (const char *title : {"Isothermal", "Nonisothermal"}) {
        // Made with the chart as its owner and not deleted here. Being owned is not the same as
        // being drawn, hence the separate call that sets the parent chart.
        auto *series = new TLineSeries(&chart);
        series->SetParentChart(&chart);
        series->SetTitle(title);
        // Five points for each series, from (2.0, 0.90) and (2.5, 0.89) to (4.0, 0.86). Both
        // series get the same points, since the layout depends on the titles and on the columns,
        // not on the shape of the curves.
        for (int i = 0; i < 5; ++i)
            series->AddPointXY(2.0 + 0.5 * i, 0.9 - 0.01 * i);
    }
    // Obtained from the program's own factory instead of being built here, so that the editor has
    // the settings the plot windows give it. No owner is passed, so the unique_ptr is what frees
    // it.
    const std::unique_ptr<TChartEditor> editor(PlotEditing::NewChartEditor(nullptr));
    // Chosen before Execute, which opens the window: the two cases differ in this flag alone, one
    // showing the editor with tabs and the other with its tree.
    editor->TreeView = TreeMode;
    editor->SetChart(&chart);
    // Opens the editor and waits. The function Run has queued looks at it meanwhile and cancels
    // it, and only then does control come back here.
    editor->Execute();
}

// The program's windows as cases, each with a maker in place of a window. The list is built before
// any window exists, so the makers that return FMain, FMaterials and the other globals must read
// them when called; a pointer stored here would be taken too early. The remaining windows are
// created anew with the application or the main window as owner. The two chart editor cases fill
// in OpenModal instead of Make and so stay out of MadeWindowCases.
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

// ---- What each program window's description names ----------------------------------------

// Every component the window owns, and those they own in turn.
void OwnedComponents(const TComponent &Owner, std::vector<TComponent *> &Into)
{
    // Walks the tree of owners depth first, putting a component ahead of those it owns. That order
    // matters to DescribedComponent, which takes the first match: for a window that owns A and B,
    // with A owning A1, the list reads A, A1, B. The owner itself is not included. Into is added
    // to, not cleared, so a caller starts with an empty vector. The pointers stay owned by the
    // window and are good only while it lives.
    for (int i = 0; i < Owner.ComponentCount(); ++i) {
        Into.push_back(Owner.Components(i));
        OwnedComponents(*Owner.Components(i), Into);
    }
}

// A property by its path through sub-objects ("Constraints.MinWidth"), as text; a list of
// lines reads as its lines joined by "|". Empty with Found false when there is no such
// property.
std::string PropertyText(TObject *Object, const std::string &Path, bool &Found)
{
    // Cleared at the start, so a caller may reuse its variable and every early return counts as
    // not found. Found is what tells a property that reads as an empty text from one that does not
    // exist, since the text returned is empty in both cases.
    Found = false;
    std::string rest = Path;
    while (Object) {
        // Takes the path one name at a time. For "Constraints.MinWidth" the dot is at 11, so the
        // first pass takes "Constraints", steps into that object and leaves "MinWidth"; the second
        // pass finds no dot, takes the whole rest and reads it. Without a dot substr gets npos as
        // its length, which means up to the end.
        const auto dot = rest.find('.');
        const std::string name = rest.substr(0, dot);
        // Checked at each step of the path, ahead of the reads below, which are then made only for
        // a property the object publishes.
        if (!TypInfo::IsPublishedProp(Object, name))
            return {};
        // No dot left means this name is the property asked for. Names before the last one are
        // only stepped through.
        if (dot == std::string::npos) {
            Found = true;
            // An object property has no plain text of its own, so a list of strings is spelled out
            // here. An object that is not a list, or a list property that is null, fails the cast
            // and is left to the general reading below.
            if (TypInfo::PropType(Object, name) == TypInfo::TTypeKind::tkClass) {
                if (auto *lines = dynamic_cast<TStrings *>(TypInfo::GetObjectProp(Object, name))) {
                    std::string joined;
                    // The bar goes before every line but the first: "Isothermal" and
                    // "Nonisothermal" read "Isothermal|Nonisothermal". An empty list gives an
                    // empty text with Found true. Bars inside a line are not escaped, so a line
                    // that holds one reads as two.
                    for (int i = 0; i < lines->Count(); ++i)
                        joined += (i ? "|" : "") + lines->Strings(i);
                    return joined;
                }
            }
            return TypInfo::GetPropText(Object, name);
        }
        // Steps into the sub-object. If it is null the loop ends and the property counts as
        // missing, the same as a name that is not published. The order of the two lines is free,
        // but both must happen before the next pass, or the name and the object would no longer
        // belong together.
        Object = TypInfo::GetObjectProp(Object, name);
        rest = rest.substr(dot + 1);
    }
    // Reached when the path led to a null object, or when null was passed in.
    return {};
}

// What each program window's description names: in window Window, the control Control (its
// component name; "caption:" and a text for a label or button known by its caption; empty for
// the window itself) is of class Class or of a class derived from it, and its property
// Property (a path through sub-objects; a list's lines joined by "|") reads Value (">=" and a
// number for a least value). A row without a property names the class alone.
struct TDescribedControl {
    // Pointers to string literals, with an empty literal for "not given". Null is not allowed: the
    // test reads the first character of Control and Property to see whether they are empty, and
    // makes strings of the others.
    const char *Window, *Control, *Class, *Property, *Value;
};

// Rows of a window may stand in any order, and a control may have several, one for each property.
// A row is used by the case whose name equals its Window, so a name that matches no case leaves
// the row unread. Values are compared as exact text, trailing blanks and accelerator marks
// included. In the escaped characters the literal is closed after each escape, because a hex
// escape takes in every hex digit that follows it and would otherwise depend on the next letter of
// the caption.
const TDescribedControl kDescribedControls[] = {
    {"RunWindow", "", "TForm", "Caption", "VELMORA: Monte Carlo Modeling"},
    {"RunWindow", "", "TForm", "BorderStyle", "bsDialog"},
    {"RunWindow", "", "TForm", "Position", "poScreenCenter"},
    {"RunWindow", "caption:Number of Rays:   ", "TRzLabel", "", ""},
    {"RunWindow", "dbcbNRays", "TRzDBComboBox", "Items", "10|100|1,000|10,000|100,000|1,000,000|10,000,000|100,000,000|1,000,000,000"},
    {"RunWindow", "dbcbNRays", "TRzDBComboBox", "DropDownCount", "9"},
    {"RunWindow", "dbcbNRays", "TRzDBComboBox", "Hint", "Number of rays to be traced"},
    {"RunWindow", "cbAutoClose", "TRzCheckBox", "Checked", "True"},
    {"RunWindow", "mProgress", "TRzMemo", "ReadOnly", "True"},
    {"RunWindow", "caption:Viewing Conditions: ", "TRzLabel", "", ""},
    {"RunWindow", "lblVC", "TRzLabel", "", ""},
    {"RunWindow", "caption:Wavelength #: ", "TRzLabel", "", ""},
    {"RunWindow", "lblWL", "TRzLabel", "", ""},
    {"RunWindow", "caption:Ray Tracing Progress: ", "TRzLabel", "", ""},
    {"RunWindow", "pbPercentage", "TRzProgressStatus", "ShowPercent", "True"},
    {"RunWindow", "pbVC", "TRzProgressStatus", "ShowPercent", "True"},
    {"RunWindow", "pbWL", "TRzProgressStatus", "ShowPercent", "True"},
    {"RunWindow", "spnwl", "TRzStatusPane", "", ""},
    {"RunWindow", "spnt", "TRzStatusPane", "", ""},
    {"RunWindow", "spnv", "TRzStatusPane", "", ""},
    {"RunWindow", "btnRun", "TRzBitBtn", "Caption", "Run"},
    {"RunWindow", "btnRun", "TRzBitBtn", "Hint", "Start Monte Carlo ray tracing"},
    {"RunWindow", "btnStop", "TRzBitBtn", "Caption", "Stop"},
    {"RunWindow", "btnStop", "TRzBitBtn", "Hint", "Interrupt Monte Carlo ray tracing"},
    {"RunWindow", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"RunWindow", "btnClose", "TRzBitBtn", "Hint", "Close window"},
    {"TargetingWindow", "", "TForm", "Caption", "VELMORA: Targeting"},
    {"TargetingWindow", "pc", "TRzPageControl", "", ""},
    {"TargetingWindow", "tsYZ", "TRzTabSheet", "Caption", "YZ"},
    {"TargetingWindow", "tsXZ", "TRzTabSheet", "Caption", "XZ"},
    {"TargetingWindow", "chYZ", "TChart", "", ""},
    {"TargetingWindow", "chXZ", "TChart", "", ""},
    {"TargetingWindow", "ediVC", "TRzSpinEdit", "Min", "1"},
    {"TargetingWindow", "edNR", "TRzComboBox", "Items", "100|1000|10000|100000"},
    {"TargetingWindow", "edNR", "TRzComboBox", "Text", "1000"},
    {"TargetingWindow", "btnCopyGraph", "TRzBitBtn", "Caption", "Copy Graph"},
    {"TargetingWindow", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"TargetingWindow", "spVC", "TRzStatusPane", "", ""},
    {"TargetingWindow", "spnv", "TRzStatusPane", "", ""},
    {"TargetingWindow", "sbWarning", "TRzStatusBar", "Visible", "False"},
    {"TargetingWindow", "spWarning", "TRzStatusPane", "Caption", "OUT OF CAVITY APERTURE"},
    {"InterpolationWindow", "", "TForm", "Caption", "VELMORA: Spectral Interpolation"},
    {"InterpolationWindow", "", "TForm", "Position", "poScreenCenter"},
    {"InterpolationWindow", "", "TForm", "Constraints.MinWidth", ">=790"},
    {"InterpolationWindow", "", "TForm", "Constraints.MinHeight", ">=450"},
    {"InterpolationWindow", "chSPR", "TChart", "", ""},
    {"InterpolationWindow", "comboIsf", "TRzComboBox", "Items", "Bottom|Cylindrical Part|Diaphragm"},
    {"InterpolationWindow", "comboIsf", "TRzComboBox", "Hint", "Select Surface #"},
    {"InterpolationWindow", "btnEditGraph", "TRzBitBtn", "Hint", "Open Graph Editor"},
    {"InterpolationWindow", "btnSaveData", "TRzBitBtn", "Hint", "Save graph data in text file"},
    {"InterpolationWindow", "btnCopyGraph", "TRzBitBtn", "Hint", "Copy bitmap to clipboard"},
    {"InterpolationWindow", "btnSaveGraph", "TRzBitBtn", "Hint", "Save image in *.bmp file"},
    {"InterpolationWindow", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"InterpolationWindow", "spDB", "TRzStatusPane", "", ""},
    {"InterpolationWindow", "spInterp", "TRzStatusPane", "", ""},
    {"InterpolationWindow", "ce", "TChartEditor", "Title", "Edit Graph"},
    {"InterpolationWindow", "ce", "TChartEditor", "Options", "[ceTitle]"},
    {"InterpolationWindow", "ce", "TChartEditor", "HideTabs", "[cetGeneral,cetPaging,cetWalls,cet3D,cetExportNative,cetTools]"},
    {"ResultsWindow", "", "TForm", "Caption", "VELMORA: RESULTS Database"},
    {"ResultsWindow", "lblFind", "TRzLabel", "Caption", "Find by Name: "},
    {"ResultsWindow", "edFind", "TRzEdit", "", ""},
    {"ResultsWindow", "rgSort", "TRzRadioGroup", "Caption", "Sort by"},
    {"ResultsWindow", "rgSort", "TRzRadioGroup", "Items", "Dataset Name|Modeling Start Time"},
    {"ResultsWindow", "rgSort", "TRzRadioGroup", "ItemIndex", "1"},
    {"ResultsWindow", "rgSort", "TRzRadioGroup", "Hint", "Sort Results by One of Three Key Fields"},
    {"ResultsWindow", "grdResults", "TRzDBGrid", "ReadOnly", "True"},
    {"ResultsWindow", "gbComments", "TRzGroupBox", "Caption", "Comments"},
    {"ResultsWindow", "dbmResults", "TRzDBMemo", "DataField", "Rem"},
    {"ResultsWindow", "navResults", "TDBNavigator", "", ""},
    {"ResultsWindow", "btnErase", "TRzBitBtn", "Hint", "Delete multiple records"},
    {"ResultsWindow", "pnlRight", "TRzPanel", "Caption", "DATABASE IS EMPTY"},
    {"ResultsWindow", "pcRight", "TRzPageControl", "", ""},
    {"ResultsWindow", "tsResults", "TRzTabSheet", "Caption", "Results"},
    {"ResultsWindow", "grdSEERT", "TRzDBGrid", "ReadOnly", "True"},
    {"ResultsWindow", "btnSave", "TRzBitBtn", "Hint", "Save results in text file"},
    {"ResultsWindow", "btnAgainstWL", "TRzBitBtn", "Caption", "Plot vs. WL"},
    {"ResultsWindow", "btnAgainstWL", "TRzBitBtn", "Hint", "Plot effective emissivities and radiance temperatures against wavelength"},
    {"ResultsWindow", "btnAgainstVC", "TRzBitBtn", "Caption", "Plot vs. VC"},
    {"ResultsWindow", "btnAgainstVC", "TRzBitBtn", "Hint", "Plot effective emissivities and radiance temperatures against viewomg conditions variable parameter"},
    {"ResultsWindow", "tsReport", "TRzTabSheet", "Caption", "Report"},
    {"ResultsWindow", "dbmReport", "TRzDBMemo", "DataField", "Report"},
    {"ResultsWindow", "cbReadOnly", "TRzCheckBox", "Caption", "Read Only"},
    {"ResultsWindow", "cbReadOnly", "TRzCheckBox", "Checked", "True"},
    {"ResultsWindow", "cbReadOnly", "TRzCheckBox", "Hint", "Uncheck to edit"},
    {"ResultsWindow", "btnSaveReport", "TRzBitBtn", "Hint", "Save report in text file"},
    {"ResultsWindow", "btnClose", "TRzBitBtn", "Hint", "Close window"},
    {"ResultsWindow", "spVC", "TRzStatusPane", "", ""},
    {"ResultsWindow", "spnwl", "TRzStatusPane", "", ""},
    {"ResultsWindow", "spntd", "TRzStatusPane", "", ""},
    {"ResultsWindow", "spnv", "TRzStatusPane", "", ""},
    {"ResultsWindow", "spNRays", "TRzStatusPane", "", ""},
    {"ResultsWindow", "spClock", "TRzClockStatus", "Format", "mm/dd/yyyy hh:nn:ss"},
    {"MainWindow", "", "TCustomForm", "Caption", "VELMORA: Effective Emissivity of a Cylindrical Cavity with an Inclined Bottom *** 3C Model of Reflection"},
    {"MainWindow", "lblFind", "TRzLabel", "Caption", "Find by Dataset &Name: "},
    {"MainWindow", "edFind", "TRzEdit", "", ""},
    {"MainWindow", "rgSortBy", "TRzRadioGroup", "Caption", "Sort by"},
    {"MainWindow", "rgSortBy", "TRzRadioGroup", "Items", "Material Name|Date and Time"},
    {"MainWindow", "rgSortBy", "TRzRadioGroup", "ItemIndex", "1"},
    {"MainWindow", "grDatasets", "TRzDBGrid", "", ""},
    {"MainWindow", "navDatasets", "TDBNavigator", "", ""},
    {"MainWindow", "spDatasets", "TRzStatusPane", "", ""},
    {"MainWindow", "lblComments", "TRzLabel", "Caption", "Commen&ts:"},
    {"MainWindow", "dbmRem", "TRzDBMemo", "DataField", "Rem"},
    {"MainWindow", "btnLoadIds", "TRzBitBtn", "Caption", "Loa&d from *.ids"},
    {"MainWindow", "btnSaveIds", "TRzBitBtn", "Caption", "&Save in *.ids"},
    {"MainWindow", "btnClone", "TRzBitBtn", "Caption", "C&lone"},
    {"MainWindow", "btnErase", "TRzBitBtn", "Caption", "&Erase"},
    {"MainWindow", "btnCompute", "TRzBitBtn", "Caption", "&Compute"},
    {"MainWindow", "btnExit", "TRzBitBtn", "Caption", "Exit"},
    {"MainWindow", "btnAbout", "TRzBitBtn", "Caption", "&About"},
    {"MainWindow", "btnResults", "TRzBitBtn", "Caption", "&RESULTS"},
    {"MainWindow", "btnMaterials", "TRzBitBtn", "Caption", "&MATERIALS"},
    {"MainWindow", "btnFitting", "TRzBitBtn", "Caption", "&FITTING"},
    {"MainWindow", "btnModelBuilder", "TRzBitBtn", "Caption", "BRDF Model &Builder"},
    {"MainWindow", "spCavityBounds", "TRzStatusPane", "", ""},
    {"MainWindow", "spClock", "TRzClockStatus", "Format", "mm/dd/yyyy hh:nn:ss"},
    {"MainWindow", "lblEmpty", "TRzLabel", "Caption", "DATABASE IS EMPTY"},
    {"MainWindow", "pcMain", "TRzPageControl", "", ""},
    {"MainWindow", "tsCavity", "TRzTabSheet", "Caption", "Cavity"},
    {"MainWindow", "tsTemperatures", "TRzTabSheet", "Caption", "Temperatures"},
    {"MainWindow", "tsViewingConditions", "TRzTabSheet", "Caption", "Viewing Conditions"},
    {"MainWindow", "tsWavelengths", "TRzTabSheet", "Caption", "Wavelengths"},
    {"MainWindow", "gbCylPart", "TRzGroupBox", "Caption", "Cylindrical Part"},
    {"MainWindow", "caption:Radius: ", "TRzLabel", "", ""},
    {"MainWindow", "dbeR", "TRzDBEdit", "DataField", "R"},
    {"MainWindow", "caption:Length: ", "TRzLabel", "", ""},
    {"MainWindow", "dbeLength", "TRzDBEdit", "DataField", "Length"},
    {"MainWindow", "dbeMaterialCylPart", "TRzDBEdit", "ReadOnly", "True"},
    {"MainWindow", "dbeDTCylPart", "TRzDBEdit", "ReadOnly", "True"},
    {"MainWindow", "caption:Record Creation Time: ", "TRzLabel", "", ""},
    {"MainWindow", "btnAssignCylPart", "TRzBitBtn", "Caption", "Assign"},
    {"MainWindow", "gbBottom", "TRzGroupBox", "Caption", "Bottom"},
    {"MainWindow", "caption:Inclination Angle (\xC2" "\xB0" "): ", "TRzLabel", "", ""},
    {"MainWindow", "dbeAngle", "TRzDBEdit", "DataField", "Angle"},
    {"MainWindow", "dbeMaterialBottom", "TRzDBEdit", "ReadOnly", "True"},
    {"MainWindow", "btnAssignBottom", "TRzBitBtn", "Caption", "Assign"},
    {"MainWindow", "gbDiaphragm", "TRzGroupBox", "Caption", "Diaphragm"},
    {"MainWindow", "caption:Aperture Radius: ", "TRzLabel", "", ""},
    {"MainWindow", "dbeRA", "TRzDBEdit", "DataField", "RA"},
    {"MainWindow", "dbeMaterialDiaphragm", "TRzDBEdit", "ReadOnly", "True"},
    {"MainWindow", "btnAssignDiaphragm", "TRzBitBtn", "Caption", "Assign"},
    {"MainWindow", "dbcbBaffled", "TRzDBCheckBox", "Caption", "Baffled Cavity"},
    {"MainWindow", "dbcbBaffled", "TRzDBCheckBox", "DataField", "Baffled"},
    {"MainWindow", "dbcbBaffled", "TRzDBCheckBox", "ValueChecked", "True"},
    {"MainWindow", "dbcbBaffled", "TRzDBCheckBox", "ValueUnchecked", "False"},
    {"MainWindow", "btnDrawCavity", "TRzBitBtn", "Caption", "Draw Cavity"},
    {"MainWindow", "btnAssignAll", "TRzBitBtn", "Caption", "Assign Material to All Surfaces"},
    {"MainWindow", "pcSection", "TRzPageControl", "", ""},
    {"MainWindow", "tsYZ", "TRzTabSheet", "Caption", "YZ"},
    {"MainWindow", "tsXZ", "TRzTabSheet", "Caption", "XZ"},
    {"MainWindow", "chYZ", "TChart", "", ""},
    {"MainWindow", "chXZ", "TChart", "", ""},
    {"MainWindow", "urlYZ", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"MainWindow", "urlXZ", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"MainWindow", "rgNTD", "TRzDBRadioGroup", "Caption", "Cavity Surface"},
    {"MainWindow", "rgNTD", "TRzDBRadioGroup", "Items", "Isothermal|Nonisothermal"},
    {"MainWindow", "rgNTD", "TRzDBRadioGroup", "DataField", "NTD"},
    {"MainWindow", "caption:Reference Temperature (K): ", "TRzLabel", "", ""},
    {"MainWindow", "dbeTRef", "TRzDBEdit", "DataField", "TRef"},
    {"MainWindow", "caption:Background Temperature (K): ", "TRzLabel", "", ""},
    {"MainWindow", "dbeTBg", "TRzDBEdit", "DataField", "TBg"},
    {"MainWindow", "pcTemperatures", "TRzPageControl", "", ""},
    {"MainWindow", "tsPoints", "TRzTabSheet", "Caption", "Points"},
    {"MainWindow", "tsTemperatureChart", "TRzTabSheet", "Caption", "Temperatures"},
    {"MainWindow", "chPoints", "TChart", "", ""},
    {"MainWindow", "chTemperatures", "TChart", "", ""},
    {"MainWindow", "urlPoints", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"MainWindow", "urlTemperatures", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"MainWindow", "tbPoint", "TTrackBar", "Min", "0"},
    {"MainWindow", "tbPoint", "TTrackBar", "Max", "1000000000"},
    {"MainWindow", "tbPoint", "TTrackBar", "PageSize", "10000"},
    {"MainWindow", "gbTemperaturePoints", "TRzGroupBox", "Caption", "Temperature Points"},
    {"MainWindow", "gbNewPoint", "TRzGroupBox", "Caption", "New Point"},
    {"MainWindow", "edXi", "TRzEdit", "ReadOnly", "True"},
    {"MainWindow", "edZ", "TRzEdit", "ReadOnly", "True"},
    {"MainWindow", "btnAddPoint", "TRzBitBtn", "Caption", "Add Point"},
    {"MainWindow", "btnAddNodes", "TRzBitBtn", "Caption", "Add Nodes"},
    {"MainWindow", "grTD", "TRzDBGrid", "", ""},
    {"MainWindow", "navTD", "TDBNavigator", "", ""},
    {"MainWindow", "spTD", "TRzStatusPane", "", ""},
    {"MainWindow", "btnLoadTD", "TRzBitBtn", "Caption", "Load"},
    {"MainWindow", "btnSaveTD", "TRzBitBtn", "Caption", "Save"},
    {"MainWindow", "btnEraseT", "TRzBitBtn", "Caption", "Erase Temperatures"},
    {"MainWindow", "btnEraseTD", "TRzBitBtn", "Caption", "Erase"},
    {"MainWindow", "rgViewIndex", "TRzDBRadioGroup", "Items", "Normal|Conical|Integrated"},
    {"MainWindow", "rgViewIndex", "TRzDBRadioGroup", "DataField", "ViewIndex"},
    {"MainWindow", "pcVC", "TRzPageControl", "", ""},
    {"MainWindow", "tsNormal", "TRzTabSheet", "TabVisible", "False"},
    {"MainWindow", "tsConical", "TRzTabSheet", "TabVisible", "False"},
    {"MainWindow", "tsIntegrated", "TRzTabSheet", "TabVisible", "False"},
    {"MainWindow", "pcVCPicture", "TRzPageControl", "", ""},
    {"MainWindow", "tsPictureNormal", "TRzTabSheet", "TabVisible", "False"},
    {"MainWindow", "grNormal", "TRzDBGrid", "", ""},
    {"MainWindow", "grConical", "TRzDBGrid", "", ""},
    {"MainWindow", "grIntegrated", "TRzDBGrid", "", ""},
    {"MainWindow", "btnLoadVC", "TRzBitBtn", "Caption", "Load"},
    {"MainWindow", "btnSaveVC", "TRzBitBtn", "Caption", "Save"},
    {"MainWindow", "btnRegularVC", "TRzBitBtn", "Caption", "Regular"},
    {"MainWindow", "btnEraseVC", "TRzBitBtn", "Caption", "Erase"},
    {"MainWindow", "btnTargeting", "TRzBitBtn", "Caption", "Targeting"},
    {"MainWindow", "btnRegularWL", "TRzBitBtn", "Caption", "Regular"},
    {"MainWindow", "btnLoadWL", "TRzBitBtn", "Caption", "Load"},
    {"MainWindow", "btnSaveWL", "TRzBitBtn", "Caption", "Save"},
    {"MainWindow", "btnEraseWL", "TRzBitBtn", "Caption", "Erase"},
    {"MainWindow", "btnInterpolate", "TRzBitBtn", "Caption", "Interpolate"},
    {"MainWindow", "grWL", "TRzDBGrid", "", ""},
    {"MainWindow", "spWL", "TRzStatusPane", "", ""},
    {"AboutBox", "", "TForm", "Caption", "About VELMORA"},
    {"AboutBox", "", "TForm", "BorderStyle", "bsNone"},
    {"AboutBox", "lblProduct", "TRzLabel", "Caption", "VELMORA"},
    {"AboutBox", "lblVersion", "TRzLabel", "Caption", "Version 3.1"},
    {"AboutBox", "lblDescription", "TRzLabel", "Caption", "Effective Emissivity of a Cylindrical Cavity with a Flat Inclined bottom"},
    {"AboutBox", "urlSite", "TRzURLLabel", "", ""},
    {"RegularViewingConditions", "", "TForm", "Caption", "VELMORA: Regular Normal viewing conditions"},
    {"RegularViewingConditions", "", "TForm", "BorderStyle", "bsDialog"},
    {"RegularViewingConditions", "spKind", "TRzStatusPane", "Caption", "Normal viewing conditions"},
    {"RegularViewingConditions", "rgVariables", "TRzRadioGroup", "Caption", "Variables"},
    {"RegularViewingConditions", "rgVariables", "TRzRadioGroup", "Items", "XB|YB|RB"},
    {"RegularViewingConditions", "rgVariables", "TRzRadioGroup", "ItemIndex", "1"},
    {"RegularViewingConditions", "gbParam1", "TRzGroupBox", "Caption", "XB"},
    {"RegularViewingConditions", "gbParam2", "TRzGroupBox", "Caption", "YB"},
    {"RegularViewingConditions", "gbParam3", "TRzGroupBox", "Caption", "RB"},
    {"RegularViewingConditions", "gbParam4", "TRzGroupBox", "Visible", "False"},
    {"RegularViewingConditions", "edMin2", "TRzEdit", "", ""},
    {"RegularViewingConditions", "edMax2", "TRzEdit", "", ""},
    {"RegularViewingConditions", "edN2", "TRzEdit", "Text", "2"},
    {"RegularViewingConditions", "cbErase", "TRzCheckBox", "Caption", "Erase Existing Viewing Conditions"},
    {"RegularViewingConditions", "cbErase", "TRzCheckBox", "Checked", "True"},
    {"RegularViewingConditions", "btnOK", "TRzBitBtn", "Caption", "OK"},
    {"RegularViewingConditions", "btnCancel", "TRzBitBtn", "Caption", "Cancel"},
    {"RegularWavelengths", "", "TForm", "Caption", "VELMORA: Regular Wavelength Set"},
    {"RegularWavelengths", "", "TForm", "BorderStyle", "bsDialog"},
    {"RegularWavelengths", "spDataset", "TRzStatusPane", "", ""},
    {"RegularWavelengths", "caption:Min. (\xC2" "\xB5" "m): ", "TRzLabel", "", ""},
    {"RegularWavelengths", "edMin", "TRzEdit", "", ""},
    {"RegularWavelengths", "caption:Max. (\xC2" "\xB5" "m): ", "TRzLabel", "", ""},
    {"RegularWavelengths", "edMax", "TRzEdit", "", ""},
    {"RegularWavelengths", "rgSpecify", "TRzRadioGroup", "Caption", "Specify"},
    {"RegularWavelengths", "rgSpecify", "TRzRadioGroup", "Items", "Number of Wavelengths|Step in \xC2" "\xB5" "m"},
    {"RegularWavelengths", "rgSpecify", "TRzRadioGroup", "ItemIndex", "0"},
    {"RegularWavelengths", "pcSpecify", "TRzPageControl", "", ""},
    {"RegularWavelengths", "tsNumber", "TRzTabSheet", "TabVisible", "False"},
    {"RegularWavelengths", "tsStep", "TRzTabSheet", "TabVisible", "False"},
    {"RegularWavelengths", "caption:Number of Wavelengths: ", "TRzLabel", "", ""},
    {"RegularWavelengths", "seNumber", "TRzSpinEdit", "Min", "2"},
    {"RegularWavelengths", "seNumber", "TRzSpinEdit", "Max", "501"},
    {"RegularWavelengths", "seNumber", "TRzSpinEdit", "Value", "2"},
    {"RegularWavelengths", "caption:Step in \xC2" "\xB5" "m: ", "TRzLabel", "", ""},
    {"RegularWavelengths", "edStep", "TRzEdit", "", ""},
    {"RegularWavelengths", "cbClear", "TRzCheckBox", "Caption", "Clear Existing Wavelength Set"},
    {"RegularWavelengths", "cbClear", "TRzCheckBox", "Checked", "True"},
    {"RegularWavelengths", "btnOK", "TRzBitBtn", "Caption", "OK"},
    {"RegularWavelengths", "btnCancel", "TRzBitBtn", "Caption", "Cancel"},
    {"PlotAgainstWavelength", "", "TForm", "Caption", "VELMORA: Dependences on Wavelength"},
    {"PlotAgainstWavelength", "pc", "TRzPageControl", "", ""},
    {"PlotAgainstWavelength", "tsEE", "TRzTabSheet", "Caption", "Effective Emissivity"},
    {"PlotAgainstWavelength", "tsRT", "TRzTabSheet", "Caption", "Radiance Temperarure"},
    {"PlotAgainstWavelength", "chEE", "TChart", "", ""},
    {"PlotAgainstWavelength", "chRT", "TChart", "", ""},
    {"PlotAgainstWavelength", "lblVC", "TRzLabel", "Caption", "Viewing Conditions #:"},
    {"PlotAgainstWavelength", "seVC", "TRzSpinEdit", "Min", "1"},
    {"PlotAgainstWavelength", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"PlotAgainstWavelength", "btnEditGraph", "TRzBitBtn", "Caption", "Edit Graph"},
    {"PlotAgainstWavelength", "btnSaveData", "TRzBitBtn", "Caption", "Save Data"},
    {"PlotAgainstWavelength", "btnSaveGraph", "TRzBitBtn", "Caption", "Save Graph"},
    {"PlotAgainstWavelength", "btnCopyGraph", "TRzBitBtn", "Caption", "Copy Graph"},
    {"PlotAgainstWavelength", "spKind", "TRzStatusPane", "", ""},
    {"PlotAgainstWavelength", "spCount", "TRzStatusPane", "", ""},
    {"PlotAgainstWavelength", "ce", "TChartEditor", "Title", "Edit Graph"},
    {"PlotAgainstWavelength", "ce", "TChartEditor", "Options", "[ceTitle]"},
    {"PlotAgainstWavelength", "ce", "TChartEditor", "HideTabs", "[cetGeneral,cetPaging,cetWalls,cet3D,cetExportNative,cetTools]"},
    {"PlotAgainstViewingCondition", "", "TForm", "Caption", "VELMORA: Dependences on Viewing Conditions Parameter"},
    {"PlotAgainstViewingCondition", "tsEE", "TRzTabSheet", "Caption", "Effective Emissivity"},
    {"PlotAgainstViewingCondition", "tsRT", "TRzTabSheet", "Caption", "Radiance Temperarure"},
    {"PlotAgainstViewingCondition", "chEE", "TChart", "", ""},
    {"PlotAgainstViewingCondition", "chRT", "TChart", "", ""},
    {"PlotAgainstViewingCondition", "lblWL", "TRzLabel", "Caption", "Wavelength # "},
    {"PlotAgainstViewingCondition", "seWL", "TRzSpinEdit", "Min", "1"},
    {"PlotAgainstViewingCondition", "lblParam", "TRzLabel", "Caption", "Viewing Conditions Variable Parameter: "},
    {"PlotAgainstViewingCondition", "cbParam", "TRzComboBox", "Style", "csDropDownList"},
    {"PlotAgainstViewingCondition", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"PlotAgainstViewingCondition", "btnEditGraph", "TRzBitBtn", "Caption", "Edit Graph"},
    {"PlotAgainstViewingCondition", "btnSaveData", "TRzBitBtn", "Caption", "Save Data"},
    {"PlotAgainstViewingCondition", "btnSaveGraph", "TRzBitBtn", "Caption", "Save Graph"},
    {"PlotAgainstViewingCondition", "btnCopyGraph", "TRzBitBtn", "Caption", "Copy Graph"},
    {"PlotAgainstViewingCondition", "spKind", "TRzStatusPane", "", ""},
    {"PlotAgainstViewingCondition", "spCount", "TRzStatusPane", "", ""},
    {"PlotAgainstViewingCondition", "ce", "TChartEditor", "Title", "Edit Graph"},
    {"SeparateGraph", "", "TForm", "Caption", "VELMORA: 2D Graph"},
    {"SeparateGraph", "", "TForm", "BorderStyle", "bsSizeable"},
    {"SeparateGraph", "ch", "TChart", "", ""},
    {"SeparateGraph", "btnClose", "TRzBitBtn", "Caption", "&Close"},
    {"SeparateGraph", "btnSaveData", "TRzBitBtn", "Caption", "Save Data"},
    {"SeparateGraph", "btnSaveGraph", "TRzBitBtn", "Caption", "Save Graph"},
    {"SeparateGraph", "btnEditGraph", "TRzBitBtn", "Caption", "Edit Graph"},
    {"SeparateGraph", "btnCopyGraph", "TRzBitBtn", "Caption", "Copy Graph"},
    {"SeparateGraph", "cbLog", "TRzCheckBox", "Caption", "Logarithmic Scale for Vertical Axis"},
    {"SeparateGraph", "spText", "TRzStatusPane", "", ""},
    {"SeparateGraph", "spClock", "TRzClockStatus", "Format", "mm/dd/yyyy hh:nn:ss"},
    {"RangeDelete", "", "TForm", "BorderStyle", "bsDialog"},
    {"RangeDelete", "rgRecords", "TRzRadioGroup", "Items", "From First to Current|From Current to Last|All|From ... to ..."},
    {"RangeDelete", "rgRecords", "TRzRadioGroup", "ItemIndex", "2"},
    {"RangeDelete", "caption:From # ", "TRzLabel", "", ""},
    {"RangeDelete", "seFrom", "TRzSpinEdit", "IntegersOnly", "True"},
    {"RangeDelete", "seFrom", "TRzSpinEdit", "AllowKeyEdit", "True"},
    {"RangeDelete", "seFrom", "TRzSpinEdit", "Min", "1"},
    {"RangeDelete", "caption:To # ", "TRzLabel", "", ""},
    {"RangeDelete", "seTo", "TRzSpinEdit", "IntegersOnly", "True"},
    {"RangeDelete", "seTo", "TRzSpinEdit", "AllowKeyEdit", "True"},
    {"RangeDelete", "spTotal", "TRzStatusPane", "", ""},
    {"RangeDelete", "btnOK", "TRzBitBtn", "Caption", "OK"},
    {"RangeDelete", "btnCancel", "TRzBitBtn", "Caption", "Cancel"},
    {"ModelBuilder", "", "TForm", "Caption", "VELMORA: 3C BRDF Model Builder"},
    {"ModelBuilder", "edKD", "TRzSpinEdit", "Min", "0"},
    {"ModelBuilder", "edKD", "TRzSpinEdit", "Max", "1"},
    {"ModelBuilder", "edKD", "TRzSpinEdit", "Increment", "0.001"},
    {"ModelBuilder", "edKD", "TRzSpinEdit", "Value", "0.3"},
    {"ModelBuilder", "edKD", "TRzSpinEdit", "Decimals", "6"},
    {"ModelBuilder", "edKD", "TRzSpinEdit", "AllowKeyEdit", "True"},
    {"ModelBuilder", "edRD", "TRzSpinEdit", "Max", "1"},
    {"ModelBuilder", "edRD", "TRzSpinEdit", "Increment", "0.001"},
    {"ModelBuilder", "edRD", "TRzSpinEdit", "Value", "0.1"},
    {"ModelBuilder", "edRD", "TRzSpinEdit", "Decimals", "6"},
    {"ModelBuilder", "edKS", "TRzSpinEdit", "Increment", "0.001"},
    {"ModelBuilder", "edKS", "TRzSpinEdit", "Value", "0.0005"},
    {"ModelBuilder", "edKS", "TRzSpinEdit", "Decimals", "6"},
    {"ModelBuilder", "edRS", "TRzSpinEdit", "Increment", "0.001"},
    {"ModelBuilder", "edRS", "TRzSpinEdit", "Value", "0.015"},
    {"ModelBuilder", "edRS", "TRzSpinEdit", "Decimals", "6"},
    {"ModelBuilder", "edSigmaS", "TRzSpinEdit", "Min", "0.0001"},
    {"ModelBuilder", "edSigmaS", "TRzSpinEdit", "Max", "0.01"},
    {"ModelBuilder", "edSigmaS", "TRzSpinEdit", "Increment", "0.0001"},
    {"ModelBuilder", "edSigmaS", "TRzSpinEdit", "Value", "0.01"},
    {"ModelBuilder", "edKG", "TRzSpinEdit", "Increment", "0.001"},
    {"ModelBuilder", "edKG", "TRzSpinEdit", "Value", "0.6995"},
    {"ModelBuilder", "edKG", "TRzSpinEdit", "Decimals", "6"},
    {"ModelBuilder", "edRG", "TRzSpinEdit", "Increment", "0.0001"},
    {"ModelBuilder", "edRG", "TRzSpinEdit", "Value", "0.02"},
    {"ModelBuilder", "edRG", "TRzSpinEdit", "Decimals", "6"},
    {"ModelBuilder", "edSigmaG", "TRzSpinEdit", "Min", "0.01"},
    {"ModelBuilder", "edSigmaG", "TRzSpinEdit", "Max", "1"},
    {"ModelBuilder", "edSigmaG", "TRzSpinEdit", "Increment", "0.0001"},
    {"ModelBuilder", "edSigmaG", "TRzSpinEdit", "Value", "0.1"},
    {"ModelBuilder", "lblAngRes", "TRzLabel", "Caption", "Angular Resolution (\xC2" "\xB0" "):"},
    {"ModelBuilder", "edAngRes", "TRzSpinEdit", "Min", "0.01"},
    {"ModelBuilder", "edAngRes", "TRzSpinEdit", "Max", "10"},
    {"ModelBuilder", "edAngRes", "TRzSpinEdit", "Increment", "0.01"},
    {"ModelBuilder", "edAngRes", "TRzSpinEdit", "Value", "1"},
    {"ModelBuilder", "rgPlotFor", "TRzRadioGroup", "Caption", "Plot For"},
    {"ModelBuilder", "rgPlotFor", "TRzRadioGroup", "Items", "Variable Incidence Angle|Multiple Incidence Angles"},
    {"ModelBuilder", "rgPlotFor", "TRzRadioGroup", "ItemIndex", "0"},
    {"ModelBuilder", "lblIA", "TRzLabel", "Caption", "Incidence Angle (\xC2" "\xB0" "): "},
    {"ModelBuilder", "edIA", "TRzSpinEdit", "Min", "0"},
    {"ModelBuilder", "edIA", "TRzSpinEdit", "Max", "89"},
    {"ModelBuilder", "edIA", "TRzSpinEdit", "Value", "0"},
    {"ModelBuilder", "cbInteractive", "TRzCheckBox", "Caption", "Interactive Plot"},
    {"ModelBuilder", "cbInteractive", "TRzCheckBox", "Checked", "True"},
    {"ModelBuilder", "lblNIA", "TRzLabel", "Caption", "Number: "},
    {"ModelBuilder", "edNIA", "TRzSpinEdit", "Min", "1"},
    {"ModelBuilder", "edNIA", "TRzSpinEdit", "Max", "6"},
    {"ModelBuilder", "edNIA", "TRzSpinEdit", "Value", "6"},
    {"ModelBuilder", "lblIAMin", "TRzLabel", "Caption", "Min. (\xC2" "\xB0" "): "},
    {"ModelBuilder", "edIAMin", "TRzSpinEdit", "Max", "89.99"},
    {"ModelBuilder", "edIAMin", "TRzSpinEdit", "Increment", "0.1"},
    {"ModelBuilder", "edIAMin", "TRzSpinEdit", "Value", "0"},
    {"ModelBuilder", "lblIAMax", "TRzLabel", "Caption", "Max. (\xC2" "\xB0" "): "},
    {"ModelBuilder", "edIAMax", "TRzSpinEdit", "Max", "89.99"},
    {"ModelBuilder", "edIAMax", "TRzSpinEdit", "Increment", "0.1"},
    {"ModelBuilder", "edIAMax", "TRzSpinEdit", "Value", "75"},
    {"ModelBuilder", "btnRefresh", "TRzBitBtn", "Hint", "Re-plot 2D BRDF"},
    {"ModelBuilder", "pcPlotFor", "TRzPageControl", "", ""},
    {"ModelBuilder", "tsPlotVariable", "TRzTabSheet", "TabVisible", "False"},
    {"ModelBuilder", "tsPlotMultiple", "TRzTabSheet", "TabVisible", "False"},
    {"ModelBuilder", "pcCurves", "TRzPageControl", "", ""},
    {"ModelBuilder", "tsVariable", "TRzTabSheet", "TabVisible", "False"},
    {"ModelBuilder", "tsMultiple", "TRzTabSheet", "TabVisible", "False"},
    {"ModelBuilder", "ch2DVariable", "TChart", "", ""},
    {"ModelBuilder", "ch2DMultiple", "TChart", "", ""},
    {"ModelBuilder", "cbLogVariable", "TRzCheckBox", "Caption", "Logarithmic Scale"},
    {"ModelBuilder", "cbLogMultiple", "TRzCheckBox", "Caption", "Logarithmic Scale"},
    {"ModelBuilder", "spNVA", "TRzStatusPane", "", ""},
    {"ModelBuilder", "spNIA", "TRzStatusPane", "", ""},
    {"ModelBuilder", "spClock", "TRzClockStatus", "Format", "mm/dd/yyyy hh:nn:ss"},
    {"ModelBuilder", "tsSplitting", "TRzTabSheet", "Caption", "  Spectral DHR Splitting"},
    {"ModelBuilder", "lblIA0", "TRzLabel", "Caption", "Incidence Angle, IA (\xC2" "\xB0" "): "},
    {"ModelBuilder", "edIA0", "TRzEdit", "Text", "0"},
    {"ModelBuilder", "btnLoad", "TRzBitBtn", "Caption", "Load"},
    {"ModelBuilder", "btnCompute", "TRzBitBtn", "Caption", "Compute"},
    {"ModelBuilder", "btnStop", "TRzBitBtn", "Caption", "Stop"},
    {"ModelBuilder", "btnSaveTable", "TRzBitBtn", "Caption", "Save Table"},
    {"ModelBuilder", "btnErase", "TRzBitBtn", "Caption", "Erase"},
    {"ModelBuilder", "pbSplitting", "TRzProgressBar", "", ""},
    {"ModelBuilder", "navSDHR", "TDBNavigator", "", ""},
    {"ModelBuilder", "dbsgSDHR", "TRzDBGrid", "", ""},
    {"ModelBuilder", "tsSDHR", "TRzTabSheet", "Caption", "   Spectral DHRs   "},
    {"ModelBuilder", "tsPartial", "TRzTabSheet", "Caption", "   Spectral Partial Reflectances"},
    {"ModelBuilder", "chSDHR", "TChart", "", ""},
    {"ModelBuilder", "chPartial", "TChart", "", ""},
    {"ModelBuilder", "urlSDHR", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"ModelBuilder", "urlPartial", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"DHRAgainstWavelength", "", "TForm", "Caption", "VELMORA: Dependence of DHR on Wavelength"},
    {"DHRAgainstWavelength", "lblIA", "TRzLabel", "Caption", "Incidence Angle (\xC2" "\xB0" "):"},
    {"DHRAgainstWavelength", "edIA", "TRzSpinEdit", "Min", "0"},
    {"DHRAgainstWavelength", "edIA", "TRzSpinEdit", "Max", "89.99999999999"},
    {"DHRAgainstWavelength", "edIA", "TRzSpinEdit", "Decimals", "4"},
    {"DHRAgainstWavelength", "chDHR", "TChart", "", ""},
    {"DHRAgainstWavelength", "dbgDHR", "TRzDBGrid", "", ""},
    {"DHRAgainstWavelength", "navDHR", "TDBNavigator", "", ""},
    {"DHRAgainstWavelength", "btnRun", "TRzBitBtn", "Caption", "Run"},
    {"DHRAgainstWavelength", "btnStop", "TRzBitBtn", "Enabled", "False"},
    {"DHRAgainstWavelength", "btnSave", "TRzBitBtn", "Enabled", "False"},
    {"DHRAgainstWavelength", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"DHRAgainstWavelength", "spClock", "TRzClockStatus", "Format", "mm/dd/yyyy hh:nn:ss"},
    {"DHRAgainstIncidenceAngle", "", "TForm", "Caption", "VELMORA: Dependence of DHR on Incidence Angle"},
    {"DHRAgainstIncidenceAngle", "edNumber", "TRzSpinEdit", "Min", "1"},
    {"DHRAgainstIncidenceAngle", "edNumber", "TRzSpinEdit", "Max", "9001"},
    {"DHRAgainstIncidenceAngle", "chDHR", "TChart", "", ""},
    {"DHRAgainstIncidenceAngle", "dbgDHR", "TRzDBGrid", "", ""},
    {"DHRAgainstIncidenceAngle", "navDHR", "TDBNavigator", "", ""},
    {"DHRAgainstIncidenceAngle", "btnRun", "TRzBitBtn", "Caption", "Run"},
    {"DHRAgainstIncidenceAngle", "btnStop", "TRzBitBtn", "Enabled", "False"},
    {"DHRAgainstIncidenceAngle", "btnSave", "TRzBitBtn", "Enabled", "False"},
    {"DHRAgainstIncidenceAngle", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"DHRAgainstIncidenceAngle", "spClock", "TRzClockStatus", "Format", "mm/dd/yyyy hh:nn:ss"},
    {"Plot2D", "", "TForm", "Caption", "VELMORA: 2D (in-plane) BRDF"},
    {"Plot2D", "lblAngRes", "TRzLabel", "Caption", "Angular Resolution (\xC2" "\xB0" "):"},
    {"Plot2D", "edAngRes", "TRzSpinEdit", "Min", "0.01"},
    {"Plot2D", "edAngRes", "TRzSpinEdit", "Max", "10"},
    {"Plot2D", "edAngRes", "TRzSpinEdit", "Decimals", "2"},
    {"Plot2D", "edAngRes", "TRzSpinEdit", "Increment", "0.01"},
    {"Plot2D", "edAngRes", "TRzSpinEdit", "Value", "1"},
    {"Plot2D", "lblIA", "TRzLabel", "Caption", "Incidence Angle (\xC2" "\xB0" "): "},
    {"Plot2D", "edIA", "TRzSpinEdit", "Min", "0"},
    {"Plot2D", "edIA", "TRzSpinEdit", "Max", "89"},
    {"Plot2D", "edIA", "TRzSpinEdit", "Decimals", "2"},
    {"Plot2D", "edIA", "TRzSpinEdit", "Value", "0"},
    {"Plot2D", "lblNIA", "TRzLabel", "Caption", "Number: "},
    {"Plot2D", "edNIA", "TRzSpinEdit", "Min", "1"},
    {"Plot2D", "edNIA", "TRzSpinEdit", "Max", "6"},
    {"Plot2D", "edNIA", "TRzSpinEdit", "Value", "6"},
    {"Plot2D", "lblIAMin", "TRzLabel", "Caption", "Min. (\xC2" "\xB0" "): "},
    {"Plot2D", "edIAMin", "TRzSpinEdit", "Max", "89.99"},
    {"Plot2D", "edIAMin", "TRzSpinEdit", "Value", "0"},
    {"Plot2D", "lblIAMax", "TRzLabel", "Caption", "Max. (\xC2" "\xB0" "): "},
    {"Plot2D", "edIAMax", "TRzSpinEdit", "Max", "89.99"},
    {"Plot2D", "edIAMax", "TRzSpinEdit", "Value", "75"},
    {"Plot2D", "ch2DVariable", "TChart", "", ""},
    {"Plot2D", "ch2DMultiple", "TChart", "", ""},
    {"Plot2D", "tsCoordinates", "TRzTabSheet", "Caption", "   Coordinates   "},
    {"Plot2D", "lblAzimuth", "TRzLabel", "Caption", "AZIMUTH OF THE INCIDENCE DIRECTION IS EQUAL TO 180\xC2" "\xB0"},
    {"Plot2D", "cbLogVariable", "TRzCheckBox", "Caption", "Logarithmic Scale"},
    {"Plot2D", "cbLogMultiple", "TRzCheckBox", "Caption", "Logarithmic Scale"},
    {"Plot2D", "spClock", "TRzClockStatus", "Format", "mm/dd/yyyy hh:nn:ss"},
    {"Plot2D", "ce", "TChartEditor", "Title", "Edit Graph"},
    {"MaterialsWindow", "", "TForm", "Caption", "VELMORA: MATERIALS Database"},
    {"MaterialsWindow", "dbgMaterials", "TRzDBGrid", "", ""},
    {"MaterialsWindow", "navMaterials", "TDBNavigator", "", ""},
    {"MaterialsWindow", "rgSortBy", "TRzRadioGroup", "Caption", "Sort by"},
    {"MaterialsWindow", "rgSortBy", "TRzRadioGroup", "Items", "Date and Time|Material Name"},
    {"MaterialsWindow", "lblFind", "TRzLabel", "Caption", "Find by Material Name: "},
    {"MaterialsWindow", "edFind", "TRzEdit", "", ""},
    {"MaterialsWindow", "dbmRem", "TRzDBMemo", "DataField", "Rem"},
    {"MaterialsWindow", "dbeKD", "TRzDBEdit", "DataField", "KD"},
    {"MaterialsWindow", "dbeKS", "TRzDBEdit", "DataField", "KS"},
    {"MaterialsWindow", "dbeKG", "TRzDBEdit", "DataField", "KG"},
    {"MaterialsWindow", "dbeSigmaS", "TRzDBEdit", "DataField", "SigmaS"},
    {"MaterialsWindow", "dbeSigmaG", "TRzDBEdit", "DataField", "SigmaG"},
    {"MaterialsWindow", "chR", "TChart", "", ""},
    {"MaterialsWindow", "dbgSpectral", "TRzDBGrid", "", ""},
    {"MaterialsWindow", "navSpectral", "TDBNavigator", "", ""},
    {"MaterialsWindow", "sbMaterials", "TRzStatusBar", "ShowSizeGrip", "False"},
    {"MaterialsWindow", "sbSpectral", "TRzStatusBar", "ShowSizeGrip", "False"},
    {"MaterialsWindow", "btnSelect", "TRzBitBtn", "Caption", "Select"},
    {"MaterialsWindow", "btnLoad3C", "TRzBitBtn", "Caption", "Load from *.3C"},
    {"MaterialsWindow", "btnSave3C", "TRzBitBtn", "Caption", "Save as *.3C"},
    {"MaterialsWindow", "btnClone", "TRzBitBtn", "Caption", "Clone"},
    {"MaterialsWindow", "btnErase", "TRzBitBtn", "Caption", "Erase"},
    {"MaterialsWindow", "btnLoadSPR", "TRzBitBtn", "Caption", "Load"},
    {"MaterialsWindow", "btnSaveSPR", "TRzBitBtn", "Caption", "Save"},
    {"MaterialsWindow", "btnEraseSPR", "TRzBitBtn", "Caption", "Erase"},
    {"MaterialsWindow", "btnModelBuilder", "TRzBitBtn", "Caption", "BRDF Model Builder"},
    {"MaterialsWindow", "btnPlotDHRIA", "TRzBitBtn", "Caption", "Plot DHR vs. IA"},
    {"MaterialsWindow", "btnPlotDHRWL", "TRzBitBtn", "Caption", "Plot DHR vs. WL"},
    {"MaterialsWindow", "btnPlot2D", "TRzBitBtn", "Caption", "Plot 2D BRDF"},
    {"MaterialsWindow", "btnPlot3D", "TRzBitBtn", "Caption", "Plot 3D BRDF"},
    {"MaterialsWindow", "urlShowInSeparateWindow", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"MaterialsWindow", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"MaterialsWindow", "pnlBase", "TRzPanel", "Caption", "Database is Empty"},
    {"FittingWindow", "", "TForm", "Caption", "VELMORA: FITTING Database *** BRDF Fitting and Spectral DHR Splitting"},
    {"FittingWindow", "", "TForm", "Position", "poScreenCenter"},
    {"FittingWindow", "caption:Find: ", "TRzLabel", "", ""},
    {"FittingWindow", "edFind", "TRzEdit", "", ""},
    {"FittingWindow", "rgSort", "TRzRadioGroup", "Caption", "Sort by"},
    {"FittingWindow", "rgSort", "TRzRadioGroup", "Items", "Dataset Name|Record Creation Time|Fitting Finish Time"},
    {"FittingWindow", "rgSort", "TRzRadioGroup", "ItemIndex", "2"},
    {"FittingWindow", "dbg3C", "TRzDBGrid", "", ""},
    {"FittingWindow", "nav3C", "TDBNavigator", "", ""},
    {"FittingWindow", "gbRem", "TRzGroupBox", "Caption", "   Comments"},
    {"FittingWindow", "dbmRem", "TRzDBMemo", "DataField", "Rem"},
    {"FittingWindow", "btnDeleteMultipleRecords", "TRzBitBtn", "Caption", "Erase"},
    {"FittingWindow", "btnPlot3D", "TRzBitBtn", "Caption", "Plot 3D BRDF"},
    {"FittingWindow", "btnDHRIA", "TRzBitBtn", "Caption", "Plot DHR vs. IA"},
    {"FittingWindow", "btnDHRWL", "TRzBitBtn", "Caption", "Plot DHR vs. WL"},
    {"FittingWindow", "btnPlot2D", "TRzBitBtn", "Caption", "Plot 2D BRDF"},
    {"FittingWindow", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"FittingWindow", "btnNewFit", "TRzBitBtn", "Caption", "Fit"},
    {"FittingWindow", "btnExport", "TRzBitBtn", "Caption", "Export to MATERIALS DB"},
    {"FittingWindow", "btnSave3C", "TRzBitBtn", "Caption", "Save"},
    {"FittingWindow", "spClock", "TRzClockStatus", "Format", "mm/dd/yyyy hh:nn:ss"},
    {"FittingWindow", "pnlBase", "TRzPanel", "Caption", "DATABASE IS EMPTY"},
    {"FittingWindow", "pcFit", "TRzPageControl", "", ""},
    {"FittingWindow", "tsFitting", "TRzTabSheet", "Caption", "   BRDF Fitting     "},
    {"FittingWindow", "tsBRDFs", "TRzTabSheet", "Caption", "   BRDFs   "},
    {"FittingWindow", "chBRDFs", "TChart", "", ""},
    {"FittingWindow", "urlChBRDFs", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"FittingWindow", "dbcbLogBRDF", "TRzDBCheckBox", "Caption", "Logarithmic BRDF Scale"},
    {"FittingWindow", "dbcbLogBRDF", "TRzDBCheckBox", "DataField", "LogScale"},
    {"FittingWindow", "tsResiduals", "TRzTabSheet", "Caption", "   Residuals   "},
    {"FittingWindow", "chResiduals", "TChart", "", ""},
    {"FittingWindow", "urlResiduals", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"FittingWindow", "dbgAngles", "TRzDBGrid", "", ""},
    {"FittingWindow", "dbgBRDF", "TRzDBGrid", "ReadOnly", "True"},
    {"FittingWindow", "btnLoadBRDF", "TRzBitBtn", "Caption", "Load Single BRDF"},
    {"FittingWindow", "btnLoadBRDFMatrix", "TRzBitBtn", "Caption", "Load BRDF Matrix"},
    {"FittingWindow", "btnSaveBRDFs", "TRzBitBtn", "Caption", "Save"},
    {"FittingWindow", "btnEraseFitting", "TRzBitBtn", "Caption", "Erase Fitting Results"},
    {"FittingWindow", "gbFitted", "TRzGroupBox", "Caption", "Fitted Parameters"},
    {"FittingWindow", "dbeKD", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeRD", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeDHR_D", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeKS", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeRS", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeSigmaS", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeKG", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeRG", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeSigmaG", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "gbSettings", "TRzGroupBox", "Caption", "Settings"},
    {"FittingWindow", "dbeStagnationLength", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeLimitingSwarmContraction", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeNRestarts", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "edMetric", "TRzEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeObjF", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "dbeFittingDuration", "TRzDBEdit", "ReadOnly", "True"},
    {"FittingWindow", "tsSplitting", "TRzTabSheet", "Caption", "   Spectral DHR Splitting   "},
    {"FittingWindow", "caption:Incidence Angle, IA (\xC2" "\xB0" "): ", "TRzLabel", "", ""},
    {"FittingWindow", "edIA0", "TRzDBEdit", "DataField", "IA0"},
    {"FittingWindow", "tsSDHR", "TRzTabSheet", "Caption", "   Spectral DHRs   "},
    {"FittingWindow", "chSDHR", "TChart", "", ""},
    {"FittingWindow", "urlSDHR", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"FittingWindow", "tsR", "TRzTabSheet", "Caption", "   Spectral Partial Reflectances   "},
    {"FittingWindow", "chR", "TChart", "", ""},
    {"FittingWindow", "urlR", "TRzURLLabel", "Caption", "Show in Separate Window"},
    {"FittingWindow", "dbsgSDHR", "TRzDBGrid", "", ""},
    {"FittingWindow", "btnLoadSDHR", "TRzBitBtn", "Caption", "Load"},
    {"FittingWindow", "btnEraseSDHR", "TRzBitBtn", "Caption", "Erase"},
    {"FittingWindow", "btnStop", "TRzBitBtn", "Caption", "Stop"},
    {"FittingWindow", "btnCompute", "TRzBitBtn", "Caption", "Compute"},
    {"FittingWindow", "btnSaveTable", "TRzBitBtn", "Caption", "Save Table"},
    {"FittingWindow", "pbSDHR", "TRzProgressBar", "", ""},
    {"FittingWindow", "spSpectral", "TRzStatusPane", "", ""},
    {"FittingWindow", "tsReport", "TRzTabSheet", "Caption", "Report"},
    {"FittingWindow", "dbmReport", "TRzDBMemo", "DataField", "Report"},
    {"FittingWindow", "dbmReport", "TRzDBMemo", "ReadOnly", "True"},
    {"FittingWindow", "cbReadOnly", "TRzCheckBox", "Caption", "Read Only"},
    {"FittingWindow", "cbReadOnly", "TRzCheckBox", "Checked", "True"},
    {"FittingWindow", "btnSave", "TRzBitBtn", "Caption", "Save"},
    {"FittingMonitor", "", "TForm", "Caption", "VELMORA: BRDF Fitting Monitor"},
    {"FittingMonitor", "caption:Material Name: ", "TRzLabel", "", ""},
    {"FittingMonitor", "caption:Time of Record Creation: ", "TRzLabel", "", ""},
    {"FittingMonitor", "caption:Time of Fitting Start: ", "TRzLabel", "", ""},
    {"FittingMonitor", "edFittingStartDT", "TRzEdit", "", ""},
    {"FittingMonitor", "gbSettings", "TRzGroupBox", "Caption", "Settings"},
    {"FittingMonitor", "rgMetric", "TRzRadioGroup", "Caption", "Metric"},
    {"FittingMonitor", "rgMetric", "TRzRadioGroup", "Items", "C (Rel.)|L2"},
    {"FittingMonitor", "caption:Number of Restarts: ", "TRzLabel", "", ""},
    {"FittingMonitor", "seRestarts", "TRzSpinEdit", "Min", "1"},
    {"FittingMonitor", "seRestarts", "TRzSpinEdit", "Max", "100"},
    {"FittingMonitor", "gbRestart", "TRzGroupBox", "Caption", "Restart Criteria"},
    {"FittingMonitor", "caption:Swarm Contraction: ", "TRzLabel", "", ""},
    {"FittingMonitor", "cbContraction", "TRzComboBox", "Style", "csDropDownList"},
    {"FittingMonitor", "cbContraction", "TRzComboBox", "Items", "1e-2|1e-3|1e-4|1e-5|1e-6|1e-7|1e-8|1e-9"},
    {"FittingMonitor", "caption:Stagnation Length: ", "TRzLabel", "", ""},
    {"FittingMonitor", "seStagnation", "TRzSpinEdit", "Min", "0"},
    {"FittingMonitor", "seStagnation", "TRzSpinEdit", "Max", "1"},
    {"FittingMonitor", "seStagnation", "TRzSpinEdit", "Increment", "0.01"},
    {"FittingMonitor", "seStagnation", "TRzSpinEdit", "Decimals", "4"},
    {"FittingMonitor", "gbCurrent", "TRzGroupBox", "Caption", "Current Values"},
    {"FittingMonitor", "caption:Objective Function:", "TRzLabel", "", ""},
    {"FittingMonitor", "edObjF", "TRzEdit", "ReadOnly", "True"},
    {"FittingMonitor", "caption:Iteration #: ", "TRzLabel", "", ""},
    {"FittingMonitor", "edIter", "TRzEdit", "ReadOnly", "True"},
    {"FittingMonitor", "caption:Successful Iterations: ", "TRzLabel", "", ""},
    {"FittingMonitor", "edSucIter", "TRzEdit", "ReadOnly", "True"},
    {"FittingMonitor", "caption:Restart #: ", "TRzLabel", "", ""},
    {"FittingMonitor", "edIRS", "TRzEdit", "ReadOnly", "True"},
    {"FittingMonitor", "gbBest", "TRzGroupBox", "Caption", "Best Values"},
    {"FittingMonitor", "mm", "TRzMemo", "ReadOnly", "True"},
    {"FittingMonitor", "chFit", "TChart", "", ""},
    {"FittingMonitor", "chResiduals", "TChart", "", ""},
    {"FittingMonitor", "dbcbLogBRDF", "TRzDBCheckBox", "Caption", "Logarithmic BRDF Scale"},
    {"FittingMonitor", "dbcbLogBRDF", "TRzDBCheckBox", "DataField", "LogScale"},
    {"FittingMonitor", "spProgress", "TRzStatusPane", "", ""},
    {"FittingMonitor", "spClock", "TRzClockStatus", "Format", "mm/dd/yyyy hh:nn:ss"},
    {"FittingMonitor", "btnRun", "TRzBitBtn", "Caption", "Run"},
    {"FittingMonitor", "btnStop", "TRzBitBtn", "Caption", "Stop"},
    {"FittingMonitor", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"FittingMonitor", "btnComputeDHR", "TRzBitBtn", "Caption", "Compute DHR"},
    {"FittingMonitor", "btnComputeDHR", "TRzBitBtn", "Enabled", "False"},
    {"FittingMonitor", "btnReplace", "TRzBitBtn", "Caption", "Replace"},
    {"FittingMonitor", "btnCreateNew", "TRzBitBtn", "Caption", "Create New Record"},
    {"Plot3DWindow", "", "TCustomForm", "Caption", "VELMORA: 3D BRDF Plot in Spherical Coordinate System"},
    {"Plot3DWindow", "caption:Incidence Angle (\xC2" "\xB0" "): ", "TRzLabel", "", ""},
    {"Plot3DWindow", "seIncidenceAngle", "TRzSpinEdit", "Min", "0"},
    {"Plot3DWindow", "seIncidenceAngle", "TRzSpinEdit", "Max", "89"},
    {"Plot3DWindow", "seIncidenceAngle", "TRzSpinEdit", "Decimals", "4"},
    {"Plot3DWindow", "seIncidenceAngle", "TRzSpinEdit", "CheckRange", "True"},
    {"Plot3DWindow", "btnRefresh", "TRzBitBtn", "Caption", "Refresh"},
    {"Plot3DWindow", "pcControls", "TRzPageControl", "", ""},
    {"Plot3DWindow", "tsView", "TRzTabSheet", "", ""},
    {"Plot3DWindow", "tsSettings", "TRzTabSheet", "", ""},
    {"Plot3DWindow", "cbAxes", "TRzCheckBox", "Checked", "True"},
    {"Plot3DWindow", "cbRays", "TRzCheckBox", "Checked", "True"},
    {"Plot3DWindow", "cbBRDF", "TRzCheckBox", "Checked", "True"},
    {"Plot3DWindow", "cbPlane", "TRzCheckBox", "Checked", "True"},
    {"Plot3DWindow", "cbNormalize", "TRzCheckBox", "Caption", "Normalize Plot "},
    {"Plot3DWindow", "cbNormalize", "TRzCheckBox", "Checked", "True"},
    {"Plot3DWindow", "cbGrayScale", "TRzCheckBox", "Caption", "Gray Scale"},
    {"Plot3DWindow", "seZoom", "TRzSpinner", "Min", "-100"},
    {"Plot3DWindow", "seZoom", "TRzSpinner", "PageSize", "100"},
    {"Plot3DWindow", "seZoom", "TRzSpinner", "ButtonWidth", "25"},
    {"Plot3DWindow", "btnZoom100", "TRzBitBtn", "", ""},
    {"Plot3DWindow", "ceAxisX", "TRzColorEdit", "SelectedColor", "255"},
    {"Plot3DWindow", "ceAxisY", "TRzColorEdit", "SelectedColor", "32768"},
    {"Plot3DWindow", "ceAxisZ", "TRzColorEdit", "SelectedColor", "16711680"},
    {"Plot3DWindow", "ceIncident", "TRzColorEdit", "SelectedColor", "16776960"},
    {"Plot3DWindow", "ceSpecular", "TRzColorEdit", "SelectedColor", "65280"},
    {"Plot3DWindow", "ceBRDFFront", "TRzColorEdit", "SelectedColor", "15780518"},
    {"Plot3DWindow", "ceBRDFBack", "TRzColorEdit", "SelectedColor", "12639424"},
    {"Plot3DWindow", "cePlaneFront", "TRzColorEdit", "SelectedColor", "12632256"},
    {"Plot3DWindow", "cePlaneBack", "TRzColorEdit", "SelectedColor", "8421504"},
    {"Plot3DWindow", "btnRestoreDefaults", "TRzBitBtn", "", ""},
    {"Plot3DWindow", "gbAngularResolution", "TRzGroupBox", "Caption", "Angular Resolution"},
    {"Plot3DWindow", "caption:Increment (\xC2" "\xB0" ") on Polar Angle", "TRzLabel", "", ""},
    {"Plot3DWindow", "sePolarMax", "TRzSpinEdit", "Min", "0.5"},
    {"Plot3DWindow", "sePolarMax", "TRzSpinEdit", "Max", "10"},
    {"Plot3DWindow", "sePolarMax", "TRzSpinEdit", "Value", "1"},
    {"Plot3DWindow", "sePolarMin", "TRzSpinEdit", "Min", "0.05"},
    {"Plot3DWindow", "sePolarMin", "TRzSpinEdit", "Max", "1"},
    {"Plot3DWindow", "sePolarMin", "TRzSpinEdit", "Value", "0.1"},
    {"Plot3DWindow", "caption:Increment (\xC2" "\xB0" ") on Azimuth", "TRzLabel", "", ""},
    {"Plot3DWindow", "seAzimuthMax", "TRzSpinEdit", "Min", "2"},
    {"Plot3DWindow", "seAzimuthMax", "TRzSpinEdit", "Max", "10"},
    {"Plot3DWindow", "seAzimuthMax", "TRzSpinEdit", "Value", "2"},
    {"Plot3DWindow", "seAzimuthMin", "TRzSpinEdit", "Min", "0.05"},
    {"Plot3DWindow", "seAzimuthMin", "TRzSpinEdit", "Max", "1"},
    {"Plot3DWindow", "seAzimuthMin", "TRzSpinEdit", "Value", "0.1"},
    {"Plot3DWindow", "gbExclude", "TRzCheckGroup", "Caption", "Exclude BRDF Component"},
    {"Plot3DWindow", "gbExclude", "TRzCheckGroup", "Items", "Diffuse|Quasi-Specular|Glossy"},
    {"Plot3DWindow", "spPolar", "TRzStatusPane", "", ""},
    {"Plot3DWindow", "spAzimuth", "TRzStatusPane", "", ""},
    {"Plot3DWindow", "spTriangles", "TRzStatusPane", "", ""},
    {"Plot3DWindow", "spNormalized", "TRzStatusPane", "", ""},
    {"Plot3DWindow", "spMaximum", "TRzStatusPane", "", ""},
    {"Plot3DWindow", "spWavelength", "TRzStatusPane", "", ""},
    {"Plot3DWindow", "spClock", "TRzClockStatus", "Format", "mm/dd/yyyy hh:nn:ss"},
    {"Plot3DWindow", "btnSaveData", "TRzBitBtn", "Caption", "Save Data"},
    {"Plot3DWindow", "btnSaveBitmap", "TRzBitBtn", "Caption", "Save Bitmap"},
    {"Plot3DWindow", "btnCopyBitmap", "TRzBitBtn", "Caption", "Copy Bitmap"},
    {"Plot3DWindow", "btnCoordinates", "TRzBitBtn", "Caption", "Coordinates"},
    {"Plot3DWindow", "btnClose", "TRzBitBtn", "Caption", "Close"},
    {"Coordinates3D", "btnClose", "TRzBitBtn", "Caption", "Close"},
};

// A readable test name from a file or class name.
std::string CaseName(const QString &Name)
{
    // Keeps letters and digits and drops the rest, as GoogleTest accepts little else in a test's
    // name: "Tee-Axis.2" becomes "TeeAxis2". Names that differ only in what is dropped come out
    // the same, and GoogleTest rejects duplicates within a suite. Each character is narrowed to
    // one byte, which keeps its value for the ASCII names expected here.
    std::string s;
    for (const QChar ch : Name)
        if (ch.isLetterOrNumber())
            s += char(ch.unicode());
    return s;
}

// The class a form description makes: its first line reads "object Name: TClass".
std::string DescribedClass(const QString &Resource)
{
    // A description that cannot be opened gives an empty class name, which the callers pass to the
    // registry like any other.
    QFile file(Resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Takes what follows the first colon and trims the blank before it and the line end after it:
    // "object Editor: TEditor" gives "TEditor". Section 1 with no end given runs to the end of the
    // line, so further colons stay in the result. A line without a colon gives an empty text.
    return QString::fromUtf8(file.readLine()).section(QLatin1Char(':'), 1).trimmed().toStdString();
}

// Makes an object of a registered class with the application as its owner and hands it over as a
// form. The caller frees it: the tests keep it in a unique_ptr that goes before the application
// does. Null means that the class made nothing or made something other than a form, and Run
// reports that as a failure of the case.
TCustomForm *MakeRegistered(const std::string &Class, TApplication &App)
{
    TPersistent *made = Classes::CreateObject(Class, &App);
    if (auto *form = dynamic_cast<TCustomForm *>(made))
        return form;
    // An object of the wrong kind is of no use to the caller, who gets null and could not free it,
    // so it is freed here. Deleting null does nothing, which covers a class that made no object.
    delete made;
    return nullptr;
}

// Every form description of the libraries whose class is registered, named after the
// description.
std::vector<TWindowCase> DescribedFormCases()
{
    // Has to come first: the loop below keeps only descriptions whose class the registry knows, so
    // without it the list would shrink silently instead of failing.
    RegisterAsTheProgram();
    std::vector<TWindowCase> cases;
    // Read from the resources compiled into the program, not from the disk. Sorting by name keeps
    // the cases in the same order from run to run.
    const QStringList names = QDir(QStringLiteral(":/forms")).entryList({QStringLiteral("*.vfm")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const std::string cls = DescribedClass(QStringLiteral(":/forms/") + name);
        const TClassEntry *entry = Classes::GetClass(cls);
        // Passes over a description whose class is not registered, has no meta-object, or is not a
        // form. The checks run from left to right, so the later ones do not touch a null entry or
        // a null Meta. The meta-object answers the question without an object being made, which
        // matters because no application exists yet.
        if (!entry || !entry->Meta || !entry->Meta->inherits(&TCustomForm::staticMetaObject))
            continue;
        // Named after the file, not the class: completeBaseName cuts off the last suffix, so
        // "TeeAxisEdit.vfm" gives "TeeAxisEdit". The class name is captured by value, since the
        // maker is called long after this loop and its variable are gone.
        cases.push_back(Window(CaseName(QFileInfo(name).completeBaseName()),
                               [cls](TApplication &a) { return MakeRegistered(cls, a); }));
    }
    return cases;
}

// Every registered form class that no form description makes: windows made in code.
std::vector<TWindowCase> RegisteredFormCases()
{
    // Called again rather than relied on from the other lists, because the order in which
    // GoogleTest asks for the lists is no business of this function.
    RegisterAsTheProgram();
    // Names of the classes that already have a case through their description. They are stored as
    // the registry spells them, not as the description does, so the comparison below is between
    // two names from the same source.
    std::set<std::string> described;
    // Goes through the same files as DescribedFormCases, unsorted, as the set puts them in order
    // anyway. Descriptions whose class is not registered add nothing.
    for (const QString &name : QDir(QStringLiteral(":/forms")).entryList({QStringLiteral("*.vfm")}))
        if (const TClassEntry *entry = Classes::GetClass(DescribedClass(QStringLiteral(":/forms/") + name)))
            described.insert(entry->Name);
    std::vector<TWindowCase> cases;
    for (const std::string &cls : Classes::RegisteredClassNames()) {
        // Not tested for null, unlike the lookup by a description's text: the name comes from the
        // registry's own list.
        const TClassEntry *entry = Classes::GetClass(cls);
        // Leaves out what is not a form, what the described cases already open, and TForm itself,
        // the plain base class, which has no controls of its own to look at. Together with
        // DescribedFormCases this gives each registered form class a case in at least one of the
        // two lists, TForm apart.
        if (!entry->Meta || !entry->Meta->inherits(&TCustomForm::staticMetaObject) || described.count(entry->Name)
            || entry->Name == "TForm")
            continue;
        // The class name is the case's name as it stands, without going through CaseName, so a
        // registered form class needs a name that GoogleTest accepts.
        cases.push_back(Window(entry->Name, [cls](TApplication &a) { return MakeRegistered(cls, a); }));
    }
    return cases;
}

// Gives GoogleTest the case's own name in place of a running number, so a failure reads
// ".../MainWindow" instead of ".../0" and a filter can pick a window by name. The names stay valid
// when cases are added in the middle of the list.
const auto CaseNamed = [](const ::testing::TestParamInfo<TWindowCase> &info) { return info.param.Name; };

using ProgramWindowLayout = WindowLayout;
// The suite's name is an alias of the fixture. GoogleTest tells suites apart by name, so several
// aliases of WindowLayout can each have cases of their own while sharing Run.
TEST_P(ProgramWindowLayout, ShowsEveryControlWhole) { Run(); }
// Takes the full list, modal chart editor cases included, because Run handles both kinds. The two
// suites below call Make directly and so take MadeWindowCases.
INSTANTIATE_TEST_SUITE_P(Program, ProgramWindowLayout, ::testing::ValuesIn(ProgramWindowCases()), CaseNamed);

// Shrunk by the user as far as the window system lets them (the window system asks a
// window for a small size; a window with a least size gets that instead), every window the
// user can resize still shows each of its controls whole: it stops at the size its layout
// needs. A fixed dialog keeps its size.
using ProgramWindowShrunk = ::testing::TestWithParam<TWindowCase>;
// Opens the window, notes its size, asks for a much smaller one and looks at what came of it. For
// a resizable window two things must hold: it did get smaller, and it has no layout faults at the
// size where it stopped. For a fixed one the size must not have changed. LookAt gets the same case
// name as in the other suite, so allowed overlaps and open faults apply here as well.
TEST_P(ProgramWindowShrunk, StopsWhereItsControlsStillShow)
{
    ProgramEnvironment program;
    const TWindowCase &c = GetParam();
    std::unique_ptr<TCustomForm> form(c.Make(program.App()));
    ASSERT_TRUE(form);
    form->Show();
    QApplication::processEvents();
    // Read after the events have been handled, so that the fitting done on first showing is part
    // of it; taken earlier, it would be compared with a size from before the fit.
    const QSize shown = form->Host()->size();
    // Resizes the host widget directly. Qt keeps the request within the widget's minimum and
    // maximum size, so a window with a least size of 790 x 450, for example, ends at 790 x 450 and
    // not at 240 x 180. That minimum is what is under test here.
    form->Host()->resize(240, 180);
    // Lets the window rearrange its controls for the new size before they are measured.
    QApplication::processEvents();
    const QSize shrunk = form->Host()->size();
    // These two border styles are the ones a user can drag; every other style, dialogs and
    // borderless windows among them, is taken as fixed.
    if (form->BorderStyle() != Forms::bsSizeable && form->BorderStyle() != Forms::bsSizeToolWin) {
        // Both width and height must be as before, which holds when the window's limits leave it
        // no room to give way to the request.
        EXPECT_EQ(shrunk, shown) << c.Name << " is a fixed window";
    } else {
        // Compares areas, so a window may stay as wide as it was if it gives up height: from 800 x
        // 600 to 800 x 500 goes from 480000 to 400000 and passes. Without this check, a window
        // whose least size is simply its first size would pass the look below with nothing tested.
        EXPECT_LT(shrunk.width() * shrunk.height(), shown.width() * shown.height())
            << c.Name << " could not be made smaller at all";
        // Looked at even if the check above failed, as both are expectations; one run then tells
        // both that the window did not shrink and what is wrong with it.
        const auto faults = LookAt(*form, c.Name);
        EXPECT_TRUE(faults.empty()) << c.Name << " shrunk to " << shrunk.width() << "x" << shrunk.height() << ":"
                                    << CaptionFit::Joined(faults);
    }
    form->Hide();
}

// The cases that have a maker, for the suites that call Make without asking. Calling an empty
// std::function throws, so the modal chart editor cases must not get into them.
std::vector<TWindowCase> MadeWindowCases()
{
    std::vector<TWindowCase> made;
    // The temporary list lives until the loop ends, and its elements may be moved out because
    // nobody else sees them.
    for (TWindowCase &c : ProgramWindowCases())
        if (c.Make)
            made.push_back(std::move(c));
    return made;
}
INSTANTIATE_TEST_SUITE_P(Program, ProgramWindowShrunk, ::testing::ValuesIn(MadeWindowCases()), CaseNamed);

// The component a row names: the window itself, the one of that name, or the first of that
// caption.
TComponent *DescribedComponent(TCustomForm &Form, const std::vector<TComponent *> &Owned, const std::string &Control)
{
    // An empty name stands for the window, which has to be answered here because OwnedComponents
    // leaves the window itself out of the list. The pointer returned belongs to the form and is
    // not to be freed.
    if (Control.empty())
        return &Form;
    const std::string byCaption = "caption:";
    for (TComponent *c : Owned) {
        // Decided by the prefix alone, so a component whose own name began with "caption:" could
        // not be asked for. Such a name is not a valid identifier, so the two forms of a row do
        // not collide.
        if (Control.rfind(byCaption, 0) != 0) {
            if (c->Name() == Control)
                return c;
            continue;
        }
        // Declared inside the loop, but PropertyText also resets it, so one component's answer
        // cannot leak into the next.
        bool found = false;
        // The call on the left is finished before found is read on the right, as && guarantees.
        // Found is needed because a component without a Caption also reads as an empty text and
        // would match a row that asks for an empty caption. The eight characters of the prefix are
        // cut off and the rest is compared whole, so the three blanks that end "Number of Rays:
        // " count.
        if (PropertyText(c, "Caption", found) == Control.substr(byCaption.size()) && found)
            return c;
    }
    // The test turns this into a failure that names the row.
    return nullptr;
}

// Each window, opened as the program opens it, has the controls its description names, of
// the classes named, with the captions, hints, ranges, items and settings named.
using ProgramWindowDescription = ::testing::TestWithParam<TWindowCase>;
// Goes through the table once and checks the rows of its own window: the component exists, is of
// the class named or derived from it, and its property reads the value given. The window is read
// as it stands after being shown and fitted, so a value that code changes on opening is compared
// in its changed form. Rows fail independently, so one run lists everything that differs.
TEST_P(ProgramWindowDescription, HasTheControlsItsDescriptionNames)
{
    ProgramEnvironment program;
    const TWindowCase &c = GetParam();
    std::unique_ptr<TCustomForm> form(c.Make(program.App()));
    ASSERT_TRUE(form);
    form->Show();
    QApplication::processEvents();
    std::vector<TComponent *> owned;
    // Gathered once, after the window is shown, and used for all rows. Components that the window
    // makes on being shown are therefore in the list.
    OwnedComponents(*form, owned);
    // Counted to prove that the table and the case met at all; see the expectation at the end.
    int rows = 0;
    for (const TDescribedControl &row : kDescribedControls) {
        if (c.Name != row.Window)
            continue;
        ++rows;
        // An empty Control is printed as "window", to keep the message readable.
        const std::string where = c.Name + " " + (*row.Control ? row.Control : "window");
        TComponent *found = DescribedComponent(*form, owned, row.Control);
        if (!found) {
            // Recorded without leaving the test, then on to the next row, as the checks below
            // would use a null pointer.
            ADD_FAILURE() << where << ": no such control";
            continue;
        }
        // The class and its ancestors by name, with the object's own class in front. Looking in
        // the whole chain lets a row name a base class: the rows that say TForm or TCustomForm
        // hold for a window of a class derived from it. The names are compared as texts, so the
        // test does not need the class's type.
        const std::vector<std::string> ancestry = TypInfo::ClassAncestry(found);
        EXPECT_NE(std::find(ancestry.begin(), ancestry.end(), row.Class), ancestry.end())
            << where << " is a " << ancestry.front() << ", not a " << row.Class;
        // The row asks for the class alone. Value is not read in that case.
        if (!*row.Property)
            continue;
        bool has = false;
        const std::string value = PropertyText(found, row.Property, has);
        if (!has) {
            // Without this a missing property would read as an empty text and show up as a wrong
            // value, or pass if the row expected an empty one.
            ADD_FAILURE() << where << " has no property " << row.Property;
            continue;
        }
        const std::string wanted = row.Value;
        // A least value, for sizes that the fitting to the font may enlarge. With ">=790" the two
        // leading characters are cut off and both sides are read as numbers, so a MinWidth of 812
        // passes and 780 fails. stod throws when a text does not start with a number, and that too
        // fails the test, though without naming the row.
        if (wanted.rfind(">=", 0) == 0) {
            EXPECT_GE(std::stod(value), std::stod(wanted.substr(2))) << where << " " << row.Property;
        } else {
            // Compared as text, also for numbers and flags, so the table has to spell a value just
            // as the property system writes it: "True" and not "true", "0.0005" and not "5e-4".
            EXPECT_EQ(value, wanted) << where << " " << row.Property;
        }
    }
    // A case whose name appears in no row would go through the loop without checking anything.
    // This makes a newly added window fail until the table describes it.
    EXPECT_GT(rows, 0) << c.Name << ": no rows describe the window";
    form->Hide();
}
// Shares its list with the shrinking suite, so a window added to ProgramWindowCases with a maker
// needs rows in the table and has to stand being shrunk.
INSTANTIATE_TEST_SUITE_P(Program, ProgramWindowDescription, ::testing::ValuesIn(MadeWindowCases()), CaseNamed);


// The form descriptions in a few suites, so that they run side by side.
using ChartFormLayoutAToL = WindowLayout;
// The two halves of the described forms have the same body and fixture. They differ in the suite's
// name, by which a test runner can start them as separate processes; the process id in the
// folder's name then keeps their files apart.
TEST_P(ChartFormLayoutAToL, ShowsEveryControlWhole) { Run(); }
using ChartFormLayoutMToZ = WindowLayout;
TEST_P(ChartFormLayoutMToZ, ShowsEveryControlWhole) { Run(); }
using ChartFormClassLayout = WindowLayout;
// For the forms that have no description file and are made in code. They go through the same Run,
// with MakeRegistered as their maker.
TEST_P(ChartFormClassLayout, ShowsEveryControlWhole) { Run(); }

// Picks the described forms whose key letter lies between From and To. Each call builds the whole
// list anew and keeps its part, which costs a second reading of the descriptions and keeps the two
// suites independent of each other.
std::vector<TWindowCase> DescribedCasesBetween(char From, char To)
{
    std::vector<TWindowCase> picked;
    for (TWindowCase &c : DescribedFormCases()) {
        // "TeeXyzEdit" sorts by the letter after "Tee".
        const char key = c.Name.size() > 3 && c.Name.rfind("Tee", 0) == 0 ? c.Name[3] : c.Name[0];
        // Both ends belong to the range. "TeeLegendEdit" has the key L and falls into A to L;
        // "TeeMarksEdit" has M and falls into M to Z; a name without the prefix goes by its own
        // first letter, and so does plain "Tee", which is too short to have a fourth. The
        // comparison is by character code, so keys are expected to be capital letters: a digit or
        // a small letter lies outside both ranges.
        if (key >= From && key <= To)
            picked.push_back(std::move(c));
    }
    return picked;
}

// The ranges of this line and the next meet without a gap or an overlap, so a form is opened by
// one of the two suites and not by both. Whoever moves the border to even out the running times
// has to change both lines.
INSTANTIATE_TEST_SUITE_P(Described, ChartFormLayoutAToL, ::testing::ValuesIn(DescribedCasesBetween('A', 'L')), CaseNamed);
INSTANTIATE_TEST_SUITE_P(Described, ChartFormLayoutMToZ, ::testing::ValuesIn(DescribedCasesBetween('M', 'Z')), CaseNamed);
// Has a prefix of its own, so a filter on "Registered" or "Described" separates the forms made in
// code from those made from a description.
INSTANTIATE_TEST_SUITE_P(Registered, ChartFormClassLayout, ::testing::ValuesIn(RegisteredFormCases()), CaseNamed);

} // namespace
