#include "core/GapEnergy.h"

#include "core/base/FloatingPoint.h"
#include "core/base/Precision.h"

namespace quorvane {

namespace {

std::size_t At(int j) {
    return static_cast<std::size_t>(j);
}

} // namespace

void GapEnergyStep::Advance(const GapLevel& last, double nextZ, const GapCrossSection& nextSection,
                            std::span<const double> nextMass, std::span<const double> nextHeating,
                            double theta, bool axis, const GapThermal& thermal,
                            std::span<double> next, GapEnergyBudget& budget, int station) {
    const int n = last.section.layers;
    const std::size_t nodes = At(n) + 1;
    // Every entry read below is written first; only the sizes need setting.
    faceFlow_.resize(nodes + 1);
    lower_.resize(nodes);
    diagonal_.resize(nodes);
    upper_.resize(nodes);
    rhs_.resize(nodes);

    const Ext h = Ext(nextZ) - last.z;
    const Ext rc = Ext(thermal.density) * thermal.specificHeat;
    const Ext k = thermal.conductivity;
    const Ext th = theta;
    const Ext old = 1.0L - th;
    const auto& ma = last.mass;
    const auto& ta = last.temperature;
    const auto& sa = last.heating;
    const auto& mb = nextMass;
    const auto& sb = nextHeating;
    auto& tb = next;

    // Continuity, cell by cell from wall 1 (or the axis), where no melt crosses.
    faceFlow_[0] = 0;
    for (std::size_t j = 0; j < nodes; ++j)
        faceFlow_[j + 1] = faceFlow_[j] - (Ext(mb[j]) - ma[j]) / h;
    // Conductances of the faces: k P / dn at each level.
    auto ka = [&](std::size_t j) { return k * last.section.faceConductance[j]; };
    auto kb = [&](std::size_t j) { return k * nextSection.faceConductance[j]; };

    const int first = axis ? 0 : 1;
    for (int jj = first; jj <= n - 1; ++jj) {
        const std::size_t j = At(jj);
        const Ext fm = faceFlow_[j];     // F(j - 1/2)
        const Ext fp = faceFlow_[j + 1]; // F(j + 1/2)
        const Ext kam = j > 0 ? ka(j - 1) : 0.0L;
        const Ext kbm = j > 0 ? kb(j - 1) : 0.0L;
        const Ext kap = ka(j);
        const Ext kbp = kb(j);
        const Ext tm = j > 0 ? Ext(ta[j - 1]) : 0.0L;
        const Ext t0 = ta[j];
        const Ext tp = ta[j + 1];
        diagonal_[j] = rc * mb[j] / h + th * rc * (fp - fm) / 2.0L + th * (kbp + kbm);
        upper_[j] = th * rc * fp / 2.0L - th * kbp;
        lower_[j] = -th * rc * fm / 2.0L - th * kbm;
        rhs_[j] = rc * ma[j] * t0 / h - old * rc * (fp * (t0 + tp) - fm * (tm + t0)) / 2.0L +
                  old * (kap * (tp - t0) - kam * (t0 - tm)) + th * sb[j] + old * sa[j];
    }
    // The walls' temperatures are known at the new level.
    if (!axis)
        rhs_[1] -= lower_[1] * tb[0];
    rhs_[At(n - 1)] -= upper_[At(n - 1)] * tb[At(n)];
    ThrowIfArithmeticFault(station);

    // Tridiagonal elimination (the Thomas algorithm): the matrix is diagonally dominant where
    // the cross flow is small against conduction and the flow along the gap, as it is here.
    const std::size_t lo = At(first);
    const std::size_t hi = At(n - 1);
    for (std::size_t j = lo + 1; j <= hi; ++j) {
        const Ext factor = lower_[j] / diagonal_[j - 1];
        diagonal_[j] -= factor * upper_[j - 1];
        rhs_[j] -= factor * rhs_[j - 1];
    }
    Ext solution = rhs_[hi] / diagonal_[hi];
    tb[hi] = Store(solution);
    for (std::size_t j = hi; j > lo; --j) {
        solution = (rhs_[j - 1] - upper_[j - 1] * solution) / diagonal_[j - 1];
        tb[j - 1] = Store(solution);
    }
    ThrowIfArithmeticFault(station);

    // The walls' cells, from their own balance: what the scheme exchanged with each wall.
    auto faceTemperature = [&](std::size_t j) { // the face between j and j + 1, both levels
        return th * (Ext(tb[j]) + tb[j + 1]) / 2.0L + old * (Ext(ta[j]) + ta[j + 1]) / 2.0L;
    };
    auto conduction = [&](std::size_t j) { // into node j from node j + 1
        return th * kb(j) * (Ext(tb[j + 1]) - tb[j]) + old * ka(j) * (Ext(ta[j + 1]) - ta[j]);
    };
    auto heating = [&](std::size_t j) { return th * sb[j] + old * sa[j]; };
    Ext total = 0;
    for (std::size_t j = 0; j < nodes; ++j)
        total += heating(j);
    budget.heating = Store(total * h);
    const std::size_t w = At(n);
    if (axis) {
        budget.wallHeat[0] = 0;
    } else {
        const Ext storage = rc * (Ext(mb[0]) * tb[0] - Ext(ma[0]) * ta[0]) / h;
        const Ext outflow = rc * faceFlow_[1] * faceTemperature(0);
        budget.wallHeat[0] = Store((storage + outflow - conduction(0) - heating(0)) * h);
    }
    {
        const Ext storage = rc * (Ext(mb[w]) * tb[w] - Ext(ma[w]) * ta[w]) / h;
        const Ext inflow = rc * faceFlow_[w] * faceTemperature(w - 1);
        budget.wallHeat[1] = Store((storage - inflow + conduction(w - 1) - heating(w)) * h);
    }
    ThrowIfArithmeticFault(station);
}

} // namespace quorvane
