// The fade step on 8 pixels at a time; only for files compiled for AVX2.
// Unaligned loads and stores throughout: the 32-bit build cannot rely on
// 32-byte alignment.
#pragma once
#include <immintrin.h>

#include <cstdint>

#include "render/fade_step_sse2.h"

static inline __m256i FadeStepAvx2(__m256i v, __m256i step, __m256i background) {
    return _mm256_max_epu8(_mm256_min_epu8(_mm256_adds_epu8(v, step), background),
                           _mm256_subs_epu8(v, step));
}

static inline __m256i KeptTopAvx2(const uint32_t* dest, __m256i top) {
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest)), top);
}

// As FadeSpanSse2, 8 pixels at a time.
template <bool KeepDestTop>
static inline void FadeSpanAvx2(__m256i step, __m256i background, const uint32_t* source,
                                uint32_t* dest, intptr_t count) {
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    intptr_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256i a = FadeStepAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)),
                                 step, background);
        __m256i b = FadeStepAvx2(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 8)), step, background);
        if (KeepDestTop) {
            a = _mm256_or_si256(a, KeptTopAvx2(dest + i, top));
            b = _mm256_or_si256(b, KeptTopAvx2(dest + i + 8, top));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i + 8), b);
    }
    if (i + 8 <= count) {
        __m256i a = FadeStepAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)),
                                 step, background);
        if (KeepDestTop) a = _mm256_or_si256(a, KeptTopAvx2(dest + i, top));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), a);
        i += 8;
    }
    if (i < count)
        FadeSpanSse2<KeepDestTop>(_mm256_castsi256_si128(step), _mm256_castsi256_si128(background),
                                  source + i, dest + i, count - i);
}
