#pragma once
// One case of a parameter study, and the error of cases that cannot be used.

#include "core/CalculationInputs.h"

#include <memory>
#include <stdexcept>

namespace quorvane {

// One case of a study: its row (1 for the first case of the whole study, whichever shard
// runs it), its eighteen field texts and the material it runs with when that is not the
// built-in one (shared by the cases of a study).
struct StudyCase {
    int row = 0;
    FieldTexts texts;
    std::shared_ptr<const MaterialData> material = {};
};

// A cases file, sweep or draw that cannot be used; nothing has run when it is thrown.
class CasesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quorvane
