#include "cli/common/ToolCommandLine.h"
#include "cli/batch/BatchOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quorvane::cli {
namespace {

TEST(EditDistance, CountsInsertionsDeletionsSubstitutionsAndSwaps) {
    const struct {
        const char* a;
        const char* b;
        std::size_t distance;
    } cases[] = {
        {"", "", 0},        {"law", "law", 0},
        {"law", "", 3},     {"", "law", 3},
        {"law", "lwa", 1},  {"law", "lag", 1},
        {"law", "claw", 1}, {"flow-rat", "flow-rate", 1},
        {"abc", "cba", 2},  {"kitten", "sitting", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(EditDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

TEST(NearestOption, SuggestsATypoOrTheOnlyOptionBegun) {
    const std::vector<std::string> known = {"--flow-rate", "--layers", "--law",   "--samples",
                                            "--seed",      "--shard",  "--shift", "--summary",
                                            "--output",    "--help"};
    const struct {
        const char* typed;
        const char* nearest; // "" for none
    } cases[] = {
        {"--flow-rat", "--flow-rate"},
        {"--flowrate", "--flow-rate"},
        {"--flow", "--flow-rate"},
        {"--lwa", "--law"},
        {"--smaples", "--samples"},
        {"--outptu", "--output"},
        {"--layer", "--layers"},
        // Begins two options: the nearer by edits.
        {"--sh", ""},
        {"--shi", "--shift"},
        // Too far from everything to be a typo.
        {"--zzzzzz", ""},
        {"--colour", ""},
        {"--x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestOption(c.typed, known), c.nearest) << c.typed;
}

// The batch tool's command line: an unknown option, or an option whose value is missing, is
// told by its own name, whatever follows it.
TEST(ToolCommandLine, NamesTheUnknownOptionOrTheOneMissingItsValue) {
    const struct {
        std::vector<std::string> args;
        const char* first; // the first line of the error
    } cases[] = {
        {{"--flow-rat", "120"},
         "quorvane-batch: unknown option --flow-rat; did you mean --flow-rate?"},
        {{"--flow-rat=120"},
         "quorvane-batch: unknown option --flow-rat; did you mean --flow-rate?"},
        {{"-o", "a.txt", "--sumary", "s.csv"},
         "quorvane-batch: unknown option --sumary; did you mean --summary?"},
        {{"--frobnicate"}, "quorvane-batch: unknown option --frobnicate"},
        {{"-z"}, "quorvane-batch: unknown option -z"},
        {{"--flow-rate", "-o", "a.txt"},
         "quorvane-batch: --flow-rate needs a value, but -o follows it"},
        {{"--flow-rate", "--layers", "4"},
         "quorvane-batch: --flow-rate needs a value, but --layers follows it"},
        {{"-o", "--summary=s.csv"},
         "quorvane-batch: --output needs a value, but --summary=s.csv "
         "follows it"},
        {{"--layers", "4", "--flow-rate"}, "quorvane-batch: --flow-rate needs a value"},
        // An unknown option after "--" is a positional word, which the tool takes none of.
        {{"--", "--flow-rat"}, "quorvane-batch: unexpected argument --flow-rat"},
        {{"120", "--layers", "4", "130"}, "quorvane-batch: unexpected arguments 120 130"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"quorvane-batch"};
        for (const std::string& arg : c.args)
            argv.push_back(arg.c_str());
        std::ostringstream out, err;
        const batch::ParsedCommandLine parsed =
            batch::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), '.', out, err);
        EXPECT_FALSE(parsed.request.has_value()) << c.args[0];
        EXPECT_EQ(parsed.exitStatus, 2) << c.args[0];
        EXPECT_EQ(err.str(), std::string(c.first) + "\nRun with --help for the options.\n");
    }
}

// Values that look like options to a careless reader are values.
TEST(ToolCommandLine, TakesValuesThatStartWithAMinus) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--shift-bb", "-18.58"}, {"--shift-bb=-18.58"}, {"--wall-temperature-1", "-5"}}) {
        std::vector<const char*> argv = {"quorvane-batch"};
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        std::ostringstream out, err;
        const batch::ParsedCommandLine parsed =
            batch::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), '.', out, err);
        EXPECT_TRUE(parsed.request.has_value()) << args[0] << err.str();
    }
}

} // namespace
} // namespace quorvane::cli
