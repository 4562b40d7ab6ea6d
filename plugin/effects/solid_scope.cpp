#include "effects/column_bars.h"
#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"
#include "effects/scope_tables.h"

void DrawSolidScope(const LayerContext& ctx, const int8_t* waveform, const int32_t colours[2]) {
    if (!ctx.frame.pixels || !waveform || ctx.frame.width <= 0 || ctx.frame.height <= 0) return;
    int32_t from[COLUMN_BATCH], to[COLUMN_BATCH];
    ScopeTables own;
    const ScopeTables& tables = ScopeTablesFor(ctx, own);
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const int8_t* samples = waveform + ch * AUDIO_BLOCK_LENGTH;
        const int32_t* rows = tables.rows[ch];
        // One line per column, from the base row to the sample.
        for (int32_t x0 = 0; x0 < ctx.frame.width; x0 += COLUMN_BATCH) {
            const int32_t n = ctx.frame.width - x0 < COLUMN_BATCH ? ctx.frame.width - x0 : COLUMN_BATCH;
            for (int32_t i = 0; i < n; ++i) {
                from[i] = tables.base[ch];
                to[i] = rows[OffsetSample(samples[SampleOfColumn(tables, x0 + i)])];
            }
            DrawColumnLines(ctx.frame, x0, from, to, n, colour);
        }
    }
}
