// One run of the zoom, 4 pixels at a time; only for files compiled for SSE2.
#pragma once
#include <emmintrin.h>

#include <cstdint>

#include "render/fade_step_sse2.h"

// Internal to each file that includes it: the same code compiled for
// another instruction set must never be linked in its place.
namespace {
// The zoomed pixel: the source faded with byte 3 cleared (the fade words
// give step 255 and background 0 there), or'ed with the byte 3 the
// destination has.
template <typename Fade>
static inline __m128i ZoomedSse2(const uint32_t* source, __m128i keptTop, const Fade& fade) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    return _mm_or_si128(fade(s), keptTop);
}

static inline __m128i TopOfSse2(const uint32_t* dest, __m128i top) {
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dest)), top);
}

// A run of the usual length, 17 to 24 pixels, from source to dest: six
// vectors whatever its length, the last two ending 4 and 0 pixels before
// its end and so overlapping the ones before. Their destination words are
// read before the stores they overlap, so a word written twice gets the
// same value and no load waits on a store just made.
template <typename Fade>
static inline void ZoomUsualRunSse2(const Fade& fade, const uint32_t* source, uint32_t* dest,
                                    int32_t count) {
    // The last two vectors are placed from the ends, which 32-bit code
    // keeps in the registers it has instead of offsets it would spill.
    const uint32_t* const sourceEnd = source + count;
    uint32_t* const destEnd = dest + count;
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i t4 = TopOfSse2(destEnd - 8, top), t5 = TopOfSse2(destEnd - 4, top);
    for (int32_t k = 0; k < 16; k += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + k),
                         ZoomedSse2(source + k, TopOfSse2(dest + k, top), fade));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destEnd - 8), ZoomedSse2(sourceEnd - 8, t4, fade));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destEnd - 4), ZoomedSse2(sourceEnd - 4, t5, fade));
}

// A run of any other length, by whole vectors and then one pixel at a time.
template <typename Fade>
static inline void ZoomOtherRunSse2(const Fade& fade, const uint32_t* source, uint32_t* dest,
                                    int32_t count) {
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; count >= 8; count -= 8, source += 8, dest += 8) {
        const __m128i a = ZoomedSse2(source, TopOfSse2(dest, top), fade);
        const __m128i b = ZoomedSse2(source + 4, TopOfSse2(dest + 4, top), fade);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 4), b);
    }
    if (count >= 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest),
                         ZoomedSse2(source, TopOfSse2(dest, top), fade));
        count -= 4;
        source += 4;
        dest += 4;
    }
    for (int32_t i = 0; i < count; ++i) {
        const __m128i s = _mm_cvtsi32_si128(static_cast<int>(source[i]));
        const uint32_t faded = static_cast<uint32_t>(_mm_cvtsi128_si32(fade(s)));
        dest[i] = faded | (dest[i] & 0xFF000000u);
    }
}

// count pixels from source to dest, exactly.
template <typename Fade>
static inline void ZoomRunSse2(const Fade& fade, const uint32_t* source,
                               uint32_t* dest, int32_t count) {
    if (count > 16 && count <= 24)
        ZoomUsualRunSse2(fade, source, dest, count);
    else
        ZoomOtherRunSse2(fade, source, dest, count);
}

}  // namespace
