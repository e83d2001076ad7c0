#pragma once
// A text as a TOML basic string: quoted, with quotes, backslashes and control characters
// escaped.

#include <string>
#include <string_view>

namespace quorvane {

std::string TomlString(std::string_view text);

} // namespace quorvane
