#pragma once
// The tolerances and caps of the gap solver's iterations. Its iterations converge fast (Newton
// steps inside brackets), so the defaults are tight enough that what a result differs from the
// exact solution by is the grid's doing, not the iterations'.

#include <stdexcept>
#include <string>

namespace quorvane {

struct GapSolverSettings {
    // Node shear rate: accepted once |ln(eta(g) g / |tau|)| is at most this, i.e. the stress
    // it carries is right to this fraction. Dimensionless; default 1e-12.
    double nodeTolerance = 1e-12;

    // Node shear rate: viscosity evaluations for one stress before the run ends as not
    // converged. Count; default 200 (a node needs one to four).
    int maxNodeEvaluations = 200;

    // Station flow: the pressure gradient is accepted once the flow rate is right to this
    // fraction. Dimensionless; default 1e-10.
    double flowRateTolerance = 1e-10;

    // Station flow: the second wall's condition (its slip velocity, zero without slip) is
    // accepted once the velocity there misses it by at most this fraction of the mean
    // velocity. Dimensionless; default 1e-10. Unused for the tube.
    double wallTolerance = 1e-10;

    // Station flow: Newton steps on the pressure gradient and the zero-stress position
    // together before the station is solved by nested bracketed searches instead. Count;
    // default 25; 0 goes straight to the bracketed searches.
    int maxNewtonSteps = 25;

    // Station flow: evaluations of the velocity profile in each bracketed search before the
    // run ends as not converged. Count; default 200.
    int maxBracketSteps = 200;

    // Steps at the inlet taken as two implicit half steps each, which damp what the sudden
    // change from the inlet temperature to the walls' would otherwise leave oscillating. Later
    // steps extrapolate the velocities from the three stations before, so the start needs at
    // least 2. Count; default 2.
    int startSteps = 2;

    // The half steps at the inlet, and the first full step after them, repeat the flow and
    // the energy step until the temperatures change by at most this fraction of the largest
    // temperature difference among the inlet and the walls (1 K if they are all equal).
    // Dimensionless; default 1e-10.
    double couplingTolerance = 1e-10;

    // Repeats of one such step before the run ends as not converged. Count; default 200.
    int maxCouplingPasses = 200;

    // A viscosity that depends on the local pressure repeats the whole march with the
    // pressures of the previous one until the inlet pressure changes by at most this fraction.
    // Dimensionless; default 1e-8.
    double pressureTolerance = 1e-8;

    // Repeats of the march for a pressure-dependent viscosity before the run ends as not
    // converged. Count; default 50.
    int maxPressureRepeats = 50;
};

// Throws std::invalid_argument naming the first member that no iteration could work with.
inline void CheckGapSolverSettings(const GapSolverSettings& settings) {
    auto require = [](bool ok, const char* member, const char* what) {
        if (!ok)
            throw std::invalid_argument(std::string("GapSolverSettings::") + member + " must be " +
                                        what);
    };
    require(settings.nodeTolerance > 0, "nodeTolerance", "positive");
    require(settings.maxNodeEvaluations >= 1, "maxNodeEvaluations", "at least 1");
    require(settings.flowRateTolerance > 0, "flowRateTolerance", "positive");
    require(settings.wallTolerance > 0, "wallTolerance", "positive");
    require(settings.maxNewtonSteps >= 0, "maxNewtonSteps", "0 or more");
    require(settings.maxBracketSteps >= 1, "maxBracketSteps", "at least 1");
    require(settings.startSteps >= 2, "startSteps", "at least 2");
    require(settings.couplingTolerance > 0, "couplingTolerance", "positive");
    require(settings.maxCouplingPasses >= 1, "maxCouplingPasses", "at least 1");
    require(settings.pressureTolerance > 0, "pressureTolerance", "positive");
    require(settings.maxPressureRepeats >= 1, "maxPressureRepeats", "at least 1");
}

} // namespace quorvane
