#include "widgets/CaptionedBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace quorvane {

QString TitleFromExecutableName(const QString& fileName) {
    QString name = QFileInfo(fileName).fileName();
    const qsizetype stop = name.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        name.truncate(stop);
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ApplicationTitle() {
    return TitleFromExecutableName(QCoreApplication::applicationFilePath());
}

int CaptionWidth(const QString& caption, const QFont& font) {
    QFont bold(font);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Title bars may use a font a fifth larger than the application's; an icon and up to
    // three buttons, each about two lines of text square, share the bar with the caption.
    const int text = metrics.horizontalAdvance(caption) * 6 / 5 + 2 * metrics.height();
    const int decorations = 4 * 2 * metrics.height();
    return text + decorations;
}

void FitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    const int width = CaptionWidth(box.windowTitle(), box.font());
    // The box fixes its own size from its layout's minimum: a spacer across every column
    // raises that minimum to the width the caption needs.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void ShowCaptionedBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                      const QString& details) {
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok, parent);
    if (!details.isEmpty())
        box.setInformativeText(details);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    FitCaption(box);
    box.exec();
}

} // namespace quorvane
