#include <immintrin.h>

#include "effects/column_bars.h"
#include "effects/pixel_ops.h"

// As the SSE2 version, eight columns at a time.
void AddColumnBarsAvx2(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                       int32_t count, int32_t yMin, int32_t yMax, uint32_t colour) {
    const __m256i c = _mm256_set1_epi32(int(colour));
    const __m256i keep = _mm256_set1_epi32(0xFFFFFF);
    for (int32_t y = yMin; y < yMax; ++y) {
        uint32_t* row = first + ptrdiff_t(y) * pitch;
        const __m256i yy = _mm256_set1_epi32(y);
        int32_t i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + i));
            const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + i));
            // lo <= y < hi
            const __m256i in = _mm256_andnot_si256(_mm256_cmpgt_epi32(l, yy), _mm256_cmpgt_epi32(h, yy));
            __m256i* p = reinterpret_cast<__m256i*>(row + i);
            const __m256i px = _mm256_loadu_si256(p);
            const __m256i sum = _mm256_and_si256(_mm256_adds_epu8(px, c), keep);
            _mm256_storeu_si256(p, _mm256_blendv_epi8(px, sum, in));
        }
        for (; i < count; ++i)
            if (lo[i] <= y && y < hi[i]) row[i] = SaturatingAdd(row[i], colour);
    }
    _mm256_zeroupper();
}
