// The engineering answers of a results window, on the offscreen platform: every derived result
// of a file from its run made again (exact, or marked approximate when the echo rounded an
// input), in the program's units or SI, side by side for several files, and the grid check.

#include "app/viewer/GridCheckDialog.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/SummaryTable.h"
#include "charts/DerivedSummary.h"
#include "core/DerivedUnits.h"
#include "core/base/DisplayNumbers.h"
#include "tests/viewer/RunFiles.h"

#include "core/DerivedResults.h"
#include "core/GridCheck.h"
#include "core/RunReproduction.h"

#include <QAbstractAxis>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXYSeries>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

using quorvane::DerivedUnits;
using quorvane::Field;
using quorvane::ResultsWindow;
using quorvane::testing::FieldChange;
using quorvane::testing::WriteRun;

Q_DECLARE_METATYPE(quorvane::DerivedUnits)

namespace {

struct WindowDeleter {
    void operator()(ResultsWindow* w) const { delete w; }
};
using WindowPtr = std::unique_ptr<ResultsWindow, WindowDeleter>;

constexpr DerivedUnits kProgram{};
constexpr DerivedUnits kMegapascal{DerivedUnits::System::SI, DerivedUnits::Pressure::MPa};
constexpr DerivedUnits kBar{DerivedUnits::System::SI, DerivedUnits::Pressure::Bar};

// The summary row whose quantity starts with `quantity`: its quantity and its values.
QStringList Row(const quorvane::SummaryTable* table, const QString& quantity) {
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->item(r, 0)->text().startsWith(quantity))
            continue;
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells.append(table->item(r, c) ? table->item(r, c)->text() : QString());
        return cells;
    }
    return {QStringLiteral("<no row %1>").arg(quantity), QString()};
}

QString Caption(const quorvane::DerivedQuantity& q) {
    return QString::fromLatin1(q.caption.data(), qsizetype(q.caption.size()));
}

