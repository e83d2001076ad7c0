#pragma once
// The cases of a parameter study: read from a CSV file whose header names options and whose
// rows are cases, or built by a sweep of one option between two values.

#include "core/CalculationInputs.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::batch {

// A cases file or sweep that cannot be used; nothing has run when it is thrown.
class CasesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One record of a CSV text and the line on which it starts (1-based).
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

// Splits a CSV text into records: fields separated by commas, a field in double quotes may
// hold commas, line ends and doubled quotes; lines end with LF or CR LF; empty lines are
// skipped; a leading UTF-8 byte-order mark is ignored. Throws CasesError naming the line of
// an unterminated quoted field or a stray quote.
std::vector<CsvRecord> ParseCsv(std::string_view text);

// One case of a study: its row (1 for the first case) and its eighteen field texts.
struct StudyCase {
    int row = 0;
    FieldTexts texts;
};

// The cases of a CSV text. The header names options without their dashes; each following
// record is a case whose absent columns take the texts of `base`. Throws CasesError for an
// unknown, empty or repeated column name, a record whose field count differs from the
// header's, or a text with no cases.
std::vector<StudyCase> CasesFromCsv(std::string_view text, const FieldTexts& base);

// CasesFromCsv on the contents of a file; throws CasesError when it cannot be read.
std::vector<StudyCase> ReadCasesFile(const std::string& path, const FieldTexts& base);

// The cases of "NAME=START:STOP:COUNT": COUNT cases in which option NAME goes linearly from
// START to STOP (whole numbers for the two grid counts), written as texts with the decimal
// separator, and the result file named by `base` gets a numbered suffix (result_001.txt).
// Throws CasesError for an unknown or non-numeric option, unreadable bounds or a bad count.
std::vector<StudyCase> SweepCases(std::string_view sweep, const FieldTexts& base,
                                  char decimalSeparator);

// `name` with "_" and `number` padded to `width` digits inserted before its extension.
std::string NumberedFileName(const std::string& name, int number, int width);

} // namespace quorvane::batch
