#include "effects/scope_tables.h"

#include <algorithm>

#include "effects/layers.h"

namespace {

bool MadeFor(const ScopeTables& tables, float heightScale, float samplesPerColumn, int32_t height) {
    return tables.made && tables.heightScale == heightScale &&
           tables.samplesPerColumn == samplesPerColumn && tables.height == height;
}

}  // namespace

void UpdateScopeTables(ScopeTables& tables, float heightScale, float samplesPerColumn,
                       int32_t height, int32_t width) {
    const int32_t sampleColumns = width < 0 ? 0 : width < SCOPE_TABLE_COLUMNS ? width : SCOPE_TABLE_COLUMNS;
    if (MadeFor(tables, heightScale, samplesPerColumn, height) && tables.sampleColumns == sampleColumns)
        return;
    int32_t scaled[OFFSET_SAMPLE_VALUES];
    ScaledSamples(heightScale, scaled);
    const int64_t centre = TruncCoord(double(heightScale) * 128);
    for (int ch = 0; ch < 2; ++ch) {
        const int64_t half = int64_t(ch) * height / 2;
        for (int v = 0; v < OFFSET_SAMPLE_VALUES; ++v) tables.rows[ch][v] = Coord(half + scaled[v]);
        tables.base[ch] = Coord(centre + half);
        const int32_t base = tables.base[ch];
        const int32_t lastRow = height > 0 ? height - 1 : 0;
        const int32_t empty = base < 0 ? 0 : base > lastRow ? lastRow : base;
        for (int v = 0; v < OFFSET_SAMPLE_VALUES; ++v) {
            const int32_t row = tables.rows[ch][v];
            const int32_t lo = std::max(std::min(base, row), 0), hi = std::min(std::max(base, row), lastRow);
            tables.barLo[ch][v] = lo < hi ? lo : empty;
            tables.barHi[ch][v] = lo < hi ? hi : empty;
        }
    }
    const float xs = 1.0 / static_cast<double>(samplesPerColumn);
    for (int i = 0; i < SCOPE_SAMPLES; ++i) tables.columns[i] = Coord(TruncCoord(double(i) * xs));
    for (int32_t x = 0; x < sampleColumns; ++x)
        tables.sampleOfColumn[x] = uint16_t(TruncIndex(double(x) * samplesPerColumn, 287));
    tables.sampleColumns = sampleColumns;
    tables.heightScale = heightScale;
    tables.samplesPerColumn = samplesPerColumn;
    tables.height = height;
    tables.made = true;
}

const ScopeTables& ScopeTablesFor(const LayerContext& ctx, ScopeTables& own) {
    const ScopeTables* kept = ctx.scopeTables;
    // Kept tables with fewer sample indices than the frame has columns are
    // still right: SampleOfColumn works out the rest.
    if (kept && MadeFor(*kept, ctx.heightScale, ctx.samplesPerColumn, ctx.frame.height)) return *kept;
    own.made = false;
    UpdateScopeTables(own, ctx.heightScale, ctx.samplesPerColumn, ctx.frame.height, ctx.frame.width);
    return own;
}
