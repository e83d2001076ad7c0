// The [slip] table of material files: SI converted once into the program's units, written and
// read back in either unit system, and the messages for slip tables that cannot be used.

#include "core/material/MaterialFile.h"
#include "core/material/Models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quorvane {
namespace {

const std::string kMelt = R"(name = "slipping melt"
units = "UNITS"

[viscosity]
law = "power-law"
k = 5000
n = 0.4

[shift]
kind = "none"

)";

std::string File(const std::string& units, const std::string& slip) {
    std::string text = kMelt;
    text.replace(text.find("UNITS"), 5, units);
    return text + slip;
}

TEST(MaterialSlip, SIIsConvertedOnceIntoTheProgramsUnits) {
    // u [cm/s] = 100 u [m/s], tau [Pa] = 98.0665 tau [gf/cm2]: beta [cm/s per (gf/cm2)^m]
    // = 100 x 98.0665^m x beta [m/s per Pa^m].
    const MaterialData navier = ParseMaterial(
        File("SI", "[slip]\nlaw = \"navier\"\nbeta = 1e-4\ncritical_stress = 5000\n"), "n.toml");
    EXPECT_EQ(navier.slip.law, SlipLaw::Navier);
    EXPECT_DOUBLE_EQ(navier.slip.coefficient, 1e-4 * 100 * 98.0665);
    EXPECT_DOUBLE_EQ(navier.slip.criticalStress, 5000 / 98.0665);

    const MaterialData power =
        ParseMaterial(File("SI", "[slip]\nlaw = \"power\"\nbeta = 1e-6\nm = 2\n"), "p.toml");
    EXPECT_EQ(power.slip.law, SlipLaw::Power);
    EXPECT_DOUBLE_EQ(power.slip.coefficient, 1e-6 * 100 * 98.0665 * 98.0665);
    EXPECT_EQ(power.slip.exponent, 2.0);
    EXPECT_EQ(power.slip.criticalStress, 0.0);
    // The slip velocity at a stress is the same in either system.
    const double pa = 2.0e5;
    EXPECT_NEAR(SlipVelocity(power.slip, pa / 98.0665) / 100, 1e-6 * pa * pa, 1e-12 * pa * pa);

    const MaterialData gf =
        ParseMaterial(File("gf-cm", "[slip]\nlaw = \"navier\"\nbeta = 0.02\n"), "g.toml");
    EXPECT_EQ(gf.slip.coefficient, 0.02);
}

TEST(MaterialSlip, NoTableOrLawNoneMeansTheMeltSticks) {
    EXPECT_EQ(ParseMaterial(File("SI", ""), "a.toml").slip.law, SlipLaw::None);
    EXPECT_EQ(ParseMaterial(File("SI", "[slip]\nlaw = \"none\"\n"), "b.toml").slip.law,
              SlipLaw::None);
}

TEST(MaterialSlip, WrittenAndReadBackInEitherUnitSystem) {
    for (const char* slip : {"[slip]\nlaw = \"navier\"\nbeta = 3.5e-5\ncritical_stress = 1200\n",
                             "[slip]\nlaw = \"power\"\nbeta = 7e-9\nm = 1.7\n"}) {
        const MaterialData m = ParseMaterial(File("SI", slip), "m.toml");
        for (const UnitSystem units : {UnitSystem::SI, UnitSystem::GramForceCentimetre}) {
            const std::string text = FormatMaterial(m, units);
            const MaterialData back = ParseMaterial(text, "back.toml");
            EXPECT_EQ(back.slip.law, m.slip.law) << text;
            EXPECT_NEAR(back.slip.coefficient, m.slip.coefficient, 1e-14 * m.slip.coefficient)
                << text;
            EXPECT_EQ(back.slip.exponent, m.slip.exponent) << text;
            EXPECT_NEAR(back.slip.criticalStress, m.slip.criticalStress, 1e-12) << text;
        }
    }
}

TEST(MaterialSlip, TheBuiltInLawWithSlipIsNotTheBuiltInCombination) {
    MaterialData m = BuiltInMaterial(13.8, 0.42, 0.3, 10370.0, -18.58);
    ASSERT_TRUE(IsBuiltInCombination(m));
    m.slip = WallSlip{SlipLaw::Navier, 0.01, 1.0, 0.0};
    EXPECT_FALSE(IsBuiltInCombination(m));
}

struct BadSlip {
    const char* name;
    const char* table;
    const char* message; // a part of the message
};

class RejectedSlip : public ::testing::TestWithParam<BadSlip> {};

TEST_P(RejectedSlip, SaysWhatIsWrong) {
    try {
        ParseMaterial(File("SI", GetParam().table), "melt.toml");
        FAIL() << "accepted";
    } catch (const MaterialFileError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, RejectedSlip,
    ::testing::Values(BadSlip{"UnknownLaw", "[slip]\nlaw = \"coulomb\"\nbeta = 1\n",
                              "unknown slip law \"coulomb\" (known: none, navier, power)"},
                      BadSlip{"NoLaw", "[slip]\nbeta = 1\n", "the [slip] table needs law"},
                      BadSlip{"NavierWithoutBeta", "[slip]\nlaw = \"navier\"\n",
                              "the slip law navier needs beta"},
                      BadSlip{"ExponentOfNavier", "[slip]\nlaw = \"navier\"\nbeta = 1\nm = 2\n",
                              "m belongs to the power slip law only"},
                      BadSlip{"PowerWithoutExponent", "[slip]\nlaw = \"power\"\nbeta = 1\n",
                              "the slip law power needs m"},
                      BadSlip{"ZeroBeta", "[slip]\nlaw = \"navier\"\nbeta = 0\n",
                              "slip coefficient must be above 0"},
                      BadSlip{"SteepExponent", "[slip]\nlaw = \"power\"\nbeta = 1\nm = 11\n",
                              "slip exponent must lie in (0, 10]"},
                      BadSlip{"NegativeCriticalStress",
                              "[slip]\nlaw = \"navier\"\nbeta = 1\ncritical_stress = -5\n",
                              "critical stress for slip must be 0 or above"},
                      BadSlip{"UnknownKey", "[slip]\nlaw = \"navier\"\nbeta = 1\nfriction = 2\n",
                              "\"friction\" does not belong to the [slip] table"},
                      BadSlip{"NoneWithCoefficients", "[slip]\nlaw = \"none\"\nbeta = 1\n",
                              "the slip law none takes no coefficients"},
                      BadSlip{"BetaAsText", "[slip]\nlaw = \"navier\"\nbeta = \"fast\"\n",
                              "beta must be a number"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace quorvane
