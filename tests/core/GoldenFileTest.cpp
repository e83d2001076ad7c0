// Whole result files compared byte for byte with reviewed references. The references were
// written by this program and checked line by line against the file layout; a change in any
// byte means a change in the numerics or the layout and must be looked at, not re-recorded.
// To record them again: QUORVANE_RECORD_GOLDEN=1 ./quorvane_core_tests --gtest_filter='Golden*'

#include "core/RunSequence.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;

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
    ASSERT_EQ(expected.size(), bytes.size());
    // Report the first differing line rather than two 100 kB strings.
    if (expected != bytes) {
        const std::size_t at =
            std::mismatch(expected.begin(), expected.end(), bytes.begin()).first - expected.begin();
        const std::size_t line = std::count(expected.begin(), expected.begin() + at, '\n') + 1;
        FAIL() << "first difference in line " << line << " (byte " << at << ")";
    }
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
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvane
