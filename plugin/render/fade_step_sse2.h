// The fade step on 4 pixels at a time; only for files compiled for SSE2.
#pragma once
#include <emmintrin.h>

#include <cstdint>

static inline __m128i FadeStepSse2(__m128i v, __m128i step, __m128i background) {
    return _mm_max_epu8(_mm_min_epu8(_mm_adds_epu8(v, step), background), _mm_subs_epu8(v, step));
}

// count pixels from source to dest, the last few one at a time so that no
// word past count is read or written.
static inline void FadeSpanSse2(__m128i step, __m128i background, const uint32_t* source,
                                uint32_t* dest, intptr_t count) {
    intptr_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), FadeStepSse2(a, step, background));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i + 4), FadeStepSse2(b, step, background));
    }
    if (i + 4 <= count) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), FadeStepSse2(a, step, background));
        i += 4;
    }
    for (; i < count; ++i) {
        const __m128i a = _mm_cvtsi32_si128(static_cast<int>(source[i]));
        dest[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(FadeStepSse2(a, step, background)));
    }
}
