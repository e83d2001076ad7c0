#include "core/StudyStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace quorvane::batch {
namespace {

TEST(Describe, MatchesTheClosedFormsOfAnEvenlySpacedSample) {
    // 1, 2, ..., 101: mean 51, sample variance n(n+1)/12 = 101*102/12, and the p point lies
    // at 1 + 100p exactly.
    std::vector<double> values(101);
    std::iota(values.begin(), values.end(), 1.0);
    std::reverse(values.begin(), values.end()); // the order given does not matter
    const Description d = Describe(values);
    EXPECT_EQ(d.count, 101u);
    EXPECT_DOUBLE_EQ(d.mean, 51.0);
    EXPECT_DOUBLE_EQ(d.standardDeviation, std::sqrt(101.0 * 102.0 / 12.0));
    EXPECT_DOUBLE_EQ(d.p5, 6.0);
    EXPECT_DOUBLE_EQ(d.p50, 51.0);
    EXPECT_DOUBLE_EQ(d.p95, 96.0);
}

TEST(Describe, InterpolatesBetweenValuesAndKeepsLargeOffsetsExact) {
    // Four values: p5 at 0.15 of the way from the first to the second.
    const Description d = Describe({1e9 + 4, 1e9 + 1, 1e9 + 2, 1e9 + 3});
    EXPECT_DOUBLE_EQ(d.mean, 1e9 + 2.5);
    EXPECT_DOUBLE_EQ(d.standardDeviation, std::sqrt(5.0 / 3.0));
    EXPECT_DOUBLE_EQ(d.p5, 1e9 + 1.15);
    EXPECT_DOUBLE_EQ(d.p50, 1e9 + 2.5);
    EXPECT_DOUBLE_EQ(d.p95, 1e9 + 3.85);
    const Description one = Describe({7});
    EXPECT_EQ(one.standardDeviation, 0);
    EXPECT_EQ(one.p5, 7);
    EXPECT_EQ(one.p95, 7);
}

TEST(ResultStatistics, DescribesFinishedCasesOnly) {
    ResultStatistics statistics;
    for (int k = 1; k <= 3; ++k) {
        CaseReport report;
        report.statusName = "finished";
        report.results.inletPressureKgfCm2 = 100.0 + k;
        report.results.outletAverageTemperature = 285.0;
        statistics.Add(report);
    }
    CaseReport rejected;
    rejected.statusName = "rejected";
    rejected.results.inletPressureKgfCm2 = 1e6; // never counted
    statistics.Add(rejected);
    const std::string text = statistics.Format();
    EXPECT_EQ(text.substr(0, text.find('\n')), "3 of 4 cases finished");
    // Names padded to the longest, then the count in 8 columns and the numbers in 14.
    const std::string pressure = "inlet_pressure_kgf_cm2" + std::string(10, ' ') + "       3" +
                                 "      102.0000        1.0000      101.1000      102.0000" +
                                 "      102.9000\n";
    EXPECT_NE(text.find(pressure), std::string::npos) << text;
    EXPECT_NE(text.find("maximum_temperature_c" + std::string(11, ' ') +
                        "       0  (no finished case gives it)\n"),
              std::string::npos)
        << text;
}

} // namespace
} // namespace quorvane::batch
