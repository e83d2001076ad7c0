// Reading rheometer exports: what is accepted, and every way a file is refused, with the file
// and the line an editor would show.

#include "core/fit/Measurements.h"
#include "core/fit/FitErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
         "viscosity; or temperature, angular_frequency, complex_viscosity; or temperature, "
         "zero_shear_viscosity) and measurements below it"},
        {"blank lines only", "\n \n",
         "data.csv: the file is empty; it needs a header line "
         "(temperature, shear_rate, viscosity; or temperature, "
         "angular_frequency, complex_viscosity; or temperature, "
         "zero_shear_viscosity) and measurements below it"},
        {"header only", header + "\n", "data.csv:1: no measurements below the header"},
        {"no known columns", "time,torque,normal_force\n200,1,2\n",
         "data.csv:1: the header must name the columns temperature, shear_rate, viscosity; or "
         "temperature, angular_frequency, complex_viscosity; or temperature, "
         "zero_shear_viscosity; it could not place \"time\", \"torque\", \"normal_force\""},
        {"a column missing, the cells not placed named",
         "Temperature (°C);Shear rate (1/s);Viskosität [Pa·s]\n",
         "data.csv:1: the header has no viscosity column (it needs temperature, shear_rate, "
         "viscosity); it could not place \"Viskosität [Pa·s]\""},
        {"a unit that is not read", "T [°F],Shear rate (1/s),Viscosity [Pa·s]\n200,1,2\n",
         "data.csv:1: the unit of \"T [°F]\" is not one that is read for temperature (degC or "
         "K)"},
        {"one quantity in two spellings", "T [C],temperature,shear_rate,viscosity\n",
         "data.csv:1: the columns \"T [C]\" and \"temperature\" both give the temperature"},
        {"a kelvin temperature at absolute zero", "temperature_k,shear_rate,viscosity\n0,1,2\n",
         "data.csv:2: temperature must be above 0 K, not 0"},
        {"a kelvin temperature far too high", "Temperature (K),shear_rate,viscosity\n2000,1,2\n",
         "data.csv:2: temperature must be at most 1000 degC, not 2000 K: far beyond what can be "
         "measured on a melt (a typo?)"},
        {"no viscosity", "temperature,shear_rate\n200,1\n",
         "data.csv:1: the header has no viscosity column (it needs temperature, shear_rate, "
         "viscosity)"},
        {"no temperature", "\n\nangular_frequency,complex_viscosity\n1,2\n",
         "data.csv:3: the header has no temperature column (it needs temperature, "
         "angular_frequency, complex_viscosity)"},
        {"both kinds", "temperature,shear_rate,viscosity,complex_viscosity\n",
         "data.csv:1: the header mixes shear_rate with complex_viscosity; a file holds one kind "
         "of measurement (temperature, shear_rate, viscosity; or temperature, "
         "angular_frequency, complex_viscosity; or temperature, zero_shear_viscosity)"},
        {"a rate of one kind, a viscosity of the other",
         "temperature,complex_viscosity,shear_rate\n",
         "data.csv:1: the header mixes shear_rate with complex_viscosity; a file holds one kind "
         "of measurement (temperature, shear_rate, viscosity; or temperature, "
         "angular_frequency, complex_viscosity; or temperature, zero_shear_viscosity)"},
        // A flow curve beside zero-shear viscosities (a rheometer's own estimate of eta0 per
        // row, say) is refused, not half read: each kind goes in a file of its own.
        {"flow and zero-shear columns",
         "temperature,shear_rate,viscosity,zero_shear_viscosity\n200,1,2,3\n",
         "data.csv:1: the header mixes shear_rate with zero_shear_viscosity; a file holds one "
         "kind of measurement (temperature, shear_rate, viscosity; or temperature, "
         "angular_frequency, complex_viscosity; or temperature, zero_shear_viscosity)"},
        {"a zero-shear viscosity without a temperature", "eta0 [Pa s],time\n2,1\n",
         "data.csv:1: the header has no temperature column (it needs temperature, "
         "zero_shear_viscosity); it could not place \"time\""},
        {"a zero-shear viscosity not above 0", "temperature,zero_shear_viscosity\n200,0\n",
         "data.csv:2: zero_shear_viscosity must be above 0, not 0"},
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

