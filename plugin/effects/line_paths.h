// The lines on each instruction-set path; DrawLine and its kin choose one
// per call. The plain ones are the reference the others are tested against.
#pragma once
#include <cstdint>

#include "render/frame_view.h"

struct LinePath {
    void (*line)(FrameView, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    void (*thickLine)(FrameView, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    void (*gradientLine)(FrameView, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                         const uint8_t* intensityTable);
    void (*polyline)(FrameView, const int32_t* points, int32_t count, uint32_t colour);
    void (*thickPolyline)(FrameView, const int32_t* points, int32_t count, uint32_t colour);
};

const LinePath& ScalarLines();
const LinePath& Sse2Lines();
const LinePath& Avx2Lines();
