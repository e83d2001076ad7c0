#include "core/ResultFile.h"

#include "core/RunSequence.h"
#include "support/TempDir.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(std::string::npos, end) << "a line without CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

using testing::DefaultInputs;

using testing::ReadBytes;

class InTempDir : public ::testing::Test {
protected:
    testing::TempDir temp_;
    const fs::path& dir_ = temp_.path();
};

#define DEG "\x81\x8E"

const char* const kDefaultHead[] = {
    "Slit Width                        (cm) =  138.16",
    "Slit Opening                      (cm) =  0.32",
    "Slit Height                       (cm) =  50.0",
    "Flow Rate                      (cm3/s) =  103.00",
    "Number of Layers                       =  20",
    "Number of Height Division              =  50",
    "Sutterby Model Para. (\x83\xC5o)             =  13.800",
    "Sutterby Model Para. (A)               =  0.420",
    "Sutterby Model Para. (B)               =  0.300",
    "Shift Factor Para. (AA)                =  10370.0",
    "Shift Factor Para. (BB)                =  -18.580",
    "Density                        (g/cm3) =  0.960",
    "Specific Heat               (cal/g." DEG ") =  0.680",
    "Thermal Conductivity     (cal/s.cm." DEG ") =  0.000520",
    "Wall Temperature -1               (" DEG ") =  290.0",
    "Wall Temperature -2               (" DEG ") =  280.0",
    "Initial Temperature               (" DEG ") =  285.0",
    "",
    "",
    "   Z    T0    T25   T50   T75   T100   V0    V25   V50   V75   V100  PRESS",
    "  (cm) (" DEG ")                          (cm/s)                        (kgf/cm2)",
};

TEST(FormatInputEcho, DefaultHeadIsByteExact) {
    const std::string head = FormatInputEcho(DefaultInputs(), '.');
    std::string expected;
    for (const char* line : kDefaultHead)
        expected += std::string(line) + "\r\n";
    EXPECT_EQ(expected, head);
    const auto lines = SplitLines(head);
    ASSERT_EQ(21u, lines.size());
    for (int k = 0; k < 17; ++k) {
        // Every label is 42 bytes with "=" in column 40, so every value starts in column 43.
        EXPECT_EQ('=', lines[k][39]) << "line " << k + 1;
        EXPECT_EQ("  ", lines[k].substr(40, 2)) << "line " << k + 1;
        EXPECT_NE(' ', lines[k][42]) << "line " << k + 1;
    }
    EXPECT_EQ(74u, lines[19].size());
    EXPECT_EQ(76u, lines[20].size());
}

TEST(FormatInputEcho, ValuesFollowTheirOwnRules) {
    CalculationInputs in = DefaultInputs();
    in.LayerCount = 100;
    in.SlitWidth = 123456789.0; // more integer digits than precision 8: exponent layout
    in.SlitOpening = 0.125;
    const auto lines = SplitLines(FormatInputEcho(in, ','));
    EXPECT_EQ("Slit Width                        (cm) =  1,2345679E08", lines[0]);
    EXPECT_EQ("Slit Opening                      (cm) =  0,13", lines[1]);
    EXPECT_EQ("Number of Layers                       =  100", lines[4]);
    EXPECT_EQ("Shift Factor Para. (BB)                =  -18,580", lines[10]);
}

StationTable MadeUpTable(int nodes, int stations) {
    StationTable t(nodes, stations);
    for (int s = 1; s <= stations; ++s) {
        t.z(s) = s - 1;
        t.pressure(s) = stations - s;
        for (int i = 1; i <= nodes; ++i) {
            t.temperature(i, s) = 280 + i;
            t.velocity(i, s) = i == 1 || i == nodes ? 0.0 : 1.0 + 0.01 * i;
        }
    }
    return t;
}

