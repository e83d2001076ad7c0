#pragma once
// Uncertainty studies: inputs drawn at random from given distributions (--vary), one case per
// sample, each writing its own numbered result file.

#include "cli/batch/RandomDraws.h"
#include "core/CaseSource.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvane::batch {

// One input drawn at random.
struct Variation {
    Field field = Field::FlowRate;
    Distribution distribution;
};

// Reads "NAME=normal:MEAN:SD", "NAME=uniform:LO:HI" or "NAME=lognormal:MEDIAN:GSD", numbers
// written with the decimal separator. Throws CasesError for an unknown option, a count or the
// result file, a distribution it does not know, unreadable numbers, a negative standard
// deviation, LO above HI, a median that is not positive, a GSD below 1, or draws that could
// exceed the largest double.
Variation ParseVariation(std::string_view text, char decimalSeparator);

// `samples` cases; case i (its row) draws each variation in the order given, from the
// generator of (seed, i), and writes its drawn values as the shortest texts that read back
// as the drawn doubles.
class MonteCarloCases final : public CaseSource {
public:
    // Throws CasesError for no variations, one option varied twice, a sample count outside
    // 1 to kMaxCases or an empty result file name.
    MonteCarloCases(std::vector<Variation> variations, std::size_t samples, std::uint64_t seed,
                    CaseTemplate base, char decimalSeparator);

    std::size_t size() const override { return samples_; }
    StudyCase at(std::size_t index) const override;
    bool namesAreNumbered() const override { return true; }
    std::vector<Field> fieldsSet() const override;

    std::uint64_t seed() const { return seed_; }

private:
    std::vector<Variation> variations_;
    std::size_t samples_;
    std::uint64_t seed_;
    CaseTemplate base_;
    char decimalSeparator_;
    int width_;
};

} // namespace quorvane::batch
