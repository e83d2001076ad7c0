// States no melt flow reaches end a run: a viscosity law with absurd coefficients (a shift of
// e^200) converges station by station to pressures of 1e56 kgf/cm2 and temperatures of 1e55 degC,
// which used to be reported as a finished run after minutes of crawling iterations.

#include "core/MeltBounds.h"
#include "core/GeometryRun.h"
#include "core/base/Errors.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::DefaultInputs;

// The message CheckMeltState throws for one state, or "" when the state passes.
std::string Refusal(double pressureDrop, std::vector<double> temperatures) {
    const std::vector<double> viscosities = {14.0, 2.5e6};
    try {
        CheckMeltState(7, pressureDrop, temperatures, viscosities);
    } catch (const OutsideModelRange& stop) {
        EXPECT_EQ(7, stop.station());
        return stop.what();
    }
    return "";
}

TEST(MeltBounds, StatesBeyondAnyMeltAreRefusedAndTheBoundsThemselvesPass) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double pressureDrop; // gf/cm2
        std::vector<double> temperatures;
        const char* fragment; // of the message; empty: the state passes
    };
    const std::vector<Case> cases = {
        {"an extrusion die", 3e5, {290, 310, 280}, ""},
        {"at the pressure bound", -kMaxMeltPressureGfCm2, {290}, ""},
        {"at the temperature bound", 0, {kMaxMeltTemperatureC, kAbsoluteZeroC}, ""},
        {"above 1 TPa", -1.01e10, {290}, "the pressure drop reached 1.01e+07 kgf/cm2"},
        {"a pressure lost to NaN", nan, {290}, "the pressure drop reached nan kgf/cm2"},
        {"hotter than any melt", 0, {290, 1.2e4}, "brought the melt to 1.2e+04 degC"},
        {"a temperature lost to NaN", 0, {nan}, "brought the melt to nan degC"},
        {"below absolute zero", 0, {290, -274}, "fell to -274 degC, below absolute zero"},
    };
    for (const Case& c : cases) {
        const std::string message = Refusal(c.pressureDrop, c.temperatures);
        if (*c.fragment == '\0')
            EXPECT_EQ("", message) << c.what;
        else
            EXPECT_NE(std::string::npos, message.find(c.fragment)) << c.what << ": " << message;
    }
    // A hot or pressed melt names the largest viscosity, in Pa.s, as the likely cause.
    EXPECT_NE(std::string::npos, Refusal(0, {2e4}).find("the viscosity reaches 2.45e+08 Pa.s"));
}

// How a run of `in` ends: "finished", or the type of error, its station and its message.
struct Ending {
    std::string kind;
    int station = 0;
    std::string message;
};

Ending RunEnding(const CalculationInputs& in) {
    try {
        SolveRunFlow(in);
        return {"finished", 0, ""};
    } catch (const OutsideModelRange& stop) {
        return {"outside", stop.station(), stop.what()};
    } catch (const NonConvergence& stop) {
        return {"not converged", stop.station(), stop.what()};
    } catch (const ArithmeticFault& fault) {
        return {"fault", fault.station(), fault.what()};
    }
}

TEST(MeltBounds, AbsurdShiftsEndAtTheFirstStationInsteadOfReportingAbsurdValues) {
    struct Case {
        const char* what;
        std::function<void(CalculationInputs&)> change;
        Ending expected; // the message by a fragment
    };
    const std::vector<Case> cases = {
        // aT = e^218.6 at the inlet: a viscosity of 1e61 Pa.s; the march used to go on to an
        // inlet pressure of 1.6e56 kgf/cm2 and an outlet at 4e55 degC, after 168 million
        // viscosity evaluations at the second station alone.
        {"shift-bb 200",
         [](CalculationInputs& in) { in.ShiftBB = 200; },
         {"outside", 1, "so the pressure drop reached 1.61e+56 kgf/cm2"}},
        {"shift-bb 10",
         [](CalculationInputs& in) { in.ShiftBB = 10; },
         {"outside", 1, "so the pressure drop reached 9.81e+07 kgf/cm2"}},
        // A pressure the bound lets pass, but its heating brings the melt to 24,700 degC.
        {"shift-bb 0",
         [](CalculationInputs& in) { in.ShiftBB = 0; },
         {"outside", 1, "so viscous heating brought the melt to 2.47e+04 degC"}},
        // The gap solver's first coupled step fails at once for such a melt.
        {"a tube, shift-bb 200",
         [](CalculationInputs& in) {
             in.ShiftBB = 200;
             in.Geometry = "tube";
         },
         {"not converged", 2, "Calculation did not converge at station 2"}},
        // A stiff melt 4,000 times the default's viscosity is still a melt flow: 9,900 kgf/cm2
        // and an outlet at 394 degC.
        {"shift-bb -10", [](CalculationInputs& in) { in.ShiftBB = -10; }, {"finished", 0, ""}},
    };
    for (const Case& c : cases) {
        CalculationInputs in = DefaultInputs();
        c.change(in);
        const Ending ending = RunEnding(in);
        EXPECT_EQ(c.expected.kind, ending.kind) << c.what << ": " << ending.message;
        EXPECT_EQ(c.expected.station, ending.station) << c.what;
        EXPECT_NE(std::string::npos, ending.message.find(c.expected.message))
            << c.what << ": " << ending.message;
    }
}

} // namespace
} // namespace quorvane
