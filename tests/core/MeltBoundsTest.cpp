// States no melt flow reaches end a run: a viscosity law with absurd coefficients (a shift of
// e^200) converges station by station to pressures of 1e56 kgf/cm2 and temperatures of 1e55 degC,
// which used to be reported as a finished run after minutes of crawling iterations; a stiff melt
// whose energy step breaks down leaves parts of it colder than any wall.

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

// The message CheckMeltState throws for one state, its walls and inlet no colder than 280 degC,
// or "" when the state passes.
std::string Refusal(double pressureDrop, std::vector<double> temperatures, double coldest = 280) {
    const std::vector<double> viscosities = {14.0, 2.5e6};
    try {
        CheckMeltState(7, pressureDrop, temperatures, viscosities, coldest);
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
        double coldest;       // wall or inlet, degC
        const char* fragment; // of the message; empty: the state passes
    };
    const std::vector<Case> cases = {
        {"an extrusion die", 3e5, {290, 310, 280}, 280, ""},
        {"at the pressure bound", -kMaxMeltPressureGfCm2, {290}, 280, ""},
        {"at the temperature bounds", 0, {kMaxMeltTemperatureC, kAbsoluteZeroC}, -250, ""},
        {"undershooting the coldest wall by the allowance", 0, {255, 300}, 280, ""},
        {"above 1 TPa", -1.01e10, {290}, 280, "the pressure drop reached 1.01e+07 kgf/cm2"},
        {"a pressure lost to NaN", nan, {290}, 280, "the pressure drop reached nan kgf/cm2"},
        {"hotter than any melt", 0, {290, 6001}, 280, "brought the melt to 6e+03 degC"},
        {"a temperature lost to NaN", 0, {nan}, 280, "brought the melt to nan degC"},
        {"below absolute zero", 0, {-200, -274}, -250, "fell to -274 degC, below absolute zero"},
        {"colder than every wall and the inlet",
         0,
         {290, 254.9},
         280,
         "the melt fell to 255 degC, more than 25 K below the coldest wall or inlet temperature, "
         "280 degC"},
    };
    for (const Case& c : cases) {
        const std::string message = Refusal(c.pressureDrop, c.temperatures, c.coldest);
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
        // Stiff enough that the heating swings from node to node: the energy step of the second
        // station left parts of the melt at 212 degC and -129 degC between walls at 280 and
        // 290 degC. Such runs used to finish, reporting pressures of some 20,000 kgf/cm2 and
        // outlets at 530 and 600 degC.
        {"shift-bb -7",
         [](CalculationInputs& in) { in.ShiftBB = -7; },
         {"outside", 2, "so the energy step broke down: the melt fell to 212 degC"}},
        {"eta0 100000",
         [](CalculationInputs& in) { in.SutterbyEta0 = 1e5; },
         {"outside", 2, "so the energy step broke down: the melt fell to -129 degC"}},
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
        // Cold walls and a slow melt on the finest grid: the energy step undershoots the walls'
        // 150 degC by 0.8 K, a rounding of the step and no breakdown.
        {"cold walls, slow melt",
         [](CalculationInputs& in) {
             in.WallTemperature1 = in.WallTemperature2 = 150;
             in.FlowRate = 0.5;
             in.LayerCount = 100;
             in.HeightDivisionCount = 1000;
         },
         {"finished", 0, ""}},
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
