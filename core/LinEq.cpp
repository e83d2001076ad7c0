#include "core/LinEq.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <memory>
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

namespace {

// The band laid out as a dense matrix for the general elimination.
void SolveBandDensely(const TridiagonalSystem& t, EquationVector& x, int n) {
    auto work = std::make_unique<EquationMatrix>(); // zero off the band
    for (int r = 1; r <= n; ++r) {
        if (r >= 2)
            (*work)[r][r - 1] = t.lower[r];
        (*work)[r][r] = t.diagonal[r];
        if (r <= n - 1)
            (*work)[r][r + 1] = t.upper[r];
    }
    SolveLinearSystemInPlace(*work, x, t.rhs, n, 1, 1);
}

} // namespace

void SolveTridiagonalSystem(const TridiagonalSystem& t, EquationVector& x, int n) {
    // The dense elimination, step by step, for as long as every pivot search keeps the row
    // order the identity. Then at step k the rows fall into three groups, each held in a few
    // numbers instead of a matrix row:
    // - row k + 1, below the pivot: its original band, with a diagonal and right-hand side
    //   that step k - 1 has already reduced;
    // - rows i < k, former pivot rows: zero in every column but k (`fill[i]`, the factor of
    //   this step) and the right-hand side (`column[i]`), because each former pivot row
    //   reaches one column beyond its own and the elimination moves that entry one column on
    //   per step;
    // - rows beyond k + 1: untouched and zero in column k, so the elimination skips them.
    // Each update is the dense solver's: the product and difference in extended precision,
    // stored once.

    // The pivot rows and the rows below them do not depend on the rows above: one sweep
    // gives every pivot row's normalised a(k, k + 1) and right-hand side.
    std::array<double, kMaxEquations + 1> upper;
    std::array<double, kMaxEquations + 1> rhs;
    double diagonal = n >= 1 ? t.diagonal[1] : 0; // row k's diagonal, reduced by step k - 1
    double right = n >= 1 ? t.rhs[1] : 0;         // and its right-hand side
    for (int k = 1; k <= n; ++k) {
        const double pivot = diagonal;
        // The only other candidate is row k + 1, still holding its original a(k + 1, k).
        // An exchange, or a zero pivot (whose division raises the fault there), goes to the
        // dense elimination, which starts again from the unchanged band.
        if ((k < n && std::fabs(t.lower[k + 1]) > std::fabs(pivot)) || pivot == 0) {
            SolveBandDensely(t, x, n);
            return;
        }
        // Zero entries of the pivot row are not divided, and zero factors update nothing.
        upper[k] = k < n && t.upper[k] != 0
                       ? static_cast<double>(static_cast<long double>(t.upper[k]) / pivot)
                       : 0;
        rhs[k] = right != 0 ? static_cast<double>(static_cast<long double>(right) / pivot) : right;
        if (k < n) {
            const long double factor = t.lower[k + 1];
            diagonal = t.diagonal[k + 1];
            right = t.rhs[k + 1];
            if (factor != 0) {
                if (upper[k] != 0)
                    diagonal = static_cast<double>(static_cast<long double>(diagonal) -
                                                   factor * static_cast<long double>(upper[k]));
                if (rhs[k] != 0)
                    right = static_cast<double>(static_cast<long double>(right) -
                                                factor * static_cast<long double>(rhs[k]));
            }
        }
    }

    // The rows above. A former pivot row's factor shrinks step by step (times a(k, k + 1)
    // normalised), and once every update still to come is below a quarter of the spacing of
    // the doubles around its right-hand side, none of them can change a bit of it: the row is
    // settled and left alone. reach[k] bounds |update of step m| / |factor at step k| over
    // m >= k, with room for every rounding on the way.
    std::array<double, kMaxEquations + 1> fill;   // row i's entry in the pivot column
    std::array<double, kMaxEquations + 1> column; // row i's right-hand side
    constexpr long double kRoom = 1.0L + 0x1p-40L;
    std::array<long double, kMaxEquations + 2> reach;
    reach[n + 1] = 0;
    long double largestReach = 0;
    for (int k = n; k >= 1; --k) {
        reach[k] = std::max(std::fabs(static_cast<long double>(rhs[k])),
                            std::fabs(static_cast<long double>(upper[k])) * reach[k + 1]) *
                   kRoom * kRoom;
        largestReach = std::max(largestReach, reach[k]);
    }
    // A factor that leaves the normal doubles is rounded absolutely, not relatively; with
    // reach below 2^100 those errors stay below 2^-900 all told, which the test allows for.
    // Larger (or NaN) reach settles no row.
    const bool mayLeaveRows = largestReach < 0x1p100L;
    // |c - t| with |t| < |c| 2^-55 stays within a quarter of the spacing (at least |c| 2^-53)
    // through both roundings, so it rounds back to c.
    auto settled = [&](int i, int k) {
        return mayLeaveRows && std::fabs(static_cast<long double>(fill[i])) * reach[k] + 0x1p-900L <
                                   std::fabs(static_cast<long double>(column[i])) * 0x1p-55L;
    };

    // The updates below skip no zero factor or zero pivot-row entry as the dense solver does.
    // Computing them anyway changes nothing but the sign of a zero, which shows only where a
    // right-hand side is still zero at the end; such a system is solved again densely, with the
    // status flags it found (an update with an infinite factor could add one).
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    int first = 1; // rows before it are settled
    for (int k = 1; k <= n; ++k) {
        while (first < k && settled(first, k))
            ++first;
        // Column k + 1 of a former pivot row is zero until this update fills it: 0 - f p,
        // which is f (-p) but for the sign of a zero.
        const long double negatedP = -static_cast<long double>(upper[k]);
        const long double q = rhs[k];
        for (int i = first; i < k; ++i) {
            const long double factor = fill[i];
            fill[i] = static_cast<double>(factor * negatedP);
            column[i] = static_cast<double>(static_cast<long double>(column[i]) - factor * q);
        }
        fill[k] = upper[k];
        column[k] = rhs[k];
    }
    for (int i = 1; i <= n; ++i) {
        if (column[i] == 0 || !std::isfinite(column[i])) {
            std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
            SolveBandDensely(t, x, n);
            return;
        }
        x[i] = column[i];
    }
}

} // namespace quorvane
