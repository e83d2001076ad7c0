#pragma once
// Notes a run leaves besides its status: things a user should know about a result that was
// written all the same, such as an iteration that stopped at its pass limit. They never
// change the result file; the front ends show them.

#include <string>
#include <vector>

namespace quorvane {

enum class NoteSeverity { Info, Warning };

struct RunNote {
    NoteSeverity severity = NoteSeverity::Info;
    int station = 0; // 1-based station the note is about, 0 for the run as a whole
    std::string text;

    bool operator==(const RunNote&) const = default;
};

using RunNotes = std::vector<RunNote>;

} // namespace quorvane
