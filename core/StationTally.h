#pragma once
// The stations at which something worth a note happened in a march, and how a note names them.

#include <string>

namespace quorvane {

// The first of the stations and how many; a station added twice in a row counts once.
struct StationTally {
    int first = 0;
    int count = 0;
    int last = 0;
    void add(int station) {
        if (count > 0 && station == last)
            return;
        if (count == 0)
            first = station;
        ++count;
        last = station;
    }
};

// "at station 12", or for several stations "at 17 stations, the first at station 12".
std::string AtStations(const StationTally& tally);

} // namespace quorvane
