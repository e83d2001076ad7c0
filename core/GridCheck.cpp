#include "core/GridCheck.h"

#include "core/InputFields.h"
#include "core/base/DisplayNumbers.h"
#include "core/base/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace quorvane {

namespace {

// The grid limits are the fields' own: at most their maxima, at least the 2 a count needs.
constexpr int kMaxLayers = InputFieldOf(Field::LayerCount).maximum;
constexpr int kMaxDivisions = InputFieldOf(Field::HeightDivisionCount).maximum;
constexpr int kMinCount = 2;
// Orders within this range are taken as observed; outside, the convergence is too irregular.
constexpr double kLowestOrder = 0.3;
constexpr double kHighestOrder = 4.0;
// A warning when the estimated error exceeds this fraction of the pressure drop or of the
// temperature rise.
constexpr double kWarningFraction = 0.01;

// Three grids by a ratio of two from `count`: finer where the limit allows, else coarser.
std::vector<int> Grids(int count, int limit) {
    if (count * 4 <= limit)
        return {count, count * 2, count * 4};
    if (count % 4 == 0 && count / 4 >= kMinCount)
        return {count, count / 2, count / 4};
    if (count * 2 <= limit && count % 2 == 0 && count / 2 >= kMinCount)
        return {count, count * 2, count / 2};
    return {count};
}

// Those whose orders are told when they cannot be observed: the pressure drop and the outlet
// temperature, in the program's units.
constexpr std::array<DerivedMember, 2> kOrdersTold = {&DerivedResults::inletPressureKgfCm2,
                                                      &DerivedResults::outletAverageTemperature};

std::string Text(double value) {
    return FormatFixed(value, 6, 3, '.');
}

// Below this change over the inlet temperature, in K, a temperature's distance is measured
// against this: a run that stays at its inlet temperature has nothing to be 2 % of.
constexpr double kLeastTemperatureChange = 0.1;

// A wall's heat flow may pass through zero: below this fraction of the dissipation its
// distance is measured against that.
constexpr double kLeastPowerFraction = 0.1;

// What the default run's distance to the extrapolated value is measured against: a
// temperature's change over the inlet temperature, a heat flow itself (at least a tenth of the
// dissipation), the energy imbalance the dissipation, any other value itself.
// Heights and positions move from node to node and have none.
std::optional<double> DistanceScale(const DerivedQuantity& q, const GridCheckResult& result,
                                    double inletTemperature) {
    const auto extrapolated = [&](DerivedMember member) {
        const std::string_view name = DerivedQuantityOf(member).name;
        for (const GridEstimate& e : result.estimates)
            if (e.name == name)
                return e.extrapolated;
        return 0.0;
    };
    const double own = extrapolated(q.member);
    switch (q.kind) {
    case DerivedKind::Length:
        return std::nullopt;
    case DerivedKind::Temperature:
        return std::max(std::fabs(own - inletTemperature), kLeastTemperatureChange);
    case DerivedKind::Power: {
        const double dissipation = std::fabs(extrapolated(&DerivedResults::viscousDissipation));
        if (q.member == &DerivedResults::energyImbalance)
            return dissipation;
        return std::max(std::fabs(own), kLeastPowerFraction * dissipation);
    }
    default:
        return std::fabs(own);
    }
}

const GridEstimate& EstimateOf(const GridCheckResult& result, DerivedMember member) {
    const std::string_view name = DerivedQuantityOf(member).name;
    return *std::find_if(result.estimates.begin(), result.estimates.end(),
                         [name](const GridEstimate& e) { return e.name == name; });
}

} // namespace

RichardsonEstimate Richardson(double f1, double f2, double f3, bool f1IsFinest, double nominal) {
    // Sorted from the finest grid: g1 finest, g3 coarsest.
    const double g1 = f1IsFinest ? f1 : f3;
    const double g3 = f1IsFinest ? f3 : f1;
    const double g2 = f2;
    const double ratio = (g3 - g2) / (g2 - g1);
    double order = nominal;
    bool observed = false;
    if (std::isfinite(ratio) && ratio > 0) {
        const double p = std::log2(ratio);
        if (p >= kLowestOrder && p <= kHighestOrder) {
            order = p;
            observed = true;
        }
    }
    // The extrapolated value from the two finest grids, and the error of f1 against it.
    const double extrapolated = g1 + (g1 - g2) / (std::exp2(order) - 1);
    return {order, observed, f1 - extrapolated};
}

