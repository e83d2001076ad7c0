#include "cli/batch/Shard.h"

#include "tests/support/StudyCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::CaseWritingTo;

CaseList Study(int count) {
    std::vector<StudyCase> cases;
    for (int row = 1; row <= count; ++row)
        cases.push_back(CaseWritingTo(row, "r" + std::to_string(row) + ".txt"));
    return CaseList(cases);
}

std::vector<int> RowsOf(const CaseSource& cases) {
    std::vector<int> rows;
    for (std::size_t k = 0; k < cases.size(); ++k)
        rows.push_back(cases.at(k).row);
    return rows;
}

TEST(ShardCases, TakeEveryNthCaseFromK) {
    const CaseList whole = Study(10);
    struct Row {
        Shard shard;
        std::vector<int> rows;
    };
    const std::vector<Row> table = {
        {{1, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{1, 3}, {1, 4, 7, 10}},
        {{2, 3}, {2, 5, 8}},
        {{3, 3}, {3, 6, 9}},
        {{10, 10}, {10}},
        {{4, 12}, {4}},
        {{11, 12}, {}}, // more shards than cases: some have nothing to do
    };
    for (const Row& row : table) {
        const ShardCases shard(whole, row.shard);
        EXPECT_EQ(RowsOf(shard), row.rows) << row.shard.index << "/" << row.shard.count;
    }
    // A case keeps the file name it has in the whole study.
    EXPECT_EQ(ShardCases(whole, {2, 3}).at(1).texts[static_cast<std::size_t>(Field::SaveFileName)],
              "r5.txt");
}

TEST(ShardCases, AllShardsTogetherRunEachCaseOnce) {
    const CaseList whole = Study(23);
    for (std::size_t n : {1u, 2u, 5u, 23u, 40u}) {
        std::vector<int> seen(24, 0);
        for (std::size_t k = 1; k <= n; ++k)
            for (int row : RowsOf(ShardCases(whole, {k, n})))
                ++seen[static_cast<std::size_t>(row)];
        EXPECT_EQ(std::vector<int>(seen.begin() + 1, seen.end()), std::vector<int>(23, 1)) << n;
    }
}

TEST(ParseShard, ReadsKOfN) {
    const Shard shard = ParseShard("3/8");
    EXPECT_EQ(shard.index, 3u);
    EXPECT_EQ(shard.count, 8u);
    for (const char* bad :
         {"", "3", "3/", "/8", "0/8", "9/8", "3/0", "-1/8", "3/8/2", "a/b", " 3/8", "1/1000001"}) {
        EXPECT_THROW(ParseShard(bad), CasesError) << bad;
    }
}

} // namespace
} // namespace quorvane::batch
