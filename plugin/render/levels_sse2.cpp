#include <emmintrin.h>

#include "render/levels_paths.h"

namespace {

// Four looked-up levels in one word, the first in the low byte.
inline int LevelWord(const uint8_t* spectrum, const uint8_t* levelTable) {
    return int(uint32_t(levelTable[spectrum[0]]) | uint32_t(levelTable[spectrum[1]]) << 8 |
               uint32_t(levelTable[spectrum[2]]) << 16 | uint32_t(levelTable[spectrum[3]]) << 24);
}

}  // namespace

// The table look-ups stay scalar (SSE2 has no byte gather); the fall and
// the maximum take sixteen levels at once: a level is never below 0, so
// max(level, peak - step) is max(level, peak - step saturated at 0). The
// looked-up levels reach the register as four words: sixteen byte stores
// read back as one load would wait for all of them to land.
void FallPeakLevelsSse2(uint8_t* peaks, const uint8_t* spectrum, const uint8_t* levelTable,
                        int count, int step) {
    const __m128i fall = _mm_set1_epi8(static_cast<char>(step));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const uint8_t* s = spectrum + i;
        const __m128i level = _mm_setr_epi32(LevelWord(s, levelTable), LevelWord(s + 4, levelTable),
                                             LevelWord(s + 8, levelTable), LevelWord(s + 12, levelTable));
        __m128i* p = reinterpret_cast<__m128i*>(peaks + i);
        const __m128i fallen = _mm_subs_epu8(_mm_loadu_si128(p), fall);
        _mm_storeu_si128(p, _mm_max_epu8(level, fallen));
    }
    if (i < count) FallPeakLevelsScalar(peaks + i, spectrum + i, levelTable, count - i, step);
}
