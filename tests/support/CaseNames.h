#pragma once
// Names the cases of a parameterised test after their `name` member, so that a failure reads
// ".../QuotedComma" rather than ".../3". Names hold letters, digits and underscores only.

#include <gtest/gtest.h>

#include <string>

namespace quorvane::testing {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& tested) const {
        return std::string(tested.param.name);
    }
};

} // namespace quorvane::testing
