// Every series, function and tool kind of this folder registered at once, for the
// places that must read any stored chart (the program and the file checks).
#pragma once

namespace TeeSeriesKinds {

void Register();

} // namespace TeeSeriesKinds
