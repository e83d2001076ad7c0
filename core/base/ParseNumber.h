#pragma once
// Texts read as numbers, strictly: the whole text is the number, or there is none. Every
// reader of a number that a person or a file wrote (measurements, summaries, result files,
// command-line counts) goes through these, each with the rules its texts follow.

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

namespace quorvane {

// What a real's text may hold beyond what std::from_chars reads: an optional "-", digits with
// an optional fraction, an optional exponent, and also "inf" and "nan"; never blanks or "+".
struct RealRules {
    // One leading "+" is taken ("+850.5", as spreadsheets and rheometers export it).
    bool plusSign = false;
    // "inf" and "nan" are refused: a value a person wrote must be a measurable one.
    bool finiteOnly = false;
    // Only a plain decimal number (IsPlainNumber): "inf", "nan" and a sign after the "+" are
    // refused before any conversion.
    bool plainOnly = false;
};

// The double a whole text converts to, correctly rounded; nothing when the text is empty, holds
// anything more than the number, or the number lies beyond the doubles.
std::optional<double> ParseDouble(std::string_view text, RealRules rules = {});

// The integer of type T a whole text holds: optional "-" (for a signed T), decimal digits,
// nothing more; nothing when it is empty, has a "+", a blank or another character, or does not
// fit in T. A caller that takes a range checks it on the value.
template <std::integral T> std::optional<T> ParseInteger(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// True for a plain decimal number: optional sign, digits with an optional fraction, optional
// exponent ("-18.58", "1e-07", ".5").
bool IsPlainNumber(std::string_view text);

} // namespace quorvane
