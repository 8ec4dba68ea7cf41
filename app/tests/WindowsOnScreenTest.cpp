// Every window of the program as a person meets it on a laptop (1366 x 768) and on a desktop
// (1600 x 1000): it opens inside the screen's work area with its title bar on it, every
// button of it can be brought into view, and it keeps the size it was laid out in for a
// screen that has room. And the keyboard: Tab goes round every control a user can reach,
// each once, in reading order, also in the database windows with a record shown; and each
// Alt+letter does one thing in a window.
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
#include "app/tests/DatasetRecordSupport.h"
#include "app/tests/FittedProgram.h"
#include "app/tests/SavedFolders.h"
#include "appkit/DeleteRecords.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "appkit/SeparateGraph.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/engine/TeeProcs.h"
#include "controls/RzButton.h"
#include "controls/RzRadGrp.h"
#include "controls/RzTabs.h"
#include "materials/Compare.h"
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
#include "platform/Registry.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/tests/AnsweringDialogs.h"
#include "platform/tests/SettingsHome.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/LayoutScale.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A window of the program and how it is opened: the long-lived ones are there already, the
// others are made by the window that opens them.
struct TWindowCase {
    const char *name;
    TCustomForm *(*open)(TApplication &App);
    bool made; // made for the test (and freed after it)
};

void PrintTo(const TWindowCase &c, std::ostream *os) { *os << c.name; }

const TWindowCase windowCases[] = {
    {"MainWindow", [](TApplication &) -> TCustomForm * { return FMain; }, false},
    {"Materials", [](TApplication &) -> TCustomForm * { return FMaterials; }, false},
    {"Results", [](TApplication &) -> TCustomForm * { return FResults; }, false},
    {"Fitting", [](TApplication &) -> TCustomForm * { return FFittingMain; }, false},
    {"Plot3D", [](TApplication &) -> TCustomForm * { return FPlot3D; }, false},
    {"About", [](TApplication &App) -> TCustomForm * { return new TFAbout(&App); }, true},
    {"Run", [](TApplication &App) -> TCustomForm * { return new TFCompute(&App); }, true},
    {"Interpolation", [](TApplication &App) -> TCustomForm * { return new TFInterpolation3C(&App); }, true},
    {"PlotAgainstWavelength", [](TApplication &App) -> TCustomForm * { return new TFPlotAgainstWL(&App); }, true},
    {"PlotAgainstViewingCondition", [](TApplication &App) -> TCustomForm * { return new TFPlotAgainstVC(&App); },
     true},
    {"RegularViewingConditions", [](TApplication &) -> TCustomForm * { return new TFRegularVC(FMain); }, true},
    {"RegularWavelengths", [](TApplication &) -> TCustomForm * { return new TFRegularW(FMain); }, true},
    {"Targeting", [](TApplication &App) -> TCustomForm * { return new TFTargeting(&App); }, true},
    {"RangeDelete",
     [](TApplication &App) -> TCustomForm * { return new TFDeleteRecords(&App, FMaterials->cdsMaterials); }, true},
    {"SeparateGraph", [](TApplication &App) -> TCustomForm * { return new TFSeparateGraph(&App); }, true},
    {"Coordinates3D", [](TApplication &App) -> TCustomForm * { return new TFCoords3D(&App); }, true},
    {"DHRAgainstIncidenceAngle", [](TApplication &App) -> TCustomForm * { return new TFDHRIA(&App); }, true},
    {"DHRAgainstWavelength", [](TApplication &App) -> TCustomForm * { return new TFDHRWL(&App); }, true},
    {"FittingMonitor", [](TApplication &App) -> TCustomForm * { return new TFFittingMonitor(&App); }, true},
    {"SolutionComparison",
     [](TApplication &App) -> TCustomForm * {
         // The comparison is opened from the monitor, which owns it.
         auto *monitor = new TFFittingMonitor(&App);
         return new TFCompare(monitor, *monitor);
     },
     true},
    {"ModelBuilder", [](TApplication &App) -> TCustomForm * { return new TFModelBuilder(&App); }, true},
    {"Plot2D", [](TApplication &App) -> TCustomForm * { return new TFPlot2D(&App); }, true},
};