TEST(FormatResultTables, StationRowsFillTheirColumns) {
    // Four layers, so the five columns are nodes 1 to 5.
    StationTable t(5, 3);
    const double temps[5] = {290.0, 288.0, 285.0, 282.0, 280.0};
    const double vels[5] = {0.0, 3.12, 4.05, 2.98, 0.0};
    for (int s = 1; s <= 3; ++s) {
        for (int i = 1; i <= 5; ++i) {
            t.temperature(i, s) = temps[i - 1];
            t.velocity(i, s) = vels[i - 1];
        }
    }
    t.z(1) = 12.5;
    t.pressure(1) = 35.7;
    t.z(2) = 0;
    t.pressure(2) = 1000; // written whole, pushing the row one column wider
    t.z(3) = 0;
    t.velocity(2, 3) = 100; // six characters in a five-column field
    t.pressure(3) = 0;
    const auto lines = SplitLines(FormatResultTables(t, 286.0, '.'));
    EXPECT_EQ(" 12.5  290.0 288.0 285.0 282.0 280.0   0.00  3.12  4.05  2.98  0.00   35.7",
              lines[0]);
    EXPECT_EQ(74u, lines[0].size());
    EXPECT_EQ(75u, lines[1].size());
    EXPECT_EQ("  0.0  290.0 288.0 285.0 282.0 280.0   0.00 100.00  4.05  2.98  0.00    0.0",
              lines[2]);
}

// Each heading of the column header ends inside the field of the number it heads, so the
// header reads right above the rows the program writes.
TEST(FormatResultTables, HeadingsEndInsideTheirColumns) {
    const std::string header = SplitLines(FormatInputEcho(DefaultInputs(), '.'))[19];
    const std::string row = SplitLines(FormatResultTables(MadeUpTable(21, 2), 0, '.'))[0];
    ASSERT_EQ(74u, row.size());
    std::size_t at = 0;
    for (const char* heading :
         {"Z", "T0", "T25", "T50", "T75", "T100", "V0", "V25", "V50", "V75", "V100", "PRESS"}) {
        const std::size_t start = header.find(heading, at);
        ASSERT_NE(std::string::npos, start) << heading;
        const std::size_t last = start + std::strlen(heading) - 1;
        // The number under it: its last byte is the first non-blank followed by a blank or the
        // end, scanning from the heading's first column.
        std::size_t numberEnd = row.find_first_not_of(' ', at);
        numberEnd = row.find(' ', numberEnd);
        if (numberEnd == std::string::npos)
            numberEnd = row.size();
        EXPECT_LT(last, numberEnd) << heading << " ends after its number";
        EXPECT_GE(last + 5, numberEnd) << heading << " ends before its number starts";
        at = numberEnd;
    }
}

TEST(FormatResultTables, ExitSectionAndAverageLine) {
    StationTable t = MadeUpTable(5, 2);
    const double v[5] = {0, 1, 3, 1, 0};
    const double temp[5] = {290, 288, 286, 284, 280};
    for (int i = 1; i <= 5; ++i) {
        t.velocity(i, 2) = v[i - 1];
        t.temperature(i, 2) = temp[i - 1];
    }
    const double average = FlowAveragedTemperature(t);
    EXPECT_EQ(286.0, average);
    const auto lines = SplitLines(FormatResultTables(t, average, '.'));
    ASSERT_EQ(2u + 5u + 5u + 3u, lines.size());
    EXPECT_EQ("", lines[2]);
    EXPECT_EQ("", lines[3]);
    EXPECT_EQ(" [EXIT CONDITION]", lines[4]);
    EXPECT_EQ("         Temperature        Velocity", lines[5]);
    EXPECT_EQ("           (" DEG ")              (cm/s)", lines[6]);
    EXPECT_EQ("  1        290.0              0.00", lines[7]);
    EXPECT_EQ("  3        286.0              3.00", lines[9]);
    EXPECT_EQ(34u, lines[7].size());
    EXPECT_EQ("", lines[12]);
    EXPECT_EQ("", lines[13]);
    EXPECT_EQ("Average Temperature (" DEG ")        = 286.0", lines[14]);

    StationTable three(3, 1);
    const double v3[3] = {1, 2, 3}, t3[3] = {10, 20, 30};
    for (int i = 1; i <= 3; ++i) {
        three.velocity(i, 1) = v3[i - 1];
        three.temperature(i, 1) = t3[i - 1];
    }
    EXPECT_EQ(22.5, FlowAveragedTemperature(three));
    const auto last = SplitLines(FormatResultTables(three, 22.5, '.')).back();
    EXPECT_EQ("Average Temperature (" DEG ")        =  22.5", last);
}

