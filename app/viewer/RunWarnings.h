#pragma once
// What a run made in the program noted about the result file it wrote (RunNotes: a wall
// iteration stopped at its pass limit, a melt that left its material's range, thermal values
// taken from the inputs). The file does not keep the notes, and its echo does not keep the
// material's range, so a results window cannot find them from the file: the program tells it,
// with the digest of the file's bytes as the run wrote them. The window marks the file while it
// shows those bytes, and no other version of the file.

#include "charts/RunNotesMessage.h"
#include "core/RunNote.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace quorvane {

struct RunNotesOfFile {
    QByteArray digest; // of the file's bytes as the run wrote them (ResultDigest)
    RunNotes notes;
};

// The digest of a result file's bytes.
QByteArray ResultDigest(std::string_view bytes);

// The mark of a run whose notes warn: a line for each warning, a warning sign and its sentence;
// empty when no note warns.
QString WarningMark(const RunNotes& notes);

// Every note of the run, a line each, for a tooltip; empty when there are none.
QString NotesText(const RunNotes& notes);

} // namespace quorvane
