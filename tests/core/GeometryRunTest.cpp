// Runs of every geometry through the run sequence: the field tests of each geometry, the
// result file's head and its reading back, the derived results against closed forms, and the
// slit that keeps its own march.

#include "core/GeometryRun.h"
#include "core/DerivedResults.h"
#include "core/InputFields.h"
#include "core/ResultFile.h"
#include "core/ResultReader.h"
#include "core/RunSequence.h"
#include "core/base/Units.h"
#include "support/TempDir.h"
#include "tests/support/Materials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

using testing::MaterialOf;
using testing::TempDir;

constexpr double kPi = std::numbers::pi;

using FieldSettings = std::vector<std::pair<Field, std::string>>;

FieldTexts TextsWith(const FieldSettings& settings) {
    FieldTexts texts = DefaultFieldTexts('.');
    for (const auto& [field, text] : settings)
        texts[static_cast<std::size_t>(field)] = text;
    return texts;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// ------------------------------------------------------------------------------------------
// The field tests of each geometry.

struct RefusalCase {
    const char* name;
    FieldSettings settings;
    const char* message; // empty: the record runs
};

class GeometryFieldTests : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GeometryFieldTests, GiveTheFirstMessageOfTheGeometry) {
    const RefusalCase& c = GetParam();
    CalculationInputs in;
    ASSERT_TRUE(ReadCalculationInputs(TextsWith(c.settings), '.', in));
    const auto message = ValidateCalculationInputs(in);
    if (std::string(c.message).empty())
        EXPECT_FALSE(message) << *message;
    else
        EXPECT_EQ(message.value_or("(runs)"), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    EachGeometry, GeometryFieldTests,
    ::testing::Values(
        RefusalCase{"UnknownGeometry",
                    {{Field::Geometry, "pipe"}},
                    "Geometry is not correct (slit, tapered-slit, tube or annulus)"},
        RefusalCase{"TubeWithoutRadius",
                    {{Field::Geometry, "tube"}, {Field::Radius, "0"}},
                    "Value of Radius is not correct"},
        RefusalCase{"TubeWithoutLength",
                    {{Field::Geometry, "tube"}, {Field::Length, "-1"}},
                    "Value of Length is not correct"},
        RefusalCase{"TubeWallAtZero",
                    {{Field::Geometry, "tube"}, {Field::WallTemperature, "0"}},
                    "Value of Wall Temp. is not correct"},
        // A tube has one wall: the two walls' fields are not its and are not tested.
        RefusalCase{"TubeIgnoresTheTwoWalls",
                    {{Field::Geometry, "tube"}, {Field::WallTemperature1, "0"}},
                    ""},
        RefusalCase{
            "TubeIgnoresTheSlit", {{Field::Geometry, "tube"}, {Field::SlitOpening, "0"}}, ""},
        RefusalCase{
            "SlitIgnoresTheTube", {{Field::Radius, "0"}, {Field::WallTemperature, "0"}}, ""},
        RefusalCase{"SlitKeepsItsOwnTests", {{Field::SlitWidth, "0"}}, "Slit Width is not correct"},
        RefusalCase{
            "AnnulusRadiiCrossed",
            {{Field::Geometry, "annulus"}, {Field::InnerRadius, "2"}, {Field::OuterRadius, "1.5"}},
            "Inner Radius must be below Outer Radius"},
        RefusalCase{"AnnulusRadiiEqual",
                    {{Field::Geometry, "annulus"},
                     {Field::InnerRadius, "1.5"},
                     {Field::OuterRadius, "1.5"}},
                    "Inner Radius must be below Outer Radius"},
        RefusalCase{"AnnulusWallTwoAtZero",
                    {{Field::Geometry, "annulus"}, {Field::WallTemperature2, "0"}},
                    "Value of Wall Temp. - 2 is not correct"},
        RefusalCase{"TaperWithoutOutlet",
                    {{Field::Geometry, "tapered-slit"}, {Field::SlitOpeningOutlet, "0"}},
                    "Value of Slit Opening at Outlet is not correct"},
        // atan(|H2 - H1| / (2 L)): 10 degrees over a length of 50 cm is a rise of 17.63 cm.
        RefusalCase{"TaperJustBelowTenDegrees",
                    {{Field::Geometry, "tapered-slit"},
                     {Field::SlitOpening, "0.1"},
                     {Field::SlitOpeningOutlet, "17.7"}},
                    ""},
        RefusalCase{"TaperAboveTenDegrees",
                    {{Field::Geometry, "tapered-slit"},
                     {Field::SlitOpening, "0.1"},
                     {Field::SlitOpeningOutlet, "17.8"}},
                    "Taper is too steep: its half-angle is above 10 degrees"},
        RefusalCase{"WideningTaperAboveTenDegrees",
                    {{Field::Geometry, "tapered-slit"},
                     {Field::SlitOpening, "20"},
                     {Field::SlitOpeningOutlet, "0.3"}},
                    "Taper is too steep: its half-angle is above 10 degrees"}),
    [](const auto& param) { return std::string(param.param.name); });

// ------------------------------------------------------------------------------------------
// Whole runs of each geometry: the head names it, the file reads back as written, and the
// derived results that follow from the sizes alone match their closed forms.

struct GeometryCase {
    const char* name;
    FieldSettings settings;
    std::vector<std::string> headLines; // the head's first lines, without their line ends
    double apparentShearRate;           // 1/s, at the default flow rate of 103 cm3/s
    double volume;                      // cm3
};

const double kQ = 103.0;

class GeometryRuns : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryRuns, HeadNamesTheGeometryAndTheFileReadsBack) {
    const GeometryCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "run.txt";
    FieldSettings settings = c.settings;
    settings.emplace_back(Field::SaveFileName, path);
    CalculationInputs in;
    const RunOutcome run = RunFromTexts(TextsWith(settings), '.', in);
    ASSERT_EQ(run.status, RunStatus::Finished) << run.message;
    EXPECT_FALSE(TakesSlitMarch(in));

