#include "core/FlowSolver.h"

#include "core/MeltBounds.h"
#include "core/base/Errors.h"
#include "core/base/FloatingPoint.h"
#include "core/base/Precision.h"
#include "core/base/Units.h"
#include "core/material/Combined.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace quorvane {

namespace {

// Iteration steps as fractions of the reference quantities; an extended-precision constant,
// as are all literals in the expressions below.
constexpr Ext kStepFraction = 0.1L;

// The melt's viscosity law, in the two halves the march uses: the shift factor of a
// temperature, worked out once per node whenever the temperatures change, and the viscosity at
// a shift factor and a shear-rate magnitude. Every viscosity the solver uses, the reference
// viscosity included, comes through these two, and together they give ViscosityAt's bits.
//
// A material's shift may depend on the local pressure: `station` says whose pressure applies.
// Outside the range where the shift is defined the run stops with the temperature and the
// station named.
double MeltShiftFactor(const SolverState& s, double t, int station) {
    const double pressure = static_cast<std::size_t>(station) < s.StationPressure.size()
                                ? s.StationPressure[static_cast<std::size_t>(station)]
                                : 0.0;
    try {
        return s.model->ShiftFactor(t, pressure);
    } catch (const ShiftRangeError& error) {
        throw OutsideModelRange(station, error.what());
    }
}

double MeltViscosity(SolverState& s, double shift, double shearRate) {
    ++s.ViscosityEvaluations;
    return s.model->Viscosity(shift, shearRate);
}

// The viscosity of node i at the shear-rate magnitude `rate` and the node's shift factor. The
// law is a pure function, so the node's last evaluation, made with the same two arguments,
// already holds the result to the last bit and is not repeated.
double NodeViscosityAt(SolverState& s, int i, double rate) {
    NodeProfiles& p = s.profiles;
    const double shift = p.NodeShiftFactor[i];
    if (rate == p.EvaluatedShearRate[i] && shift == p.EvaluatedShiftFactor[i])
        return p.NodeViscosity[i];
    const double eta = MeltViscosity(s, shift, rate);
    p.EvaluatedShearRate[i] = rate;
    p.EvaluatedShiftFactor[i] = shift;
    p.NodeViscosity[i] = eta;
    return eta;
}

// `station` is the station whose temperatures these are, named by a fault.
void UpdateShiftFactors(SolverState& s, int station) {
    NodeProfiles& p = s.profiles;
    for (int i = 1; i <= s.constants.NodeCount; ++i)
        p.NodeShiftFactor[i] = MeltShiftFactor(s, p.NodeTemperature[i], station);
    ThrowIfArithmeticFault(station);
}

// The wall-2 test: the wall velocity relative to the middle one. The middle velocity can be
// exactly zero in the first pass of a run: the starting wall stress eta_ref gamma_ref is half
// the Newtonian one, so the stress changes sign at a quarter of the opening, and the velocity,
// symmetric about that point, comes back to zero at the middle node whenever the roundings
// are symmetric too. Rather than divide by it, the test then takes the largest |V| as its
// scale; if every velocity is zero, so is the wall velocity and the test passes.
double WallError(SolverState& s) {
    const NodeProfile& v = s.profiles.NodeVelocity;
    const int last = s.constants.NodeCount;
    const double middle = v[s.constants.MidNode];
    if (middle != 0)
        return Store(std::fabs(Ext(v[last]) / middle));
    s.MidNodeZeroStations.add(s.Station);
    double largest = 0;
    for (int i = 1; i <= last; ++i)
        largest = std::max(largest, std::fabs(v[i]));
    if (largest == 0)
        return 0;
    return Store(std::fabs(Ext(v[last]) / largest));
}

RunNotes MarchNotes(const SolverState& s) {
    RunNotes notes;
    if (s.WallPassLimitStations.count > 0)
        notes.push_back({NoteSeverity::Warning, s.WallPassLimitStations.first,
                         "wall stress iteration stopped at its " +
                             std::to_string(s.settings.wallPassLimit) + "-pass limit " +
                             AtStations(s.WallPassLimitStations)});
    if (s.MidNodeZeroStations.count > 0)
        notes.push_back({NoteSeverity::Info, s.MidNodeZeroStations.first,
                         "wall test scaled by the largest velocity where the middle velocity "
                         "was exactly zero, " +
                             AtStations(s.MidNodeZeroStations)});
    return notes;
}

} // namespace

