// DrawLine, DrawThickLine and DrawGradientLine: one Bresenham walk
// (effects/line_walk.h), three pixel groups, and the plain path of it.
#include "effects/line_walk.h"

#include "effects/line_paths.h"
#include "effects/pixel_runs.h"
#include "effects/primitives.h"
#include "render/simd_path.h"

namespace {

struct ScalarPixels {
    static void Add(uint32_t* p, uint32_t colour) { *p = SaturatingAdd(*p, colour); }
    static void Run(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour) {
        AddRunScalar(p, n, stride, colour);
    }
};

using line_walk::LINE_GRADIENT;
using line_walk::LINE_PLAIN;
using line_walk::LINE_THICK;

}  // namespace

void DrawLineScalar(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    line_walk::Walk<ScalarPixels, LINE_PLAIN>(frame, x1, y1, x2, y2, colour, nullptr);
}

void DrawThickLineScalar(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         uint32_t colour) {
    line_walk::Walk<ScalarPixels, LINE_THICK>(frame, x1, y1, x2, y2, colour, nullptr);
}

void DrawGradientLineScalar(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            uint32_t colour, const uint8_t* intensityTable) {
    if (!intensityTable) return;
    line_walk::Walk<ScalarPixels, LINE_GRADIENT>(frame, x1, y1, x2, y2, colour, intensityTable);
}

void DrawLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    if (ActiveSimdPath() == SIMD_SCALAR) DrawLineScalar(frame, x1, y1, x2, y2, colour);
    else DrawLineSse2(frame, x1, y1, x2, y2, colour);
}

void DrawThickLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   uint32_t colour) {
    if (ActiveSimdPath() == SIMD_SCALAR) DrawThickLineScalar(frame, x1, y1, x2, y2, colour);
    else DrawThickLineSse2(frame, x1, y1, x2, y2, colour);
}

void DrawGradientLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      uint32_t colour, const uint8_t* intensityTable) {
    if (ActiveSimdPath() == SIMD_SCALAR) DrawGradientLineScalar(frame, x1, y1, x2, y2, colour, intensityTable);
    else DrawGradientLineSse2(frame, x1, y1, x2, y2, colour, intensityTable);
}
