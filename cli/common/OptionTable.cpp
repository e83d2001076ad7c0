#include "cli/common/OptionTable.h"

namespace quorvane::cli {

const OptionRow* FindOption(const ToolDescription& tool, const std::string& name) {
    for (const OptionRow& row : tool.options)
        if (!row.positional && (name == row.longName || (!name.empty() && name == row.shortName)))
            return &row;
    return nullptr;
}

} // namespace quorvane::cli
