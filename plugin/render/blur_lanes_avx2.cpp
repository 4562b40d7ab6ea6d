#include <immintrin.h>

#include "render/blur_paths.h"

// Sixteen lanes of 16 bits: lanes 0-7 in the low half of each register and
// 8-15 in the high half, so the in-half unpacks transpose both at once.
namespace {

inline __m128i Load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline __m256i Load256(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
inline void StoreLow(uint32_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
inline void StoreHigh(uint32_t* p, __m128i v) {
    _mm_storeh_pi(reinterpret_cast<__m64*>(p), _mm_castsi128_ps(v));
}

// Lane k's two pixels in the low half, lane k + 8's in the high half.
inline __m256i LanePair(const int16_t* sums, intptr_t lane, int k) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Load128(sums + k * lane)),
                                   Load128(sums + (k + 8) * lane), 1);
}

// median(T - 8s, 8a + 7, T + 8s) >> 3 with T = sum + left.
inline __m256i Chain(__m256i sum, __m256i left, __m256i top, __m256i step, __m256i minusStep, __m128i shift) {
    const __m256i t = _mm256_add_epi16(sum, left);
    const __m256i e =
        _mm256_min_epi16(_mm256_max_epi16(_mm256_sub_epi16(top, t), minusStep), step);
    return _mm256_srl_epi16(_mm256_add_epi16(t, e), shift);
}

// A lane's left neighbour going in: lane 0's is known.
inline __m256i Guess(__m256i sums, int16_t left0, int32_t forced, __m256i scale) {
    const __m256i guess =
        forced >= 0
            ? _mm256_set1_epi16(static_cast<int16_t>(forced & 0xFF))
            : _mm256_min_epi16(
                  _mm256_srli_epi16(_mm256_mullo_epi16(sums, scale), 6),
                  _mm256_set1_epi16(255));
    const __m256i first = _mm256_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return _mm256_or_si256(_mm256_andnot_si256(first, guess),
                           _mm256_and_si256(first, _mm256_set1_epi16(left0)));
}

// Bits 2k and 2k + 1 set where lane k's seam value differs from lane
// k - 1's last value (lane 7's crosses into the high half).
inline uint32_t Mismatch(__m256i seam, __m256i last) {
    const __m256i before =
        _mm256_alignr_epi8(last, _mm256_permute2x128_si256(last, last, 0x08), 14);
    const __m256i same = _mm256_cmpeq_epi16(seam, before);
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(same)) & 0xFFFFFFFCu;
}

inline void Pixels(const __m256i* v, __m256i& low, __m256i& high) {
    const __m256i blueGreen = _mm256_or_si256(v[0], _mm256_slli_epi16(v[1], 8));
    low = _mm256_unpacklo_epi16(blueGreen, v[2]);
    high = _mm256_unpackhi_epi16(blueGreen, v[2]);
}

// Lanes k, k + 1 (low half) and k + 8, k + 9 (high half), two pixels each.
inline void StoreLanes(uint32_t* out, int32_t span, int k, __m256i v) {
    const __m128i low = _mm256_castsi256_si128(v), high = _mm256_extracti128_si256(v, 1);
    StoreLow(out + k * span, low);
    StoreHigh(out + (k + 1) * span, low);
    StoreLow(out + (k + 8) * span, high);
    StoreHigh(out + (k + 9) * span, high);
}

}  // namespace

void BlurSumsAvx2(BlurChunk& ch) {
    // Locals, so the stores below cannot be taken to change them.
    uint32_t* const row = ch.row;
    const uint32_t* const up = ch.up;
    const uint32_t* const down = ch.down;
    int16_t* const sums = ch.sums;
    const int32_t n = ch.sumsEnd;
    const __m128i centre = _mm_cvtsi32_si128(ch.centreShift);
    int32_t x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m256i c = _mm256_cvtepu8_epi16(Load128(row + x));
        const __m256i r = _mm256_cvtepu8_epi16(Load128(row + x + 1));
        const __m256i u = _mm256_cvtepu8_epi16(Load128(up + x));
        const __m256i d = _mm256_cvtepu8_epi16(Load128(down + x));
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_sll_epi16(c, centre), r),
                                             _mm256_add_epi16(u, d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + 4 * x), sum);
    }
    _mm256_zeroupper();
    BlurSumsPlain(ch, x);
}

