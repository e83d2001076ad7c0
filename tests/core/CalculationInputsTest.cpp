#include "core/CalculationInputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace quorvane {
namespace {

struct RealCase {
    const char* text;
    char separator;
    std::optional<double> expected;
};

TEST(ParseReal, AcceptsExactlyTheDocumentedForms) {
    const RealCase cases[] = {
        {"138.16", '.', 138.16},
        {".42", '.', 0.42},
        {"-18.58", '.', -18.58},
        {"+5", '.', 5.0},
        {" 0.32 ", '.', 0.32},
        {"   7", '.', 7.0},
        {"1.", '.', 1.0},
        {".", '.', 0.0},
        {"-.", '.', 0.0},
        {"1E", '.', 1.0},
        {"1e3", '.', 1000.0},
        {"1E+3", '.', 1000.0},
        {"25e-1", '.', 2.5},
        {"0.5e1", '.', 5.0},
        {"1e-999", '.', 0.0},
        {"1e-320", '.', 1e-320}, // subnormal: the nearest double, not zero
        {"1e0499", '.', std::nullopt},
        {"1e308", '.', 1e308},
        {"1.7976931348623157e308", '.', std::numeric_limits<double>::max()},
        {"0,32", ',', 0.32},
        {",", ',', 0.0},
        {"0.32", ',', std::nullopt},
        {"1,5", '.', std::nullopt},
        {"", '.', std::nullopt},
        {"   ", '.', std::nullopt},
        {"+", '.', std::nullopt},
        {"-", '.', std::nullopt},
        {"e5", '.', std::nullopt},
        {".e5", '.', 0.0},
        {"1e999", '.', std::nullopt},
        {"1.8e308", '.', std::nullopt},
        {"1e5000", '.', std::nullopt}, // the exponent stops at 500 and leaves a digit over
        {"1e-5000", '.', std::nullopt},
        {"1e0500", '.', std::nullopt}, // 10^500 overflows
        {"\t1", '.', std::nullopt},
        {"1\t", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {"1.2.3", '.', std::nullopt},
        {"1,000", '.', std::nullopt},
        {"12cm", '.', std::nullopt},
        {"1 2", '.', std::nullopt},
        {"--1", '.', std::nullopt},
        {"1e5.", '.', std::nullopt},
    };
    for (const RealCase& c : cases) {
        const auto value = ParseReal(c.text, c.separator);
        if (!c.expected) {
            EXPECT_FALSE(value) << "text \"" << c.text << "\" gave " << value.value_or(0);
        } else {
            ASSERT_TRUE(value) << "text \"" << c.text << "\" was rejected";
            EXPECT_EQ(*c.expected, *value) << "text \"" << c.text << "\"";
        }
    }
}

TEST(ParseReal, RoundsToTheNearestDoubleAndKeepsTheSignOfZero) {
    EXPECT_EQ(0.1, *ParseReal("0.1", '.'));
    EXPECT_EQ(0.3, *ParseReal("0.3", '.'));
    EXPECT_EQ(2.343e-5, *ParseReal("2.343e-5", '.'));
    EXPECT_EQ(123456789012345678.0, *ParseReal("123456789012345678", '.'));
    EXPECT_EQ(1e-5, *ParseReal("0.0000000000000000000000000000001e26", '.'));
    EXPECT_TRUE(std::signbit(*ParseReal("-0", '.')));
    EXPECT_TRUE(std::signbit(*ParseReal("-1e-999", '.')));
}

struct CountCase {
    const char* text;
    std::optional<std::int32_t> expected;
};

TEST(ParseCount, AcceptsDecimalAndHexadecimalForms) {
    const CountCase cases[] = {
        {"20", 20},
        {" 20", 20},
        {"020", 20},
        {"+20", 20},
        {"-5", -5},
        {"x14", 20},
        {"X14", 20},
        {"$14", 20},
        {"0x14", 20},
        {"0X14", 20},
        {"-$14", -20},
        {"$ff", 255},
        {"$FFFFFFFF", -1},
        {"$00000000FFFFFFFF", -1}, // leading zeros are not significant
        {"-$80000000", std::numeric_limits<std::int32_t>::min()},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$100000000", std::nullopt}, // a ninth significant digit
        {"20 ", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$g", std::nullopt},
        {"2.0", std::nullopt},
        {"1e2", std::nullopt},
        {"\t20", std::nullopt},
        {"0x-1", std::nullopt},
    };
    for (const CountCase& c : cases) {
        const auto value = ParseCount(c.text);
        if (!c.expected) {
            EXPECT_FALSE(value) << "text \"" << c.text << "\" gave " << value.value_or(0);
        } else {
            ASSERT_TRUE(value) << "text \"" << c.text << "\" was rejected";
            EXPECT_EQ(*c.expected, *value) << "text \"" << c.text << "\"";
        }
    }
}

TEST(ReadCalculationInputs, DefaultTextsConvertAndPassEveryTest) {
    for (char separator : {'.', ','}) {
        CalculationInputs in;
        ASSERT_TRUE(ReadCalculationInputs(DefaultFieldTexts(separator), separator, in));
        EXPECT_EQ(138.16, in.SlitWidth);
        EXPECT_EQ(0.32, in.SlitOpening);
        EXPECT_EQ(50.0, in.SlitHeight);
        EXPECT_EQ(103.0, in.FlowRate);
        EXPECT_EQ(20, in.LayerCount);
        EXPECT_EQ(50, in.HeightDivisionCount);
        EXPECT_EQ(13.8, in.SutterbyEta0);
        EXPECT_EQ(0.42, in.SutterbyA);
        EXPECT_EQ(0.3, in.SutterbyB);
        EXPECT_EQ(10370.0, in.ShiftAA);
        EXPECT_EQ(-18.58, in.ShiftBB);
        EXPECT_EQ(0.96, in.Density);
        EXPECT_EQ(0.68, in.SpecificHeat);
        EXPECT_EQ(0.00052, in.ThermalConductivity);
        EXPECT_EQ(290.0, in.WallTemperature1);
        EXPECT_EQ(280.0, in.WallTemperature2);
        EXPECT_EQ(285.0, in.InitialTemperature);
        EXPECT_EQ("result.txt", in.SaveFileName);
        EXPECT_FALSE(ValidateCalculationInputs(in));
    }
    EXPECT_EQ("138,16", DefaultFieldText(Field::SlitWidth, ','));
    EXPECT_EQ(",42", DefaultFieldText(Field::SutterbyA, ','));
    EXPECT_EQ("result.txt", DefaultFieldText(Field::SaveFileName, ','));
}

TEST(ReadCalculationInputs, StopsAtTheFirstRejectedTextKeepingEarlierFields) {
    CalculationInputs in;
    in.Density = 7.0; // a value from an earlier run
    in.LayerCount = 3;
    FieldTexts texts = DefaultFieldTexts('.');
    texts[static_cast<int>(Field::SlitHeight)] = "50.0";
    texts[static_cast<int>(Field::LayerCount)] = "20 "; // trailing blank: rejected
    texts[static_cast<int>(Field::SaveFileName)] = "other.txt";
    EXPECT_FALSE(ReadCalculationInputs(texts, '.', in));
    EXPECT_EQ(103.0, in.FlowRate);  // before the failing field: new value
    EXPECT_EQ(3, in.LayerCount);    // the failing field keeps its old value
    EXPECT_EQ(7.0, in.Density);     // after it: old values
    EXPECT_EQ("", in.SaveFileName); // never reached
}

TEST(ReadCalculationInputs, TheFileNameIsTakenAsTyped) {
    CalculationInputs in;
    FieldTexts texts = DefaultFieldTexts('.');
    texts[static_cast<int>(Field::SaveFileName)] = "  out put.txt ";
    ASSERT_TRUE(ReadCalculationInputs(texts, '.', in));
    EXPECT_EQ("  out put.txt ", in.SaveFileName);
}

struct ValidationCase {
    const char* description;
    Field field;
    const char* text;
    const char* message; // nullptr: every test passes
};

TEST(ValidateCalculationInputs, ReportsTheFirstFailingTestInOrder) {
    const ValidationCase cases[] = {
        {"defaults", Field::SaveFileName, "result.txt", nullptr},
        {"separator alone is zero", Field::SlitWidth, ".", "Slit Width is not correct"},
        {"negative zero fails", Field::SlitWidth, "-0", "Slit Width is not correct"},
        {"tiny value underflows to zero", Field::SlitWidth, "1e-999", "Slit Width is not correct"},
        {"opening", Field::SlitOpening, "0", "Value of Slit Opening is not correct"},
        {"height", Field::SlitHeight, "-1", "Value of Slit Height is not correct"},
        {"flow rate", Field::FlowRate, "0", "Value of Flow Rate is not correct"},
        {"one layer", Field::LayerCount, "1", "Value of No. of Layers is not correct"},
        {"zero layers", Field::LayerCount, "0", "Value of No. of Layers is not correct"},
        {"negative layers", Field::LayerCount, "-5", "Value of No. of Layers is not correct"},
        {"negative hex layers", Field::LayerCount, "-$14", "Value of No. of Layers is not correct"},
        {"one division", Field::HeightDivisionCount, "1",
         "Value of No. of Height Division is not correct"},
        {"density", Field::Density, "0", "Value of Density is not correct"},
        {"specific heat", Field::SpecificHeat, "0", "Value of Specific Heat is not correct"},
        {"conductivity", Field::ThermalConductivity, "0",
         "Value of Thermal Conductivity is not correct"},
        {"wall 1 zero", Field::WallTemperature1, "0", "Value of Wall Temp. - 1 is not correct"},
        {"wall 1 negative", Field::WallTemperature1, "-10",
         "Value of Wall Temp. - 1 is not correct"},
        {"wall 2", Field::WallTemperature2, "0", "Value of Wall Temp. - 2 is not correct"},
        {"inlet", Field::InitialTemperature, "0", "Value of Initial Temp is not correct"},
        {"empty name", Field::SaveFileName, "", "Save File Name is not correct"},
        {"name of blanks passes", Field::SaveFileName, "   ", nullptr},
        {"100 layers pass", Field::LayerCount, "100", nullptr},
        {"101 layers", Field::LayerCount, "101", "Number of Layers is too large"},
        {"odd layers pass", Field::LayerCount, "21", nullptr},
        {"1000 divisions pass", Field::HeightDivisionCount, "1000", nullptr},
        {"1001 divisions", Field::HeightDivisionCount, "1001",
         "Number of Height Division is too large"},
        {"model parameters are not tested", Field::SutterbyB, "0", nullptr},
    };
    for (const ValidationCase& c : cases) {
        FieldTexts texts = DefaultFieldTexts('.');
        texts[static_cast<int>(c.field)] = c.text;
        CalculationInputs in;
        ASSERT_TRUE(ReadCalculationInputs(texts, '.', in)) << c.description;
        const auto message = ValidateCalculationInputs(in);
        if (c.message == nullptr)
            EXPECT_FALSE(message) << c.description << ": " << message.value_or("");
        else
            EXPECT_EQ(c.message, message.value_or("(passed)")) << c.description;
    }
}

// A front end tells, after the window's message, which option was refused, the text it was
// given and what the field's test accepts; the limits are the field table's.
TEST(ReadValidCalculationInputs, NamesTheOptionTheValueAndTheRange) {
    const struct {
        Field field;
        const char* text;
        const char* message;
        const char* detail;
    } cases[] = {
        {Field::FlowRate, "-5", "Value of Flow Rate is not correct", "flow-rate: -5; must be > 0"},
        {Field::SlitWidth, "0.0", "Slit Width is not correct", "slit-width: 0.0; must be > 0"},
        {Field::LayerCount, "1", "Value of No. of Layers is not correct",
         "layers: 1; must be 2 to 100"},
        {Field::LayerCount, "101", "Number of Layers is too large",
         "layers: 101; must be 2 to 100"},
        {Field::HeightDivisionCount, "$3E9", "Number of Height Division is too large",
         "height-divisions: $3E9; must be 2 to 1000"},
        {Field::SaveFileName, "", "Save File Name is not correct",
         "output: \"\"; must not be empty"},
        {Field::Density, "-0", "Value of Density is not correct", "density: -0; must be > 0"},
    };
    for (const auto& c : cases) {
        FieldTexts texts = DefaultFieldTexts('.');
        texts[static_cast<int>(c.field)] = c.text;
        CalculationInputs in;
        const auto rejected = ReadValidCalculationInputs(texts, '.', in);
        ASSERT_TRUE(rejected.has_value()) << c.text;
        EXPECT_EQ(rejected->message, c.message) << c.text;
        EXPECT_EQ(rejected->detail, c.detail) << c.text;
    }
}

TEST(ValidateCalculationInputs, UpperBoundsAreTestedAfterEverythingElse) {
    FieldTexts texts = DefaultFieldTexts('.');
    texts[static_cast<int>(Field::LayerCount)] = "500";
    texts[static_cast<int>(Field::Density)] = "0";
    CalculationInputs in;
    ASSERT_TRUE(ReadCalculationInputs(texts, '.', in));
    EXPECT_EQ("Value of Density is not correct", ValidateCalculationInputs(in).value_or(""));

    texts = DefaultFieldTexts('.');
    texts[static_cast<int>(Field::LayerCount)] = "500";
    texts[static_cast<int>(Field::SaveFileName)] = "";
    ASSERT_TRUE(ReadCalculationInputs(texts, '.', in));
    EXPECT_EQ("Save File Name is not correct", ValidateCalculationInputs(in).value_or(""));
}

} // namespace
} // namespace quorvane
