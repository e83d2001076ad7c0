#pragma once
// What tests read from a tool's --help: lines wider than the help may be, and the group an
// option is listed under.

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::testing {

// Columns of a UTF-8 line: its code points.
inline std::size_t HelpColumns(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

inline std::vector<std::string> LinesWiderThan(const std::string& help, std::size_t width) {
    std::vector<std::string> wide;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        if (HelpColumns(line) > width)
            wide.push_back(line);
    return wide;
}

// The heading ("Studies") above the line that lists `option` ("--sweep"), empty when no line
// lists it. Headings are the unindented lines that end with a colon.
inline std::string GroupOfOption(const std::string& help, const std::string& option) {
    std::istringstream lines(help);
    std::string heading;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ' && line.back() == ':')
            heading = line.substr(0, line.size() - 1);
        const bool listed = line.starts_with("  " + option + " ") || line == "  " + option ||
                            line.starts_with("  " + option + ",") ||
                            line.find(", " + option + " ") != std::string::npos ||
                            line.ends_with(", " + option);
        if (listed && line.starts_with("  -"))
            return heading;
    }
    return {};
}

} // namespace quorvane::testing
