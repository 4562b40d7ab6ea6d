#pragma once
#include <cstdint>

// A frame in memory: pixel (x, y) is pixels[y * pitch + x], 0x00RRGGBB.
struct FrameView {
    uint32_t* pixels;
    int pitch;
    int width;
    int height;
};
