#include "render/render_pass.h"

// Placeholder until the render pass is built.
RenderOutcome RenderFrame(RenderState&, const VisSettings&, const uint8_t*, const int8_t*,
                          uint32_t* frame, int32_t) {
    return frame ? RENDER_DRAWN : RENDER_NULL_FRAME;
}
