// The decision logic and stage order of one render call, free of Windows.
#pragma once
#include <cstdint>

#include "effects/layers.h"
#include "render/render_state.h"
#include "settings/vis_settings.h"

enum RenderOutcome {
    RENDER_SKIPPED,     // the refresh divider held this call back
    RENDER_NULL_FRAME,  // no frame buffer, or no pixels in it: nothing drawn, nothing to present
    RENDER_DRAWN,       // frame post-processed and layers drawn: draw the time, present
};

// Steps 3 to 9 of a render call: ColorShift, peak levels, divider, null
// frame, post-processing, per-frame factors, the eight layers in order.
// FrameWidth/FrameHeight of the state give the frame size; a frame with no
// pixels (null, zero-sized, or pitch below the width) counts as null.
// layerContext, when given, receives what the layers were handed on a drawn
// call.
RenderOutcome RenderFrame(RenderState& state, const VisSettings& settings,
                          const uint8_t* spectrum, const int8_t* waveform,
                          uint32_t* frame, int32_t pitch,
                          LayerContext* layerContext = nullptr);
