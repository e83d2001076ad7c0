#pragma once
// Cases of a study for tests: default texts writing to a chosen file, and a mix of outcomes.

#include "core/CalculationInputs.h"
#include "core/StudyCase.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace quorvane::testing {

inline StudyCase CaseWritingTo(int row, const std::string& output) {
    StudyCase study{row, DefaultFieldTexts('.')};
    study.texts[static_cast<std::size_t>(Field::SaveFileName)] = output;
    return study;
}

// A finished case, a rejected one, a faulting one and one whose directory is missing.
inline std::vector<StudyCase> MixedCases(const TempDir& dir) {
    std::vector<StudyCase> cases = {
        CaseWritingTo(1, dir / "ok.txt"), CaseWritingTo(2, dir / "rejected.txt"),
        CaseWritingTo(3, dir / "fault.txt"), CaseWritingTo(4, dir / "missing/x.txt")};
    cases[1].texts[static_cast<std::size_t>(Field::Density)] = "0";
    cases[2].texts[static_cast<std::size_t>(Field::SutterbyB)] = "0";
    return cases;
}

} // namespace quorvane::testing
