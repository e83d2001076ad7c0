#include "cli/StudyReport.h"

#include "cli/Csv.h"
#include "cli/Study.h"
#include "core/RunSequence.h"
#include "tests/support/StudyCases.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::CaseWritingTo;
using quorvane::testing::MixedCases;
using quorvane::testing::TempDir;

TEST(ExitStatusOf, GroupsOutcomesByWhatTheUserMustDo) {
    const std::vector<std::pair<RunStatus, int>> table = {
        {RunStatus::Finished, 0},        {RunStatus::Rejected, 2},
        {RunStatus::FileNotCreated, 3},  {RunStatus::OutputError, 3},
        {RunStatus::ArithmeticFault, 4}, {RunStatus::NoConvergence, 4},
    };
    for (const auto& [status, expected] : table)
        EXPECT_EQ(ExitStatusOf(status), expected) << StatusName(status);
}

TEST(FormatSummary, OneLinePerCaseWithTheColumnsFilled) {
    TempDir dir;
    const auto cases = MixedCases(dir);
    // A file name with a comma must come back whole from the quoted field.
    std::vector<StudyCase> all = cases;
    all.push_back(CaseWritingTo(5, dir / "with,comma.txt"));
    const auto reports = RunCases(all, '.', 2);
    const auto records = ParseCsv(FormatSummary(reports));
    ASSERT_EQ(records.size(), all.size() + 1);
    EXPECT_EQ(records[0].fields,
              (std::vector<std::string>{"row", "output", "status", "message",
                                        "inlet_pressure_kgf_cm2", "outlet_average_temperature_degC",
                                        "max_temperature_degC", "run_time_ms"}));
    for (std::size_t k = 1; k < records.size(); ++k)
        ASSERT_EQ(records[k].fields.size(), 8u) << "line " << k + 1;

    // The finished case carries the numbers of the same run made directly.
    CalculationInputs inputs;
    FieldTexts texts = DefaultFieldTexts('.');
    texts[static_cast<std::size_t>(Field::SaveFileName)] = dir / "direct.txt";
    const RunOutcome direct = RunFromTexts(texts, '.', inputs);
    ASSERT_EQ(direct.status, RunStatus::Finished);
    double hottest = direct.table->temperature(1, 1);
    for (int s = 1; s <= direct.table->stationCount(); ++s)
        for (int n = 1; n <= direct.table->nodeCount(); ++n)
            hottest = std::max(hottest, direct.table->temperature(n, s));

    const auto& ok = records[1].fields;
    EXPECT_EQ(ok[0], "1");
    EXPECT_EQ(ok[1], dir / "ok.txt");
    EXPECT_EQ(ok[2], "finished");
    EXPECT_EQ(ok[3], "");
    EXPECT_EQ(std::strtod(ok[4].c_str(), nullptr), direct.table->pressure(1));
    EXPECT_EQ(std::strtod(ok[5].c_str(), nullptr), direct.averageTemperature);
    EXPECT_EQ(std::strtod(ok[6].c_str(), nullptr), hottest);
    // The hottest place of the default run is wall 1, held at 290 degC: viscous heating does
    // not lift the melt above it.
    EXPECT_EQ(hottest, 290.0);
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.3f", reports[0].milliseconds);
    EXPECT_EQ(ok[7], milliseconds);

    const auto& rejected = records[2].fields;
    EXPECT_EQ(rejected[2], "rejected");
    EXPECT_EQ(rejected[3], "Value of Density is not correct");
    EXPECT_EQ(rejected[4], "");
    EXPECT_EQ(rejected[5], "");
    EXPECT_EQ(rejected[6], "");
    EXPECT_EQ(records[3].fields[2], "arithmetic-fault");
    EXPECT_NE(records[3].fields[3].find("Invalid floating point operation"), std::string::npos);
    EXPECT_EQ(records[4].fields[2], "file-not-created");
    EXPECT_EQ(records[5].fields[1], dir / "with,comma.txt");
    EXPECT_EQ(records[5].fields[2], "finished");
}

TEST(FinishedLine, NamesTheFileStationsPressureAndTemperature) {
    CaseReport report;
    report.output = "result.txt";
    report.stations = 51;
    report.inletPressure = 113.89812;
    report.averageTemperature = 286.02449;
    EXPECT_EQ(FinishedLine(report), "result.txt: 51 stations, inlet pressure 113.8981 kgf/cm2, "
                                    "outlet average temperature 286.024 degC");
}

} // namespace
} // namespace quorvane::batch
