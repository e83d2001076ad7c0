#pragma once
// The tolerances and caps of the march's three nested iterations (node shear rate, wall
// stress, flow rate). The defaults are those every result file is made with; a caller changes
// them only to study the iterations themselves. Further caps of the march belong here too,
// each with its own default that leaves the defaults' results unchanged.

#include "core/base/Precision.h"

#include <stdexcept>
#include <string>

namespace quorvane {

struct SolverSettings {
    // Node iteration: the shear rate of a node is accepted once |eta * gamma - tau| is at most
    // this fraction of the run's reference shear stress tau_ref. Dimensionless; default 0.001.
    // Held in extended precision: the test compares an extended quotient with it.
    Ext nodeTolerance = 0.001L;

    // Wall-stress iteration: the velocity profile is accepted once |V(wall 2)| is at most this
    // fraction of |V(MidNode)|. Dimensionless; default 0.002.
    Ext wallTolerance = 0.002L;

    // Flow-rate match: the pressure gradient is accepted once |Q - FlowRate| is at most this
    // fraction of FlowRate. Dimensionless; default 0.005.
    Ext flowRateTolerance = 0.005L;

    // Wall-stress iteration: passes per velocity profile. A call that has not met the wall
    // tolerance after this many passes keeps the profiles of its last pass (and a wall stress
    // corrected once more) and the run notes it. Count; default 34.
    int wallPassLimit = 34;

    // Node iteration: viscosity evaluations one node may make for one stress before the run
    // ends as not converged. Count; default 10,000, far above the few a converging node needs.
    int maxNodeEvaluations = 10000;

    // Flow-rate match: passes per station before the run ends as not converged. Count;
    // default 1,000, far above what a converging station needs.
    int maxFlowRatePasses = 1000;

    // Every iteration forgets its two remembered points after this many corrections, so that
    // the next correction is a fixed step again. Count; default 5.
    int correctionsBeforeReset = 5;

    // A viscosity that depends on the local pressure is found by repeating the whole march
    // with the pressures of the previous one until the inlet pressure changes by at most this
    // fraction. Dimensionless; default 1e-6. Unused for a viscosity independent of pressure.
    double pressureTolerance = 1e-6;

    // Repeats of the march for a pressure-dependent viscosity before the run ends as not
    // converged. Count; default 50.
    int maxPressureRepeats = 50;
};

// Settings under which a run's results are smooth functions of its inputs, for searches and
// grid studies that compare runs: every iteration meets a tolerance a million times tighter
// than the defaults, so that what remains is the discretisation alone. Results differ from
// those of the default settings by about the default tolerances (a tenth of a percent of
// the pressure drop); a run takes some thirty times longer.
inline SolverSettings PreciseSolverSettings() {
    SolverSettings precise;
    precise.nodeTolerance = 1e-9L;
    precise.wallTolerance = 2e-9L;
    precise.flowRateTolerance = 5e-9L;
    precise.wallPassLimit = 400;
    precise.maxNodeEvaluations = 100000;
    precise.maxFlowRatePasses = 10000;
    return precise;
}

// Throws std::invalid_argument naming the first member that no iteration could work with.
inline void CheckSolverSettings(const SolverSettings& settings) {
    auto require = [](bool ok, const char* member, const char* what) {
        if (!ok)
            throw std::invalid_argument(std::string("SolverSettings::") + member + " must be " +
                                        what);
    };
    require(settings.nodeTolerance > 0, "nodeTolerance", "positive");
    require(settings.wallTolerance > 0, "wallTolerance", "positive");
    require(settings.flowRateTolerance > 0, "flowRateTolerance", "positive");
    require(settings.wallPassLimit >= 1, "wallPassLimit", "at least 1");
    require(settings.maxNodeEvaluations >= 1, "maxNodeEvaluations", "at least 1");
    require(settings.maxFlowRatePasses >= 1, "maxFlowRatePasses", "at least 1");
    require(settings.correctionsBeforeReset >= 1, "correctionsBeforeReset", "at least 1");
    require(settings.pressureTolerance > 0, "pressureTolerance", "positive");
    require(settings.maxPressureRepeats >= 1, "maxPressureRepeats", "at least 1");
}

} // namespace quorvane
