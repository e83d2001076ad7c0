// Whole result files compared byte for byte with reviewed references. The references were
// written by this program and checked line by line against the file layout; a change in any
// byte means a change in the numerics or the layout and must be looked at, not re-recorded.
// To record them again: QUORVANE_RECORD_GOLDEN=1 ./quorvane_core_tests --gtest_filter='Golden*'

#include "core/RunSequence.h"
#include "support/TempDir.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;

// A line's bytes as readable text: line ends and bytes outside printable ASCII (the
// code-page signs of the echo) spelled out, so that a changed line end shows.
std::string Visible(std::string_view line) {
    std::string text;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        } else {
            text += c;
        }
    }
    return text;
}

struct LineDifference {
    int line = 0;         // counted from 1
    std::string expected; // with its line end; empty past the end of the text
    std::string actual;
};

// The first line in which two texts differ, whatever their sizes; nullopt when they are equal.
std::optional<LineDifference> FirstDifferentLine(std::string_view expected,
                                                 std::string_view actual) {
    const auto takeLine = [](std::string_view& rest) {
        const std::size_t end = rest.find('\n');
        const std::size_t length = end == std::string_view::npos ? rest.size() : end + 1;
        const std::string_view line = rest.substr(0, length);
        rest.remove_prefix(length);
        return line;
    };
    for (int line = 1; !expected.empty() || !actual.empty(); ++line) {
        const std::string_view e = takeLine(expected);
        const std::string_view a = takeLine(actual);
        if (e != a)
            return LineDifference{line, std::string(e), std::string(a)};
    }
    return std::nullopt;
}

std::string Describe(const LineDifference& d) {
    const auto shown = [](const std::string& line) {
        return line.empty() ? std::string("(end of file)") : "\"" + Visible(line) + "\"";
    };
    return "first difference in line " + std::to_string(d.line) +
           "\n  expected: " + shown(d.expected) + "\n  actual:   " + shown(d.actual);
}

TEST(FirstDifferentLine, NamesTheLineAndBothTextsWhateverTheSizes) {
    const struct {
        const char* what;
        std::string expected;
        std::string actual;
        std::optional<int> line;
        std::string expectedLine;
        std::string actualLine;
    } cases[] = {
        {"equal", "a\r\nb\r\n", "a\r\nb\r\n", std::nullopt, "", ""},
        {"changed digit", "a\r\n1.5\r\nc\r\n", "a\r\n1.6\r\nc\r\n", 2, "1.5\r\n", "1.6\r\n"},
        {"actual cut short", "a\r\nb\r\nc\r\n", "a\r\nb\r\n", 3, "c\r\n", ""},
        {"actual longer", "a\r\n", "a\r\nextra\r\n", 2, "", "extra\r\n"},
        {"same size, line end moved", "ab\r\nc\r\n", "a\r\nbc\r\n", 1, "ab\r\n", "a\r\n"},
        {"line end without CR", "a\r\nb\r\n", "a\nb\r\n", 1, "a\r\n", "a\n"},
        {"last line unterminated", "a\r\nb", "a\r\nb\r\n", 2, "b", "b\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto difference = FirstDifferentLine(c.expected, c.actual);
        ASSERT_EQ(difference.has_value(), c.line.has_value());
        if (!difference)
            continue;
        EXPECT_EQ(difference->line, *c.line);
        EXPECT_EQ(difference->expected, c.expectedLine);
        EXPECT_EQ(difference->actual, c.actualLine);
    }
    EXPECT_EQ(Describe({3, "c\r\n", ""}),
              "first difference in line 3\n  expected: \"c\\r\\n\"\n  actual:   (end of file)");
    EXPECT_EQ(Visible("290.0 \x81\x8E\r\n"), "290.0 \\x81\\x8E\\r\\n");
}

struct GoldenCase {
    const char* name;
    char separator;
    std::vector<std::pair<Field, const char*>> texts;
};

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, ResultFileIsByteIdentical) {
    const GoldenCase& c = GetParam();
    const testing::TempDir temp;
    const fs::path& dir = temp.path();
    FieldTexts texts = DefaultFieldTexts(c.separator);
    for (const auto& [field, text] : c.texts)
        texts[static_cast<int>(field)] = text;
    texts[static_cast<int>(Field::SaveFileName)] = (dir / "result.txt").string();
    CalculationInputs in;
    const RunOutcome outcome = RunFromTexts(texts, c.separator, in);
    ASSERT_EQ(RunStatus::Finished, outcome.status) << outcome.message;
    const std::string bytes = ReadBytes(dir / "result.txt");

    const fs::path golden = fs::path(QUORVANE_GOLDEN_DIR) / (std::string(c.name) + ".txt");
    if (std::getenv("QUORVANE_RECORD_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << bytes;
        GTEST_SKIP() << "recorded " << golden;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden;
    const std::string expected = ReadBytes(golden);
    // Report the first differing line rather than two 100 kB strings.
    if (const auto difference = FirstDifferentLine(expected, bytes))
        FAIL() << golden.filename().string() << ": " << Describe(*difference) << "\n  ("
               << expected.size() << " bytes expected, " << bytes.size() << " written)";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Golden,
    ::testing::Values(GoldenCase{"default", '.', {}},
                      GoldenCase{"odd_layers_21", '.', {{Field::LayerCount, "21"}}},
                      GoldenCase{"two_layers_short_grid",
                                 '.',
                                 {{Field::LayerCount, "2"}, {Field::HeightDivisionCount, "2"}}},
                      GoldenCase{
                          "largest_grid",
                          '.',
                          {{Field::LayerCount, "100"}, {Field::HeightDivisionCount, "1000"}}},
                      GoldenCase{"comma_hot_walls_7_layers",
                                 ',',
                                 {{Field::LayerCount, "7"},
                                  {Field::HeightDivisionCount, "$1E"},
                                  {Field::FlowRate, "250"},
                                  {Field::WallTemperature1, "300"},
                                  {Field::WallTemperature2, "300"},
                                  {Field::SlitOpening, "0,5"}}}),
    testing::CaseName());

} // namespace
} // namespace quorvane
