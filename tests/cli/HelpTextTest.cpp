#include "cli/common/HelpText.h"
#include "cli/batch/BatchOptions.h"
#include "support/HelpShape.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quorvane::cli {
namespace {

using testing::GroupOfOption;
using testing::LinesWiderThan;

TEST(Wrap, BreaksAtSpacesWithinTheWidth) {
    struct Case {
        std::string text;
        std::size_t width, indent, firstIndent;
        std::string wrapped;
    };
    const Case cases[] = {
        {"one two three", 80, 0, 0, "one two three\n"},
        {"one two three", 7, 0, 0, "one two\nthree\n"},
        {"one two three", 9, 2, 2, "  one two\n  three\n"},
        {"one two three", 9, 4, 0, "one two\n    three\n"},
        // A word longer than the width stands alone rather than being cut.
        {"a verylongword b", 6, 0, 0, "a\nverylongword\nb\n"},
        // Runs of spaces between words count once.
        {"one   two", 80, 0, 0, "one two\n"},
        // Columns, not bytes: "°C" is two columns in three bytes.
        {"12 °C 34", 8, 0, 0, "12 °C 34\n"},
        {"", 80, 2, 2, "  \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.text, c.width, c.indent, c.firstIndent), c.wrapped) << c.text;
}

TEST(FormatHelp, ListsOptionsByGroupInTheOrderTheyCome) {
    ToolDescription tool{"tool", "[OPTIONS]",         "Does a thing.",
                         {},     {"Exit status: 0."}, {{"tool --size 2", "A size of two."}}};
    tool.options = {
        {"", "--size", "N", kGroupInputs, "how big", false, false, {}},
        {"-h", "--help", "", kGroupGeneral, "print this help and exit", false, false, {}},
        {"", "--out", "FILE", kGroupOutput, "where it goes", false, false, {}},
        {"", "--a-rather-long-option-name", "VALUE", kGroupInputs, "set apart", false, false, {}},
    };
    EXPECT_EQ(FormatHelp(tool, 60), "Usage: tool [OPTIONS]\n"
                                    "\n"
                                    "Does a thing.\n"
                                    "\n"
                                    "The case's inputs:\n"
                                    "  --size N                  how big\n"
                                    "  --a-rather-long-option-name VALUE\n"
                                    "                            set apart\n"
                                    "\n"
                                    "General:\n"
                                    "  -h, --help                print this help and exit\n"
                                    "\n"
                                    "Output:\n"
                                    "  --out FILE                where it goes\n"
                                    "\n"
                                    "Exit status: 0.\n"
                                    "\n"
                                    "Examples:\n"
                                    "  tool --size 2\n"
                                    "      A size of two.\n");
}

TEST(FormatHelp, ListsCommandsThenEachOnesOptionsAndWrapsALongUsage) {
    ToolDescription tool{"tool", "COMMAND [OPTIONS]", "Does things.", {}, {}, {}};
    tool.options = {
        {"-h", "--help", "", kGroupGeneral, "print this help and exit", false, false, {}}};
    ToolDescription list{"list", "", "list them", {}, {}, {}};
    list.options = tool.options;
    ToolDescription make = list;
    make.name = "make";
    make.usage = "NAME --size N --colour COLOUR --shape SHAPE --weight W [OPTIONS]";
    make.summary = "make one";
    make.options = {
        {"", "NAME", "NAME", kGroupMaterial, "what to call it", true, false, {}},
        {"", "--size", "N", kGroupConditions, "how big", false, false, {}},
        {"-o", "--out", "FILE", kGroupOutput, "where it goes", false, false, {}},
        tool.options.front(),
    };
    tool.commands = {list, make};
    EXPECT_EQ(FormatHelp(tool, 60), "Usage: tool COMMAND [OPTIONS]\n"
                                    "\n"
                                    "Does things.\n"
                                    "\n"
                                    "Commands:\n"
                                    "  list                      list them\n"
                                    "  make NAME --size N --colour COLOUR --shape SHAPE --weight\n"
                                    "      W [OPTIONS]\n"
                                    "                            make one\n"
                                    "\n"
                                    "Options of make:\n"
                                    "  --size N                  how big\n"
                                    "  -o, --out FILE            where it goes\n"
                                    "\n"
                                    "General:\n"
                                    "  -h, --help                print this help and exit\n");
}

std::string BatchHelp() {
    const char* argv[] = {"quorvane-batch", "--help"};
    std::ostringstream out, err;
    const batch::ParsedCommandLine parsed = batch::ParseCommandLine(2, argv, '.', out, err);
    EXPECT_EQ(parsed.exitStatus, 0);
    EXPECT_EQ(err.str(), "");
    return out.str();
}

TEST(BatchHelp, FitsEightyColumns) {
    const std::string help = BatchHelp();
    EXPECT_EQ(LinesWiderThan(help, kHelpWidth), std::vector<std::string>{});
    EXPECT_TRUE(help.starts_with("Usage: quorvane-batch [OPTIONS]\n")) << help;
}

TEST(BatchHelp, GroupsOptionsByTask) {
    const std::string help = BatchHelp();
    const struct {
        const char* option;
        const char* group;
    } rows[] = {
        {"--flow-rate", kGroupInputs},
        {"--layers", kGroupInputs},
        {"--wall-temperature-1", kGroupInputs},
        {"--material", kGroupMaterial},
        {"--eta0", kGroupMaterial},
        {"--density", kGroupMaterial},
        {"--list-materials", kGroupMaterial},
        {"--output", kGroupOutput},
        {"-o", kGroupOutput},
        {"--summary", kGroupOutput},
        {"--json", kGroupOutput},
        {"--sweep", kGroupStudies},
        {"--cases", kGroupStudies},
        {"--jobs", kGroupStudies},
        {"--merge-summaries", kGroupStudies},
        {"--solve-for", kGroupAnswers},
        {"--grid-check", kGroupAnswers},
        {"--help", kGroupGeneral},
        {"--version", kGroupGeneral},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GroupOfOption(help, row.option), row.group) << row.option;
    // The groups in the order a reader needs them, the general ones last.
    std::size_t at = 0;
    for (const char* group : {kGroupInputs, kGroupMaterial, kGroupOutput, kGroupStudies,
                              kGroupAnswers, kGroupGeneral, "Examples"}) {
        const std::size_t found = help.find("\n" + std::string(group) + ":\n");
        ASSERT_NE(found, std::string::npos) << group;
        EXPECT_GT(found, at) << group;
        at = found;
    }
}

} // namespace
} // namespace quorvane::cli
