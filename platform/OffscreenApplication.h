// An application object for command-line tools that use the drawing and picture services
// (file checks, fuzz targets) without showing a window.
#pragma once

namespace OffscreenApplication {

// Creates the application object on Qt's offscreen platform (or the one the environment
// names) unless one exists; it stays until the process ends. The application made here
// shows no window: its messages are written on the standard error and answered at once
// (platform/ConsoleDialogs.h).
void Ensure();

} // namespace OffscreenApplication
