#include <algorithm>
#include <cmath>

#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

namespace {
// The most points a flower has, at complexity 1.
enum { FLOWER_POINTS = AUDIO_BLOCK_LENGTH / 4 };
}

void DrawFlowerScope(const LayerContext& ctx, const int8_t* waveform, const int32_t colours[2],
                     int32_t flowComplex) {
    if (!ctx.frame.pixels || !waveform || ctx.frame.width <= 0 || ctx.frame.height <= 0) return;
    // Outside 1..72 fewer than two points remain (or the count would divide
    // by zero): nothing to draw.
    if (flowComplex < 1 || flowComplex > 72) return;
    const double pointCount = double(AUDIO_BLOCK_LENGTH) / (4.0 * flowComplex);
    const int n = static_cast<int>(pointCount);
    const double step = 6.283185307178 / (pointCount - 1);
    const int32_t w = ctx.frame.width, h = ctx.frame.height;
    const int32_t radius = std::min(w / 4, h / 2);
    // Both channels turn through the same angles: their sines and cosines
    // are worked out once.
    double cosines[FLOWER_POINTS], sines[FLOWER_POINTS];
    double theta = step;
    for (int k = 1; k < n; ++k) {
        cosines[k] = std::cos(theta);
        sines[k] = std::sin(theta);
        theta += step;
    }
    int32_t points[2 * FLOWER_POINTS];
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const int8_t* samples = waveform + ch * AUDIO_BLOCK_LENGTH;
        const int64_t cx = ch == 0 ? int64_t(w / 2) - radius : int64_t(w / 2) + radius;
        points[0] = Coord(cx + TruncCoord(double(samples[0]) * radius / 90));
        points[1] = h / 2;
        for (int k = 1; k < n; ++k) {
            const double r = double(samples[k]) * radius / 90;
            points[2 * k] = Coord(cx + TruncCoord(r * cosines[k]));
            points[2 * k + 1] = Coord(TruncCoord(h / 2 + r * sines[k]));
        }
        DrawThickPolyline(ctx.frame, points, n, colour);
    }
}
