#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

void DrawSolidScope(const LayerContext& ctx, const int8_t* waveform, const int32_t colours[2]) {
    if (!ctx.frame.pixels || !waveform || ctx.frame.width <= 0 || ctx.frame.height <= 0) return;
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const int8_t* samples = waveform + ch * AUDIO_BLOCK_LENGTH;
        const int64_t half = int64_t(ch) * ctx.frame.height / 2;
        const int32_t base = Coord(TruncCoord(double(ctx.heightScale) * 128) + half);
        for (int32_t x = 0; x < ctx.frame.width; ++x) {
            const int32_t j = TruncIndex(double(x) * ctx.samplesPerColumn, 287);
            const int32_t y = Coord(half + TruncCoord(double(OffsetSample(samples[j])) * ctx.heightScale));
            DrawLine(ctx.frame, x, base, x, y, colour);
        }
    }
}
