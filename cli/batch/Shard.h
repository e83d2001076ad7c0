#pragma once
// One share of a study for one of several machines: shard K of N runs cases K, K+N, K+2N, ...
// (cases numbered from 1), with the same rows and result file names as the whole study, so
// that the shards' summaries merge into the whole study's.

#include "core/CaseSource.h"

#include <cstddef>
#include <string_view>

namespace quorvane::batch {

struct Shard {
    std::size_t index = 1; // K, from 1
    std::size_t count = 1; // N
};

// The most shards a study may be cut into.
inline constexpr std::size_t kMaxShards = 1'000'000;

// Reads "K/N" with whole numbers 1 <= K <= N <= kMaxShards. Throws CasesError.
Shard ParseShard(std::string_view text);

// The cases of `whole` that shard `shard` runs, in the order of the whole study. `whole`
// must outlive it.
class ShardCases final : public CaseSource {
public:
    ShardCases(const CaseSource& whole, Shard shard) : whole_(whole), shard_(shard) {}

    std::size_t size() const override;
    StudyCase at(std::size_t index) const override;
    bool namesAreNumbered() const override { return whole_.namesAreNumbered(); }
    std::vector<Field> fieldsSet() const override { return whole_.fieldsSet(); }

private:
    const CaseSource& whole_;
    Shard shard_;
};

} // namespace quorvane::batch
