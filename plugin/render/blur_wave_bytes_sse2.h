// The SSE2 wave's arithmetic (blur_wave_bytes.h): a step's eight lanes are
// two vectors of four pixels, the even lanes in lo and the odd ones in hi
// (WaveSlot's order). Then each even lane's lower neighbour is the same
// word of hi, and each odd lane's upper one the same word of lo, and only
// the other two moves need byte shifts (SSE2 has no palignr). Only
// blur_wave_sse2.cpp includes it.
#pragma once
#include <emmintrin.h>

#include <cstdint>

#include "render/blur_wave_bytes.h"

namespace {

struct Sse2Bytes {
    using V = __m128i;
    enum { Lanes = WAVE_LANES_SSE2, Lag = 0 };
    static V Set8(char v) { return _mm_set1_epi8(v); }
    static V Set32(int32_t v) { return _mm_set1_epi32(v); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Avg(V a, V b) { return _mm_avg_epu8(a, b); }
    static V Sub8(V a, V b) { return _mm_sub_epi8(a, b); }
    static V AddSat8(V a, V b) { return _mm_adds_epu8(a, b); }
    static V SubSat8(V a, V b) { return _mm_subs_epu8(a, b); }
    static V Min8(V a, V b) { return _mm_min_epu8(a, b); }
    static V Max8(V a, V b) { return _mm_max_epu8(a, b); }
    static V Equal32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    static V Blend(V a, V b, V mask) {
        return _mm_or_si128(_mm_andnot_si128(mask, a), _mm_and_si128(mask, b));
    }
    static V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
};

struct WaveBytesSse2 : WaveBytesOf<Sse2Bytes> {
    using Base = WaveBytesOf<Sse2Bytes>;

    // Lane 0's upper neighbours and lane 7's lower ones, complemented, by
    // column: the rows around the block as copies (WaveBlock::up, down).
    struct Edges {
        const uint32_t* up;    // at the group's first step
        const uint32_t* down;  // the same, for lane 7's column
    };

    // [lo 1, lo 2, lo 3, the row below]: the odd lanes' lower neighbours.
    // In 64-bit code two shuffles ran 1-3% faster than the shifts; in
    // 32-bit code 3% slower.
    template <int J>
    static WAVE_BYTES_INLINE V Below(V lo, const Edges& e) {
#if defined(__x86_64__)
        const __m128 words = _mm_castsi128_ps(lo);
        const __m128 below = _mm_load_ss(reinterpret_cast<const float*>(e.down + J));
        // lo 3 twice, then the pixel below twice; then lo 1 and 2 before them.
        const __m128 ends = _mm_shuffle_ps(words, below, _MM_SHUFFLE(0, 0, 3, 3));
        return _mm_castps_si128(_mm_shuffle_ps(words, ends, _MM_SHUFFLE(2, 0, 2, 1)));
#else
        const V below = _mm_slli_si128(_mm_cvtsi32_si128(static_cast<int32_t>(e.down[J])), 12);
        return _mm_or_si128(_mm_srli_si128(lo, 4), below);
#endif
    }

    // The group's step J. Even lanes take their lower neighbours from hi
    // and their upper ones from it a word on (lane 0's from the row above);
    // odd lanes their upper ones from lo and their lower ones from it a
    // word back (lane 7's from the row below).
    template <bool ToBlack, int J>
    static WAVE_BYTES_INLINE void Step(State& w, V nextLo, V nextHi, const Fold& f,
                                       const Edges& e, V& outLo, V& outHi) {
        const V rLo = Flip(nextLo), rHi = Flip(nextHi);
        const V dHi = Below<J>(rLo, e);
        const V above = _mm_cvtsi32_si128(static_cast<int32_t>(e.up[J]));
        const V uLo = _mm_or_si128(_mm_slli_si128(w.made.hi, 4), above);
        const V madeLo = Fade<ToBlack>(Mean(w.now.lo, rLo, rHi, w.made.lo, uLo), f);
        const V madeHi = Fade<ToBlack>(Mean(w.now.hi, rHi, dHi, w.made.hi, w.made.lo), f);
        outLo = Base::Out(madeLo, w.now.lo);
        outHi = Base::Out(madeHi, w.now.hi);
        w.now = Pair{rLo, rHi};
        w.made = Pair{madeLo, madeHi};
    }
};

}  // namespace
