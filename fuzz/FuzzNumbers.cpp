// Feeds arbitrary bytes to the two conversions and the number texts. Beyond the sanitizers'
// checks, every accepted real must survive a trip through its own text: the text parses again
// and lands within the rounding that the precision and decimals allow.

#include "core/CalculationInputs.h"
#include "core/base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const char separator = (data[0] & 1) ? ',' : '.';
    const int precision = static_cast<int>(data[1] % 24) - 2; // also outside 2..18
    const int decimals = static_cast<int>(data[2] % 22) - 1;  // also outside 0..18
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    if (const auto value = ParseReal(text, separator)) {
        if (!std::isfinite(*value))
            std::abort();
        const std::string fixed = FormatFixed(*value, precision, decimals, separator);
        const std::string padded = FormatFixedPadded(*value, precision, decimals, separator);
        if (padded.find(fixed) == std::string::npos)
            std::abort();
        const auto back = ParseReal(fixed, separator);
        if (!back)
            std::abort();
        const int p = precision < 2 ? 2 : (precision > 18 ? 18 : precision);
        const int d = decimals < 0 ? 0 : (decimals > 18 ? 18 : decimals);
        // The text lies within half a unit of its last digit of the value; reading it back
        // rounds once more, to the nearest double.
        const double error = std::fabs(*back - *value);
        const double byDecimals = 0.5000001 * std::pow(10.0, -d);
        const double byDigits = std::fabs(*value) * 1.0000001 * std::pow(10.0, 1 - p);
        const double spacing = std::fabs(std::nextafter(*value, INFINITY) - *value);
        if (error > std::max(byDecimals, byDigits) + spacing)
            std::abort();
    }
    if (const auto count = ParseCount(text)) {
        const auto back = ParseCount(FormatInteger(*count));
        if (!back || *back != *count)
            std::abort();
    }
    return 0;
}
