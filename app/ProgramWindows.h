// The five long-lived windows of the program, created in the program's order (the main
// window first, so it is the application's main form) and forgotten together once their
// application has freed them. The program block and the tests that start the whole
// program go through here, so they start the same program.
#pragma once

#include <functional>

class TApplication;

namespace ProgramWindows {

// Creates the main, materials, results, fitting and 3D plot windows into App and sets the
// globals that name them; AfterMain runs once the main window exists, before the others.
void Create(TApplication &App, const std::function<void()> &AfterMain = {});
// Clears the globals that name the windows (their application has freed them).
void Forget();

} // namespace ProgramWindows
