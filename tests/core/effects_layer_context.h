// The per-frame values the render pass hands to a layer, for a test frame.
#pragma once
#include "effects/layers.h"
#include "effects_test_frame.h"

inline LayerContext ContextFor(EffectsTestFrame& f, int32_t colorShift = 1) {
    LayerContext ctx;
    ctx.frame = f.view();
    ctx.colorShift = colorShift;
    ctx.samplesPerColumn = static_cast<float>(288.0 / f.width);
    ctx.heightScale = static_cast<float>(f.height * (1.0 / 512));
    return ctx;
}
