#include "core/GapMomentum.h"

#include "core/SafeguardedRoot.h"
#include "core/base/Errors.h"
#include "core/base/FloatingPoint.h"
#include "core/base/Precision.h"
#include "core/base/Units.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace quorvane {

namespace {

constexpr Ext kPi = std::numbers::pi_v<long double>;
// The largest change of ln(-G) in one step: a factor of e^2 = 7.4 in the gradient.
constexpr double kMaxLogGStep = 2.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::size_t At(int j) {
    return static_cast<std::size_t>(j);
}

Ext Sign(Ext value) {
    return value > 0 ? 1.0L : value < 0 ? -1.0L : 0.0L;
}

} // namespace

GapMomentum::GapMomentum(const ViscosityModel& model, const GapGeometry& geometry,
                         const std::array<WallSlip, 2>& slip, double flowRate,
                         const GapSolverSettings& settings)
    : model_(model), geometry_(geometry), slip_(slip), flowRate_(flowRate), settings_(settings),
      tube_(geometry.shape == GapShape::Tube) {
    if (tube_)
        slip_[0] = WallSlip{}; // the axis
}

void GapMomentum::SetTemperatures(std::span<const double> temperature, double pressure, int station,
                                  GapLevel& level) const {
    for (std::size_t j = 0; j < temperature.size(); ++j) {
        level.temperature[j] = temperature[j];
        try {
            level.shift[j] = model_.ShiftFactor(temperature[j], pressure);
        } catch (const ShiftRangeError& error) {
            throw OutsideModelRange(station, error.what());
        }
        level.logShift[j] = std::log(level.shift[j]);
    }
    ThrowIfArithmeticFault(station);
}

// The first guess: the Newtonian flow at the viscosity of the middle node at the apparent
// wall shear rate, its zero-stress position, and every node on that viscosity.
void GapMomentum::Start(GapLevel& level) {
    const GapCrossSection& s = level.section;
    const std::size_t mid = At(s.layers / 2);
    const Ext q = flowRate_;
    Ext apparentRate = 0;
    switch (geometry_.shape) {
    case GapShape::Slit:
    case GapShape::TaperedSlit: {
        const Ext h = GapSize(geometry_, level.z);
        apparentRate = 6.0L * q / (Ext(geometry_.width) * h * h);
        break;
    }
    case GapShape::Tube: {
        const Ext r = geometry_.radius;
        apparentRate = 4.0L * q / (kPi * r * r * r);
        break;
    }
    case GapShape::Annulus: {
        const Ext h = Ext(geometry_.outerRadius) - geometry_.innerRadius;
        apparentRate =
            6.0L * q / (kPi * (Ext(geometry_.outerRadius) + geometry_.innerRadius) * h * h);
        break;
    }
    }
    const double rate = Store(apparentRate);
    const double eta = model_.Viscosity(level.shift[mid], rate);
    ++evaluations_;
    for (ShearRateMemory& m : memory_)
        StartShearRateMemory(m, rate, eta, level.logShift[mid]);

    Ext gradient = 0;
    double xi = 0;
    switch (geometry_.shape) {
    case GapShape::Slit:
    case GapShape::TaperedSlit: {
        const Ext h = GapSize(geometry_, level.z);
        gradient = -12.0L * eta * q / (Ext(geometry_.width) * h * h * h);
        xi = Store(h / 2.0L);
        break;
    }
    case GapShape::Tube: {
        const Ext r = geometry_.radius;
        gradient = -8.0L * eta * q / (kPi * r * r * r * r);
        break;
    }
    case GapShape::Annulus: {
        const Ext ri2 = Ext(geometry_.innerRadius) * geometry_.innerRadius;
        const Ext ro2 = Ext(geometry_.outerRadius) * geometry_.outerRadius;
        const Ext log = std::log(Ext(geometry_.outerRadius) / geometry_.innerRadius);
        gradient =
            -8.0L * eta * q / (kPi * (ro2 * ro2 - ri2 * ri2 - (ro2 - ri2) * (ro2 - ri2) / log));
        xi = Store((ro2 - ri2) / (2.0L * log));
        break;
    }
    }
    last_ = {level.z, Store(std::log(-gradient)),
             s.xiHigh > s.xiLow ? Store((Ext(xi) - s.xiLow) / (Ext(s.xiHigh) - s.xiLow)) : 0.0};
    solutions_ = 1;
    ThrowIfArithmeticFault(0);
}

