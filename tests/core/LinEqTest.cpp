#include "core/LinEq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

namespace quorvane {
namespace {

// The elimination written out densely, every multiply-subtract performed: the solver's
// skipping of zero factors must reproduce it bit for bit.
void DenseReference(EquationMatrix w, EquationVector& x, const EquationVector& b, int n) {
    int order[kMaxEquations + 1];
    for (int i = 1; i <= n; ++i) {
        w[i][n + 1] = b[i];
        order[i] = i;
    }
    for (int k = 1; k <= n; ++k) {
        int best = k;
        for (int i = k + 1; i <= n; ++i)
            if (std::fabs(w[order[i]][k]) > std::fabs(w[order[best]][k]))
                best = i;
        std::swap(order[k], order[best]);
        const int r = order[k];
        const double p = w[r][k];
        for (int j = k + 1; j <= n + 1; ++j)
            w[r][j] = static_cast<double>(static_cast<long double>(w[r][j]) / p);
        for (int i = 1; i <= n; ++i) {
            if (i == k)
                continue;
            const int s = order[i];
            for (int j = k + 1; j <= n + 1; ++j)
                w[s][j] = static_cast<double>(static_cast<long double>(w[s][j]) -
                                              static_cast<long double>(w[s][k]) * w[r][j]);
        }
    }
    for (int i = 1; i <= n; ++i)
        x[i] = w[order[i]][n + 1];
}

struct System {
    std::unique_ptr<EquationMatrix> a = std::make_unique<EquationMatrix>();
    EquationVector b{};
    EquationVector x{};
    System() { std::memset(a.get(), 0, sizeof(EquationMatrix)); }
};

TEST(SolveLinearSystem, SolvesSmallSystemsWithPartialPivoting) {
    System s;
    (*s.a)[1][1] = 4;
    s.b[1] = 3;
    SolveLinearSystem(*s.a, s.x, s.b, 1);
    EXPECT_EQ(0.75, s.x[1]);

    // Column 1 pivots on row 2 (|2| > |0|).
    System t;
    (*t.a)[1][1] = 0, (*t.a)[1][2] = 1, (*t.a)[2][1] = 2, (*t.a)[2][2] = 3;
    t.b[1] = 4, t.b[2] = 5;
    SolveLinearSystem(*t.a, t.x, t.b, 2);
    EXPECT_EQ(-3.5, t.x[1]);
    EXPECT_EQ(4.0, t.x[2]);

    // A tie in magnitude keeps the earlier row as pivot row.
    System u;
    (*u.a)[1][1] = 1, (*u.a)[1][2] = 2, (*u.a)[2][1] = -1, (*u.a)[2][2] = 3;
    u.b[1] = 3, u.b[2] = 2;
    SolveLinearSystem(*u.a, u.x, u.b, 2);
    EXPECT_DOUBLE_EQ(1.0, u.x[1]);
    EXPECT_DOUBLE_EQ(1.0, u.x[2]);
}

TEST(SolveLinearSystem, LeavesTheCallersDataAndUnusedSolutionAlone) {
    System s;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(-1, 1);
    const int n = 6;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            (*s.a)[i][j] = d(rng) + (i == j ? 4 : 0);
        (*s.a)[i][n + 1] = 1e300; // whatever the caller left in the working column
        s.b[i] = d(rng);
    }
    for (int i = n + 1; i <= kMaxEquations; ++i)
        s.x[i] = 42.0 + i;
    const EquationMatrix aBefore = *s.a;
    const EquationVector bBefore = s.b;
    SolveLinearSystem(*s.a, s.x, s.b, n);
    EXPECT_TRUE(aBefore == *s.a);
    EXPECT_TRUE(bBefore == s.b);
    for (int i = n + 1; i <= kMaxEquations; ++i)
        EXPECT_EQ(42.0 + i, s.x[i]);
    // The residual is at rounding level.
    for (int i = 1; i <= n; ++i) {
        double sum = 0;
        for (int j = 1; j <= n; ++j)
            sum += (*s.a)[i][j] * s.x[j];
        EXPECT_NEAR(s.b[i], sum, 1e-14);
    }
    // n = 0 computes and writes nothing.
    EquationVector before = s.x;
    SolveLinearSystem(*s.a, s.x, s.b, 0);
    EXPECT_TRUE(before == s.x);
}

TEST(SolveLinearSystem, MatchesTheDenseEliminationBitForBit) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> d(-1, 1);
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 1 + trial % 30 + (trial >= 50 ? 70 : 0);
        const bool tridiagonal = trial % 2 == 0;
        System s;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                if (tridiagonal && std::abs(i - j) > 1)
                    continue;
                // Some exact zeros and weak diagonals, so that rows really get exchanged.
                const double v = d(rng);
                (*s.a)[i][j] = (trial % 3 == 0 && i != j && v > 0.2) ? 0.0 : v;
            }
            s.b[i] = d(rng);
        }
        EquationVector expected{};
        DenseReference(*s.a, expected, s.b, n);
        SolveLinearSystem(*s.a, s.x, s.b, n);
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(expected[i], s.x[i]) << "trial " << trial << " n " << n << " x" << i;

        // The in-place form gives the same bits.
        auto work = std::make_unique<EquationMatrix>(*s.a);
        EquationVector x{};
        SolveLinearSystemInPlace(*work, x, s.b, n);
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(expected[i], x[i]) << "in place, trial " << trial;
    }
}