// The work area of a screen, less nothing: the whole of it is the windows'.
struct TScreenCase {
    const char *name;
    TRect area;
};

const TScreenCase screenCases[] = {
    {"Laptop1366x768", Rect(0, 0, 1366, 768)},
    {"Desktop1600x1000", Rect(0, 0, 1600, 1000)},
};

std::string RectText(const TRect &r)
{
    std::ostringstream s;
    s << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
    return s.str();
}

bool Inside(const TRect &Inner, const TRect &Outer)
{
    return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right
           && Inner.Bottom <= Outer.Bottom;
}

TRect RectOf(const QRect &r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

// Where a control shows on the screen.
TRect OnScreen(const TControl &c)
{
    const QPoint at = c.Host()->mapToGlobal(QPoint(0, 0));
    return Bounds(at.x(), at.y(), c.Width(), c.Height());
}

// Whether the window shows its client area scrolled sideways: its own horizontal scroll bar
// shows.
bool ScrollsSideways(const TCustomForm &Form)
{
    for (const QScrollBar *b : Form.Host()->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly))
        if (b->orientation() == Qt::Horizontal && b->isVisible())
            return true;
    return false;
}

bool IsButton(const TControl *c)
{
    return dynamic_cast<const TButton *>(c) || dynamic_cast<const TRzCustomButton *>(c)
           || dynamic_cast<const TSpeedButton *>(c);
}

// The buttons of the window that show (on the pages shown now).
void ShownButtons(TWinControl &Parent, std::vector<TControl *> &Out)
{
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        TControl *c = Parent.Controls(i);
        if (!c->Host() || !c->Host()->isVisible())
            continue;
        if (IsButton(c))
            Out.push_back(c);
        if (auto *w = dynamic_cast<TWinControl *>(c))
            ShownButtons(*w, Out);
    }
}

// The program's windows made as the program makes them, in a folder of the test's own.
class ProgramWindowsTest {
protected:
    void MakeProgram()
    {
        TScreen::SetKeepsWindowsInside(true);
        program_ = std::make_unique<TFittedProgram>("onscreen");
    }
    void EndProgram()
    {
        made_.reset();
        program_.reset();
        TScreen::SetWorkAreaOverride(std::nullopt);
        TScreen::SetKeepsWindowsInside(false);
    }

    // Opens the window of the case; a window made for it is freed with the fixture.
    TCustomForm &Open(const TWindowCase &Case)
    {
        TCustomForm *form = Case.open(program_->App());
        if (Case.made)
            made_.reset(dynamic_cast<TFFittingMonitor *>(form->Owner()) ? form->Owner() : form);
        return *form;
    }

    // Every prompt is answered: windows opened without the data their buttons need may say
    // so, which is not what is checked here.
    TAnsweringDialogs dialogs_;

private:
    std::unique_ptr<TFittedProgram> program_;
    std::unique_ptr<TComponent> made_;
};

// One window of the program, the program made as it makes it.
class ProgramWindow : public ProgramWindowsTest, public ::testing::TestWithParam<TWindowCase> {
protected:
    void SetUp() override { MakeProgram(); }
    void TearDown() override { EndProgram(); }
};

class WindowsOnScreen : public ProgramWindowsTest,
                        public ::testing::TestWithParam<std::tuple<TWindowCase, TScreenCase>> {
protected:
    void SetUp() override
    {
        MakeProgram();
        TScreen::SetWorkAreaOverride(std::get<1>(GetParam()).area);
    }
    void TearDown() override { EndProgram(); }
};

