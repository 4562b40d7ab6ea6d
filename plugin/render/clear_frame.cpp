#include <algorithm>
#include <cstddef>

#include "render/post_process.h"

void ClearFrame(const RenderState& state, const VisSettings& settings, uint32_t* frame,
                int32_t pitch) {
    if (!frame || !FrameHasPixels(state.FrameWidth, state.FrameHeight, pitch)) return;
    const uint32_t bg = static_cast<uint32_t>(settings.Osc_BG);
    const uint32_t pixel = ((bg & 0xFF) << 16) | (bg & 0xFF00) | ((bg >> 16) & 0xFF);
    const size_t words = static_cast<size_t>(pitch) * static_cast<size_t>(state.FrameHeight);
    std::fill(frame, frame + words, pixel);
}
