// Reading rheometer exports: what is accepted, and every way a file is refused, with the file
// and the line an editor would show.

#include "core/fit/Measurements.h"
#include "core/fit/FitErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

TEST(Measurements, ReadsSteadyShearDataWithBomCrLfBlankLinesQuotesAndOtherColumns) {
    const std::string text = "\xEF\xBB\xBF"
                             "\"Temperature\", Shear_Rate ,torque,VISCOSITY\r\n"
                             "\r\n"
                             "200,10,0.5,1200\r\n"
                             "  200 , 1e2 , x ,+850.5\r\n"
                             "\r\n"
                             "220,100,,400\r\n";
    const MeasurementSet set = ParseMeasurements(text, "melt.csv");
    EXPECT_EQ(set.file, "melt.csv");
    EXPECT_EQ(set.kind, MeasurementKind::SteadyShear);
    ASSERT_EQ(set.points.size(), 3u);
    const struct {
        double t, rate, eta;
        int line;
    } expected[] = {{200, 10, 1200, 3}, {200, 100, 850.5, 4}, {220, 100, 400, 6}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(set.points[i].temperature, expected[i].t) << i;
        EXPECT_EQ(set.points[i].shearRate, expected[i].rate) << i;
        EXPECT_EQ(set.points[i].viscosity, expected[i].eta) << i;
        EXPECT_EQ(set.points[i].line, expected[i].line) << i;
    }
}

// Exports name their columns with units, in quotes when the name holds a comma: such a cell is
// one column, not two (the rows then had one value fewer than the header had cells).
TEST(Measurements, AQuotedCellHoldingACommaIsOneColumn) {
    const MeasurementSet set = ParseMeasurements("temperature,\"Shear rate, 1/s\",shear_rate,"
                                                 "\"VISCOSITY\"\n"
                                                 "200,\"10, measured\",10,1200\n"
                                                 "210,\"\",20,\"900\"\n",
                                                 "melt.csv");
    ASSERT_EQ(set.points.size(), 2u);
    EXPECT_EQ(set.points[0].shearRate, 10);
    EXPECT_EQ(set.points[0].viscosity, 1200);
    EXPECT_EQ(set.points[1].temperature, 210);
    EXPECT_EQ(set.points[1].viscosity, 900);
    EXPECT_EQ(set.points[1].line, 3);
}

TEST(Measurements, ReadsComplexViscosityAgainstFrequencyAsOscillatoryData) {
    const MeasurementSet set = ParseMeasurements(
        "angular_frequency,complex_viscosity,temperature\n0.1,5000,190\n", "sweep.csv");
    EXPECT_EQ(set.kind, MeasurementKind::Oscillatory);
    ASSERT_EQ(set.points.size(), 1u);
    EXPECT_EQ(set.points[0].temperature, 190);
    EXPECT_EQ(set.points[0].shearRate, 0.1); // Cox-Merz: the frequency stands for the rate
    EXPECT_EQ(set.points[0].viscosity, 5000);
}

// Ten thousand and one points at one temperature.
std::string TooMany() {
    std::string lines;
    for (int i = 1; i <= 10001; ++i)
        lines += "200," + std::to_string(i) + ",1000\n";
    return lines;
}

