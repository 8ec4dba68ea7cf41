// Small sample charts of each registered series kind, drawn into PNG pictures: what
// "velmora-bench chart" writes and what the tests leave in the build folder to look at.
#pragma once

#include "chart/engine/Chart.h"

#include <memory>
#include <string>
#include <vector>

namespace ChartSample {

// The class names of the registered series kinds, in gallery order, each once.
std::vector<std::string> KindNames();
// A chart with a title, a legend and a few series of the kind (one for circled kinds)
// holding fixed sample values, marks on. Raises std::invalid_argument for an unknown kind.
std::unique_ptr<TChart> Make(const std::string &kind, bool is3D);
// A chart with a title, a legend and two series of the kind (one for circled kinds)
// filled by the kind's own sample values, so that each kind shows what it is for (a
// surface its grid, a candle its prices); the values repeat from run to run. The series
// keep automatic colours. Raises std::invalid_argument for an unknown kind.
std::unique_ptr<TChart> MakeFromSamples(const std::string &kind, bool is3D);
// Starts the sample values of every series over from the seed.
void SeedSampleValues(unsigned Seed);
// Draws the chart over the whole bitmap.
void Render(TCustomAxisPanel &chart, TBitmap &picture);
// Draws the chart at the size into a PNG file.
void RenderPng(TCustomAxisPanel &chart, int width, int height, const std::string &fileName);

} // namespace ChartSample