TEST_P(WindowsOnScreen, OpensInsideWithEveryButtonReachableAndKeepsItsOwnSize)
{
    const TRect area = std::get<1>(GetParam()).area;
    TCustomForm &form = Open(std::get<0>(GetParam()));
    // The size the window has on a screen with room: laid out for its font, as it grows the
    // first time it shows.
    LayoutScale::FitLayoutToFont(form);
    const TRect own = form.BoundsRect();

    form.Show();
    QApplication::processEvents();
    const TRect frame = RectOf(form.Host()->frameGeometry());
    EXPECT_TRUE(Inside(frame, area)) << "window " << RectText(frame) << " on the screen " << RectText(area);
    // (A window that centres itself on the screen takes its place as it shows.)
    const auto sameSize = [&own](const TRect &r) { return r.Width() == own.Width() && r.Height() == own.Height(); };
    EXPECT_TRUE(sameSize(form.StoredBounds())) << "kept " << RectText(form.StoredBounds()) << ", laid out " << RectText(own);
    if (own.Width() <= area.Width() && own.Height() <= area.Height()) {
        EXPECT_EQ(form.Width(), own.Width()) << "a window that fits keeps its size";
    }

    // Scrolled sideways a window is read only in pieces: every window fits the laptop's
    // width, its layout giving up room where it has to.
    EXPECT_FALSE(ScrollsSideways(form)) << "scrolls sideways at a width of " << form.ClientWidth();
    // The two largest windows shrink to the laptop's screen as a whole: their buttons show
    // without scrolling.
    const std::string name = std::get<0>(GetParam()).name;
    if (name == "Fitting" || name == "Results") {
        EXPECT_FALSE(form.ScrollsClient()) << form.ClientWidth() << " x " << form.ClientHeight();
    }

    // Each button, as the keyboard's focus or the scroll bars bring it into view, lies inside
    // the window's client area (off the scroll bars) and the screen.
    std::vector<TControl *> buttons;
    ShownButtons(form, buttons);
    const TRect client = RectOf(QRect(form.Host()->mapToGlobal(QPoint(0, 0)), form.Host()->size()));
    for (TControl *b : buttons) {
        form.ScrollInView(b);
        QApplication::processEvents();
        TRect view = client;
        if (form.ScrollsClient()) {
            // The scroll bars take the right and bottom edges.
            view.Right -= 17;
            view.Bottom -= 17;
        }
        const TRect at = OnScreen(*b);
        EXPECT_TRUE(Inside(at, view) && Inside(at, area))
            << b->Name() << " \"" << b->Caption() << "\" at " << RectText(at) << ", window client " << RectText(view)
            << ", screen " << RectText(area);
    }

    // Hidden again, it has its own size and place: a larger screen shows it as it was.
    form.Hide();
    EXPECT_TRUE(sameSize(form.BoundsRect())) << "after hiding " << RectText(form.BoundsRect()) << ", laid out "
                                             << RectText(own);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowsOnScreen,
                         ::testing::Combine(::testing::ValuesIn(windowCases), ::testing::ValuesIn(screenCases)),
                         [](const auto &c) {
                             return std::string(std::get<0>(c.param).name) + "_"
                                    + std::get<1>(c.param).name;
                         });

// ---- places kept on a larger screen

// The windows that open where the user last left them (every other window of the list opens
// as its Position puts it).
const char *const keepingPlace[] = {
    "MainWindow", "Materials", "Results", "Plot3D", "Run", "PlotAgainstWavelength",
    "PlotAgainstViewingCondition", "RegularViewingConditions", "RegularWavelengths", "Targeting", "RangeDelete", "SeparateGraph", "Coordinates3D",
    "DHRAgainstIncidenceAngle", "DHRAgainstWavelength", "FittingMonitor", "SolutionComparison", "ModelBuilder",
    "Plot2D",
};

bool KeepsItsPlace(const TWindowCase &Case)
{
    return std::any_of(std::begin(keepingPlace), std::end(keepingPlace),
                       [&Case](const char *name) { return std::string(name) == Case.name; });
}

std::vector<TWindowCase> KeepingPlaceCases()
{
    std::vector<TWindowCase> cases;
    std::copy_if(std::begin(windowCases), std::end(windowCases), std::back_inserter(cases), KeepsItsPlace);
    return cases;
}

// A place the user left a window at on a desktop's screen (1600 x 1000), as the settings keep
// it: "left top width height".
struct TKeptPlaceCase {
    const char *name;
    const char *kept;
};

void PrintTo(const TKeptPlaceCase &c, std::ostream *os) { *os << c.name; }

const TKeptPlaceCase keptPlaceCases[] = {
    {"LargerThanTheScreen", "40 30 1540 960"},
    {"ReachingOutOnTheRight", "1150 120 600 420"},
    {"ReachingOutBelow", "150 600 600 420"},
    {"AboveAndLeftOfTheScreen", "-180 -90 600 420"},
    // As users found them on a laptop: the main window's buttons at its bottom below the
    // screen, the materials window's title bar above it.
    {"MainWindowAsLeft", "1 20 1157 768"},
    {"MaterialsWindowAsLeft", "-1 -20 1243 791"},
};

