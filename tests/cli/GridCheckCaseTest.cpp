// The batch tool's grid check: the case's own run and file as without it, the check's runs,
// and what is printed and kept in the JSON.

#include "cli/batch/GridCheckCase.h"

#include "core/RunSequence.h"
#include "core/StudyRunner.h"
#include "support/TempDir.h"
#include "tests/support/StudyCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::CaseWritingTo;
using quorvane::testing::ReadBytes;
using quorvane::testing::TempDir;

TEST(CheckCaseGrid, CaseRunsAsWithoutTheCheckAndTheCheckIsTheCoresOwn) {
    TempDir dir;
    const StudyCase study = CaseWritingTo(1, dir / "checked.txt");
    const GridCheckCase checked = CheckCaseGrid(study, '.');
    ASSERT_TRUE(checked.check.has_value()) << checked.failure;
    EXPECT_EQ(checked.failure, "");
    EXPECT_EQ(checked.report.statusName, "finished");
    EXPECT_FALSE(checked.report.preciseSettings);

    // The case's file is the default run's, to the byte.
    FieldTexts texts = study.texts;
    texts[static_cast<std::size_t>(Field::SaveFileName)] = dir / "plain.txt";
    CalculationInputs inputs;
    ASSERT_EQ(RunFromTexts(texts, '.', inputs).status, RunStatus::Finished);
    EXPECT_EQ(ReadBytes(dir / "checked.txt"), ReadBytes(dir / "plain.txt"));

    const GridCheckResult expected = CheckGrid(*CaseInputs(study, '.'));
    const GridCheckResult& check = *checked.check;
    EXPECT_EQ(check.across.counts, (std::vector<int>{20, 40, 80}));
    EXPECT_EQ(check.along.counts, (std::vector<int>{50, 100, 200}));
    EXPECT_EQ(check.runs, 5);
    ASSERT_EQ(check.estimates.size(), expected.estimates.size());

    const Json object = GridCheckJson(checked);
    std::vector<std::string> names;
    for (const auto& [name, value] : object["grid_error"].items())
        names.push_back(name);
    // Every derived result, and its default run is the case's own run.
    std::vector<std::string> every;
    for (const DerivedQuantity& q : kDerivedQuantities)
        every.emplace_back(q.name);
    EXPECT_EQ(names, every);
    for (const DerivedQuantity& q : kDerivedQuantities)
        EXPECT_EQ(
            object["grid_check"]["quantities"][std::string(q.name)]["default_value"].get<double>(),
            *(checked.report.results.*q.member))
            << q.name;
    for (const GridEstimate& e : expected.estimates) {
        const std::string name(e.name);
        EXPECT_EQ(object["grid_error"][name].get<double>(), e.error) << name;
        EXPECT_EQ(object["extrapolated"][name].get<double>(), e.extrapolated) << name;
        EXPECT_EQ(object["extrapolated"][name].get<double>(), e.value - e.error) << name;
        const Json& quantity = object["grid_check"]["quantities"][name];
        EXPECT_EQ(quantity["value"].get<double>(), e.value) << name;
        EXPECT_EQ(quantity["error_across"].get<double>(), e.errorAcross) << name;
        EXPECT_EQ(quantity["order_along"].get<double>(), e.orderAlong) << name;
        EXPECT_EQ(quantity["order_across_observed"], e.orderAcrossObserved) << name;
    }
    // The default grid is fine enough for the pressure and the temperatures; the one warning
    // is of the results a default run has further than 2 % from the extrapolated values.
    ASSERT_EQ(object["grid_check"]["warnings"].size(), 1u);
    EXPECT_EQ(object["grid_check"]["warnings"][0].get<std::string>().find(
                  "A default run at this grid lies more than 2 % from the extrapolated values: "
                  "wall_1_heat_flow_w "),
              0u);
    // It names the results marked far, those whose share of their scale is above 2 %: the
    // heat through wall 1 (209.907 W against 192.137 W); no height or position, which have
    // no scale, nor a slip velocity, which is 0 without slip.
    const std::string far = object["grid_check"]["warnings"][0].get<std::string>();
    for (const GridEstimate& e : check.estimates) {
        const std::string name(e.name);
        EXPECT_EQ(e.defaultFar, far.find(" " + name + " ") != std::string::npos) << name;
        const DerivedKind kind = FindDerivedQuantity(e.name)->kind;
        EXPECT_EQ(e.defaultShare.has_value(),
                  kind != DerivedKind::Length && kind != DerivedKind::Velocity)
            << name;
        if (e.defaultShare) {
            EXPECT_EQ(e.defaultFar, *e.defaultShare > kDefaultRunFraction) << name;
        }
        if (name == "wall_1_heat_flow_w") {
            EXPECT_NEAR(e.defaultShare.value_or(0), 17.77 / 192.137, 0.001);
        }
    }
    EXPECT_NEAR(check.estimates[0].orderAcross, 2.0, 0.05);
    EXPECT_EQ(object["grid_check"]["layers"], Json::parse("[20, 40, 80]"));
    EXPECT_EQ(object["grid_check"]["height_divisions"], Json::parse("[50, 100, 200]"));
    EXPECT_EQ(object["grid_check"]["solver_settings"], "precise");
    EXPECT_TRUE(object["grid_check"]["failure"].is_null());
}

