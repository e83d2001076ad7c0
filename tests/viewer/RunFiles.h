#pragma once
// Result files for the window tests, written by real runs: the default inputs with some
// fields changed, and the bytes of a file, rewritten in place or replaced under its name.

#include "core/CalculationInputs.h"
#include "core/InputFields.h"
#include "core/RunSequence.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <initializer_list>
#include <string>
#include <unistd.h>
#include <utility>

namespace quorvane::testing {

using FieldChange = std::pair<Field, std::string>;

// Runs the default inputs with `changes` (texts with "." as separator, turned into
// `separator`) into `nativePath`; true when the run finished.
inline bool WriteRunNative(const QByteArray& nativePath, char separator = '.',
                           std::initializer_list<FieldChange> changes = {}) {
    FieldTexts texts = DefaultFieldTexts(separator);
    for (const auto& [field, text] : changes) {
        std::string converted = text;
        for (char& c : converted)
            if (c == '.')
                c = separator;
        texts[static_cast<std::size_t>(field)] = converted;
    }
    texts[static_cast<std::size_t>(Field::SaveFileName)] = nativePath.toStdString();
    CalculationInputs inputs;
    return RunFromTexts(texts, separator, inputs).status == RunStatus::Finished;
}

inline bool WriteRun(const QString& path, char separator = '.',
                     std::initializer_list<FieldChange> changes = {}) {
    return WriteRunNative(QFile::encodeName(path), separator, changes);
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes `bytes` over the file in place: truncated, then written (the same file, as a run that
// writes it again does).
inline bool Overwrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Removes a file by its bytes when the test ends, however it ends: a temporary folder's own
// clean-up cannot see a name that is not valid in the locale's encoding.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(QByteArray nativePath) : path_(std::move(nativePath)) {}
    ~RemovedAtEnd() { ::unlink(path_.constData()); }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    QByteArray path_;
};

} // namespace quorvane::testing
