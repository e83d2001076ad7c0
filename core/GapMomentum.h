#pragma once
// The flow at one level of the gap: the pressure gradient G and the zero-stress position xi
// that carry the flow rate and meet the second wall's condition, with the shear rate, viscosity
// and velocity at every node.
//
// The momentum balance gives the stress across the gap from G and xi alone
// (core/GapGeometry.h); each node's shear rate follows from its stress by the viscosity law
// (core/GapShearRate.h); the velocity is the shear rate integrated by the trapezoid rule from
// wall 1's slip velocity (the tube: inwards from its wall's), and the flow rate the sum of the
// cells' flows. Two conditions fix the two unknowns: the flow rate, and the velocity on wall 2
// equal to its slip velocity (no condition for the tube, whose xi is 0).
//
// Both are solved together by Newton steps in ln(-G) and xi, the Jacobian from each node's
// d gamma / d tau = 1 / (eta n); ln(-G) makes a power law's flow rate a straight line. A
// station the steps do not settle within their cap is solved again by nested bracketed
// searches: xi within the walls (with the slip along the flow the stress changes sign inside
// the gap, so the residuals at the walls have opposite signs), and ln(-G) outside it, whose
// flow rate rises with it. Each solve starts from the solutions before it.

#include "core/GapLevel.h"
#include "core/GapShearRate.h"
#include "core/GapSolverSettings.h"
#include "core/material/Models.h"
#include "core/material/WallSlip.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvane {

class GapMomentum {
public:
    GapMomentum(const ViscosityModel& model, const GapGeometry& geometry,
                const std::array<WallSlip, 2>& slip, double flowRate,
                const GapSolverSettings& settings);

    // Fills the level's temperatures and their shift factors at the gauge pressure (gf/cm2).
    // Throws OutsideModelRange (naming the station) where the shift is not defined.
    void SetTemperatures(std::span<const double> temperature, double pressure, int station,
                         GapLevel& level) const;

    // Solves the flow of the level (its section, z and shift factors set). Throws
    // NonConvergence or ArithmeticFault naming the station.
    void Solve(GapLevel& level, int station);

    std::int64_t viscosityEvaluations() const { return evaluations_; }
    // Solves that needed the bracketed searches.
    int bracketedSolves() const { return bracketedSolves_; }
    int lastBracketedStation() const { return lastBracketedStation_; }

private:
    struct Residuals {
        double flowRate = 0;     // Q of the profile, cm3/s
        double wallMismatch = 0; // u(wall 2) - its slip velocity, cm/s
        // Derivatives by ln(-G) and by xi.
        double flowRateByLogG = 0, flowRateByXi = 0;
        double mismatchByLogG = 0, mismatchByXi = 0;
        double nodeResidual = 0; // the largest |ln(eta g / |tau|)| of the nodes
    };

    void Start(GapLevel& level);
    void Predict(const GapLevel& level, double& logG, double& xi) const;
    Residuals Evaluate(GapLevel& level, double logG, double xi, double nodeTolerance, int station);
    double OuterResidual(const Residuals& r) const;
    bool Converged(const Residuals& r) const;
    bool SolveByNewton(GapLevel& level, double& logG, double& xi, int station);
    void SolveByBrackets(GapLevel& level, double& logG, double& xi, int station);
    double SolveXiByBracket(GapLevel& level, double logG, double xi, int station, Residuals& r);
    void Remember(const GapLevel& level, double logG, double xi, const Residuals& r);

    const ViscosityModel& model_;
    GapGeometry geometry_;
    std::array<WallSlip, 2> slip_;
    double flowRate_;
    GapSolverSettings settings_;
    bool tube_;

    std::vector<ShearRateMemory> memory_;
    std::vector<double> rateSlope_; // d gamma / d tau per node, 1/(s.gf/cm2)
    std::vector<double> velocityByLogG_, velocityByXi_;
    double meanVelocity_ = 0; // scale of the wall condition, cm/s

    // The last solution: ln(-G) and xi (as a fraction of its range) at the last two z, and at
    // the last solution the nodes' ln aT and shear rates and the Newton matrix, from which a
    // change of temperature predicts the next.
    struct Solution {
        double z = 0, logG = 0, xiFraction = 0;
    };
    int solutions_ = 0;
    Solution last_, beforeLast_;
    std::vector<double> lastLogShift_, lastRate_;
    mutable std::vector<double> predictedVelocity_;
    std::array<double, 4> lastJacobian_{}; // d(ln Q, mismatch / mean velocity) / d(ln(-G), xi)
    bool haveJacobian_ = false;

    std::int64_t evaluations_ = 0;
    int bracketedSolves_ = 0;
    int lastBracketedStation_ = 0;
};

} // namespace quorvane