void InitializeMarch(SolverState& s) {
    const CalculationInputs& in = s.inputs;
    MarchConstants& c = s.constants;
    NodeProfiles& p = s.profiles;
    c.LayerCount = in.LayerCount;
    c.StationCount = in.HeightDivisionCount + 1;
    c.HeightStep = Store(Ext(in.SlitHeight) / in.HeightDivisionCount);
    c.InteriorNodeCount = in.LayerCount - 1;
    c.NodeCount = in.LayerCount + 1;

    for (int i = 1; i <= c.NodeCount; ++i)
        p.NodeTemperature[i] = in.InitialTemperature;

    const double h = in.SlitOpening;
    c.LayerSpacing = Store(Ext(h) / in.LayerCount);
    c.MidNode = in.LayerCount / 2 + 1;

    c.MeanVelocity = Store(Ext(in.FlowRate) / (Ext(in.SlitWidth) * h));
    c.PeakVelocity = Store(1.5L * c.MeanVelocity);
    const double vp = c.PeakVelocity;
    c.ReferenceShearRate = Store((4.0L * vp / h) / 2.0L);

    c.ReferenceViscosity =
        MeltViscosity(s, MeltShiftFactor(s, in.InitialTemperature, 1), c.ReferenceShearRate);
    p.WallShearStress = Store(Ext(c.ReferenceViscosity) * c.ReferenceShearRate);
    c.ReferenceShearStress = p.WallShearStress; // fixed for the run while tau0 is iterated
    c.StressStep = Store(kStepFraction * p.WallShearStress);

    // The Newtonian plane Poiseuille flow with peak velocity Vp and viscosity eta_ref: its
    // gradient starts the march, and its linear shear-rate profile starts every node.
    const double g0 = Store(-8.0L * vp * c.ReferenceViscosity / (Ext(h) * h));
    for (int i = 1; i <= c.NodeCount; ++i) {
        const double y = Store(Ext(h) / in.LayerCount * (i - 1));
        p.NodeShearRate[i] = Store(-8.0L * vp * y / (Ext(h) * h) + 4.0L * vp / h);
    }

    c.ShearRateStep = Store(kStepFraction * c.ReferenceShearRate);
    c.GradientStep = Store(kStepFraction * g0);
    p.PressureGradient = g0;

    for (int i = 1; i <= c.NodeCount; ++i) {
        p.UpstreamTemperature[i] = p.NodeTemperature[i];
        p.EvaluatedShearRate[i] = -1;
    }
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

namespace {

// The fixed steps and secant of a node crawl where the stress hardly rises with the shear rate
// (strong shear thinning, n of 0.15 or less): the root lies hundreds of steps away, and once
// bracketed the line through the two latest points keeps one end and creeps towards it. After
// this many evaluations the node brackets its root with doubling steps and bisects the
// bracket instead; no node of a run that converged without that takes so many.
constexpr int kSecantEvaluations = 1000;

// The residual eta g - tau of node i at shear rate g.
double NodeResidual(SolverState& s, int i, double g) {
    const double eta = NodeViscosityAt(s, i, std::fabs(g));
    return Store(Ext(eta) * g - s.profiles.NodeShearStress[i]);
}

// From `gamma` with residual `r`, steps that double each time towards the root until the
// residual changes sign: the bracket [below, above], or false after `evaluations`.
bool BracketNodeShearRate(SolverState& s, int i, double gamma, double r, double step,
                          int evaluations, double& below, double& above) {
    for (int evaluation = 0; evaluation < evaluations && !std::isnan(r); ++evaluation) {
        const double next = Store(r > 0 ? Ext(gamma) - step : Ext(gamma) + step);
        const double rNext = NodeResidual(s, i, next);
        if ((r > 0) != (rNext > 0) || rNext == 0) {
            below = r > 0 ? next : gamma;
            above = r > 0 ? gamma : next;
            return true;
        }
        gamma = next;
        r = rNext;
        step = Store(2.0L * step);
    }
    return false;
}

// Bisection of the bracket [below, above] of a node's residual eta g - tau (negative at
// `below`, positive at `above`) until the residual is within tolerance or the bracket cannot
// be halved any more. False when it ran out of evaluations first.
bool BisectNodeShearRate(SolverState& s, int i, double below, double above, int evaluations) {
    NodeProfiles& p = s.profiles;
    const double tau = p.NodeShearStress[i];
    const double tauRef = s.constants.ReferenceShearStress;
    const Ext tolerance = s.settings.nodeTolerance;
    for (int evaluation = 0; evaluation < evaluations; ++evaluation) {
        const double middle = Store((Ext(below) + above) / 2);
        const double eta = NodeViscosityAt(s, i, std::fabs(middle));
        const double r = Store(Ext(eta) * middle - tau);
        if (!(std::fabs(Ext(r) / tauRef) > tolerance) || middle == below || middle == above) {
            p.NodeShearRate[i] = middle;
            return !std::isnan(r);
        }
        (r < 0 ? below : above) = middle;
    }
    return false;
}

} // namespace

void SolveNodeShearRate(SolverState& s, int i) {
    NodeProfiles& p = s.profiles;
    const double tau = p.NodeShearStress[i];
    const double tauRef = s.constants.ReferenceShearStress;
    const Ext tolerance = s.settings.nodeTolerance;
    const double step = s.constants.ShearRateStep;
    const int cap = s.settings.maxNodeEvaluations;
    double gamma = p.NodeShearRate[i];
    SecantPoints points;
    // The status flags are sticky, so the caller checks them once per pass. A fault cannot
    // keep this loop going past the pass: a NaN residual fails the test below and ends it,
    // an infinite one runs into the cap, which looks at the flags before giving up.
    for (int evaluation = 1;; ++evaluation) {
        const double eta = NodeViscosityAt(s, i, std::fabs(gamma));
        const double r = Store(Ext(eta) * gamma - tau);
        // The tolerance is on the run's fixed reference stress, so nodes near the middle of
        // the opening, where the stress passes through zero, are judged on an absolute scale.
        if (!(std::fabs(Ext(r) / tauRef) > tolerance)) {
            p.NodeShearRate[i] = gamma;
            return;
        }
        if (evaluation >= cap) {
            ThrowIfArithmeticFault(s.Station);
            throw NonConvergence(s.Station);
        }
        if (evaluation == kSecantEvaluations && cap > 2 * kSecantEvaluations) {
            double below = points.uNeg;
            double above = points.uPos;
            if ((Ext(points.rPos) * points.rNeg < 0 ||
                 BracketNodeShearRate(s, i, gamma, r, step, kSecantEvaluations, below, above)) &&
                BisectNodeShearRate(s, i, below, above, cap - 2 * kSecantEvaluations))
                return;
            ThrowIfArithmeticFault(s.Station);
            throw NonConvergence(s.Station);
        }
        gamma = BracketedSecantStep(gamma, r, step, points);
    }
}

void SolveVelocityProfile(SolverState& s) {
    const MarchConstants& c = s.constants;
    NodeProfiles& p = s.profiles;
    const SolverSettings& set = s.settings;
    SecantPoints points;
    int corrections = 0;
    const int last = c.NodeCount;
    const double dy = c.LayerSpacing;
    for (int pass = 1;; ++pass) {
        // Momentum balance of the slit: the stress is linear across the opening.
        double y = 0;
        for (int i = 1; i <= last; ++i) {
            p.NodeShearStress[i] = Store(Ext(p.PressureGradient) * y + p.WallShearStress);
            y = Store(Ext(y) + dy);
        }
        for (int i = 1; i <= last; ++i)
            SolveNodeShearRate(s, i);

        // No slip at wall 1; each layer adds its mean stress over its mean viscosity times dy.
        p.NodeVelocity[1] = 0;
        for (int i = 1; i <= c.LayerCount; ++i)
            p.NodeVelocity[i + 1] =
                Store(Ext(p.NodeVelocity[i]) +
                      Ext(dy) * (Ext(p.NodeShearStress[i]) + p.NodeShearStress[i + 1]) /
                          (Ext(p.NodeViscosity[i]) + p.NodeViscosity[i + 1]));

        const double wallError = WallError(s);
        ThrowIfArithmeticFault(s.Station);
        if (!(wallError > set.wallTolerance))
            return;
        if (corrections >= set.correctionsBeforeReset) {
            points.reset();
            corrections = 0;
        }
        p.WallShearStress =
            BracketedSecantStep(p.WallShearStress, p.NodeVelocity[last], c.StressStep, points);
        ++corrections;
        // At the limit the profiles of this last pass stand, and the wall stress, corrected
        // once more, is where the next call starts.
        if (pass >= set.wallPassLimit) {
            s.WallPassLimitStations.add(s.Station);
            return;
        }
    }
}

double IntegrateFlowRate(const SolverState& s) {
    const auto& v = s.profiles.NodeVelocity;
    const int layers = s.constants.LayerCount;
    const double dy = s.constants.LayerSpacing;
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
    const SolverSettings& set = s.settings;
    NodeProfiles& p = s.profiles;
    SecantPoints points;
    int corrections = 0;
    const double flowRate = s.inputs.FlowRate;
    for (int pass = 1;; ++pass) {
        SolveVelocityProfile(s);
        const double q = IntegrateFlowRate(s);
        const double dq = Store(Ext(q) - flowRate);
        ThrowIfArithmeticFault(s.Station);
        if (!(std::fabs(Ext(dq) / flowRate) > set.flowRateTolerance))
            return;
        if (pass >= set.maxFlowRatePasses)
            throw NonConvergence(s.Station);
        if (corrections >= set.correctionsBeforeReset) {
            points.reset();
            corrections = 0;
        }
        p.PressureGradient =
            BracketedSecantStep(p.PressureGradient, dq, s.constants.GradientStep, points);
        ++corrections;
    }
}

void AdvanceTemperature(SolverState& s) {
    const CalculationInputs& in = s.inputs;
    const MarchConstants& mc = s.constants;
    NodeProfiles& p = s.profiles;
    const int n = mc.InteriorNodeCount;
    const double dy = mc.LayerSpacing;
    const double dz = mc.HeightStep;
    const double k = in.ThermalConductivity;
    auto& t = p.NodeTemperature;
    const auto& tu = p.UpstreamTemperature;

    t[1] = in.WallTemperature1;
    t[mc.NodeCount] = in.WallTemperature2;

    // Half the conduction at the new level, half at the old (Crank-Nicolson along the height).
    const double c = Store(Ext(k) / (2.0L * dy * dy));
    TridiagonalSystem& system = s.energy.System;
    for (int r = 1; r <= n; ++r) {
        const int i = r + 1;
        // Convection along the flow and viscous heating, both from the current station.
        const double heatFlux = Store(Ext(in.Density) * in.SpecificHeat * p.NodeVelocity[i]);
        // eta gamma^2 is work in gf.cm per cm3 and second; the heat equivalent makes it cal.
        const double heating = Store(kCaloriesPerGramForceCm * p.NodeViscosity[i] *
                                     (Ext(p.NodeShearRate[i]) * p.NodeShearRate[i]));
        system.lower[r] = c;
        system.diagonal[r] = Store(-Ext(k) / (Ext(dy) * dy) - Ext(heatFlux) / dz);
        system.upper[r] = c;
        Ext conduction = Ext(tu[i + 1]) - 2.0L * tu[i] + tu[i - 1];
        // The known new-level wall temperatures move to the right-hand side.
        if (r == 1)
            conduction += t[1];
        if (r == n)
            conduction += t[mc.NodeCount];
        system.rhs[r] = Store(-Ext(heating) - Ext(heatFlux) * tu[i] / dz - Ext(c) * conduction);
    }
    ThrowIfArithmeticFault(s.Station);

    // The matrix is tridiagonal; the solver gives the bits of the dense elimination.
    SolveTridiagonalSystem(system, s.energy.Solution, n);
    ThrowIfArithmeticFault(s.Station);

    for (int i = 2; i <= mc.LayerCount; ++i)
        t[i] = s.energy.Solution[i - 1];
    UpdateShiftFactors(s, s.Station + 1);
}

ViscosityModel BuildMeltModel(const CalculationInputs& in) {
    if (in.Material)
        return BuildViscosityModel(*in.Material);
    // The five fields as given: their checks are the form's, and values a material file would
    // refuse run and fault as they always have.
    return BuiltInPairingDefinition().build({in.SutterbyEta0, in.SutterbyA, in.SutterbyB},
                                            {in.ShiftAA, in.ShiftBB});
}

namespace {

// One march from the inlet to the outlet, with the station pressures `pressure` (gf/cm2, used
// only by a viscosity that depends on pressure).
MarchResult March(const CalculationInputs& inputs, const SolverSettings& settings,
                  const ViscosityModel* model, std::vector<double> pressure,
                  const MarchWatch& watch) {
    ClearArithmeticFlags();
    // About 10 kB of working state and the table of up to 1.6 MB live on the heap, allocated
    // once per run.
    auto state = std::make_unique<SolverState>(inputs, settings, model);
    SolverState& s = *state;
    s.StationPressure = std::move(pressure);
    InitializeMarch(s);
    const MarchConstants& c = s.constants;
    NodeProfiles& p = s.profiles;

    auto table = std::make_unique<StationTable>(c.NodeCount, c.StationCount, StationTable::Unset{});
    StationTable& tab = *table;
    std::vector<StationFlow> flow(static_cast<std::size_t>(c.StationCount));
    // Pressure relative to the inlet in gf/cm2, summed from the gradients.
    std::vector<double> pressureSum(static_cast<std::size_t>(c.StationCount) + 1, 0.0);
    tab.z(1) = 0;
    tab.pressure(1) = 0;

    const double dz = c.HeightStep;
    for (int station = 1; station <= c.StationCount; ++station) {
        s.Station = station;
        for (int i = 1; i <= c.NodeCount; ++i)
            tab.temperature(i, station) = p.NodeTemperature[i];
        MatchFlowRate(s);
        for (int i = 1; i <= c.NodeCount; ++i)
            tab.velocity(i, station) = p.NodeVelocity[i];
        flow[static_cast<std::size_t>(station - 1)] = {
            p.PressureGradient, p.NodeShearStress[1], p.NodeShearStress[c.NodeCount],
            p.NodeShearRate[1], p.NodeShearRate[c.NodeCount]};
        watch.Passed(station, c.StationCount);
        if (station == c.StationCount)
            break;
        AdvanceTemperature(s);
        pressureSum[station + 1] = Store(Ext(p.PressureGradient) * dz + pressureSum[station]);
        tab.pressure(station + 1) =
            Store(Ext(pressureSum[station + 1]) / kGramForcePerKilogramForce);
        tab.z(station + 1) = Store(Ext(tab.z(station)) + dz);
        for (int i = 1; i <= c.NodeCount; ++i)
            p.UpstreamTemperature[i] = p.NodeTemperature[i];
        ThrowIfArithmeticFault(station);
        // Before the next station's flow: at an absurd state its iterations crawl for minutes.
        CheckMeltState(station, pressureSum[station + 1],
                       std::span<const double>(p.NodeTemperature).subspan(1, c.NodeCount),
                       std::span<const double>(p.NodeViscosity).subspan(1, c.NodeCount),
                       std::min({inputs.InitialTemperature, inputs.WallTemperature1,
                                 inputs.WallTemperature2}));
    }

    // Refer the pressures to the outlet: the last becomes exactly 0.
    const double outlet = tab.pressure(c.StationCount);
    for (int station = 1; station <= c.StationCount; ++station)
        tab.pressure(station) = Store(Ext(tab.pressure(station)) - outlet);
    ThrowIfArithmeticFault(c.StationCount);

    return MarchResult{
        std::move(table), s.ViscosityEvaluations, MarchNotes(s), std::move(flow), {}};
}

} // namespace

MarchResult SolveSlitFlow(const CalculationInputs& inputs, const SolverSettings& settings,
                          const MarchWatch& watch) {
    CheckSolverSettings(settings);
    const ViscosityModel model = BuildMeltModel(inputs);
    const std::size_t stations = static_cast<std::size_t>(inputs.HeightDivisionCount) + 2;
    MarchResult result = March(inputs, settings, &model, std::vector<double>(stations, 0.0), watch);
    if (!model.DependsOnPressure())
        return result;

    // The viscosity at each station depends on the pressure there, which only the whole march
    // gives: march again with the pressures of the last march until the inlet pressure settles.
    std::int64_t evaluations = result.viscosityEvaluations;
    for (int repeat = 1;; ++repeat) {
        std::vector<double> pressure(stations, 0.0);
        for (int station = 1; station <= result.table->stationCount(); ++station)
            pressure[static_cast<std::size_t>(station)] =
                Store(Ext(result.table->pressure(station)) * kGramForcePerKilogramForce);
        const double previous = result.table->pressure(1);
        result = March(inputs, settings, &model, std::move(pressure), watch);
        evaluations += result.viscosityEvaluations;
        const double inlet = result.table->pressure(1);
        if (std::fabs(inlet - previous) <= settings.pressureTolerance * std::fabs(inlet)) {
            result.viscosityEvaluations = evaluations;
            result.notes.push_back(
                {NoteSeverity::Info, 0,
                 "pressure-dependent viscosity: the march was repeated " + std::to_string(repeat) +
                     (repeat == 1 ? " time" : " times") + " until the inlet pressure settled"});
            return result;
        }
        if (repeat >= settings.maxPressureRepeats)
            throw NonConvergence(0, "Calculation did not converge: the inlet pressure of the "
                                    "pressure-dependent viscosity did not settle in " +
                                        std::to_string(repeat) + " repeats of the march");
    }
}

} // namespace quorvane
