// Conversions the layers use to turn geometry into coordinates and indices.
#pragma once
#include <cstdint>

// Truncates toward zero like a cast, but saturates far beyond any frame (and
// maps NaN to 0), so a wild input cannot make the conversion undefined.
inline int64_t TruncCoord(double v) {
    if (!(v == v)) return 0;
    if (v >= 1073741824.0) return 1073741824;
    if (v <= -1073741824.0) return -1073741824;
    // Within +-2^30 a 32-bit conversion truncates the same and is one SSE2
    // instruction; a 64-bit one is an x87 call in 32-bit code.
    return static_cast<int32_t>(v);
}

// A sum of coordinates, brought back into the primitives' 32-bit range.
inline int32_t Coord(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Truncates toward zero and keeps the result within 0..last.
inline int32_t TruncIndex(double v, int32_t last) {
    if (!(v > 0.0)) return 0;
    if (v >= last) return last;
    return static_cast<int32_t>(v);
}

// A waveform byte read as the offset sample, 0..255.
inline int32_t OffsetSample(int8_t v) { return int32_t(v) + 128; }

enum { OFFSET_SAMPLE_VALUES = 256 };

// TruncCoord(v * scale) for every offset sample v, worked out once per call
// of a scope rather than once per sample and channel.
inline void ScaledSamples(float scale, int32_t rows[OFFSET_SAMPLE_VALUES]) {
    for (int32_t v = 0; v < OFFSET_SAMPLE_VALUES; ++v) rows[v] = int32_t(TruncCoord(double(v) * scale));
}
