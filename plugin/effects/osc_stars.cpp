#include <algorithm>
#include <cmath>

#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

namespace {
enum { SPOKE_POINTS = 32 };
}

void DrawOscStars(const LayerContext& ctx, const int8_t* waveform, const int32_t colours[2],
                  StarsState& state) {
    if (!waveform) return;
    // An empty frame draws nothing (the primitives clip), but the star still turns.
    const int32_t w = ctx.frame.width, h = ctx.frame.height;
    const int32_t cx = w / 2, cy = h / 2;
    const int32_t radius = std::min(w / 2, h / 2);
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const int8_t* samples = waveform + ch * AUDIO_BLOCK_LENGTH;
        for (int spoke = 0; spoke < 5; ++spoke) {
            const double a = state.angle[ch] + spoke * 1.256636;
            const double sa = std::sin(a), ca = std::cos(a);
            // Each line runs from a point back to the one before it, the
            // first back to the centre. Stored from the last point to the
            // centre, the polyline draws those same lines (in the other
            // order, which saturating adds do not see).
            int32_t points[2 * (SPOKE_POINTS + 1)];
            points[2 * SPOKE_POINTS] = cx;
            points[2 * SPOKE_POINTS + 1] = cy;
            double along = 0.0, alongY = 0.0, scale = 1.0 / 1024;
            for (int j = 0; j < SPOKE_POINTS; ++j) {
                const double m = double(samples[SPOKE_POINTS * spoke + j]) * scale * radius;
                int32_t* point = points + 2 * (SPOKE_POINTS - 1 - j);
                point[0] = Coord(int64_t(cx) + TruncCoord(along) - TruncCoord(m * sa));
                point[1] = Coord(int64_t(cy) + TruncCoord(m * ca) + TruncCoord(alongY));
                along += radius / 32.0 * ca;
                alongY += radius / 32.0 * sa;
                scale += 0.000213623046875;
            }
            DrawThickPolyline(ctx.frame, points, SPOKE_POINTS + 1, colour);
        }
    }
    for (int ch = 0; ch < 2; ++ch) {
        double a = state.angle[ch] + (ch == 0 ? -0.03 : 0.03);
        if (a >= 6.28318) a -= 6.28318;
        state.angle[ch] = a;
    }
}
