#pragma once
// The combined models (see CombinedModel.h). Adding one is one file defining its
// CombinedDefinition and one line in a table of core/material/Models.cpp.

#include "core/material/CombinedModel.h"

namespace quorvane {

// Cross-WLF as data sheets give it, named as one.
const CombinedDefinition& CrossWlfDefinition();
// The pairing of the original program: the Sutterby law with its own Arrhenius shift.
const CombinedDefinition& BuiltInPairingDefinition();

} // namespace quorvane
