/*
 * Moves a frame to the display one row at a time, since the two row strides may differ, swapping
 * red and blue on the way when asked.
 */
#include "surface/display_copy.h"

#include <cstddef>
#include <cstring>

void CopyFrameToDisplay(uint32_t* target, int32_t targetPitch, const uint32_t* frame,
                        int32_t width, int32_t height, bool swapRedBlue) {
    if (!target || !frame || width <= 0 || height <= 0) return;
    for (int32_t y = 0; y < height; y++) {
        if (swapRedBlue) {
            for (int32_t x = 0; x < width; x++) {
                const uint32_t p = frame[x];
                // Green and the top byte stay put: 0x00112233 becomes 0x00332211.
                target[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
            }
        } else {
            std::memcpy(target, frame, size_t(width) * 4);
        }
        frame += width;
        target += ptrdiff_t(targetPitch);
    }
}