GapMomentum::Residuals GapMomentum::Evaluate(GapLevel& level, double logG, double xi,
                                             double nodeTolerance, int station) {
    const GapCrossSection& s = level.section;
    const int n = s.layers;
    const Ext g = -std::exp(Ext(logG));
    Residuals out;
    for (int j = 0; j <= n; ++j) {
        const std::size_t k = At(j);
        const double tau = Store(g * (Ext(s.stressSlope[k]) - Ext(xi) * s.stressOffset[k]));
        const ShearRateSolution r =
            SolveShearRate(model_, level.shift[k], level.logShift[k], std::fabs(tau), memory_[k],
                           nodeTolerance, settings_.maxNodeEvaluations);
        evaluations_ += r.evaluations;
        out.nodeResidual = std::max(out.nodeResidual, r.residual);
        if (!r.converged) {
            ThrowIfArithmeticFault(station);
            throw NonConvergence(station);
        }
        level.stress[k] = tau;
        level.rate[k] = Store(Sign(tau) * r.rate);
        level.viscosity[k] = r.viscosity;
        rateSlope_[k] = Store(1.0L / (Ext(r.viscosity) * r.slope));
    }
    ThrowIfArithmeticFault(station);

    // d tau_j / d ln(-G) = tau_j; d tau_j / d xi = -G b_j.
    auto tauByXi = [&](std::size_t k) { return -g * s.stressOffset[k]; };
    auto& u = level.velocity;
    auto& ux = velocityByLogG_;
    auto& uxi = velocityByXi_;
    const std::size_t last = At(n);
    // Wall 2's slip velocity: along the flow, i.e. against the sign of its stress.
    const Ext tau2 = level.stress[last];
    const Ext wall2 = -Sign(tau2) * SlipVelocity(slip_[1], std::fabs(level.stress[last]));
    const Ext wall2Slope = -Ext(SlipVelocitySlope(slip_[1], std::fabs(level.stress[last])));
    if (tube_) {
        u[last] = Store(wall2);
        ux[last] = Store(wall2Slope * tau2);
        uxi[last] = 0;
        for (int j = n - 1; j >= 0; --j) {
            const std::size_t k = At(j);
            const Ext dx = Ext(s.coordinate[k + 1]) - s.coordinate[k];
            u[k] = Store(Ext(u[k + 1]) - dx * (Ext(level.rate[k]) + level.rate[k + 1]) / 2.0L);
            ux[k] = Store(Ext(ux[k + 1]) - dx *
                                               (Ext(rateSlope_[k]) * level.stress[k] +
                                                Ext(rateSlope_[k + 1]) * level.stress[k + 1]) /
                                               2.0L);
            uxi[k] = 0;
        }
        level.slipVelocity = {0.0, u[last]};
    } else {
        const Ext tau1 = level.stress[0];
        const Ext slope1 = SlipVelocitySlope(slip_[0], std::fabs(level.stress[0]));
        u[0] = Store(Sign(tau1) * SlipVelocity(slip_[0], std::fabs(level.stress[0])));
        ux[0] = Store(slope1 * tau1);
        uxi[0] = Store(slope1 * tauByXi(0));
        for (int j = 0; j < n; ++j) {
            const std::size_t k = At(j);
            const Ext dx = Ext(s.coordinate[k + 1]) - s.coordinate[k];
            u[k + 1] = Store(Ext(u[k]) + dx * (Ext(level.rate[k]) + level.rate[k + 1]) / 2.0L);
            ux[k + 1] = Store(Ext(ux[k]) + dx *
                                               (Ext(rateSlope_[k]) * level.stress[k] +
                                                Ext(rateSlope_[k + 1]) * level.stress[k + 1]) /
                                               2.0L);
            uxi[k + 1] = Store(
                Ext(uxi[k]) +
                dx * (Ext(rateSlope_[k]) * tauByXi(k) + Ext(rateSlope_[k + 1]) * tauByXi(k + 1)) /
                    2.0L);
        }
        out.wallMismatch = Store(Ext(u[last]) - wall2);
        out.mismatchByLogG = Store(Ext(ux[last]) - wall2Slope * tau2);
        out.mismatchByXi = Store(Ext(uxi[last]) - wall2Slope * tauByXi(last));
        level.slipVelocity = {u[0], Store(wall2)};
    }
    Ext q = 0, qx = 0, qxi = 0;
    for (int j = 0; j <= n; ++j) {
        const std::size_t k = At(j);
        q += Ext(s.area[k]) * u[k];
        qx += Ext(s.area[k]) * ux[k];
        qxi += Ext(s.area[k]) * uxi[k];
    }
    out.flowRate = Store(q);
    out.flowRateByLogG = Store(qx);
    out.flowRateByXi = Store(qxi);
    ThrowIfArithmeticFault(station);
    return out;
}