TEST(Measurements, RefusesEachFaultNamingFileAndLine) {
    const std::string header = "temperature,shear_rate,viscosity\n";
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "",
         "data.csv: the file is empty; it needs a header line (temperature, shear_rate, "
         "viscosity; or temperature, angular_frequency, complex_viscosity) and measurements "
         "below it"},
        {"blank lines only", "\n \n",
         "data.csv: the file is empty; it needs a header line "
         "(temperature, shear_rate, viscosity; or temperature, "
         "angular_frequency, complex_viscosity) and measurements "
         "below it"},
        {"header only", header + "\n", "data.csv:1: no measurements below the header"},
        {"no known columns", "T,rate,eta\n200,1,2\n",
         "data.csv:1: the header must name the columns temperature, shear_rate, viscosity; or "
         "temperature, angular_frequency, complex_viscosity"},
        {"no viscosity", "temperature,shear_rate\n200,1\n",
         "data.csv:1: the header has no viscosity column (it needs temperature, shear_rate, "
         "viscosity)"},
        {"no temperature", "\n\nangular_frequency,complex_viscosity\n1,2\n",
         "data.csv:3: the header has no temperature column (it needs temperature, "
         "angular_frequency, complex_viscosity)"},
        {"both kinds", "temperature,shear_rate,viscosity,complex_viscosity\n",
         "data.csv:1: the header mixes shear_rate with complex_viscosity; a file holds one kind "
         "of measurement (temperature, shear_rate, viscosity; or temperature, "
         "angular_frequency, complex_viscosity)"},
        {"a rate of one kind, a viscosity of the other",
         "temperature,complex_viscosity,shear_rate\n",
         "data.csv:1: the header mixes shear_rate with complex_viscosity; a file holds one kind "
         "of measurement (temperature, shear_rate, viscosity; or temperature, "
         "angular_frequency, complex_viscosity)"},
        {"repeated column", "temperature,viscosity,shear_rate,Viscosity\n",
         "data.csv:1: the column viscosity appears twice in the header"},
        {"not a number", header + "200,10,1000\n200,abc,100\n",
         "data.csv:3: shear_rate \"abc\" is not a number"},
        {"trailing text", header + "200,10,1000x\n",
         "data.csv:2: viscosity \"1000x\" is not a number"},
        {"not finite", header + "200,10,nan\n", "data.csv:2: viscosity \"nan\" is not a number"},
        {"infinite", header + "200,inf,1\n", "data.csv:2: shear_rate \"inf\" is not a number"},
        {"negative viscosity after blank lines", header + "200,10,1000\n\n\n200,20,-3\n",
         "data.csv:5: viscosity must be above 0, not -3"},
        {"zero rate", header + "200,0,1000\n", "data.csv:2: shear_rate must be above 0, not 0"},
        {"zero frequency", "temperature,angular_frequency,complex_viscosity\n200,0.0,1\n",
         "data.csv:2: angular_frequency must be above 0, not 0.0"},
        {"below absolute zero", header + "-300,10,1000\n",
         "data.csv:2: temperature must be above -273.15 degC, not -300"},
        // Typos beyond what can be measured used to fit with exit 0 (eta0 3.6e-18 Pa.s from
        // one viscosity of 1e-308) or be taken as temperatures.
        {"a viscosity far too low", header + "200,10,1000\n200,20,1e-308\n",
         "data.csv:3: viscosity must be at least 1e-6 Pa.s, not 1e-308: far beyond what can be "
         "measured on a melt (a typo?)"},
        {"a viscosity far too high", header + "200,10,2e15\n",
         "data.csv:2: viscosity must be at most 1e15 Pa.s, not 2e15: far beyond what can be "
         "measured on a melt (a typo?)"},
        {"a temperature far too high", header + "1e308,10,1000\n",
         "data.csv:2: temperature must be at most 1000 degC, not 1e308: far beyond what can be "
         "measured on a melt (a typo?)"},
        {"a rate far too low", header + "200,1e-300,1000\n",
         "data.csv:2: shear_rate must be at least 1e-9 1/s, not 1e-300: far beyond what can be "
         "measured on a melt (a typo?)"},
        {"a frequency far too high",
         "temperature,angular_frequency,complex_viscosity\n200,1e10,1\n",
         "data.csv:2: angular_frequency must be at most 1e9 rad/s, not 1e10: far beyond what can "
         "be measured on a melt (a typo?)"},
        {"missing value", header + "200,,1000\n", "data.csv:2: the shear_rate is missing"},
        {"too few values", header + "200,10\n",
         "data.csv:2: the header has 3 columns but this line has 2 values"},
        {"too many values", header + "200,10,5,6\n",
         "data.csv:2: the header has 3 columns but this line has 4 values"},
        {"too many points to fit", header + TooMany(),
         "data.csv:10002: more than 10000 measurements; a fit needs far fewer: thin the data "
         "(every tenth point, say)"},
        {"unclosed quote", header + "200,10,1000\n200,\"20,1000\n",
         "data.csv:3: quoted field is not closed"},
        {"quote inside a field", header + "200,1\"0,1000\n",
         "data.csv:2: a quote inside a field that does not start with one"},
        {"a measurement of two lines counts from its first",
         header + "200,\"1\n0\",1000\n200,1,x\n",
         "data.csv:2: shear_rate \"1\n0\" is not a number"},
        {"CR LF lines counted once",
         "temperature,shear_rate,viscosity\r\n200,1,2\r\n\r\n200,1,x\r\n",
         "data.csv:4: viscosity \"x\" is not a number"},
    };
    for (const auto& c : cases) {
        try {
            ParseMeasurements(c.text, "data.csv");
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const FitInputError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.name;
        }
    }
}

TEST(Measurements, TakesValuesAtTheEdgesOfWhatCanBeMeasured) {
    const MeasurementSet set = ParseMeasurements("temperature,shear_rate,viscosity\n"
                                                 "1000,1e-9,1e-6\n"
                                                 "-273,1e9,1e15\n",
                                                 "data.csv");
    ASSERT_EQ(set.points.size(), 2u);
    EXPECT_EQ(set.points[0].viscosity, 1e-6);
    EXPECT_EQ(set.points[1].shearRate, 1e9);
}

TEST(Measurements, RefusesAFileThatIsNotThere) {
    try {
        ReadMeasurements("/nonexistent/melt.csv");
        FAIL() << "accepted";
    } catch (const FitInputError& error) {
        EXPECT_STREQ(error.what(), "/nonexistent/melt.csv: no such file");
        EXPECT_EQ(error.line(), 0);
    }
}

TEST(Measurements, GroupsTemperaturesWithinHalfAKelvinAndOrdersByRate) {
    const MeasurementSet set = ParseMeasurements("temperature,shear_rate,viscosity\n"
                                                 "200.2,100,1\n"
                                                 "220,10,1\n"
                                                 "199.8,10,1\n"
                                                 "200.0,1000,1\n"
                                                 "200.4,1,1\n",
                                                 "data.csv");
    const std::vector<TemperatureGroup> groups = GroupByTemperature(set);
    ASSERT_EQ(groups.size(), 3u);
    // 199.8, 200.0 and 200.2 lie within 0.5 K of 199.8; 200.4 does not.
    EXPECT_NEAR(groups[0].temperature, (199.8 + 200.0 + 200.2) / 3, 1e-12);
    EXPECT_EQ(groups[0].points, (std::vector<std::size_t>{2, 0, 3}));
    EXPECT_EQ(groups[1].temperature, 200.4);
    EXPECT_EQ(groups[2].temperature, 220);
}

} // namespace
} // namespace quorvane
