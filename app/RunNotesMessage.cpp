#include "app/RunNotesMessage.h"

#include "app/viewer/RunWarnings.h"

#include <QStringList>

using quorvane::NoteSentence;

QString RunNotesMessage(const quorvane::RunNotes& notes) {
    if (notes.empty())
        return {};
    QStringList lines;
    lines << (notes.size() == 1
                  ? QStringLiteral("The result file is complete. A note on this run:")
                  : QStringLiteral("The result file is complete. Notes on this run:"));
    lines << QString();
    for (const quorvane::RunNote& note : notes)
        lines << (notes.size() == 1 ? NoteSentence(note.text)
                                    : QStringLiteral("\u2022 ") + NoteSentence(note.text));
    return lines.join(QLatin1Char('\n'));
}