// The laptop's screen the program starts on next, below a panel of 24 pixels.
constexpr TRect LaptopUnderPanel = Rect(0, 24, 1366, 768);

const char *const PlacesKey = "\\Software\\VELMORA\\Windows";

// The frame of each window of the program as it shows, before anything moves it on: what the
// window system is asked to show.
class TFramesAtShow : public QObject {
public:
    TFramesAtShow() { qApp->installEventFilter(this); }
    ~TFramesAtShow() override { qApp->removeEventFilter(this); }
    TFramesAtShow(const TFramesAtShow &) = delete;
    TFramesAtShow &operator=(const TFramesAtShow &) = delete;

    std::optional<TRect> Of(const TControl &Form) const
    {
        const auto at = frames_.find(Form.Host());
        return at == frames_.end() ? std::nullopt : std::optional<TRect>(at->second);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        auto *widget = qobject_cast<QWidget *>(Watched);
        // The window system's window has the place asked for; the widget hears of it later.
        if (Event->type() == QEvent::Show && widget && widget->isWindow() && widget->windowHandle()
            && !frames_.count(widget))
            frames_[widget] = RectOf(widget->windowHandle()->frameGeometry());
        return false;
    }

private:
    std::map<const QWidget *, TRect> frames_;
};

// The program, with settings of the test's own, on the laptop's screen.
class ProgramOnALaptop : public SettingsHome, public ProgramWindowsTest {
protected:
    void SetUp() override
    {
        SettingsHome::SetUp();
        MakeProgram();
        TScreen::SetWorkAreaOverride(LaptopUnderPanel);
    }
    void TearDown() override
    {
        EndProgram();
        SettingsHome::TearDown();
    }
};

class KeptPlaceOnALaptop : public ProgramOnALaptop,
                           public ::testing::WithParamInterface<std::tuple<TWindowCase, TKeptPlaceCase>> {};

TEST_P(KeptPlaceOnALaptop, OpensWhollyInsideTheScreen)
{
    const TKeptPlaceCase &place = std::get<1>(GetParam());
    TCustomForm &form = Open(std::get<0>(GetParam()));
    ASSERT_TRUE(form.KeepsPlace());
    {
        TRegistry store;
        ASSERT_TRUE(store.OpenKey(PlacesKey, true));
        ASSERT_TRUE(store.WriteString(form.Name(), place.kept));
    }
    const TRect area = LaptopUnderPanel;
    TFramesAtShow shown;
    form.Show();
    QApplication::processEvents();
    const std::optional<TRect> atShow = shown.Of(form);
    ASSERT_TRUE(atShow);
    EXPECT_TRUE(Inside(*atShow, area)) << "shows at " << RectText(*atShow) << " on the screen " << RectText(area);
    const TRect frame = RectOf(form.Host()->frameGeometry());
    EXPECT_TRUE(Inside(frame, area)) << "window " << RectText(frame) << " on the screen " << RectText(area);
    // The title bar's buttons and the window's own at its bottom are on the screen: every
    // button can be brought into view.
    std::vector<TControl *> buttons;
    ShownButtons(form, buttons);
    for (TControl *b : buttons) {
        form.ScrollInView(b);
        QApplication::processEvents();
        EXPECT_TRUE(Inside(OnScreen(*b), area)) << b->Name() << " at " << RectText(OnScreen(*b));
    }
    form.Hide();
    // Left where it opened: the larger screen still has the user's place for it.
    TRegistry store;
    ASSERT_TRUE(store.OpenKeyReadOnly(PlacesKey));
    EXPECT_EQ(store.ReadString(form.Name(), std::string()), place.kept);
}

INSTANTIATE_TEST_SUITE_P(EveryWindowKeepingItsPlace, KeptPlaceOnALaptop,
                         ::testing::Combine(::testing::ValuesIn(KeepingPlaceCases()),
                                            ::testing::ValuesIn(keptPlaceCases)),
                         [](const auto &c) {
                             return std::string(std::get<0>(c.param).name) + "_" + std::get<1>(c.param).name;
                         });

