#pragma once
// Dense linear systems by Gauss-Jordan elimination with partial pivoting over a vector of
// row numbers: the rows of the matrix never move, and no back-substitution is needed.

#include <array>

namespace quorvane {

inline constexpr int kMaxEquations = 101;

// 1-based storage: row i, column j at [i][j]; row 0 and column 0 are unused. Column n + 1
// is the solver's working column for the right-hand side.
using EquationMatrix = std::array<std::array<double, kMaxEquations + 2>, kMaxEquations + 1>;
using EquationVector = std::array<double, kMaxEquations + 1>;

// Solves A x = b for n unknowns (0 <= n <= 101) and writes x[1..n]; x[n+1..] keep their
// values. `a` and `b` are not changed. A zero pivot divides by zero, which is left in the
// floating-point status flags for the caller to check.
void SolveLinearSystem(const EquationMatrix& a, EquationVector& x, const EquationVector& b, int n);

// The same elimination on a matrix the caller lets the solver overwrite: columns 1..n of rows
// 1..n of `work` hold A on entry; b is copied into column n + 1. Bit for bit the same result
// as SolveLinearSystem, without the copy of the whole matrix.
//
// A caller that knows A to be banded, a(i, j) = 0 for i - j > lowerBandwidth and for
// j - i > upperBandwidth, may say so: rows below the band and columns beyond it are then
// known to be zero and are not visited, which changes no bit of the result.
void SolveLinearSystemInPlace(EquationMatrix& work, EquationVector& x, const EquationVector& b,
                              int n, int lowerBandwidth = kMaxEquations,
                              int upperBandwidth = kMaxEquations);

// A tridiagonal system by its band, 1-based like EquationMatrix: row r holds a(r, r - 1) in
// lower[r] (r >= 2), a(r, r) in diagonal[r], a(r, r + 1) in upper[r] (r <= n - 1) and b(r) in
// rhs[r]. lower[1] and upper[n] are never read.
struct TridiagonalSystem {
    EquationVector lower{};
    EquationVector diagonal{};
    EquationVector upper{};
    EquationVector rhs{};
};

// Solves a tridiagonal system of n unknowns (0 <= n <= 101) with the bits SolveLinearSystem
// gives for the same matrix, and writes x[1..n]; `system` is not changed. While no pivot
// search exchanges rows the elimination keeps to the band and the right-hand side in O(n^2)
// steps without a dense matrix; a system that needs an exchange, or meets a zero pivot, is
// solved by the dense elimination instead.
void SolveTridiagonalSystem(const TridiagonalSystem& system, EquationVector& x, int n);

} // namespace quorvane
