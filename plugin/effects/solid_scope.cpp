#include "effects/column_bars.h"
#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"
#include "effects/scope_tables.h"

void DrawSolidScope(const LayerContext& ctx, const int8_t* waveform, const int32_t colours[2]) {
    if (!ctx.frame.pixels || !waveform || ctx.frame.width <= 0 || ctx.frame.height <= 0) return;
    int32_t lo[COLUMN_BATCH], hi[COLUMN_BATCH];
    ScopeTables own;
    const ScopeTables& tables = ScopeTablesFor(ctx, own);
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const int8_t* samples = waveform + ch * AUDIO_BLOCK_LENGTH;
        const int32_t *barLo = tables.barLo[ch], *barHi = tables.barHi[ch];
        // One line per column, from the base row to the sample: its clipped
        // rows come straight from the tables.
        for (int32_t x0 = 0; x0 < ctx.frame.width; x0 += COLUMN_BATCH) {
            const int32_t n = ctx.frame.width - x0 < COLUMN_BATCH ? ctx.frame.width - x0 : COLUMN_BATCH;
            int32_t yMin = INT32_MAX, yMax = 0;
            for (int32_t i = 0; i < n; ++i) {
                const int32_t v = OffsetSample(samples[SampleOfColumn(tables, x0 + i)]);
                lo[i] = barLo[v];
                hi[i] = barHi[v];
                yMin = lo[i] < yMin ? lo[i] : yMin;
                yMax = hi[i] > yMax ? hi[i] : yMax;
            }
            AddColumnBars(ctx.frame, x0, lo, hi, n, yMin, yMax, colour);
        }
    }
}
