#include "render/zoom_paths.h"
#include "render/zoom_run_sse2.h"

template <typename Fade>
static void ZoomRow(const Fade& fade, const ZoomPlan& plan, const uint32_t* source, uint32_t* dest) {
    const ZoomRun* run = plan.runs;
    for (const ZoomRun* end = run + plan.runCount; run != end; ++run)
        ZoomRunSse2(fade, source + run->source, dest + run->x, run->length);
}

void ZoomRowSse2(const ZoomPlan& plan, FadeWords fade, const uint32_t* source, uint32_t* dest) {
    const __m128i step = _mm_set1_epi32(static_cast<int>(ZoomStepWord(fade)));
    if (FadesToBlack(fade))
        ZoomRow(FadeToBlackSse2{step}, plan, source, dest);
    else
        ZoomRow(FadeToColourSse2{step, _mm_set1_epi32(static_cast<int>(ZoomBackgroundWord(fade)))},
                plan, source, dest);
}
