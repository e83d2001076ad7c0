// The text quorvane-fit prints: coefficients in SI units, intervals, held ones, and what the
// fit says in words.

#include "cli/fit/FitReport.h"
#include "core/material/Models.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvane::fit {
namespace {

TEST(FitReport, TablesTheCoefficientsInSiUnitsWithTheirIntervals) {
    const double pa = UnitsOf(Quantity::Stress).siToProgram;
    const auto& cross = CrossLawDefinition().parameters;
    const auto& wlf = WlfShiftDefinition().parameters;
    const double none = std::nan("");
    FitResult result;
    result.material.law = "cross";
    result.material.shift = "wlf";
    result.material.shiftValues = {8.5, 150, 200};
    result.points = 40;
    result.degreesOfFreedom = 35;
    result.rmsRelativeError = 0.02781;
    result.curves.temperatures = {{180, {}, {}, {}}, {200.5, {}, {}, {}}};
    result.parameters = {
        {&cross[0], false, true, FitScale::Logarithmic, 1494.14 * pa, 1412.45 * pa, 1580.56 * pa,
         false, ""},
        {&cross[1], false, true, FitScale::Linear, 1.0, none, none, true, ""},
        {&cross[2], false, true, FitScale::Logarithmic, 29432.7 * pa, none, none, false, ""},
        {&wlf[0], true, true, FitScale::Linear, 8.96379, 7.44332, 10.4843, false, ""},
        {&wlf[2], true, false, FitScale::Linear, 200, none, none, false, "chosen, not fitted"},
    };
    result.remarks = {"c1 and c2 are strongly correlated."};
    MeasurementSet data;
    data.file = "melt.csv";
    EXPECT_EQ(FormatFitReport(result, data),
              "Fitted the law cross with the shift wlf to melt.csv: 40 points at 180, 200.5 "
              "degC, viscosity against shear rate.\n"
              "\n"
              "parameter  value        95 % interval              unit\n"
              "eta0       1494.1       1412.5 .. 1580.6           Pa.s     *\n"
              "n          1            not determined\n"
              "tau_star   29433        not determined             Pa       *\n"
              "c1         8.9638       7.4433 .. 10.484\n"
              "t_ref      200          chosen, not fitted         degC\n"
              "\n"
              "RMS relative error 2.78 % over 40 points (35 degrees of freedom).\n"
              "* fitted by its logarithm: the interval is asymmetric about the value.\n"
              "\n"
              "c1 and c2 are strongly correlated.\n");
}

} // namespace
} // namespace quorvane::fit
