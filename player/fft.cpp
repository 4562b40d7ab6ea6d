#include "fft.h"

#include <cmath>
#include <utility>

bool MakeFftPlan(FftPlan& plan, size_t size) {
    plan = FftPlan();
    if (size < 2 || (size & (size - 1)) != 0) return false;
    plan.size = size;
    plan.twiddles.resize(size / 2);
    const double pi = 3.14159265358979323846;
    for (size_t k = 0; k < size / 2; ++k) {
        double angle = -2.0 * pi * static_cast<double>(k) / static_cast<double>(size);
        plan.twiddles[k] = std::complex<double>(std::cos(angle), std::sin(angle));
    }
    int bits = 0;
    while ((size_t(1) << bits) < size) ++bits;
    plan.reversed.resize(size);
    for (size_t i = 0; i < size; ++i) {
        size_t r = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (size_t(1) << b)) r |= size_t(1) << (bits - 1 - b);
        plan.reversed[i] = r;
    }
    return true;
}

void TransformFft(const FftPlan& plan, std::complex<double>* data) {
    const size_t n = plan.size;
    for (size_t i = 0; i < n; ++i) {
        size_t r = plan.reversed[i];
        if (r > i) std::swap(data[i], data[r]);
    }
    TransformFftReordered(plan, data);
}

void TransformFftReordered(const FftPlan& plan, std::complex<double>* data) {
    const size_t n = plan.size;
    // As plain doubles (a complex is two of them, real first): products
    // through the library type go by way of the stack and stall on every
    // butterfly. Same operations in the same order, so the same results.
    double* d = reinterpret_cast<double*>(data);
    const double* w = reinterpret_cast<const double*>(plan.twiddles.data());
    for (size_t half = 1; half < n; half *= 2) {
        const size_t stride = n / (2 * half);
        for (size_t start = 0; start < n; start += 2 * half) {
            double* a = d + 2 * start;
            double* b = d + 2 * (start + half);
            // The first twiddle is 1: its product is the value itself (but
            // for the sign of a zero, which no magnitude sees).
            {
                const double xr = b[0], xi = b[1];
                const double ar = a[0], ai = a[1];
                b[0] = ar - xr;
                b[1] = ai - xi;
                a[0] = ar + xr;
                a[1] = ai + xi;
            }
            for (size_t k = 1; k < half; ++k) {
                const double wr = w[2 * k * stride], wi = w[2 * k * stride + 1];
                const double xr = b[2 * k], xi = b[2 * k + 1];
                const double tr = wr * xr - wi * xi, ti = wr * xi + wi * xr;
                const double ar = a[2 * k], ai = a[2 * k + 1];
                b[2 * k] = ar - tr;
                b[2 * k + 1] = ai - ti;
                a[2 * k] = ar + tr;
                a[2 * k + 1] = ai + ti;
            }
        }
    }
}
