// The SSE2 wave's arithmetic on whole pixels, as the AVX2 wave does it
// (blur_wave_bytes_avx2.h): bytes held complemented, the kernel's mean
// from byte averages and one carry, the fade as a saturating add. A step's
// eight lanes are two vectors of four pixels, the even lanes in one and
// the odd ones in the other (WaveSlot's order): then each even lane's
// lower neighbour is the same word of the odd vector, and each odd lane's
// upper one the same word of the even vector, and only the other two
// moves need byte shifts (SSE2 has no palignr). Only blur_wave_sse2.cpp
// includes it.
#pragma once
#include <emmintrin.h>

#include <cstdint>

#include "render/blur_wave.h"

#define WAVE_SSE2_INLINE inline __attribute__((always_inline))

namespace {

struct WaveBytesSse2 {
    using V = __m128i;
    enum { L = WAVE_LANES_SSE2 };

    // Lanes 0, 2, 4, 6 in even, 1, 3, 5, 7 in odd.
    struct Pair {
        V even, odd;
    };
    using Lefts = Pair;   // complemented
    using Starts = Pair;  // 32-bit steps
    using Mask = Pair;
    struct Fold {
        V step;        // the fade's step in every byte
        V background;  // complemented, per channel byte
    };
    struct State {
        Pair now;   // every lane's old pixel at this step, complemented
        Pair made;  // every lane's result of the step before, complemented
    };
    // Lane 0's upper neighbours and lane 7's lower ones, complemented, by
    // column: the rows around the block as copies (WaveBlock::up, down).
    struct Edges {
        const uint32_t* up;    // at the group's first step
        const uint32_t* down;  // the same, for lane 7's column
    };

    static WAVE_SSE2_INLINE V Ones() { return _mm_set1_epi8(-1); }
    static WAVE_SSE2_INLINE V Flip(V v) { return _mm_xor_si128(v, Ones()); }
    static WAVE_SSE2_INLINE V Blend(V a, V b, V mask) {
        return _mm_or_si128(_mm_andnot_si128(mask, a), _mm_and_si128(mask, b));
    }
    static Pair LoadSlots(const uint32_t* slots) {
        const V* const at = reinterpret_cast<const V*>(slots);
        return Pair{_mm_loadu_si128(at), _mm_loadu_si128(at + 1)};
    }

    template <bool ToBlack>
    static Fold MakeFold(const WaveBlock& blk) {
        // top is 8a + 7 for background channel a.
        const uint32_t a = static_cast<uint32_t>(blk.top[0] >> 3) |
                           static_cast<uint32_t>(blk.top[1] >> 3) << 8 |
                           static_cast<uint32_t>(blk.top[2] >> 3) << 16;
        return Fold{_mm_set1_epi8(static_cast<char>(blk.step)),
                    _mm_set1_epi32(static_cast<int32_t>(~a))};
    }
    static Lefts MakeLefts(const uint32_t* words) {
        alignas(16) uint32_t slots[L];
        for (int k = 0; k < L; ++k) slots[WaveSlot(L, k)] = ~words[k];
        return LoadSlots(slots);
    }
    static Starts MakeStarts(int32_t plus) {
        alignas(16) uint32_t slots[L];
        for (int k = 0; k < L; ++k)
            slots[WaveSlot(L, k)] = static_cast<uint32_t>(WaveStartStep(L, k) + plus);
        return LoadSlots(slots);
    }
    static WAVE_SSE2_INLINE Mask StartingAt(const Starts& starts, int32_t s) {
        const V step = _mm_set1_epi32(s);
        return Pair{_mm_cmpeq_epi32(starts.even, step), _mm_cmpeq_epi32(starts.odd, step)};
    }
    static WAVE_SSE2_INLINE void HoldWhere(State& w, const Lefts& left, const Mask& m) {
        w.made.even = Blend(w.made.even, left.even, m.even);
        w.made.odd = Blend(w.made.odd, left.odd, m.odd);
    }
    static WAVE_SSE2_INLINE void Begin(State& w, V even, V odd, const Lefts& left) {
        w.now = Pair{Flip(even), Flip(odd)};
        w.made = left;
    }

    // ~floor((4c + r + d + l + u) / 8) per byte, all complemented, as the
    // AVX2 wave makes it.
    static WAVE_SSE2_INLINE V Mean(V c, V r, V d, V l, V u) {
        const V bothOdd =
            _mm_and_si128(_mm_and_si128(_mm_xor_si128(r, d), _mm_xor_si128(l, u)), _mm_set1_epi8(1));
        const V rd = _mm_sub_epi8(_mm_avg_epu8(r, d), bothOdd);
        return _mm_avg_epu8(c, _mm_avg_epu8(rd, _mm_avg_epu8(l, u)));
    }
    // median(m - s, a, m + s), complemented: toward black m + s.
    template <bool ToBlack>
    static WAVE_SSE2_INLINE V Fade(V m, const Fold& f) {
        const V up = _mm_adds_epu8(m, f.step);
        if (ToBlack) return up;
        return _mm_min_epu8(up, _mm_max_epu8(f.background, _mm_subs_epu8(m, f.step)));
    }
    // The new pixel with the old one's byte 3, both taken back from their
    // complements by the masks.
    static WAVE_SSE2_INLINE V Out(V made, V now) {
        return _mm_or_si128(_mm_andnot_si128(made, _mm_set1_epi32(0x00FFFFFF)),
                            _mm_andnot_si128(now, _mm_set1_epi32(static_cast<int32_t>(0xFF000000u))));
    }

    // The group's step J. Even lanes take their lower neighbours from the
    // odd vector and their upper ones from it a word on (lane 0's from the
    // row above); odd lanes their upper ones from the even vector and their
    // lower ones from it a word back (lane 7's from the row below).
    template <bool ToBlack, int J>
    static WAVE_SSE2_INLINE void Step(State& w, V nextEven, V nextOdd, const Fold& f,
                                      const Edges& e, V& outEven, V& outOdd) {
        const V rEven = Flip(nextEven), rOdd = Flip(nextOdd);
        const V below = _mm_slli_si128(_mm_cvtsi32_si128(static_cast<int32_t>(e.down[J])), 12);
        const V dOdd = _mm_or_si128(_mm_srli_si128(rEven, 4), below);
        const V above = _mm_cvtsi32_si128(static_cast<int32_t>(e.up[J]));
        const V uEven = _mm_or_si128(_mm_slli_si128(w.made.odd, 4), above);
        const V madeEven = Fade<ToBlack>(Mean(w.now.even, rEven, rOdd, w.made.even, uEven), f);
        const V madeOdd = Fade<ToBlack>(Mean(w.now.odd, rOdd, dOdd, w.made.odd, w.made.even), f);
        outEven = Out(madeEven, w.now.even);
        outOdd = Out(madeOdd, w.now.odd);
        w.now = Pair{rEven, rOdd};
        w.made = Pair{madeEven, madeOdd};
    }
};

}  // namespace