class WindowsKeepingPlace : public ProgramWindow {};

// The list above is the program's: a window that keeps its place is in it, and no other.
TEST_P(WindowsKeepingPlace, AreThoseListed)
{
    TCustomForm &form = Open(GetParam());
    EXPECT_EQ(form.KeepsPlace(), KeepsItsPlace(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowsKeepingPlace, ::testing::ValuesIn(windowCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The chart editor, as the program's graph windows open it ("Edit Graph"), keeps the size the
// user gave it, in the chart editor's settings.
class ChartEditorKeptSize : public ProgramOnALaptop, public ::testing::WithParamInterface<TKeptPlaceCase> {
protected:
    void SetUp() override
    {
        ProgramOnALaptop::SetUp();
        PlotEditing::Register();
    }
};

TEST_P(ChartEditorKeptSize, OpensWhollyInsideTheScreen)
{
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(GetParam().kept, "%d %d %d %d", &left, &top, &width, &height), 4);
    TeeProcs::WriteEditorInteger("Left", left);
    TeeProcs::WriteEditorInteger("Top", top);
    TeeProcs::WriteEditorInteger("Width", width);
    TeeProcs::WriteEditorInteger("Height", height);
    TWindowCase graph{"SeparateGraph", [](TApplication &App) -> TCustomForm * { return new TFSeparateGraph(&App); },
                      true};
    auto &window = dynamic_cast<TFSeparateGraph &>(Open(graph));
    window.Show();
    QApplication::processEvents();
    const TRect area = LaptopUnderPanel;
    TFramesAtShow shown;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *editor = dynamic_cast<TChartEditForm *>(TControl::FromHost(QApplication::activeModalWidget()));
        ASSERT_TRUE(editor);
        seen = true;
        const std::optional<TRect> atShow = shown.Of(*editor);
        ASSERT_TRUE(atShow);
        EXPECT_TRUE(Inside(*atShow, area)) << "shows at " << RectText(*atShow) << " on the screen " << RectText(area);
        const TRect frame = RectOf(editor->Host()->frameGeometry());
        EXPECT_TRUE(Inside(frame, area)) << "editor " << RectText(frame) << " on the screen " << RectText(area);
        editor->SetModalResult(Dialogs::mrCancel);
    });
    window.btnEditGraph->Click();
    EXPECT_TRUE(seen);
    window.Hide();
}

INSTANTIATE_TEST_SUITE_P(KeptSizes, ChartEditorKeptSize, ::testing::ValuesIn(keptPlaceCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The stop a control is for the keyboard: a radio group is one, whichever of its items is
// checked (Tab lands on that one, and the checked item may change on the way round, as
// entering a find box sets its window's sort order).
TWinControl *StopOf(TWinControl *Control)
{
    for (TWinControl *p = Control->Parent(); p; p = p->Parent())
        if (dynamic_cast<TRzCustomRadioGroup *>(p))
            return p;
    return Control;
}

// The controls a user can reach with Tab: tab stops that show and are enabled.
std::vector<TWinControl *> TabStopsOf(const TCustomForm &Form)
{
    std::vector<TWinControl *> all, stops;
    Form.GetTabOrderList(all);
    for (TWinControl *c : all)
        if (c->TabStop() && c->CanFocus() && std::find(stops.begin(), stops.end(), StopOf(c)) == stops.end())
            stops.push_back(StopOf(c));
    return stops;
}

// The control of the list that holds the focused one (a grid's cell editor is its grid's).
TWinControl *AmongStops(TWinControl *Focused, const std::vector<TWinControl *> &Stops)
{
    for (TWinControl *c = Focused; c; c = c->Parent())
        if (std::find(Stops.begin(), Stops.end(), c) != Stops.end())
            return c;
    return Focused;
}

// Whether going from A to B goes back against reading order: to a part of the window above
// it, or to the left of it on the same band. The parts compared are the children of their
// nearest common parent that hold A and B.
bool Backwards(TControl *A, TControl *B)
{
    std::vector<TControl *> upA, upB;
    for (TControl *c = A; c; c = c->Parent())
        upA.insert(upA.begin(), c);
    for (TControl *c = B; c; c = c->Parent())
        upB.insert(upB.begin(), c);
    std::size_t i = 0;
    while (i < upA.size() && i < upB.size() && upA[i] == upB[i])
        ++i;
    if (i == 0 || i >= upA.size() || i >= upB.size())
        return false;
    const TRect a = upA[i]->BoundsRect(), b = upB[i]->BoundsRect();
    if (b.Bottom <= a.Top)
        return true;
    const bool sameBand = b.Top < a.Bottom && a.Top < b.Bottom;
    return sameBand && b.Right <= a.Left;
}

class WindowsTabChain : public ProgramWindowsTest, public ::testing::TestWithParam<TWindowCase> {
protected:
    void SetUp() override
    {
        MakeProgram();
        TScreen::SetWorkAreaOverride(Rect(0, 0, 1600, 1000));
    }
    void TearDown() override { EndProgram(); }
};

TEST_P(WindowsTabChain, TabReachesEveryControlOnceInReadingOrder)
{
    TCustomForm &form = Open(GetParam());
    form.Show();
    QWidget *window = form.Host()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const std::vector<TWinControl *> stops = TabStopsOf(form);
    if (stops.empty())
        GTEST_SKIP() << "nothing to Tab to";
    TWinControl *start = AmongStops(Controls::FocusedControl(), stops);
    ASSERT_TRUE(start) << "no control has the focus as the window opens";

    // Tab as a person presses it; a control that keeps Tab for itself (a grid's cells) is
    // left with Ctrl+Tab.
    std::vector<TWinControl *> round{start};
    bool closed = false;
    for (std::size_t i = 0; i < 2 * stops.size() + 4 && !closed; ++i) {
        TWinControl *now = Controls::FocusedControl();
        const bool keeps = now && now->WantsKey(VK::TAB, TShiftState());
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab, keeps ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::processEvents();
        TWinControl *next = AmongStops(Controls::FocusedControl(), stops);
        closed = next == start;
        if (!closed)
            round.push_back(next);
    }
    std::ostringstream order;
    for (TWinControl *c : round)
        order << " " << (c ? c->Name() : std::string("(none)"));
    EXPECT_TRUE(closed) << "Tab does not come back to " << start->Name() << ":" << order.str();

    std::map<TWinControl *, int> times;
    for (TWinControl *c : round)
        ++times[c];
    for (TWinControl *c : stops)
        EXPECT_EQ(times[c], 1) << c->Name() << " reached " << times[c] << " times:" << order.str();
    for (const auto &[c, n] : times)
        EXPECT_NE(std::find(stops.begin(), stops.end(), c), stops.end())
            << (c ? c->Name() : std::string("(none)")) << " has the focus but is no tab stop:" << order.str();

    // One step goes back to the top (round the end of the window); every other one goes on
    // in reading order.
    int backwards = 0;
    std::string where;
    for (std::size_t i = 0; i < round.size(); ++i) {
        TWinControl *a = round[i], *b = round[(i + 1) % round.size()];
        if (a && b && Backwards(a, b)) {
            ++backwards;
            where += " " + a->Name() + "->" + b->Name();
        }
    }
    EXPECT_LE(backwards, 1) << "Tab goes back against reading order at" << where << ":" << order.str();
    form.Hide();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowsTabChain, ::testing::ValuesIn(windowCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The database windows as a user mostly meets them, with a record: their right-hand pages
// show, with a table and buttons of their own.
const TWindowCase filledWindowCases[] = {
    {"MaterialsWithAMaterial",
     [](TApplication &) -> TCustomForm * {
         MaterialRecord m;
         m.Name = "Steel";
         m.Kd = 1;
         m.SigmaQs = 0.005L;
         m.SigmaG = 0.3L;
         m.Count = 1;
         m.Wavelength[1] = 1;
         m.Rd[1] = 0.5L;
         std::string error;
         EXPECT_TRUE(FMaterials->InsertMaterialRecord(m, error)) << error;
         return FMaterials;
     },
     false},
    {"FittingWithAFit",
     [](TApplication &) -> TCustomForm * {
         DB::TClientDataSet &fits = *FFittingMain->cds3C;
         fits.Append();
         fits.FieldByName("MaterialName")->SetAsString("Gold");
         fits.Post();
         return FFittingMain;
     },
     false},
    {"MainWindowWithADataset",
     [](TApplication &) -> TCustomForm * {
         TFittedProgram::AppendBlackbodyDataset();
         EXPECT_EQ(FMain->cdsDatasets->RecordCount(), 1);
         return FMain;
     },
     false},
    {"ResultsWithARun",
     [](TApplication &) -> TCustomForm * {
         // One run of a cavity seen along its axis at one wavelength.
         static DatasetRecord dataset;
         dataset = DatasetRecord();
         dataset.DatasetName = "Blackbody BB-1";
         dataset.Length = 3;
         dataset.R = 1;
         dataset.Angle = 90;
         dataset.TanAngle = 1e38L;
         MainTest::SetViewingConditions(dataset, 0, {{0, 0, 0.1L, 0}});
         MainTest::SetWavelengths(dataset, {0.9L});
         static Compute::TResultTables tables;
         tables.EEIso(1, 1) = 0.999;
         Results::TRunData run;
         run.Dataset = &dataset;
         run.Tables = &tables;
         run.Start = run.Finish = 45000.5;
         run.NRays = 1000;
         std::string error;
         EXPECT_TRUE(FResults->AddRunRecord(run, error)) << error;
         return FResults;
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Filled, WindowsTabChain, ::testing::ValuesIn(filledWindowCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- accelerators

// Every control of the window, graphic ones too.
void AllControls(TWinControl &Parent, std::vector<TControl *> &Out)
{
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        TControl *c = Parent.Controls(i);
        Out.push_back(c);
        if (auto *w = dynamic_cast<TWinControl *>(c))
            AllControls(*w, Out);
    }
}

bool IsSheet(const TControl *c) { return dynamic_cast<const TTabSheet *>(c) || dynamic_cast<const TRzTabSheet *>(c); }

// Where a caption's accelerator acts: a sheet's caption is its page control's tab, alive
// whichever page shows; any other control's on its own page.
TControl *AcceleratorPlace(TControl *c) { return IsSheet(c) ? c->Parent() : c; }

// Two controls show at the same time unless they lie on different sheets of one page
// control: below their nearest common parent, the two branches are sheets.
bool ShownTogether(TControl *A, TControl *B)
{
    std::vector<TControl *> upA, upB;
    for (TControl *c = AcceleratorPlace(A); c; c = c->Parent())
        upA.insert(upA.begin(), c);
    for (TControl *c = AcceleratorPlace(B); c; c = c->Parent())
        upB.insert(upB.begin(), c);
    std::size_t i = 0;
    while (i < upA.size() && i < upB.size() && upA[i] == upB[i])
        ++i;
    return !(i < upA.size() && i < upB.size() && IsSheet(upA[i]) && IsSheet(upB[i]));
}

class WindowsAccelerators : public ProgramWindow {};

// Alt with a letter does one thing in a window: no two controls shown together underline the
// same letter, and a label that underlines one names the control it takes the user to.
TEST_P(WindowsAccelerators, EachLetterIsUnderlinedOnceAndLeadsSomewhere)
{
    TCustomForm &form = Open(GetParam());
    form.Show();
    std::vector<TControl *> all;
    AllControls(form, all);
    std::vector<TControl *> marked;
    for (TControl *c : all)
        if (AcceleratorOf(c->Caption()) != 0)
            marked.push_back(c);
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (auto *label = dynamic_cast<TLabel *>(marked[i])) {
            EXPECT_NE(label->FocusControl(), nullptr)
                << "the label \"" << label->Caption() << "\" underlines a letter but leads to no control";
        }
        for (std::size_t j = i + 1; j < marked.size(); ++j)
            if (AcceleratorOf(marked[i]->Caption()) == AcceleratorOf(marked[j]->Caption())
                && ShownTogether(marked[i], marked[j]))
                ADD_FAILURE() << "Alt+" << AcceleratorOf(marked[i]->Caption()) << " is both " << marked[i]->Name()
                              << " \"" << marked[i]->Caption() << "\" and " << marked[j]->Name() << " \""
                              << marked[j]->Caption() << "\"";
    }
    form.Hide();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowsAccelerators, ::testing::ValuesIn(windowCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
