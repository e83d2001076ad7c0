#pragma once
// Signals that end a study early. Ctrl+C (SIGINT), SIGTERM and SIGHUP (the terminal closed,
// the SSH connection dropped) ask the study to stop starting cases; the cases running then
// finish, so that no result file is left holding only its head, and the summary is completed
// with the cases not run. A second Ctrl+C ends the program at once; SIGTERM, which `timeout`
// and schedulers send twice (to the tool and to its process group), and SIGHUP never do. A
// signal the caller ignores stays ignored (`nohup` ignores SIGHUP). A closed standard output (a
// pipe into `head`) is no reason to lose the summary, so SIGPIPE is ignored and writes to the
// closed pipe simply fail; the reader chose to read no more, so that is no failure of the job (any
// other failed write to stdout is).

#include "core/base/LongJob.h"

#include <atomic>

namespace quorvane::batch {

// A request to stop a study or a search: the token they watch between cases and runs, and the
// signal that set it, whose number the exit status carries (128 + the signal).
class StopRequest {
public:
    // Records `signal` and sets the token. Safe in a signal handler: every store is lock-free.
    void Stop(int signal) noexcept {
        signal_.store(signal, std::memory_order_relaxed);
        // Whoever sees the token set sees the signal too (the fence in signal()).
        std::atomic_thread_fence(std::memory_order_release);
        token_.cancel();
    }
    const CancelToken& token() const noexcept { return token_; }
    // The signal that asked to stop; 0 while none has. Read after seeing the token set.
    int signal() const noexcept {
        std::atomic_thread_fence(std::memory_order_acquire);
        return signal_.load(std::memory_order_relaxed);
    }

private:
    CancelToken token_;
    std::atomic<int> signal_{0};
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler records the signal");

// While an object of this class lives, SIGINT, SIGTERM and SIGHUP make its request stop instead of
// ending the process; the handlers before it are restored when it goes. One at a time: the
// handlers reach one request.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Not stopped until a signal asks the study to stop.
    const StopRequest& request() const { return request_; }

private:
    StopRequest request_;
};

// Makes writing to a closed pipe, or beyond the file size limit (`ulimit -f`), fail with an
// error instead of ending the process: the write is then reported as any failed write is.
void IgnoreWriteSignals();

// True when the descriptor `fd` is a pipe whose reader has closed it: writes to it fail, and
// nobody is there to miss what they would have written.
bool PipeReaderGone(int fd);

} // namespace quorvane::batch
