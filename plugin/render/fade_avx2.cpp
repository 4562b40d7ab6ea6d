/*
 * Fades pixels with FadeSpanAvx2, as one span from source to dest or as a frame's rows in place,
 * where a black background gets the cheaper subtraction.
 */
#include "render/fade_paths.h"
#include "render/fade_step_avx2.h"

template <typename Fade>
static void FadeRows(const Fade& fade, FrameView frame) {
    const intptr_t width = frame.width, pitch = frame.pitch;
    // Without padding the frame is one long row, leaving one tail to handle instead of one per
    // row.
    if (pitch == width) {
        FadeSpanAvx2(fade, frame.pixels, frame.pixels, width * frame.height);
        return;
    }
    uint32_t* row = frame.pixels;
    for (int32_t y = 0; y < frame.height; ++y, row += pitch) FadeSpanAvx2(fade, row, row, width);
}

static FadeToColourAvx2 ToColour(FadeWords fade) {
    return FadeToColourAvx2{_mm256_set1_epi32(static_cast<int>(fade.step)),
                            _mm256_set1_epi32(static_cast<int>(fade.background))};
}

void FadePixelsAvx2(FadeWords fade, const uint32_t* source, uint32_t* dest, intptr_t count) {
    FadeSpanAvx2(ToColour(fade), source, dest, count);
    // Clears the upper register halves, so that SSE code run afterwards pays no transition
    // penalty.
    _mm256_zeroupper();
}

void FadeRowsAvx2(FadeWords fade, FrameView frame) {
    if (FadesToBlack(fade))
        FadeRows(FadeToBlackAvx2{_mm256_set1_epi32(static_cast<int>(fade.step))}, frame);
    else
        FadeRows(ToColour(fade), frame);
    _mm256_zeroupper();
}
