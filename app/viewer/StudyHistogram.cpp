#include "app/viewer/StudyHistogram.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

int DefaultBinCount(std::size_t values) {
    const int root = int(std::lround(std::sqrt(double(values))));
    return std::clamp(root, 1, 50);
}

Histogram MakeHistogram(std::span<const double> values, int bins) {
    Histogram histogram;
    if (values.empty()) {
        histogram.counts.assign(std::size_t(std::max(bins, 1)), 0);
        return histogram;
    }
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    if (!(*highest > *lowest)) {
        histogram.lo = *lowest - 0.5;
        histogram.width = 1;
        histogram.counts = {int(values.size())};
        return histogram;
    }
    const int n = std::clamp(bins, 1, kMostBins);
    histogram.lo = *lowest;
    histogram.width = (*highest - *lowest) / n;
    histogram.counts.assign(std::size_t(n), 0);
    for (const double v : values) {
        const int bin = std::clamp(int(std::floor((v - histogram.lo) / histogram.width)), 0, n - 1);
        ++histogram.counts[std::size_t(bin)];
    }
    return histogram;
}

} // namespace quorvane
