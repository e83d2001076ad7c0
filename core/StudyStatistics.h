#pragma once
// What an uncertainty study's results look like as a whole: mean, standard deviation and the
// 5, 50 and 95 % points of each derived result over the finished cases.

#include "core/StudyReport.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace quorvane {

struct Description {
    std::size_t count = 0;
    double mean = 0;
    double standardDeviation = 0; // of the sample (divided by count - 1); 0 for one value
    double p5 = 0;
    double p50 = 0;
    double p95 = 0;
};

// The description of `values` (at least one); the points are interpolated linearly between
// the sorted values, the point p lying at position p * (count - 1) from the first.
Description Describe(std::vector<double> values);

// Gathers the results of finished cases, quantity by quantity.
class ResultStatistics {
public:
    // Takes the report's results when the case finished; other reports are counted only.
    void Add(const CaseReport& report);

    // How many cases finished of those added, then a table: one line per derived result
    // (kDerivedQuantities) with the count, mean, standard deviation and the three points.
    std::string Format() const;

private:
    std::size_t cases_ = 0;
    std::size_t finished_ = 0;
    std::array<std::vector<double>, kDerivedQuantities.size()> values_;
};

} // namespace quorvane
