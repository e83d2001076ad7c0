#include "cli/batch/Shard.h"

#include "core/base/ParseNumber.h"

#include <optional>
#include <string>

namespace quorvane::batch {

Shard ParseShard(std::string_view text) {
    const std::string what = "--shard " + std::string(text) + ": ";
    const std::size_t slash = text.find('/');
    const std::optional<std::size_t> index = slash == std::string_view::npos
                                                 ? std::nullopt
                                                 : ParseInteger<std::size_t>(text.substr(0, slash));
    const std::optional<std::size_t> count =
        slash == std::string_view::npos ? std::nullopt
                                        : ParseInteger<std::size_t>(text.substr(slash + 1));
    if (!index || !count)
        throw CasesError(what + "expected K/N, two whole numbers such as 2/8");
    Shard shard;
    shard.index = *index;
    shard.count = *count;
    if (shard.count < 1 || shard.count > kMaxShards)
        throw CasesError(what + "N must be from 1 to " + std::to_string(kMaxShards));
    if (shard.index < 1 || shard.index > shard.count)
        throw CasesError(what + "K must be from 1 to N");
    return shard;
}

std::size_t ShardCases::size() const {
    const std::size_t all = whole_.size();
    const std::size_t first = shard_.index - 1;
    return all > first ? (all - first - 1) / shard_.count + 1 : 0;
}

StudyCase ShardCases::at(std::size_t index) const {
    return whole_.at(shard_.index - 1 + index * shard_.count);
}

} // namespace quorvane::batch
