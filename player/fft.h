// A small in-place radix-2 FFT. The plan (twiddles, bit-reversal order) is
// made once; transforming allocates nothing.
#pragma once
#include <complex>
#include <cstddef>
#include <vector>

struct FftPlan {
    size_t size = 0;                          // a power of two, >= 2
    std::vector<std::complex<double>> twiddles;  // exp(-2 pi i k / size), k < size / 2
    std::vector<size_t> reversed;             // bit-reversed index of each index
};

// Prepares a plan for `size` points. Returns false (and leaves the plan
// empty) when size is not a power of two of at least 2.
bool MakeFftPlan(FftPlan& plan, size_t size);

// Forward transform of plan.size points in place:
// X[k] = sum over n of x[n] * exp(-2 pi i k n / size). No scaling.
void TransformFft(const FftPlan& plan, std::complex<double>* data);

// The same for data already placed in bit-reversed order (entry n at
// plan.reversed[n]), as a caller that fills the buffer anyway can place it.
void TransformFftReordered(const FftPlan& plan, std::complex<double>* data);