GridCheckResult CheckGrid(const CalculationInputs& inputs, const CancelToken* cancel,
                          const ProgressReport& progress) {
    GridCheckResult result;
    const SolverSettings settings = PreciseSolverSettings();
    result.across.counts = Grids(inputs.LayerCount, kMaxLayers);
    result.along.counts = Grids(inputs.HeightDivisionCount, kMaxDivisions);
    // The given grid, then the others of each direction.
    const int planned =
        static_cast<int>(result.across.counts.size() + result.along.counts.size()) - 1;
    const auto run = [&](int layers, int divisions) {
        CalculationInputs in = inputs;
        in.LayerCount = layers;
        in.HeightDivisionCount = divisions;
        DerivedResults derived = RunAndDerive(in, settings);
        ++result.runs;
        if (progress)
            progress({result.runs,
                      planned,
                      "run " + std::to_string(result.runs) + " of " + std::to_string(planned) +
                          ": " + std::to_string(layers) + " layers, " + std::to_string(divisions) +
                          " height divisions",
                      {}});
        ThrowIfCancelled(cancel, "the grid check was cancelled");
        return derived;
    };
    const DerivedResults byDefault = RunAndDerive(inputs, SolverSettings{});
    const DerivedResults given = run(inputs.LayerCount, inputs.HeightDivisionCount);
    std::vector<DerivedResults> across = {given}, along = {given};
    for (std::size_t k = 1; k < result.across.counts.size(); ++k)
        across.push_back(run(result.across.counts[k], inputs.HeightDivisionCount));
    for (std::size_t k = 1; k < result.along.counts.size(); ++k)
        along.push_back(run(inputs.LayerCount, result.along.counts[k]));

    const auto estimate = [](const GridDirection& direction,
                             const std::vector<DerivedResults>& runs, DerivedMember member,
                             double nominal) {
        if (!direction.estimated())
            return RichardsonEstimate{nominal, false, 0.0};
        const std::vector<int>& counts = direction.counts;
        // The grids are given, then two finer (or coarser); order them by fineness.
        const double f1 = *(runs[0].*member);
        const double f2 = *(runs[1].*member);
        const double f3 = *(runs[2].*member);
        if (counts[1] > counts[0] && counts[2] > counts[1])
            return Richardson(f1, f2, f3, false, nominal); // given is the coarsest
        if (counts[1] < counts[0] && counts[2] < counts[1])
            return Richardson(f1, f2, f3, true, nominal); // given is the finest
        // Given in the middle (count, 2 count, count / 2): reorder finest first.
        RichardsonEstimate e = Richardson(f2, f1, f3, true, nominal);
        const double extrapolated = f2 - e.error;
        e.error = f1 - extrapolated;
        return e;
    };

    // Each quantity with the orders its own values show.
    for (const DerivedQuantity& q : kDerivedQuantities) {
        const DerivedMember member = q.member;
        const auto known = [member](const std::vector<DerivedResults>& runs) {
            return std::all_of(runs.begin(), runs.end(), [member](const DerivedResults& r) {
                return (r.*member).has_value();
            });
        };
        if (!known(across) || !known(along) || !(byDefault.*member))
            continue;
        const RichardsonEstimate a = estimate(result.across, across, member, 2.0);
        const RichardsonEstimate z = estimate(result.along, along, member, 1.0);
        GridEstimate e;
        e.orderAcross = a.order;
        e.orderAcrossObserved = a.observed;
        e.orderAlong = z.order;
        e.orderAlongObserved = z.observed;
        e.name = DerivedQuantityOf(member).name;
        e.value = *(given.*member);
        e.errorAcross = a.error;
        e.errorAlong = z.error;
        e.error = a.error + z.error;
        e.extrapolated = e.value - e.error;
        e.defaultValue = *(byDefault.*member);
        e.defaultDistance = e.defaultValue - e.extrapolated;
        result.estimates.push_back(e);
    }

    const GridEstimate& pressure = EstimateOf(result, &DerivedResults::inletPressureKgfCm2);
    const GridEstimate& rise = EstimateOf(result, &DerivedResults::temperatureRise);
    if (std::fabs(pressure.error) > kWarningFraction * std::fabs(pressure.value))
        result.warnings.push_back("The grid may be too coarse: the pressure drop's estimated "
                                  "discretisation error, " +
                                  Text(pressure.error) + " kgf/cm2, is more than 1 % of it.");
    if (std::fabs(rise.error) > kWarningFraction * std::fabs(rise.value))
        result.warnings.push_back("The grid may be too coarse: the temperature rise's estimated "
                                  "discretisation error, " +
                                  Text(rise.error) + " K, is more than 1 % of the rise.");
    // The run a user makes, with the default settings, against the extrapolated value: one
    // warning naming each result that lies too far.
    std::string far;
    if (result.across.estimated() || result.along.estimated())
        for (GridEstimate& e : result.estimates) {
            const std::optional<double> scale =
                DistanceScale(*FindDerivedQuantity(e.name), result, inputs.InitialTemperature);
            if (!scale)
                continue;
            if (*scale > 0)
                e.defaultShare = std::fabs(e.defaultDistance) / *scale;
            e.defaultFar = std::fabs(e.defaultDistance) > kDefaultRunFraction * *scale;
            if (!e.defaultFar)
                continue;
            far += (far.empty() ? "" : ", ") + std::string(e.name) + " " +
                   SignificantText(e.defaultValue, 6) + " against " +
                   SignificantText(e.extrapolated, 6) + " (" +
                   SignificantText(100 * std::fabs(e.defaultDistance) / *scale, 2) + " %)";
        }
    if (!far.empty())
        result.warnings.push_back(
            "A default run at this grid lies more than 2 % from the extrapolated values: " + far +
            ". More layers or divisions bring it closer.");
    // An order that cannot be observed matters only where the grids give different values.
    for (const DerivedMember member : kOrdersTold) {
        const GridEstimate& e = EstimateOf(result, member);
        const double scale = std::max(std::fabs(e.value), 1.0);
        if (!e.orderAcrossObserved && result.across.estimated() &&
            std::fabs(e.errorAcross) > 1e-6 * scale)
            result.warnings.push_back(std::string(e.name) +
                                      ": across the gap the grids do not converge regularly "
                                      "enough to show an order; second order was assumed.");
        if (!e.orderAlongObserved && result.along.estimated() &&
            std::fabs(e.errorAlong) > 1e-6 * scale)
            result.warnings.push_back(std::string(e.name) +
                                      ": along the height the grids do not converge regularly "
                                      "enough to show an order; first order was assumed.");
    }
    if (!result.across.estimated() || !result.along.estimated())
        result.warnings.push_back("The grid limits (" + std::to_string(kMaxLayers) + " layers, " +
                                  std::to_string(kMaxDivisions) +
                                  " divisions) left too few grids in one direction; its error is "
                                  "not estimated.");
    return result;
}

} // namespace quorvane
