#include <emmintrin.h>

#include "render/blur_paths.h"

// Eight lanes of 16 bits, one register per colour channel.
namespace {

inline __m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void StoreLow(uint32_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
inline void StoreHigh(uint32_t* p, __m128i v) {
    _mm_storeh_pi(reinterpret_cast<__m64*>(p), _mm_castsi128_ps(v));
}

// One pixel of one lane's chain: median(T - 8s, 8a + 7, T + 8s) >> 3 with
// T = sum + left, as T + clamp(8a + 7 - T, -8s, 8s).
inline __m128i Chain(__m128i sum, __m128i left, __m128i top, __m128i step, __m128i minusStep, __m128i shift) {
    const __m128i t = _mm_add_epi16(sum, left);
    const __m128i e = _mm_min_epi16(_mm_max_epi16(_mm_sub_epi16(top, t), minusStep), step);
    return _mm_srl_epi16(_mm_add_epi16(t, e), shift);
}

// A lane's left neighbour going in: lane 0's is known.
inline __m128i Guess(__m128i sums, int16_t left0, int32_t forced, __m128i scale) {
    const __m128i guess =
        forced >= 0 ? _mm_set1_epi16(static_cast<int16_t>(forced & 0xFF))
                    : _mm_min_epi16(_mm_srli_epi16(_mm_mullo_epi16(sums, scale), 6),
                                    _mm_set1_epi16(255));
    return _mm_insert_epi16(guess, left0, 0);
}

// Bits 2k and 2k + 1 set where lane k's seam value differs from lane
// k - 1's last value.
inline uint32_t Mismatch(__m128i seam, __m128i last) {
    const __m128i same = _mm_cmpeq_epi16(seam, _mm_slli_si128(last, 2));
    return ~static_cast<uint32_t>(_mm_movemask_epi8(same)) & 0xFFFCu;
}

// Blue, green and red of one step as four pixels per register: lanes 0-3
// in low, 4-7 in high.
inline void Pixels(const __m128i* v, __m128i& low, __m128i& high) {
    const __m128i blueGreen = _mm_or_si128(v[0], _mm_slli_epi16(v[1], 8));
    low = _mm_unpacklo_epi16(blueGreen, v[2]);
    high = _mm_unpackhi_epi16(blueGreen, v[2]);
}

}  // namespace

void BlurSumsSse2(BlurChunk& ch) {
    // Locals, so the stores below cannot be taken to change them.
    uint32_t* const row = ch.row;
    const uint32_t* const up = ch.up;
    const uint32_t* const down = ch.down;
    int16_t* const sums = ch.sums;
    const int32_t n = ch.sumsEnd;
    const __m128i centre = _mm_cvtsi32_si128(ch.centreShift);
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i c = Load(row + x), r = Load(row + x + 1);
        const __m128i u = Load(up + x), d = Load(down + x);
        const __m128i lo = _mm_add_epi16(
            _mm_add_epi16(_mm_sll_epi16(_mm_unpacklo_epi8(c, zero), centre), _mm_unpacklo_epi8(r, zero)),
            _mm_add_epi16(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(d, zero)));
        const __m128i hi = _mm_add_epi16(
            _mm_add_epi16(_mm_sll_epi16(_mm_unpackhi_epi8(c, zero), centre), _mm_unpackhi_epi8(r, zero)),
            _mm_add_epi16(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * x), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * x + 8), hi);
    }
    BlurSumsPlain(ch, x);
}

