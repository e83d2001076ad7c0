#include "cli/Sweep.h"

#include "cli/BatchOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace quorvane::batch {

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

namespace {

// The shortest text that reads back as `value`, with the decimal separator in place of ".".
std::string RealText(double value, char decimalSeparator) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

} // namespace

std::vector<StudyCase> SweepCases(std::string_view sweep, const FieldTexts& base,
                                  char decimalSeparator) {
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
    const std::string_view countText = range.substr(colon2 + 1);
    int count = 0;
    const auto parsed =
        std::from_chars(countText.data(), countText.data() + countText.size(), count);
    constexpr int kMaxCases = 1'000'000;
    if (parsed.ec != std::errc{} || parsed.ptr != countText.data() + countText.size() ||
        count < 1 || count > kMaxCases)
        throw CasesError(what + "COUNT must be a whole number from 1 to " +
                         std::to_string(kMaxCases));

    const std::string& output = base[static_cast<std::size_t>(Field::SaveFileName)];
    const int width = std::max(3, static_cast<int>(std::to_string(count).size()));
    std::vector<StudyCase> cases;
    cases.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // The last case takes STOP exactly rather than a sum that may round past it.
        const double value = count == 1 || k == 0 ? *start
                             : k == count - 1     ? *stop
                                                  : *start + (*stop - *start) * k / (count - 1);
        StudyCase study{k + 1, base};
        std::string& text = study.texts[static_cast<std::size_t>(*field)];
        if (IsCountField(*field)) {
            // Out-of-range counts are left as texts the count conversion rejects.
            constexpr double kLimit = 1e18;
            text = std::to_string(std::llround(std::clamp(value, -kLimit, kLimit)));
        } else {
            text = RealText(value, decimalSeparator);
        }
        study.texts[static_cast<std::size_t>(Field::SaveFileName)] =
            NumberedFileName(output, k + 1, width);
        cases.push_back(std::move(study));
    }
    return cases;
}

} // namespace quorvane::batch
