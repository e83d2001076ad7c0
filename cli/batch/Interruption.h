#pragma once
// Signals that end a study early. Ctrl+C (SIGINT) and SIGTERM ask the study to stop starting
// cases; the cases running then finish, so that no result file is left holding only its head,
// and the summary is completed with the cases not run. A second Ctrl+C ends the program at
// once; SIGTERM, which `timeout` and schedulers send twice (to the tool and to its process
// group), never does. A closed standard output (a pipe into `head`) is no reason to lose the
// summary, so SIGPIPE is ignored and writes to the closed pipe simply fail.

#include <atomic>

namespace quorvane::batch {

// While an object of this class lives, SIGINT and SIGTERM set its flag to the signal's number
// instead of ending the process; the handlers before it are restored when it goes. One at a
// time: the handlers share one flag.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Zero until a signal asks the study to stop.
    const std::atomic<int>& flag() const;
};

// Makes writing to a closed pipe fail with an error instead of ending the process.
void IgnoreBrokenPipe();

} // namespace quorvane::batch
