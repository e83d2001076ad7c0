#include "cli/batch/RandomDraws.h"

#include "core/base/Precision.h"

#include <algorithm>
#include <cmath>

namespace quorvane::batch {

CaseDraws::CaseDraws(std::uint64_t seed, std::uint64_t row) {
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(row >> 32)};
    engine_.seed(sequence);
}

double CaseDraws::Uniform() {
    return static_cast<double>(engine_() >> 11) * 0x1p-53;
}

double CaseDraws::StandardNormal() {
    for (;;) {
        const Ext u = 2.0L * Uniform() - 1.0L;
        const Ext v = 2.0L * Uniform() - 1.0L;
        const Ext s = u * u + v * v;
        if (s > 0 && s < 1)
            return Store(u * std::sqrt(-2.0L * std::log(s) / s));
    }
}

double Distribution::Draw(CaseDraws& draws) const {
    switch (kind) {
    case DistributionKind::Normal:
        return Store(Ext(first) + Ext(second) * draws.StandardNormal());
    case DistributionKind::Uniform:
        return Store(Ext(first) + (Ext(second) - Ext(first)) * draws.Uniform());
    case DistributionKind::LogNormal:
        return Store(
            std::exp(std::log(Ext(first)) + std::log(Ext(second)) * draws.StandardNormal()));
    }
    return 0;
}

long double Distribution::Reach() const {
    switch (kind) {
    case DistributionKind::Normal:
        return std::fabs(Ext(first)) + kLargestNormal * std::fabs(Ext(second));
    case DistributionKind::Uniform:
        return std::max(std::fabs(Ext(first)), std::fabs(Ext(second)));
    case DistributionKind::LogNormal:
        return std::exp(std::log(Ext(first)) + kLargestNormal * std::log(Ext(second)));
    }
    return 0;
}

} // namespace quorvane::batch
