// What a program does to series, played from bytes (the fuzz target and the corpus of the
// "series-ops" kind): series are made in two charts and a plain owner, renamed (names
// clash, differ in case only, or are a chart's), moved between owners and charts, grouped,
// cloned, watched, freed one by one and all at once. After every step each owner's
// look-up of a name must find what a plain search of what it owns finds, every series a
// chart shows must be one that lives and is its own, and what watches a freed series must
// read it as gone. The charts are saved, read back and saved again alike on the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SeriesOperations {

struct TOutcome {
    std::string Summary; // what was done
    std::string Fault;   // the first broken rule, empty when none
};

TOutcome Play(const std::vector<std::uint8_t> &Steps);

// A few scripts that reach every operation, for the seed corpus.
std::vector<std::vector<std::uint8_t>> Seeds();

} // namespace SeriesOperations
