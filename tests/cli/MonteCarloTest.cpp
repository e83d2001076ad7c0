#include "cli/batch/MonteCarlo.h"

#include "cli/batch/Shard.h"
#include "core/StudyStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

std::string TextOf(const StudyCase& study, Field field) {
    return study.texts[static_cast<std::size_t>(field)];
}

MonteCarloCases Draws(std::vector<std::string> vary, std::size_t samples, std::uint64_t seed,
                      char separator = '.') {
    std::vector<Variation> variations;
    for (const std::string& text : vary)
        variations.push_back(ParseVariation(text, separator));
    return MonteCarloCases(variations, samples, seed, DefaultFieldTexts(separator), separator);
}

std::vector<double> Values(const CaseSource& cases, Field field) {
    std::vector<double> values;
    for (std::size_t k = 0; k < cases.size(); ++k)
        values.push_back(*ParseReal(TextOf(cases.at(k), field), '.'));
    return values;
}

// The draws are part of a study's definition: a study rerun on another machine, with another
// compiler or standard library, must draw these same numbers.
TEST(CaseDraws, AreTheSameEverywhere) {
    CaseDraws draws(1, 1);
    EXPECT_EQ(draws.Uniform(), 0x1.157a43f3e53b4p-2);
    EXPECT_EQ(draws.StandardNormal(), -0x1.340b1a63687cep-1);
    CaseDraws other(20260101, 999999);
    EXPECT_EQ(other.Uniform(), 0x1.06e9ec7eebbfp-1);
    EXPECT_EQ(other.StandardNormal(), 0x1.931e2b9e83a24p+0);
}

TEST(CaseDraws, FollowTheirDistributions) {
    // 20000 draws: the sample mean lies within 4 standard errors of the true one.
    constexpr int kDraws = 20000;
    const struct {
        Distribution distribution;
        double mean;
        double sd;
    } table[] = {
        {{DistributionKind::Normal, 103, 5}, 103, 5},
        {{DistributionKind::Uniform, 0.3, 0.34}, 0.32, 0.04 / std::sqrt(12.0)},
        // exp(N(ln 2, ln 1.5)): mean 2 exp(s^2/2), variance (exp(s^2) - 1) mean^2.
        {{DistributionKind::LogNormal, 2, 1.5},
         2 * std::exp(std::pow(std::log(1.5), 2) / 2),
         2 * std::exp(std::pow(std::log(1.5), 2) / 2) *
             std::sqrt(std::exp(std::pow(std::log(1.5), 2)) - 1)},
    };
    for (const auto& row : table) {
        std::vector<double> values;
        for (int i = 1; i <= kDraws; ++i) {
            CaseDraws draws(7, static_cast<std::uint64_t>(i));
            values.push_back(row.distribution.Draw(draws));
        }
        const Description d = Describe(values);
        EXPECT_NEAR(d.mean, row.mean, 4 * row.sd / std::sqrt(kDraws)) << row.mean;
        EXPECT_NEAR(d.standardDeviation, row.sd, 0.03 * row.sd) << row.mean;
        if (row.distribution.kind == DistributionKind::Uniform) {
            EXPECT_GE(d.p5, 0.3);
            EXPECT_NEAR(d.p50, 0.32, 0.001);
        }
        if (row.distribution.kind == DistributionKind::LogNormal) {
            EXPECT_NEAR(d.p50, 2.0, 0.03); // the median
        }
    }
}

