// Moving a gradient's table position over many positions at once, with the
// same result as adding the single-precision step once per position.
#pragma once
#include <cstdint>

// The table entry (0..62) that position t reads.
inline int GradientEntry(float t) {
    // t stays within 0..62 for any sane length; rounding on absurd lengths
    // must still not read outside the table.
    if (t >= 62.0f) return 62;
    if (t > 0.0f) return static_cast<int>(t);
    return 0;
}

// t after `count` additions of step. Once t has reached the entry it can
// never leave (62 going up, 0 going down), the rest of the additions are
// skipped: from then on every later position reads that entry either way.
float AdvanceGradient(float t, float step, uint64_t count);
