#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

namespace {
enum { ANALYZER_POINTS = 200 };
}

void DrawLineAnalyzer(const LayerContext& ctx, const uint8_t* peakLevels, const int32_t colours[2]) {
    if (!ctx.frame.pixels || !peakLevels || ctx.frame.width <= 0 || ctx.frame.height <= 0) return;
    const int32_t mid = ctx.frame.height / 2;
    const float xs = 1.44 / static_cast<double>(ctx.samplesPerColumn);
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const uint8_t* levels = peakLevels + ch * AUDIO_BLOCK_LENGTH;
        const int64_t sign = ch == 0 ? -1 : 1;  // channel 0 upward, channel 1 downward
        float k = ctx.heightScale;
        int32_t points[2 * ANALYZER_POINTS];
        points[0] = 0;
        points[1] = Coord(mid + sign * TruncCoord(double(levels[0]) * ctx.heightScale));
        for (int i = 1; i < ANALYZER_POINTS; ++i) {
            points[2 * i] = Coord(TruncCoord(double(i) * xs));
            points[2 * i + 1] = Coord(mid + sign * TruncCoord(double(levels[i]) * k));
            k = k + 0.002;
        }
        DrawPolyline(ctx.frame, points, ANALYZER_POINTS, colour);
    }
}
