#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"
#include "effects/scope_tables.h"

void DrawNormalScope(const LayerContext& ctx, const int8_t* waveform, const int32_t colours[2]) {
    if (!ctx.frame.pixels || !waveform || ctx.frame.width <= 0 || ctx.frame.height <= 0) return;
    ScopeTables own;
    const ScopeTables& tables = ScopeTablesFor(ctx, own);
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const int8_t* samples = waveform + ch * AUDIO_BLOCK_LENGTH;
        const int32_t* rows = tables.rows[ch];
        // From the base at the left edge through every sample in turn.
        int32_t points[2 * (SCOPE_SAMPLES + 1)];
        points[0] = 0;
        points[1] = tables.base[ch];
        for (int i = 0; i < SCOPE_SAMPLES; ++i) {
            points[2 * i + 2] = tables.columns[i];
            points[2 * i + 3] = rows[OffsetSample(samples[i])];
        }
        DrawThickPolyline(ctx.frame, points, SCOPE_SAMPLES + 1, colour);
    }
}
