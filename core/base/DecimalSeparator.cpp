#include "core/base/DecimalSeparator.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace quorvane {

char ReadDecimalSeparator() {
    // A private locale object: the process-wide locale is left alone, and other threads'
    // conversions are not disturbed.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0))
        return '.';
    char separator = '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
    if (radix != nullptr && std::strlen(radix) == 1)
        separator = radix[0];
    freelocale(numeric);
    return separator;
}

} // namespace quorvane
