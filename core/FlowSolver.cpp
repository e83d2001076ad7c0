#include "core/FlowSolver.h"

#include "core/Errors.h"
#include "core/FloatingPoint.h"
#include "core/Precision.h"
#include "core/SutMod.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// Tolerances and fractions are extended-precision constants, as are all literals in the
// expressions below.
constexpr Ext kNodeTolerance = 0.001L;     // |eta*gamma - tau| relative to tau_ref
constexpr Ext kWallTolerance = 0.002L;     // |V(wall 2)| relative to V(MidNode)
constexpr Ext kFlowRateTolerance = 0.005L; // |Q - FlowRate| relative to FlowRate
constexpr Ext kStepFraction = 0.1L;        // iteration steps as fractions of references
constexpr int kWallPassLimit = 35;         // the wall iteration makes at most 34 passes
constexpr int kCorrectionsBeforeReset = 5; // forget the remembered points after five
// Calories in one gram-force centimetre: turns eta*gamma^2 (gf.cm per cm3 and second) into
// heat (cal per cm3 and second).
constexpr Ext kCaloriesPerGramForceCm = 2.343e-5L;

double Viscosity(SolverState& s, double t, double shearRate) {
    const CalculationInputs& in = s.inputs;
    ++s.ViscosityEvaluations;
    return ViscosityAt(t, shearRate, in.SutterbyEta0, in.SutterbyA, in.SutterbyB, in.ShiftAA,
                       in.ShiftBB);
}

double NodeViscosityAt(SolverState& s, int i, double shearRate) {
    const CalculationInputs& in = s.inputs;
    ++s.ViscosityEvaluations;
    return ShiftedViscosity(s.NodeShiftFactor[i], shearRate, in.SutterbyEta0, in.SutterbyA,
                            in.SutterbyB);
}

// `station` is the station whose temperatures these are, named by a fault.
void UpdateShiftFactors(SolverState& s, int station) {
    for (int i = 1; i <= s.NodeCount; ++i)
        s.NodeShiftFactor[i] =
            ShiftFactor(s.NodeTemperature[i], s.inputs.ShiftAA, s.inputs.ShiftBB);
    ThrowIfArithmeticFault(station);
}

} // namespace

void InitializeMarch(SolverState& s) {
    const CalculationInputs& in = s.inputs;
    s.LayerCount = in.LayerCount;
    s.StationCount = in.HeightDivisionCount + 1;
    s.HeightStep = Store(Ext(in.SlitHeight) / in.HeightDivisionCount);
    s.InteriorNodeCount = in.LayerCount - 1;
    s.NodeCount = in.LayerCount + 1;

    for (int i = 1; i <= s.NodeCount; ++i)
        s.NodeTemperature[i] = in.InitialTemperature;

    const double h = in.SlitOpening;
    s.LayerSpacing = Store(Ext(h) / in.LayerCount);
    s.MidNode = in.LayerCount / 2 + 1;

    s.MeanVelocity = Store(Ext(in.FlowRate) / (Ext(in.SlitWidth) * h));
    s.PeakVelocity = Store(1.5L * s.MeanVelocity);
    const double vp = s.PeakVelocity;
    s.ReferenceShearRate = Store((4.0L * vp / h) / 2.0L);

    s.ReferenceViscosity = Viscosity(s, in.InitialTemperature, s.ReferenceShearRate);
    s.WallShearStress = Store(Ext(s.ReferenceViscosity) * s.ReferenceShearRate);
    s.ReferenceShearStress = s.WallShearStress; // fixed for the run while tau0 is iterated
    s.StressStep = Store(kStepFraction * s.WallShearStress);

    // The Newtonian plane Poiseuille flow with peak velocity Vp and viscosity eta_ref: its
    // gradient starts the march, and its linear shear-rate profile starts every node.
    const double g0 = Store(-8.0L * vp * s.ReferenceViscosity / (Ext(h) * h));
    for (int i = 1; i <= s.NodeCount; ++i) {
        const double y = Store(Ext(h) / in.LayerCount * (i - 1));
        s.NodeShearRate[i] = Store(-8.0L * vp * y / (Ext(h) * h) + 4.0L * vp / h);
    }

    s.ShearRateStep = Store(kStepFraction * s.ReferenceShearRate);
    s.GradientStep = Store(kStepFraction * g0);
    s.PressureGradient = g0;

    for (int i = 1; i <= s.NodeCount; ++i)
        s.UpstreamTemperature[i] = s.NodeTemperature[i];
    ThrowIfArithmeticFault(0);
    UpdateShiftFactors(s, 1);
}

double BracketedSecantStep(double u, double r, double h, SecantPoints& p) {
    double candidate = u;
    if (r > 0) {
        p.rPos = r;
        p.uPos = u;
        candidate = Store(Ext(u) - h);
    } else if (r < 0) {
        p.rNeg = r;
        p.uNeg = u;
        candidate = Store(Ext(u) + h);
    }
    // Both signs seen since the last reset: the root of the line through the two points.
    if (Ext(p.rPos) * p.rNeg < 0) {
        const double slope = Store((Ext(p.rPos) - p.rNeg) / (Ext(p.uPos) - p.uNeg));
        const double intercept = Store(Ext(p.rPos) - Ext(slope) * p.uPos);
        return Store(-Ext(intercept) / slope);
    }
    return candidate;
}

