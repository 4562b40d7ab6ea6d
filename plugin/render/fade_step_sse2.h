// The fade step on 4 pixels at a time; only for files compiled for SSE2.
#pragma once
#include <emmintrin.h>

#include <cstdint>

// Internal to each file that includes it: the same code compiled for
// another instruction set must never be linked in its place.
namespace {
// Toward any background: max(min(j + step, background), j - step).
struct FadeToColourSse2 {
    __m128i step, background;
    __m128i operator()(__m128i v) const {
        return _mm_max_epu8(_mm_min_epu8(_mm_adds_epu8(v, step), background),
                            _mm_subs_epu8(v, step));
    }
};

// Toward black the minimum is 0 and the step is a saturating subtraction:
// a quarter of the work, for the usual background.
struct FadeToBlackSse2 {
    __m128i step;
    __m128i operator()(__m128i v) const { return _mm_subs_epu8(v, step); }
};

static inline __m128i LoadSse2(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
static inline void StoreSse2(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// count pixels from source to dest (the same or apart). From 4 pixels on,
// a last vector ending at count covers what whole vectors leave: it is
// loaded before anything is written, so each pixel is faded once, from its
// value before, however the vectors overlap. Fewer go one at a time.
template <typename Fade>
static inline void FadeSpanSse2(const Fade& fade, const uint32_t* source, uint32_t* dest,
                                intptr_t count) {
    if (count < 4) {
        for (intptr_t i = 0; i < count; ++i)
            dest[i] = static_cast<uint32_t>(
                _mm_cvtsi128_si32(fade(_mm_cvtsi32_si128(static_cast<int>(source[i])))));
        return;
    }
    const __m128i last = LoadSse2(source + count - 4);
    intptr_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i a = LoadSse2(source + i), b = LoadSse2(source + i + 4);
        StoreSse2(dest + i, fade(a));
        StoreSse2(dest + i + 4, fade(b));
    }
    if (i + 4 <= count) {
        StoreSse2(dest + i, fade(LoadSse2(source + i)));
        i += 4;
    }
    if (i < count) StoreSse2(dest + count - 4, fade(last));
}

}  // namespace
