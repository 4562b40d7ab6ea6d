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

static inline void FadeSpanAvx2(__m256i step, __m256i background, const uint32_t* source,
                                uint32_t* dest, intptr_t count) {
    intptr_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), FadeStepAvx2(a, step, background));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i + 8), FadeStepAvx2(b, step, background));
    }
    if (i + 8 <= count) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), FadeStepAvx2(a, step, background));
        i += 8;
    }
    if (i < count)
        FadeSpanSse2(_mm256_castsi256_si128(step), _mm256_castsi256_si128(background), source + i,
                     dest + i, count - i);
}
