#include "render/zoom_paths.h"
#include "render/zoom_run_sse2.h"

void ZoomRowSse2(const ZoomPlan& plan, FadeWords fade, const uint32_t* source, uint32_t* dest) {
    const __m128i step = _mm_set1_epi32(static_cast<int>(ZoomStepWord(fade)));
    const __m128i background = _mm_set1_epi32(static_cast<int>(ZoomBackgroundWord(fade)));
    const ZoomRun* run = plan.runs;
    for (const ZoomRun* end = run + plan.runCount; run != end; ++run)
        ZoomRunSse2(step, background, source + run->source, dest + run->x, run->length);
}
