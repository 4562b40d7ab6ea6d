#include <cstring>

#include "render/post_process.h"
#include "render/simd_path.h"
#include "render/zoom_paths.h"

static bool ZoomCanRun(const RenderState& state, FrameView view) {
    // The buffer is made for the state's frame size; any other frame would
    // be read past its end.
    return state.FeedbackBuffer && view.width == state.FrameWidth &&
           view.height == state.FrameHeight && view.width < ZOOM_MAX_SIDE &&
           view.height < ZOOM_MAX_SIDE;
}

void ZoomFeedbackScalar(const RenderState& state, FrameView view) {
    if (!FrameHasPixels(view)) return;
    if (!ZoomCanRun(state, view)) {
        FadeFrameScalar(state, view);
        return;
    }
    uint32_t* const frame = view.pixels;
    const int32_t pitch = view.pitch, width = view.width, height = view.height;
    uint32_t* buffer = state.FeedbackBuffer;
    // Zooming in place would read pixels already overwritten.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(buffer + static_cast<intptr_t>(y) * width,
                    frame + static_cast<intptr_t>(y) * pitch, sizeof(uint32_t) * width);

    const uint8_t* blue = state.FadeTable;
    const uint8_t* green = blue + 256;
    const uint8_t* red = blue + 512;
    const int32_t x0 = (width * 4096 / 21) / 2;
    int32_t sourceY = 98 * height;
    for (int32_t y = 0; y < height; ++y, sourceY += FeedbackStep) {
        const uint8_t* source = reinterpret_cast<const uint8_t*>(
            buffer + static_cast<intptr_t>((sourceY + 2048) >> 12) * width);
        uint8_t* row = reinterpret_cast<uint8_t*>(frame + static_cast<intptr_t>(y) * pitch);
        int32_t sourceX = x0;
        // Nearest source pixel, rounded with halves upward; byte 3 is never written.
        for (int32_t x = 0; x < width; ++x, sourceX += FeedbackStep) {
            const uint8_t* s = source + 4 * ((sourceX + 2048) >> 12);
            uint8_t* d = row + 4 * x;
            d[0] = blue[s[0]];
            d[1] = green[s[1]];
            d[2] = red[s[2]];
        }
    }
}

// In place, with no copy of the frame: a row is written only once every
// row reading it is done. Source rows fall behind their rows by 0 or 1 per
// row, so the rows reading above them form the bottom of the frame and go
// bottom-up first (each reads a row not yet reached); the rest, reading
// themselves or a row below no further down than the last of them, go
// top-down. A row reading itself is copied aside first.
void ZoomFeedback(const RenderState& state, FrameView view) {
    if (!FrameHasPixels(view)) return;
    if (!ZoomCanRun(state, view)) {
        FadeFrame(state, view);
        return;
    }
    const SimdPath path = ActiveSimdPath();
    const ZoomPlan* plan = state.zoomPlan;
    FadeWords fade;
    if (path == SIMD_SCALAR || !ZoomPlanFits(plan, view.width, view.height) ||
        !FadeWordsOf(state, fade)) {
        ZoomFeedbackScalar(state, view);
        return;
    }
    const ZoomRowFunction zoomRow = path == SIMD_AVX2 ? ZoomRowAvx2 : ZoomRowSse2;
    uint32_t* const frame = view.pixels;
    const intptr_t pitch = view.pitch;
    const int32_t height = view.height;
    for (int32_t y = height - 1; y >= plan->firstRowReadingAbove; --y)
        zoomRow(*plan, fade, frame + ZoomSourceRow(y, height) * pitch, frame + y * pitch);
    for (int32_t y = 0; y < plan->firstRowReadingAbove; ++y) {
        uint32_t* row = frame + y * pitch;
        const int32_t sourceY = ZoomSourceRow(y, height);
        const uint32_t* source = frame + sourceY * pitch;
        if (sourceY == y) {
            std::memcpy(state.FeedbackBuffer, row, sizeof(uint32_t) * view.width);
            source = state.FeedbackBuffer;
        }
        zoomRow(*plan, fade, source, row);
    }
}