TEST(FormatResultTables, NodeNumbersAndProfileNodesForSmallAndLargeGrids) {
    // Two layers: nodes 1, 1, 2, 2, 3 under the five columns.
    StationTable two = MadeUpTable(3, 1);
    const auto row = SplitLines(FormatResultTables(two, 0, '.'))[0];
    EXPECT_EQ("  0.0  281.0 281.0 282.0 282.0 283.0   0.00  0.00  1.02  1.02  0.00    0.0", row);

    StationTable big = MadeUpTable(101, 1);
    const auto lines = SplitLines(FormatResultTables(big, 0, ','));
    EXPECT_EQ(" 21        301,0              1,21", lines[5 + 21]);
    EXPECT_EQ("101        381,0              0,00", lines[5 + 101]);
    // 101 nodes: columns at nodes 1, 26, 51, 76, 101.
    EXPECT_EQ("  0,0  281,0 306,0 331,0 356,0 381,0   0,00  1,26  1,51  1,76  0,00    0,0",
              lines[0]);
}

TEST_F(InTempDir, HeadReplacesAnOlderFileAndBodyFollowsThroughTheSameFile) {
    CalculationInputs in = DefaultInputs();
    in.SaveFileName = (dir_ / "out.txt").string();
    testing::WriteBytes(in.SaveFileName, std::string(10000, 'x'));
    std::string reason;
    std::optional<OutputFile> file = WriteInputEcho(in, '.', reason);
    ASSERT_TRUE(file) << reason;
    EXPECT_EQ(FormatInputEcho(in, '.'), ReadBytes(in.SaveFileName));

    const StationTable t = MadeUpTable(3, 2);
    WriteResultTables(*file, t, 1.0, '.');
    EXPECT_FALSE(file->isOpen());
    EXPECT_EQ(FormatInputEcho(in, '.') + FormatResultTables(t, 1.0, '.'),
              ReadBytes(in.SaveFileName));
}

TEST_F(InTempDir, FilesThatCannotBeCreatedSayWhy) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(dir_ / "no-such-dir" / "out.txt").string(), "No such file or directory"},
        {dir_.string(), "it is a directory"},
        {(dir_ / "a").string() + std::string(1, '\0') + "b", "the file name holds a NUL byte"},
        // Refused at once: opening a FIFO for writing would wait for a reader forever.
        {fifo, "it is a FIFO, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        CalculationInputs in = DefaultInputs();
        in.SaveFileName = c.path;
        std::string reason;
        EXPECT_FALSE(WriteInputEcho(in, '.', reason)) << c.path;
        EXPECT_EQ(c.reason, reason) << c.path;
    }
    EXPECT_FALSE(fs::exists(dir_ / "a"));
}

// Two runs writing one file used to leave one run's head followed by both bodies. The file is
// now taken by the first run until its body is written; the second is refused, also when it
// names the file by another name (a hard link), and the first run's file is whole.
TEST_F(InTempDir, MendedSecondRunCannotTakeAFileBeingWritten) {
    CalculationInputs first = DefaultInputs();
    first.SaveFileName = (dir_ / "shared.txt").string();
    std::string reason;
    std::optional<OutputFile> firstFile = WriteInputEcho(first, '.', reason);
    ASSERT_TRUE(firstFile) << reason;
    const std::string link = (dir_ / "link.txt").string();
    fs::create_hard_link(first.SaveFileName, link);

    for (const std::string& name : {first.SaveFileName, link}) {
        CalculationInputs second = DefaultInputs();
        second.SaveFileName = name;
        second.FlowRate = 50;
        EXPECT_FALSE(WriteInputEcho(second, '.', reason)) << name;
        EXPECT_EQ("another run is writing it", reason);
        const RunOutcome outcome = RunValidated(second, '.');
        EXPECT_EQ(RunStatus::FileNotCreated, outcome.status);
        EXPECT_EQ("File can not open!", outcome.message);
        EXPECT_EQ(name + ": another run is writing it", outcome.detail);
    }
    const StationTable t = MadeUpTable(3, 2);
    WriteResultTables(*firstFile, t, 1.0, '.');
    EXPECT_EQ(FormatInputEcho(first, '.') + FormatResultTables(t, 1.0, '.'), ReadBytes(link));

    // Once the first run has closed its file, the next run may replace it.
    CalculationInputs next = DefaultInputs();
    next.SaveFileName = link;
    EXPECT_TRUE(WriteInputEcho(next, '.', reason)) << reason;
}

