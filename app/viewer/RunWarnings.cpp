#include "app/viewer/RunWarnings.h"

#include <QCryptographicHash>
#include <QStringList>

namespace quorvane {

QByteArray ResultDigest(std::string_view bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Sha256);
}

QString WarningMark(const RunNotes& notes) {
    QStringList lines;
    for (const RunNote& note : notes)
        if (note.severity == NoteSeverity::Warning)
            lines.append(QStringLiteral("\u26A0 ") + NoteSentence(note.text));
    return lines.join(QLatin1Char('\n'));
}

QString NotesText(const RunNotes& notes) {
    QStringList lines;
    for (const RunNote& note : notes)
        lines.append(NoteSentence(note.text));
    return lines.join(QLatin1Char('\n'));
}

} // namespace quorvane
