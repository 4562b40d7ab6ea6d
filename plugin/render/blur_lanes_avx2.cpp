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

// median(T - 8s, 8a + 7, T + 8s) >> 3 with T = sum + left.
inline __m256i Chain(__m256i sum, __m256i left, __m256i top, __m256i step, __m256i minusStep) {
    const __m256i t = _mm256_add_epi16(sum, left);
    const __m256i e =
        _mm256_min_epi16(_mm256_max_epi16(_mm256_sub_epi16(top, t), minusStep), step);
    return _mm256_srli_epi16(_mm256_add_epi16(t, e), 3);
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
    int32_t x = 0;
    for (; x + 4 <= ch.n; x += 4) {
        const __m256i c = _mm256_cvtepu8_epi16(Load128(ch.row + x));
        const __m256i r = _mm256_cvtepu8_epi16(Load128(ch.row + x + 1));
        const __m256i u = _mm256_cvtepu8_epi16(Load128(ch.up + x));
        const __m256i d = _mm256_cvtepu8_epi16(Load128(ch.down + x));
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_slli_epi16(c, 2), r),
                                             _mm256_add_epi16(u, d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ch.sums + 4 * x), sum);
    }
    _mm256_zeroupper();
    BlurSumsPlain(ch, x);
}

void BlurLanesAvx2(BlurChunk& ch) {
    const __m256i step = _mm256_set1_epi16(ch.step8), minusStep = _mm256_set1_epi16(-ch.step8);
    const __m256i top[3] = {_mm256_set1_epi16(ch.top[0]), _mm256_set1_epi16(ch.top[1]),
                            _mm256_set1_epi16(ch.top[2])};
    __m256i left[3];
    for (int c = 0; c < 3; ++c) left[c] = Load256(ch.start[c]);
    const int32_t span = ch.span, warmup = ch.warmup, steps = warmup + span;
    for (int32_t pos = 0; pos < steps; pos += 2) {
        if (pos == warmup)
            for (int c = 0; c < 3; ++c)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(ch.seam[c]), left[c]);
        __m256i r[8];
        for (int k = 0; k < 8; ++k)
            r[k] = _mm256_inserti128_si256(
                _mm256_castsi128_si256(Load128(ch.sums + 4 * (k * span + pos))),
                Load128(ch.sums + 4 * ((k + 8) * span + pos)), 1);
        const __m256i t0 = _mm256_unpacklo_epi16(r[0], r[1]), t1 = _mm256_unpackhi_epi16(r[0], r[1]);
        const __m256i t2 = _mm256_unpacklo_epi16(r[2], r[3]), t3 = _mm256_unpackhi_epi16(r[2], r[3]);
        const __m256i t4 = _mm256_unpacklo_epi16(r[4], r[5]), t5 = _mm256_unpackhi_epi16(r[4], r[5]);
        const __m256i t6 = _mm256_unpacklo_epi16(r[6], r[7]), t7 = _mm256_unpackhi_epi16(r[6], r[7]);
        const __m256i u0 = _mm256_unpacklo_epi32(t0, t2), u1 = _mm256_unpackhi_epi32(t0, t2);
        const __m256i u2 = _mm256_unpacklo_epi32(t1, t3), u3 = _mm256_unpackhi_epi32(t1, t3);
        const __m256i u4 = _mm256_unpacklo_epi32(t4, t6), u5 = _mm256_unpackhi_epi32(t4, t6);
        const __m256i u6 = _mm256_unpacklo_epi32(t5, t7), u7 = _mm256_unpackhi_epi32(t5, t7);
        const __m256i first[3] = {_mm256_unpacklo_epi64(u0, u4), _mm256_unpackhi_epi64(u0, u4),
                                  _mm256_unpacklo_epi64(u1, u5)};
        const __m256i second[3] = {_mm256_unpacklo_epi64(u2, u6), _mm256_unpackhi_epi64(u2, u6),
                                   _mm256_unpacklo_epi64(u3, u7)};
        __m256i a[3], b[3];
        for (int c = 0; c < 3; ++c) a[c] = left[c] = Chain(first[c], left[c], top[c], step, minusStep);
        for (int c = 0; c < 3; ++c) b[c] = left[c] = Chain(second[c], left[c], top[c], step, minusStep);
        __m256i aLow, aHigh, bLow, bHigh;
        Pixels(a, aLow, aHigh);
        Pixels(b, bLow, bHigh);
        const __m256i lanes01 = _mm256_unpacklo_epi32(aLow, bLow);
        uint32_t* const out = ch.out + pos;
        if (pos < warmup) {
            StoreLow(out, _mm256_castsi256_si128(lanes01));  // the other lanes are still guessing
            continue;
        }
        StoreLanes(out, span, 0, lanes01);
        StoreLanes(out, span, 2, _mm256_unpackhi_epi32(aLow, bLow));
        StoreLanes(out, span, 4, _mm256_unpacklo_epi32(aHigh, bHigh));
        StoreLanes(out, span, 6, _mm256_unpackhi_epi32(aHigh, bHigh));
    }
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int32_t x = 0;
    for (; x + 8 <= ch.n; x += 8) {
        __m256i* const p = reinterpret_cast<__m256i*>(ch.row + x);
        _mm256_storeu_si256(p, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(p), keep),
                                               Load256(ch.out + x)));
    }
    _mm256_zeroupper();
    BlurMergePlain(ch, x);
}