    const std::string bytes = ReadAll(path);
    std::string expectedStart;
    for (const std::string& line : c.headLines)
        expectedStart += line + "\r\n";
    EXPECT_EQ(bytes.substr(0, expectedStart.size()), expectedStart);

    const ResultContents read = ParseResultFile(bytes);
    EXPECT_EQ(ShapeOf(read.inputs), ShapeOf(in));
    EXPECT_EQ(read.stationCount(), in.HeightDivisionCount + 1);
    EXPECT_EQ(read.nodeCount(), in.LayerCount + 1);
    // The head the read inputs make is the file's head, byte for byte.
    CalculationInputs again = read.inputs;
    const std::string head = FormatInputEcho(again, '.');
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // The outlet average printed is the flow-averaged one the run found.
    EXPECT_NEAR(read.averageTemperature, run.averageTemperature, 0.05);
    EXPECT_NEAR(read.stations.front().pressure, run.table->pressure(1), 0.05);

    // The derived results of the file and of the run agree on what needs only the ends.
    const DerivedResults fromFile = DerivedResultsOfFile(read);
    const DerivedResults fromRun =
        ComputeDerivedResults(in, *run.table, run.flow, run.averageTemperature);
    ASSERT_TRUE(fromRun.apparentWallShearRate && fromRun.residenceTime);
    EXPECT_NEAR(*fromRun.apparentWallShearRate, c.apparentShearRate, 1e-12 * c.apparentShearRate);
    EXPECT_NEAR(*fromRun.residenceTime, c.volume / kQ, 1e-12 * c.volume / kQ);
    // The file echoes the sizes rounded: to 3 decimals of a radius, 2 of an opening.
    EXPECT_NEAR(*fromFile.apparentWallShearRate, c.apparentShearRate, 0.02 * c.apparentShearRate);
    EXPECT_NEAR(*fromFile.residenceTime, c.volume / kQ, 0.02 * c.volume / kQ);
}