// The larger of the two conditions' relative misses.
double GapMomentum::OuterResidual(const Residuals& r) const {
    const Ext flow = std::fabs(Ext(r.flowRate) / flowRate_ - 1.0L);
    const Ext wall = tube_ ? 0.0L : std::fabs(Ext(r.wallMismatch) / meanVelocity_);
    return Store(std::max(flow, wall));
}

bool GapMomentum::Converged(const Residuals& r) const {
    const bool flow =
        !(std::fabs(Ext(r.flowRate) / flowRate_ - 1.0L) > settings_.flowRateTolerance);
    const bool wall =
        tube_ || !(std::fabs(Ext(r.wallMismatch) / meanVelocity_) > settings_.wallTolerance);
    return flow && wall && !(r.nodeResidual > settings_.nodeTolerance);
}

// The change of ln(-G) and xi that the change of the nodes' shift factors since the last
// solution asks for, to first order: at a fixed stress a node's shear rate goes as 1 / aT
// (time-temperature superposition), which moves the flow rate and the wall mismatch; one Newton
// step with the last solution's matrix takes that back. A law that does not superpose only
// makes the start less good.
void GapMomentum::Predict(const GapLevel& level, double& logG, double& xi) const {
    const GapCrossSection& s = level.section;
    const int n = s.layers;
    auto& du = predictedVelocity_;
    du.assign(At(n) + 1, 0.0);
    auto rateChange = [&](std::size_t k) {
        return -Ext(lastRate_[k]) * (Ext(level.logShift[k]) - lastLogShift_[k]);
    };
    if (tube_) {
        for (int j = n - 1; j >= 0; --j) {
            const std::size_t k = At(j);
            const Ext dx = Ext(s.coordinate[k + 1]) - s.coordinate[k];
            du[k] = Store(Ext(du[k + 1]) - dx * (rateChange(k) + rateChange(k + 1)) / 2.0L);
        }
    } else {
        for (int j = 0; j < n; ++j) {
            const std::size_t k = At(j);
            const Ext dx = Ext(s.coordinate[k + 1]) - s.coordinate[k];
            du[k + 1] = Store(Ext(du[k]) + dx * (rateChange(k) + rateChange(k + 1)) / 2.0L);
        }
    }
    Ext dq = 0;
    for (int j = 0; j <= n; ++j)
        dq += Ext(s.area[At(j)]) * du[At(j)];
    const Ext f1 = dq / flowRate_;
    const auto& a = lastJacobian_;
    Ext stepLogG = 0, stepXi = 0;
    if (tube_) {
        if (!(a[0] > 0))
            return;
        stepLogG = -f1 / a[0];
    } else {
        const Ext f2 = Ext(du[At(n)]) / meanVelocity_;
        const Ext det = Ext(a[0]) * a[3] - Ext(a[1]) * a[2];
        if (!(det > 0))
            return;
        stepLogG = (-f1 * a[3] + f2 * a[1]) / det;
        stepXi = (-f2 * a[0] + f1 * a[2]) / det;
    }
    logG = Store(Ext(logG) + std::clamp(stepLogG, -Ext(kMaxLogGStep), Ext(kMaxLogGStep)));
    if (!tube_) {
        Ext next = Ext(xi) + stepXi;
        if (next <= s.xiLow || next >= s.xiHigh)
            next = xi;
        xi = Store(next);
    }
}

