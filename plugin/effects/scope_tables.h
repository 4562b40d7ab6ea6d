// The scopes' geometry that follows from the frame's size alone, made when
// the size changes rather than on every call.
#pragma once
#include <cstdint>

#include "effects/layer_math.h"

enum { SCOPE_SAMPLES = 288 };  // samples a channel of Normal Scope draws

struct ScopeTables {
    bool made;
    float heightScale;       // the factors the tables were made for
    float samplesPerColumn;
    int32_t rows[OFFSET_SAMPLE_VALUES];  // ScaledSamples(heightScale)
    int32_t columns[SCOPE_SAMPLES];      // Normal Scope's column of sample i
};

// Makes the tables for these factors unless they are already the ones made.
void UpdateScopeTables(ScopeTables& tables, float heightScale, float samplesPerColumn);
