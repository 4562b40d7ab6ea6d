#include "render/levels.h"

// Placeholder until the level table is built.
void BuildLevelTable(RenderState&) {}
void UpdatePeakLevels(RenderState&, const uint8_t*, int32_t) {}
int32_t FalloffStep(int32_t) { return 25; }
