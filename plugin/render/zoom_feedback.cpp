#include <cstring>

#include "render/fade_pixel.h"
#include "render/post_process.h"

// Beyond this size the 12-bit fixed-point positions would overflow 32 bits.
enum { ZOOM_MAX_SIDE = 1 << 19 };

void ZoomFeedback(const RenderState& state, uint32_t* frame, int32_t pitch) {
    const int32_t width = state.FrameWidth, height = state.FrameHeight;
    if (!frame || !FrameHasPixels(width, height, pitch)) return;
    uint32_t* buffer = state.FeedbackBuffer;
    if (!buffer || width >= ZOOM_MAX_SIDE || height >= ZOOM_MAX_SIDE) {
        FadeFrame(state, frame, pitch);
        return;
    }
    // Zooming in place would read pixels already overwritten.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(buffer + static_cast<intptr_t>(y) * width,
                    frame + static_cast<intptr_t>(y) * pitch, sizeof(uint32_t) * width);

    const uint8_t* table = state.FadeTable;
    const int32_t x0 = (width * 4096 / 21) / 2;
    int32_t sourceY = 98 * height;
    for (int32_t y = 0; y < height; ++y, sourceY += FeedbackStep) {
        const uint32_t* source = buffer + static_cast<intptr_t>((sourceY + 2048) >> 12) * width;
        uint32_t* row = frame + static_cast<intptr_t>(y) * pitch;
        int32_t sourceX = x0;
        for (int32_t x = 0; x < width; ++x, sourceX += FeedbackStep)
            row[x] = FadePixel(table, source[(sourceX + 2048) >> 12], row[x]);
    }
}
