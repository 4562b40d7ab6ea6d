// The scopes' geometry that follows from the frame's size alone, made when
// the size changes rather than on every call.
#pragma once
#include <cstdint>

#include "effects/layer_math.h"

enum {
    SCOPE_SAMPLES = 288,        // samples a channel of Normal Scope draws
    SCOPE_TABLE_COLUMNS = 2048  // Solid Scope's columns with a kept sample index
};

struct ScopeTables {
    bool made;
    // What the tables were made for.
    float heightScale, samplesPerColumn;
    int32_t height;
    int32_t sampleColumns;  // entries of sampleOfColumn made: the frame's width, at most all
    // Per channel: the row of each offset sample in that channel's half,
    // and the row of the centre line.
    int32_t rows[2][OFFSET_SAMPLE_VALUES];
    int32_t base[2];
    // Solid Scope's column of each offset sample, clipped as DrawLine clips
    // it: rows [barLo, barHi) on the frame; an empty one holds the clipped
    // centre row twice, so it stretches no row range.
    int32_t barLo[2][OFFSET_SAMPLE_VALUES], barHi[2][OFFSET_SAMPLE_VALUES];
    int32_t columns[SCOPE_SAMPLES];  // Normal Scope's column of sample i
    uint16_t sampleOfColumn[SCOPE_TABLE_COLUMNS];  // Solid Scope's sample of column x
};

// Makes the tables for a frame of this height and width and these factors
// unless they are already the ones made.
void UpdateScopeTables(ScopeTables& tables, float heightScale, float samplesPerColumn,
                       int32_t height, int32_t width);

// Solid Scope's sample of column x (at least 0).
inline int32_t SampleOfColumn(const ScopeTables& tables, int32_t x) {
    if (x < tables.sampleColumns) return tables.sampleOfColumn[x];
    return TruncIndex(double(x) * tables.samplesPerColumn, 287);
}
