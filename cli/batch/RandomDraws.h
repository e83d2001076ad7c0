#pragma once
// Random draws for uncertainty studies that every machine and every run makes alike. Each
// case has its own generator, seeded from the study's seed and the case's row, so that a case
// draws the same numbers whichever shard runs it, in whatever order, and again on resuming.
// The engine (64-bit Mersenne Twister seeded through std::seed_seq) is fixed by the C++
// standard; the transforms to uniform and normal numbers are written here rather than taken
// from the standard library's distributions, whose output the standard leaves open.

#include <cstdint>
#include <random>

namespace quorvane::batch {

class CaseDraws {
public:
    CaseDraws(std::uint64_t seed, std::uint64_t row);

    // Uniform on [0, 1): the top 53 bits of one engine output.
    double Uniform();

    // Standard normal by Marsaglia's polar method (pairs of uniforms on the square, kept
    // inside the unit circle); each call takes fresh pairs. Its magnitude never exceeds
    // kLargestNormal.
    double StandardNormal();

private:
    std::mt19937_64 engine_;
};

// With 53-bit uniforms the polar method's smallest radius is 2^-52, which bounds a draw by
// sqrt(-2 ln 2^-104) < 12.1.
inline constexpr double kLargestNormal = 12.1;

enum class DistributionKind {
    Normal,    // first = mean, second = standard deviation
    Uniform,   // first = low end, second = high end
    LogNormal, // first = median, second = geometric standard deviation (>= 1)
};

struct Distribution {
    DistributionKind kind = DistributionKind::Normal;
    double first = 0;
    double second = 0;

    // One value; evaluated in extended precision and rounded to double.
    double Draw(CaseDraws& draws) const;
    // The largest magnitude a draw can reach, for checking that every draw is a finite double.
    long double Reach() const;
};

} // namespace quorvane::batch
