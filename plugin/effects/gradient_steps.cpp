#include "effects/gradient_steps.h"

#include <cmath>

namespace {

bool Pinned(float t, float step) {
    return step == 0.0f || (step > 0.0f && t >= 62.0f) || (step < 0.0f && t <= 0.0f);
}

// How many additions may be taken as one multiplication: while t and every
// exact sum t + step stay inside t's binade, each rounding is to the same
// grid of ulp and goes the same way, so every addition adds the same
// increment. Returns 0 where that cannot be shown (edges of the binade,
// t near zero, t odd on the grid under a rounding tie); increment receives
// the amount one addition adds.
double SafeRun(float t, float step, double& increment) {
    const double m = std::fabs(double(t));
    if (!(m >= 1.1754943508222875e-38)) return 0;  // zero or subnormal: step singly
    int exponent = 0;
    std::frexp(m, &exponent);  // m in [2^(exponent-1), 2^exponent)
    const double lo = std::ldexp(1.0, exponent - 1), hi = std::ldexp(1.0, exponent);
    const double ulp = std::ldexp(1.0, exponent - 24);
    const double q = std::fabs(double(step)) / ulp;  // exact: ulp is a power of two
    const double whole = std::floor(q);
    double units;
    if (q - whole == 0.5) {
        // A tie rounds to the even grid point: from an even t, always the
        // same one of the two neighbours.
        if (std::fmod(m / ulp, 2.0) != 0.0) return 0;
        units = std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1;
    } else {
        units = q - whole < 0.5 ? whole : whole + 1;
    }
    if (units == 0) return 0;
    const bool grows = (t > 0.0f) == (step > 0.0f);
    const double span = grows ? hi - m - std::fabs(double(step)) : m - std::fabs(double(step)) - lo;
    // One run fewer than the bound allows covers the double rounding of span.
    const double runs = std::floor(span / (units * ulp)) - 1;
    increment = (step > 0.0f ? units : -units) * ulp;
    return runs > 1 ? runs : 0;
}

}  // namespace

float AdvanceGradient(float t, float step, uint64_t count) {
    while (count > 0) {
        if (Pinned(t, step)) return t;
        const float next = t + step;
        // The same sum every time from here: t never moves again.
        if (next == t) return t;
        double increment = 0;
        const double runs = SafeRun(t, step, increment);
        if (runs == 0) {
            t = next;
            --count;
            continue;
        }
        // runs stays below 2^23 (a binade holds 2^23 steps of one ulp), so
        // it converts through 32 bits, with no x87 call in 32-bit code.
        const uint64_t n = runs < double(count) ? uint64_t(int32_t(runs)) : count;
        // Exact: t + n * increment is a grid point of the same binade.
        t = static_cast<float>(double(t) + double(n) * increment);
        count -= n;
    }
    return t;
}
