// Material files: reading with unit conversion, the messages for files that cannot be used,
// writing and reading back, the library, and the shipped sets against what their sources say.

#include "core/material/MaterialFile.h"
#include "core/material/MaterialLibrary.h"
#include "core/material/Models.h"
#include "support/TempDir.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quorvane {
namespace {

using testing::TempDir;
using testing::WriteBytes;

constexpr const char* kCrossWlfSheet = R"(name = "Sheet PS"
source = "a data sheet"
units = "SI"

[viscosity]
law = "cross-wlf"
n = 0.25
tau_star = 3.08e4
d1 = 4.76e10
d2 = 373.15
d3 = 0
a1 = 25.74
a2 = 61.06

[thermal]
density = 1040
specific_heat = 1800
conductivity = 0.15
)";

TEST(ParseMaterial, ConvertsSIOnceIntoTheProgramsUnits) {
    const MaterialData m = ParseMaterial(kCrossWlfSheet, "sheet.toml");
    EXPECT_EQ("Sheet PS", m.name);
    EXPECT_EQ("a data sheet", m.source);
    EXPECT_EQ("cross-wlf", m.law);
    EXPECT_TRUE(m.shift.empty());
    ASSERT_EQ(7u, m.lawValues.size());
    EXPECT_EQ(0.25, m.lawValues[0]);
    EXPECT_DOUBLE_EQ(3.08e4 / 98.0665, m.lawValues[1]);  // Pa -> gf/cm2
    EXPECT_DOUBLE_EQ(4.76e10 / 98.0665, m.lawValues[2]); // Pa.s -> gf.s/cm2
    EXPECT_EQ(373.15, m.lawValues[3]);                   // K stays K
    EXPECT_DOUBLE_EQ(1.040, *m.density);                 // kg/m3 -> g/cm3
    EXPECT_DOUBLE_EQ(1800.0 / 4184.0, *m.specificHeat);  // J/(kg.K) -> cal/g.degC
    EXPECT_DOUBLE_EQ(0.15 / 418.4, *m.conductivity);     // W/(m.K) -> cal/cm.s.degC
}

TEST(ParseMaterial, GramForceFilesAreTakenAsTheyAre) {
    const MaterialData m = ParseMaterial(R"(name = "x"
units = "gf-cm"
[viscosity]
law = "cross"
eta0 = 12.5
n = 0.3
tau_star = 314
[shift]
kind = "arrhenius"
e_a = 40000
t_ref = 200
)",
                                         "x.toml");
    EXPECT_EQ((ParameterValues{12.5, 0.3, 314.0}), m.lawValues);
    EXPECT_EQ((ParameterValues{40000.0, 200.0}), m.shiftValues);
    EXPECT_FALSE(m.density.has_value());
}

struct BadFile {
    const char* name;
    std::string text;
    int line;
    std::string key;
    std::string message;
};

const std::string kHead = "name = \"x\"\nunits = \"SI\"\n";

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

class RejectedFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(RejectedFile, NamesFileLineAndKey) {
    const BadFile& c = GetParam();
    try {
        ParseMaterial(c.text, "bad.toml");
        FAIL() << "accepted";
    } catch (const MaterialFileError& error) {
        EXPECT_EQ("bad.toml", error.file());
        EXPECT_EQ(c.line, error.line());
        EXPECT_EQ(c.key, error.key());
        EXPECT_EQ(c.message, error.what());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Materials, RejectedFile,
    ::testing::Values(
        BadFile{"NotToml", kHead + "[viscosity\nlaw = \"cross\"\n", 3, "",
                "bad.toml:3: Error while parsing table header: expected ']', saw '\\n'"},
        BadFile{"MissingParameter",
                kHead +
                    "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 0.5\n[shift]\nkind = \"none\"\n",
                3, "tau_star", "bad.toml:3: the law cross needs tau_star"},
        BadFile{"ForeignParameter",
                kHead +
                    "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 0.5\ntau_star = 2\nlambda = 3\n"
                    "[shift]\nkind = \"none\"\n",
                8, "lambda",
                "bad.toml:8: \"lambda\" does not belong to the law cross (its parameters: eta0, "
                "n, tau_star)"},
        BadFile{"OutOfRange",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 1.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n",
                6, "n", "bad.toml:6: n must lie in (0, 1], not 1.5"},
        BadFile{"NegativeViscosity",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = -3\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n",
                5, "eta0", "bad.toml:5: eta0 must be above 0, not -3"},
        BadFile{"TextForANumber",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = \"1e3\"\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n",
                5, "eta0", "bad.toml:5: eta0 must be a number"},
        BadFile{"UnknownLaw", kHead + "[viscosity]\nlaw = \"bingham\"\n", 4, "law",
                "bad.toml:4: unknown law \"bingham\" (known: sutterby, cross, carreau-yasuda, "
                "power-law, carreau, cross-wlf)"},
        BadFile{"CombinedModelWithAShift",
                kHead + "[viscosity]\nlaw = \"cross-wlf\"\n[shift]\nkind = \"wlf\"\n", 5, "shift",
                "bad.toml:5: the cross-wlf model holds its own shift; remove the [shift] table"},
        BadFile{"NoUnits", "name = \"x\"\n[viscosity]\nlaw = \"cross\"\n", 0, "units",
                "bad.toml: the material needs units = \"SI\" or \"gf-cm\""},
        BadFile{"NameOnTwoLines", "name = \"a\\nb\"\nunits = \"SI\"\n", 1, "name",
                "bad.toml:1: name must be one line without control characters"},
        // An empty name looked like the built-in material in summaries.
        BadFile{"MendedEmptyName", "name = \"\"\nunits = \"SI\"\n", 1, "name",
                "bad.toml:1: name must not be empty: it tells the material apart in result files "
                "and summaries"},
        // Checked as given, then converted: a value that the conversion takes to 0 or infinity
        // was reported as out of a range it lies in ("must be above 0, not 5e-324").
        BadFile{"MendedUnderflowInTheConversion",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 5e-324\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n",
                5, "eta0",
                "bad.toml:5: eta0 = 5e-324 Pa.s is too small to compute with in the program's "
                "unit, gf.s/cm2"},
        BadFile{"MendedOverflowInTheConversion",
                kHead + "[viscosity]\nlaw = \"cross-wlf\"\nn = 0.25\ntau_star = 3e4\nd1 = 4e10\n"
                        "d2 = 373.15\nd3 = 1e308\na1 = 25\na2 = 61\n",
                9, "d3",
                "bad.toml:9: d3 = 1e308 K/Pa is too large to compute with in the program's unit, "
                "K/(gf/cm2)"},
        BadFile{"MendedRangeQuotesTheTextGiven",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 1.50_0\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n",
                6, "n", "bad.toml:6: n must lie in (0, 1], not 1.50_0"},
        BadFile{"ThermalValueOutOfRange",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n[thermal]\ndensity = -1.04e3\n",
                11, "density", "bad.toml:11: density must be above 0, not -1.04e3"},
        BadFile{"UnknownThermalKey",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n[thermal]\ncp = 3\n",
                11, "cp",
                "bad.toml:11: \"cp\" is not a thermal property (density, specific_heat, "
                "conductivity)"},
        BadFile{"RangeMinimumNotBelowMaximum",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n[range]\ntemperature_min = 230\n"
                        "temperature_max = 190\nshear_rate_min = 1\nshear_rate_max = 100\n",
                11, "temperature_min",
                "bad.toml:11: temperature_min must be below temperature_max, not 230 against 190"},
        BadFile{"RangeShearRateNotAboveZero",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n[range]\ntemperature_min = 190\n"
                        "temperature_max = 230\nshear_rate_min = 0\nshear_rate_max = 100\n",
                13, "shear_rate_min", "bad.toml:13: shear_rate_min must be above 0, not 0"},
        BadFile{"RangeTemperatureNotFinite",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n[range]\ntemperature_min = 190\n"
                        "temperature_max = inf\nshear_rate_min = 1\nshear_rate_max = 100\n",
                12, "temperature_max",
                "bad.toml:12: temperature_max must be above -273.15 degC, not inf"},
        BadFile{"RangeMissingKey",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n[range]\ntemperature_min = 190\n"
                        "temperature_max = 230\nshear_rate_max = 100\n",
                10, "shear_rate_min", "bad.toml:10: the [range] table needs shear_rate_min (1/s)"},
        BadFile{"RangeMaximumShearRateWithoutItsMinimum",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n[range]\ntemperature_min = 190\n"
                        "temperature_max = 230\nshear_rate_min = 1\n",
                10, "shear_rate_max", "bad.toml:10: the [range] table needs shear_rate_max (1/s)"},
        BadFile{"RangeUnknownKey",
                kHead + "[viscosity]\nlaw = \"cross\"\neta0 = 1\nn = 0.5\ntau_star = 2\n"
                        "[shift]\nkind = \"none\"\n[range]\npressure_min = 1\n",
                11, "pressure_min",
                "bad.toml:11: \"pressure_min\" does not belong to [range] (temperature_min, "
                "temperature_max degC; shear_rate_min, shear_rate_max 1/s; pressure_max MPa)"},
        // Fifty thousand dotted parts overflowed the parser's stack: a crash, not a message.
        BadFile{"MendedKeyTooDeepToParse", kHead + "a" + Repeated(".a", 50000) + " = 1\n", 3, "",
                "bad.toml:3: a key of 50001 dotted parts; a material file needs at most 16"},
        BadFile{"MendedTableHeaderTooDeepToParse", kHead + "[a" + Repeated(".a", 50000) + "]\n", 3,
                "", "bad.toml:3: a key of 50001 dotted parts; a material file needs at most 16"},
        // The same depth in other spellings, each of which once passed a check that read up to
        // the first "=" or "]" even inside quotes and skipped inline tables.
        BadFile{"MendedQuotedPartHoldingAnEquals",
                kHead + "\"=\"" + Repeated(".a", 50000) + " = 1\n", 3, "",
                "bad.toml:3: a key of 50001 dotted parts; a material file needs at most 16"},
        BadFile{"MendedHeaderWithAQuotedBracket", kHead + "[\"]\"" + Repeated(".a", 50000) + "]\n",
                3, "", "bad.toml:3: a key of 50001 dotted parts; a material file needs at most 16"},
        BadFile{"MendedKeyInsideAnInlineTable",
                kHead + "z = { a" + Repeated(".a", 499999) + " = 1 }\n", 3, "",
                "bad.toml:3: a key of 500000 dotted parts; a material file needs at most 16"},
        BadFile{"MendedSpacesAroundTheDots", kHead + "a" + Repeated(" . 'a'", 40) + " = 1\n", 3, "",
                "bad.toml:3: a key of 41 dotted parts; a material file needs at most 16"},
        BadFile{"MendedKeyOverSeveralLinesOfAnArray",
                kHead + "z = [\n1,\n{ a" + Repeated(".a", 20) + " = 1 }]\n", 5, "",
                "bad.toml:5: a key of 21 dotted parts; a material file needs at most 16"},
        BadFile{"MendedNestedArrays", kHead + "z = " + Repeated("[", 200000) + "\n", 3, "",
                "bad.toml:3: keys, arrays and inline tables nested more than 16 deep; a material "
                "file needs at most 16"},
        BadFile{"MendedNestedInlineTables", kHead + "z = " + Repeated("{a=", 100000) + "\n", 3, "",
                "bad.toml:3: keys, arrays and inline tables nested more than 16 deep; a material "
                "file needs at most 16"},
        BadFile{"MendedDottedKeysInNestedInlineTables",
                kHead + "z = " + Repeated("{a.a.a.a=", 6) + "1" + Repeated("}", 6) + "\n", 3, "",
                "bad.toml:3: keys, arrays and inline tables nested more than 16 deep; a material "
                "file needs at most 16"},
        BadFile{"MendedLongKeyInNestedInlineTables",
                kHead + "z = {a = {a = {a = {b" + Repeated(".b", 9) + " = 1}}}}\n", 3, "",
                "bad.toml:3: a key of 10 dotted parts nested 8 deep; a material file needs at "
                "most 16 levels"},
        BadFile{"MendedLongKeyBelowALongHeader",
                kHead + "[h" + Repeated(".h", 7) + "]\nk" + Repeated(".k", 8) + " = 1\n", 4, "",
                "bad.toml:4: a key of 9 dotted parts nested 8 deep; a material file needs at "
                "most 16 levels"},
        BadFile{"MendedDepthAfterAMultiLineString",
                kHead + "source = \"\"\"\n[\"\n\"\"\"\na" + Repeated(".a", 30) + " = 1\n", 6, "",
                "bad.toml:6: a key of 31 dotted parts; a material file needs at most 16"}),
    testing::CaseName());

// Dots, brackets, braces, quotes and equals signs inside strings and comments are text, not
// structure: a material may say anything in its source.
TEST(ParseMaterial, StructureInsideStringsAndCommentsIsNotCounted) {
    const std::string many = Repeated("a.[{=", 200);
    const MaterialData m = ParseMaterial("name = \"" + many + "\"  # " + many + "\n" +
                                             "source = '''\n" + many + "'\"'''\n" +
                                             "units = \"SI\"\n[viscosity]\nlaw = \"cross\"\n"
                                             "eta0 = 1.5\nn = 0.5\ntau_star = 2.5e3\n"
                                             "[shift]\nkind = \"none\"\n",
                                         "ok.toml");
    EXPECT_EQ(many, m.name);
    EXPECT_EQ(many + "'\"", m.source);
}

TEST(FormatMaterial, ReadsBackInEitherUnitSystem) {
    MaterialData m = ParseMaterial(kCrossWlfSheet, "sheet.toml");
    m.name = "Quotes \" and backslash \\ survive";
    for (const UnitSystem units : {UnitSystem::SI, UnitSystem::GramForceCentimetre}) {
        const MaterialData back = ParseMaterial(FormatMaterial(m, units), "again.toml");
        EXPECT_EQ(m.name, back.name);
        EXPECT_EQ(m.law, back.law);
        ASSERT_EQ(m.lawValues.size(), back.lawValues.size());
        for (std::size_t i = 0; i < m.lawValues.size(); ++i)
            EXPECT_NEAR(m.lawValues[i], back.lawValues[i], 1e-15 * std::fabs(m.lawValues[i]));
        EXPECT_NEAR(*m.conductivity, *back.conductivity, 1e-20);
    }
    // Program units need no conversion, so they come back bit for bit.
    EXPECT_EQ(m, ParseMaterial(FormatMaterial(m, UnitSystem::GramForceCentimetre), "x"));
}

// [range] is read and written in degC, 1/s and MPa whatever the file's unit system.
TEST(FormatMaterial, RangeReadsBackInEitherUnitSystem) {
    MaterialData m = ParseMaterial(std::string(kCrossWlfSheet) +
                                       "\n[range]\ntemperature_min = 190\ntemperature_max = 230.5\n"
                                       "shear_rate_min = 0.1\nshear_rate_max = 3000\n",
                                   "sheet.toml");
    ASSERT_TRUE(m.range);
    EXPECT_EQ((MaterialRange{190, 230.5, 0.1, 3000, std::nullopt}), *m.range);
    m.range->pressureMax = 120;
    for (const UnitSystem units : {UnitSystem::SI, UnitSystem::GramForceCentimetre}) {
        const std::string text = FormatMaterial(m, units);
        EXPECT_NE(std::string::npos, text.find("\npressure_max = 120  # highest gauge pressure "
                                               "(optional), MPa\n"))
            << text;
        EXPECT_EQ(m.range, ParseMaterial(text, "again.toml").range);
    }
    // Zero-shear data give temperatures alone: no shear-rate keys written, none read.
    m.range->shearRateMin.reset();
    m.range->shearRateMax.reset();
    const std::string temperaturesAlone = FormatMaterial(m, UnitSystem::SI);
    EXPECT_EQ(std::string::npos, temperaturesAlone.find("shear_rate_m")) << temperaturesAlone;
    EXPECT_EQ(m.range, ParseMaterial(temperaturesAlone, "again.toml").range);
    m.range.reset();
    EXPECT_EQ(std::string::npos, FormatMaterial(m, UnitSystem::SI).find("[range]"));
}

TEST(MaterialLibrary, ListsByFileNameAndEarlierFoldersWin) {
    TempDir own;
    TempDir shipped;
    const std::string good = "name = \"Mine\"\nunits = \"SI\"\n[viscosity]\nlaw = \"cross\"\n"
                             "eta0 = 1000\nn = 0.3\ntau_star = 30000\n[shift]\nkind = \"none\"\n";
    WriteBytes(own / "pp.toml", good);
    WriteBytes(shipped / "pp.toml", "broken");
    WriteBytes(shipped / "bad.toml", "name = 3");
    WriteBytes(shipped / "notes.txt", "not a material");
    const auto entries = ListLibrary({own.path(), shipped.path(), "/no/such/folder"});
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("bad", entries[0].id);
    EXPECT_FALSE(entries[0].material);
    EXPECT_NE(std::string::npos, entries[0].problem.find("bad.toml"));
    EXPECT_EQ("pp", entries[1].id);
    ASSERT_TRUE(entries[1].material);
    EXPECT_EQ("Mine", entries[1].material->name);

    EXPECT_EQ(own.path() / "pp.toml", FindLibraryMaterial("pp", {own.path(), shipped.path()}));
    EXPECT_FALSE(FindLibraryMaterial("../pp", {shipped.path()}));
    EXPECT_FALSE(FindLibraryMaterial("pp.toml", {own.path()}));
    EXPECT_TRUE(LooksLikeLibraryName("ldpe-power-law"));
    EXPECT_FALSE(LooksLikeLibraryName("./ldpe.toml"));
}

// A library folder holding files nested deep enough to overflow the parser's stack lists them
// as files it cannot use, and the rest as before: the listing, the batch tool's
// --list-materials and the window's material list all go through it.
TEST(MaterialLibrary, MendedListingSkipsFilesNestedTooDeepInsteadOfCrashing) {
    TempDir folder;
    const std::string good = "name = \"Mine\"\nunits = \"SI\"\n[viscosity]\nlaw = \"cross\"\n"
                             "eta0 = 1000\nn = 0.3\ntau_star = 30000\n[shift]\nkind = \"none\"\n";
    WriteBytes(folder / "good.toml", good);
    WriteBytes(folder / "quoted.toml", "\"=\"" + Repeated(".a", 50000) + " = 1\n");
    WriteBytes(folder / "header.toml", "[\"]\"" + Repeated(".a", 50000) + "]\n");
    WriteBytes(folder / "inline.toml", "z = { a" + Repeated(".a", 499999) + " = 1 }\n");
    const auto entries = ListLibrary({folder.path()});
    ASSERT_EQ(4u, entries.size());
    for (const LibraryEntry& entry : entries) {
        if (entry.id == "good") {
            EXPECT_TRUE(entry.material) << entry.problem;
            continue;
        }
        EXPECT_FALSE(entry.material) << entry.id;
        EXPECT_NE(std::string::npos, entry.problem.find("a material file needs at most 16"))
            << entry.problem;
    }
}

// Every shipped set reads, and reproduces a value its source states (or, where the source's
// own result could not be consulted, the source's formula evaluated here independently).
TEST(ShippedLibrary, EverySetReadsAndMatchesItsSource) {
    const auto entries = ListLibrary({QUORVANE_MATERIALS_DIR});
    ASSERT_EQ(5u, entries.size());
    for (const LibraryEntry& entry : entries) {
        ASSERT_TRUE(entry.material) << entry.problem;
        EXPECT_FALSE(entry.material->source.empty()) << entry.id;
    }
    const auto model = [](const char* id) {
        return BuildViscosityModel(
            ReadMaterialFile(*FindLibraryMaterial(id, {QUORVANE_MATERIALS_DIR})));
    };
    constexpr double kPaS = 1 / 98.0665; // gf.s/cm2 per Pa.s

    // The handbook's worked example: 373.1 Pa.s at 200 degC and 500 1/s.
    EXPECT_NEAR(373.1, model("ldpe-power-law").ViscosityAt(200.0, 500.0) / kPaS, 0.05);

    // The Carreau example's own formula, eta = A aT / (1 + B aT g)^C with the universal WLF
    // constants in log10 about T_ST = -133 degC, evaluated at 200 degC and 500 1/s.
    const long double log10aT = 8.86L * 323 / (101.6L + 323) - 8.86L * 333 / (101.6L + 333);
    const long double aT = std::pow(10.0L, log10aT);
    const long double carreau = 32400 * aT / std::pow(1 + 3.1L * aT * 500, 0.62L);
    EXPECT_NEAR(static_cast<double>(carreau),
                model("ldpe-carreau-wlf").ViscosityAt(200.0, 500.0) / kPaS, 1e-9);

    // The two Cross-WLF sheets, written out: eta0 = D1 exp(-A1 (T - D2) / (A2~ + T - D2)) with
    // T in K, then the Cross law, at one temperature and shear rate each.
    const struct {
        const char* id;
        long double n, tauStar, d1, d2, a1, a2;
        double t, rate;
    } sheets[] = {
        {"ps-cross-wlf", 0.252L, 30800, 4.76e10L, 373.15L, 25.7L, 61.06L, 220.0, 800.0},
        {"hdpe-cross-wlf", 0.393539L, 64568.9L, 3.76174e15L, 153.15L, 33.21L, 51.6L, 240.0, 300.0},
    };
    for (const auto& sheet : sheets) {
        const long double tk = sheet.t + 273.15L;
        const long double eta0 =
            sheet.d1 * std::exp(-sheet.a1 * (tk - sheet.d2) / (sheet.a2 + tk - sheet.d2));
        const long double eta =
            eta0 / (1 + std::pow(eta0 * sheet.rate / sheet.tauStar, 1 - sheet.n));
        EXPECT_NEAR(static_cast<double>(eta),
                    model(sheet.id).ViscosityAt(sheet.t, sheet.rate) / kPaS,
                    1e-12 * static_cast<double>(eta))
            << sheet.id;
    }

    // The built-in set is the original law with the main window's values.
    const MaterialData builtIn =
        ReadMaterialFile(*FindLibraryMaterial("builtin-sutterby", {QUORVANE_MATERIALS_DIR}));
    EXPECT_TRUE(IsBuiltInCombination(builtIn));
    EXPECT_EQ((ParameterValues{13.8, 0.42, 0.3}), builtIn.lawValues);
    EXPECT_EQ((ParameterValues{10370.0, -18.58}), builtIn.shiftValues);
    EXPECT_EQ(0.96, builtIn.density);
}

} // namespace
} // namespace quorvane
