#include "render/fade_pixel.h"
#include "render/post_process.h"

void FadeFrame(const RenderState& state, uint32_t* frame, int32_t pitch) {
    const int32_t width = state.FrameWidth, height = state.FrameHeight;
    if (!frame || !FrameHasPixels(width, height, pitch)) return;
    const uint8_t* table = state.FadeTable;
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = frame + static_cast<intptr_t>(y) * pitch;
        for (int32_t x = 0; x < width; ++x) row[x] = FadePixel(table, row[x], row[x]);
    }
}
