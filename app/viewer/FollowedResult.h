#pragma once
// One result file a results window shows: its contents as last read whole, and, while the file
// cannot be read whole (caught half-written, removed), why the window still shows those. The
// file is watched; `changed` tells when it should be read again. Each time it is read whole,
// its run is made again from its echo (ReproduceRun, on a worker thread: on a fine grid, or
// with a material whose viscosity depends on the pressure, a run takes long enough to be felt,
// and a window comparing several files makes one for each), for the results the file does not
// keep.

#include "core/ResultReader.h"
#include "core/RunReproduction.h"

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

namespace quorvane {

class BackgroundTask;
class ResultFileWatch;

class FollowedResult : public QObject {
    Q_OBJECT

public:
    // Reads the file at `nativePath` (absolute) and starts watching it. nullptr, with the
    // reason in `error` in words a user can act on, when it cannot be read.
    static FollowedResult* read(const QByteArray& nativePath, QObject* parent, QString* error);

    QByteArray nativePath() const { return nativePath_; }
    const ResultContents& contents() const { return contents_; }
    // Why the contents are those read before rather than the file as it is now; empty when
    // they are the file as it is.
    QString note() const { return note_; }

    // The run of the contents made again, once made; empty while it is being made and when the
    // echoed inputs do not run. `derivedChanged` tells when it has been made.
    const std::optional<RunReproduction>& reproduction() const { return reproduction_; }
    bool reproducing() const;

    // The digest of the bytes of the contents (ResultDigest).
    QByteArray digest() const { return digest_; }

    // The place of the file's colour among the series colours, kept while the file is shown.
    int colourSlot() const { return colourSlot_; }
    void setColourSlot(int slot) { colourSlot_ = slot; }

    // Reads the file again. True when its contents replaced those kept; otherwise they stay
    // and note() says why.
    bool reload();

signals:
    // The file is no longer as last read.
    void changed();
    // The run of the contents has been made again.
    void derivedChanged();

private:
    FollowedResult(const QByteArray& nativePath, std::string bytes, ResultContents contents,
                   QObject* parent);

    QByteArray nativePath_;
    ResultContents contents_;
    QByteArray digest_;
    QDateTime readAt_;
    QString note_;
    int colourSlot_ = 0;
    ResultFileWatch* watch_ = nullptr;
    void reproduce(std::string bytes);

    BackgroundTask* again_ = nullptr;
    std::optional<RunReproduction> reproduction_;
};

} // namespace quorvane