TEST_P(GeometryRuns, EnergyBalanceOfTheDerivedResultsCloses) {
    // Enthalpy gained = heat through the walls + dissipation, with the walls at the inlet's
    // temperature; the wall heat is the derived results' difference quotient, so this holds
    // to the grid's error only.
    const GeometryCase& c = GetParam();
    TempDir dir;
    FieldSettings settings = c.settings;
    settings.emplace_back(Field::SaveFileName, dir / "run.txt");
    settings.emplace_back(Field::Density, "1.0");
    settings.emplace_back(Field::LayerCount, "40");
    CalculationInputs in;
    const RunOutcome run = RunFromTexts(TextsWith(settings), '.', in);
    ASSERT_EQ(run.status, RunStatus::Finished) << run.message;
    const DerivedResults d =
        ComputeDerivedResults(in, *run.table, run.flow, run.averageTemperature);
    const double gained = in.Density * in.SpecificHeat * kJoulePerCalorie * in.FlowRate *
                          (run.averageTemperature - in.InitialTemperature); // W
    const double walls = d.wallHeatFlow1.value_or(0) + *d.wallHeatFlow2;
    EXPECT_NEAR(gained, walls + *d.viscousDissipation, 0.03 * *d.viscousDissipation);
}

INSTANTIATE_TEST_SUITE_P(
    EachGeometry, GeometryRuns,
    ::testing::Values(
        GeometryCase{"Tube",
                     {{Field::Geometry, "tube"}, {Field::Radius, "0.8"}, {Field::Length, "30"}},
                     {"Geometry                               =  tube",
                      "Radius                            (cm) =  0.800",
                      "Length                            (cm) =  30.0",
                      "Flow Rate                      (cm3/s) =  103.00"},
                     4 * kQ / (kPi * 0.8 * 0.8 * 0.8),
                     kPi * 0.8 * 0.8 * 30},
        GeometryCase{"Annulus",
                     {{Field::Geometry, "annulus"},
                      {Field::InnerRadius, "1.2"},
                      {Field::OuterRadius, "1.6"},
                      {Field::Length, "40"}},
                     {"Geometry                               =  annulus",
                      "Inner Radius                      (cm) =  1.200",
                      "Outer Radius                      (cm) =  1.600",
                      "Length                            (cm) =  40.0",
                      "Flow Rate                      (cm3/s) =  103.00"},
                     6 * kQ / (kPi * (1.6 + 1.2) * 0.4 * 0.4),
                     kPi*(1.6 * 1.6 - 1.2 * 1.2) * 40},
        GeometryCase{"TaperedSlit",
                     {{Field::Geometry, "tapered-slit"},
                      {Field::SlitOpening, "0.4"},
                      {Field::SlitOpeningOutlet, "0.25"}},
                     {"Geometry                               =  tapered-slit",
                      "Slit Width                        (cm) =  138.16",
                      "Slit Opening                      (cm) =  0.40",
                      "Slit Opening at Outlet            (cm) =  0.25",
                      "Slit Height                       (cm) =  50.0",
                      "Flow Rate                      (cm3/s) =  103.00"},
                     6 * kQ / (138.16 * 0.25 * 0.25),
                     138.16 * (0.4 + 0.25) / 2 * 50}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(GeometryRuns, TubeEchoesItsOneWallInPlaceOfTheTwo) {
    TempDir dir;
    const std::string path = dir / "tube.txt";
    CalculationInputs in;
    const RunOutcome run = RunFromTexts(TextsWith({{Field::Geometry, "tube"},
                                                   {Field::WallTemperature, "275.5"},
                                                   {Field::SaveFileName, path}}),
                                        '.', in);
    ASSERT_EQ(run.status, RunStatus::Finished) << run.message;
    const std::string bytes = ReadAll(path);
    EXPECT_NE(bytes.find("Wall Temperature                  (\x81\x8E) =  275.5\r\n"),
              std::string::npos);
    EXPECT_EQ(bytes.find("Wall Temperature -"), std::string::npos);
    const ResultContents read = ParseResultFile(bytes);
    EXPECT_EQ(read.inputs.WallTemperature, 275.5);
    // The last node lies on the wall and holds its temperature; node 1 on the axis.
    EXPECT_EQ(read.exitRows.back().temperature, 275.5);
    EXPECT_EQ(read.exitRows.back().velocity, 0.0);
    EXPECT_GT(read.exitRows.front().velocity, read.exitRows[1].velocity);
}

// ------------------------------------------------------------------------------------------
// Hagen-Poiseuille through the whole run: the field texts, the unit of the pressure printed
// (kgf/cm2) and the tube's sizes reach the solver as they should. A Newtonian melt of
// viscosity mu (gf.s/cm2) in a tube: dp = 8 mu Q L / (pi R^4).

TEST(GeometryRuns, NewtonianTubeInletPressureIsHagenPoiseuille) {
    TempDir dir;
    CalculationInputs in;
    FieldTexts texts = TextsWith({{Field::Geometry, "tube"},
                                  {Field::Radius, "0.6"},
                                  {Field::Length, "25"},
                                  {Field::LayerCount, "100"},
                                  {Field::SaveFileName, dir / "hp.txt"}});
    ASSERT_TRUE(ReadCalculationInputs(texts, '.', in));
    const double mu = 0.05; // gf.s/cm2
    in.Material = MaterialOf("power-law", {mu, 1.0, std::nan(""), 1e-12});
    ASSERT_FALSE(ValidateCalculationInputs(in));
    const RunOutcome run = RunValidated(in, '.');
    ASSERT_EQ(run.status, RunStatus::Finished) << run.message;
    const double dpGfCm2 = 8 * mu * in.FlowRate * 25 / (kPi * std::pow(0.6, 4));
    EXPECT_NEAR(run.table->pressure(1), dpGfCm2 / 1000, 1e-3 * dpGfCm2 / 1000);
}

// ------------------------------------------------------------------------------------------
// Wall slip: a slit whose melt slips leaves the slit's march; the head names the slip law and
// the slip velocity on each wall is beta (|tau_w| - tau_c).

TEST(GeometryRuns, SlipOnASlitTakesTheGapSolverAndReportsTheSlipVelocities) {
    TempDir dir;
    const std::string path = dir / "slip.txt";
    CalculationInputs in;
    ASSERT_TRUE(ReadCalculationInputs(TextsWith({{Field::SaveFileName, path}}), '.', in));
    MaterialData melt = MaterialOf("power-law", {0.05, 1.0, std::nan(""), 1e-12});
    melt.slip = WallSlip{SlipLaw::Navier, 0.002, 1.0, 1.5};
    in.Material = melt;
    EXPECT_FALSE(TakesSlitMarch(in));
    const RunOutcome run = RunValidated(in, '.');
    ASSERT_EQ(run.status, RunStatus::Finished) << run.message;
    const DerivedResults d =
        ComputeDerivedResults(in, *run.table, run.flow, run.averageTemperature);
    for (const auto& [slip, stress] :
         {std::pair{d.slipVelocity1Inlet, run.flow.front().wallShearStress1},
          std::pair{d.slipVelocity2Inlet, run.flow.front().wallShearStress2},
          std::pair{d.slipVelocity1Outlet, run.flow.back().wallShearStress1},
          std::pair{d.slipVelocity2Outlet, run.flow.back().wallShearStress2}}) {
        ASSERT_TRUE(slip);
        EXPECT_GT(*slip, 0.0);
        EXPECT_NEAR(*slip, 0.002 * (std::fabs(stress) - 1.5), 1e-9);
    }
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes.substr(0, 48), "Geometry                               =  slit\r\n");
    EXPECT_NE(bytes.find("Wall Slip                              =  navier\r\n"),
              std::string::npos);
    const ResultContents read = ParseResultFile(bytes);
    ASSERT_TRUE(read.inputs.Material);
    EXPECT_EQ(read.inputs.Material->slip.law, SlipLaw::Navier);
    EXPECT_EQ(read.inputs.Material->slip.coefficient, 0.002);
    EXPECT_EQ(read.inputs.Material->slip.criticalStress, 1.5);
    EXPECT_EQ(FormatInputEcho(read.inputs, '.'), bytes.substr(0, FormatInputEcho(in, '.').size()));
}

// The friction of slip on the walls in the derived results: the pressure's work (the
// dissipation quantity) takes it in, the walls held at their temperatures take it up, and the
// energy balance closes. A Newtonian melt without a temperature shift carries the same flow at
// every station: per width q = H^3 G / (12 mu) + beta tau_w H, tau_w = G H / 2, and the work
// G q splits into G^2 H^3 / (12 mu) in the melt and beta tau_w^2 on each wall.
TEST(GeometryRuns, SlipFrictionEntersTheDissipationAndTheWallHeatFlows) {
    const double mu = 0.05, beta = 0.2;
    CalculationInputs in;
    ASSERT_TRUE(ReadCalculationInputs(
        TextsWith({{Field::SaveFileName, "unused.txt"}, {Field::HeightDivisionCount, "200"}}), '.',
        in));
    in.Material = MaterialOf("power-law", {mu, 1.0, std::nan(""), 1e-12});
    in.Material->slip = WallSlip{SlipLaw::Navier, beta, 1.0, 0.0};

    const double w = in.SlitWidth, h = in.SlitOpening, length = in.SlitHeight;
    const double g = in.FlowRate / w / (h * h * h / (12 * mu) + beta * h * h / 2);
    const double wattPerGfCmPerS = kPascalPerGramForcePerCm2 * 1e-6; // gf.cm/s -> W
    const double bulk = wattPerGfCmPerS * w * length * g * g * h * h * h / (12 * mu);
    const double friction = wattPerGfCmPerS * w * length * beta * g * g * h * h / 2; // both walls
    EXPECT_NEAR(0.158, friction / (bulk + friction), 0.001);

    // The imbalance is the grid's error of the walls' conduction: measured 0.033 W on 40 layers
    // and 0.012 W on 80, as 0.045 W and 0.013 W without slip; left out of the walls' heat
    // flows, the friction (0.92 W) would be all of it.
    std::vector<double> imbalances;
    for (int layers : {40, 80}) {
        in.LayerCount = layers;
        const MarchResult run = SolveRunFlow(in);
        const DerivedResults d =
            ComputeDerivedResults(in, *run.table, run.flow, OutletAverageTemperature(run));
        ASSERT_TRUE(d.viscousDissipation && d.energyImbalance);
        EXPECT_NEAR(bulk + friction, *d.viscousDissipation, 2e-3 * *d.viscousDissipation);
        imbalances.push_back(std::fabs(*d.energyImbalance));
    }
    EXPECT_LT(imbalances[0], 0.05 * friction);
    EXPECT_LT(imbalances[1], 0.5 * imbalances[0]);
}

// The slit without slip keeps its march and the head its three lines, whatever the
// geometry's other fields hold.
TEST(GeometryRuns, SlitWithoutSlipKeepsItsMarchAndItsHead) {
    CalculationInputs plain;
    ASSERT_TRUE(ReadCalculationInputs(DefaultFieldTexts('.'), '.', plain));
    CalculationInputs other;
    ASSERT_TRUE(ReadCalculationInputs(TextsWith({{Field::Geometry, "slit"},
                                                 {Field::Radius, "3"},
                                                 {Field::Length, "7"},
                                                 {Field::WallTemperature, "100"}}),
                                      '.', other));
    EXPECT_TRUE(TakesSlitMarch(plain));
    EXPECT_TRUE(TakesSlitMarch(other));
    EXPECT_EQ(FormatInputEcho(other, '.'), FormatInputEcho(plain, '.'));
    EXPECT_EQ(FormatInputEcho(plain, '.').substr(0, 10), "Slit Width");
}

} // namespace
} // namespace quorvane
