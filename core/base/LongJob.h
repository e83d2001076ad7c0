#pragma once
// What every long job of the core shares, whatever the job (a goal seek, a grid check, a fit, a
// study): one token another thread sets to stop it, and one shape of progress report. A job
// looks at the token between its steps (a run, an iteration), never inside one, and stops by
// throwing JobCancelled; it reports each step it finishes through its ProgressReport. One run
// alone, a job of its own, is stopped between its stations (core/MarchWatch.h).

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane {

// Set once to ask a job to stop; read by the job between steps. Lock-free, so a signal handler
// may set it too.
class CancelToken {
public:
    void cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> cancelled_{false};
};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the token");

// A job that stopped because its token was set: nothing it would have given is valid.
class JobCancelled : public std::runtime_error {
public:
    explicit JobCancelled(const std::string& what) : std::runtime_error(what) {}
};

// One finished step of a job: how many are done, how many there will be (0 when the job cannot
// know, as a search that ends when it converges), the step in words ("run 3: flow-rate =
// 80 gives 113.2") and the numbers the words name, in their order (80 and 113.2), for a window
// that writes them in its own digits and decimal separator.
struct JobProgress {
    int done = 0;
    int total = 0;
    std::string step;
    std::vector<double> values;
};

// Called on the job's thread after each step; may be empty.
using ProgressReport = std::function<void(const JobProgress&)>;

// Throws JobCancelled with `what` when `token` (which may be null) has been set.
inline void ThrowIfCancelled(const CancelToken* token, const std::string& what) {
    if (token != nullptr && token->cancelled())
        throw JobCancelled(what);
}

} // namespace quorvane
