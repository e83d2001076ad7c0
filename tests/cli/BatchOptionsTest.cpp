#include "cli/batch/BatchOptions.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

struct Parsed {
    ParsedCommandLine result;
    std::string out;
    std::string err;
};

Parsed Parse(std::vector<std::string> args, char separator = '.') {
    args.insert(args.begin(), "quorvane-batch");
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostringstream out, err;
    Parsed parsed{ParseCommandLine(static_cast<int>(argv.size()), argv.data(), separator, out, err),
                  "", ""};
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

std::string TextOf(const Parsed& parsed, Field field) {
    return parsed.result.request->texts[static_cast<std::size_t>(field)];
}

TEST(ParseCommandLine, NoOptionsGivesTheWindowDefaults) {
    for (const char separator : {'.', ','}) {
        const Parsed parsed = Parse({}, separator);
        ASSERT_TRUE(parsed.result.request.has_value());
        EXPECT_EQ(parsed.result.request->texts, DefaultFieldTexts(separator));
        EXPECT_EQ(parsed.result.request->jobs, 0u);
        EXPECT_TRUE(parsed.result.request->casesFile.empty());
    }
}

TEST(ParseCommandLine, EveryFieldHasItsOptionInBothForms) {
    for (const InputField& option : kInputFields) {
        const std::string name = "--" + std::string(option.option);
        // The geometry takes a name; a tube's one wall needs the tube.
        const std::string value = option.field == Field::Geometry ? "annulus" : "7";
        const bool tube = option.field == Field::WallTemperature;
        const std::vector<std::string> before =
            tube ? std::vector<std::string>{"--geometry", "tube"} : std::vector<std::string>{};
        std::vector<std::string> separateArgs = before;
        separateArgs.insert(separateArgs.end(), {name, value});
        std::vector<std::string> joinedArgs = before;
        joinedArgs.push_back(name + "=" + value);
        const Parsed separate = Parse(separateArgs);
        const Parsed joined = Parse(joinedArgs);
        ASSERT_TRUE(separate.result.request.has_value()) << name << separate.err;
        ASSERT_TRUE(joined.result.request.has_value()) << name << joined.err;
        FieldTexts expected = DefaultFieldTexts('.');
        if (tube)
            expected[static_cast<std::size_t>(Field::Geometry)] = "tube";
        expected[static_cast<std::size_t>(option.field)] = value;
        EXPECT_EQ(separate.result.request->texts, expected) << name;
        EXPECT_EQ(joined.result.request->texts, expected) << name;
    }
    EXPECT_EQ(TextOf(Parse({"-o", "x.txt"}), Field::SaveFileName), "x.txt");
}

// Values starting with a minus sign are values, not options, in either form.
TEST(ParseCommandLine, NegativeValuesAreTaken) {
    const std::vector<std::vector<std::string>> forms = {{"--shift-bb", "-18.0"},
                                                         {"--shift-bb=-18.0"},
                                                         {"--shift-bb", "-18.0", "-j", "2"},
                                                         {"-j2", "--shift-bb", "-18.0"}};
    for (const auto& args : forms) {
        const Parsed parsed = Parse(args);
        ASSERT_TRUE(parsed.result.request.has_value()) << args[0] << ": " << parsed.err;
        EXPECT_EQ(TextOf(parsed, Field::ShiftBB), "-18.0") << args[0];
    }
    EXPECT_EQ(TextOf(Parse({"--wall-temperature-1", "-10"}), Field::WallTemperature1), "-10");
    EXPECT_EQ(TextOf(Parse({"--layers", "-$14"}), Field::LayerCount), "-$14");
    EXPECT_EQ(TextOf(Parse({"--slit-width", "-.5e-3"}), Field::SlitWidth), "-.5e-3");
}

TEST(ParseCommandLine, StudyOptions) {
    const Parsed parsed =
        Parse({"--cases", "c.csv", "--summary", "s.csv", "-j", "3", "--flow-rate", "90"});
    ASSERT_TRUE(parsed.result.request.has_value()) << parsed.err;
    EXPECT_EQ(parsed.result.request->casesFile, "c.csv");
    EXPECT_EQ(parsed.result.request->summaryFile, "s.csv");
    EXPECT_EQ(parsed.result.request->jobs, 3u);
    EXPECT_EQ(TextOf(parsed, Field::FlowRate), "90");
    EXPECT_EQ(Parse({"--sweep", "flow-rate=1:2:3"}).result.request->sweep, "flow-rate=1:2:3");
}

TEST(ParseCommandLine, StudiesAtScale) {
    const Parsed draws =
        Parse({"--vary", "flow-rate=normal:103:5", "--vary", "density=uniform:0.9:1", "--samples",
               "500", "--seed", "18446744073709551615", "--shard", "3/8", "--resume"});
    ASSERT_TRUE(draws.result.request.has_value()) << draws.err;
    const BatchRequest& request = *draws.result.request;
    EXPECT_EQ(request.vary,
              (std::vector<std::string>{"flow-rate=normal:103:5", "density=uniform:0.9:1"}));
    EXPECT_EQ(request.samples, 500u);
    EXPECT_EQ(request.seed, 18446744073709551615u);
    ASSERT_TRUE(request.shard.has_value());
    EXPECT_EQ(request.shard->index, 3u);
    EXPECT_EQ(request.shard->count, 8u);
    EXPECT_TRUE(request.resume);
    EXPECT_TRUE(request.isStudy());
    EXPECT_EQ(Parse({"--vary", "x=normal:1:1", "--samples", "2"}).result.request->seed, 1u);
    const Parsed merge = Parse({"--merge-summaries", "all.csv", "1.csv", "2.csv"});
    EXPECT_EQ(merge.result.request->merge, (std::vector<std::string>{"all.csv", "1.csv", "2.csv"}));
}

// "--output=" used to be refused by the option parser in its own words; it is the option with
// an empty value, which the run refuses with the window's message.
TEST(ParseCommandLine, OptionWithAnEmptyValueAfterTheEqualsSign) {
    const Parsed parsed = Parse({"--output=", "--shift-bb=-18.0"});
    ASSERT_TRUE(parsed.result.request.has_value()) << parsed.err;
    EXPECT_EQ(TextOf(parsed, Field::SaveFileName), "");
    EXPECT_EQ(TextOf(parsed, Field::ShiftBB), "-18.0");
    EXPECT_EQ(TextOf(Parse({"--output==.txt"}), Field::SaveFileName), "=.txt");
}

TEST(ParseCommandLine, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> bad = {
        {"--flow", "3"},
        {"extra"},
        {"--flow-rate"},
        {"-j", "0"},
        {"-j", "many"},
        {"--cases", "a.csv", "--sweep", "x=1:2:3"},
        {"--layers", "1", "2"},
        {"--vary", "x=normal:1:1", "--cases", "a.csv", "--samples", "2"},
        {"--vary", "x=normal:1:1", "--sweep", "x=1:2:3", "--samples", "2"},
        {"--vary", "x=normal:1:1"},
        {"--samples", "5"},
        {"--seed", "5"},
        {"--vary", "x=normal:1:1", "--samples", "0"},
        {"--vary", "x=normal:1:1", "--samples", "1000001"},
        {"--vary", "x=normal:1:1", "--samples", "2", "--seed", "-1"},
        {"--shard", "1/2"},
        {"--sweep", "x=1:2:3", "--shard", "0/2"},
        {"--merge-summaries", "all.csv"},
        {"--merge-summaries", "all.csv", "1.csv", "--resume"},
    };
    for (const auto& args : bad) {
        const Parsed parsed = Parse(args);
        EXPECT_FALSE(parsed.result.request.has_value()) << args[0];
        EXPECT_EQ(parsed.result.exitStatus, 2) << args[0];
        EXPECT_FALSE(parsed.err.empty()) << args[0];
    }
}

TEST(ParseCommandLine, HelpListsEveryOptionWithUnitAndDefault) {
    const Parsed parsed = Parse({"--help"}, ',');
    EXPECT_FALSE(parsed.result.request.has_value());
    EXPECT_EQ(parsed.result.exitStatus, 0);
    const FieldTexts defaults = DefaultFieldTexts(',');
    for (const InputField& option : kInputFields) {
        const std::string name = "--" + std::string(option.option);
        const std::size_t at = parsed.out.find(name + " ");
        ASSERT_NE(at, std::string::npos) << name;
        // The option's lines, joined where its description wraps.
        std::string rest = parsed.out.substr(at, parsed.out.find("\n  -", at + 1) - at);
        rest = std::regex_replace(rest, std::regex("\n +"), " ");
        EXPECT_NE(rest.find("default " + defaults[static_cast<std::size_t>(option.field)]),
                  std::string::npos)
            << rest;
        if (!option.unit.empty()) {
            EXPECT_NE(rest.find("(" + std::string(option.unit) + ";"), std::string::npos) << rest;
        }
    }
    EXPECT_NE(parsed.out.find("(cm3/s; default 103,0)"), std::string::npos);
    EXPECT_NE(parsed.out.find("--cases"), std::string::npos);
    EXPECT_NE(parsed.out.find("--sweep"), std::string::npos);
    EXPECT_NE(parsed.out.find("--summary"), std::string::npos);
}

TEST(FieldFromOptionName, KnowsEachNameOnce) {
    for (const InputField& option : kInputFields) {
        EXPECT_EQ(FieldFromOptionName(option.option), option.field);
        EXPECT_EQ(OptionName(option.field), option.option);
    }
    EXPECT_FALSE(FieldFromOptionName("--flow-rate").has_value());
    EXPECT_FALSE(FieldFromOptionName("Flow-Rate").has_value());
}

} // namespace
} // namespace quorvane::batch
