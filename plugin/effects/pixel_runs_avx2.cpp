#include <immintrin.h>

#include "effects/pixel_runs.h"

// Eight pixels a step along a row; columns and the last few pixels of a span
// go as in the SSE2 version, which the same processor always has.
void AddRunAvx2(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour) {
    ptrdiff_t i = 0;
    if (stride == 1 && n >= 8) {
        const __m256i c = _mm256_set1_epi32(int(colour & 0xFFFFFF));
        const __m256i keep = _mm256_set1_epi32(0xFFFFFF);
        for (; i + 8 <= n; i += 8) {
            __m256i* q = reinterpret_cast<__m256i*>(p + i);
            _mm256_storeu_si256(q, _mm256_and_si256(_mm256_adds_epu8(_mm256_loadu_si256(q), c), keep));
        }
        _mm256_zeroupper();
    }
    if (i < n) AddRunSse2(p + i * stride, n - i, stride, colour);
}