void BlurLanesSse2(BlurChunk& ch) {
    uint32_t* const row = ch.row;
    uint32_t* const outs = ch.out;
    const int16_t* const sumsAt = ch.sums;
    const int32_t n = ch.n;
    const __m128i shift = _mm_cvtsi32_si128(ch.shift);
    // The other terms weigh seven (three in the edge rows): 9/64, 21/64.
    const __m128i scale = _mm_set1_epi16(ch.shift == 3 ? 9 : 21);
    const __m128i step = _mm_set1_epi16(ch.step8), minusStep = _mm_set1_epi16(-ch.step8);
    const __m128i topB = _mm_set1_epi16(ch.top[0]), topG = _mm_set1_epi16(ch.top[1]),
                  topR = _mm_set1_epi16(ch.top[2]);
    // Plain variables, not arrays: the chains must stay in registers.
    __m128i leftB = _mm_setzero_si128(), leftG = leftB, leftR = leftB;
    __m128i seamB = leftB, seamG = leftB, seamR = leftB;
    const int32_t span = ch.span, warmup = ch.warmup, steps = warmup + span;
    for (int32_t pos = 0; pos < steps; pos += 2) {
        // Lane k's two pixels, four channels each, into one register per
        // step and channel with lane k in element k.
        const int16_t* const sums = sumsAt + 4 * pos;
        const intptr_t lane = 4 * static_cast<intptr_t>(span);
        const __m128i r0 = Load(sums), r1 = Load(sums + lane), r2 = Load(sums + 2 * lane);
        const __m128i r3 = Load(sums + 3 * lane), r4 = Load(sums + 4 * lane);
        const __m128i r5 = Load(sums + 5 * lane), r6 = Load(sums + 6 * lane);
        const __m128i r7 = Load(sums + 7 * lane);
        const __m128i t0 = _mm_unpacklo_epi16(r0, r1), t1 = _mm_unpackhi_epi16(r0, r1);
        const __m128i t2 = _mm_unpacklo_epi16(r2, r3), t3 = _mm_unpackhi_epi16(r2, r3);
        const __m128i t4 = _mm_unpacklo_epi16(r4, r5), t5 = _mm_unpackhi_epi16(r4, r5);
        const __m128i t6 = _mm_unpacklo_epi16(r6, r7), t7 = _mm_unpackhi_epi16(r6, r7);
        const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
        const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
        const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
        const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
        const __m128i first[3] = {_mm_unpacklo_epi64(u0, u4), _mm_unpackhi_epi64(u0, u4),
                                  _mm_unpacklo_epi64(u1, u5)};
        const __m128i second[3] = {_mm_unpacklo_epi64(u2, u6), _mm_unpackhi_epi64(u2, u6),
                                   _mm_unpacklo_epi64(u3, u7)};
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
        const __m128i a[3] = {leftB, leftG, leftR};
        leftB = Chain(second[0], leftB, topB, step, minusStep, shift);
        leftG = Chain(second[1], leftG, topG, step, minusStep, shift);
        leftR = Chain(second[2], leftR, topR, step, minusStep, shift);
        const __m128i b[3] = {leftB, leftG, leftR};
        __m128i aLow, aHigh, bLow, bHigh;
        Pixels(a, aLow, aHigh);
        Pixels(b, bLow, bHigh);
        // Each lane's two pixels side by side, two lanes per register.
        const __m128i lanes01 = _mm_unpacklo_epi32(aLow, bLow), lanes23 = _mm_unpackhi_epi32(aLow, bLow);
        const __m128i lanes45 = _mm_unpacklo_epi32(aHigh, bHigh), lanes67 = _mm_unpackhi_epi32(aHigh, bHigh);
        uint32_t* const out = outs + pos;
        StoreLow(out, lanes01);
        if (pos < warmup) continue;  // the other lanes are still guessing
        StoreHigh(out + span, lanes01);
        StoreLow(out + 2 * span, lanes23);
        StoreHigh(out + 3 * span, lanes23);
        StoreLow(out + 4 * span, lanes45);
        StoreHigh(out + 5 * span, lanes45);
        StoreLow(out + 6 * span, lanes67);
        StoreHigh(out + 7 * span, lanes67);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ch.seam[0]), seamB);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ch.seam[1]), seamG);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ch.seam[2]), seamR);
    ch.seamMismatch = Mismatch(seamB, leftB) | Mismatch(seamG, leftG) | Mismatch(seamR, leftR);
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int32_t x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128i* const p = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(p), keep), Load(outs + x)));
    }
    BlurMergePlain(ch, x);
}
