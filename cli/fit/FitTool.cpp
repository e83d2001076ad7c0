#include "cli/fit/FitTool.h"

#include "charts/FitChart.h"
#include "cli/common/ExitStatus.h"
#include "cli/common/FileKeys.h"
#include "cli/fit/FitCommandLine.h"
#include "cli/fit/FitReport.h"
#include "core/base/DisplayNumbers.h"
#include "core/base/Errors.h"
#include "core/base/WholeFile.h"
#include "core/fit/FitErrors.h"
#include "core/fit/MaterialFit.h"
#include "core/material/MaterialFile.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <ostream>

namespace quorvane::fit {

namespace {

constexpr const char* kToolName = "quorvane-fit";

// Two names of one file: by identity when both exist, else by the absolute path each leads
// to ("same.svg" and "./same.svg").
bool SameFile(const std::string& a, const std::string& b) {
    return cli::FileKey(a) == cli::FileKey(b);
}

// Qt's own notes (a missing runtime directory, font fallbacks) say nothing about the fit.
void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg)
        std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
}

// The plot's bytes, drawn off screen: a batch tool never needs a display, and the offscreen
// platform draws the same charts without one.
QByteArray DrawPlot(const FitResult& result, const FitRequest& request) {
    const QtMessageHandler previous = qInstallMessageHandler(&QuietQt);
    std::unique_ptr<QApplication> application;
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "quorvane-fit";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    const QString title = QString::fromStdString(result.material.name);
    const QByteArray bytes = RenderFitPlot(result.curves, title, *PlotFormatOf(request.plot));
    application.reset();
    qInstallMessageHandler(previous);
    return bytes;
}

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const ParsedFitCommandLine parsed = ParseFitCommandLine(argc, argv, out, err);
    if (!parsed.request)
        return parsed.exitStatus;
    const FitRequest& request = *parsed.request;

    for (const std::string* output : {&request.output, &request.plot}) {
        if (output->empty())
            continue;
        if (SameFile(*output, request.data)) {
            err << kToolName << ": " << *output << " would overwrite the measurements\n";
            return cli::kExitRejected;
        }
    }
    if (!request.plot.empty() && SameFile(request.plot, request.output)) {
        err << kToolName << ": the material and the plot would be the same file " << request.output
            << "\n";
        return cli::kExitRejected;
    }

    FitOptions options;
    options.law = request.law;
    options.shift = request.shift;
    options.tRef = request.tRef;
    options.name = request.name;
    options.maxIterations = request.maxIterations;
    options.held = request.held;
    MeasurementSet data;
    FitResult result;
    try {
        data = ReadMeasurements(request.data);
        for (const std::string& note : data.notes)
            err << kToolName << ": " << request.data << ": " << note << "\n";
        result = FitMaterial(data, options);
    } catch (const FitInputError& error) {
        err << kToolName << ": " << error.what() << "\n";
        return cli::kExitRejected;
    } catch (const FitFailure& error) {
        err << kToolName << ": " << request.data << ": " << error.what() << "\n";
        return cli::kExitFault;
    }

    out << FormatFitReport(result, data);
    if (result.rmsRelativeError > kAbsurdRmsError && !request.force) {
        err << kToolName << ": " << request.data << ": the fitted curves miss the measurements by "
            << SignificantText(100 * result.rmsRelativeError, 3) << " % (RMS), more than "
            << SignificantText(100 * kAbsurdRmsError, 3)
            << " %: no material is written (a typo in the data, or a law that cannot follow "
               "them; --force writes it regardless)\n";
        return cli::kExitFault;
    }

    // Everything is drawn before anything is written.
    QByteArray plot;
    if (!request.plot.empty()) {
        plot = DrawPlot(result, request);
        if (plot.isEmpty()) {
            err << kToolName << ": the plot could not be drawn; nothing written\n";
            return cli::kExitNotWritten;
        }
    }
    try {
        WriteMaterialFile(request.output, result.material, UnitSystem::SI);
    } catch (const MaterialFileError& error) {
        err << kToolName << ": " << error.what() << "\n";
        return cli::kExitNotWritten;
    }
    if (!request.plot.empty()) {
        try {
            WriteWholeFile(request.plot, std::string_view(plot.constData(),
                                                          static_cast<std::size_t>(plot.size())));
        } catch (const OutputError& error) {
            err << kToolName << ": " << error.what() << " (the material was written to "
                << request.output << ")\n";
            return cli::kExitNotWritten;
        }
    }
    out << "\nWrote " << request.output
        << (request.plot.empty() ? std::string() : " and " + request.plot) << ".\n";
    return cli::kExitFinished;
}

} // namespace

int RunFitTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const int status = Run(argc, argv, out, err);
    // What stdout was to show is lost (a full disk, a pipe closed early: "| head"): said, as a
    // failed write of any other output is. The files written stay; the message names them.
    if (!out.flush()) {
        err << kToolName << ": the standard output could not be written\n";
        return status == cli::kExitFinished ? cli::kExitNotWritten : status;
    }
    return status;
}

} // namespace quorvane::fit
