#include "cli/batch/StudyFingerprint.h"

#include "cli/batch/CaseJson.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace quorvane::batch {

namespace {

// FNV-1a: byte order and word size do not enter it, so that shards on other machines agree.
class Fnv1a {
public:
    void Add(std::string_view bytes) {
        for (const char c : bytes) {
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 0x100000001b3u;
        }
        // A separator no text holds, so that "ab","c" and "a","bc" differ.
        hash_ ^= 0x1fu;
        hash_ *= 0x100000001b3u;
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325u;
};

} // namespace

std::string StudyFingerprint(const CaseSource& whole) {
    Fnv1a hash;
    hash.Add(std::to_string(whole.size()));
    const MaterialData* hashedMaterial = nullptr;
    for (std::size_t k = 0; k < whole.size(); ++k) {
        const StudyCase study = whole.at(k);
        hash.Add(std::to_string(study.row));
        for (const std::string& text : study.texts)
            hash.Add(text);
        // The cases of a study share one material: its coefficients are hashed once, and
        // again only where another one appears.
        const MaterialData* material = study.material.get();
        if (material != hashedMaterial || k == 0) {
            hash.Add(material ? MaterialJson(material).dump() : std::string());
            hashedMaterial = material;
        }
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash.value()));
    return digits;
}

} // namespace quorvane::batch
