#include <algorithm>
#include <cmath>

#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

void DrawSpectrumRadar(const LayerContext& ctx, const uint8_t* peakLevels, const int32_t colours[2],
                       RadarState& state) {
    if (!peakLevels) return;
    // An empty frame draws nothing (the primitives clip), but the radar still turns.
    const int32_t w = ctx.frame.width, h = ctx.frame.height;
    const int32_t radius = std::min(w / 4, h / 2);
    const int32_t cy = h / 2;
    for (int ch = 0; ch < 2; ++ch) {
        // The radar dims through its table, so it always starts at full strength.
        const uint32_t colour = ToPixel(colours[ch], 0);
        const uint8_t* levels = peakLevels + ch * AUDIO_BLOCK_LENGTH;
        uint8_t table[64];
        for (int i = 0; i < 64; ++i)
            table[i] = static_cast<uint8_t>(std::min(255, levels[2 * i] + levels[2 * i + 1] + 64));
        const int32_t cx = Coord(ch == 0 ? int64_t(w / 2) - radius : int64_t(w / 2) + radius);
        const double a = state.angle[ch];
        const int32_t x1 = Coord(TruncCoord(cx + radius * std::cos(a)));
        const int32_t y1 = Coord(TruncCoord(cy + radius * std::sin(a)));
        DrawGradientLine(ctx.frame, cx, cy, x1, y1, colour, table);
        const int32_t x2 = Coord(TruncCoord(cx - radius * std::cos(a)));
        const int32_t y2 = Coord(TruncCoord(cy - radius * std::sin(a)));
        DrawGradientLine(ctx.frame, cx, cy, x2, y2, colour, table);
        state.angle[ch] = a + (ch == 0 ? 0.052359833333333335 : -0.052359833333333335);
    }
}
