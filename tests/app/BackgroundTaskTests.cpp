// The one way the windows run a long job: its steps and result reach the window's thread, a
// cancel or a later job drops what the earlier one would give, a job that fails says why, and
// neither a cancel nor the end of the task waits for the job's thread.

#include "widgets/BackgroundTask.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using quorvane::BackgroundTask;
using quorvane::CancelToken;
using quorvane::JobProgress;
using quorvane::ProgressReport;

namespace {

// What a job that waits for the test saw, shared with its thread (which may outlive the test's
// objects).
struct Gate {
    QSemaphore open;
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> ended{false};
};

// A job that reports one step, then waits until the test opens the gate (at most a minute, so
// that a fault cannot hang the test) and tells whether its token was set by then.
auto WaitingJob(std::shared_ptr<Gate> gate, int result) {
    return [gate, result](const CancelToken& cancel, const ProgressReport& report) {
        gate->started = true;
        report({1, 2, "waiting", {}});
        gate->open.tryAcquire(1, 60000);
        gate->sawCancel = cancel.cancelled();
        gate->ended = true;
        return result;
    };
}

} // namespace

class BackgroundTaskTests : public QObject {
    Q_OBJECT

private slots:
    void stepsThenTheResultReachTheWindowsThread() {
        BackgroundTask task;
        std::vector<JobProgress> steps;
        connect(&task, &BackgroundTask::progressed, this, [&](const JobProgress& step) {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            steps.push_back(step);
        });
        std::optional<std::string> delivered;
        QThread* deliveredOn = nullptr;
        task.start(
            [](const CancelToken&, const ProgressReport& report) {
                for (int k = 1; k <= 3; ++k)
                    report({k, 3, "step " + std::to_string(k), {double(k)}});
                return std::string("done");
            },
            [&](std::string result) {
                delivered = std::move(result);
                deliveredOn = QThread::currentThread();
            });
        QVERIFY(task.running());
        QTRY_VERIFY_WITH_TIMEOUT(delivered.has_value(), 30000);
        QCOMPARE(*delivered, std::string("done"));
        QCOMPARE(deliveredOn, QCoreApplication::instance()->thread());
        QVERIFY(!task.running());
        // Every step arrived, in order, before the result.
        QCOMPARE(int(steps.size()), 3);
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(steps[std::size_t(k - 1)].done, k);
            QCOMPARE(steps[std::size_t(k - 1)].total, 3);
            QCOMPARE(steps[std::size_t(k - 1)].step, "step " + std::to_string(k));
            QCOMPARE(steps[std::size_t(k - 1)].values, std::vector<double>{double(k)});
        }
    }

    // A cancel sets the job's token and drops it at once: nothing it gives afterwards, step
    // or result, reaches the window, and the cancel does not wait for the job to end.
    void aCancelledJobDeliversNothingAndIsNotWaitedFor() {
        BackgroundTask task;
        QSignalSpy steps(&task, &BackgroundTask::progressed);
        QSignalSpy failed(&task, &BackgroundTask::failed);
        auto gate = std::make_shared<Gate>();
        int delivered = 0;
        task.start(WaitingJob(gate, 1), [&](int) { ++delivered; });
        QTRY_VERIFY_WITH_TIMEOUT(gate->started, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(steps.count(), 1, 30000);
        task.cancel();
        QVERIFY(!task.running());
        QVERIFY(!gate->ended); // the cancel returned while the job still ran
        gate->open.release();
        QTRY_VERIFY_WITH_TIMEOUT(gate->ended, 30000);
        QVERIFY(gate->sawCancel);
        QTest::qWait(50); // anything the finished job would post has arrived by now
        QCOMPARE(delivered, 0);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(steps.count(), 1);
    }

    // A job started while another runs supersedes it: the earlier one is told to stop and
    // only the later one's result is delivered.
    void aLaterJobSupersedesTheOneRunning() {
        BackgroundTask task;
        auto first = std::make_shared<Gate>();
        auto second = std::make_shared<Gate>();
        std::vector<int> delivered;
        task.start(WaitingJob(first, 1), [&](int r) { delivered.push_back(r); });
        QTRY_VERIFY_WITH_TIMEOUT(first->started, 30000);
        task.start(WaitingJob(second, 2), [&](int r) { delivered.push_back(r); });
        first->open.release();
        QTRY_VERIFY_WITH_TIMEOUT(first->ended, 30000);
        QVERIFY(first->sawCancel);
        second->open.release();
        QTRY_VERIFY_WITH_TIMEOUT(!task.running(), 30000);
        QVERIFY(!second->sawCancel);
        QCOMPARE(delivered, std::vector<int>{2});
    }

    // The task ends (its window closes) while the job runs: it returns at once, and the job,
    // which owns what it works on, sees its token and ends on its own.
    void aClosedWindowDoesNotWaitForItsJob() {
        auto gate = std::make_shared<Gate>();
        bool delivered = false;
        auto task = std::make_unique<BackgroundTask>();
        task->start(WaitingJob(gate, 1), [&](int) { delivered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(gate->started, 30000);
        task.reset();
        QVERIFY(!gate->ended);
        gate->open.release();
        QTRY_VERIFY_WITH_TIMEOUT(gate->ended, 30000);
        QVERIFY(gate->sawCancel);
        QTest::qWait(50);
        QVERIFY(!delivered);
    }

    // A job that throws delivers nothing; what it threw is told unless it was JobCancelled.
    void aJobThatThrowsIsToldAsFailedUnlessCancelled_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("fault") << false;
        QTest::newRow("cancelled") << true;
    }
    void aJobThatThrowsIsToldAsFailedUnlessCancelled() {
        QFETCH(bool, cancelled);
        BackgroundTask task;
        QSignalSpy failed(&task, &BackgroundTask::failed);
        bool delivered = false;
        task.start(
            [cancelled](const CancelToken&, const ProgressReport&) -> int {
                if (cancelled)
                    throw quorvane::JobCancelled("stopped");
                throw std::runtime_error("no convergence on the finer grid");
            },
            [&](int) { delivered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(!task.running(), 30000);
        QVERIFY(!delivered);
        if (cancelled) {
            QCOMPARE(failed.count(), 0);
        } else {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.at(0).at(0).toString(),
                     QStringLiteral("no convergence on the finer grid"));
        }
    }
};

QTEST_MAIN(BackgroundTaskTests)
#include "BackgroundTaskTests.moc"
