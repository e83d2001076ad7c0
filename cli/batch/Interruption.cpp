#include "cli/batch/Interruption.h"

#include <csignal>
#include <stdexcept>

#include <poll.h>

namespace quorvane::batch {

namespace {

// A signal handler can reach nothing else; a lock-free atomic is safe to read from it.
std::atomic<StopRequest*> watching{nullptr};
static_assert(std::atomic<StopRequest*>::is_always_lock_free);

struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};
struct sigaction previousHangUp {};

extern "C" void RecordStop(int signal) {
    if (StopRequest* request = watching.load())
        request->Stop(signal);
}

} // namespace

StopSignals::StopSignals() {
    StopRequest* none = nullptr;
    if (!watching.compare_exchange_strong(none, &request_))
        throw std::logic_error("the stop signals are already being watched");
    struct sigaction action {};
    action.sa_handler = RecordStop;
    sigemptyset(&action.sa_mask);
    // SIGTERM is recorded however often it comes: `timeout` and batch schedulers send it to
    // the tool and again to its process group, and both mean "stop as planned".
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerminate);
    // A closed terminal or a dropped connection would otherwise end the study as kill -9
    // does, leaving result files that hold only their head.
    sigaction(SIGHUP, &action, &previousHangUp);
    // The first Ctrl+C is recorded; the handler then reverts to the default, so that a second
    // one ends a program that does not stop soon enough.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &previousInterrupt);
    // A signal the caller ignores (a shell's background job ignores Ctrl+C) stays ignored.
    if (previousInterrupt.sa_handler == SIG_IGN)
        sigaction(SIGINT, &previousInterrupt, nullptr);
    if (previousTerminate.sa_handler == SIG_IGN)
        sigaction(SIGTERM, &previousTerminate, nullptr);
    if (previousHangUp.sa_handler == SIG_IGN)
        sigaction(SIGHUP, &previousHangUp, nullptr);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
    sigaction(SIGHUP, &previousHangUp, nullptr);
    watching.store(nullptr);
}

void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool PipeReaderGone(int fd) {
    // Linux reports a pipe without readers as an error condition to its writer's poll.
    pollfd watched{fd, POLLOUT, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLERR) != 0;
}

} // namespace quorvane::batch
