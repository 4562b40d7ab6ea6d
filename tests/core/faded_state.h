// A render state of one frame size with its fade table built from a
// background (0x00BBGGRR) and a fade step.
#pragma once
#include <cstdint>

#include "render/post_process.h"

inline RenderState FadedState(int32_t width, int32_t height, int32_t background, int32_t step) {
    RenderState s = InitialRenderState();
    s.FrameWidth = width;
    s.FrameHeight = height;
    VisSettings v = DefaultSettings();
    v.Osc_BG = background;
    v.Osc_Fadeout = step;
    BuildFadeTable(s, v);
    return s;
}
