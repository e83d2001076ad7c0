#pragma once
// The shear rate that carries a shear stress: eta(g) g = |tau| solved for g > 0 at a node's
// shift factor. The stress eta(g) g rises with g for every law the program knows, in
// log-log axes almost along a straight line of slope n (the local power-law index, 1 on a
// Newtonian plateau), so the search runs in ln g on ln(eta g) - ln |tau|: for a power law the
// first Newton step lands on the root whatever n, and for strong shear thinning (n of 0.1 and
// below, where g goes as |tau|^(1/n)) the steps stay of a sensible size. The steps are kept
// inside the bracket the residuals have closed (core/SafeguardedRoot.h), so a law that bends
// sharply (a capped power law) still converges.
//
// Each node remembers its last evaluation in reduced form (ln g + ln aT, ln(eta g)) and the
// slope, so that its next search, at a nearby stress or temperature, starts on the line through
// them: under time-temperature superposition a change of temperature moves ln(eta g) along ln g
// only by ln aT.

#include "core/material/Models.h"

namespace quorvane {

struct ShearRateMemory {
    double reducedLogRate = 0; // ln g + ln aT at the last evaluation
    double logStress = 0;      // ln(eta g) there, ln(gf/cm2)
    double slope = 1;          // d ln(eta g) / d ln g, the local power-law index
};

struct ShearRateSolution {
    double rate = 0;      // g >= 0, 1/s
    double viscosity = 0; // eta(g) at the node's shift factor, gf.s/cm2
    double slope = 1;     // d ln(eta g) / d ln g at the root
    double residual = 0;  // |ln(eta g / |tau|)| reached
    int evaluations = 0;
    bool converged = false; // false: the cap came first (rate and viscosity: the last tried)
};

// Starts `memory` at shear rate `rate` (> 0) with the viscosity there, for a node that has
// not been solved yet.
void StartShearRateMemory(ShearRateMemory& memory, double rate, double viscosity, double logShift);

// Solves eta(g) g = stressMagnitude (gf/cm2, >= 0) at shift factor `shift` (ln aT:
// `logShift`) to |ln(eta g / |tau|)| <= tolerance with at most maxEvaluations evaluations of
// the viscosity. A zero stress gives a zero rate (one evaluation, for the viscosity there).
// Arithmetic faults stay in the floating-point flags for the caller.
ShearRateSolution SolveShearRate(const ViscosityModel& model, double shift, double logShift,
                                 double stressMagnitude, ShearRateMemory& memory, double tolerance,
                                 int maxEvaluations);

} // namespace quorvane
