// The fade step on 8 pixels at a time; only for files compiled for AVX2.
// Unaligned loads and stores throughout: the 32-bit build cannot rely on
// 32-byte alignment.
#pragma once
#include <immintrin.h>

#include <cstdint>

#include "render/fade_step_sse2.h"

// Internal to each file that includes it: the same code compiled for
// another instruction set must never be linked in its place.
namespace {
struct FadeToColourAvx2 {
    __m256i step, background;
    __m256i operator()(__m256i v) const {
        return _mm256_max_epu8(_mm256_min_epu8(_mm256_adds_epu8(v, step), background),
                               _mm256_subs_epu8(v, step));
    }
    FadeToColourSse2 half() const {
        return FadeToColourSse2{_mm256_castsi256_si128(step), _mm256_castsi256_si128(background)};
    }
};

struct FadeToBlackAvx2 {
    __m256i step;
    __m256i operator()(__m256i v) const { return _mm256_subs_epu8(v, step); }
    FadeToBlackSse2 half() const { return FadeToBlackSse2{_mm256_castsi256_si128(step)}; }
};

static inline __m256i LoadAvx2(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
static inline void StoreAvx2(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// As FadeSpanSse2, 8 at a time; fewer than 8 go to it.
template <typename Fade>
static inline void FadeSpanAvx2(const Fade& fade, const uint32_t* source, uint32_t* dest,
                                intptr_t count) {
    if (count < 8) {
        FadeSpanSse2(fade.half(), source, dest, count);
        return;
    }
    const __m256i last = LoadAvx2(source + count - 8);
    intptr_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i a = LoadAvx2(source + i), b = LoadAvx2(source + i + 8);
        StoreAvx2(dest + i, fade(a));
        StoreAvx2(dest + i + 8, fade(b));
    }
    if (i + 8 <= count) {
        StoreAvx2(dest + i, fade(LoadAvx2(source + i)));
        i += 8;
    }
    if (i < count) StoreAvx2(dest + count - 8, fade(last));
}

}  // namespace
