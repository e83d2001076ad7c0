#include "charts/RunNotesMessage.h"

#include <QStringList>

namespace quorvane {

QString NoteSentence(const std::string& note) {
    QString text = QString::fromStdString(note).trimmed();
    if (text.isEmpty())
        return text;
    text[0] = text[0].toUpper();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

} // namespace quorvane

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
