// One run of the zoom, 4 pixels at a time; only for files compiled for SSE2.
#pragma once
#include <emmintrin.h>

#include <cstdint>

#include "render/fade_step_sse2.h"

// The zoomed pixel: the source faded with byte 3 cleared (the fade words
// give step 255 and background 0 there), or'ed with the byte 3 the
// destination has.
static inline __m128i ZoomedSse2(const uint32_t* source, __m128i keptTop, __m128i step,
                                 __m128i background) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    return _mm_or_si128(FadeStepSse2(s, step, background), keptTop);
}

static inline __m128i TopOfSse2(const uint32_t* dest, __m128i top) {
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dest)), top);
}

// count pixels from source to dest, exactly: whole vectors, then the last
// few one at a time. Each destination word is read before it is written and
// never after, so no load waits on a store just made.
static inline void ZoomRunSse2(__m128i step, __m128i background, const uint32_t* source,
                               uint32_t* dest, int32_t count) {
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; count >= 8; count -= 8, source += 8, dest += 8) {
        const __m128i a = ZoomedSse2(source, TopOfSse2(dest, top), step, background);
        const __m128i b = ZoomedSse2(source + 4, TopOfSse2(dest + 4, top), step, background);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 4), b);
    }
    if (count >= 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest),
                         ZoomedSse2(source, TopOfSse2(dest, top), step, background));
        count -= 4;
        source += 4;
        dest += 4;
    }
    for (int32_t i = 0; i < count; ++i) {
        const __m128i s = _mm_cvtsi32_si128(static_cast<int>(source[i]));
        const uint32_t faded = static_cast<uint32_t>(_mm_cvtsi128_si32(FadeStepSse2(s, step, background)));
        dest[i] = faded | (dest[i] & 0xFF000000u);
    }
}
