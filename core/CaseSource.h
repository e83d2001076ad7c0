#pragma once
// Where the cases of a study come from: a cases file, a sweep, Monte Carlo draws or a single
// case. A case is made when a worker asks for it, so that a study of a million cases holds no
// more cases in memory than it is running.

#include "core/StudyCase.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace quorvane {

// The most cases a study may have: a study of this many cases is already days of computing.
inline constexpr std::size_t kMaxCases = 1'000'000;

class CaseSource {
public:
    virtual ~CaseSource() = default;

    // The number of cases.
    virtual std::size_t size() const = 0;

    // Case `index` (0-based), made anew on each call; safe to call from several threads.
    virtual StudyCase at(std::size_t index) const = 0;

    // True when no two cases can name the same result file by construction (the numbered
    // names of a sweep or a draw), so that only files reached through links need comparing.
    virtual bool namesAreNumbered() const { return false; }

    // The input fields whose texts the source sets case by case (a sweep's option, a cases
    // file's columns, the options drawn); the others keep the texts of the command line.
    virtual std::vector<Field> fieldsSet() const { return {}; }
};

// What each case of a generated study starts from: the texts after the command line and the
// material, if not the built-in one.
struct CaseTemplate {
    CaseTemplate(FieldTexts caseTexts, std::shared_ptr<const MaterialData> caseMaterial = {})
        : texts(std::move(caseTexts)), material(std::move(caseMaterial)) {}

    StudyCase Make(int row) const { return StudyCase{row, texts, material}; }

    FieldTexts texts;
    std::shared_ptr<const MaterialData> material;
};

// Cases held as they are: a single case from the command line, or cases a test builds.
class CaseList final : public CaseSource {
public:
    explicit CaseList(std::vector<StudyCase> cases) : cases_(std::move(cases)) {}

    std::size_t size() const override { return cases_.size(); }
    StudyCase at(std::size_t index) const override { return cases_.at(index); }

private:
    std::vector<StudyCase> cases_;
};

} // namespace quorvane
