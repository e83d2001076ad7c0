#include "core/CalculationInputs.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace quorvane {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The exponent stops taking digits once its value reaches this bound; a digit left over
// then makes the text fail.
constexpr int kExponentDigitLimit = 500;

} // namespace

const FieldTexts& DefaultFieldTexts() {
    static const FieldTexts texts = {
        "138.16",  "0.32",   "50.0", "103.0", "20",     "50",    "13.8",  ".42",   "0.3",
        "10370.0", "-18.58", "0.96", ".68",   ".00052", "290.0", "280.0", "285.0", "result.txt",
    };
    return texts;
}

std::string DefaultFieldText(Field field, char decimalSeparator) {
    std::string text = DefaultFieldTexts()[static_cast<int>(field)];
    if (field != Field::SaveFileName) {
        for (char& c : text)
            if (c == '.')
                c = decimalSeparator;
    }
    return text;
}

FieldTexts DefaultFieldTexts(char decimalSeparator) {
    FieldTexts texts;
    for (int k = 0; k < kFieldCount; ++k)
        texts[k] = DefaultFieldText(static_cast<Field>(k), decimalSeparator);
    return texts;
}

std::optional<double> ParseReal(std::string_view text, char decimalSeparator) {
    std::size_t pos = 0;
    const std::size_t end = text.size();
    while (pos < end && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t intBegin = pos;
    while (pos < end && IsDigit(text[pos]))
        ++pos;
    const std::string_view intDigits = text.substr(intBegin, pos - intBegin);
    std::string_view fracDigits;
    bool separatorSeen = false;
    if (pos < end && text[pos] == decimalSeparator) {
        separatorSeen = true;
        const std::size_t fracBegin = ++pos;
        while (pos < end && IsDigit(text[pos]))
            ++pos;
        fracDigits = text.substr(fracBegin, pos - fracBegin);
    }
    if (intDigits.empty() && !separatorSeen)
        return std::nullopt;

    int exponent = 0;
    if (pos < end && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool expNegative = false;
        if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
            expNegative = text[pos] == '-';
            ++pos;
        }
        while (pos < end && IsDigit(text[pos]) && exponent < kExponentDigitLimit) {
            exponent = exponent * 10 + (text[pos] - '0');
            ++pos;
        }
        if (expNegative)
            exponent = -exponent;
    }
    while (pos < end && text[pos] == ' ')
        ++pos;
    if (pos != end)
        return std::nullopt;

    // Significant digits and the decimal exponent of the value's first digit decide between
    // overflow and underflow when the correctly rounded conversion falls outside the doubles.
    std::string digits;
    digits.reserve(intDigits.size() + fracDigits.size());
    digits.append(intDigits);
    digits.append(fracDigits);
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return negative ? -0.0 : 0.0;
    digits.erase(0, firstNonZero);
    // value = 0.digits * 10^leadExponent
    const long long leadExponent =
        static_cast<long long>(intDigits.size()) - static_cast<long long>(firstNonZero) + exponent;
    std::string scientific = "0." + digits + "e" + std::to_string(leadExponent);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(scientific.data(), scientific.data() + scientific.size(),
                                           value, std::chars_format::scientific);
    if (ec == std::errc::result_out_of_range) {
        if (leadExponent > 0)
            return std::nullopt; // beyond the largest double
        value = 0.0;             // below the smallest: the nearest double is zero
    } else if (ec != std::errc() || ptr != scientific.data() + scientific.size() ||
               std::isinf(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<std::int32_t> ParseCount(std::string_view text) {
    std::size_t pos = 0;
    const std::size_t end = text.size();
    while (pos < end && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::size_t hexBegin = std::string_view::npos;
    if (pos < end && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X'))
        hexBegin = pos + 1;
    else if (pos + 1 < end && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X'))
        hexBegin = pos + 2;

    if (hexBegin != std::string_view::npos) {
        pos = hexBegin;
        if (pos == end)
            return std::nullopt;
        std::uint32_t bits = 0;
        int significant = 0;
        for (; pos < end; ++pos) {
            const int digit = HexValue(text[pos]);
            if (digit < 0)
                return std::nullopt;
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            bits = (bits << 4) | static_cast<std::uint32_t>(digit);
        }
        // The 32 bits are a signed value; a minus sign negates it with 32-bit wrap-around.
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    if (pos == end)
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (; pos < end; ++pos) {
        if (!IsDigit(text[pos]))
            return std::nullopt;
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > 2147483648LL)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

bool ReadCalculationInputs(const FieldTexts& texts, char decimalSeparator, CalculationInputs& in) {
    double* const reals[kFieldCount] = {
        &in.SlitWidth,
        &in.SlitOpening,
        &in.SlitHeight,
        &in.FlowRate,
        nullptr,
        nullptr,
        &in.SutterbyEta0,
        &in.SutterbyA,
        &in.SutterbyB,
        &in.ShiftAA,
        &in.ShiftBB,
        &in.Density,
        &in.SpecificHeat,
        &in.ThermalConductivity,
        &in.WallTemperature1,
        &in.WallTemperature2,
        &in.InitialTemperature,
        nullptr,
    };
    for (int k = 0; k < kFieldCount; ++k) {
        const auto field = static_cast<Field>(k);
        if (field == Field::SaveFileName) {
            in.SaveFileName = texts[k];
        } else if (field == Field::LayerCount || field == Field::HeightDivisionCount) {
            const auto count = ParseCount(texts[k]);
            if (!count)
                return false;
            (field == Field::LayerCount ? in.LayerCount : in.HeightDivisionCount) = *count;
        } else {
            const auto value = ParseReal(texts[k], decimalSeparator);
            if (!value)
                return false;
            *reals[k] = *value;
        }
    }
    return true;
}

std::optional<std::string_view> ValidateCalculationInputs(const CalculationInputs& in) {
    // A negative zero fails like zero: only values strictly above 0 pass.
    if (!(in.SlitWidth > 0))
        return "Slit Width is not correct";
    if (!(in.SlitOpening > 0))
        return "Value of Slit Opening is not correct";
    if (!(in.SlitHeight > 0))
        return "Value of Slit Height is not correct";
    if (!(in.FlowRate > 0))
        return "Value of Flow Rate is not correct";
    if (!(in.LayerCount > 1))
        return "Value of No. of Layers is not correct";
    if (!(in.HeightDivisionCount > 1))
        return "Value of No. of Height Division is not correct";
    if (!(in.Density > 0))
        return "Value of Density is not correct";
    if (!(in.SpecificHeat > 0))
        return "Value of Specific Heat is not correct";
    if (!(in.ThermalConductivity > 0))
        return "Value of Thermal Conductivity is not correct";
    if (!(in.WallTemperature1 > 0))
        return "Value of Wall Temp. - 1 is not correct";
    if (!(in.WallTemperature2 > 0))
        return "Value of Wall Temp. - 2 is not correct";
    if (!(in.InitialTemperature > 0))
        return "Value of Initial Temp is not correct";
    if (in.SaveFileName.empty())
        return "Save File Name is not correct";
    if (in.LayerCount > 100)
        return "Number of Layers is too large";
    if (in.HeightDivisionCount > 1000)
        return "Number of Height Division is too large";
    return std::nullopt;
}

} // namespace quorvane
