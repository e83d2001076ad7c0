#include "core/ResultReader.h"

#include "core/CalculationInputs.h"
#include "core/ResultFile.h"
#include "core/RunSequence.h"
#include "core/StationTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// Printed values carry 1 or 2 decimals; half a unit in the last place plus a margin for the
// binary representation of the printed text.
constexpr double kOneDecimal = 0.05 + 1e-9;
constexpr double kTwoDecimals = 0.005 + 1e-9;

using testing::ReadBytes;
using testing::WriteBytes;

// The first `count` lines of `bytes`, each with its CR LF.
std::string FirstLines(const std::string& bytes, int count) {
    std::size_t end = 0;
    for (int i = 0; i < count; ++i)
        end = bytes.find('\n', end) + 1;
    return bytes.substr(0, end);
}

class ResultReaderFile : public ::testing::Test {
protected:
    // Runs the default inputs with `separator` and returns the outcome; the file is result().
    RunOutcome RunDefault(char separator) {
        FieldTexts texts = DefaultFieldTexts(separator);
        texts[static_cast<int>(Field::SaveFileName)] = result().string();
        RunOutcome outcome = RunFromTexts(texts, separator, inputs_);
        EXPECT_EQ(outcome.status, RunStatus::Finished) << outcome.message;
        return outcome;
    }

    fs::path result() const { return temp_.path() / "result.txt"; }

    testing::TempDir temp_; // its own per test, so that parallel runs do not collide
    CalculationInputs inputs_;
};

