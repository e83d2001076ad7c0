#pragma once
// Goal-seek requests for tests: the input to change, a derived result named as the batch
// tool names it, and its target.

#include "core/DerivedResults.h"
#include "core/GoalSeek.h"
#include "core/InputFields.h"

namespace quorvane::testing {

inline GoalSeekRequest Request(Field input, const char* target, double value) {
    GoalSeekRequest request;
    request.input = input;
    request.target = FindDerivedQuantity(target);
    request.targetValue = value;
    return request;
}

} // namespace quorvane::testing
