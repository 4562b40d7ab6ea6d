#pragma once
#include <cstdint>

#include "render/render_state.h"

void BuildLevelTable(RenderState& state);
// spectrum: 1152 raw bytes; falloff: Sa_Falloff.
void UpdatePeakLevels(RenderState& state, const uint8_t* spectrum, int32_t falloff);
int32_t FalloffStep(int32_t saFalloff);
