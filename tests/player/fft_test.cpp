/*
 * Checks the fast Fourier transform in three ways: which sizes a plan accepts, agreement with a
 * direct sum on pseudo-random input, and a pure cosine whose spectrum is known in advance. A plan
 * is made for one size first, then used to transform an array of that length in place.
 */
#include "fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// The textbook sum, to check the fast transform against.
std::vector<std::complex<double>> SlowDft(const std::vector<std::complex<double>>& x) {
    const size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    // Taking k * j modulo n keeps the angle within one turn, so large products lose no precision;
    // whole turns change nothing.
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n; ++j)
            out[k] += x[j] * std::polar(1.0, -2.0 * kPi * double(k * j % n) / double(n));
    return out;
}

TEST(Fft, RefusesSizesThatAreNotPowersOfTwo) {
    FftPlan plan;
    for (size_t size : {0u, 1u, 3u, 6u, 1000u}) {
        EXPECT_FALSE(MakeFftPlan(plan, size)) << size;
        // The plan is shared by all the sizes, so a refused one must leave it empty.
        EXPECT_EQ(plan.size, 0u);
    }
    EXPECT_TRUE(MakeFftPlan(plan, 2));
    EXPECT_TRUE(MakeFftPlan(plan, 2048));
}

TEST(Fft, MatchesTheDirectSumOnArbitraryInput) {
    for (size_t size : {2u, 8u, 64u, 256u}) {
        std::vector<std::complex<double>> x(size);
        unsigned seed = 12345;
        for (auto& v : x) {
            // Unsigned arithmetic wraps by definition, so every platform gets the same input. Bits
            // 16 to 30 give 0 to 32767, shifted to -16384 to 16383.
            seed = seed * 1103515245u + 12345u;
            double re = int(seed >> 16 & 0x7fff) - 16384;
            seed = seed * 1103515245u + 12345u;
            double im = int(seed >> 16 & 0x7fff) - 16384;
            v = {re, im};
        }
        // Taken before the transform, which overwrites x.
        const auto expected = SlowDft(x);
        FftPlan plan;
        ASSERT_TRUE(MakeFftPlan(plan, size));
        TransformFft(plan, x.data());
        for (size_t k = 0; k < size; ++k) {
            EXPECT_NEAR(x[k].real(), expected[k].real(), 1e-6 * size * 16384) << size << " " << k;
            EXPECT_NEAR(x[k].imag(), expected[k].imag(), 1e-6 * size * 16384) << size << " " << k;
        }
    }
}

TEST(Fft, CosineLandsInItsTwoBinsOnly) {
    const size_t size = 1024;
    const int bin = 37;
    std::vector<std::complex<double>> x(size);
    for (size_t n = 0; n < size; ++n) x[n] = std::cos(2.0 * kPi * bin * double(n) / size);
    FftPlan plan;
    ASSERT_TRUE(MakeFftPlan(plan, size));
    TransformFft(plan, x.data());
    for (size_t k = 0; k < size; ++k) {
        // A real cosine is two opposite rotations of half strength, so bins 37 and 987 each hold
        // 1024 / 2 = 512.
        const double expected = (k == bin || k == size - bin) ? size / 2.0 : 0.0;
        EXPECT_NEAR(std::abs(x[k]), expected, 1e-9 * size) << k;
    }
}

}  // namespace
