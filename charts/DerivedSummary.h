#pragma once
// The derived results of a result file as summary rows, in the units chosen. The file keeps
// only what needs its inputs, its inlet pressure and its outlet average (DerivedResultsOfFile);
// the rest comes from its run made again. When that run prints the file byte for byte it is
// the file's run and every value is exact; when the echo rounded an input it is a run close
// to the file's, and its values are marked approximate ("\u2248 "); while it is being made,
// or when the echoed inputs do not run, those rows show no number.

#include "charts/ResultSummary.h"
#include "core/DerivedUnits.h"
#include "core/ResultReader.h"
#include "core/RunReproduction.h"

#include <QString>

#include <optional>
#include <vector>

namespace quorvane {

// What is known of the run made again.
enum class Reproduction {
    Running,     // being made
    Exact,       // prints the file byte for byte
    Approximate, // runs, but the echo rounded an input
    Failed,      // the echoed inputs do not run
};

Reproduction ReproductionOf(bool running, const std::optional<RunReproduction>& again);

struct DerivedSummary {
    std::vector<SummaryRow> rows; // every quantity once, in the order of kDerivedQuantities
    QString note;                 // why some values are approximate or missing; empty if none
};

// `again` is the run made again when it has been made and runs.
DerivedSummary SummarizeDerived(const ResultContents& file, Reproduction state,
                                const std::optional<RunReproduction>& again, DerivedUnits units);

// The mark put before an approximate value.
QString ApproximateMark();

} // namespace quorvane
