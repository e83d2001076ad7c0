#pragma once
// A study named by its cases, so that the summaries of its shards can be told from those of
// another study: each shard's summary ends with a column holding the whole study's
// fingerprint, and a merge refuses parts whose fingerprints differ. Two runs of the same
// cases (the same rows, texts and material) have the same fingerprint on any machine,
// however the command lines spelled them.

#include "core/CaseSource.h"

#include <string>

namespace quorvane::batch {

// Sixteen hexadecimal digits of a 64-bit FNV-1a hash of every case of `whole`: its row, its
// texts and its material's coefficients.
std::string StudyFingerprint(const CaseSource& whole);

} // namespace quorvane::batch