void SolveNodeShearRate(SolverState& s, int i) {
    SecantPoints points;
    const double tau = s.NodeShearStress[i];
    for (int evaluation = 1;; ++evaluation) {
        const double eta = NodeViscosityAt(s, i, std::fabs(s.NodeShearRate[i]));
        s.NodeViscosity[i] = eta;
        const double r = Store(Ext(eta) * s.NodeShearRate[i] - tau);
        ThrowIfArithmeticFault(s.Station);
        // The tolerance is on the run's fixed reference stress, so nodes near the middle of
        // the opening, where the stress passes through zero, are judged on an absolute scale.
        if (!(std::fabs(Ext(r) / s.ReferenceShearStress) > kNodeTolerance))
            return;
        if (evaluation >= kMaxNodeEvaluations)
            throw NonConvergence(s.Station);
        s.NodeShearRate[i] = BracketedSecantStep(s.NodeShearRate[i], r, s.ShearRateStep, points);
    }
}

void SolveVelocityProfile(SolverState& s) {
    SecantPoints points;
    int corrections = 0;
    const int last = s.NodeCount;
    const double dy = s.LayerSpacing;
    for (int pass = 1;;) {
        // Momentum balance of the slit: the stress is linear across the opening.
        double y = 0;
        for (int i = 1; i <= last; ++i) {
            s.NodeShearStress[i] = Store(Ext(s.PressureGradient) * y + s.WallShearStress);
            y = Store(Ext(y) + dy);
        }
        for (int i = 1; i <= last; ++i)
            SolveNodeShearRate(s, i);

        // No slip at wall 1; each layer adds its mean stress over its mean viscosity times dy.
        s.NodeVelocity[1] = 0;
        for (int i = 1; i <= s.LayerCount; ++i)
            s.NodeVelocity[i + 1] =
                Store(Ext(s.NodeVelocity[i]) +
                      Ext(dy) * (Ext(s.NodeShearStress[i]) + s.NodeShearStress[i + 1]) /
                          (Ext(s.NodeViscosity[i]) + s.NodeViscosity[i + 1]));

        const double wallError =
            Store(std::fabs(Ext(s.NodeVelocity[last]) / s.NodeVelocity[s.MidNode]));
        ThrowIfArithmeticFault(s.Station);
        if (!(wallError > kWallTolerance && pass < kWallPassLimit))
            return;
        if (corrections >= kCorrectionsBeforeReset) {
            points.reset();
            corrections = 0;
        }
        s.WallShearStress =
            BracketedSecantStep(s.WallShearStress, s.NodeVelocity[last], s.StressStep, points);
        ++corrections;
        ++pass;
        // The limit ends the call after the 34th pass: its profiles stand, and the wall
        // stress, corrected once more, is where the next call starts.
        if (pass >= kWallPassLimit)
            return;
    }
}

double IntegrateFlowRate(const SolverState& s) {
    const auto& v = s.NodeVelocity;
    const int layers = s.LayerCount;
    const double dy = s.LayerSpacing;
    // Composite Simpson over the first `simpsonLayers` layers (an even number); for an odd
    // layer count the last three layers take Simpson's 3/8 rule, so that every node weighs.
    const int simpsonLayers = layers % 2 == 0 ? layers : layers - 3;
    double s4 = 0;
    for (int i = 2; i <= simpsonLayers; i += 2)
        s4 = Store(Ext(s4) + 4.0L * v[i]);
    double s2 = 0;
    for (int i = 3; i <= simpsonLayers - 1; i += 2)
        s2 = Store(Ext(s2) + 2.0L * v[i]);
    const Ext simpsonSum = Ext(v[1]) + s4 + s2 + v[simpsonLayers + 1];
    if (layers % 2 == 0)
        return Store(simpsonSum * (Ext(dy) / 3.0L) * s.inputs.SlitWidth);

    const int m = simpsonLayers;
    const Ext threeEighths =
        (Ext(v[m + 1]) + 3.0L * v[m + 2] + 3.0L * v[m + 3] + v[m + 4]) * 3.0L * dy / 8.0L;
    if (m == 0)
        return Store(threeEighths * s.inputs.SlitWidth);
    return Store((simpsonSum * dy / 3.0L + threeEighths) * s.inputs.SlitWidth);
}

void MatchFlowRate(SolverState& s) {
    SecantPoints points;
    int corrections = 0;
    const double flowRate = s.inputs.FlowRate;
    for (int pass = 1;; ++pass) {
        SolveVelocityProfile(s);
        const double q = IntegrateFlowRate(s);
        const double dq = Store(Ext(q) - flowRate);
        ThrowIfArithmeticFault(s.Station);
        if (!(std::fabs(Ext(dq) / flowRate) > kFlowRateTolerance))
            return;
        if (pass >= kMaxFlowRatePasses)
            throw NonConvergence(s.Station);
        if (corrections >= kCorrectionsBeforeReset) {
            points.reset();
            corrections = 0;
        }
        s.PressureGradient = BracketedSecantStep(s.PressureGradient, dq, s.GradientStep, points);
        ++corrections;
    }
}

