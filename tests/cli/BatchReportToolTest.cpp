// --report of the built executable: what it refuses before the run, where it writes, and that
// it needs no display. What the PDF says, against the window's report, is tested with the
// windows (tests/app/ReportTests.cpp).

#include "support/TempDir.h"
#include "tests/support/BatchTool.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace quorvane::batch {
namespace {

using quorvane::testing::ReadBytes;
using quorvane::testing::RunShell;
using quorvane::testing::RunTool;
using quorvane::testing::ShellQuoted;
using quorvane::testing::TempDir;
using quorvane::testing::ToolResult;

bool LooksLikePdf(const std::string& bytes) {
    return bytes.starts_with("%PDF-") && bytes.find("%%EOF") != std::string::npos;
}

struct RefusedReport {
    const char* name;
    std::vector<std::string> args;
    std::string message; // a part of stderr
};

void PrintTo(const RefusedReport& c, std::ostream* os) {
    *os << c.name;
}

class RefusedReportTest : public ::testing::TestWithParam<RefusedReport> {};

// Refused with status 2 before any case runs: nothing is written but the material copied in.
TEST_P(RefusedReportTest, BeforeTheRun) {
    TempDir dir;
    std::filesystem::copy_file(std::filesystem::path(QUORVANE_MATERIALS_DIR) / "ps-cross-wlf.toml",
                               dir / "melt.toml");
    const ToolResult run = RunTool(dir, GetParam().args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"melt.toml"});
    EXPECT_EQ(ReadBytes(dir / "melt.toml"),
              ReadBytes(std::filesystem::path(QUORVANE_MATERIALS_DIR) / "ps-cross-wlf.toml"));
}

INSTANTIATE_TEST_SUITE_P(
    Report, RefusedReportTest,
    ::testing::Values(
        RefusedReport{"Sweep",
                      {"--sweep", "flow-rate=90:110:3", "-o", "s.txt", "--report", "r.pdf"},
                      "--report writes the report of a single case, not of a study"},
        RefusedReport{"Draws",
                      {"--vary", "flow-rate=normal:100:5", "--samples", "2", "--report", "r.pdf"},
                      "--report writes the report of a single case, not of a study"},
        RefusedReport{"GridCheck",
                      {"--grid-check", "--report", "r.pdf"},
                      "--report and --grid-check run apart"},
        RefusedReport{"UnitsWithoutAReport",
                      {"--report-units", "si-mpa"},
                      "--report-units needs --report FILE.pdf"},
        RefusedReport{"UnitsUnknown",
                      {"--report", "r.pdf", "--report-units", "si"},
                      "--report-units: expected program, si-mpa or si-bar, not \"si\""},
        RefusedReport{"TheResultFile",
                      {"-o", "run.txt", "--report", "./run.txt"},
                      "the result file run.txt is the report ./run.txt"},
        RefusedReport{"TheMaterialFile",
                      {"--material", "./melt.toml", "--report", "melt.toml"},
                      "the report melt.toml is the material file"}),
    quorvane::testing::CaseName());

// A case that does not finish has no report, and its own status is the tool's.
TEST(BatchReport, CaseThatDoesNotFinishWritesNone) {
    TempDir dir;
    const ToolResult run = RunTool(dir, {"--flow-rate", "-5", "--report", "r.pdf"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no report written: the case did not finish"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "r.pdf"));
}

// As every output: a FIFO is refused and left as it is, the result file still written; a
// symbolic link is followed and stays a link.
TEST(BatchReport, WrittenAsTheOtherOutputs) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.pdf").c_str(), 0600), 0);
    const ToolResult fifo = RunTool(dir, {"-o", "run.txt", "--report", "fifo.pdf"});
    EXPECT_EQ(fifo.status, 3) << fifo.err;
    EXPECT_NE(fifo.err.find("the report was not written: "), std::string::npos) << fifo.err;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.pdf"));
    EXPECT_TRUE(std::filesystem::exists(dir / "run.txt"));

    std::filesystem::create_directory(dir / "reports");
    std::filesystem::create_symlink("reports/kept.pdf", dir / "link.pdf");
    const ToolResult linked = RunTool(dir, {"-o", "run.txt", "--report", "link.pdf"});
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.pdf"));
    EXPECT_TRUE(LooksLikePdf(ReadBytes(dir / "reports/kept.pdf")));
}

// Qt is started on its offscreen platform for the report only, whatever the environment
// names: without a display, with a platform that needs one, the report is written and
// nothing from Qt reaches stderr; a run without --report never starts Qt at all.
TEST(BatchReport, NeedsNoDisplay) {
    TempDir dir;
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ";
    const ToolResult reported = RunShell(dir, noDisplay + "\"$Q\" -o run.txt --report run.pdf");
    EXPECT_EQ(reported.status, 0) << reported.err;
    EXPECT_EQ(reported.err, "");
    EXPECT_TRUE(LooksLikePdf(ReadBytes(dir / "run.pdf")));

    const ToolResult plain = RunShell(dir, noDisplay + "\"$Q\" -o plain.txt");
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err,
              ""); // Qt is in the report's module alone, loaded when a report is asked for.
    const ToolResult linked = RunShell(dir, "ldd \"$Q\"");
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(linked.out.find("libQt"), std::string::npos) << linked.out;
}

// A tool whose report module is missing says so, with status 3, after writing the result file.
TEST(BatchReport, MissingModuleIsTold) {
    TempDir dir;
    std::filesystem::create_directory(dir / "bin");
    std::filesystem::copy_file(QUORVANE_BATCH_EXECUTABLE, dir / "bin/quorvane-batch");
    const ToolResult run = RunShell(dir, "bin/quorvane-batch -o run.txt --report run.pdf");
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("the report was not written: the report module "
                           "quorvane-batch-report.so is not installed (looked in "),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "run.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "run.pdf"));
}

// With --solve-for the report is of the solution: its inlet pressure is the target.
TEST(BatchReport, OfAGoalSeekIsTheSolutions) {
    TempDir dir;
    const ToolResult run =
        RunTool(dir, {"--solve-for", "flow-rate", "--target", "inlet_pressure_kgf_cm2=80", "-o",
                      "solved.txt", "--report", "solved.pdf"});
    ASSERT_EQ(run.status, 0) << run.err;
    const ToolResult text = RunShell(dir, "pdftotext -layout solved.pdf -");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Report of solved.txt"), std::string::npos) << text.out;
    // The row of the file's own value, as the file prints it.
    const std::size_t row = text.out.find("Pressure at the inlet (kgf/cm2)");
    ASSERT_NE(row, std::string::npos) << text.out;
    const std::string line = text.out.substr(row, text.out.find('\n', row) - row);
    EXPECT_TRUE(line.ends_with(" 80.0")) << line;
}

} // namespace
} // namespace quorvane::batch
