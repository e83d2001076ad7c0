#include "cli/ResultColumns.h"

#include <algorithm>

namespace quorvane::batch {

double MaxTemperature(const StationTable& table) {
    double highest = table.temperature(1, 1);
    for (int station = 1; station <= table.stationCount(); ++station)
        for (int node = 1; node <= table.nodeCount(); ++node)
            highest = std::max(highest, table.temperature(node, station));
    return highest;
}

ResultValues ResultsOfRun(const RunResults& run) {
    ResultValues values;
    for (std::size_t i = 0; i < kResultColumns.size(); ++i)
        values[i] = kResultColumns[i].fromRun(run);
    return values;
}

ResultValues ResultsOfFile(const ResultContents& file) {
    ResultValues values;
    for (std::size_t i = 0; i < kResultColumns.size(); ++i)
        values[i] = kResultColumns[i].fromFile(file);
    return values;
}

} // namespace quorvane::batch
