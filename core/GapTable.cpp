#include "core/GapTable.h"

namespace quorvane {

GapTable::GapTable(int nodeCount, int stationCount)
    : nodeCount_(nodeCount), stationCount_(stationCount),
      stations_(static_cast<std::size_t>(stationCount)) {
    const std::size_t entries =
        static_cast<std::size_t>(nodeCount) * static_cast<std::size_t>(stationCount);
    for (std::vector<double>* v : {&position_, &temperature_, &velocity_, &shearRate_, &viscosity_})
        v->assign(entries, 0.0);
}

} // namespace quorvane
