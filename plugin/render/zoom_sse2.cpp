/*
 * Zooms and fades one row with SSE2 by plugging its fades and run workers into the shared run
 * loop.
 */
#include "render/zoom_paths.h"
#include "render/zoom_row_runs.h"
#include "render/zoom_run_sse2.h"

namespace {
template <>
FadeToBlackSse2 FadeOf(FadeWords fade) {
    return FadeToBlackSse2{_mm_set1_epi32(static_cast<int>(ZoomStepWord(fade)))};
}
template <>
FadeToColourSse2 FadeOf(FadeWords fade) {
    return FadeToColourSse2{_mm_set1_epi32(static_cast<int>(ZoomStepWord(fade))),
                            _mm_set1_epi32(static_cast<int>(ZoomBackgroundWord(fade)))};
}
}  // namespace

void ZoomRowSse2(const ZoomPlan& plan, FadeWords fade, const uint32_t* source, uint32_t* dest) {
    // Chosen once per row, outside the pixel loops. The usual run starts at 17 because it stores
    // 16 pixels before its two end vectors, too many for a shorter run.
    if (FadesToBlack(fade))
        ZoomRowByRuns<FadeToBlackSse2, 17, ZoomUsualRunSse2, ZoomOtherRunSse2>(fade, plan, source, dest);
    else
        ZoomRowByRuns<FadeToColourSse2, 17, ZoomUsualRunSse2, ZoomOtherRunSse2>(fade, plan, source, dest);
}
