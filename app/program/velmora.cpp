// The program block: checks for a display, then runs the main window until it closes.
#include <QApplication>
#include <QMainWindow>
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMORA"));
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("VELMORA"));
    main.resize(1024, 720);
    main.show();
    return app.exec();
}
