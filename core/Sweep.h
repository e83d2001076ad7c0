#pragma once
// The cases of a parameter study built by a sweep of one option between two values, each
// writing its own numbered result file.

#include "core/CaseSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

// The cases of "NAME=START:STOP:COUNT": COUNT cases in which option NAME goes linearly from
// START to STOP, written as texts with the decimal separator, and the result file named by
// the template gets a numbered suffix (result_001.txt). Each case is worked out when it is
// asked for, so a sweep of a million cases takes no more memory than one of three.
class Sweep final : public CaseSource {
public:
    // Throws CasesError for an unknown or non-numeric option, unreadable bounds, a count
    // outside 1 to kMaxCases, a count option whose values would not all be whole numbers,
    // and an empty result file name.
    Sweep(std::string_view text, CaseTemplate base, char decimalSeparator);

    std::size_t size() const override { return static_cast<std::size_t>(count_); }
    StudyCase at(std::size_t index) const override;
    bool namesAreNumbered() const override { return true; }
    std::vector<Field> fieldsSet() const override { return {field_}; }

    // The option swept and its text in case `index`.
    Field field() const { return field_; }
    std::string valueText(std::size_t index) const;

private:
    CaseTemplate base_;
    Field field_;
    char decimalSeparator_;
    std::int64_t count_ = 0;
    double start_ = 0;
    double stop_ = 0;
    // A count option steps by a whole number.
    std::int64_t wholeStart_ = 0;
    std::int64_t wholeStep_ = 0;
    int width_ = 3;
};

// The cases of two sweeps as a grid: every value of the first with every value of the second,
// the second changing fastest, the result files numbered in that order (result_001.txt for the
// first of each). Each case is worked out when it is asked for.
class SweepGrid final : public CaseSource {
public:
    // Throws CasesError as Sweep does for either text, when both sweep the same option, and
    // when the grid has more than kMaxCases cases.
    SweepGrid(std::string_view first, std::string_view second, CaseTemplate base,
              char decimalSeparator);

    std::size_t size() const override { return first_.size() * second_.size(); }
    StudyCase at(std::size_t index) const override;
    bool namesAreNumbered() const override { return true; }
    std::vector<Field> fieldsSet() const override { return {first_.field(), second_.field()}; }

private:
    CaseTemplate base_;
    Sweep first_;
    Sweep second_;
    int width_ = 3;
};

// `name` with "_" and `number` padded to `width` digits inserted before its extension.
std::string NumberedFileName(const std::string& name, int number, int width);

// The digits of the numbered names of a study of `count` cases: at least three, and as many
// as the largest number needs, so that the names sort in case order.
int NumberWidth(std::size_t count);

// Throws CasesError with the empty-name message unless `texts` names a result file to number.
void RequireNumberableName(const FieldTexts& texts);

} // namespace quorvane
