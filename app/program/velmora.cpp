// The program block: checks for a display, runs the start-up, creates the five
// long-lived windows and runs the message loop until the main window closes.
#include "appkit/GlobalInit.h"
#include "app/Main.h"
#include "app/ProgramWindows.h"
#include "app/Results.h"
#include "appkit/SeparateGraph.h"
#include "imaging/GIFImage.h"
#include "chart/editor/TeeStore.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTools.h"
#include "chart/tools/TeeExcelSource.h"
#include "chart/tools/TeeURL.h"
#include "chart/series/TeeSeriesKinds.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "materials/Plot3D.h"
#include "materials/PlotEditing.h"
#include "platform/Forms.h"
#include "platform/QtApplication.h"
#include "platform/widgets/LayoutScale.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts with a terse plugin error when no display can be reached; say plainly what is missing.
bool DisplayAvailable()
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

int main(int argc, char **argv)
{
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "VELMORA: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it from a desktop session, or under a virtual X server such as 'xvfb-run'.\n");
        return 2;
    }
    TQtApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMORA"));
    // Equal-scale charts use the screen's physical pixel size; without it, square pixels at 96 dpi.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const double dpiX = screen->physicalDotsPerInchX(), dpiY = screen->physicalDotsPerInchY();
        if (dpiX > 0 && dpiY > 0) {
            Global::ScreenMMPerPixelX = 25.4 / dpiX;
            Global::ScreenMMPerPixelY = 25.4 / dpiY;
        }
    }
    if (!Global::GlobalInit())
        return 1;
    // Picture formats that live in libraries the program reaches only through the
    // picture registry register themselves here, so the linker keeps them.
    GIFImage::Register();
    TeeLegendScrollBar::Register();
    // The series and function kinds of the chart editor's library, for galleries and
    // stored charts.
    TeeStore::RegisterChartClasses();
    TeeTools::Register();
    TeeSelectorTool::Register();
    TeeSeriesKinds::Register();
    PlotEditing::Register();

    Application().SetTitle("VELMORA");
    // The windows are laid out for Tahoma; each grows to the face that stands in for it.
    LayoutScale::SetFitsWindows(true);
    // A laptop's screen holds every window: sized down and scrolled where it is larger.
    TScreen::SetKeepsWindowsInside(true);
    // The windows live until the process ends; the first one is the main form.
    // The main window is up while the other databases load (large result files take a
    // while); its buttons answer once the loop runs.
    ProgramWindows::Create(Application(), [] {
        FMain->Show();
        Application().ProcessPaintMessages();
    });
    const int code = Application().Run();
    // The windows go before the Qt application object does.
    Application().DestroyComponents();
    TeeExcelSource::Unregister();
    TeeURL::Unregister();
    return code;
}