TEST(MonteCarloCases, EachCaseDrawsFromItsOwnSeedAndRow) {
    const MonteCarloCases study =
        Draws({"flow-rate=normal:103:5", "slit-opening=uniform:0.3:0.34"}, 12, 42);
    ASSERT_EQ(study.size(), 12u);
    // Made again, in another order, in another object: the same texts.
    const MonteCarloCases again =
        Draws({"flow-rate=normal:103:5", "slit-opening=uniform:0.3:0.34"}, 12, 42);
    for (std::size_t k = 12; k-- > 0;) {
        EXPECT_EQ(again.at(k).texts, study.at(k).texts) << k;
        EXPECT_EQ(study.at(k).row, static_cast<int>(k) + 1);
    }
    EXPECT_EQ(TextOf(study.at(11), Field::SaveFileName), "result_012.txt");
    // Another seed, other draws; the untouched fields keep their texts.
    const MonteCarloCases other =
        Draws({"flow-rate=normal:103:5", "slit-opening=uniform:0.3:0.34"}, 12, 43);
    EXPECT_NE(TextOf(other.at(0), Field::FlowRate), TextOf(study.at(0), Field::FlowRate));
    EXPECT_EQ(TextOf(study.at(0), Field::Density), "0.96");
    // The texts read back as the drawn doubles.
    for (double v : Values(study, Field::SlitOpening)) {
        EXPECT_GE(v, 0.3);
        EXPECT_LT(v, 0.34);
    }
}

TEST(MonteCarloCases, ShardsDrawTheCasesOfTheWholeStudy) {
    const MonteCarloCases whole = Draws({"initial-temperature=normal:285:3"}, 10, 5);
    for (std::size_t k = 1; k <= 3; ++k) {
        const MonteCarloCases mine = Draws({"initial-temperature=normal:285:3"}, 10, 5);
        const ShardCases shard(mine, {k, 3});
        for (std::size_t j = 0; j < shard.size(); ++j) {
            const StudyCase one = shard.at(j);
            EXPECT_EQ(one.texts, whole.at(static_cast<std::size_t>(one.row) - 1).texts);
        }
    }
}

TEST(MonteCarloCases, DrawsAreWrittenWithTheDecimalSeparator) {
    const MonteCarloCases study = Draws({"density=uniform:0,9:1,0"}, 3, 1, ',');
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string text = TextOf(study.at(k), Field::Density);
        EXPECT_NE(text.find(','), std::string::npos) << text;
        EXPECT_TRUE(ParseReal(text, ',').has_value()) << text;
    }
}

TEST(ParseVariation, RefusesWhatCannotBeDrawn) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"flow-rate", "expected NAME="},
        {"flowrate=normal:1:2", "unknown option"},
        {"output=normal:1:2", "cannot be varied"},
        {"layers=uniform:10:20", "is a count"},
        {"flow-rate=gauss:1:2", "unknown distribution"},
        {"flow-rate=normal:1", "expected NAME="},
        {"flow-rate=normal:1:2:3", "expected NAME="},
        {"flow-rate=normal:a:2", "must be numbers"},
        {"flow-rate=normal:1:-2", "must not be negative"},
        {"flow-rate=uniform:2:1", "LO must not be above HI"},
        {"flow-rate=lognormal:0:2", "median must be above 0"},
        {"flow-rate=lognormal:1:0.5", "1 or more"},
        {"flow-rate=normal:1e300:1e300", ""}, // reaches 1.3e301 at most: accepted,
        {"flow-rate=normal:1e308:1e307", "exceed the largest number"},
        {"flow-rate=lognormal:1e300:1e10", "exceed the largest number"},
    };
    for (const auto& [text, part] : table) {
        if (part.empty()) {
            EXPECT_NO_THROW(ParseVariation(text, '.')) << text;
            continue;
        }
        try {
            ParseVariation(text, '.');
            ADD_FAILURE() << text << " accepted";
        } catch (const CasesError& error) {
            EXPECT_NE(std::string(error.what()).find(part), std::string::npos)
                << text << ": " << error.what();
        }
    }
    EXPECT_THROW(Draws({"density=normal:1:0", "density=normal:2:0"}, 3, 1), CasesError);
    EXPECT_THROW(Draws({"density=normal:1:0"}, 0, 1), CasesError);
    EXPECT_EQ(TextOf(Draws({"density=normal:0.5:0"}, 1, 1).at(0), Field::Density), "0.5");
}

} // namespace
} // namespace quorvane::batch
