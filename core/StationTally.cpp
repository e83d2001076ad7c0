#include "core/StationTally.h"

namespace quorvane {

std::string AtStations(const StationTally& tally) {
    if (tally.count == 1)
        return "at station " + std::to_string(tally.first);
    return "at " + std::to_string(tally.count) + " stations, the first at station " +
           std::to_string(tally.first);
}

} // namespace quorvane
