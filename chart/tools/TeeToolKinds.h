// Every tool kind of the chart tools, with the series sources and the chart picture of this
// library: registered together wherever a stored chart may be read, so a chart holding any
// of them loads in the program, the benchmark and the file checks alike.
#pragma once

namespace TeeToolKinds {
// Registers every tool unit of the library (each once).
void Register();
} // namespace TeeToolKinds
