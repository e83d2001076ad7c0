// The batch tool with each geometry: runs, the options that do not fit a geometry, a study
// that sweeps the radius, and the slit whose bytes stay the desktop program's.

#include "core/ResultReader.h"
#include "core/SummaryColumns.h"
#include "core/base/Csv.h"
#include "support/TempDir.h"
#include "tests/support/BatchTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::ReadBytes;
using quorvane::testing::RunTool;
using quorvane::testing::TempDir;
using quorvane::testing::ToolResult;

struct ToolCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* firstLine; // of the result file, or a part of the error when status != 0
};

class GeometryTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(GeometryTool, RunsOrSaysWhyNot) {
    const ToolCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "r.txt"});
    const ToolResult run = RunTool(dir, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status != 0) {
        EXPECT_NE(run.err.find(c.firstLine), std::string::npos) << run.err;
        return;
    }
    const std::string bytes = ReadBytes(dir / "r.txt");
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.firstLine);
    const ResultContents read = ParseResultFile(bytes);
    EXPECT_EQ(read.stationCount(), read.inputs.HeightDivisionCount + 1);
    EXPECT_NE(run.out.find("r.txt: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    EachGeometry, GeometryTool,
    ::testing::Values(
        ToolCase{"Slit", {}, 0, "Slit Width                        (cm) =  138.16"},
        ToolCase{"SlitNamed",
                 {"--geometry", "slit"},
                 0,
                 "Slit Width                        (cm) =  138.16"},
        ToolCase{"TaperedSlit",
                 {"--geometry", "tapered-slit", "--slit-opening-outlet", "0.25"},
                 0,
                 "Geometry                               =  tapered-slit"},
        ToolCase{"Tube",
                 {"--geometry", "tube", "--radius", "0.7", "--length", "20", "--wall-temperature",
                  "280"},
                 0,
                 "Geometry                               =  tube"},
        ToolCase{"Annulus",
                 {"--geometry", "annulus", "--inner-radius", "1", "--outer-radius", "1.4",
                  "--length", "30", "--wall-temperature-1", "285", "--wall-temperature-2", "295"},
                 0,
                 "Geometry                               =  annulus"},
        ToolCase{"TubeWithWallOne",
                 {"--geometry", "tube", "--wall-temperature-1", "280"},
                 2,
                 "a tube has one wall, round its axis: give its temperature with "
                 "--wall-temperature"},
        ToolCase{"TubeWithWallTwo",
                 {"--geometry", "tube", "--wall-temperature-2", "280"},
                 2,
                 "a tube has one wall"},
        ToolCase{"SlitWithTheTubesWall",
                 {"--wall-temperature", "280"},
                 2,
                 "--wall-temperature is a tube's one wall; a slit has two walls"},
        ToolCase{"AnnulusWithTheTubesWall",
                 {"--geometry", "annulus", "--wall-temperature", "280"},
                 2,
                 "an annulus has two walls"},
        ToolCase{"UnknownGeometry",
                 {"--geometry", "cone"},
                 2,
                 "--geometry must be slit, tapered-slit, tube or annulus, not \"cone\""},
        ToolCase{
            "SteepTaper",
            {"--geometry", "tapered-slit", "--slit-opening", "0.3", "--slit-opening-outlet", "30"},
            2,
            "Taper is too steep: its half-angle is above 10 degrees"},
        ToolCase{"AnnulusCrossed",
                 {"--geometry", "annulus", "--inner-radius", "2", "--outer-radius", "1"},
                 2,
                 "Inner Radius must be below Outer Radius"},
        ToolCase{"TubeWithoutRadius",
                 {"--geometry", "tube", "--radius", "0"},
                 2,
                 "Value of Radius is not correct"}),
    [](const auto& param) { return std::string(param.param.name); });

// A study sweeps the radius; each line of its summary holds the tube's apparent wall shear
// rate 4 Q / (pi R^3) and residence time pi R^2 L / Q.
TEST(GeometryTool, SweepOfTheRadiusSummarisesEachTube) {
    TempDir dir;
    const ToolResult run = RunTool(dir, {"--geometry", "tube", "--length", "20", "--sweep",
                                         "radius=0.5:1.0:3", "--summary", "s.csv", "-o", "t.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<CsvRecord> rows = ParseCsv(ReadBytes(dir / "s.csv"));
    ASSERT_EQ(rows.size(), 4u);
    const auto column = [&](std::string_view name) {
        for (std::size_t i = 0; i < rows[0].fields.size(); ++i)
            if (rows[0].fields[i] == name)
                return i;
        ADD_FAILURE() << "no column " << name;
        return std::size_t{0};
    };
    const double q = 103.0;
    for (std::size_t r = 1; r <= 3; ++r) {
        const double radius = 0.5 + 0.25 * static_cast<double>(r - 1);
        EXPECT_EQ(rows[r].fields[column("status")], "finished");
        EXPECT_EQ(std::stod(rows[r].fields[column("radius")]), radius);
        const double apparent = 4 * q / (std::numbers::pi * radius * radius * radius);
        const double residence = std::numbers::pi * radius * radius * 20 / q;
        EXPECT_NEAR(std::stod(rows[r].fields[column("apparent_wall_shear_rate_1_s")]), apparent,
                    1e-9 * apparent);
        EXPECT_NEAR(std::stod(rows[r].fields[column("residence_time_s")]), residence,
                    1e-9 * residence);
        EXPECT_EQ(rows[r].fields[column("wall_1_shear_rate_inlet_1_s")], ""); // the axis
        EXPECT_NE(rows[r].fields[column("wall_2_shear_rate_inlet_1_s")], "");
    }
}

} // namespace
} // namespace quorvane::batch
