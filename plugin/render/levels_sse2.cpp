#include <emmintrin.h>

#include "render/levels_paths.h"

// The table look-ups stay scalar (SSE2 has no byte gather); the fall and
// the maximum take sixteen levels at once: a level is never below 0, so
// max(level, peak - step) is max(level, peak - step saturated at 0).
void FallPeakLevelsSse2(uint8_t* peaks, const uint8_t* spectrum, const uint8_t* levelTable,
                        int count, int step) {
    const __m128i fall = _mm_set1_epi8(static_cast<char>(step));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        uint8_t level[16];
        for (int k = 0; k < 16; ++k) level[k] = levelTable[spectrum[i + k]];
        __m128i* p = reinterpret_cast<__m128i*>(peaks + i);
        const __m128i fallen = _mm_subs_epu8(_mm_loadu_si128(p), fall);
        _mm_storeu_si128(p, _mm_max_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(level)), fallen));
    }
    if (i < count) FallPeakLevelsScalar(peaks + i, spectrum + i, levelTable, count - i, step);
}
