#include "core/Sweep.h"

#include "core/InputFields.h"
#include "core/base/NumberText.h"
#include "core/base/ParseNumber.h"
#include "core/base/Precision.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quorvane {

std::string NumberedFileName(const std::string& name, int number, int width) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    // The extension is the last dot of the final component, unless that component starts
    // with it (".hidden" has none).
    const std::size_t slash = name.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    const std::size_t cut = dot != std::string::npos && dot > start ? dot : name.size();
    return name.substr(0, cut) + "_" + digits + name.substr(cut);
}

int NumberWidth(std::size_t count) {
    return std::max(3, static_cast<int>(std::to_string(count).size()));
}

void RequireNumberableName(const FieldTexts& texts) {
    if (texts[static_cast<std::size_t>(Field::SaveFileName)].empty())
        throw CasesError(std::string(InputFieldOf(Field::SaveFileName).notValidMessage) +
                         " (output: \"\"; " + ValidRangeText(InputFieldOf(Field::SaveFileName)) +
                         ")");
}

Sweep::Sweep(std::string_view sweep, CaseTemplate base, char decimalSeparator)
    : base_(std::move(base)), field_(Field::SlitWidth), decimalSeparator_(decimalSeparator) {
    const std::string what = "--sweep " + std::string(sweep) + ": ";
    const std::size_t equals = sweep.find('=');
    if (equals == std::string_view::npos)
        throw CasesError(what + "expected NAME=START:STOP:COUNT");
    const std::string name(sweep.substr(0, equals));
    const std::optional<Field> field = FieldFromOptionName(name);
    if (!field)
        throw CasesError(what + "unknown option \"" + name + "\"");
    if (*field == Field::SaveFileName)
        throw CasesError(what + "the result file cannot be swept; it is numbered instead");
    field_ = *field;

    const std::string_view range = sweep.substr(equals + 1);
    const std::size_t colon1 = range.find(':');
    const std::size_t colon2 =
        colon1 == std::string_view::npos ? colon1 : range.find(':', colon1 + 1);
    if (colon2 == std::string_view::npos || range.find(':', colon2 + 1) != std::string_view::npos)
        throw CasesError(what + "expected NAME=START:STOP:COUNT");
    const std::optional<double> start = ParseReal(range.substr(0, colon1), decimalSeparator);
    const std::optional<double> stop =
        ParseReal(range.substr(colon1 + 1, colon2 - colon1 - 1), decimalSeparator);
    if (!start || !stop)
        throw CasesError(what + "START and STOP must be numbers written with \"" +
                         std::string(1, decimalSeparator) + "\" as the decimal separator");
    start_ = *start;
    stop_ = *stop;
    const std::string_view countText = range.substr(colon2 + 1);
    const std::optional<std::int64_t> count = ParseInteger<std::int64_t>(countText);
    if (!count || *count < 1 || *count > static_cast<std::int64_t>(kMaxCases))
        throw CasesError(what + "COUNT must be a whole number from 1 to " +
                         std::to_string(kMaxCases));
    count_ = *count;

    if (IsCountField(field_)) {
        // Every case must run with the count it is said to run with: a step that is not whole
        // would be rounded, and the study would silently repeat or skip counts.
        constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
        constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
        const auto whole = [&](double v) {
            return v == std::trunc(v) && v >= kLowest && v <= kHighest;
        };
        if (!whole(start_) || !whole(stop_))
            throw CasesError(what + name + " is a count: START and STOP must be whole numbers");
        wholeStart_ = static_cast<std::int64_t>(start_);
        const std::int64_t span = static_cast<std::int64_t>(stop_) - wholeStart_;
        if (count_ > 1 && span % (count_ - 1) != 0)
            throw CasesError(what + name + " is a count: STOP - START (" + std::to_string(span) +
                             ") must be a multiple of COUNT - 1 (" + std::to_string(count_ - 1) +
                             ") so that every case has a whole number");
        wholeStep_ = count_ > 1 ? span / (count_ - 1) : 0;
    }
    RequireNumberableName(base_.texts);
    width_ = NumberWidth(static_cast<std::size_t>(count_));
}

std::string Sweep::valueText(std::size_t index) const {
    const auto k = static_cast<std::int64_t>(index);
    if (IsCountField(field_))
        return std::to_string(wholeStart_ + wholeStep_ * k);
    // In extended precision the difference of two doubles cannot overflow, so the values stay
    // between START and STOP; the last case takes STOP exactly.
    const double value =
        count_ == 1 || k == 0 ? start_
        : k == count_ - 1
            ? stop_
            : Store(Ext(start_) + (Ext(stop_) - Ext(start_)) * Ext(k) / Ext(count_ - 1));
    return FormatDecimal(value, decimalSeparator_);
}

StudyCase Sweep::at(std::size_t index) const {
    const auto k = static_cast<std::int64_t>(index);
    StudyCase study = base_.Make(static_cast<int>(k + 1));
    study.texts[static_cast<std::size_t>(field_)] = valueText(index);
    std::string& output = study.texts[static_cast<std::size_t>(Field::SaveFileName)];
    output = NumberedFileName(output, static_cast<int>(k + 1), width_);
    return study;
}

namespace {

// Refuses two sweeps of one option, and a grid above kMaxCases before any case is made.
void RequireGrid(const Sweep& first, const Sweep& second) {
    if (first.field() == second.field())
        throw CasesError("the two sweeps set the same input, " +
                         std::string(InputFieldOf(first.field()).option));
    if (second.size() > kMaxCases / first.size())
        throw CasesError("a grid of " + std::to_string(first.size()) + " x " +
                         std::to_string(second.size()) + " cases is more than " +
                         std::to_string(kMaxCases));
}

} // namespace

SweepGrid::SweepGrid(std::string_view first, std::string_view second, CaseTemplate base,
                     char decimalSeparator)
    : base_(base), first_(first, base, decimalSeparator),
      second_(second, std::move(base), decimalSeparator) {
    RequireGrid(first_, second_);
    width_ = NumberWidth(size());
}

StudyCase SweepGrid::at(std::size_t index) const {
    StudyCase study = base_.Make(static_cast<int>(index + 1));
    study.texts[static_cast<std::size_t>(first_.field())] =
        first_.valueText(index / second_.size());
    study.texts[static_cast<std::size_t>(second_.field())] =
        second_.valueText(index % second_.size());
    std::string& output = study.texts[static_cast<std::size_t>(Field::SaveFileName)];
    output = NumberedFileName(output, static_cast<int>(index + 1), width_);
    return study;
}

} // namespace quorvane
