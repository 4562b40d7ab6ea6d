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
inline __m128i Chain(__m128i sum, __m128i left, __m128i top, __m128i step, __m128i minusStep) {
    const __m128i t = _mm_add_epi16(sum, left);
    const __m128i e = _mm_min_epi16(_mm_max_epi16(_mm_sub_epi16(top, t), minusStep), step);
    return _mm_srli_epi16(_mm_add_epi16(t, e), 3);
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
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= ch.n; x += 4) {
        const __m128i c = Load(ch.row + x), r = Load(ch.row + x + 1);
        const __m128i u = Load(ch.up + x), d = Load(ch.down + x);
        const __m128i lo = _mm_add_epi16(
            _mm_add_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(c, zero), 2), _mm_unpacklo_epi8(r, zero)),
            _mm_add_epi16(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(d, zero)));
        const __m128i hi = _mm_add_epi16(
            _mm_add_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(c, zero), 2), _mm_unpackhi_epi8(r, zero)),
            _mm_add_epi16(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ch.sums + 4 * x), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ch.sums + 4 * x + 8), hi);
    }
    BlurSumsPlain(ch, x);
}

void BlurLanesSse2(BlurChunk& ch) {
    const __m128i step = _mm_set1_epi16(ch.step8), minusStep = _mm_set1_epi16(-ch.step8);
    const __m128i top[3] = {_mm_set1_epi16(ch.top[0]), _mm_set1_epi16(ch.top[1]),
                            _mm_set1_epi16(ch.top[2])};
    __m128i left[3];
    for (int c = 0; c < 3; ++c) left[c] = Load(ch.start[c]);
    const int32_t span = ch.span, warmup = ch.warmup, steps = warmup + span;
    for (int32_t pos = 0; pos < steps; pos += 2) {
        if (pos == warmup)
            for (int c = 0; c < 3; ++c)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(ch.seam[c]), left[c]);
        // Lane k's two pixels, four channels each, into one register per
        // step and channel with lane k in element k.
        __m128i r[8];
        for (int k = 0; k < 8; ++k) r[k] = Load(ch.sums + 4 * (k * span + pos));
        const __m128i t0 = _mm_unpacklo_epi16(r[0], r[1]), t1 = _mm_unpackhi_epi16(r[0], r[1]);
        const __m128i t2 = _mm_unpacklo_epi16(r[2], r[3]), t3 = _mm_unpackhi_epi16(r[2], r[3]);
        const __m128i t4 = _mm_unpacklo_epi16(r[4], r[5]), t5 = _mm_unpackhi_epi16(r[4], r[5]);
        const __m128i t6 = _mm_unpacklo_epi16(r[6], r[7]), t7 = _mm_unpackhi_epi16(r[6], r[7]);
        const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
        const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
        const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
        const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
        const __m128i first[3] = {_mm_unpacklo_epi64(u0, u4), _mm_unpackhi_epi64(u0, u4),
                                  _mm_unpacklo_epi64(u1, u5)};
        const __m128i second[3] = {_mm_unpacklo_epi64(u2, u6), _mm_unpackhi_epi64(u2, u6),
                                   _mm_unpacklo_epi64(u3, u7)};
        __m128i a[3], b[3];
        for (int c = 0; c < 3; ++c) a[c] = left[c] = Chain(first[c], left[c], top[c], step, minusStep);
        for (int c = 0; c < 3; ++c) b[c] = left[c] = Chain(second[c], left[c], top[c], step, minusStep);
        __m128i aLow, aHigh, bLow, bHigh;
        Pixels(a, aLow, aHigh);
        Pixels(b, bLow, bHigh);
        // Each lane's two pixels side by side, two lanes per register.
        const __m128i lanes01 = _mm_unpacklo_epi32(aLow, bLow), lanes23 = _mm_unpackhi_epi32(aLow, bLow);
        const __m128i lanes45 = _mm_unpacklo_epi32(aHigh, bHigh), lanes67 = _mm_unpackhi_epi32(aHigh, bHigh);
        uint32_t* const out = ch.out + pos;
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
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int32_t x = 0;
    for (; x + 4 <= ch.n; x += 4) {
        __m128i* const p = reinterpret_cast<__m128i*>(ch.row + x);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(p), keep), Load(ch.out + x)));
    }
    BlurMergePlain(ch, x);
}
