#pragma once
// What surrounds a text's content and is no part of it: the UTF-8 byte-order mark that some
// editors and spreadsheets put first in a file, and the blanks around a field or a value.

#include <string_view>

namespace quorvane {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// `text` without a leading UTF-8 byte-order mark.
constexpr std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

// `text` without the spaces and tabs at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace quorvane