// The body used to be appended by opening the name again after the march, so a name that had
// meanwhile become a symbolic link sent the body into the link's target. It now goes to the
// file the head went to, whatever the name points to later.
TEST_F(InTempDir, MendedBodyGoesToTheFileTheHeadWentTo) {
    CalculationInputs in = DefaultInputs();
    in.SaveFileName = (dir_ / "out.txt").string();
    const std::string other = (dir_ / "other.txt").string();
    testing::WriteBytes(other, "keep me\n");
    std::string reason;
    std::optional<OutputFile> file = WriteInputEcho(in, '.', reason);
    ASSERT_TRUE(file) << reason;
    const std::string moved = (dir_ / "moved.txt").string();
    fs::rename(in.SaveFileName, moved);
    fs::create_symlink(other, in.SaveFileName);

    const StationTable t = MadeUpTable(3, 2);
    WriteResultTables(*file, t, 1.0, '.');
    EXPECT_EQ("keep me\n", ReadBytes(other));
    EXPECT_EQ(FormatInputEcho(in, '.') + FormatResultTables(t, 1.0, '.'), ReadBytes(moved));
}

TEST_F(InTempDir, RunsEndWithTheirStatus) {
    const std::string path = (dir_ / "run.txt").string();
    struct Case {
        const char* description;
        Field field;
        std::string text;
        RunStatus status;
        const char* message;
    } cases[] = {
        {"finished", Field::SaveFileName, path, RunStatus::Finished, ""},
        {"rejected text", Field::SlitWidth, "1,5", RunStatus::Rejected,
         "Input value is not correct!"},
        {"rejected value", Field::Density, "0", RunStatus::Rejected,
         "Value of Density is not correct"},
        {"missing directory", Field::SaveFileName, (dir_ / "nope" / "x.txt").string(),
         RunStatus::FileNotCreated, "File can not open!"},
        {"device", Field::SaveFileName, "/dev/null", RunStatus::FileNotCreated,
         "File can not open!"},
        {"fault", Field::SutterbyB, "0", RunStatus::ArithmeticFault,
         "Invalid floating point operation while setting up the march"},
        {"no convergence", Field::SutterbyA, "2", RunStatus::NoConvergence,
         "Calculation did not converge at station 1"},
    };
    for (const Case& c : cases) {
        fs::remove(path);
        FieldTexts texts = DefaultFieldTexts('.');
        texts[static_cast<int>(Field::SaveFileName)] = path;
        texts[static_cast<int>(c.field)] = c.text;
        CalculationInputs in;
        const RunOutcome outcome = RunFromTexts(texts, '.', in);
        EXPECT_EQ(c.status, outcome.status) << c.description;
        EXPECT_EQ(c.message, outcome.message) << c.description;
        const std::string bytes = fs::exists(path) ? ReadBytes(path) : "";
        switch (c.status) {
        case RunStatus::Finished:
            EXPECT_EQ(101u, SplitLines(bytes).size());
            ASSERT_TRUE(outcome.table);
            EXPECT_NEAR(286.0, outcome.averageTemperature, 0.05);
            break;
        case RunStatus::ArithmeticFault:
        case RunStatus::NoConvergence:
            // The file keeps its head and nothing else.
            EXPECT_EQ(FormatInputEcho(in, '.'), bytes);
            EXPECT_FALSE(outcome.table);
            break;
        default:
            EXPECT_FALSE(fs::exists(path)) << c.description;
        }
    }
}

} // namespace
} // namespace quorvane
