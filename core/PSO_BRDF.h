// Particle-swarm fitting of the three-component reflectance model to measured
// in-plane BRDF data, and the fitting settings it runs with.
//
// Parameter vectors hold up to MaxParams values in the order K_d, R_d, K_qs, R_qs,
// Sigma_qs, K_g, R_g, Sigma_g (index 0..7); the first ParamCount are fitted.
#pragma once

#include <array>
#include <cstdint>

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

} // namespace PSO_BRDF
