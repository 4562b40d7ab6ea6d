#include <emmintrin.h>

#include "effects/pixel_runs.h"

// Byte-wise saturating adds; the top byte of every result is 0, as in
// SaturatingAdd, whatever the pixel held there.
void AddRunSse2(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour) {
    const __m128i c = _mm_set1_epi32(int(colour & 0xFFFFFF));
    const __m128i keep = _mm_set1_epi32(0xFFFFFF);
    ptrdiff_t i = 0;
    if (stride == 1) {
        for (; i + 4 <= n; i += 4) {
            __m128i* q = reinterpret_cast<__m128i*>(p + i);
            _mm_storeu_si128(q, _mm_and_si128(_mm_adds_epu8(_mm_loadu_si128(q), c), keep));
        }
    }
    for (uint32_t* q = p + i * stride; i < n; ++i, q += stride) {
        const __m128i v = _mm_cvtsi32_si128(int(*q));
        *q = uint32_t(_mm_cvtsi128_si32(_mm_and_si128(_mm_adds_epu8(v, c), keep)));
    }
}
