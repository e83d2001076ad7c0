#include "core/GapSolver.h"

#include "core/GapEnergy.h"
#include "core/GapLevel.h"
#include "core/GapMomentum.h"
#include "core/StationTally.h"
#include "core/base/Errors.h"
#include "core/base/FloatingPoint.h"
#include "core/base/Precision.h"
#include "core/base/Units.h"
#include "core/material/Models.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane {

namespace {

std::size_t At(int j) {
    return static_cast<std::size_t>(j);
}

class March {
public:
    March(const GapFlowInputs& in, const GapSolverSettings& settings, const ViscosityModel& model,
          std::vector<double> pressure)
        : in_(in), settings_(settings), previousPressure_(std::move(pressure)),
          momentum_(model, in.geometry, {in.walls[0].slip, in.walls[1].slip}, in.flowRate,
                    settings),
          thermal_{in.density, in.specificHeat, in.conductivity},
          axis_(in.geometry.shape == GapShape::Tube), layers_(in.layerCount),
          divisions_(in.divisionCount), dz_(Store(Ext(in.geometry.length) / in.divisionCount)) {}

    GapFlowResult Run();

private:
    double PressureAt(double z) const;
    void PrepareLevel(GapLevel& level, double z) const;
    void SolveFlow(std::span<const double> temperature, GapLevel& level, int station);
    void WallTemperatures(std::span<double> t) const;
    void CoupledHalfStep(const GapLevel& from, GapLevel& to, double z, int station);
    void CrankNicolsonStep(const GapLevel& from, GapLevel& to, double z, int station, bool settle);
    void Accumulate(const GapEnergyBudget& budget, const GapLevel& from, const GapLevel& to,
                    double theta);
    void Record(const GapLevel& level, int station, GapTable& table) const;
    void PushHistory(const GapLevel& level);
    double CouplingScale() const;

    const GapFlowInputs& in_;
    const GapSolverSettings& settings_;
    std::vector<double> previousPressure_; // gf/cm2 above the outlet per station, 0-based
    GapMomentum momentum_;
    GapEnergyStep energy_;
    GapThermal thermal_;
    bool axis_;
    int layers_;
    int divisions_;
    double dz_;

    // Flows and heating of the last three stations, the latest first.
    std::array<std::vector<double>, 3> massHistory_;
    std::array<std::vector<double>, 2> heatingHistory_;
    std::vector<double> extrapolatedMass_, extrapolatedHeating_, trial_, next_;

