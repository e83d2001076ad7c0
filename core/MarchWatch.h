#pragma once
// What the caller of one run may watch while it marches: each station as the march leaves it
// (a long run's progress on a terminal), and a token that stops the march between stations.
// A march that is stopped throws JobCancelled; nothing it computed is kept.

#include "core/base/LongJob.h"

#include <functional>

namespace quorvane {

struct MarchWatch {
    // Called after each station with the station solved and the stations of the march,
    // counted from 1. A viscosity that depends on pressure repeats the march, and the count
    // with it. May be empty.
    std::function<void(int station, int stations)> station;
    // Looked at after each station; may be null.
    const CancelToken* cancel = nullptr;

    // Tells `station` and stops the march when `cancel` is set.
    void Passed(int at, int stations) const {
        if (station)
            station(at, stations);
        ThrowIfCancelled(cancel, "the run was stopped");
    }
};

} // namespace quorvane
