#include "core/StudyReport.h"
#include "cli/batch/CaseEnding.h"

#include "core/RunSequence.h"
#include "core/StudyRunner.h"
#include "core/base/Csv.h"
#include "support/TempDir.h"
#include "tests/support/StudyCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// The cells of one summary line by column name.
std::map<std::string, std::string> Cells(const std::vector<std::string>& header,
                                         const CsvRecord& record) {
    std::map<std::string, std::string> cells;
    for (std::size_t i = 0; i < header.size() && i < record.fields.size(); ++i)
        cells[header[i]] = record.fields[i];
    return cells;
}

// The temperature columns were called outlet_average_temperature_degC and max_temperature_degC
// before the summary took every derived result under the derived results' names.
TEST(SummaryColumnNames, RowStatusEveryInputOptionMaterialDerivedResultsNotesAndRunTime) {
    const std::vector<std::string> expected = {"row",
                                               "output",
                                               "status",
                                               "message",
                                               "slit-width",
                                               "slit-opening",
                                               "slit-height",
                                               "flow-rate",
                                               "layers",
                                               "height-divisions",
                                               "eta0",
                                               "sutterby-a",
                                               "sutterby-b",
                                               "shift-aa",
                                               "shift-bb",
                                               "density",
                                               "specific-heat",
                                               "conductivity",
                                               "wall-temperature-1",
                                               "wall-temperature-2",
                                               "initial-temperature",
                                               "geometry",
                                               "slit-opening-outlet",
                                               "radius",
                                               "inner-radius",
                                               "outer-radius",
                                               "length",
                                               "wall-temperature",
                                               "material",
                                               "inlet_pressure_kgf_cm2",
                                               "inlet_pressure_mpa",
                                               "outlet_average_temperature_c",
                                               "temperature_rise_c",
                                               "maximum_temperature_c",
                                               "maximum_temperature_height_cm",
                                               "maximum_temperature_position_cm",
                                               "wall_1_shear_rate_inlet_1_s",
                                               "wall_2_shear_rate_inlet_1_s",
                                               "wall_1_shear_rate_outlet_1_s",
                                               "wall_2_shear_rate_outlet_1_s",
                                               "wall_1_shear_stress_inlet_pa",
                                               "wall_2_shear_stress_inlet_pa",
                                               "wall_1_shear_stress_outlet_pa",
                                               "wall_2_shear_stress_outlet_pa",
                                               "apparent_wall_shear_rate_1_s",
                                               "residence_time_s",
                                               "viscous_dissipation_w",
                                               "adiabatic_temperature_rise_c",
                                               "wall_1_heat_flow_w",
                                               "wall_2_heat_flow_w",
                                               "interior_peak_temperature_c",
                                               "interior_peak_height_cm",
                                               "interior_peak_position_cm",
                                               "energy_imbalance_w",
                                               "wall_1_slip_velocity_inlet_cm_s",
                                               "wall_2_slip_velocity_inlet_cm_s",
                                               "wall_1_slip_velocity_outlet_cm_s",
                                               "wall_2_slip_velocity_outlet_cm_s",
                                               "notes",
                                               "run_time_ms"};
    EXPECT_EQ(SummaryColumnNames(), expected);
    EXPECT_EQ(ParseCsv(SummaryHeader()).at(0).fields, expected);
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
    const std::vector<std::string> header = SummaryColumnNames();
    for (std::size_t k = 1; k < records.size(); ++k)
        ASSERT_EQ(records[k].fields.size(), header.size()) << "line " << k + 1;

    // The finished case carries every derived result of the same run made directly, to the
    // last bit.
    CalculationInputs inputs;
    FieldTexts texts = DefaultFieldTexts('.');
    texts[static_cast<std::size_t>(Field::SaveFileName)] = dir / "direct.txt";
    const RunOutcome direct = RunFromTexts(texts, '.', inputs);
    ASSERT_EQ(direct.status, RunStatus::Finished);
    const DerivedResults expected =
        ComputeDerivedResults(inputs, *direct.table, direct.flow, direct.averageTemperature);

    auto ok = Cells(header, records[1]);
    EXPECT_EQ(ok["row"], "1");
    EXPECT_EQ(ok["output"], dir / "ok.txt");
    EXPECT_EQ(ok["status"], "finished");
    EXPECT_EQ(ok["message"], "");
    for (const DerivedQuantity& quantity : kDerivedQuantities) {
        const std::string& cell = ok[std::string(quantity.name)];
        ASSERT_FALSE(cell.empty()) << quantity.name;
        EXPECT_EQ(std::strtod(cell.c_str(), nullptr), *(expected.*quantity.member))
            << quantity.name;
    }
    EXPECT_EQ(std::strtod(ok["inlet_pressure_kgf_cm2"].c_str(), nullptr),
              direct.table->pressure(1));
    EXPECT_EQ(std::strtod(ok["outlet_average_temperature_c"].c_str(), nullptr),
              direct.averageTemperature);
    EXPECT_GE(std::strtod(ok["maximum_temperature_c"].c_str(), nullptr),
              290.0); // wall 1 is held at 290 degC
    EXPECT_GT(std::strtod(ok["run_time_ms"].c_str(), nullptr), 0.0);
    EXPECT_EQ(ok["material"], "");

    auto rejected = Cells(header, records[2]);
    EXPECT_EQ(rejected["status"], "rejected");
    EXPECT_EQ(rejected["message"], "Value of Density is not correct (density: 0; must be > 0)");
    EXPECT_EQ(rejected["density"], "0"); // the value it was rejected for
    EXPECT_EQ(rejected["inlet_pressure_kgf_cm2"], "");
    EXPECT_EQ(rejected["maximum_temperature_c"], "");
    EXPECT_EQ(rejected["wall_2_heat_flow_w"], "");
    EXPECT_EQ(Cells(header, records[3])["status"], "arithmetic-fault");
    EXPECT_NE(Cells(header, records[3])["message"].find("Invalid floating point operation"),
              std::string::npos);
    EXPECT_EQ(Cells(header, records[4])["status"], "file-not-created");
    EXPECT_EQ(Cells(header, records[5])["output"], dir / "with,comma.txt");
    EXPECT_EQ(Cells(header, records[5])["status"], "finished");
}

