#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

void DrawSolidAnalyzer(const LayerContext& ctx, const uint8_t* peakLevels, const int32_t colours[2]) {
    if (!ctx.frame.pixels || !peakLevels || ctx.frame.width <= 0 || ctx.frame.height <= 0) return;
    const int32_t mid = ctx.frame.height / 2;
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const uint8_t* levels = peakLevels + ch * AUDIO_BLOCK_LENGTH;
        const float binsPerColumn = ctx.samplesPerColumn * 0.8;
        float k = ctx.heightScale;
        for (int32_t x = 0; x < ctx.frame.width; ++x) {
            const int32_t b = TruncIndex(double(x) * binsPerColumn, 575);
            const int64_t h = TruncCoord(double(levels[b]) * k);
            // Channel 0 rises from the middle row, channel 1 hangs from it.
            const int32_t end = Coord(ch == 0 ? int64_t(mid) - h - 1 : int64_t(mid) + h + 1);
            DrawLine(ctx.frame, x, mid, x, end, colour);
            k = k + 0.002;
        }
    }
}
