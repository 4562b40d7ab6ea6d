// The AVX2 wave's arithmetic on whole pixels: a step's sixteen lanes are
// the two pixel vectors the transposes give (WaveSlot's order), and every
// channel is worked at once in bytes, so no pixel is split into channels
// or put back together. Values are held complemented (255 - x in each
// byte): the rounding-up byte average then gives the floor of the mean,
// and the kernel's sum over eight comes out of four averages and a carry.
// Only blur_wave_avx2.cpp includes it.
#pragma once
#include <immintrin.h>

#include <cstdint>

#include "render/blur_wave.h"

#define WAVE_BYTES_INLINE inline __attribute__((always_inline))

namespace {

// Lag: how many columns more the high half trails.
template <int Lag>
struct WaveBytes {
    using V = __m256i;
    enum { L = WAVE_LANES_AVX2 };

    // Sixteen lanes: lanes 0-3 and 8-11 in lo, 4-7 and 12-15 in hi.
    struct Pair {
        V lo, hi;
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

    static WAVE_BYTES_INLINE V Ones() { return _mm256_set1_epi8(-1); }
    static WAVE_BYTES_INLINE V Flip(V v) { return _mm256_xor_si256(v, Ones()); }
    static Pair LoadSlots(const uint32_t* slots) {
        const V* const at = reinterpret_cast<const V*>(slots);
        return Pair{_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)};
    }

    // The rows above and below the halves' edge lanes, complemented, a
    // group's four pixels of each: a step's unaligned load at its own
    // word puts the pixel in the word the lane shift takes, the low half's
    // and the high half's at once. Made a group ahead, in the other of two
    // sets, so that the loads never wait on the stores that made them.
    enum { UP = 0, DOWN = 16, EDGE_WORDS = 32 };
    struct EdgeStore {
        alignas(32) uint32_t set[2][EDGE_WORDS];
    };
    struct Edges {
        const uint32_t* at;  // the group's set
    };
    // up: the four pixels above lane 0, then those above lane 8; down:
    // those below lane 7, then those below lane 15. Word 3 of each half
    // is what lane 0 and lane 8 take; word 0 what lanes 7 and 15 take.
    static void PutEdges(uint32_t* set, V up, V down) {
        _mm256_storeu_si256(reinterpret_cast<V*>(set + UP + 3), Flip(up));
        _mm256_storeu_si256(reinterpret_cast<V*>(set + DOWN), Flip(down));
    }
    template <int J>
    static WAVE_BYTES_INLINE V EdgeAt(const Edges& e, int word) {
        return _mm256_loadu_si256(reinterpret_cast<const V*>(e.at + word + J));
    }

    template <bool ToBlack>
    static Fold MakeFold(const WaveBlock& blk) {
        // top is 8a + 7 for background channel a.
        const uint32_t a = static_cast<uint32_t>(blk.top[0] >> 3) |
                           static_cast<uint32_t>(blk.top[1] >> 3) << 8 |
                           static_cast<uint32_t>(blk.top[2] >> 3) << 16;
        return Fold{_mm256_set1_epi8(static_cast<char>(blk.step)),
                    _mm256_set1_epi32(static_cast<int32_t>(~a))};
    }
    static Lefts MakeLefts(const uint32_t* words) {
        alignas(32) uint32_t slots[L];
        for (int k = 0; k < L; ++k) slots[WaveSlot(L, k)] = ~words[k];
        return LoadSlots(slots);
    }
    static Starts MakeStarts(int32_t plus) {
        alignas(32) uint32_t slots[L];
        for (int k = 0; k < L; ++k)
            slots[WaveSlot(L, k)] = static_cast<uint32_t>(WaveStartStep(L, k, Lag) + plus);
        return LoadSlots(slots);
    }
    static WAVE_BYTES_INLINE Mask StartingAt(const Starts& starts, int32_t s) {
        const V step = _mm256_set1_epi32(s);
        return Pair{_mm256_cmpeq_epi32(starts.lo, step), _mm256_cmpeq_epi32(starts.hi, step)};
    }
    static WAVE_BYTES_INLINE void HoldWhere(State& w, const Lefts& left, const Mask& m) {
        w.made.lo = _mm256_blendv_epi8(w.made.lo, left.lo, m.lo);
        w.made.hi = _mm256_blendv_epi8(w.made.hi, left.hi, m.hi);
    }
    static WAVE_BYTES_INLINE void Begin(State& w, V lo, V hi, const Lefts& left) {
        w.now = Pair{Flip(lo), Flip(hi)};
        w.made = left;
    }

    // ~floor((4c + r + d + l + u) / 8) per byte, all complemented: the
    // floor means of r, d and of l, u, then their floor mean, which must
    // count the one that both dropped when both sums were odd: taking it
    // off the first mean (it is never 0 then) makes the rounding-up average
    // come out one lower, complemented one higher. Then the mean with c.
    static WAVE_BYTES_INLINE V Mean(V c, V r, V d, V l, V u) {
        const V bothOdd = _mm256_and_si256(
            _mm256_and_si256(_mm256_xor_si256(r, d), _mm256_xor_si256(l, u)), _mm256_set1_epi8(1));
        const V rd = _mm256_sub_epi8(_mm256_avg_epu8(r, d), bothOdd);
        return _mm256_avg_epu8(c, _mm256_avg_epu8(rd, _mm256_avg_epu8(l, u)));
    }
    // median(m - s, a, m + s), complemented: toward black m + s.
    template <bool ToBlack>
    static WAVE_BYTES_INLINE V Fade(V m, const Fold& f) {
        const V up = _mm256_adds_epu8(m, f.step);
        if (ToBlack) return up;
        return _mm256_min_epu8(up, _mm256_max_epu8(f.background, _mm256_subs_epu8(m, f.step)));
    }
    // The new pixel with the old one's byte 3, as the frame holds it.
    static WAVE_BYTES_INLINE V Out(V made, V now) {
        const V byte3 = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
        return Flip(_mm256_blendv_epi8(made, now, byte3));
    }

    // The group's step J. A lane's lower neighbour is the next lane's
    // next old pixel, its upper one the previous lane's result: whole
    // words moved within each half, the edge lanes' from the edges.
    template <bool ToBlack, int J>
    static WAVE_BYTES_INLINE void Step(State& w, V nextLo, V nextHi, const Fold& f,
                                       const Edges& e, V& outLo, V& outHi) {
        const V rLo = Flip(nextLo), rHi = Flip(nextHi);
        const V dLo = _mm256_alignr_epi8(rHi, rLo, 4);
        const V dHi = _mm256_alignr_epi8(EdgeAt<J>(e, DOWN), rHi, 4);
        const V uLo = _mm256_alignr_epi8(w.made.lo, EdgeAt<J>(e, UP), 12);
        const V uHi = _mm256_alignr_epi8(w.made.hi, w.made.lo, 12);
        const V madeLo = Fade<ToBlack>(Mean(w.now.lo, rLo, dLo, w.made.lo, uLo), f);
        const V madeHi = Fade<ToBlack>(Mean(w.now.hi, rHi, dHi, w.made.hi, uHi), f);
        outLo = Out(madeLo, w.now.lo);
        outHi = Out(madeHi, w.now.hi);
        w.now = Pair{rLo, rHi};
        w.made = Pair{madeLo, madeHi};
    }
};

}  // namespace
