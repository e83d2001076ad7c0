#pragma once
// Fits a material to measurements on a worker thread, so that the window keeps answering
// while a large data set is fitted. One fit runs at a time; a fit asked for while another
// runs stops that one and waits for it, and only the latest one asked for is started and
// reported: changing the law twice in a row shows the second law's fit, not the first's.

#include "core/fit/MaterialFit.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace quorvane {

struct FitOutcome {
    std::optional<FitResult> result; // empty when the fit could not be made
    QString error;                   // why, in the fit's own words
    bool inputError = false;         // the data or options cannot be fitted (not a failed fit)
    double milliseconds = 0;         // the fit's own time on its thread
};

class FitRunner : public QObject {
    Q_OBJECT
public:
    explicit FitRunner(QObject* parent = nullptr);
    // Stops a fit still running and waits for its thread, which ends after the fit's current
    // iteration: closing a dialog never waits for a large fit to finish.
    ~FitRunner() override;

    void start(const MeasurementSet& data, const FitOptions& options);
    bool busy() const { return watcher_.isRunning() || pending_.has_value(); }

signals:
    // The fit asked for last has ended.
    void finished(const quorvane::FitOutcome& outcome);

private:
    struct Job {
        MeasurementSet data;
        FitOptions options;
    };
    void launch(Job job);
    void ended();

    QFutureWatcher<FitOutcome> watcher_;
    std::optional<Job> pending_;
    // Tells the fit running to stop; a new one for each fit, shared with its thread.
    std::shared_ptr<std::atomic<bool>> cancelRunning_;
};

} // namespace quorvane
