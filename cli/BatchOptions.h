#pragma once
// The batch tool's option table: one long option per input field, named as scripts and
// cases files spell them, with the unit and meaning shown by --help.

#include "core/CalculationInputs.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::batch {

struct FieldOption {
    Field field;
    std::string_view name;        // without the leading dashes, also the cases-file column
    std::string_view unit;        // empty when the value has none
    std::string_view description; // what the value means
};

// The eighteen fields in reading order.
const std::array<FieldOption, kFieldCount>& FieldOptions();

// The field whose option is `name` (without dashes), if any.
std::optional<Field> FieldFromOptionName(std::string_view name);

// The option name of a field.
std::string_view OptionName(Field field);

// True for the two grid counts, which take whole numbers.
bool IsCountField(Field field);

// Everything the command line asks for.
struct BatchRequest {
    FieldTexts texts;        // the single case: defaults overridden by the options given
    std::string casesFile;   // --cases, empty for none
    std::string sweep;       // --sweep NAME=START:STOP:COUNT, empty for none
    std::string summaryFile; // --summary, empty for none
    unsigned jobs = 0;       // -j; 0 means one per hardware thread
};

// The outcome of reading the command line: either a request to carry out, or an exit
// status with the text already written (help, or a usage error).
struct ParsedCommandLine {
    std::optional<BatchRequest> request;
    int exitStatus = 0;
};

// Reads the command line. Field options default to the window's default texts with the
// given decimal separator. Help goes to `out`, usage errors to `err` (status 2).
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, char decimalSeparator,
                                   std::ostream& out, std::ostream& err);

} // namespace quorvane::batch
