// The AVX2 wave's arithmetic (blur_wave_bytes.h): a step's sixteen lanes
// are the two pixel vectors the transposes give, lanes 0-3 and 8-11 in lo,
// 4-7 and 12-15 in hi. Only blur_wave_avx2.cpp includes it.
#pragma once
#include <immintrin.h>

#include <cstdint>

#include "render/blur_wave_bytes.h"

namespace {

template <int LagT>
struct Avx2Bytes {
    using V = __m256i;
    enum { Lanes = WAVE_LANES_AVX2, Lag = LagT };
    static V Set8(char v) { return _mm256_set1_epi8(v); }
    static V Set32(int32_t v) { return _mm256_set1_epi32(v); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Avg(V a, V b) { return _mm256_avg_epu8(a, b); }
    static V Sub8(V a, V b) { return _mm256_sub_epi8(a, b); }
    static V AddSat8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V SubSat8(V a, V b) { return _mm256_subs_epu8(a, b); }
    static V Min8(V a, V b) { return _mm256_min_epu8(a, b); }
    static V Max8(V a, V b) { return _mm256_max_epu8(a, b); }
    static V Equal32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    static V Blend(V a, V b, V mask) { return _mm256_blendv_epi8(a, b, mask); }
    static V Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
};

// Lag: how many columns more the high half trails.
template <int Lag>
struct WaveBytes : WaveBytesOf<Avx2Bytes<Lag>> {
    using Base = WaveBytesOf<Avx2Bytes<Lag>>;
    using V = typename Base::V;
    using Pair = typename Base::Pair;
    using State = typename Base::State;
    using Fold = typename Base::Fold;
    using Base::Flip;
    using Base::Mean;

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

    // The new pixel with the old one's byte 3, as the frame holds it: one
    // blend ran faster here than the Or of the shared arithmetic.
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
        const V madeLo = Base::template Fade<ToBlack>(Mean(w.now.lo, rLo, dLo, w.made.lo, uLo), f);
        const V madeHi = Base::template Fade<ToBlack>(Mean(w.now.hi, rHi, dHi, w.made.hi, uHi), f);
        outLo = Out(madeLo, w.now.lo);
        outHi = Out(madeHi, w.now.hi);
        w.now = Pair{rLo, rHi};
        w.made = Pair{madeLo, madeHi};
    }
};

}  // namespace
