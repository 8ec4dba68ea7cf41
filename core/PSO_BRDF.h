// Particle-swarm fitting of the three-component reflectance model to measured
// in-plane BRDF data, and the fitting settings it runs with.
//
// Parameter vectors hold up to MaxParams values in the order K_d, R_d, K_qs, R_qs,
// Sigma_qs, K_g, R_g, Sigma_g (index 0..7); the first ParamCount are fitted.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class MT19937;

namespace ThreadPool {
class TPool;
}

namespace PSO_BRDF {

constexpr int MaxParams = 10;
constexpr int MaxSwarmSize = 1000;
constexpr int MaxIncidenceAngles = 6;
constexpr int MaxViewingAngles = 1801;

// Positions of the model parameters within a parameter vector.
enum TParamIndex : int {
    piKd = 0,
    piRd = 1,
    piKqs = 2,
    piRqs = 3,
    piSigmaQs = 4,
    piKg = 5,
    piRg = 6,
    piSigmaG = 7,
};

using TParams = std::array<long double, MaxParams>;

// Objective chosen by TFittingSettings::Metric.
enum TMetric : int {
    mtRelMax = 0, // "C (Rel.)"
    mtL2 = 1,     // "L2"
};

struct TFittingSettings {
    uint16_t SwarmSize = 30;        // particles used, 1..MaxSwarmSize
    uint8_t ParamCount = 8;         // parameters fitted, 1..MaxParams
    uint16_t MaxIterations = 3000;  // iterations per swarm, 100..10000
    TParams LowerBounds{};          // indexed like a parameter vector
    TParams UpperBounds{};
    long double Phi = 4.1L;
    long double Chi = 0.0L;         // constriction factor, derived from Phi
    uint8_t NRestarts = 20;         // NRestarts + 1 swarms are run
    int Metric = mtL2;              // 0 "C (Rel.)", 1 "L2"; other values keep the last choice
    long double StagnationLength = 0.25L;          // fraction of MaxIterations
    long double LimitingSwarmContraction = 0.0001L; // spread / initial spread that ends a swarm
};

// The constriction factor 2 / |2 - phi - sqrt(phi^2 - 4 phi)|.
long double ConstrictionFactor(long double phi);

// The settings the program starts with: 30 particles, 8 parameters, 100 iterations
// per particle, the parameter bounds of the materials database, Phi 4.1 and its Chi,
// and the restart settings of a new fitting record.
TFittingSettings DefaultFittingSettings();

// Measured or fitted in-plane BRDF at one incidence angle. Points are stored from
// slot 0; viewing angles are in degrees (-90..90, negative on the side of incidence).
struct IncidenceBRDF {
    long double IncidenceAngle = 0.0L; // degrees
    uint16_t Count = 0;                // 0..MaxViewingAngles
    std::array<long double, MaxViewingAngles> ViewingAngle{};
    std::array<long double, MaxViewingAngles> BRDF{}; // 1/sr
};

// In-plane BRDF at up to six incidence angles (slots 0..Count-1).
struct BRDFSet {
    uint8_t Count = 0; // 0..MaxIncidenceAngles
    std::array<IncidenceBRDF, MaxIncidenceAngles> Angles{};
};

// Only extended values, in this order: the whole particle is a run of
// ParticleStride long doubles, which the swarm-spread routine walks.
struct Particle {
    TParams Position{};
    TParams Velocity{};
    TParams BestPosition{};
    long double BestValue = 0.0L;
};
constexpr int ParticleStride = static_cast<int>(sizeof(Particle) / sizeof(long double));

// Model value at one measured point: the three-component model with normalised
// weights, clamped to [1e-10, 1e10] and rounded to double precision.
long double ModelValue(const TParams &params, long double incidenceDeg, long double viewingDeg);

// The objectives. Each writes the model value of every measured point into the
// same slot of `fitted` (whose angles and counts are left as they are).
// "C (Rel.)": the largest |m - f| / |m + f| (a point with |m + f| <= 1e-9 counts 0);
// -1 without points.
long double ObjectiveRelMax(const TParams &params, const BRDFSet &measured, BRDFSet &fitted);
// "L2": the sum of (m - f)^2; 0 without points.
long double ObjectiveL2(const TParams &params, const BRDFSet &measured, BRDFSet &fitted);

// State and result of a swarm run. Large (two BRDF sets and two swarms): keep it on
// the heap. Particle indices are 0-based slots of Swarm and SavedSwarm.
struct TSwarmRun {
    TSwarmRun();

    // The objective in use; a run whose settings name no known metric keeps it.
    int ObjectiveMetric = mtL2;
    // The model values at the measured points of the last evaluation.
    BRDFSet FittedBRDF;
    // FittedBRDF as it was at the overall best.
    BRDFSet BestFittedBRDF;
    // The swarm of the current restart (the first SwarmSize slots are used).
    std::vector<Particle> Swarm;
    // The swarm as it was at the overall best; its particle BestSavedParticle holds
    // the best parameters in its Position.
    std::vector<Particle> SavedSwarm;

    // True once this run has found an overall best: only then do BestObjective,
    // SavedSwarm, BestSavedParticle and BestFittedBRDF describe this run.
    bool HasResult = false;
    // True when the run ended on a stop request rather than after its last swarm.
    bool Stopped = false;
    long double BestObjective = 0.0L;
    int BestParticle = 0;      // best particle of the current swarm
    int BestSavedParticle = 0; // best particle within SavedSwarm
    uint32_t IterationCount = 0;
    uint32_t SuccessfulIterations = 0;
    int Restart = 0;            // index of the current swarm, 0..NRestarts
    long double SwarmBest = 0.0L; // best value of the current swarm
    long double InitialSpread = 0.0L;
    long double SwarmContraction = 0.0L;

    // The best parameters found (valid when HasResult).
    const TParams &BestParams() const { return SavedSwarm[BestSavedParticle].Position; }
};

// What the fitting window hears from a run. Every call is on the caller's thread.
class TFitObserver {
public:
    virtual ~TFitObserver() = default;
    // Once per iteration, after all particles moved: iteration count, successful
    // iterations, the swarm best (run.SwarmBest) and the restart index. The window
    // processes pending messages here.
    virtual void ShowProgress(const TSwarmRun &run) { (void)run; }
    // At each new overall best, after SavedSwarm and BestFittedBRDF were taken.
    virtual void ShowBestParticle(const TSwarmRun &run) { (void)run; }
    // The second chance to process pending messages, at the end of an iteration
    // that did not stop.
    virtual void ProcessMessages() {}
    // Asked once at the end of every iteration that no restart test ended; true ends the run
    // there. The caller clears its stop flag before the run starts.
    virtual bool StopRequested() { return false; }
};

// Runs NRestarts + 1 swarms on `measured`, drawing every random number from `rng`.
// FittedBRDF starts as a copy of `measured`. Settings outside the capacities
// (SwarmSize > 1000, ParamCount > 10, more angles or points than a BRDFSet holds)
// raise SysUtils::ERangeError before anything of `run` changes.
// With a pool, each objective evaluation computes the model values of its points side by
// side; the run is the same as without one. (The evaluations themselves follow each other:
// a particle moves towards where the best particle is at that moment.)
void RunSwarm(const TFittingSettings &settings, const BRDFSet &measured, TSwarmRun &run, MT19937 &rng,
              TFitObserver *observer = nullptr, ThreadPool::TPool *pool = nullptr);

} // namespace PSO_BRDF
