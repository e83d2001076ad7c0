#pragma once
// Fits a material to measurements on a worker thread, so that the window keeps answering
// while a large data set is fitted. One fit runs at a time; a fit asked for while another
// runs waits, and only the latest one asked for is started and reported: changing the law
// twice in a row shows the second law's fit, not the first's.

#include "core/fit/MaterialFit.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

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
    // Waits for a fit still running: its thread reads nothing of the caller's.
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
};

} // namespace quorvane
