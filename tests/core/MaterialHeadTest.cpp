// The head of a result file written for a material: the built-in combination keeps the
// original head; any other names the material and echoes every coefficient, and the reader
// takes both back.

#include "core/MaterialInputs.h"
#include "core/ResultFile.h"
#include "core/ResultReader.h"
#include "core/base/NumberText.h"
#include "core/material/MaterialFile.h"
#include "core/material/Models.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quorvane {
namespace {

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

MaterialData CrossWlfSheet() {
    return ParseMaterial(R"(name = "Sheet PS, 2024 grade"
units = "SI"
[viscosity]
law = "cross-wlf"
n = 0.2661
tau_star = 3.08e4
d1 = 4.76e10
d2 = 373.15
d3 = 1.5e-7
a1 = 25.74
a2 = 61.06
)",
                         "sheet.toml");
}

TEST(EchoLabel, BuildsTheFortyTwoByteLabelsOfTheHead) {
    for (const layout::EchoLine& line : layout::kEchoLines) {
        const std::string label(line.label);
        const std::string name(layout::EchoLabelName(line.label));
        // Rebuild from the name and the unit between the last parentheses before "=".
        const std::size_t close = label.rfind(')', 38);
        const bool hasUnit = close == 37 && line.field != Field::SutterbyA &&
                             line.field != Field::SutterbyB && line.field != Field::ShiftAA &&
                             line.field != Field::ShiftBB && line.field != Field::SutterbyEta0;
        const std::string unit =
            hasUnit ? label.substr(label.rfind('(', close) + 1, close - label.rfind('(', close) - 1)
                    : "";
        const std::string rebuilt = EchoLabel(label.substr(0, label.find("  ")), unit);
        EXPECT_EQ(label, rebuilt) << name;
    }
    EXPECT_EQ("Law Para. (tau_star)          (gf/cm2) =  ",
              EchoLabel("Law Para. (tau_star)", "gf/cm2"));
}

TEST(FormatInputEcho, OwnMaterialReplacesTheFiveBuiltInLines) {
    CalculationInputs in = testing::DefaultInputs();
    in.Material = CrossWlfSheet();
    const auto lines = Lines(FormatInputEcho(in, '.'));
    const std::vector<std::string> expected = {
        "Material                               =  Sheet PS, 2024 grade",
        "Viscosity Law                          =  cross-wlf",
        "Law Para. (n)                          =  0.2661",
        "Law Para. (tau_star)          (gf/cm2) =  " + FormatShortest(3.08e4 / 98.0665, '.'),
        "Law Para. (d1)              (gf.s/cm2) =  " + FormatShortest(4.76e10 / 98.0665, '.'),
        "Law Para. (d2)                     (K) =  373.15",
        "Law Para. (d3)            (K/(gf/cm2)) =  " + FormatShortest(1.5e-7 * 98.0665, '.'),
        "Law Para. (a1)                         =  25.74",
        "Law Para. (a2)                     (K) =  61.06",
    };
    ASSERT_EQ(17u - 5u + expected.size() + 4u, lines.size());
    EXPECT_EQ("Number of Height Division              =  50", lines[5]);
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(expected[k], lines[6 + k]);
    EXPECT_EQ("Density                        (g/cm3) =  0.960", lines[6 + expected.size()]);
}

TEST(ResultReader, ReadsBackAnOwnMaterialWithEitherSeparator) {
    for (const char sep : {'.', ','}) {
        CalculationInputs in = testing::DefaultInputs();
        in.Material = CrossWlfSheet();
        StationTable table(in.LayerCount + 1, in.HeightDivisionCount + 1);
        for (int s = 1; s <= table.stationCount(); ++s)
            for (int i = 1; i <= table.nodeCount(); ++i) {
                table.temperature(i, s) = 280;
                table.velocity(i, s) = 1;
            }
        const ResultContents back =
            ParseResultFile(FormatInputEcho(in, sep) + FormatResultTables(table, 280.0, sep));
        ASSERT_TRUE(back.inputs.Material) << sep;
        EXPECT_EQ(*in.Material, *back.inputs.Material) << sep;
        EXPECT_EQ(sep, back.decimalSeparator);
        EXPECT_EQ(0.96, back.inputs.Density);
        EXPECT_EQ(20, back.inputs.LayerCount);
    }
}

// With the built-in combination a material file changes nothing in the file: the same head,
// and no material carried beside the texts.
TEST(ApplyMaterial, BuiltInCombinationGoesIntoTheFiveFieldsTexts) {
    FieldTexts texts = DefaultFieldTexts(',');
    MaterialData builtIn = BuiltInMaterial(13.8, 0.42, 0.3, 10370.0, -18.58);
    builtIn.density = 0.96;
    EXPECT_FALSE(ApplyMaterial(builtIn, texts, ','));
    CalculationInputs fromMaterial;
    CalculationInputs fromDefaults;
    ASSERT_TRUE(ReadCalculationInputs(texts, ',', fromMaterial));
    ASSERT_TRUE(ReadCalculationInputs(DefaultFieldTexts(','), ',', fromDefaults));
    EXPECT_EQ(FormatInputEcho(fromDefaults, ','), FormatInputEcho(fromMaterial, ','));
    EXPECT_EQ("0,42", texts[static_cast<std::size_t>(Field::SutterbyA)]);
}

TEST(ApplyMaterial, ThermalValuesReplaceTheTextsUnlessKept) {
    FieldTexts texts = DefaultFieldTexts('.');
    MaterialData m = CrossWlfSheet();
    m.density = 1.04;
    m.conductivity = 0.15 / 418.4;
    const Field keep[] = {Field::Density};
    const auto carried = ApplyMaterial(m, texts, '.', keep);
    ASSERT_TRUE(carried);
    EXPECT_EQ(m, *carried);
    EXPECT_EQ("0.96", texts[static_cast<std::size_t>(Field::Density)]);
    EXPECT_EQ(".68", texts[static_cast<std::size_t>(Field::SpecificHeat)]);
    EXPECT_EQ(FormatShortest(0.15 / 418.4, '.'),
              texts[static_cast<std::size_t>(Field::ThermalConductivity)]);
}

} // namespace
} // namespace quorvane