TEST(CheckCaseGrid, CaseThatFailsIsNotChecked) {
    TempDir dir;
    StudyCase study = CaseWritingTo(1, dir / "r.txt");
    study.texts[static_cast<std::size_t>(Field::Density)] = "0";
    const GridCheckCase checked = CheckCaseGrid(study, '.');
    EXPECT_EQ(checked.report.statusName, "rejected");
    EXPECT_FALSE(checked.check.has_value());
    EXPECT_EQ(GridCheckLines(checked), "");
    EXPECT_EQ(GridCheckJson(checked),
              Json::parse(R"({"grid_error": null, "extrapolated": null, "grid_check": null})"));

    GridCheckCase failed;
    failed.failure = "Calculation did not converge at station 3";
    EXPECT_EQ(GridCheckJson(failed), Json::parse(R"({"grid_error": null, "extrapolated": null,
        "grid_check": {"failure": "Calculation did not converge at station 3"}})"));
}

TEST(GridCheckLines, GridsValuesErrorsOrdersAndWarnings) {
    GridCheckCase checked;
    checked.report.results.inletPressureKgfCm2 = 117.5109;
    GridCheckResult check;
    check.runs = 5;
    check.across.counts = {4, 8, 16};
    check.along.counts = {1000, 500, 250};
    GridEstimate pressure;
    pressure.name = "inlet_pressure_kgf_cm2";
    pressure.value = 117.43912;
    pressure.error = 3.805362;
    pressure.extrapolated = 113.633758;
    pressure.errorAcross = 3.774811;
    pressure.errorAlong = 0.0305515;
    pressure.orderAcross = 1.9712;
    pressure.orderAcrossObserved = true;
    pressure.orderAlong = 1.0;
    pressure.orderAlongObserved = false;
    pressure.defaultValue = 117.5109;
    pressure.defaultDistance = 3.877142;
    check.estimates = {pressure};
    check.warnings = {"The grid may be too coarse: the pressure drop's estimated discretisation "
                      "error, 3.805 kgf/cm2, is more than 1 % of it."};
    checked.check = check;
    EXPECT_EQ(GridCheckLines(checked),
              "Grid check: 5 runs with solver tolerances a million times tighter than a default "
              "run, so that only the grid makes their values differ (from the default run's by "
              "about a tenth of a percent)\n"
              "  layers across the gap: 4 (given), 8, 16\n"
              "  height divisions: 1000 (given), 500, 250\n"
              "  inlet_pressure_kgf_cm2: 117.439 at the grid given (default run 117.511), "
              "extrapolated 113.634\n"
              "    estimated error 3.80536, the default run's own 3.87714: across the gap 3.77481 "
              "(order 1.97), along the height "
              "0.0305515 (order 1.00 assumed)\n"
              "Warning: The grid may be too coarse: the pressure drop's estimated discretisation "
              "error, 3.805 kgf/cm2, is more than 1 % of it.\n");
}

// A direction the grid limits left without other grids was printed with an error of 0, as if
// that grid had none.
TEST(GridCheckLines, MendedADirectionWithoutOtherGridsIsNotEstimatedRatherThanZero) {
    GridCheckCase checked;
    GridCheckResult check;
    check.runs = 3;
    check.across.counts = {51};
    check.along.counts = {50, 100, 200};
    GridEstimate temperature;
    temperature.name = "outlet_average_temperature_c";
    temperature.value = 286.028;
    temperature.error = 0.0125;
    temperature.extrapolated = 286.0154;
    temperature.errorAlong = 0.0125;
    temperature.orderAcross = 2;
    temperature.orderAlong = 1.02;
    temperature.orderAlongObserved = true;
    temperature.defaultValue = 286.0300;
    temperature.defaultDistance = 0.0146;
    check.estimates = {temperature};
    checked.check = check;
    EXPECT_EQ(GridCheckLines(checked).substr(GridCheckLines(checked).find("  outlet")),
              "  outlet_average_temperature_c: 286.028 at the grid given (default run 286.03), "
              "extrapolated 286.015\n"
              "    estimated error 0.0125, the default run's own 0.0146: across the gap not "
              "estimated (no other grids within the limits), along the height 0.0125 (order "
              "1.02)\n");
    const Json json = GridCheckJson(checked);
    EXPECT_TRUE(
        json["grid_check"]["quantities"]["outlet_average_temperature_c"]["error_across"].is_null());
    EXPECT_EQ(json["grid_error"]["outlet_average_temperature_c"], 0.0125);

    // Neither direction: no error and no extrapolated value to give.
    checked.check->along.counts = {1000};
    EXPECT_EQ(GridCheckLines(checked).substr(GridCheckLines(checked).find("  outlet")),
              "  outlet_average_temperature_c: 286.028 at the grid given (default run 286.03)\n"
              "    estimated error unknown: across the gap not estimated (no other grids within "
              "the limits), along the height not estimated (no other grids within the limits)\n");
    const Json none = GridCheckJson(checked);
    EXPECT_TRUE(none["grid_error"]["outlet_average_temperature_c"].is_null());
    EXPECT_TRUE(none["extrapolated"]["outlet_average_temperature_c"].is_null());
}

} // namespace
} // namespace quorvane::batch
