#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

void DrawNormalScope(const LayerContext& ctx, const int8_t* waveform, const int32_t colours[2]) {
    if (!ctx.frame.pixels || !waveform || ctx.frame.width <= 0 || ctx.frame.height <= 0) return;
    const float xs = 1.0 / static_cast<double>(ctx.samplesPerColumn);
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const int8_t* samples = waveform + ch * AUDIO_BLOCK_LENGTH;
        const int64_t half = int64_t(ch) * ctx.frame.height / 2;
        const int32_t base = Coord(TruncCoord(double(ctx.heightScale) * 128) + half);
        int32_t px = 0, py = base;
        for (int i = 0; i < 288; ++i) {
            const int32_t x = Coord(TruncCoord(double(i) * xs));
            const int32_t y = Coord(half + TruncCoord(double(OffsetSample(samples[i])) * ctx.heightScale));
            DrawThickLine(ctx.frame, px, py, x, y, colour);
            px = x;
            py = y;
        }
    }
}
