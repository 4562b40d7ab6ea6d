#include "render/render_state.h"

RenderState InitialRenderState() {
    RenderState s{};
    s.FrameWidth = 262;
    s.FrameHeight = 95;
    s.bassSpin = InitialBassSpinState();
    s.stars = InitialStarsState();
    s.radar = InitialRadarState();
    return s;
}
