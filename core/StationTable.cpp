#include "core/StationTable.h"

#include <algorithm>
#include <initializer_list>

namespace quorvane {

StationTable::StationTable(int nodeCount, int stationCount, Unset)
    : nodeCount_(nodeCount), stationCount_(stationCount),
      z_(static_cast<std::size_t>(stationCount)), pressure_(static_cast<std::size_t>(stationCount)),
      temperature_(static_cast<std::size_t>(nodeCount) * static_cast<std::size_t>(stationCount)),
      velocity_(static_cast<std::size_t>(nodeCount) * static_cast<std::size_t>(stationCount)) {}

StationTable::StationTable(int nodeCount, int stationCount)
    : StationTable(nodeCount, stationCount, Unset{}) {
    for (Column* column : {&z_, &pressure_, &temperature_, &velocity_})
        std::fill(column->begin(), column->end(), 0.0);
}

} // namespace quorvane
