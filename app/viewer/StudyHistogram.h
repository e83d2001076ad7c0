#pragma once
// How the values of one column spread: equal bins from the lowest value to the highest, and
// how many values fall in each. The highest value belongs to the last bin, so that every
// value is counted once.

#include <span>
#include <vector>

namespace quorvane {

struct Histogram {
    double lo = 0;    // the lower edge of the first bin
    double width = 1; // of every bin
    std::vector<int> counts;

    double lowerEdge(int bin) const { return lo + bin * width; }
    double upperEdge(int bin) const { return lo + (bin + 1) * width; }
};

// The most bins a histogram is drawn with, and the number for `values` values when none is
// chosen: about the square root of their number, which keeps a few values in most bins.
inline constexpr int kMostBins = 100;
int DefaultBinCount(std::size_t values);

// `values` in `bins` equal bins (at least one). Values all equal get one bin a unit wide
// around them, whatever `bins` asks for.
Histogram MakeHistogram(std::span<const double> values, int bins);

} // namespace quorvane
