#include "render/zoom_paths.h"
#include "render/zoom_run_sse2.h"

template <typename Fade>
static Fade FadeOf(FadeWords fade);
template <>
FadeToBlackSse2 FadeOf(FadeWords fade) {
    return FadeToBlackSse2{_mm_set1_epi32(static_cast<int>(ZoomStepWord(fade)))};
}
template <>
FadeToColourSse2 FadeOf(FadeWords fade) {
    return FadeToColourSse2{_mm_set1_epi32(static_cast<int>(ZoomStepWord(fade))),
                            _mm_set1_epi32(static_cast<int>(ZoomBackgroundWord(fade)))};
}

// The few runs of another length, one or two a row, out of the row's loop:
// inline they would take the registers the usual run needs, and 32-bit code
// would keep the loop's pointers in memory.
template <typename Fade>
static __attribute__((noinline)) void ZoomOtherRun(FadeWords fade, const uint32_t* source,
                                                   uint32_t* dest, int32_t count) {
    ZoomOtherRunSse2(FadeOf<Fade>(fade), source, dest, count);
}

// The runs follow one another along the row, so the destination moves on
// by each run's length.
template <typename Fade>
static void ZoomRow(FadeWords words, const ZoomPlan& plan, const uint32_t* source,
                    uint32_t* dest) {
    const Fade fade = FadeOf<Fade>(words);
    const ZoomRun* run = plan.runs;
    for (const ZoomRun* end = run + plan.runCount; run != end; ++run) {
        const int32_t length = run->length;
        if (ZoomRunIsUsual(length))
            ZoomUsualRunSse2(fade, source + run->source, dest, length);
        else
            ZoomOtherRun<Fade>(words, source + run->source, dest, length);
        dest += length;
    }
}

void ZoomRowSse2(const ZoomPlan& plan, FadeWords fade, const uint32_t* source, uint32_t* dest) {
    if (FadesToBlack(fade))
        ZoomRow<FadeToBlackSse2>(fade, plan, source, dest);
    else
        ZoomRow<FadeToColourSse2>(fade, plan, source, dest);
}
