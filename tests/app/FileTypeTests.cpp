// What the desktop learns from the program's packaging: the file type of result files, read
// through a MIME database built from it (as a file manager reads it), the desktop entry that
// opens them, and the icon at every size.

#include "app/viewer/ResultFiles.h"
#include "core/ResultLayout.h"
#include "tests/viewer/RunFiles.h"

#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString kResultType = QStringLiteral("application/x-quorvane-result");

// The value of the magic match of the type in the shared-mime-info XML at `path`.
QString MagicValue(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    bool inType = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("mime-type"))
            inType = xml.attributes().value(QLatin1String("type")) == kResultType;
        if (inType && xml.isStartElement() && xml.name() == QLatin1String("match"))
            return xml.attributes().value(QLatin1String("value")).toString();
    }
    return {};
}

} // namespace

class FileTypeTests : public QObject {
    Q_OBJECT

private:
    QTemporaryDir temp_;

private slots:
    void initTestCase() { QVERIFY(temp_.isValid()); }

    // The file type and the program test the same bytes: the first echo label up to its "=".
    void magicIsTheFirstEchoLabel() {
        const std::string_view label = quorvane::layout::kEchoLines[0].label;
        const QString signature =
            QString::fromLatin1(label.data(), qsizetype(label.rfind('=') + 1));
        QCOMPARE(MagicValue(QStringLiteral(QUORVANE_MIME_XML)), signature);
        QVERIFY(signature.startsWith(QStringLiteral("Slit Width ")));
    }

    void resultFilesAreRecognisedByTheirHead_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        const QString source = temp_.filePath(QStringLiteral("source"));
        QVERIFY(quorvane::testing::WriteRun(source));
        const QByteArray result = quorvane::testing::ReadBytes(source);
        QTest::newRow("result without extension") << "result" << result << kResultType;
        QTest::newRow("result as .dat") << "run.dat" << result << kResultType;
        QTest::newRow("only the head, still a result file")
            << "head" << result.left(result.indexOf('\n') + 1) << kResultType;
        QTest::newRow("notes") << "notes.txt" << QByteArray("Some notes\r\n") << "text/plain";
        QTest::newRow("notes without extension")
            << "notes" << QByteArray("Some notes\r\n") << "text/plain";
        QTest::newRow("slit width in another layout")
            << "width" << QByteArray("Slit Width = 138.16\r\n") << "text/plain";
        // The name wins over the contents when it names a type, as the desktop's rules have
        // it: such a file is opened with "Open With".
        QTest::newRow("result named .txt, plain text by its name")
            << "run.txt" << result << "text/plain";
    }
    void resultFilesAreRecognisedByTheirHead() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        if (QStringLiteral(QUORVANE_MIME_DATA).isEmpty())
            QSKIP("no update-mime-database to build the test's MIME database with");
        const QString path = temp_.filePath(name);
        QVERIFY(quorvane::testing::Overwrite(path, bytes));
        QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), type);
        QCOMPARE(quorvane::LooksLikeResultFile(QFile::encodeName(path)),
                 bytes.startsWith("Slit Width  "));
    }

    void desktopEntryOpensResultFiles() {
        QFile entry(QStringLiteral(QUORVANE_DESKTOP_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QStringLiteral("Exec=quorvane %F")));
        QVERIFY(lines.contains(QStringLiteral("MimeType=") + kResultType + QLatin1Char(';')));
        QVERIFY(lines.contains(QStringLiteral("Icon=quorvane")));
    }

    // The only icon used to be one opaque 32 x 32 picture.
    void iconIsDrawnAtEverySizeOnATransparentGround_data() {
        QTest::addColumn<int>("size");
        for (int size : {QUORVANE_ICON_SIZES})
            QTest::addRow("%dx%d", size, size) << size;
    }
    void iconIsDrawnAtEverySizeOnATransparentGround() {
        QFETCH(int, size);
        const QImage icon(QStringLiteral(QUORVANE_ICON_DIR "/%1x%1/apps/quorvane.png").arg(size));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(size - 1, size - 1)), 0);
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        // The melt's magenta runs down the middle, a whole pixel wide from 32 pixels up.
        if (size < 32)
            return;
        const QColor middle = icon.pixelColor(size / 2, size / 3);
        QVERIFY2(middle.red() > 200 && middle.green() < 80 && middle.blue() > 200,
                 qPrintable(middle.name()));
    }
};

QTEST_MAIN(FileTypeTests)
#include "FileTypeTests.moc"
