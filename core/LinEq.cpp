#include "core/LinEq.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace quorvane {

void SolveLinearSystemInPlace(EquationMatrix& w, EquationVector& x, const EquationVector& b, int n,
                              int lowerBandwidth, int upperBandwidth) {
    const int rhs = n + 1;
    // Position k holds the matrix row that serves as pivot row of step k.
    std::array<std::uint8_t, kMaxEquations + 1> rowOrder{};
    for (int i = 1; i <= n; ++i) {
        w[i][rhs] = b[i];
        rowOrder[i] = static_cast<std::uint8_t>(i);
    }
    // With partial pivoting a banded matrix keeps its shape: at step k the rows at positions
    // beyond k + lowerBandwidth are still the untouched original rows, zero in column k, and a
    // pivot row is zero beyond column k + lowerBandwidth + upperBandwidth. A multiply-subtract
    // with a zero factor or a zero pivot-row entry leaves its target unchanged, so only the
    // non-zero columns of the pivot row and the rows with a non-zero factor are visited: for
    // the energy step's tridiagonal systems about n^2 steps instead of n^3/2.
    const int lower = std::clamp(lowerBandwidth, 0, n);
    const int upper = std::clamp(upperBandwidth, 0, n);
    std::array<int, kMaxEquations + 2> active{};

    for (int k = 1; k <= n; ++k) {
        const int lastCandidate = std::min(n, k + lower);
        // First largest magnitude wins; ties keep the earlier position.
        int best = k;
        double bestMagnitude = std::fabs(w[rowOrder[k]][k]);
        for (int i = k + 1; i <= lastCandidate; ++i) {
            const double magnitude = std::fabs(w[rowOrder[i]][k]);
            if (magnitude > bestMagnitude) {
                best = i;
                bestMagnitude = magnitude;
            }
        }
        std::swap(rowOrder[k], rowOrder[best]);
        auto& pivotRow = w[rowOrder[k]];
        const double pivot = pivotRow[k];
        if (pivot == 0) {
            // A singular system: the first division of the normalisation raises the fault
            // (division by zero, or invalid operation for 0/0), and the solve ends there.
            pivotRow[k + 1] = static_cast<double>(static_cast<long double>(pivotRow[k + 1]) /
                                                  static_cast<long double>(pivot));
            return;
        }
        // The pivot entry itself stays as it is: the whole row is divided by the same p.
        int activeCount = 0;
        const int lastColumn = std::min(n, k + lower + upper);
        for (int j = k + 1; j <= lastColumn; ++j) {
            if (pivotRow[j] != 0) {
                pivotRow[j] = static_cast<double>(static_cast<long double>(pivotRow[j]) / pivot);
                active[activeCount++] = j;
            }
        }
        if (pivotRow[rhs] != 0) {
            pivotRow[rhs] = static_cast<double>(static_cast<long double>(pivotRow[rhs]) / pivot);
            active[activeCount++] = rhs;
        }
        if (activeCount == 2) {
            // The tridiagonal case: the next column and the right-hand side.
            const int j0 = active[0], j1 = active[1];
            const long double p0 = pivotRow[j0], p1 = pivotRow[j1];
            for (int i = 1; i <= lastCandidate; ++i) {
                auto& row = w[rowOrder[i]];
                const double factor = row[k];
                if (factor == 0 || i == k)
                    continue;
                row[j0] = static_cast<double>(static_cast<long double>(row[j0]) - factor * p0);
                row[j1] = static_cast<double>(static_cast<long double>(row[j1]) - factor * p1);
            }
            continue;
        }
        for (int i = 1; i <= lastCandidate; ++i) {
            if (i == k)
                continue;
            auto& row = w[rowOrder[i]];
            const long double factor = row[k];
            if (factor == 0)
                continue;
            for (int a = 0; a < activeCount; ++a) {
                const int j = active[a];
                row[j] = static_cast<double>(static_cast<long double>(row[j]) -
                                             factor * static_cast<long double>(pivotRow[j]));
            }
        }
    }
    for (int i = 1; i <= n; ++i)
        x[i] = w[rowOrder[i]][rhs];
}

void SolveLinearSystem(const EquationMatrix& a, EquationVector& x, const EquationVector& b, int n) {
    // Elimination works on a private copy; the caller's matrix and vector stay unchanged.
    EquationMatrix work;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            work[i][j] = a[i][j];
    SolveLinearSystemInPlace(work, x, b, n);
}

} // namespace quorvane
