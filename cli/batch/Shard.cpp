#include "cli/batch/Shard.h"

#include <charconv>
#include <string>

namespace quorvane::batch {

namespace {

bool ReadWhole(std::string_view text, std::size_t& value) {
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && parsed.ec == std::errc{} && parsed.ptr == text.data() + text.size();
}

} // namespace

Shard ParseShard(std::string_view text) {
    const std::string what = "--shard " + std::string(text) + ": ";
    const std::size_t slash = text.find('/');
    Shard shard;
    if (slash == std::string_view::npos || !ReadWhole(text.substr(0, slash), shard.index) ||
        !ReadWhole(text.substr(slash + 1), shard.count))
        throw CasesError(what + "expected K/N, two whole numbers such as 2/8");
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
