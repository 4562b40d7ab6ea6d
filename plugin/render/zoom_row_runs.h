// The zoom's row loop, for each instruction set's runs.
#pragma once
#include <cstdint>

#include "render/zoom_paths.h"

// Internal to each file that includes it, as the runs are.
namespace {
// The fade made from its words, defined by each file for its own fades.
template <typename Fade>
static Fade FadeOf(FadeWords fade);

template <typename Fade>
using ZoomRunFunction = void (*)(const Fade&, const uint32_t*, uint32_t*, int32_t);

template <typename Fade, ZoomRunFunction<Fade> Run>
static __attribute__((noinline)) void ZoomRunOutOfLine(FadeWords fade, const uint32_t* source,
                                                       uint32_t* dest, int32_t count) {
    Run(FadeOf<Fade>(fade), source, dest, count);
}

// Runs of the usual length, UsualFrom to 24 pixels, go inline, the one or
// two others a row through a call: inline, the others' code would take the
// registers the usual run needs, and 32-bit code would keep the loop's
// pointers in memory. The runs follow one another along the row, so the
// destination moves on by each run's length.
template <typename Fade, int32_t UsualFrom, ZoomRunFunction<Fade> UsualRun,
          ZoomRunFunction<Fade> OtherRun>
static void ZoomRowByRuns(FadeWords words, const ZoomPlan& plan, const uint32_t* source,
                          uint32_t* dest) {
    const Fade fade = FadeOf<Fade>(words);
    const ZoomRun* run = plan.runs;
    for (const ZoomRun* end = run + plan.runCount; run != end; ++run) {
        const int32_t length = run->length;
        if (length >= UsualFrom && length <= 24)
            UsualRun(fade, source + run->source, dest, length);
        else
            ZoomRunOutOfLine<Fade, OtherRun>(words, source + run->source, dest, length);
        dest += length;
    }
}
}  // namespace