void ExpectMatchesRun(const ResultContents& read, const CalculationInputs& in,
                      const RunOutcome& outcome) {
    ASSERT_TRUE(outcome.table);
    const StationTable& table = *outcome.table;

    EXPECT_NEAR(read.inputs.SlitWidth, in.SlitWidth, 0.005);
    EXPECT_NEAR(read.inputs.SlitOpening, in.SlitOpening, 0.005);
    EXPECT_NEAR(read.inputs.SlitHeight, in.SlitHeight, 0.05);
    EXPECT_NEAR(read.inputs.FlowRate, in.FlowRate, 0.005);
    EXPECT_EQ(read.inputs.LayerCount, in.LayerCount);
    EXPECT_EQ(read.inputs.HeightDivisionCount, in.HeightDivisionCount);
    EXPECT_NEAR(read.inputs.SutterbyEta0, in.SutterbyEta0, 0.0005);
    EXPECT_NEAR(read.inputs.SutterbyA, in.SutterbyA, 0.0005);
    EXPECT_NEAR(read.inputs.SutterbyB, in.SutterbyB, 0.0005);
    EXPECT_NEAR(read.inputs.ShiftAA, in.ShiftAA, 0.05);
    EXPECT_NEAR(read.inputs.ShiftBB, in.ShiftBB, 0.0005);
    EXPECT_NEAR(read.inputs.Density, in.Density, 0.0005);
    EXPECT_NEAR(read.inputs.SpecificHeat, in.SpecificHeat, 0.0005);
    EXPECT_NEAR(read.inputs.ThermalConductivity, in.ThermalConductivity, 0.0000005);
    EXPECT_NEAR(read.inputs.WallTemperature1, in.WallTemperature1, 0.05);
    EXPECT_NEAR(read.inputs.WallTemperature2, in.WallTemperature2, 0.05);
    EXPECT_NEAR(read.inputs.InitialTemperature, in.InitialTemperature, 0.05);

    ASSERT_EQ(read.stationCount(), table.stationCount());
    ASSERT_EQ(read.nodeCount(), table.nodeCount());
    const auto nodes = ProfileColumnNodes(table.nodeCount());
    for (int s = 1; s <= table.stationCount(); ++s) {
        const ResultStationRow& row = read.stations[static_cast<std::size_t>(s - 1)];
        SCOPED_TRACE("station " + std::to_string(s));
        EXPECT_NEAR(row.z, table.z(s), kOneDecimal);
        for (int c = 0; c < 5; ++c) {
            EXPECT_NEAR(row.temperature[c], table.temperature(nodes[c], s), kOneDecimal);
            EXPECT_NEAR(row.velocity[c], table.velocity(nodes[c], s), kTwoDecimals);
        }
        EXPECT_NEAR(row.pressure, table.pressure(s), kOneDecimal);
    }
    const int last = table.stationCount();
    for (int n = 1; n <= table.nodeCount(); ++n) {
        const ResultExitRow& row = read.exitRows[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE("node " + std::to_string(n));
        EXPECT_EQ(row.node, n);
        EXPECT_NEAR(row.temperature, table.temperature(n, last), kOneDecimal);
        EXPECT_NEAR(row.velocity, table.velocity(n, last), kTwoDecimals);
    }
    EXPECT_NEAR(read.averageTemperature, outcome.averageTemperature, kOneDecimal);
}

TEST_F(ResultReaderFile, DefaultRunReadsBackAsWritten) {
    const RunOutcome outcome = RunDefault('.');
    const ResultContents read = ReadResultFile(result().string());
    EXPECT_EQ(read.decimalSeparator, '.');
    EXPECT_EQ(read.stationCount(), 51);
    EXPECT_EQ(read.nodeCount(), 21);
    ExpectMatchesRun(read, inputs_, outcome);
    // The inlet is uniform across the gap, the outlet walls hold their temperatures and the
    // pressure is referred to the outlet: a reader that shifted a column would break these.
    EXPECT_DOUBLE_EQ(read.stations.front().z, 0.0);
    EXPECT_DOUBLE_EQ(read.stations.back().z, 50.0);
    EXPECT_DOUBLE_EQ(read.stations.back().pressure, 0.0);
    EXPECT_EQ(read.stations.front().temperature, (std::array<double, 5>{285, 285, 285, 285, 285}));
    EXPECT_DOUBLE_EQ(read.stations.back().temperature[0], 290.0);
    EXPECT_DOUBLE_EQ(read.stations.back().temperature[4], 280.0);
    EXPECT_DOUBLE_EQ(read.exitRows.front().velocity, 0.0);
}

TEST_F(ResultReaderFile, CommaSeparatorFileReadsLikeThePointFile) {
    const RunOutcome outcome = RunDefault(',');
    const std::string commaBytes = ReadBytes(result());
    ASSERT_NE(commaBytes.find("138,16"), std::string::npos);
    const ResultContents comma = ParseResultFile(commaBytes);
    EXPECT_EQ(comma.decimalSeparator, ',');
    ExpectMatchesRun(comma, inputs_, outcome);

    RunDefault('.');
    const ResultContents point = ReadResultFile(result().string());
    ASSERT_EQ(point.stationCount(), comma.stationCount());
    for (std::size_t s = 0; s < point.stations.size(); ++s) {
        EXPECT_EQ(point.stations[s].temperature, comma.stations[s].temperature);
        EXPECT_EQ(point.stations[s].velocity, comma.stations[s].velocity);
        EXPECT_EQ(point.stations[s].pressure, comma.stations[s].pressure);
    }
    EXPECT_EQ(point.averageTemperature, comma.averageTemperature);
}

// Numbers wider than their columns (a velocity of 100, a pressure past 99999 in the
// exponent layout), negative temperatures and an exponent in the echo, written by the
// file's own writer, must come back whatever the separator.
TEST(ResultReaderText, NumbersThatOverflowTheirColumnsReadBack) {
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        CalculationInputs in;
        ReadCalculationInputs(DefaultFieldTexts(separator), separator, in);
        in.SlitWidth = 123456789.0; // more integer digits than the echo's precision
        in.LayerCount = 4;
        in.HeightDivisionCount = 2;
        StationTable table(5, 3);
        const double temperatures[5] = {-12.5, 0.04, 288.0, 1234.5, 99999.0};
        const double velocities[5] = {0.0, 100.0, -3.21, 1.0, 0.0};
        for (int s = 1; s <= 3; ++s) {
            table.z(s) = 25.0 * (s - 1);
            table.pressure(s) = s == 1 ? 123456.0 : 1000.0 / s;
            for (int n = 1; n <= 5; ++n) {
                table.temperature(n, s) = temperatures[n - 1] + s;
                table.velocity(n, s) = velocities[n - 1];
            }
        }
        const std::string bytes =
            FormatInputEcho(in, separator) + FormatResultTables(table, 286.0, separator);
        const auto text = [separator](std::string s) {
            std::replace(s.begin(), s.end(), '.', separator);
            return s;
        };
        ASSERT_NE(bytes.find(text("=  1.2345679E08\r\n")), std::string::npos);
        ASSERT_NE(bytes.find(text(" 100.00 ")), std::string::npos);
        ASSERT_NE(bytes.find(text(" 1236.5 ")), std::string::npos);
        ASSERT_NE(bytes.find(text("  1.2346E5\r\n")), std::string::npos);

        const ResultContents read = ParseResultFile(bytes);
        EXPECT_EQ(read.decimalSeparator, separator);
        EXPECT_DOUBLE_EQ(read.inputs.SlitWidth, 123456790.0);
        ASSERT_EQ(read.stationCount(), 3);
        ASSERT_EQ(read.nodeCount(), 5);
        EXPECT_DOUBLE_EQ(read.stations[0].pressure, 1.2346e5);
        EXPECT_DOUBLE_EQ(read.stations[1].pressure, 500.0);
        EXPECT_DOUBLE_EQ(read.stations[2].pressure, 333.3);
        for (int s = 1; s <= 3; ++s) {
            const ResultStationRow& row = read.stations[static_cast<std::size_t>(s - 1)];
            EXPECT_DOUBLE_EQ(row.z, 25.0 * (s - 1));
            EXPECT_NEAR(row.temperature[0], -12.5 + s, kOneDecimal);
            EXPECT_NEAR(row.temperature[3], 1234.5 + s, kOneDecimal);
            // 5 significant digits in the exponent layout "1E5".
            EXPECT_NEAR(row.temperature[4], 99999.0 + s, 10.0);
            EXPECT_DOUBLE_EQ(row.velocity[1], 100.0);
            EXPECT_DOUBLE_EQ(row.velocity[2], -3.21);
        }
        EXPECT_DOUBLE_EQ(read.exitRows[1].velocity, 100.0);
        EXPECT_DOUBLE_EQ(read.averageTemperature, 286.0);
    }
}

