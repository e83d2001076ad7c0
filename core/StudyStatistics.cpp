#include "core/StudyStatistics.h"

#include "core/base/NumberText.h"
#include "core/base/Precision.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

double Point(const std::vector<double>& sorted, double p) {
    const Ext position = Ext(p) * Ext(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    if (below + 1 >= sorted.size())
        return sorted.back();
    const Ext fraction = position - Ext(below);
    return Store(Ext(sorted[below]) + fraction * (Ext(sorted[below + 1]) - Ext(sorted[below])));
}

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

} // namespace

Description Describe(std::vector<double> values) {
    Description d;
    d.count = values.size();
    if (values.empty())
        return d;
    // Welford's running mean and sum of squares, steady for values far from zero.
    Ext mean = 0;
    Ext squares = 0;
    std::size_t n = 0;
    for (const double v : values) {
        ++n;
        const Ext delta = Ext(v) - mean;
        mean += delta / Ext(n);
        squares += delta * (Ext(v) - mean);
    }
    d.mean = Store(mean);
    d.standardDeviation = n > 1 ? Store(std::sqrt(squares / Ext(n - 1))) : 0;
    std::sort(values.begin(), values.end());
    d.p5 = Point(values, 0.05);
    d.p50 = Point(values, 0.50);
    d.p95 = Point(values, 0.95);
    return d;
}

void ResultStatistics::Add(const CaseReport& report) {
    ++cases_;
    if (report.statusName != StatusName(RunStatus::Finished))
        return;
    ++finished_;
    for (std::size_t i = 0; i < kDerivedQuantities.size(); ++i)
        if (const std::optional<double>& value = report.results.*kDerivedQuantities[i].member)
            values_[i].push_back(*value);
}

std::string ResultStatistics::Format() const {
    std::size_t nameWidth = 6;
    for (const DerivedQuantity& quantity : kDerivedQuantities)
        nameWidth = std::max(nameWidth, quantity.name.size());
    constexpr std::size_t kWidth = 14;
    constexpr int kDecimals = 4;
    const auto number = [&](double v) {
        return Padded(FormatFixed(v, 18, kDecimals, '.'), kWidth);
    };

    std::string text =
        std::to_string(finished_) + " of " + std::to_string(cases_) + " cases finished\n";
    text += "result" + std::string(nameWidth - 6, ' ') + Padded("cases", 8);
    for (const char* head : {"mean", "sd", "p5", "p50", "p95"})
        text += Padded(head, kWidth);
    text += '\n';
    for (std::size_t i = 0; i < kDerivedQuantities.size(); ++i) {
        const std::string name(kDerivedQuantities[i].name);
        text += name + std::string(nameWidth - name.size(), ' ');
        if (values_[i].empty()) {
            text += Padded("0", 8) + "  (no finished case gives it)\n";
            continue;
        }
        const Description d = Describe(values_[i]);
        text += Padded(std::to_string(d.count), 8) + number(d.mean) + number(d.standardDeviation) +
                number(d.p5) + number(d.p50) + number(d.p95) + '\n';
    }
    return text;
}

} // namespace quorvane