// A number as the window writes it, read back.
std::optional<double> Number(QString text, char separator) {
    text.remove(quorvane::ApproximateMark());
    text.replace(QLatin1Char(separator), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The value in program units of a quantity the core gives in SI: stresses in gf/cm2
// (1 gf/cm2 = 98.0665 Pa), powers in cal/s (1 cal = 4.184 J).
double InProgramUnits(const quorvane::DerivedQuantity& q, double value) {
    switch (q.kind) {
    case quorvane::DerivedKind::Stress:
        return value / 98.0665;
    case quorvane::DerivedKind::Power:
        return value / 4.184;
    default:
        return value;
    }
}

// The significant digits of a number's text: "0.001234" has 4, "-1219.45" 6, "1.5E-07" 2.
int SignificantDigits(const QString& text) {
    QString mantissa = text.section(QLatin1Char('E'), 0, 0);
    mantissa.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    while (mantissa.startsWith(QLatin1Char('0')))
        mantissa.remove(0, 1);
    // Zeros that only fill the whole part of a large number ("1234570") are not significant.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char(',')))
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
    return int(mantissa.size());
}

// A decimal that ends in a zero ("1.50", "3,0", "1.50E-07").
const QRegularExpression& TrailingZero() {
    static const QRegularExpression zero(QStringLiteral("[.,][0-9]*0(E|$)"));
    return zero;
}

// Six significant digits shown: the value read back is within this of the one computed.
bool CloseToSixDigits(double shown, double computed) {
    return std::fabs(shown - computed) <= 5.1e-6 * std::fabs(computed) + 1e-300;
}

std::optional<quorvane::RunReproduction> MadeAgain(const QString& path) {
    const QByteArray bytes = quorvane::testing::ReadBytes(path);
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    return quorvane::ReproduceRun(quorvane::ParseResultFile(view), view);
}

// The points of every line of the window's charts, by the chart's plot and the line's name.
using ChartPoints = std::map<std::pair<int, QString>, QList<QPointF>>;
ChartPoints PointsOf(const ResultsWindow& window) {
    ChartPoints points;
    for (const quorvane::ResultPlotRow& row : quorvane::kResultPlots)
        for (QAbstractSeries* s : window.chart(row.plot)->series())
            if (auto* line = qobject_cast<QXYSeries*>(s))
                points[{int(row.plot), s->objectName()}] = line->points();
    return points;
}

} // namespace

class ResultsAnswersTest : public QObject {
    Q_OBJECT

private:
    QString write(const QString& name, char separator = '.',
                  std::initializer_list<FieldChange> changes = {}) {
        const QString path = dir_.filePath(name);
        return WriteRun(path, separator, changes) ? path : QString();
    }
    static WindowPtr open(const QString& path) {
        QString error;
        WindowPtr window(ResultsWindow::open(path, nullptr, &error));
        if (!window)
            qWarning("%s", qPrintable(error));
        return window;
    }

    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void everyDerivedResultIsThatOfTheFilesRunMadeAgain_data() {
        QTest::addColumn<char>("separator");
        QTest::newRow("point") << '.';
        QTest::newRow("comma") << ',';
    }
    void everyDerivedResultIsThatOfTheFilesRunMadeAgain() {
        QFETCH(char, separator);
        const QString path = write(QStringLiteral("default_%1.txt").arg(int(separator)), separator);
        QVERIFY(!path.isEmpty());
        WindowPtr window = open(path);
        QVERIFY(window);
        QTRY_VERIFY(!window->derivingResults());
        QCOMPARE(window->derivedNote(), QString());

        const auto again = MadeAgain(path);
        QVERIFY(again && again->exact);
        for (const quorvane::DerivedQuantity& q : quorvane::kDerivedQuantities) {
            if (q.name == "inlet_pressure_mpa")
                continue; // the same pressure, shown once in the units chosen
            const QStringList row = Row(window->summary(), Caption(q));
            const double computed = InProgramUnits(q, *(again->results.*q.member));
            const auto shown = Number(row.value(1), separator);
            QVERIFY2(shown && CloseToSixDigits(*shown, computed),
                     qPrintable(row.join(QLatin1Char('|')) + QStringLiteral(" computed ") +
                                QString::number(computed, 'g', 17)));
            // As many digits as the value means: the file's own text where it prints it, else
            // six significant digits at most and no trailing zeros (1.5, not 1.50000).
            if (q.member == &quorvane::DerivedResults::inletPressureKgfCm2 ||
                q.member == &quorvane::DerivedResults::outletAverageTemperature)
                continue;
            QVERIFY2(!TrailingZero().match(row.value(1)).hasMatch() &&
                         SignificantDigits(row.value(1)) <= 6,
                     qPrintable(row.join(QLatin1Char('|'))));
        }
        // The derived inlet pressure is the file's, to the tenth the file prints.
        const auto filePressure = Number(
            Row(window->summary(), QStringLiteral("Pressure at the inlet")).value(1), separator);
        const auto derivedPressure =
            Number(Row(window->summary(), QStringLiteral("Inlet pressure")).value(1), separator);
        QVERIFY(filePressure && derivedPressure);
        QVERIFY(std::fabs(*filePressure - *derivedPressure) <= 0.05);
        QCOMPARE(
            Row(window->summary(), QStringLiteral("Wall 1 shear stress at the inlet")).value(0),
            QStringLiteral("Wall 1 shear stress at the inlet (gf/cm2)"));
    }

    // The echo writes a flow rate of 103.004 as 103.00: the run made again is close, not the
    // file's. The numbers the file prints are shown as it prints them; the rest is marked,
    // those worked out from the file's rounded numbers with no more digits than they support
    // (they were shown to six, a temperature rise of 1.02 K as 1.00000), and a line says why.
    void aRoundedEchoMarksWhatTheFileDoesNotKeepApproximate() {
        const QString path =
            write(QStringLiteral("rounded.txt"), '.', {{Field::FlowRate, "103.004"}});
        WindowPtr window = open(path);
        QVERIFY(window);
        QTRY_VERIFY(!window->derivingResults());
        const auto again = MadeAgain(path);
        QVERIFY(again && !again->exact);

        const QString mark = quorvane::ApproximateMark();
        const quorvane::DerivedResults kept = quorvane::DerivedResultsOfFile(
            quorvane::ParseResultFile(quorvane::testing::ReadBytes(path).toStdString()));
        for (const quorvane::DerivedQuantity& q : quorvane::kDerivedQuantities) {
            if (q.name == "inlet_pressure_mpa")
                continue;
            const QString value = Row(window->summary(), Caption(q)).value(1);
            const bool fileKeepsIt = (kept.*q.member).has_value();
            const bool printed = q.member == &quorvane::DerivedResults::inletPressureKgfCm2 ||
                                 q.member == &quorvane::DerivedResults::outletAverageTemperature;
            QVERIFY2(value.startsWith(mark) != printed, qPrintable(Caption(q) + ": " + value));
            const double computed =
                InProgramUnits(q, fileKeepsIt ? *(kept.*q.member) : *(again->results.*q.member));
            const auto shown = Number(value, '.');
            QVERIFY2(shown, qPrintable(value));
            if (printed)
                QVERIFY2(value.size() - value.indexOf(QLatin1Char('.')) == 2 &&
                             std::fabs(*shown - computed) <= 0.05,
                         qPrintable(value)); // one decimal, as the file prints it
            else if (fileKeepsIt)
                QVERIFY2(std::fabs(*shown - computed) <= 5e-3 * std::fabs(computed) + 1e-12,
                         qPrintable(Caption(q) + ": " + value)); // three significant digits
            else
                QVERIFY2(CloseToSixDigits(*shown, computed), qPrintable(value));
        }
        // 286.0 less 285.0 from the file's rounded numbers: no trailing zeros that would claim
        // digits the rise (1.02 K) does not have.
        QCOMPARE(Row(window->summary(), QStringLiteral("Temperature rise over the inlet")).value(1),
                 mark + QStringLiteral("1"));
        // The residence time from the echoed flow rate, W H L / Q.
        const auto residence =
            Number(Row(window->summary(), QStringLiteral("Mean residence time")).value(1), '.');
        QVERIFY(residence &&
                std::fabs(*residence - 138.16 * 0.32 * 50.0 / 103.00) <= 5e-3 * *residence);
        QVERIFY(!window->derivedNote().contains(QLatin1Char('\n')));
        QVERIFY2(window->derivedNote().startsWith(
                     QStringLiteral("Values marked \u2248 come from a run made again from the "
                                    "file's rounded inputs")),
                 qPrintable(window->derivedNote()));
    }

    // A file whose echo was edited to a slit height the program refuses: nothing runs again,
    // and the window shows what the file itself keeps.
    void aFileWhoseInputsDoNotRunShowsWhatItKeeps() {
        const QString path = write(QStringLiteral("edited.txt"));
        QByteArray bytes = quorvane::testing::ReadBytes(path);
        const QByteArray line = "(cm) =  50.0";
        QVERIFY(bytes.contains(line));
        bytes.replace(line, "(cm) =  -1.0");
        QVERIFY(quorvane::testing::Overwrite(path, bytes));
        WindowPtr window = open(path);
        QVERIFY(window);
        QTRY_VERIFY(!window->derivingResults());
        QVERIFY(!MadeAgain(path));
        QCOMPARE(Row(window->summary(), QStringLiteral("Inlet pressure")).value(1),
                 QStringLiteral("113.9"));
        QCOMPARE(
            Row(window->summary(), QStringLiteral("Wall 1 shear stress at the inlet")).value(1),
            QString());
        QCOMPARE(window->derivedNote(),
                 QStringLiteral("The file's inputs do not run again: only the results the file "
                                "keeps are shown, those marked \u2248 worked out from its rounded "
                                "numbers."));
    }

    void unitsConvertKnownValues_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("value");
        QTest::addColumn<DerivedUnits>("units");
        QTest::addColumn<double>("shown");
        QTest::addColumn<QString>("unit");
        QTest::newRow("kgf/cm2 in program units")
            << "inlet_pressure_kgf_cm2" << 100.0 << kProgram << 100.0 << "kgf/cm2";
        QTest::newRow("kgf/cm2 in MPa")
            << "inlet_pressure_kgf_cm2" << 100.0 << kMegapascal << 9.80665 << "MPa";
        QTest::newRow("kgf/cm2 in bar")
            << "inlet_pressure_kgf_cm2" << 100.0 << kBar << 98.0665 << "bar";
        QTest::newRow("MPa in program units")
            << "inlet_pressure_mpa" << 9.80665 << kProgram << 100.0 << "kgf/cm2";
        QTest::newRow("MPa in MPa")
            << "inlet_pressure_mpa" << 9.80665 << kMegapascal << 9.80665 << "MPa";
        QTest::newRow("MPa in bar") << "inlet_pressure_mpa" << 9.80665 << kBar << 98.0665 << "bar";
        QTest::newRow("Pa in program units")
            << "wall_1_shear_stress_inlet_pa" << 98066.5 << kProgram << 1000.0 << "gf/cm2";
        QTest::newRow("Pa in SI") << "wall_1_shear_stress_inlet_pa" << 98066.5 << kBar << 98066.5
                                  << "Pa";
        QTest::newRow("W in program units")
            << "viscous_dissipation_w" << 418.4 << kProgram << 100.0 << "cal/s";
        QTest::newRow("W in SI") << "wall_2_heat_flow_w" << -418.4 << kMegapascal << -418.4 << "W";
        QTest::newRow("degC stays")
            << "maximum_temperature_c" << 291.5 << kBar << 291.5 << "\u00B0C";
        QTest::newRow("K stays") << "temperature_rise_c" << 1.25 << kMegapascal << 1.25 << "K";
        QTest::newRow("cm stays") << "maximum_temperature_height_cm" << 50.0 << kBar << 50.0
                                  << "cm";
    }
    void unitsConvertKnownValues() {
        QFETCH(QString, name);
        QFETCH(double, value);
        QFETCH(DerivedUnits, units);
        QFETCH(double, shown);
        QFETCH(QString, unit);
        const quorvane::DerivedQuantity* q = quorvane::FindDerivedQuantity(name.toStdString());
        QVERIFY(q);
        const double converted = quorvane::ConvertedValue(*q, value, units);
        QVERIFY2(std::fabs(converted - shown) <= 1e-12 * std::fabs(shown),
                 qPrintable(QString::number(converted, 'g', 17)));
        QCOMPARE(QString::fromStdString(quorvane::UnitText(q->kind, units)), unit);
        // The choice survives the settings file; a text it does not know is the program's units.
        QCOMPARE(quorvane::UnitsFromKey(quorvane::UnitsKey(units)), units);
        QCOMPARE(quorvane::UnitsFromKey("imperial"), kProgram);
    }

    // The texts of the summary's derived values: six significant digits at most, no trailing
    // zeros.
    void displayTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("hundreds") << 807.1234567 << '.' << "807.123";
        QTest::newRow("comma") << 807.1234567 << ',' << "807,123";
        QTest::newRow("no trailing zeros") << 2.5000000001 << '.' << "2.5";
        QTest::newRow("small") << 0.0123456789 << '.' << "0.0123457";
        QTest::newRow("millions") << 1234567.4 << '.' << "1234570";
        QTest::newRow("negative") << -418.4 << '.' << "-418.4";
        QTest::newRow("zero") << 0.0 << '.' << "0";
        QTest::newRow("tiny") << 5.227384e-6 << ',' << "5,22738E-06";
        QTest::newRow("huge") << 3.1e300 << '.' << "3.1E+300";
    }
    void displayTexts() {
        QFETCH(double, value);
        QFETCH(char, separator);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(quorvane::DisplayText(value, separator)), text);
    }

    // The units switch in the tool bar converts the summary, is told to whoever keeps it, and
    // Copy Summary copies the derived results as shown.
    void theUnitsSwitchConvertsTheSummaryAndItsCopy_data() {
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("pressure");
        QTest::addColumn<DerivedUnits>("units");
        QTest::addColumn<double>("perKgfCm2");
        QTest::addColumn<QString>("pressureUnit");
        QTest::addColumn<QString>("stressUnit");
        QTest::addColumn<QString>("powerUnit");
        QTest::newRow("SI, MPa") << 1 << 0 << kMegapascal << 0.0980665 << "MPa"
                                 << "Pa"
                                 << "W";
        QTest::newRow("SI, bar") << 1 << 1 << kBar << 0.980665 << "bar"
                                 << "Pa"
                                 << "W";
    }
    void theUnitsSwitchConvertsTheSummaryAndItsCopy() {
        QFETCH(int, system);
        QFETCH(int, pressure);
        QFETCH(DerivedUnits, units);
        QFETCH(double, perKgfCm2);
        QFETCH(QString, pressureUnit);
        QFETCH(QString, stressUnit);
        QFETCH(QString, powerUnit);
        const QString path = write(QStringLiteral("units.txt"));
        WindowPtr window = open(path);
        QVERIFY(window);
        QTRY_VERIFY(!window->derivingResults());
        const auto again = MadeAgain(path);
        QVERIFY(again);
        auto* systemChoice = window->findChild<QComboBox*>(QStringLiteral("units"));
        auto* pressureChoice = window->findChild<QComboBox*>(QStringLiteral("siPressure"));
        QVERIFY(systemChoice && pressureChoice);
        QVERIFY(!pressureChoice->isEnabled());
        QSignalSpy chosen(window.get(), &ResultsWindow::unitsChosen);

        systemChoice->setCurrentIndex(system);
        pressureChoice->setCurrentIndex(pressure);
        QVERIFY(pressureChoice->isEnabled());
        QCOMPARE(window->units(), units);
        QVERIFY(!chosen.isEmpty());
        QCOMPARE(chosen.last().at(0).value<DerivedUnits>(), units);

        const QStringList p = Row(window->summary(), QStringLiteral("Inlet pressure"));
        QCOMPARE(p.value(0),
                 QStringLiteral("Inlet pressure (pressure drop) (%1)").arg(pressureUnit));
        const auto shown = Number(p.value(1), '.');
        QVERIFY2(shown && CloseToSixDigits(*shown, *again->results.inletPressureKgfCm2 * perKgfCm2),
                 qPrintable(p.value(1)));
        const QStringList stress =
            Row(window->summary(), QStringLiteral("Wall 2 shear stress at the outlet"));
        QCOMPARE(stress.value(0),
                 QStringLiteral("Wall 2 shear stress at the outlet (%1)").arg(stressUnit));
        const auto pascal = Number(stress.value(1), '.');
        QVERIFY(pascal && CloseToSixDigits(*pascal, *again->results.wallShearStress2Outlet));
        QCOMPARE(
            Row(window->summary(), QStringLiteral("Viscous dissipation")).value(0),
            QStringLiteral("Viscous dissipation (pressure drop x flow rate) (%1)").arg(powerUnit));
        QCOMPARE(Row(window->summary(), QStringLiteral("Highest temperature")).value(0),
                 QStringLiteral("Highest temperature, walls included (\u00B0C)"));
        QCOMPARE(Row(window->summary(), QStringLiteral("Hottest point inside")).value(0),
                 QStringLiteral("Hottest point inside the melt, walls left out (\u00B0C)"));

        QAction* copy = window->findChild<QAction*>(QStringLiteral("copySummary"));
        QVERIFY(copy);
        copy->trigger();
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.contains(p.join(QLatin1Char('\t')) + QLatin1Char('\n')),
                 qPrintable(copied));
        // The file's own kgf/cm2 row stood above the SI one: nothing in the program's
        // pressure unit is left.
        QVERIFY2(!copied.contains(QStringLiteral("kgf")), qPrintable(copied));

        // Back to the program's units.
        systemChoice->setCurrentIndex(0);
        QCOMPARE(window->units().system, DerivedUnits::System::Program);
        QVERIFY(!pressureChoice->isEnabled());
        QCOMPARE(Row(window->summary(), QStringLiteral("Inlet pressure")).value(0),
                 QStringLiteral("Inlet pressure (pressure drop) (kgf/cm2)"));
        QCOMPARE(Row(window->summary(), QStringLiteral("Pressure at the inlet")).value(0),
                 QStringLiteral("Pressure at the inlet (kgf/cm2)"));
    }

    void filesSideBySideEachGetTheirOwnDerivedValues() {
        const QString a = write(QStringLiteral("a.txt"));
        const QString b = write(QStringLiteral("b.txt"), '.', {{Field::FlowRate, "120"}});
        WindowPtr window = open(a);
        QVERIFY(window);
        QString error;
        QVERIFY2(window->addFile(QFile::encodeName(b), &error), qPrintable(error));
        QTRY_VERIFY(!window->derivingResults());
        const auto againA = MadeAgain(a);
        const auto againB = MadeAgain(b);
        QVERIFY(againA && againB);
        for (const char* name : {"wall_1_shear_rate_inlet_1_s", "maximum_temperature_c",
                                 "wall_2_heat_flow_w", "residence_time_s"}) {
            const quorvane::DerivedQuantity* q = quorvane::FindDerivedQuantity(name);
            const QStringList row = Row(window->summary(), Caption(*q));
            QCOMPARE(row.size(), 3);
            const auto shownA = Number(row.value(1), '.');
            const auto shownB = Number(row.value(2), '.');
            QVERIFY2(shownA && CloseToSixDigits(*shownA,
                                                InProgramUnits(*q, *(againA->results.*q->member))),
                     qPrintable(row.join(QLatin1Char('|'))));
            QVERIFY2(shownB && CloseToSixDigits(*shownB,
                                                InProgramUnits(*q, *(againB->results.*q->member))),
                     qPrintable(row.join(QLatin1Char('|'))));
        }
        QVERIFY(window->summary()->text(true).contains(
            QStringLiteral("\nWall 1 shear rate at the inlet (1/s)\t")));
    }

    // The charts follow the units switch: the pressure down the height in the pressure unit
    // chosen and the velocities in m/s, axes and values, of one file or of several compared;
    // the rest as the file has it.
    void theChartsFollowTheUnitsSwitch_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("pressure");
        QTest::addColumn<double>("perKgfCm2");
        QTest::addColumn<QString>("pressureUnit");
        QTest::newRow("one file, MPa") << 1 << 0 << 0.0980665 << "MPa";
        QTest::newRow("one file, bar") << 1 << 1 << 0.980665 << "bar";
        QTest::newRow("two files, MPa") << 2 << 0 << 0.0980665 << "MPa";
        QTest::newRow("three files, bar") << 3 << 1 << 0.980665 << "bar";
    }
    void theChartsFollowTheUnitsSwitch() {
        QFETCH(int, files);
        QFETCH(int, pressure);
        QFETCH(double, perKgfCm2);
        QFETCH(QString, pressureUnit);
        using Plot = quorvane::ResultPlot;
        WindowPtr window = open(write(QStringLiteral("chart-units-0.txt")));
        QVERIFY(window);
        for (int i = 1; i < files; ++i) {
            const QString more = write(QStringLiteral("chart-units-%1.txt").arg(i), '.',
                                       {{Field::FlowRate, i == 1 ? "120" : "60"}});
            QString error;
            QVERIFY2(window->addFile(QFile::encodeName(more), &error), qPrintable(error));
        }
        QTRY_VERIFY(!window->derivingResults());
        const ChartPoints before = PointsOf(*window);
        const auto yTitle = [&](Plot plot) {
            return window->chart(plot)->axes(Qt::Vertical).value(0)->titleText();
        };
        QCOMPARE(yTitle(Plot::HeightPressure), QStringLiteral("Pressure (kgf/cm2)"));
        QCOMPARE(yTitle(Plot::OutletVelocity), QStringLiteral("Velocity (cm/s)"));

        window->findChild<QComboBox*>(QStringLiteral("units"))->setCurrentIndex(1);
        window->findChild<QComboBox*>(QStringLiteral("siPressure"))->setCurrentIndex(pressure);

        QCOMPARE(yTitle(Plot::HeightPressure), QStringLiteral("Pressure (%1)").arg(pressureUnit));
        QCOMPARE(yTitle(Plot::HeightTemperature), QStringLiteral("Temperature (\u00B0C)"));
        QCOMPARE(yTitle(Plot::OutletVelocity), QStringLiteral("Velocity (m/s)"));
        QCOMPARE(yTitle(Plot::HeightVelocity), QStringLiteral("Velocity (m/s)"));
        for (const quorvane::ResultPlotRow& row : quorvane::kResultPlots) {
            QChart* chart = window->chart(row.plot);
            for (QAbstractAxis* axis : chart->axes()) {
                QVERIFY2(!axis->titleText().contains(QStringLiteral("kgf")),
                         qPrintable(axis->titleText()));
                if (auto* values = qobject_cast<QValueAxis*>(axis))
                    QVERIFY2(!values->labelFormat().contains(QStringLiteral("kgf")),
                             qPrintable(values->labelFormat()));
            }
            for (QAbstractSeries* s : chart->series())
                QVERIFY2(!s->name().contains(QStringLiteral("kgf")), qPrintable(s->name()));
        }
        // The pressures and velocities are the file's times the factor (cm/s to m/s: 0.01),
        // heights, positions and temperatures as they were; the axes still hold every value.
        const ChartPoints after = PointsOf(*window);
        QCOMPARE(after.size(), before.size());
        int pressureLines = 0;
        int velocityLines = 0;
        for (const auto& [key, points] : before) {
            const QList<QPointF>& now = after.at(key);
            QCOMPARE(now.size(), points.size());
            const bool isPressure = key.first == int(Plot::HeightPressure);
            const bool isVelocity =
                key.first == int(Plot::OutletVelocity) || key.first == int(Plot::HeightVelocity);
            pressureLines += isPressure ? 1 : 0;
            // Lines with values: an overlay's legend keys have none.
            velocityLines += isVelocity && !points.isEmpty() ? 1 : 0;
            for (qsizetype k = 0; k < points.size(); ++k) {
                QCOMPARE(now[k].x(), points[k].x());
                const double expected = isPressure   ? points[k].y() * perKgfCm2
                                        : isVelocity ? points[k].y() * 0.01
                                                     : points[k].y();
                QVERIFY2(std::fabs(now[k].y() - expected) <= 1e-12 * std::fabs(expected),
                         qPrintable(QStringLiteral("%1 %2: %3, not %4")
                                        .arg(key.second)
                                        .arg(k)
                                        .arg(now[k].y())
                                        .arg(expected)));
            }
        }
        QCOMPARE(pressureLines, files);
        // The outlet's line and the five columns down the height, of each file.
        QCOMPARE(velocityLines, 6 * files);
        for (const Plot converted :
             {Plot::HeightPressure, Plot::OutletVelocity, Plot::HeightVelocity}) {
            auto* axis = qobject_cast<QValueAxis*>(window->chart(converted)->axes(Qt::Vertical)[0]);
            QVERIFY(axis);
            double highest = 0;
            for (const auto& [key, points] : after)
                if (key.first == int(converted))
                    for (const QPointF& p : points) {
                        highest = std::max(highest, p.y());
                        QVERIFY(p.y() >= axis->min() && p.y() <= axis->max());
                    }
            // The range was made for the converted values, not for the file's.
            QVERIFY2(axis->max() < 2 * highest,
                     qPrintable(QStringLiteral("%1 for %2").arg(axis->max()).arg(highest)));
        }

        window->findChild<QComboBox*>(QStringLiteral("units"))->setCurrentIndex(0);
        QCOMPARE(yTitle(Plot::HeightPressure), QStringLiteral("Pressure (kgf/cm2)"));
        QCOMPARE(yTitle(Plot::HeightVelocity), QStringLiteral("Velocity (cm/s)"));
        QVERIFY(PointsOf(*window) == before);
    }

    // The quantities' names are a fixed column, each name whole at a narrow window; with
    // several files the values scroll beside them and the names stay in view.
    void theSummaryKeepsItsNamesWhole_data() {
        QTest::addColumn<int>("files");
        QTest::newRow("one file") << 1;
        QTest::newRow("four files") << 4;
    }
    void theSummaryKeepsItsNamesWhole() {
        QFETCH(int, files);
        WindowPtr window = open(write(QStringLiteral("names-0.txt")));
        QVERIFY(window);
        for (int i = 1; i < files; ++i) {
            QString error;
            QVERIFY2(
                window->addFile(QFile::encodeName(write(QStringLiteral("names-%1.txt").arg(i), '.',
                                                        {{Field::FlowRate, i % 2 ? "120" : "60"}})),
                                &error),
                qPrintable(error));
        }
        QTRY_VERIFY(!window->derivingResults());
        window->resize(640, 480);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // SI, chosen in the shown window: the summary is made again with rows out of view,
        // and the longest names carry the longest units.
        window->findChild<QComboBox*>(QStringLiteral("units"))->setCurrentIndex(1);
        quorvane::SummaryTable* table = window->summary();
        QTableView* names = table->names();
        QVERIFY(names && names->isVisible());
        QVERIFY(table->rowCount() > 10);
        const QStyle* style = names->style();
        const int margins =
            2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, names) + 1);
        QString longest;
        for (int r = 0; r < table->rowCount(); ++r) {
            const QTableWidgetItem* item = table->item(r, 0);
            const QVariant font = item->data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : names->font());
            const int needed = metrics.horizontalAdvance(item->text()) + margins;
            if (item->text().size() > longest.size())
                longest = item->text();
            QVERIFY2(names->columnWidth(0) >= needed && names->width() >= needed,
                     qPrintable(QStringLiteral("%1: %2 px for %3")
                                    .arg(item->text())
                                    .arg(names->columnWidth(0))
                                    .arg(needed)));
            QCOMPARE(names->model()->index(r, 0).data().toString(), item->text());
        }
        // The window is narrow indeed: the longest name is wider than the two fifths of it
        // that the summary is given when it does not need more.
        QVERIFY2(QFontMetrics(names->font()).horizontalAdvance(longest) > window->width() * 2 / 5,
                 qPrintable(longest));
        // Beside the names, room for values at least.
        QVERIFY(table->viewport()->width() > names->width());
        // And all of it in the window's side, not cut off by it.
        QVERIFY2(table->parentWidget()->width() >= table->x() + table->width(),
                 qPrintable(QStringLiteral("side %1, summary %2 at %3")
                                .arg(table->parentWidget()->width())
                                .arg(table->width())
                                .arg(table->x())));
        if (files > 1) {
            // Narrower than the files' values: they scroll, the names stay where they are.
            QVERIFY(table->wholeWidth() > table->width());
            QScrollBar* across = table->horizontalScrollBar();
            QVERIFY(across->maximum() > 0);
            across->setValue(across->maximum());
            QCOMPARE(names->x(), table->frameWidth());
            QVERIFY(names->isVisible());
            // The last file's values are in view beside the names.
            const int last = table->columnCount() - 1;
            QVERIFY2(
                table->columnViewportPosition(last) >= names->width(),
                qPrintable(QStringLiteral("%1 under names %2 wide; viewport %3, table %4 (at least "
                                          "%5), last column %6, scrolled %7 of %8")
                               .arg(table->columnViewportPosition(last))
                               .arg(names->width())
                               .arg(table->viewport()->width())
                               .arg(table->width())
                               .arg(table->minimumWidth())
                               .arg(table->columnWidth(last))
                               .arg(across->value())
                               .arg(across->maximum())));
        }
    }

    // "Check the grid..." on a small case shows what CheckGrid gives for the file's inputs.
    void theGridCheckShowsTheCoresNumbers() {
        const QString path = write(QStringLiteral("coarse.txt"), '.',
                                   {{Field::LayerCount, "4"}, {Field::HeightDivisionCount, "6"}});
        WindowPtr window = open(path);
        QVERIFY(window);
        QAction* command = window->findChild<QAction*>(QStringLiteral("checkGrid"));
        QVERIFY(command);
        QCOMPARE(command->text(), QStringLiteral("Check the &grid..."));
        command->trigger();
        auto* dialog = window->findChild<quorvane::GridCheckDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(window->checkGrid(), dialog); // asked again: the same check, raised
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->running(), 60000);

        const quorvane::GridCheckResult expected = quorvane::CheckGrid(window->contents().inputs);
        QCOMPARE(dialog->status()->text(), QStringLiteral("%1 runs made.").arg(expected.runs));
        QCOMPARE(dialog->grids()->text(),
                 QStringLiteral("Layers across the gap: 4 (given), 8, 16\n"
                                "Divisions along the height: 6 (given), 12, 24"));
        QTableWidget* table = dialog->estimates();
        QCOMPARE(table->rowCount(), int(expected.estimates.size()));
        QCOMPARE(table->horizontalHeaderItem(3)->text(),
                 QStringLiteral("Default run's own distance"));
        int far = 0;
        for (int r = 0; r < table->rowCount(); ++r) {
            const quorvane::GridEstimate& e = expected.estimates[std::size_t(r)];
            const quorvane::DerivedQuantity* q = quorvane::FindDerivedQuantity(e.name);
            QVERIFY(table->item(r, 0)->text().startsWith(Caption(*q)));
            const auto near = [&](int column, double value, double relative) {
                const auto shown = Number(table->item(r, column)->text(), '.');
                return shown && std::fabs(*shown - value) <= relative * std::fabs(value);
            };
            QVERIFY2(near(1, e.value, 5.1e-6), qPrintable(table->item(r, 1)->text()));
            QVERIFY2(near(2, e.error, 5e-3), qPrintable(table->item(r, 2)->text()));
            QVERIFY2(near(4, e.extrapolated, 5.1e-6), qPrintable(table->item(r, 4)->text()));
            QVERIFY(table->item(r, 5)->text().endsWith(e.orderAcrossObserved
                                                           ? QStringLiteral("(observed)")
                                                           : QStringLiteral("(assumed)")));
            QVERIFY(table->item(r, 6)->text().endsWith(
                e.orderAlongObserved ? QStringLiteral("(observed)") : QStringLiteral("(assumed)")));
            const auto order =
                Number(table->item(r, 5)->text().section(QLatin1Char(' '), 0, 0), '.');
            QVERIFY(order && std::fabs(*order - e.orderAcross) <= 5e-3 * e.orderAcross);

            // The default run's own distance beside the estimate, its share in brackets where
            // it has one, and a mark where that is more than 2 %.
            const QTableWidgetItem* own = table->item(r, 3);
            const auto distance = Number(own->text().section(QLatin1Char(' '), 0, 0), '.');
            QVERIFY2(distance && std::fabs(*distance - e.defaultDistance) <=
                                     5e-3 * std::fabs(e.defaultDistance),
                     qPrintable(own->text()));
            if (e.defaultShare) {
                const auto share = Number(
                    own->text().section(QLatin1Char('('), 1).section(QLatin1Char(' '), 0, 0), '.');
                QVERIFY2(share && std::fabs(*share - 100 * *e.defaultShare) <=
                                      0.05 * 100 * *e.defaultShare,
                         qPrintable(own->text()));
            } else {
                QVERIFY2(!own->text().contains(QLatin1Char('%')), qPrintable(own->text()));
            }
            QCOMPARE(!own->icon().isNull(), e.defaultFar);
            QVERIFY(own->toolTip().contains(QStringLiteral("more than 2 %")) == e.defaultFar);
            QVERIFY(own->toolTip().startsWith(
                QStringLiteral("A run with the default settings at this grid gives %1.")
                    .arg(QString::fromStdString(quorvane::DisplayText(e.defaultValue, '.')))));
            far += e.defaultFar ? 1 : 0;
        }
        // So coarse a grid leaves some results further than 2 % from their extrapolated values,
        // and the warning names them in words.
        QVERIFY(far > 0);
        QVERIFY2(dialog->warnings()->text().contains(
                     QStringLiteral("A default run at this grid lies more than 2 % from the "
                                    "extrapolated values: ")),
                 qPrintable(dialog->warnings()->text()));
        QVERIFY2(!dialog->warnings()->text().contains(QStringLiteral("_w ")),
                 qPrintable(dialog->warnings()->text()));
        QStringList warnings;
        for (const std::string& w : expected.warnings)
            warnings.append(QStringLiteral("\u2022 ") + quorvane::PlainWarning(w));
        QCOMPARE(dialog->warnings()->text(),
                 warnings.isEmpty() ? QStringLiteral("No warnings.") : warnings.join('\n'));
        QVERIFY(dialog->text().contains(QStringLiteral("Quantity\tAt the grid given\t")));
        dialog->close();
    }

    void warningsNameTheirQuantityInWords_data() {
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("plain");
        QTest::newRow("pressure") << "inlet_pressure_kgf_cm2: across the gap the grids do not "
                                     "converge regularly enough to show an order; second order "
                                     "was assumed."
                                  << "Inlet pressure (pressure drop), kgf/cm2: across the gap "
                                     "the grids do not converge regularly enough to show an "
                                     "order; second order was assumed.";
        QTest::newRow("temperature")
            << "outlet_average_temperature_c: along the height ..."
            << "Outlet temperature, flow-averaged, \u00B0C: along the height ...";
        QTest::newRow("already words") << "The grid may be too coarse: the pressure drop's ..."
                                       << "The grid may be too coarse: the pressure drop's ...";
        // Named within the sentence, each by its caption and unit.
        QTest::newRow("within") << "A default run at this grid lies more than 2 % from the "
                                   "extrapolated values: wall_1_heat_flow_w 209.907 against "
                                   "192.137 (9.2 %), temperature_rise_c 3.1 against 2.9 (6.9 %)."
                                << "A default run at this grid lies more than 2 % from the "
                                   "extrapolated values: Heat flow into the melt through wall 1 "
                                   "(W) 209.907 against 192.137 (9.2 %), Temperature rise over "
                                   "the inlet (K) 3.1 against 2.9 (6.9 %).";
    }
    void warningsNameTheirQuantityInWords() {
        QFETCH(QString, warning);
        QFETCH(QString, plain);
        QCOMPARE(quorvane::PlainWarning(warning.toStdString()), plain);
    }

    // The notes of the run that wrote a file mark it while the window shows the bytes that run
    // wrote: each warning as a sentence under the headline, every note in the tooltip. Notes
    // of other bytes, or another version of the file, leave it unmarked.
    void aRunsWarningsMarkItsFileWhileItShowsThatRunsBytes() {
        const QString marked = write(QStringLiteral("marked.txt"));
        const QString other = write(QStringLiteral("other.txt"), '.', {{Field::FlowRate, "90"}});
        WindowPtr window = open(marked);
        QVERIFY(window);
        QCOMPARE(window->runWarning(), QString());
        QVERIFY(window->runWarningLabel()->isHidden());
        const auto digest = [](const QString& path) {
            const QByteArray bytes = quorvane::testing::ReadBytes(path);
            return quorvane::ResultDigest(
                std::string_view(bytes.constData(), std::size_t(bytes.size())));
        };
        const quorvane::RunNotes notes = {
            {quorvane::NoteSeverity::Info, 0, "the material gives no thermal values"},
            {quorvane::NoteSeverity::Warning, 3,
             "the melt reaches 290 degC, 60 K above the material's range (190 to 230 degC), "
             "first at station 3"}};
        const QString mark = QStringLiteral(
            "\u26A0 The melt reaches 290 degC, 60 K above the material's range (190 to 230 "
            "degC), first at station 3.");

        window->setRunNotes(QFile::encodeName(marked), {digest(other), notes});
        QCOMPARE(window->runWarning(), QString());
        window->setRunNotes(QFile::encodeName(marked), {digest(marked), notes});
        QCOMPARE(window->runWarning(), mark);
        QVERIFY(!window->runWarningLabel()->isHidden());
        QVERIFY(window->runWarningLabel()->toolTip().endsWith(
            QStringLiteral("The material gives no thermal values.\n") + mark.mid(2)));

        // Compared with a file whose run warned of nothing, the mark says whose it is.
        QVERIFY(window->addFile(QFile::encodeName(other)));
        window->setRunNotes(QFile::encodeName(other), {digest(other), {notes.front()}});
        QCOMPARE(window->runWarning(), QStringLiteral("marked.txt:\n") + mark);
        QVERIFY(window->removeFile(QFile::encodeName(other)));
        QCOMPARE(window->runWarning(), mark);

        // Written over by another run, the file is no longer the one these notes are about.
        QVERIFY(WriteRun(marked, '.', {{Field::FlowRate, "95"}}));
        QVERIFY(window->reload());
        QCOMPARE(window->runWarning(), QString());
        QVERIFY(window->runWarningLabel()->isHidden());
    }

    void aGridCheckCanBeCancelledAndTheWindowGoesOn() {
        // Cancelled before its first run has ended.
        WindowPtr window = open(write(QStringLiteral("fine.txt")));
        QVERIFY(window);
        quorvane::GridCheckDialog* dialog = window->checkGrid();
        QSignalSpy ended(dialog, &quorvane::GridCheckDialog::ended);
        QVERIFY(dialog->running());
        dialog->cancel();
        QVERIFY(!dialog->running());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(dialog->status()->text(), QStringLiteral("The check was cancelled."));
        QVERIFY(dialog->estimates()->isHidden());
        // Nothing comes later from the thread that was cancelled.
        QTest::qWait(300);
        QCOMPARE(ended.size(), 1);
        QVERIFY(dialog->estimates()->isHidden());
        dialog->close();
        QTRY_VERIFY(window->findChild<quorvane::GridCheckDialog*>() == nullptr);
    }
};

QTEST_MAIN(ResultsAnswersTest)
#include "ResultsAnswersTest.moc"
