#pragma once
// The bash and zsh completion of a tool, written from its option table: option names, the
// choices of options that take one (words, words the tool lists when asked, files of a kind).

#include "cli/common/OptionTable.h"

#include <string>

namespace quorvane::cli {

// A script for bash-completion: a function _TOOL (dashes as underscores) and its `complete`.
std::string BashCompletion(const ToolDescription& tool);

// A script for zsh's completion system: "#compdef TOOL" and its _arguments call, one argument per
// option.
std::string ZshCompletion(const ToolDescription& tool);

} // namespace quorvane::cli
