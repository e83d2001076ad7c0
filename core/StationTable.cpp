#include "core/StationTable.h"

namespace quorvane {

StationTable::StationTable(int nodeCount, int stationCount)
    : nodeCount_(nodeCount), stationCount_(stationCount),
      z_(static_cast<std::size_t>(stationCount)), pressure_(static_cast<std::size_t>(stationCount)),
      temperature_(static_cast<std::size_t>(nodeCount) * static_cast<std::size_t>(stationCount)),
      velocity_(static_cast<std::size_t>(nodeCount) * static_cast<std::size_t>(stationCount)) {}

} // namespace quorvane
