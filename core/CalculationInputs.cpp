#include "core/CalculationInputs.h"

#include "core/InputFields.h"

#include <algorithm>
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

std::string DefaultFieldText(Field field, char decimalSeparator) {
    const InputField& row = InputFieldOf(field);
    std::string text(row.defaultText);
    if (row.kind != FieldKind::Text)
        std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

FieldTexts DefaultFieldTexts(char decimalSeparator) {
    FieldTexts texts;
    for (const InputField& row : kInputFields)
        texts[static_cast<std::size_t>(row.field)] = DefaultFieldText(row.field, decimalSeparator);
    return texts;
}

std::optional<Field> FieldFromOptionName(std::string_view option) {
    for (const InputField& row : kInputFields)
        if (row.option == option)
            return row.field;
    return std::nullopt;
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

namespace {

// The conversion in field order; the field whose text does not convert, or nullptr.
const InputField* ReadFields(const FieldTexts& texts, char decimalSeparator,
                             CalculationInputs& in) {
    for (const InputField& row : kInputFields) {
        const std::string& text = texts[static_cast<std::size_t>(row.field)];
        switch (row.kind) {
        case FieldKind::Text:
            in.*row.text = text;
            break;
        case FieldKind::Count: {
            const auto count = ParseCount(text);
            if (!count)
                return &row;
            in.*row.count = *count;
            break;
        }
        case FieldKind::Real: {
            const auto value = ParseReal(text, decimalSeparator);
            if (!value)
                return &row;
            in.*row.real = *value;
            break;
        }
        }
    }
    return nullptr;
}

} // namespace

bool ReadCalculationInputs(const FieldTexts& texts, char decimalSeparator, CalculationInputs& in) {
    return ReadFields(texts, decimalSeparator, in) == nullptr;
}

namespace {

// Whether a field passes its lower test: a real strictly above 0 (a negative zero fails like
// zero), a count above 1, a text not empty.
bool PassesLowerTest(const InputField& row, const CalculationInputs& in) {
    return row.kind == FieldKind::Real    ? in.*row.real > 0
           : row.kind == FieldKind::Count ? in.*row.count > 1
                                          : !(in.*row.text).empty();
}

struct Failure {
    const InputField* row;
    std::string_view message;
};

// The lower tests in field order, of the fields the geometry uses, then the upper bounds of
// the counts.
std::optional<Failure> FirstFailure(const CalculationInputs& in) {
    const GapShape shape = ShapeOf(in);
    for (const InputField& row : kInputFields)
        if (!row.notValidMessage.empty() && FieldUsedBy(row.field, shape) &&
            !PassesLowerTest(row, in))
            return Failure{&row, row.notValidMessage};
    for (const InputField& row : kInputFields)
        if (row.maximum != 0 && in.*row.count > row.maximum)
            return Failure{&row, row.tooLargeMessage};
    return std::nullopt;
}

// What no one field says: a geometry of no known name, an annulus whose inner radius is not
// below its outer one, a taper too steep for flow fully developed at each station.
std::optional<std::string_view> GeometryFailure(const CalculationInputs& in) {
    const GapShape shape = ShapeOf(in);
    if (shape == GapShape::Annulus && !(in.InnerRadius < in.OuterRadius))
        return kInnerRadiusTooLargeMessage;
    if (shape == GapShape::TaperedSlit &&
        !(TaperHalfAngleDegrees(GeometryOf(in)) <= kMaxTaperHalfAngleDegrees))
        return kTaperTooSteepMessage;
    return std::nullopt;
}

} // namespace

std::string ValidRangeText(const InputField& row) {
    switch (row.kind) {
    case FieldKind::Real:
        return "must be > 0";
    case FieldKind::Count:
        return row.maximum != 0 ? "must be 2 to " + std::to_string(row.maximum)
                                : "must be 2 or more";
    case FieldKind::Text:
        break;
    }
    return "must not be empty";
}

std::optional<InputRejection>
ReadValidCalculationInputs(const FieldTexts& texts, char decimalSeparator, CalculationInputs& in) {
    if (const InputField* row = ReadFields(texts, decimalSeparator, in))
        return InputRejection{
            kInputNotCorrectMessage,
            std::string(row->option) + ": \"" + texts[static_cast<std::size_t>(row->field)] +
                (row->kind == FieldKind::Count ? "\" is not taken as a whole number"
                                               : "\" is not taken as a number")};
    if (!in.Geometry.empty() && !GapShapeFromOption(in.Geometry))
        return InputRejection{kGeometryNotCorrectMessage, "geometry: " + in.Geometry +
                                                              "; must be slit, tapered-slit, tube "
                                                              "or annulus"};
    if (const auto failure = FirstFailure(in)) {
        const InputField& row = *failure->row;
        const std::string& text = texts[static_cast<std::size_t>(row.field)];
        return InputRejection{failure->message, std::string(row.option) + ": " +
                                                    (text.empty() ? std::string("\"\"") : text) +
                                                    "; " + ValidRangeText(row)};
    }
    if (const auto failure = GeometryFailure(in))
        return InputRejection{*failure, {}};
    return std::nullopt;
}

GapShape ShapeOf(const CalculationInputs& in) {
    return GapShapeFromOption(in.Geometry).value_or(GapShape::Slit);
}

GapGeometry GeometryOf(const CalculationInputs& in) {
    switch (ShapeOf(in)) {
    case GapShape::Slit:
        break;
    case GapShape::TaperedSlit:
        return TaperedSlitGeometry(in.SlitWidth, in.SlitOpening, in.SlitOpeningOutlet,
                                   in.SlitHeight);
    case GapShape::Tube:
        return TubeGeometry(in.Radius, in.Length);
    case GapShape::Annulus:
        return AnnulusGeometry(in.InnerRadius, in.OuterRadius, in.Length);
    }
    return SlitGeometry(in.SlitWidth, in.SlitOpening, in.SlitHeight);
}

std::optional<std::string_view> ValidateCalculationInputs(const CalculationInputs& in) {
    if (!in.Geometry.empty() && !GapShapeFromOption(in.Geometry))
        return kGeometryNotCorrectMessage;
    if (const auto failure = FirstFailure(in))
        return failure->message;
    if (const auto failure = GeometryFailure(in))
        return *failure;
    return std::nullopt;
}

} // namespace quorvane
