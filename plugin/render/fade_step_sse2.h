// The fade step on 4 pixels at a time; only for files compiled for SSE2.
#pragma once
#include <emmintrin.h>

#include <cstdint>

static inline __m128i FadeStepSse2(__m128i v, __m128i step, __m128i background) {
    return _mm_max_epu8(_mm_min_epu8(_mm_adds_epu8(v, step), background), _mm_subs_epu8(v, step));
}

// Byte 3 of a destination word, for spans that keep it.
static inline __m128i KeptTopSse2(const uint32_t* dest, __m128i top) {
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dest)), top);
}

// count pixels from source to dest, the last few one at a time so that no
// word past count is read or written. With KeepDestTop the fade words must
// clear byte 3 (step 255, background 0 there) and each word gets the byte 3
// dest had.
template <bool KeepDestTop>
static inline void FadeSpanSse2(__m128i step, __m128i background, const uint32_t* source,
                                uint32_t* dest, intptr_t count) {
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    intptr_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i a = FadeStepSse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)),
                                 step, background);
        __m128i b = FadeStepSse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 4)),
                                 step, background);
        if (KeepDestTop) {
            a = _mm_or_si128(a, KeptTopSse2(dest + i, top));
            b = _mm_or_si128(b, KeptTopSse2(dest + i + 4, top));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i + 4), b);
    }
    if (i + 4 <= count) {
        __m128i a = FadeStepSse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)),
                                 step, background);
        if (KeepDestTop) a = _mm_or_si128(a, KeptTopSse2(dest + i, top));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), a);
        i += 4;
    }
    for (; i < count; ++i) {
        const __m128i a = _mm_cvtsi32_si128(static_cast<int>(source[i]));
        uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(FadeStepSse2(a, step, background)));
        if (KeepDestTop) word |= dest[i] & 0xFF000000u;
        dest[i] = word;
    }
}
