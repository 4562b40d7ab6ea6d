#include "effects/column_bars.h"
#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

void DrawSolidAnalyzer(const LayerContext& ctx, const uint8_t* peakLevels, const int32_t colours[2]) {
    if (!ctx.frame.pixels || !peakLevels || ctx.frame.width <= 0 || ctx.frame.height <= 0) return;
    const int32_t mid = ctx.frame.height / 2;
    int32_t from[COLUMN_BATCH], to[COLUMN_BATCH];
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const uint8_t* levels = peakLevels + ch * AUDIO_BLOCK_LENGTH;
        const float binsPerColumn = ctx.samplesPerColumn * 0.8;
        float k = ctx.heightScale;
        // One bar per column from the middle row.
        for (int32_t x0 = 0; x0 < ctx.frame.width; x0 += COLUMN_BATCH) {
            const int32_t n = ctx.frame.width - x0 < COLUMN_BATCH ? ctx.frame.width - x0 : COLUMN_BATCH;
            for (int32_t i = 0; i < n; ++i) {
                const int32_t b = TruncIndex(double(x0 + i) * binsPerColumn, AUDIO_BLOCK_LENGTH - 1);
                const int64_t h = TruncCoord(double(levels[b]) * k);
                // Channel 0 rises from the middle row, channel 1 hangs from it.
                from[i] = mid;
                to[i] = Coord(ch == 0 ? int64_t(mid) - h - 1 : int64_t(mid) + h + 1);
                k = k + 0.002;
            }
            DrawColumnLines(ctx.frame, x0, from, to, n, colour);
        }
    }
}
