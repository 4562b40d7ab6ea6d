// One pixel, or two side by side, taking a colour in a byte-wise
// saturating add of one SSE2 register: the line walk's pixels and the
// thick polyline's listed ones. In a nameless namespace, so the SSE2 and
// the AVX2 file each keep their own copy.
#pragma once
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "effects/pixel_runs.h"

namespace {

struct Sse2Pixels {
    static uint32_t Sum(uint32_t pixel, uint32_t colour) {
        const __m128i sum = _mm_adds_epu8(_mm_cvtsi32_si128(int(pixel)), _mm_cvtsi32_si128(int(colour)));
        return uint32_t(_mm_cvtsi128_si32(sum)) & 0xFFFFFF;
    }
    static void Add(uint32_t* p, uint32_t colour) { *p = Sum(*p, colour); }
    // Two pixels side by side in a row, in the low half of a register; the
    // colour's top bytes are zero, so an AND after the add clears the
    // pixels' own.
    struct Pair {
        __m128i v;
    };
    static Pair PairOf(uint32_t colour) { return Pair{_mm_set1_epi32(int(colour & 0xFFFFFF))}; }
    static Pair ReadPair(const uint32_t* p) { return Pair{_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))}; }
    static void WritePairSum(uint32_t* p, const Pair& pixels, const Pair& colours) {
        const __m128i sum = _mm_and_si128(_mm_adds_epu8(pixels.v, colours.v), _mm_set1_epi32(0xFFFFFF));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), sum);
    }
    static void Run(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour) {
        AddRunSse2(p, n, stride, colour);
    }
};

}  // namespace
