#pragma once
// A result file's run made again from its echoed inputs (ReproduceRun), on a worker thread:
// on a fine grid, or with a material whose viscosity depends on the pressure, a run takes long
// enough to be felt, and a window comparing several files makes one for each. The thread
// works on copies; a window closed meanwhile does not wait for it.

#include "core/ResultReader.h"
#include "core/RunReproduction.h"

#include <QFutureWatcher>
#include <QObject>

#include <optional>
#include <string>

namespace quorvane {

class ReproducedRun : public QObject {
    Q_OBJECT

public:
    explicit ReproducedRun(QObject* parent = nullptr);

    // Makes the run of `contents`, read from `bytes`, again. A run still being made for
    // earlier contents is forgotten.
    void start(const ResultContents& contents, std::string bytes);

    bool running() const { return running_; }
    // The run made again, once made; empty while running and when the echoed inputs do not run.
    const std::optional<RunReproduction>& result() const { return result_; }

signals:
    // The run asked for last has been made (or found not to run).
    void finished();

private:
    QFutureWatcher<std::optional<RunReproduction>>* watcher_ = nullptr;
    std::optional<RunReproduction> result_;
    bool running_ = false;
};

} // namespace quorvane
