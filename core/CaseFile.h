#pragma once
// Case files: one case of the window as a user keeps it, in TOML. The eighteen field texts as
// typed (keyed by the batch tool's option names, as cases files and scripts spell them), the
// decimal separator they are written with, and the material of the runs when it is not the
// built-in one, embedded whole so that an edited or fitted material that was never saved in
// the library travels with the case:
//
//     decimal_separator = "."
//
//     [fields]
//     slit-width = "138.16"
//     ...
//     output = "result.txt"
//
//     [material]          # absent for the built-in Sutterby melt
//     name = "LDPE"
//     units = "gf-cm"
//     [material.viscosity]
//     ...
//
// A field the file leaves out takes its default text. The window opens and saves them; the
// batch tool runs one with --case.

#include "core/CalculationInputs.h"
#include "core/material/MaterialData.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane {

struct CaseData {
    FieldTexts texts; // written with `decimalSeparator`
    char decimalSeparator = '.';
    std::optional<MaterialData> material; // none: the built-in law of the fields

    bool operator==(const CaseData&) const = default;
};

// A case file that cannot be used; the message names the file and what is wrong
// ("pump.toml: [fields] has no field called \"flow\"").
class CaseFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The default case: the fields' default texts with `decimalSeparator`, the built-in material.
CaseData DefaultCase(char decimalSeparator);

// The TOML text of a case; ParseCase reads it back to the very same case.
std::string FormatCase(const CaseData& data);

// Reads and checks a case from TOML text; `file` names it in messages. Throws CaseFileError.
CaseData ParseCase(std::string_view text, const std::string& file);

// Reads a case file, or writes one (created or replaced). Throw CaseFileError.
CaseData ReadCaseFile(const std::filesystem::path& path);
void WriteCaseFile(const std::filesystem::path& path, const CaseData& data);

// The case's field texts with `separator` in place of the case's own in its number fields, for
// a reader whose separator differs (the batch tool under another regional setting).
FieldTexts CaseTextsWithSeparator(const CaseData& data, char separator);

} // namespace quorvane