TEST(SolveLinearSystemInPlace, BandHintsChangeNoBit) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> d(-1, 1);
    for (int trial = 0; trial < 80; ++trial) {
        const int n = 2 + trial % 40 + (trial % 7 == 0 ? 59 : 0);
        const int lower = 1 + trial % 3;
        const int upper = 1 + (trial / 3) % 3;
        System s;
        for (int i = 1; i <= n; ++i) {
            for (int j = std::max(1, i - lower); j <= std::min(n, i + upper); ++j)
                (*s.a)[i][j] = d(rng); // weak diagonals: rows get exchanged within the band
            s.b[i] = d(rng);
        }
        EquationVector expected{};
        DenseReference(*s.a, expected, s.b, n);
        auto work = std::make_unique<EquationMatrix>(*s.a);
        SolveLinearSystemInPlace(*work, s.x, s.b, n, lower, upper);
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(expected[i], s.x[i])
                << "trial " << trial << " n " << n << " bands " << lower << "," << upper;
    }
}

TEST(SolveLinearSystem, SingularSystemsRaiseTheFaultOfTheFirstZeroPivotDivision) {
    struct Case {
        double b2;
        int flag;
        int otherFlag;
    } cases[] = {{6.0, FE_INVALID, FE_DIVBYZERO}, {7.0, FE_DIVBYZERO, FE_INVALID}};
    for (const Case& c : cases) {
        System s;
        (*s.a)[1][1] = 1, (*s.a)[1][2] = 2, (*s.a)[2][1] = 2, (*s.a)[2][2] = 4;
        s.b[1] = 3, s.b[2] = c.b2;
        std::feclearexcept(FE_ALL_EXCEPT);
        SolveLinearSystem(*s.a, s.x, s.b, 2);
        EXPECT_TRUE(std::fetestexcept(c.flag)) << "b2 = " << c.b2;
        EXPECT_FALSE(std::fetestexcept(c.otherFlag)) << "b2 = " << c.b2;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

// A tridiagonal system and the same matrix written densely.
struct Band {
    TridiagonalSystem t;
    std::unique_ptr<EquationMatrix> dense = std::make_unique<EquationMatrix>();
    Band() { std::memset(dense.get(), 0, sizeof(EquationMatrix)); }
    void set(int r, double lower, double diagonal, double upper, double rhs, int n) {
        t.diagonal[r] = (*dense)[r][r] = diagonal;
        t.rhs[r] = rhs;
        if (r >= 2)
            t.lower[r] = (*dense)[r][r - 1] = lower;
        if (r <= n - 1)
            t.upper[r] = (*dense)[r][r + 1] = upper;
    }
};

TEST(SolveTridiagonalSystem, MatchesTheDenseEliminationBitForBit) {
    enum Kind { EnergyStep, NearAPowerOfTwo, WeakDiagonal, ExactZeros, ZeroRhs };
    struct Case {
        const char* what;
        Kind kind;
        int n;
    } cases[] = {
        {"one unknown", EnergyStep, 1},
        {"two unknowns", EnergyStep, 2},
        {"energy step, default grid", EnergyStep, 19},
        {"energy step, finest grid", EnergyStep, 99},
        {"full capacity", EnergyStep, 101},
        // Where the doubles' spacing halves, rows that stop changing early are judged closest.
        {"solution about 256", NearAPowerOfTwo, 99},
        {"rows exchanged", WeakDiagonal, 2},
        {"rows exchanged", WeakDiagonal, 40},
        {"rows exchanged", WeakDiagonal, 101},
        {"zero entries skip their updates", ExactZeros, 3},
        {"zero entries skip their updates", ExactZeros, 60},
        {"zero right-hand side", ZeroRhs, 1},
        {"zero right-hand side", ZeroRhs, 7},
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> d(-1, 1);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 20; ++trial) {
            const int n = c.n;
            Band band;
            for (int r = 1; r <= n; ++r) {
                double lower = d(rng), diagonal = d(rng), upper = d(rng), rhs = d(rng);
                if (c.kind == EnergyStep) {
                    // Conduction c on both sides, -2c minus convection on the diagonal,
                    // right-hand sides of a few hundred degrees.
                    lower = upper = 25.390625;
                    diagonal = -50.78125 - 40 * (1 + d(rng));
                    rhs = -300 * (1 + 0.1 * d(rng));
                } else if (c.kind == NearAPowerOfTwo) {
                    // A x = b for x within a hair of 256 on either side.
                    lower = upper = 25.390625;
                    diagonal = -50.78125 - 40 * (1 + d(rng));
                    const double x = 256 * (1 + 1e-13 * d(rng));
                    rhs = (diagonal + (r > 1 ? lower : 0) + (r < n ? upper : 0)) * x;
                } else if (c.kind == ExactZeros) {
                    const int pick = static_cast<int>(rng() % 5);
                    lower = pick == 0 ? 0.0 : lower;
                    upper = pick == 1 ? 0.0 : upper;
                    rhs = pick == 2 ? 0.0 : pick == 3 ? -0.0 : rhs;
                    diagonal += diagonal > 0 ? 2 : -2;
                } else if (c.kind == ZeroRhs) {
                    diagonal = -3 + d(rng);
                    rhs = r % 2 == 0 ? 0.0 : -0.0;
                }
                band.set(r, lower, diagonal, upper, rhs, n);
            }
            // The elimination written out densely gives the values; the general solver, which
            // skips zero entries as the band solver does, the very bits (they differ at most
            // in the sign of a zero).
            EquationVector reference{};
            DenseReference(*band.dense, reference, band.t.rhs, n);
            EquationVector expected{};
            SolveLinearSystem(*band.dense, expected, band.t.rhs, n);
            for (int i = 1; i <= n; ++i)
                ASSERT_EQ(reference[i], expected[i]) << c.what << ", x" << i;
            EquationVector x{};
            for (int i = n + 1; i <= kMaxEquations; ++i)
                x[i] = 42.0 + i;
            const TridiagonalSystem before = band.t;
            SolveTridiagonalSystem(band.t, x, n);
            for (int i = 1; i <= n; ++i)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(expected[i]),
                          std::bit_cast<std::uint64_t>(x[i]))
                    << c.what << ", n " << n << ", trial " << trial << ", x" << i << " "
                    << expected[i] << " " << x[i];
            for (int i = n + 1; i <= kMaxEquations; ++i)
                ASSERT_EQ(42.0 + i, x[i]) << c.what;
            EXPECT_TRUE(before.lower == band.t.lower && before.diagonal == band.t.diagonal &&
                        before.upper == band.t.upper && before.rhs == band.t.rhs)
                << c.what;
        }
    }
    // n = 0 computes and writes nothing.
    Band empty;
    EquationVector x{};
    x[1] = 7;
    SolveTridiagonalSystem(empty.t, x, 0);
    EXPECT_EQ(7, x[1]);
}