bool GapMomentum::SolveByNewton(GapLevel& level, double& logG, double& xi, int station) {
    const GapCrossSection& s = level.section;
    // Inexact Newton: the nodes are solved to a hundredth of the last miss of the conditions
    // (at most 1e-8 at the first step), the stated tolerance only once the conditions are
    // nearly met. A solution counts only with every node within the stated tolerance.
    double nodeTolerance = std::max(settings_.nodeTolerance, 1e-8);
    for (int step = 0; step < settings_.maxNewtonSteps; ++step) {
        const Residuals r = Evaluate(level, logG, xi, nodeTolerance, station);
        if (Converged(r)) {
            Remember(level, logG, xi, r);
            return true;
        }
        if (!(r.flowRate > 0))
            return false;
        nodeTolerance = std::clamp(Store(0.01L * OuterResidual(r)), settings_.nodeTolerance, 1e-8);
        // Residuals scaled to be of order one: ln(Q / Q0) and the mismatch over the mean
        // velocity.
        const Ext f1 = std::log(Ext(r.flowRate) / flowRate_);
        const Ext a11 = Ext(r.flowRateByLogG) / r.flowRate;
        Ext stepLogG, stepXi = 0;
        if (tube_) {
            if (!(a11 > 0))
                return false;
            stepLogG = -f1 / a11;
        } else {
            const Ext a12 = Ext(r.flowRateByXi) / r.flowRate;
            const Ext f2 = Ext(r.wallMismatch) / meanVelocity_;
            const Ext a21 = Ext(r.mismatchByLogG) / meanVelocity_;
            const Ext a22 = Ext(r.mismatchByXi) / meanVelocity_;
            const Ext det = a11 * a22 - a12 * a21;
            if (!(det > 0) || !std::isfinite(det))
                return false;
            stepLogG = (-f1 * a22 + f2 * a12) / det;
            stepXi = (-f2 * a11 + f1 * a21) / det;
        }
        stepLogG = std::clamp(stepLogG, -Ext(kMaxLogGStep), Ext(kMaxLogGStep));
        logG = Store(Ext(logG) + stepLogG);
        if (!tube_) {
            // Halfway to a wall at most: xi lies strictly between them.
            Ext next = Ext(xi) + stepXi;
            if (next <= s.xiLow)
                next = (Ext(xi) + s.xiLow) / 2.0L;
            if (next >= s.xiHigh)
                next = (Ext(xi) + s.xiHigh) / 2.0L;
            xi = Store(next);
        }
        ThrowIfArithmeticFault(station);
    }
    return false;
}

// xi for the current ln(-G): the wall mismatch rises with xi from below zero at wall 1's end of
// its range to above zero at wall 2's.
double GapMomentum::SolveXiByBracket(GapLevel& level, double logG, double xi, int station,
                                     Residuals& r) {
    const GapCrossSection& s = level.section;
    SafeguardedRoot root(s.xiLow, s.xiHigh, kInfinity);
    for (int step = 1;; ++step) {
        r = Evaluate(level, logG, xi, settings_.nodeTolerance, station);
        const Ext f = Ext(r.wallMismatch) / meanVelocity_;
        if (!(std::fabs(f) > settings_.wallTolerance))
            return xi;
        if (step >= settings_.maxBracketSteps)
            throw NonConvergence(station);
        xi = root.Next(xi, Store(f), Store(Ext(r.mismatchByXi) / meanVelocity_));
    }
}

void GapMomentum::SolveByBrackets(GapLevel& level, double& logG, double& xi, int station) {
    SafeguardedRoot root(-kInfinity, kInfinity, kMaxLogGStep);
    for (int step = 1;; ++step) {
        Residuals r;
        if (tube_)
            r = Evaluate(level, logG, xi, settings_.nodeTolerance, station);
        else
            xi = SolveXiByBracket(level, logG, xi, station, r);
        if (Converged(r)) {
            Remember(level, logG, xi, r);
            return;
        }
        if (step >= settings_.maxBracketSteps)
            throw NonConvergence(station);
        // With the wall's condition met the melt moves downstream everywhere, so the flow rate
        // is positive; a profile that is not has the gradient far too small.
        if (!(r.flowRate > 0)) {
            logG = root.Next(logG, -1.0, 0.0);
            continue;
        }
        const Ext f = std::log(Ext(r.flowRate) / flowRate_);
        // The flow rate's slope along the curve where the wall condition holds.
        Ext slope = Ext(r.flowRateByLogG) / r.flowRate;
        if (!tube_ && r.mismatchByXi > 0)
            slope -= Ext(r.flowRateByXi) / r.flowRate * r.mismatchByLogG / r.mismatchByXi;
        logG = root.Next(logG, Store(f), Store(slope));
    }
}

