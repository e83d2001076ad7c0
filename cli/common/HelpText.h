#pragma once
// A tool's --help from its option table: the usage line and summary, its commands and each
// one's options when it has commands, the options by group with their descriptions wrapped
// into a column, the notes and the examples, no line wider than the width asked for (save a
// single word longer than that).

#include "cli/common/OptionTable.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::cli {

inline constexpr std::size_t kHelpWidth = 80;

// `text` broken at spaces into lines of at most `width` columns, each line starting with
// `indent` spaces (the first with `firstIndent`), each ending with "\n".
std::string Wrap(std::string_view text, std::size_t width, std::size_t indent,
                 std::size_t firstIndent);

std::string FormatHelp(const ToolDescription& tool, std::size_t width = kHelpWidth);

} // namespace quorvane::cli