TEST(SolveTridiagonalSystem, AZeroPivotRaisesTheFaultOfTheDenseElimination) {
    // Rows (1, 1) and (1, 1): the first step keeps row 1 (a tie), and the second pivot is
    // 1 - 1 * 1 = 0. With right-hand side (2, 3) the last division is 1 / 0; with (2, 2) it
    // is 0 / 0. A single equation 0 x = 3 divides 3 by 0.
    struct Case {
        int n;
        double b1, b2;
        int flag, otherFlag;
    } cases[] = {{2, 2.0, 3.0, FE_DIVBYZERO, FE_INVALID},
                 {2, 2.0, 2.0, FE_INVALID, FE_DIVBYZERO},
                 {1, 3.0, 0.0, FE_DIVBYZERO, FE_INVALID}};
    for (const Case& c : cases) {
        Band band;
        band.set(1, 0, c.n == 1 ? 0.0 : 1.0, 1, c.b1, c.n);
        if (c.n == 2)
            band.set(2, 1, 1, 0, c.b2, c.n);
        std::feclearexcept(FE_ALL_EXCEPT);
        EquationVector x{};
        SolveTridiagonalSystem(band.t, x, c.n);
        EXPECT_TRUE(std::fetestexcept(c.flag)) << c.n << " " << c.b2;
        EXPECT_FALSE(std::fetestexcept(c.otherFlag)) << c.n << " " << c.b2;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace
} // namespace quorvane
