// The report of a run as a PDF (File > Export report...), read back with poppler's tools as a
// reader would: its text holds the inlet pressure as the results show it and every input, its
// charts are drawn as lines and text rather than pictures, and it has the pages it says.

#include "app/Main_S.h"
#include "app/viewer/GridCheckDialog.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "app/viewer/RunReport.h"
#include "core/DerivedUnits.h"
#include "core/InputFields.h"
#include "core/material/Models.h"
#include "tests/app/RecordingPresenter.h"
#include "tests/app/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <memory>
#include <sys/stat.h>

namespace {

// The output of a poppler tool run on `pdf`; empty when it fails.
QString Poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const QString& pdf) {
    return Poppler(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

int PdfPages(const QString& pdf) {
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(Poppler(QStringLiteral("pdfinfo"), {pdf}));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// Every number written in `text`, whatever its form (".42", "0.42", "1.0370e+04").
std::vector<double> NumbersIn(const QString& text) {
    std::vector<double> numbers;
    static const QRegularExpression number(
        QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    for (const QRegularExpressionMatch& match : number.globalMatch(text))
        numbers.push_back(match.captured().toDouble());
    return numbers;
}

bool HoldsNumber(const std::vector<double>& numbers, double value) {
    for (double n : numbers)
        if (std::abs(n - value) <= 1e-9 * std::max(1.0, std::abs(value)))
            return true;
    return false;
}

} // namespace

Q_DECLARE_METATYPE(quorvane::DerivedUnits)

class ReportTests : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1>
    runDefaultCase(quorvane::DerivedUnits units = quorvane::DerivedUnits{}) {
        auto window = std::make_unique<TForm1>(presenter_, [] { return '.'; });
        window->resultsWindows().setUnitsMemory([units] { return units; }, {});
        window->show();
        window->BitBtn2->click();
        return window;
    }

    RecordingPresenter presenter_;
    std::unique_ptr<WorkingFolder> temp_;

private slots:
    void init() {
        presenter_ = RecordingPresenter();
        temp_ = std::make_unique<WorkingFolder>();
        QVERIFY(temp_->isValid());
    }

    void cleanup() { temp_.reset(); }

    // The report of a default run: the inlet pressure as the results show it (and the status
    // bar says), every input the fields held, the material's formulas and the charts' titles,
    // all as text; no picture anywhere, so the charts are lines.
    // The inlet pressure is given in the units chosen for the results, as the status bar gives
    // it; the inputs keep the program's units, as the result file has them.
    void reportOfADefaultRunHoldsItsResultsAndInputsAsText_data() {
        QTest::addColumn<quorvane::DerivedUnits>("units");
        QTest::addColumn<QString>("inletPressure");
        QTest::newRow("program's units") << quorvane::DerivedUnits{} << "113.898";
        QTest::newRow("SI") << quorvane::DerivedUnits{quorvane::DerivedUnits::System::SI}
                            << "11.1696";
    }
    void reportOfADefaultRunHoldsItsResultsAndInputsAsText() {
        QFETCH(quorvane::DerivedUnits, units);
        QFETCH(QString, inletPressure);
        auto window = runDefaultCase(units);
        QCOMPARE(presenter_.events, QStringList{"finished"});
        QAction* command = window->command(QStringLiteral("exportReport"));
        QVERIFY(command != nullptr);
        QVERIFY(command->isEnabled());
        const QString pdf = temp_->filePath(QStringLiteral("report.pdf"));
        QVERIFY(window->exportReport(pdf));

        const QString text = PdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read no text");
        QVERIFY2(text.contains(inletPressure), qPrintable(text));
        const std::vector<double> numbers = NumbersIn(text);
        for (const quorvane::InputField& field : quorvane::kInputFields) {
            // The form's own fields: the geometry's are not in the form.
            if (field.field == quorvane::Field::SaveFileName ||
                static_cast<std::size_t>(field.field) >= quorvane::kFormFieldCount)
                continue;
            const QString typed = window->Edit(int(field.field) + 1)->text();
            QVERIFY2(HoldsNumber(numbers, typed.toDouble()),
                     qPrintable(QStringLiteral("input %1 missing").arg(typed)));
        }
        for (const char* words : {"Report of result.txt", "Outlet temperature across the gap",
                                  "Pressure", "eta_ref", "The run made no notes.",
                                  // letters a font would join into one glyph stay letters
                                  "Specific Heat", "flow-averaged", "Coefficients"})
            QVERIFY2(text.contains(QLatin1String(words)), words);
        const QString images = Poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY2(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() == 2,
                 qPrintable(images)); // pdfimages heading and rule only: no image
        QVERIFY(PdfPages(pdf) >= 1);
        QVERIFY(!text.contains(QStringLiteral("Grid check")));
    }

#ifdef QUORVANE_BATCH_EXECUTABLE
    // quorvane-batch --report, without a display, writes the window's report of the same run
    // in the same units: the inlet pressure as its result file prints it, every input, the same
    // pages and the same text throughout (the derived results and the charts' axes in the units
    // chosen).
    void batchToolWritesTheWindowsReport_data() {
        QTest::addColumn<quorvane::DerivedUnits>("units");
        QTest::addColumn<QString>("velocityAxis");
        QTest::newRow("program's units") << quorvane::DerivedUnits{} << "Velocity (cm/s)";
        QTest::newRow("SI, bar") << quorvane::DerivedUnits{quorvane::DerivedUnits::System::SI,
                                                           quorvane::DerivedUnits::Pressure::Bar}
                                 << "Velocity (m/s)";
    }
    void batchToolWritesTheWindowsReport() {
        QFETCH(quorvane::DerivedUnits, units);
        QFETCH(QString, velocityAxis);
        auto window = runDefaultCase(units);
        QCOMPARE(presenter_.events, QStringList{"finished"});
        const QString windowPdf = temp_->filePath(QStringLiteral("window.pdf"));
        QVERIFY(window->exportReport(windowPdf));

        // The same file name in a folder of its own, so that both reports have one heading.
        const QString folder = temp_->filePath(QStringLiteral("batch"));
        QVERIFY(QDir().mkpath(folder));
        QProcess tool;
        tool.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(QUORVANE_BATCH_EXECUTABLE),
                   {QStringLiteral("-o"), QStringLiteral("result.txt"), QStringLiteral("--report"),
                    QStringLiteral("report.pdf"), QStringLiteral("--report-units"),
                    QString::fromStdString(quorvane::UnitsKey(units))});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        const QString pdf = QDir(folder).filePath(QStringLiteral("report.pdf"));
        const QString text = PdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read no text");

        // The result file's inlet pressure: the pressure column of its first station row,
        // two lines below the column heads (its lines end in CR LF).
        const QStringList lines =
            QString::fromLatin1(ReadAll(QDir(folder).filePath(QStringLiteral("result.txt"))))
                .split(QStringLiteral("\r\n"));
        const qsizetype heads =
            lines.indexOf(QRegularExpression(QStringLiteral("^\\s+Z\\s+T0\\b.*PRESS$")));
        QVERIFY(heads >= 0 && heads + 2 < lines.size());
        const QString filed = lines[heads + 2].split(QLatin1Char(' '), Qt::SkipEmptyParts).last();
        // In SI the file's own row gives way to the derived one in the unit chosen, as the
        // window's summary does: no kgf anywhere then.
        if (units.system == quorvane::DerivedUnits::System::Program)
            QVERIFY2(QRegularExpression(QStringLiteral("Pressure at the inlet \\(kgf/cm2\\)\\s+") +
                                        QRegularExpression::escape(filed) + QStringLiteral("\n"))
                         .match(text)
                         .hasMatch(),
                     qPrintable(filed + QStringLiteral(" not in\n") + text));
        else
            QVERIFY2(!text.contains(QStringLiteral("kgf")), qPrintable(text));

        const std::vector<double> numbers = NumbersIn(text);
        const quorvane::FieldTexts defaults = quorvane::DefaultFieldTexts('.');
        for (const quorvane::InputField& field : quorvane::kInputFields) {
            if (field.field == quorvane::Field::SaveFileName ||
                static_cast<std::size_t>(field.field) >= quorvane::kFormFieldCount)
                continue;
            const QString given =
                QString::fromStdString(defaults[static_cast<std::size_t>(field.field)]);
            QVERIFY2(HoldsNumber(numbers, given.toDouble()),
                     qPrintable(QStringLiteral("input %1 missing").arg(given)));
        }
        QVERIFY2(text.contains(velocityAxis), qPrintable(velocityAxis));
        QCOMPARE(PdfPages(pdf), PdfPages(windowPdf));
        QCOMPARE(text, PdfText(windowPdf));
    }
#endif

    // The grid check made of the case goes in the report, its grids and its table.
    void reportHoldsTheGridCheckMade() {
        auto window = std::make_unique<TForm1>(presenter_, [] { return '.'; });
        window->show();
        window->Edit(int(quorvane::Field::LayerCount) + 1)->setText(QStringLiteral("4"));
        window->Edit(int(quorvane::Field::HeightDivisionCount) + 1)->setText(QStringLiteral("6"));
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"finished"});
        window->checkGrid();
        auto* dialog = window->findChild<quorvane::GridCheckDialog*>();
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->running(), 60000);

        const QString pdf = temp_->filePath(QStringLiteral("checked.pdf"));
        QVERIFY(window->exportReport(pdf));
        const QString text = PdfText(pdf);
        for (const char* words : {"Grid check", "Layers across the gap: 4 (given), 8, 16",
                                  "Divisions along the height: 6 (given), 12, 24"})
            QVERIFY2(text.contains(QLatin1String(words)), words);
        // Its table is wider than the page: the cells wrap, none is cut off.
        const QTableWidget* table = dialog->estimates();
        QVERIFY(table->rowCount() > 0);
        for (int r = 0; r < table->rowCount(); ++r) {
            // A long name wraps in its column: each word is there.
            for (const QString& word : table->item(r, 0)->text().split(QLatin1Char(' ')))
                QVERIFY2(text.contains(word), qPrintable(word));
        }
        const QString last = table->horizontalHeaderItem(table->columnCount() - 1)->text();
        QVERIFY2(text.contains(last.section(QLatin1Char(' '), 0, 0)), qPrintable(last));
    }

    // The pages the writer counts are the pages a reader finds; a long summary runs on.
    void pagesWrittenArePagesRead_data() {
        QTest::addColumn<int>("extraRows");
        QTest::newRow("summary alone") << 0;
        QTest::newRow("summary over several pages") << 200;
    }
    void pagesWrittenArePagesRead() {
        QFETCH(int, extraRows);
        quorvane::ReportContent content;
        content.title = QStringLiteral("run.txt");
        for (int i = 0; i < 20 + extraRows; ++i)
            content.rows.push_back({QStringLiteral("Quantity %1").arg(i), QString::number(i)});
        const QString pdf = temp_->filePath(QStringLiteral("pages.pdf"));
        QString error;
        const int written = quorvane::WriteReport(pdf, content, &error);
        QVERIFY2(written >= 1, qPrintable(error));
        QCOMPARE(PdfPages(pdf), written);
        QCOMPARE(written > 1, extraRows > 0);
        QVERIFY(PdfText(pdf).contains(QStringLiteral("Quantity %1").arg(19 + extraRows)));
    }

    // A material's range and its shift's formula are told, the built-in one's too.
    void materialLinesTellFormulasAndRange() {
        quorvane::MaterialData material =
            quorvane::BuiltInMaterial(13.8, 0.42, 0.3, 10370.0, -18.58);
        QStringList lines = quorvane::MaterialLines(material);
        QVERIFY(lines.filter(QStringLiteral("aT = ")).size() == 1);
        QVERIFY(lines.filter(QStringLiteral("Range")).isEmpty());
        material.range = quorvane::MaterialRange{180, 260, 10, 5000, 80};
        lines = quorvane::MaterialLines(material);
        QCOMPARE(lines.filter(QStringLiteral("Range")),
                 QStringList{QStringLiteral("Range: 180 to 260 degC, shear rate 10 to 5000 1/s, "
                                            "gauge pressure up to 80 MPa")});
    }

    // A report that cannot be written says so and leaves no file; a FIFO in its place is
    // refused at once (it used to be opened, and the window waited for a reader) and left as
    // it was.
    void unwritableReportIsTold_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fifo");
        QTest::newRow("missing folder") << "no folder/report.pdf" << false;
        QTest::newRow("FIFO") << "fifo.pdf" << true;
    }
    void unwritableReportIsTold() {
        QFETCH(QString, name);
        QFETCH(bool, fifo);
        auto window = runDefaultCase();
        const QString pdf = temp_->filePath(name);
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(pdf).constData(), 0600), 0);
        QVERIFY(!window->exportReport(pdf));
        QCOMPARE(presenter_.events.size(), 2);
        QVERIFY2(presenter_.events.back().startsWith(
                     QStringLiteral("message:The report cannot be written.")),
                 qPrintable(presenter_.events.back()));
        QCOMPARE(QFileInfo(pdf).exists(), fifo);
        if (fifo)
            QVERIFY(QFileInfo(pdf).isFile() == false);
    }
};

QTEST_MAIN(ReportTests)
#include "ReportTests.moc"
