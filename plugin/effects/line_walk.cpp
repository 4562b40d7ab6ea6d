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
    static uint32_t Sum(uint32_t pixel, uint32_t colour) { return SaturatingAdd(pixel, colour); }
    // Two pixels side by side in a row.
    struct Pair {
        uint32_t left, right;
    };
    static Pair PairOf(uint32_t colour) { return Pair{colour, colour}; }
    static Pair ReadPair(const uint32_t* p) { return Pair{p[0], p[1]}; }
    static void WritePairSum(uint32_t* p, const Pair& pixels, const Pair& colours) {
        p[0] = SaturatingAdd(pixels.left, colours.left);
        p[1] = SaturatingAdd(pixels.right, colours.right);
    }
    static void Run(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour) {
        AddRunScalar(p, n, stride, colour);
    }
};

const LinePath& ActiveLines() {
    switch (ActiveSimdPath()) {
    case SIMD_AVX2: return Avx2Lines();
    case SIMD_SSE2: return Sse2Lines();
    default: return ScalarLines();
    }
}

}  // namespace

const LinePath& ScalarLines() {
    static constexpr LinePath lines = line_walk::MakeLinePath<ScalarPixels>();
    return lines;
}

void DrawLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    ActiveLines().line(frame, x1, y1, x2, y2, colour);
}

void DrawThickLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   uint32_t colour) {
    ActiveLines().thickLine(frame, x1, y1, x2, y2, colour);
}

void DrawGradientLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      uint32_t colour, const uint8_t* intensityTable) {
    ActiveLines().gradientLine(frame, x1, y1, x2, y2, colour, intensityTable);
}

void DrawPolyline(FrameView frame, const int32_t* points, int32_t count, uint32_t colour) {
    ActiveLines().polyline(frame, points, count, colour);
}

void DrawThickPolyline(FrameView frame, const int32_t* points, int32_t count, uint32_t colour) {
    ActiveLines().thickPolyline(frame, points, count, colour);
}
