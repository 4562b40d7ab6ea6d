/*
 * Fills a frame with the background setting, swapping its red and blue bytes: 0x00112233 becomes
 * 0x00332211.
 */
#include <algorithm>
#include <cstddef>

#include "render/post_process.h"

void ClearFrame(const RenderState&, const VisSettings& settings, FrameView frame) {
    if (!FrameHasPixels(frame)) return;
    const uint32_t bg = static_cast<uint32_t>(settings.Osc_BG);
    const uint32_t pixel = ((bg & 0xFF) << 16) | (bg & 0xFF00) | ((bg >> 16) & 0xFF);
    // Counts row padding too: pitch, not width.
    const size_t words = static_cast<size_t>(frame.pitch) * static_cast<size_t>(frame.height);
    std::fill(frame.pixels, frame.pixels + words, pixel);
}