void GapMomentum::Remember(const GapLevel& level, double logG, double xi, const Residuals& r) {
    const GapCrossSection& s = level.section;
    const double fraction =
        s.xiHigh > s.xiLow ? Store((Ext(xi) - s.xiLow) / (Ext(s.xiHigh) - s.xiLow)) : 0.0;
    if (solutions_ > 0 && level.z != last_.z)
        beforeLast_ = last_;
    last_ = {level.z, logG, fraction};
    ++solutions_;
    lastLogShift_ = level.logShift;
    lastRate_ = level.rate;
    lastJacobian_ = {
        Store(Ext(r.flowRateByLogG) / r.flowRate), Store(Ext(r.flowRateByXi) / r.flowRate),
        Store(Ext(r.mismatchByLogG) / meanVelocity_), Store(Ext(r.mismatchByXi) / meanVelocity_)};
    haveJacobian_ = true;
}

void GapMomentum::Solve(GapLevel& level, int station) {
    const GapCrossSection& s = level.section;
    const std::size_t nodes = At(s.layers) + 1;
    if (memory_.size() != nodes) {
        memory_.assign(nodes, ShearRateMemory{});
        rateSlope_.assign(nodes, 0.0);
        velocityByLogG_.assign(nodes, 0.0);
        velocityByXi_.assign(nodes, 0.0);
        solutions_ = 0;
        haveJacobian_ = false;
    }
    meanVelocity_ = Store(Ext(flowRate_) / s.flowArea);
    if (solutions_ == 0)
        Start(level);

    double logG = last_.logG;
    double fraction = last_.xiFraction;
    const bool taper = geometry_.shape == GapShape::TaperedSlit;
    if (taper && solutions_ >= 2 && level.z != last_.z && last_.z != beforeLast_.z) {
        // The opening changes along a taper: start from the line through the last two
        // solutions at other stations.
        const Ext t = (Ext(level.z) - last_.z) / (Ext(last_.z) - beforeLast_.z);
        logG = Store(Ext(last_.logG) + t * (Ext(last_.logG) - beforeLast_.logG));
        fraction =
            Store(Ext(last_.xiFraction) + t * (Ext(last_.xiFraction) - beforeLast_.xiFraction));
    }
    fraction = std::clamp(fraction, 0.01, 0.99);
    double xi = tube_ ? 0.0 : Store(Ext(s.xiLow) + fraction * (Ext(s.xiHigh) - s.xiLow));
    if (!taper && haveJacobian_)
        Predict(level, logG, xi);

    if (!SolveByNewton(level, logG, xi, station)) {
        ++bracketedSolves_;
        lastBracketedStation_ = station;
        SolveByBrackets(level, logG, xi, station);
    }

    level.pressureGradient = Store(-std::exp(Ext(logG)));
    level.xi = xi;
    Ext q = 0;
    for (std::size_t k = 0; k < nodes; ++k) {
        level.mass[k] = Store(Ext(s.area[k]) * level.velocity[k]);
        q += level.mass[k];
        // eta gamma^2 is work in gf.cm per cm3 and second; the heat equivalent makes it cal.
        level.heating[k] = Store(Ext(s.area[k]) * kCaloriesPerGramForceCm * level.viscosity[k] *
                                 (Ext(level.rate[k]) * level.rate[k]));
    }
    level.flowRate = Store(q);
    for (std::size_t w = 0; w < 2; ++w) {
        const Ext stress = level.stress[w == 0 ? 0 : nodes - 1];
        level.friction[w] = Store(Ext(s.wallPerimeter[w]) * kCaloriesPerGramForceCm *
                                  std::fabs(stress) * std::fabs(Ext(level.slipVelocity[w])));
    }
    ThrowIfArithmeticFault(station);
}

} // namespace quorvane
