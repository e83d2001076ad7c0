#pragma once
// The chart of a study: a result against an input, as lines through the cases (a sweep, a
// grid) or as points (cases drawn at random), one series for each value of a second input if
// one is chosen; or a histogram of a result over the cases. Only finished cases are drawn.

#include "charts/ChartElements.h"
#include "core/StudyStatistics.h"
#include "core/StudySummary.h"

#include <optional>
#include <string>

class QChart;

namespace quorvane {

enum class StudyChartKind {
    Lines,     // each series through its cases in increasing order of the input
    Points,    // each case a point
    Histogram, // how the cases' values of the result spread
};

struct StudyChartChoice {
    StudyChartKind kind = StudyChartKind::Lines;
    std::string x;     // the input column along the horizontal axis (lines and points)
    std::string y;     // the result column charted, or counted by the histogram
    std::string group; // the input column with one series for each value; empty for one
    int bins = 0;      // of the histogram; 0 for DefaultBinCount of the values
};

// The chart and what it draws.
struct StudyPlot {
    QChart* chart = nullptr; // new, owned by the caller (a QChartView takes it over)
    int shown = 0;           // finished cases drawn
    int missing = 0;         // finished cases without a number in a column the chart needs
};

// How the finished cases' values of a result spread (mean, standard deviation, the 5, 50 and
// 95 % points, as the batch tool's statistics give them); nothing when no case has a number.
std::optional<Description> DescribeColumn(const StudySummary& summary, const std::string& column);

// "40 cases: mean 113.9, sd 2.13, 5 % 110.2, 50 % 113.8, 95 % 117.5" for `d`.
QString DescriptionText(const Description& d);

// The chart of `choice` over the finished cases of `summary`, in the colours of `look`. Its
// series are named by objectName "study0", "study1", ... in the order of the group's values;
// a histogram's are "histogram" (its bars) and "bins" (the top of each bar, for reading).
// Points without a series for each value (a scatter of a result against one input) also show
// the result's mean and its 5, 50 and 95 % points as levels across the chart ("mean", "p5",
// "p50", "p95").
StudyPlot BuildStudyChart(const StudySummary& summary, const StudyChartChoice& choice,
                          const ChartLook& look);

// An axis title for a summary's column: the quantity in words with its unit ("Inlet pressure
// (pressure drop) (kgf/cm2)", "Flow Rate (cm3/s)") for the columns of results and inputs, the
// column's own name for any other.
QString ColumnTitle(const std::string& column);

} // namespace quorvane
