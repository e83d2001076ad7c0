#pragma once
// How deep a TOML text nests, read without parsing it. The TOML parser builds one nested table
// per dotted part of a key and recurses through nested arrays and inline tables, so a text of a
// few hundred kilobytes can exhaust the stack long before any size limit applies. This lexer
// respects strings (basic, literal, multi-line) and comments, and counts the dotted parts of
// every key, whatever its spelling (quoted parts, spaces around the dots, table headers, keys
// inside inline tables), together with the arrays and inline tables it sits in.

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

struct NestingProblem {
    int line = 0; // 1-based line where the structure starts
    std::string message;
};

// The first place where `text` nests deeper than `deepest` levels (dotted parts of a key, plus
// the arrays and inline tables around it), or nothing.
std::optional<NestingProblem> FindTooDeepNesting(std::string_view text, int deepest);

} // namespace quorvane
