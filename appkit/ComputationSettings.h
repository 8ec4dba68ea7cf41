// How many worker threads the long computations use (the Monte Carlo run, the reflectance
// tables, the 3D grid and the swarm fit): kept in the settings store under
// "\Software\VELMORA\Computation", value "Threads". 0, a missing value or anything that
// is no count means every core of the machine.
#pragma once

namespace Global {

inline constexpr const char *ComputationKey = "\\Software\\VELMORA\\Computation";
inline constexpr const char *ThreadsValue = "Threads";

// The stored count as a number of threads to start (every core for 0).
int ComputationThreads();
// Stores a count (0: every core); false when the store cannot be written.
bool SetComputationThreads(int Threads);

} // namespace Global