void BlurLanesAvx2(BlurChunk& ch) {
    uint32_t* const row = ch.row;
    uint32_t* const outs = ch.out;
    const int16_t* const sumsAt = ch.sums;
    const int32_t n = ch.n;
    const __m128i shift = _mm_cvtsi32_si128(ch.shift);
    // The other terms weigh seven (three in the edge rows): 9/64, 21/64.
    const __m256i scale = _mm256_set1_epi16(ch.shift == 3 ? 9 : 21);
    const __m256i step = _mm256_set1_epi16(ch.step8), minusStep = _mm256_set1_epi16(-ch.step8);
    const __m256i topB = _mm256_set1_epi16(ch.top[0]), topG = _mm256_set1_epi16(ch.top[1]),
                  topR = _mm256_set1_epi16(ch.top[2]);
    // Plain variables, not arrays: the chains must stay in registers.
    __m256i leftB = _mm256_setzero_si256(), leftG = leftB, leftR = leftB;
    __m256i seamB = leftB, seamG = leftB, seamR = leftB;
    const int32_t span = ch.span, warmup = ch.warmup, steps = warmup + span;
    for (int32_t pos = 0; pos < steps; pos += 2) {
        const int16_t* const sums = sumsAt + 4 * pos;
        const intptr_t lane = 4 * static_cast<intptr_t>(span);
        const __m256i r0 = LanePair(sums, lane, 0), r1 = LanePair(sums, lane, 1);
        const __m256i r2 = LanePair(sums, lane, 2), r3 = LanePair(sums, lane, 3);
        const __m256i r4 = LanePair(sums, lane, 4), r5 = LanePair(sums, lane, 5);
        const __m256i r6 = LanePair(sums, lane, 6), r7 = LanePair(sums, lane, 7);
        const __m256i t0 = _mm256_unpacklo_epi16(r0, r1), t1 = _mm256_unpackhi_epi16(r0, r1);
        const __m256i t2 = _mm256_unpacklo_epi16(r2, r3), t3 = _mm256_unpackhi_epi16(r2, r3);
        const __m256i t4 = _mm256_unpacklo_epi16(r4, r5), t5 = _mm256_unpackhi_epi16(r4, r5);
        const __m256i t6 = _mm256_unpacklo_epi16(r6, r7), t7 = _mm256_unpackhi_epi16(r6, r7);
        const __m256i u0 = _mm256_unpacklo_epi32(t0, t2), u1 = _mm256_unpackhi_epi32(t0, t2);
        const __m256i u2 = _mm256_unpacklo_epi32(t1, t3), u3 = _mm256_unpackhi_epi32(t1, t3);
        const __m256i u4 = _mm256_unpacklo_epi32(t4, t6), u5 = _mm256_unpackhi_epi32(t4, t6);
        const __m256i u6 = _mm256_unpacklo_epi32(t5, t7), u7 = _mm256_unpackhi_epi32(t5, t7);
        const __m256i first[3] = {_mm256_unpacklo_epi64(u0, u4), _mm256_unpackhi_epi64(u0, u4),
                                  _mm256_unpacklo_epi64(u1, u5)};
        const __m256i second[3] = {_mm256_unpacklo_epi64(u2, u6), _mm256_unpackhi_epi64(u2, u6),
                                   _mm256_unpacklo_epi64(u3, u7)};
        if (pos == 0) {
            leftB = Guess(first[0], ch.left[0], ch.guess, scale);
            leftG = Guess(first[1], ch.left[1], ch.guess, scale);
            leftR = Guess(first[2], ch.left[2], ch.guess, scale);
        }
        if (pos == warmup) {
            seamB = leftB;
            seamG = leftG;
            seamR = leftR;
        }
        leftB = Chain(first[0], leftB, topB, step, minusStep, shift);
        leftG = Chain(first[1], leftG, topG, step, minusStep, shift);
        leftR = Chain(first[2], leftR, topR, step, minusStep, shift);
        const __m256i a[3] = {leftB, leftG, leftR};
        leftB = Chain(second[0], leftB, topB, step, minusStep, shift);
        leftG = Chain(second[1], leftG, topG, step, minusStep, shift);
        leftR = Chain(second[2], leftR, topR, step, minusStep, shift);
        const __m256i b[3] = {leftB, leftG, leftR};
        __m256i aLow, aHigh, bLow, bHigh;
        Pixels(a, aLow, aHigh);
        Pixels(b, bLow, bHigh);
        const __m256i lanes01 = _mm256_unpacklo_epi32(aLow, bLow);
        uint32_t* const out = outs + pos;
        if (pos < warmup) {
            StoreLow(out, _mm256_castsi256_si128(lanes01));  // the other lanes are still guessing
            continue;
        }
        StoreLanes(out, span, 0, lanes01);
        StoreLanes(out, span, 2, _mm256_unpackhi_epi32(aLow, bLow));
        StoreLanes(out, span, 4, _mm256_unpacklo_epi32(aHigh, bHigh));
        StoreLanes(out, span, 6, _mm256_unpackhi_epi32(aHigh, bHigh));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ch.seam[0]), seamB);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ch.seam[1]), seamG);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ch.seam[2]), seamR);
    ch.seamMismatch = Mismatch(seamB, leftB) | Mismatch(seamG, leftG) | Mismatch(seamR, leftR);
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int32_t x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i* const p = reinterpret_cast<__m256i*>(row + x);
        _mm256_storeu_si256(p, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(p), keep),
                                               Load256(outs + x)));
    }
    _mm256_zeroupper();
    BlurMergePlain(ch, x);
}
