#include "render/fade_step_avx2.h"
#include "render/zoom_paths.h"

void ZoomRowAvx2(const ZoomPlan& plan, FadeWords fade, const uint32_t* source, uint32_t* dest) {
    const __m256i step = _mm256_set1_epi32(static_cast<int>(ZoomStepWord(fade)));
    const __m256i background = _mm256_set1_epi32(static_cast<int>(ZoomBackgroundWord(fade)));
    const ZoomRun* run = plan.runs;
    for (const ZoomRun* end = run + plan.runCount; run != end; ++run)
        FadeSpanAvx2<true>(step, background, source + run->source, dest + run->x, run->count);
    _mm256_zeroupper();
}