void AdvanceTemperature(SolverState& s) {
    const CalculationInputs& in = s.inputs;
    const int n = s.InteriorNodeCount;
    const double dy = s.LayerSpacing;
    const double dz = s.HeightStep;
    const double k = in.ThermalConductivity;
    auto& t = s.NodeTemperature;
    const auto& tu = s.UpstreamTemperature;

    t[1] = in.WallTemperature1;
    t[s.NodeCount] = in.WallTemperature2;

    // Half the conduction at the new level, half at the old (Crank-Nicolson along the height).
    const double c = Store(Ext(k) / (2.0L * dy * dy));
    auto& a = s.Matrix;
    auto& b = s.Rhs;
    for (int r = 1; r <= n; ++r) {
        const int i = r + 1;
        // Convection along the flow and viscous heating, both from the current station.
        const double heatFlux = Store(Ext(in.Density) * in.SpecificHeat * s.NodeVelocity[i]);
        const double heating = Store(kCaloriesPerGramForceCm * s.NodeViscosity[i] *
                                     (Ext(s.NodeShearRate[i]) * s.NodeShearRate[i]));
        if (r >= 2)
            a[r][r - 1] = c;
        a[r][r] = Store(-Ext(k) / (Ext(dy) * dy) - Ext(heatFlux) / dz);
        if (r <= n - 1)
            a[r][r + 1] = c;
        Ext conduction = Ext(tu[i + 1]) - 2.0L * tu[i] + tu[i - 1];
        // The known new-level wall temperatures move to the right-hand side.
        if (r == 1)
            conduction += t[1];
        if (r == n)
            conduction += t[s.NodeCount];
        b[r] = Store(-Ext(heating) - Ext(heatFlux) * tu[i] / dz - Ext(c) * conduction);
    }
    ThrowIfArithmeticFault(s.Station);

    for (int r = 1; r <= n; ++r) {
        const int lo = r >= 2 ? r - 1 : 1;
        const int hi = r <= n - 1 ? r + 1 : n;
        for (int j = lo; j <= hi; ++j)
            s.Work[r][j] = a[r][j];
    }
    SolveLinearSystemInPlace(s.Work, s.Solution, b, n, 1, 1);
    // Elimination fills the working matrix to the right of the band; clear it for the next
    // station, whose band is copied in fresh. Left of the band nothing is ever written.
    for (int r = 1; r <= n; ++r)
        std::fill(s.Work[r].begin() + std::max(1, r - 1), s.Work[r].begin() + n + 1, 0.0);
    ThrowIfArithmeticFault(s.Station);

    for (int i = 2; i <= s.LayerCount; ++i)
        t[i] = s.Solution[i - 1];
    UpdateShiftFactors(s, s.Station + 1);
}

MarchResult SolveSlitFlow(const CalculationInputs& inputs) {
    ClearArithmeticFlags();
    // About 200 kB of working state and the table of up to 1.6 MB live on the heap, allocated
    // once per run.
    auto state = std::make_unique<SolverState>(inputs);
    SolverState& s = *state;
    InitializeMarch(s);

    auto table = std::make_unique<StationTable>(s.NodeCount, s.StationCount);
    StationTable& tab = *table;
    // Pressure relative to the inlet in gf/cm2, summed from the gradients.
    std::vector<double> pressureSum(static_cast<std::size_t>(s.StationCount) + 1, 0.0);
    tab.z(1) = 0;
    tab.pressure(1) = 0;

    const double dz = s.HeightStep;
    for (int station = 1; station <= s.StationCount; ++station) {
        s.Station = station;
        for (int i = 1; i <= s.NodeCount; ++i)
            tab.temperature(i, station) = s.NodeTemperature[i];
        MatchFlowRate(s);
        for (int i = 1; i <= s.NodeCount; ++i)
            tab.velocity(i, station) = s.NodeVelocity[i];
        if (station == s.StationCount)
            break;
        AdvanceTemperature(s);
        pressureSum[station + 1] = Store(Ext(s.PressureGradient) * dz + pressureSum[station]);
        tab.pressure(station + 1) = Store(Ext(pressureSum[station + 1]) / 1000.0L);
        tab.z(station + 1) = Store(Ext(tab.z(station)) + dz);
        for (int i = 1; i <= s.NodeCount; ++i)
            s.UpstreamTemperature[i] = s.NodeTemperature[i];
        ThrowIfArithmeticFault(station);
    }

    // Refer the pressures to the outlet: the last becomes exactly 0.
    const double outlet = tab.pressure(s.StationCount);
    for (int station = 1; station <= s.StationCount; ++station)
        tab.pressure(station) = Store(Ext(tab.pressure(station)) - outlet);
    ThrowIfArithmeticFault(s.StationCount);

    return MarchResult{std::move(table), s.ViscosityEvaluations};
}

} // namespace quorvane
