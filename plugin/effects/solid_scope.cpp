#include <algorithm>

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
            // The kept sample indices first, with no check per column.
            const int32_t kept = std::max(std::min(tables.sampleColumns - x0, n), 0);
            for (int32_t i = 0; i < kept; ++i) {
                const int32_t v = OffsetSample(samples[tables.sampleOfColumn[x0 + i]]);
                lo[i] = barLo[v];
                hi[i] = barHi[v];
            }
            for (int32_t i = kept; i < n; ++i) {
                const int32_t v = OffsetSample(samples[SampleOfColumn(tables, x0 + i)]);
                lo[i] = barLo[v];
                hi[i] = barHi[v];
            }
            AddColumnBars(ctx.frame, x0, lo, hi, n, colour);
        }
    }
}
