// A single run watched station by station: its progress in order, and a stop between two
// stations that leaves no result file behind.

#include "core/MarchWatch.h"
#include "core/GeometryRun.h"
#include "core/RunSequence.h"
#include "support/TempDir.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

using testing::DefaultInputs;
using testing::TempDir;

// Both marches: the slit's own, and the gap solver's for a tube.
const std::vector<std::string> kGeometries = {"slit", "tube"};

TEST(MarchWatch, EveryStationIsToldOnceInOrderWithTheStationCount) {
    for (const std::string& geometry : kGeometries) {
        CalculationInputs in = DefaultInputs();
        in.Geometry = geometry;
        in.HeightDivisionCount = 12;
        std::vector<std::pair<int, int>> told;
        MarchWatch watch;
        watch.station = [&](int station, int stations) { told.emplace_back(station, stations); };
        const MarchResult watched = SolveRunFlow(in, {}, watch);
        ASSERT_EQ(told.size(), 13u) << geometry;
        for (int k = 0; k < 13; ++k)
            EXPECT_EQ(told[static_cast<std::size_t>(k)], std::make_pair(k + 1, 13)) << geometry;
        // Watching changes nothing in the result.
        EXPECT_EQ(watched.table->pressure(1), SolveRunFlow(in).table->pressure(1)) << geometry;
    }
}

TEST(MarchWatch, AStopBetweenStationsEndsTheRunAndRemovesItsHeadOnlyFile) {
    for (const std::string& geometry : kGeometries) {
        TempDir dir;
        CalculationInputs in = DefaultInputs();
        in.Geometry = geometry;
        in.SaveFileName = dir / "r.txt";
        CancelToken token;
        int last = 0;
        MarchWatch watch;
        watch.cancel = &token;
        watch.station = [&](int station, int) {
            last = station;
            if (station == 5)
                token.cancel();
        };
        EXPECT_THROW(RunValidated(in, '.', {}, watch), JobCancelled) << geometry;
        EXPECT_EQ(last, 5) << geometry;
        EXPECT_FALSE(std::filesystem::exists(in.SaveFileName)) << geometry;
    }
}

} // namespace
} // namespace quorvane
