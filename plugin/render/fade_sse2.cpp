/*
 * Fades pixels with FadeSpanSse2, as one span from source to dest or row by row within a frame.
 */
#include "render/fade_paths.h"
#include "render/fade_step_sse2.h"

template <typename Fade>
static void FadeRows(const Fade& fade, FrameView frame) {
    const intptr_t width = frame.width, pitch = frame.pitch;
    // Without padding the frame is one long row.
    if (pitch == width) {
        FadeSpanSse2(fade, frame.pixels, frame.pixels, width * frame.height);
        return;
    }
    uint32_t* row = frame.pixels;
    // Fades width pixels but advances by pitch, so the padding keeps its contents.
    for (int32_t y = 0; y < frame.height; ++y, row += pitch) FadeSpanSse2(fade, row, row, width);
}

static FadeToColourSse2 ToColour(FadeWords fade) {
    return FadeToColourSse2{_mm_set1_epi32(static_cast<int>(fade.step)),
                            _mm_set1_epi32(static_cast<int>(fade.background))};
}

// The general step also serves a black background: min(j + step, 0) is 0, which leaves the
// saturated j - step.
void FadePixelsSse2(FadeWords fade, const uint32_t* source, uint32_t* dest, intptr_t count) {
    FadeSpanSse2(ToColour(fade), source, dest, count);
}

void FadeRowsSse2(FadeWords fade, FrameView frame) {
    if (FadesToBlack(fade))
        FadeRows(FadeToBlackSse2{_mm_set1_epi32(static_cast<int>(fade.step))}, frame);
    else
        FadeRows(ToColour(fade), frame);
}
