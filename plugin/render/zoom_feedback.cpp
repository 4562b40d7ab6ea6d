#include <cstring>

#include "render/post_process.h"

// Beyond this size the 12-bit fixed-point positions would overflow 32 bits.
enum { ZOOM_MAX_SIDE = 1 << 19 };

void ZoomFeedback(const RenderState& state, FrameView view) {
    if (!FrameHasPixels(view)) return;
    uint32_t* const frame = view.pixels;
    const int32_t pitch = view.pitch, width = view.width, height = view.height;
    uint32_t* buffer = state.FeedbackBuffer;
    // The buffer is made for the state's frame size; any other frame would
    // be read past its end.
    const bool bufferFits = width == state.FrameWidth && height == state.FrameHeight;
    if (!buffer || !bufferFits || width >= ZOOM_MAX_SIDE || height >= ZOOM_MAX_SIDE) {
        FadeFrame(state, view);
        return;
    }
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
