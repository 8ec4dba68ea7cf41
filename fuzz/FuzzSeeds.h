// Small files of every kind the program reads, written by the program's own writers: the
// seed corpora of the fuzz targets and the good files of the file-check tests.
#pragma once

#include <memory>
#include <string>

class TChart;

namespace FuzzSeeds {

// Writes the seeds of the kind (a name of FileCheck::KindNames) into Dir, made if missing.
void WriteSeeds(const std::string &Kind, const std::string &Dir);

// A line chart of two series that carries one of each of the program's chart tools.
std::unique_ptr<TChart> ToolsChart();

} // namespace FuzzSeeds
