// Case files: what the window saves reads back to the very same case, with or without an
// embedded material and under either decimal separator; files a user broke are refused with
// a message that says what is wrong.

#include "core/CaseFile.h"
#include "core/InputFields.h"
#include "core/RunSequence.h"
#include "core/material/MaterialFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

MaterialData Shipped(const std::string& id) {
    return ReadMaterialFile(std::string(QUORVANE_MATERIALS_DIR) + "/" + id + ".toml");
}

CaseData EditedCase(char separator) {
    CaseData data = DefaultCase(separator);
    data.texts[static_cast<std::size_t>(Field::FlowRate)] = separator == ',' ? "120,5" : "120.5";
    data.texts[static_cast<std::size_t>(Field::SaveFileName)] = "runs/\"quoted\" name.txt";
    return data;
}

TEST(CaseFile, ReadsBackTheVerySameCase) {
    MaterialData fitted = Shipped("ldpe-carreau-wlf");
    // A fitted material's numbers are seldom short: they must survive to the last bit.
    fitted.lawValues.front() *= 1.0 + 1e-15 / 3.0;
    fitted.name = "Fitted \u00E9 melt";
    const struct {
        const char* name;
        CaseData data;
    } rows[] = {
        {"defaults", DefaultCase('.')},
        {"comma", EditedCase(',')},
        {"library material",
         [] {
             CaseData data = EditedCase('.');
             data.material = Shipped("ldpe-power-law");
             return data;
         }()},
        {"fitted material",
         [&] {
             CaseData data = DefaultCase(',');
             data.material = fitted;
             return data;
         }()},
    };
    for (const auto& row : rows) {
        const std::string text = FormatCase(row.data);
        const CaseData read = ParseCase(text, "case.toml");
        EXPECT_EQ(read, row.data) << row.name << "\n" << text;
    }
}

TEST(CaseFile, FieldsLeftOutTakeTheirDefaults) {
    const CaseData read =
        ParseCase("decimal_separator = \",\"\n[fields]\nflow-rate = \"90\"\n", "short.toml");
    CaseData expected = DefaultCase(',');
    expected.texts[static_cast<std::size_t>(Field::FlowRate)] = "90";
    EXPECT_EQ(read, expected);
}

TEST(CaseFile, RefusesWhatItCannotUse) {
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"[fields]\nflow = \"90\"\n", "case.toml: [fields] has no field called \"flow\""},
        {"[fields]\nflow-rate = 90\n",
         "case.toml: [fields] flow-rate must be a text in quotes, as the window shows it"},
        {"decimal_separator = \";\"\n", "case.toml: decimal_separator must be \".\" or \",\""},
        {"fields = 3\n", "case.toml: fields must be a table of texts, [fields]"},
        {"[inputs]\n", "case.toml: a case holds decimal_separator, [fields] and [material], not "
                       "\"inputs\""},
        {"[fields\n", "case.toml: 1: "},
        {"[material]\nname = \"x\"\nunits = \"gf-cm\"\n[material.viscosity]\nlaw = \"power-law\"\n"
         "k = 1\nn = 1.5\n",
         "case.toml [material]"},
    };
    for (const auto& row : rows) {
        try {
            ParseCase(row.text, "case.toml");
            ADD_FAILURE() << "accepted: " << row.text;
        } catch (const CaseFileError& error) {
            EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos)
                << row.text << "\ngave: " << error.what();
        }
    }
}

// A case saved under one regional setting runs the same under the other.
TEST(CaseFile, NumbersFollowTheReadersSeparator) {
    const CaseData comma = EditedCase(',');
    const FieldTexts texts = CaseTextsWithSeparator(comma, '.');
    EXPECT_EQ(texts[static_cast<std::size_t>(Field::FlowRate)], "120.5");
    EXPECT_EQ(texts[static_cast<std::size_t>(Field::SlitWidth)], "138.16");
    // Not a number: left as it is.
    EXPECT_EQ(texts[static_cast<std::size_t>(Field::SaveFileName)], "runs/\"quoted\" name.txt");
    EXPECT_EQ(CaseTextsWithSeparator(comma, ','), comma.texts);
}

TEST(CaseFile, WritesAndReadsAFile) {
    const testing::TempDir dir;
    const auto path = dir.path() / "pump.toml";
    CaseData data = EditedCase('.');
    data.material = Shipped("ldpe-carreau-wlf");
    WriteCaseFile(path, data);
    EXPECT_EQ(ReadCaseFile(path), data);
    EXPECT_THROW(ReadCaseFile(dir.path() / "missing.toml"), CaseFileError);
    EXPECT_THROW(ReadCaseFile(dir.path()), CaseFileError);
}

} // namespace
} // namespace quorvane