// Rheometer exports as they come: separators, decimal commas, names and units in their usual
// spellings. Each row holds 200 degC (or 473.15 K), 10 1/s and 1000 Pa.s, and says which
// column gave what when the file is not plain.
TEST(Measurements, ReadsHeaderAndSeparatorSpellingsOfRheometerExports) {
    const struct {
        const char* name;
        std::string text;
        MeasurementKind kind;
        const char* note; // "" for none
    } cases[] = {
        {"plain", "temperature,shear_rate,viscosity\n200,10,1000\n", MeasurementKind::SteadyShear,
         ""},
        {"plain in capitals", "TEMPERATURE,Shear_Rate,Viscosity\n200,10,1000\n",
         MeasurementKind::SteadyShear, ""},
        {"units in parentheses, degree sign",
         "Temperature (°C),Shear Rate (1/s),Viscosity (Pa·s)\n200,10,1000\n",
         MeasurementKind::SteadyShear,
         "fields separated by commas; temperature from column 1 \"Temperature (°C)\", "
         "shear_rate from column 2 \"Shear Rate (1/s)\", viscosity from column 3 \"Viscosity "
         "(Pa·s)\""},
        {"semicolons with a decimal comma",
         "T [C];Shear rate [s^-1];Viscosity [Pa.s]\n200,0;10;1000,0\n",
         MeasurementKind::SteadyShear,
         "fields separated by semicolons (a decimal comma allowed); temperature from column 1 "
         "\"T [C]\", shear_rate from column 2 \"Shear rate [s^-1]\", viscosity from column 3 "
         "\"Viscosity [Pa.s]\""},
        {"tabs, short names", "T\tshear rate\teta\n200\t10\t1000\n", MeasurementKind::SteadyShear,
         "fields separated by tabs; temperature from column 1 \"T\", shear_rate from column 2 "
         "\"shear rate\", viscosity from column 3 \"eta\""},
        {"mPa.s converted", "temperature,shear_rate,Viscosity [mPa s]\n200,10,1e6\n",
         MeasurementKind::SteadyShear,
         "fields separated by commas; temperature from column 1 \"temperature\", shear_rate "
         "from column 2 \"shear_rate\", viscosity from column 3 \"Viscosity [mPa s]\" (mPa.s, "
         "converted to Pa.s)"},
        {"kelvin named in the column's name",
         "temperature_k,shear_rate,viscosity\n473.15,10,1000\n", MeasurementKind::SteadyShear,
         "fields separated by commas; temperature from column 1 \"temperature_k\" (K, converted "
         "to degC), shear_rate from column 2 \"shear_rate\", viscosity from column 3 "
         "\"viscosity\""},
        {"kelvin in parentheses",
         "Temperature (K);Shear rate (1/s);Viscosity (Pa s)\n473,15;10;1000\n",
         MeasurementKind::SteadyShear,
         "fields separated by semicolons (a decimal comma allowed); temperature from column 1 "
         "\"Temperature (K)\" (K, converted to degC), shear_rate from column 2 \"Shear rate "
         "(1/s)\", viscosity from column 3 \"Viscosity (Pa s)\""},
        {"a unit after a slash", "T / °C,omega / rad/s,|eta*| / Pa.s\n200,10,1000\n",
         MeasurementKind::Oscillatory,
         "fields separated by commas; temperature from column 1 \"T / °C\", angular_frequency "
         "from column 2 \"omega / rad/s\", complex_viscosity from column 3 \"|eta*| / Pa.s\""},
        // Zero-shear viscosities from creep or the low-frequency limit: no rate column, the
        // points stand at rate 0.
        {"zero-shear, plain", "temperature,zero_shear_viscosity\n200,1000\n",
         MeasurementKind::ZeroShear, ""},
        {"zero-shear in words with a unit",
         "Temperature (°C),Zero-shear viscosity (Pa.s)\n200,1000\n", MeasurementKind::ZeroShear,
         "fields separated by commas; temperature from column 1 \"Temperature (°C)\", "
         "zero_shear_viscosity from column 2 \"Zero-shear viscosity (Pa.s)\""},
        {"zero-shear as eta0 beside kelvin, semicolons", "T [K];eta0 [Pa s]\n473,15;1000\n",
         MeasurementKind::ZeroShear,
         "fields separated by semicolons (a decimal comma allowed); temperature from column 1 "
         "\"T [K]\" (K, converted to degC), zero_shear_viscosity from column 2 \"eta0 [Pa s]\""},
        {"zero-shear as a Greek eta in kPa.s", "temperature,η0 [kPa·s]\n200,1\n",
         MeasurementKind::ZeroShear,
         "fields separated by commas; temperature from column 1 \"temperature\", "
         "zero_shear_viscosity from column 2 \"η0 [kPa·s]\" (kPa.s, converted to Pa.s)"},
    };
    for (const auto& c : cases) {
        const MeasurementSet set = ParseMeasurements(c.text, "data.csv");
        EXPECT_EQ(set.kind, c.kind) << c.name;
        ASSERT_EQ(set.points.size(), 1u) << c.name;
        EXPECT_NEAR(set.points[0].temperature, 200, 1e-9) << c.name;
        EXPECT_EQ(set.points[0].shearRate, c.kind == MeasurementKind::ZeroShear ? 0 : 10) << c.name;
        EXPECT_NEAR(set.points[0].viscosity, 1000, 1e-9) << c.name;
        EXPECT_EQ(set.notes, std::string(c.note).empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.note})
            << c.name;
    }
}

// Temperatures under a degC header that look like kelvin are fitted as asked, but said.
TEST(Measurements, WarnsOfDegreesCelsiusThatLookLikeKelvin) {
    const struct {
        const char* name;
        const char* rows;
        const char* note; // "" for none
    } cases[] = {
        {"all above 420 degC", "453,10,1000\n493,10,800\n",
         "every temperature is above 420 degC (the lowest is 453 degC): these look like kelvin. "
         "They are fitted as degC, as the header says; if they are kelvin, name the column "
         "temperature_k or \"Temperature (K)\""},
        {"all ending in .15", "190.15,10,1000\n210.15,10,800\n",
         "every temperature ends in .15, as kelvin converted from whole degrees do: these look "
         "like kelvin. They are fitted as degC, as the header says; if they are kelvin, name the "
         "column temperature_k or \"Temperature (K)\""},
        {"one below 420 degC", "419,10,1000\n493,10,800\n", ""},
        {"not all ending in .15", "190.15,10,1000\n210.2,10,800\n", ""},
    };
    for (const auto& c : cases) {
        const MeasurementSet set =
            ParseMeasurements(std::string("temperature,shear_rate,viscosity\n") + c.rows, "d.csv");
        EXPECT_EQ(set.notes, std::string(c.note).empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.note})
            << c.name;
    }
    // A kelvin column is not warned of.
    EXPECT_TRUE(ParseMeasurements("temperature_k,shear_rate,viscosity\n473.15,10,1000\n", "d.csv")
                    .notes.size() == 1);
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