// The summary used to hold no inputs, so a result could not be plotted against the input
// that was swept.
TEST(SummaryLine, InputColumnsHoldTheValuesTheCaseRanWith) {
    CaseReport report;
    report.row = 7;
    report.output = "r.txt";
    report.statusName = "finished";
    report.decimalSeparator = ',';
    report.texts = DefaultFieldTexts(',');
    report.texts[static_cast<std::size_t>(Field::FlowRate)] = " 1,5E2 ";
    report.texts[static_cast<std::size_t>(Field::LayerCount)] = "$14";
    report.texts[static_cast<std::size_t>(Field::SlitHeight)] = "5O"; // no number: kept as given
    const auto cells = Cells(SummaryColumnNames(), ParseCsv(SummaryLine(report)).at(0));
    EXPECT_EQ(cells.at("flow-rate"), "150");
    EXPECT_EQ(cells.at("layers"), "20");
    EXPECT_EQ(cells.at("slit-opening"), "0.32");
    EXPECT_EQ(cells.at("specific-heat"), "0.68");
    EXPECT_EQ(cells.at("shift-bb"), "-18.58");
    EXPECT_EQ(cells.at("slit-height"), "5O");
    EXPECT_EQ(cells.at("eta0"), "13.8");
    EXPECT_EQ(cells.at("material"), "");
    EXPECT_EQ(cells.at("run_time_ms"), "");

    // Another material: its name, and the built-in law's five fields are not inputs.
    MaterialData material;
    material.name = "PP (Cross-WLF)";
    report.material = std::make_shared<const MaterialData>(material);
    const auto own = Cells(SummaryColumnNames(), ParseCsv(SummaryLine(report)).at(0));
    EXPECT_EQ(own.at("material"), "PP (Cross-WLF)");
    for (const char* unused : {"eta0", "sutterby-a", "sutterby-b", "shift-aa", "shift-bb"})
        EXPECT_EQ(own.at(unused), "") << unused;
    EXPECT_EQ(own.at("density"), "0.96");
}

