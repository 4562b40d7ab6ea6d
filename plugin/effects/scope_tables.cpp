#include "effects/scope_tables.h"

#include "effects/layers.h"

void UpdateScopeTables(ScopeTables& tables, float heightScale, float samplesPerColumn) {
    if (tables.made && tables.heightScale == heightScale &&
        tables.samplesPerColumn == samplesPerColumn)
        return;
    ScaledSamples(heightScale, tables.rows);
    const float xs = 1.0 / static_cast<double>(samplesPerColumn);
    for (int i = 0; i < SCOPE_SAMPLES; ++i) tables.columns[i] = Coord(TruncCoord(double(i) * xs));
    tables.heightScale = heightScale;
    tables.samplesPerColumn = samplesPerColumn;
    tables.made = true;
}

const ScopeTables& ScopeTablesFor(const LayerContext& ctx, ScopeTables& own) {
    const ScopeTables* kept = ctx.scopeTables;
    if (kept && kept->made && kept->heightScale == ctx.heightScale &&
        kept->samplesPerColumn == ctx.samplesPerColumn)
        return *kept;
    own.made = false;
    UpdateScopeTables(own, ctx.heightScale, ctx.samplesPerColumn);
    return own;
}
