#pragma once
// The cases of a parameter study read from a CSV file whose header names options and whose
// rows are cases.

#include "core/CaseSource.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::batch {

// The most a cases file may hold: a larger file is more likely a mistake (or a device that
// never ends) than a study.
inline constexpr std::size_t kMaxCasesFileBytes = 64u * 1024u * 1024u;

// The cases of a CSV text. The header names options without their dashes; each following
// record is a case whose absent columns take the texts of the template. The whole text is
// checked at once; a case's fields are split again when it is asked for, so that only the
// text and one offset per case are held.
class CasesTable final : public CaseSource {
public:
    // Throws CasesError for a text that is not CSV, an unknown, empty or repeated column name,
    // a record whose field count differs from the header's, a text with no cases or more
    // than kMaxCases.
    CasesTable(std::string text, CaseTemplate base);

    std::size_t size() const override { return starts_.size(); }
    StudyCase at(std::size_t index) const override;
    std::vector<Field> fieldsSet() const override { return columns_; }

private:
    std::string text_;
    CaseTemplate base_;
    std::vector<Field> columns_;
    std::vector<std::size_t> starts_; // where each case's record begins in text_
};

// The cases of the file `path`: a regular file of at most kMaxCasesFileBytes. Throws
// CasesError, naming the file, when it cannot be read or used.
CasesTable ReadCasesFile(const std::string& path, CaseTemplate base);

} // namespace quorvane::batch