// A cases file's cells used to reach the summary unescaped, where a spreadsheet ran them.
// The run's notes were only in memory; the summary now keeps them, one cell for all.
TEST(SummaryLine, NotesOfTheRunAreKept) {
    CaseReport report;
    report.row = 1;
    report.output = "r.txt";
    report.statusName = "finished";
    report.texts = DefaultFieldTexts('.');
    const auto none = Cells(SummaryColumnNames(), ParseCsv(SummaryLine(report)).at(0));
    EXPECT_EQ(none.at("notes"), "");
    report.notes = {{NoteSeverity::Warning, 12,
                     "wall stress iteration stopped at its 34-pass "
                     "limit at station 12"},
                    {NoteSeverity::Info, 3, "a, b"}};
    const auto two = Cells(SummaryColumnNames(), ParseCsv(SummaryLine(report)).at(0));
    EXPECT_EQ(two.at("notes"),
              "wall stress iteration stopped at its 34-pass limit at station 12; a, b");
}

TEST(SummaryLine, FormulaTextsFromACasesFileCannotRunInASpreadsheet) {
    CaseReport report;
    report.row = 1;
    report.output = "=cmd|' /C calc'!A0";
    report.statusName = "rejected";
    report.message = "@SUM(1+1)";
    report.texts = DefaultFieldTexts('.');
    report.texts[static_cast<std::size_t>(Field::FlowRate)] = "=1+2";
    MaterialData material;
    material.name = "+material";
    report.material = std::make_shared<const MaterialData>(material);
    const std::string line = SummaryLine(report);
    EXPECT_EQ(line.find(",="), std::string::npos) << line;
    EXPECT_EQ(line.find(",@"), std::string::npos) << line;
    EXPECT_EQ(line.find(",+"), std::string::npos) << line;
    const auto cells = Cells(SummaryColumnNames(), ParseCsv(line).at(0));
    EXPECT_EQ(cells.at("output"), "'=cmd|' /C calc'!A0");
    EXPECT_EQ(cells.at("message"), "'@SUM(1+1)");
    EXPECT_EQ(cells.at("flow-rate"), "'=1+2");
    EXPECT_EQ(cells.at("material"), "'+material");
    EXPECT_EQ(cells.at("density"), "0.96"); // numbers stay numbers
    report.material.reset();
    EXPECT_EQ(Cells(SummaryColumnNames(), ParseCsv(SummaryLine(report)).at(0)).at("shift-bb"),
              "-18.58");
}

TEST(FinishedLine, NamesTheFileStationsPressureAndTemperature) {
    CaseReport report;
    report.output = "result.txt";
    report.stations = 51;
    report.results.inletPressureKgfCm2 = 113.89812;
    report.results.outletAverageTemperature = 286.02449;
    EXPECT_EQ(FinishedLine(report), "result.txt: 51 stations, inlet pressure 113.8981 kgf/cm2, "
                                    "outlet average temperature 286.024 degC");
}

// "--slit-height 1e300" used to print a 63-digit pressure cut off by a buffer.
TEST(FinishedLine, HugePressureKeepsAllItsDigits) {
    CaseReport report;
    report.output = "big.txt";
    report.stations = 51;
    report.results.inletPressureKgfCm2 = 2.2574207928752590e300;
    report.results.outletAverageTemperature = -1e-5;
    EXPECT_EQ(FinishedLine(report), "big.txt: 51 stations, inlet pressure 2.257420792875259E0300 "
                                    "kgf/cm2, outlet average temperature 0.000 degC");
}

} // namespace
} // namespace quorvane::batch