    // Sums from the inlet, cal/s.
    Ext wallHeat_[2] = {0, 0};
    Ext heating_ = 0;
    Ext friction_[2] = {0, 0};
    Ext inletEnthalpy_ = 0;
    StationTally bracketed_;
};

double March::PressureAt(double z) const {
    if (previousPressure_.empty())
        return 0;
    const Ext position = Ext(z) / dz_;
    const int below = std::clamp(static_cast<int>(position), 0, divisions_ - 1);
    const Ext t = position - below;
    return Store((1.0L - t) * previousPressure_[At(below)] + t * previousPressure_[At(below) + 1]);
}

void March::PrepareLevel(GapLevel& level, double z) const {
    level.z = z;
    FillCrossSection(in_.geometry, layers_, z, level.section);
}

void March::SolveFlow(std::span<const double> temperature, GapLevel& level, int station) {
    const int before = momentum_.bracketedSolves();
    momentum_.SetTemperatures(temperature, PressureAt(level.z), station, level);
    momentum_.Solve(level, station);
    if (momentum_.bracketedSolves() != before)
        bracketed_.add(station);
}

void March::WallTemperatures(std::span<double> t) const {
    if (!axis_)
        t[0] = in_.walls[0].temperature;
    t[At(layers_)] = in_.walls[1].temperature;
}

double March::CouplingScale() const {
    const double inlet = in_.inletTemperature;
    double lowest = std::min(inlet, in_.walls[1].temperature);
    double highest = std::max(inlet, in_.walls[1].temperature);
    if (!axis_) {
        lowest = std::min(lowest, in_.walls[0].temperature);
        highest = std::max(highest, in_.walls[0].temperature);
    }
    const double spread = Store(Ext(highest) - lowest);
    return spread > 1.0 ? spread : 1.0;
}

// Adds a step's heat to the sums, with the slip's friction on the walls weighted as the step
// weights the dissipation: theta the new level's, 1 - theta the old's.
void March::Accumulate(const GapEnergyBudget& budget, const GapLevel& from, const GapLevel& to,
                       double theta) {
    wallHeat_[0] += budget.wallHeat[0];
    wallHeat_[1] += budget.wallHeat[1];
    heating_ += budget.heating;
    const Ext h = Ext(to.z) - from.z;
    for (std::size_t w = 0; w < 2; ++w)
        friction_[w] += (Ext(theta) * to.friction[w] + (1.0L - theta) * from.friction[w]) * h;
}

// One implicit step from `from` to z, repeating the flow at z and the step until the
// temperatures settle: the flow of the new level is then the one of its own temperatures.
void March::CoupledHalfStep(const GapLevel& from, GapLevel& to, double z, int station) {
    PrepareLevel(to, z);
    trial_ = from.temperature;
    WallTemperatures(trial_);
    const double tolerance = Store(Ext(settings_.couplingTolerance) * CouplingScale());
    GapEnergyBudget budget;
    for (int pass = 1;; ++pass) {
        SolveFlow(trial_, to, station);
        next_ = trial_;
        energy_.Advance(from, z, to.section, to.mass, to.heating, 1.0, axis_, thermal_, next_,
                        budget, station);
        Ext change = 0;
        for (std::size_t j = 0; j < next_.size(); ++j)
            change = std::max(change, std::fabs(Ext(next_[j]) - trial_[j]));
        std::swap(trial_, next_);
        if (!(change > tolerance))
            break;
        if (pass >= settings_.maxCouplingPasses)
            throw NonConvergence(station);
    }
    to.temperature = trial_;
    Accumulate(budget, from, to, 1.0);
}

// Crank-Nicolson from `from` (a station) to the next station at z: a step with the flow
// extrapolated from the three stations before, the flow of the temperatures it gives, and the
// step again with that flow. The first of these steps extrapolates from the inlet, where the
// walls' temperatures have just met the melt's and the flow is far from a straight line: it
// repeats flow and step until the temperatures settle, as the half steps before it do.
void March::CrankNicolsonStep(const GapLevel& from, GapLevel& to, double z, int station,
                              bool settle) {
    PrepareLevel(to, z);
    const std::size_t nodes = from.mass.size();
    extrapolatedMass_.resize(nodes);
    extrapolatedHeating_.resize(nodes);
    for (std::size_t j = 0; j < nodes; ++j) {
        extrapolatedMass_[j] =
            Store(3.0L * massHistory_[0][j] - 3.0L * massHistory_[1][j] + Ext(massHistory_[2][j]));
        extrapolatedHeating_[j] = Store(2.0L * heatingHistory_[0][j] - Ext(heatingHistory_[1][j]));
    }
    trial_ = from.temperature;
    WallTemperatures(trial_);
    GapEnergyBudget budget;
    energy_.Advance(from, z, to.section, extrapolatedMass_, extrapolatedHeating_, 0.5, axis_,
                    thermal_, trial_, budget, station);
    const double tolerance = Store(Ext(settings_.couplingTolerance) * CouplingScale());
    for (int pass = 1;; ++pass) {
        SolveFlow(trial_, to, station);
        next_ = trial_;
        energy_.Advance(from, z, to.section, to.mass, to.heating, 0.5, axis_, thermal_, next_,
                        budget, station);
        if (!settle)
            break;
        Ext change = 0;
        for (std::size_t j = 0; j < nodes; ++j)
            change = std::max(change, std::fabs(Ext(next_[j]) - trial_[j]));
        std::swap(trial_, next_);
        if (!(change > tolerance))
            break;
        if (pass >= settings_.maxCouplingPasses)
            throw NonConvergence(station);
    }
    to.temperature = settle ? trial_ : next_;
    Accumulate(budget, from, to, 0.5);
}

void March::PushHistory(const GapLevel& level) {
    std::swap(massHistory_[2], massHistory_[1]);
    std::swap(massHistory_[1], massHistory_[0]);
    massHistory_[0] = level.mass;
    std::swap(heatingHistory_[1], heatingHistory_[0]);
    heatingHistory_[0] = level.heating;
}

void March::Record(const GapLevel& level, int station, GapTable& table) const {
    const GapCrossSection& s = level.section;
    const int n = layers_;
    const Ext rc = Ext(in_.density) * in_.specificHeat;
    GapStationResult& r = table.station(station);
    r.z = level.z;
    r.gap = GapSize(in_.geometry, level.z);
    r.pressureGradient = level.pressureGradient;
    switch (in_.geometry.shape) {
    case GapShape::Slit:
    case GapShape::TaperedSlit:
        r.zeroStressPosition = level.xi;
        break;
    case GapShape::Tube:
        r.zeroStressPosition = 0;
        break;
    case GapShape::Annulus:
        r.zeroStressPosition = Store(std::sqrt(Ext(level.xi)));
        break;
    }
    Ext flow = 0, enthalpy = 0, heating = 0;
    for (int j = 0; j <= n; ++j) {
        const std::size_t k = At(j);
        flow += level.mass[k];
        enthalpy += Ext(level.mass[k]) * level.temperature[k];
        heating += level.heating[k];
        table.position(j + 1, station) = Store(Ext(s.coordinate[k]) - s.coordinate[0]);
        table.temperature(j + 1, station) = level.temperature[k];
        table.velocity(j + 1, station) = level.velocity[k];
        table.shearRate(j + 1, station) = level.rate[k];
        table.viscosity(j + 1, station) = level.viscosity[k];
    }
    r.flowRate = Store(flow);
    r.mixingCupTemperature = Store(enthalpy / flow);
    r.enthalpyFlow = Store(rc * enthalpy);
    r.heatingPerLength = Store(heating);
    r.heating = Store(heating_);

    // The temperature gradient into the melt at a wall by a one-sided difference of second
    // order over the wall node and the next two, for any spacing.
    auto gradientInto = [&](std::size_t wall, std::size_t first, std::size_t second) {
        const Ext d1 = std::fabs(Ext(s.coordinate[first]) - s.coordinate[wall]);
        const Ext d2 = std::fabs(Ext(s.coordinate[second]) - s.coordinate[wall]);
        const Ext t0 = level.temperature[wall];
        const Ext t1 = level.temperature[first];
        const Ext t2 = level.temperature[second];
        return -(d1 + d2) / (d1 * d2) * t0 + d2 / (d1 * (d2 - d1)) * t1 -
               d1 / (d2 * (d2 - d1)) * t2;
    };
    const Ext k = in_.conductivity;
    for (int w = 0; w < 2; ++w) {
        GapWallResult& wall = r.wall[At(w)];
        const std::size_t node = w == 0 ? 0 : At(n);
        if (w == 0 && axis_) {
            wall = GapWallResult{};
            continue;
        }
        wall.shearRate = level.rate[node];
        wall.shearStress = level.stress[node];
        wall.slipVelocity = level.slipVelocity[At(w)];
        const Ext gradient =
            w == 0 ? gradientInto(0, 1, 2) : gradientInto(At(n), At(n - 1), At(n - 2));
        wall.heatFlux = Store(-k * s.wallPerimeter[At(w)] * gradient);
        wall.heat = Store(wallHeat_[w]);
        wall.frictionPerLength = level.friction[At(w)];
        wall.friction = Store(friction_[w]);
    }
    r.energyResidual =
        Store(rc * enthalpy - inletEnthalpy_ - (wallHeat_[0] + wallHeat_[1] + heating_));
}

GapFlowResult March::Run() {
    ClearArithmeticFlags();
    const int nodes = layers_ + 1;
    const int stations = divisions_ + 1;
    GapFlowResult result;
    result.table = GapTable(nodes, stations);
    GapTable& table = result.table;

    GapLevel from, to, half;
    for (GapLevel* level : {&from, &to, &half})
        level->Resize(layers_);
    for (auto& h : massHistory_)
        h.assign(At(nodes), 0.0);
    for (auto& h : heatingHistory_)
        h.assign(At(nodes), 0.0);

    // The inlet: the melt at its own temperature, the walls at theirs from here on. A wall node
    // holds its wall's temperature at every station, so that the flow does not jump between
    // the inlet and the first step (without slip its cell carries no flow).
    PrepareLevel(from, 0.0);
    std::vector<double> inlet(At(nodes), in_.inletTemperature);
    WallTemperatures(inlet);
    SolveFlow(inlet, from, 1);
    {
        Ext enthalpy = 0;
        for (std::size_t j = 0; j < At(nodes); ++j)
            enthalpy += Ext(from.mass[j]) * from.temperature[j];
        inletEnthalpy_ = Ext(in_.density) * in_.specificHeat * enthalpy;
    }
    Record(from, 1, table);
    PushHistory(from);

    // Pressure from the inlet, gf/cm2, by the trapezoid rule over the levels solved.
    std::vector<double> pressure(At(stations), 0.0);
    for (int step = 1; step <= divisions_; ++step) {
        const int station = step + 1;
        const double z = step == divisions_ ? in_.geometry.length : Store(Ext(dz_) * step);
        Ext drop;
        if (step <= settings_.startSteps) {
            const double middle = Store((Ext(from.z) + z) / 2.0L);
            CoupledHalfStep(from, half, middle, station);
            CoupledHalfStep(half, to, z, station);
            drop =
                (Ext(from.pressureGradient) + 2.0L * half.pressureGradient + to.pressureGradient) *
                (Ext(z) - from.z) / 4.0L;
        } else {
            CrankNicolsonStep(from, to, z, station, step == settings_.startSteps + 1);
            drop = (Ext(from.pressureGradient) + to.pressureGradient) * (Ext(z) - from.z) / 2.0L;
        }
        pressure[At(step)] = Store(Ext(pressure[At(step - 1)]) + drop);
        Record(to, station, table);
        PushHistory(to);
        std::swap(from, to);
        ThrowIfArithmeticFault(station);
    }

    // Refer the pressures to the outlet, in kgf/cm2.
    const Ext outlet = pressure.back();
    for (int s = 1; s <= stations; ++s)
        table.station(s).pressure =
            Store((Ext(pressure[At(s - 1)]) - outlet) / kGramForcePerKilogramForce);
    ThrowIfArithmeticFault(stations);

    if (bracketed_.count > 0)
        result.notes.push_back({NoteSeverity::Info, bracketed_.first,
                                "the flow needed the bracketed search after Newton steps did not "
                                "settle, " +
                                    AtStations(bracketed_)});
    result.viscosityEvaluations = momentum_.viscosityEvaluations();
    return result;
}

} // namespace

GapFlowResult SolveGapFlow(const GapFlowInputs& inputs, const GapSolverSettings& settings) {
    CheckGapSolverSettings(settings);
    if (auto problem = CheckGapFlowInputs(inputs))
        throw std::invalid_argument(*problem);
    const ViscosityModel model = BuildViscosityModel(inputs.material);
    GapFlowResult result = March(inputs, settings, model, {}).Run();
    if (!model.DependsOnPressure())
        return result;

    // The viscosity at each station depends on the pressure there, which only the whole march
    // gives: march again with the pressures of the last march until the inlet pressure settles.
    std::int64_t evaluations = result.viscosityEvaluations;
    const int stations = result.table.stationCount();
    for (int repeat = 1;; ++repeat) {
        std::vector<double> pressure(static_cast<std::size_t>(stations));
        for (int s = 1; s <= stations; ++s)
            pressure[static_cast<std::size_t>(s - 1)] =
                Store(Ext(result.table.station(s).pressure) * kGramForcePerKilogramForce);
        const double previous = result.table.station(1).pressure;
        result = March(inputs, settings, model, std::move(pressure)).Run();
        evaluations += result.viscosityEvaluations;
        const double inlet = result.table.station(1).pressure;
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