TEST(ResultReaderText, ProfileColumnNodesFollowIntegerQuarters) {
    struct Case {
        int layers;
        std::array<int, 5> nodes;
    };
    const Case cases[] = {
        {20, {1, 6, 11, 16, 21}}, {10, {1, 3, 6, 8, 11}}, {5, {1, 2, 3, 4, 6}},
        {3, {1, 1, 2, 3, 4}},     {2, {1, 1, 2, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileColumnNodes(c.layers + 1), c.nodes) << c.layers << " layers";
}

// How a file can fail to be a finished result, and what the reader must say about each.
struct BrokenFile {
    const char* name;
    std::string (*make)(const std::string& finished);
    ResultReadErrorKind kind;
    const char* says;
};

std::string ReplaceFirst(std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
}

const BrokenFile kBrokenFiles[] = {
    {"head only", [](const std::string& f) { return FirstLines(f, 21); },
     ResultReadErrorKind::HeadOnly, "holds only the input echo: the run did not finish"},
    {"head and empty lines", [](const std::string& f) { return FirstLines(f, 21) + "\r\n\r\n"; },
     ResultReadErrorKind::HeadOnly, "the run did not finish"},
    {"cut inside the echo", [](const std::string& f) { return FirstLines(f, 9); },
     ResultReadErrorKind::Truncated, "inside the input echo"},
    {"cut inside the first label", [](const std::string& f) { return f.substr(0, 6); },
     ResultReadErrorKind::Truncated, "cut short"},
    {"cut between station rows", [](const std::string& f) { return FirstLines(f, 40); },
     ResultReadErrorKind::Truncated, "inside the station table"},
    {"cut inside a station row",
     [](const std::string& f) {
         return FirstLines(f, 40) + f.substr(FirstLines(f, 40).size(), 20);
     },
     ResultReadErrorKind::Truncated, "a part of line 41"},
    {"cut inside the exit rows", [](const std::string& f) { return FirstLines(f, 85); },
     ResultReadErrorKind::Truncated, "inside the exit condition"},
    {"cut before the average line", [](const std::string& f) { return FirstLines(f, 99); },
     ResultReadErrorKind::Truncated, "before the average temperature"},
    // "286." would read as a plausible 286 if the missing line end were not noticed.
    {"cut inside the average value", [](const std::string& f) { return f.substr(0, f.size() - 4); },
     ResultReadErrorKind::Truncated, "a part of line 101"},
    {"empty", [](const std::string&) { return std::string(); }, ResultReadErrorKind::NotResultFile,
     "empty"},
    {"unrelated text",
     [](const std::string&) { return std::string("Dear colleague,\r\nthe die is ready.\r\n"); },
     ResultReadErrorKind::NotResultFile, "not a result file"},
    {"unrelated text without line end", [](const std::string&) { return std::string("hello"); },
     ResultReadErrorKind::NotResultFile, "not a result file"},
    {"binary bytes",
     [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); },
     ResultReadErrorKind::NotResultFile, "not a result file"},
    {"echo line replaced",
     [](const std::string& f) { return ReplaceFirst(f, "Density", "Dentist"); },
     ResultReadErrorKind::NotResultFile, "line 12 should echo the input \"Density\""},
    {"echo value not a number",
     [](const std::string& f) { return ReplaceFirst(f, "0.960", "heavy"); },
     ResultReadErrorKind::NotResultFile, "Line 12 echoes \"heavy\""},
    {"letter in a station row",
     [](const std::string& f) {
         const std::string head = FirstLines(f, 21);
         return head + ReplaceFirst(f.substr(head.size()), "285.0", "28x.0");
     },
     ResultReadErrorKind::Malformed, "line 22"},
    {"missing station row",
     [](const std::string& f) { return FirstLines(f, 30) + f.substr(FirstLines(f, 31).size()); },
     ResultReadErrorKind::Malformed, "51 stations"},
    {"exit row out of order",
     [](const std::string& f) { return ReplaceFirst(f, "\r\n  2 ", "\r\n  3 "); },
     ResultReadErrorKind::Malformed, "node 2 should come next"},
    {"last station row from another run",
     [](const std::string& f) {
         const std::string head = FirstLines(f, 71);
         std::string row = f.substr(head.size(), FirstLines(f, 72).size() - head.size());
         row[9] = row[9] == '9' ? '8' : '9'; // a digit of T0
         return head + row + f.substr(FirstLines(f, 72).size());
     },
     ResultReadErrorKind::Malformed, "mixes two runs"},
    {"text after the average line", [](const std::string& f) { return f + "more\r\n"; },
     ResultReadErrorKind::Malformed, "nothing should follow"},
};

TEST_F(ResultReaderFile, BrokenFilesGiveTheirOwnError) {
    RunDefault('.');
    const std::string finished = ReadBytes(result());
    ASSERT_EQ(std::count(finished.begin(), finished.end(), '\n'), 101);
    ASSERT_NO_THROW(ParseResultFile(finished));

    for (const BrokenFile& broken : kBrokenFiles) {
        SCOPED_TRACE(broken.name);
        const fs::path path = temp_.path() / "broken.txt";
        WriteBytes(path, broken.make(finished));
        try {
            ReadResultFile(path.string());
            ADD_FAILURE() << "read without error";
        } catch (const ResultReadError& error) {
            EXPECT_EQ(error.kind(), broken.kind) << error.what();
            EXPECT_NE(std::string(error.what()).find(broken.says), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(ResultReaderFile, MissingFileAndDirectoryCannotBeOpened) {
    for (const fs::path& path : {temp_.path() / "absent.txt", temp_.path()}) {
        try {
            ReadResultFile(path.string());
            ADD_FAILURE() << path << " read without error";
        } catch (const ResultReadError& error) {
            EXPECT_EQ(error.kind(), ResultReadErrorKind::CannotOpen) << error.what();
        }
    }
}

} // namespace
} // namespace quorvane
