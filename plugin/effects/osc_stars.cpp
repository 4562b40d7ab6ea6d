#include <algorithm>
#include <cmath>

#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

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
            int32_t prevX = cx, prevY = cy;
            double along = 0.0, alongY = 0.0, scale = 1.0 / 1024;
            for (int j = 0; j < 32; ++j) {
                const double m = double(samples[32 * spoke + j]) * scale * radius;
                const int32_t x = Coord(int64_t(cx) + TruncCoord(along) - TruncCoord(m * sa));
                const int32_t y = Coord(int64_t(cy) + TruncCoord(m * ca) + TruncCoord(alongY));
                DrawThickLine(ctx.frame, x, y, prevX, prevY, colour);
                prevX = x;
                prevY = y;
                along += radius / 32.0 * ca;
                alongY += radius / 32.0 * sa;
                scale += 0.000213623046875;
            }
        }
    }
    for (int ch = 0; ch < 2; ++ch) {
        double a = state.angle[ch] + (ch == 0 ? -0.03 : 0.03);
        if (a >= 6.28318) a -= 6.28318;
        state.angle[ch] = a;
    }
}
