#include <immintrin.h>

#include "render/fade_step_avx2.h"
#include "render/zoom_paths.h"
#include "render/zoom_row_runs.h"
#include "render/zoom_run_sse2.h"

template <typename Fade>
static inline __m256i ZoomedAvx2(const uint32_t* source, __m256i keptTop, const Fade& fade) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
    return _mm256_or_si256(fade(s), keptTop);
}

static inline __m256i TopOfAvx2(const uint32_t* dest, __m256i top) {
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest)), top);
}

// A run of the usual length, 8 to 24 pixels: three vectors, the last
// ending at the run's end and the second at 8 or, for a short run, ending
// with it; all their destination words are read before any is written, so
// a word written twice gets the same value and no load waits on a store
// just made.
template <typename Fade>
static inline void ZoomUsualRunAvx2(const Fade& fade, const uint32_t* source, uint32_t* dest,
                                    int32_t count) {
    const uint32_t* const sourceEnd = source + count;
    uint32_t* const destEnd = dest + count;
    const int32_t second = count < 16 ? count - 8 : 8;
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i t0 = TopOfAvx2(dest, top), t1 = TopOfAvx2(dest + second, top);
    const __m256i t2 = TopOfAvx2(destEnd - 8, top);
    const __m256i v0 = ZoomedAvx2(source, t0, fade);
    const __m256i v1 = ZoomedAvx2(source + second, t1, fade);
    const __m256i v2 = ZoomedAvx2(sourceEnd - 8, t2, fade);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), v0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + second), v1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destEnd - 8), v2);
}

// count pixels from source to dest, exactly, 8 at a time. The last two or
// three vectors may overlap, read before written as in the usual run.
// Fewer than 8 go 4 and 1 at a time.
template <typename Fade>
static inline void ZoomOtherRunAvx2(const Fade& fade, const uint32_t* source,
                                    uint32_t* dest, int32_t count) {
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (; count > 24; count -= 8, source += 8, dest += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest),
                            ZoomedAvx2(source, TopOfAvx2(dest, top), fade));
    if (count >= 8) {
        const int32_t last = count - 8;
        const int32_t second = last < 8 ? last : 8;
        const __m256i t0 = TopOfAvx2(dest, top), t1 = TopOfAvx2(dest + second, top);
        const __m256i t2 = TopOfAvx2(dest + last, top);
        const __m256i v0 = ZoomedAvx2(source, t0, fade);
        const __m256i v1 = ZoomedAvx2(source + second, t1, fade);
        const __m256i v2 = ZoomedAvx2(source + last, t2, fade);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), v0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + second), v1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + last), v2);
        return;
    }
    ZoomRunSse2(fade.half(), source, dest, count);
}

namespace {
template <>
FadeToBlackAvx2 FadeOf(FadeWords fade) {
    return FadeToBlackAvx2{_mm256_set1_epi32(static_cast<int>(ZoomStepWord(fade)))};
}
template <>
FadeToColourAvx2 FadeOf(FadeWords fade) {
    return FadeToColourAvx2{_mm256_set1_epi32(static_cast<int>(ZoomStepWord(fade))),
                            _mm256_set1_epi32(static_cast<int>(ZoomBackgroundWord(fade)))};
}
}  // namespace

void ZoomRowAvx2(const ZoomPlan& plan, FadeWords fade, const uint32_t* source, uint32_t* dest) {
    if (FadesToBlack(fade))
        ZoomRowByRuns<FadeToBlackAvx2, 8, ZoomUsualRunAvx2, ZoomOtherRunAvx2>(fade, plan, source, dest);
    else
        ZoomRowByRuns<FadeToColourAvx2, 8, ZoomUsualRunAvx2, ZoomOtherRunAvx2>(fade, plan, source, dest);
    _mm256_zeroupper();
}
