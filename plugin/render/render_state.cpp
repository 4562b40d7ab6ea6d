/*
 * Sets up the starting render state and checks the live FadeTable against the copy saved in
 * fadeRule.
 */
#include "render/render_state.h"

#include <cstring>

RenderState InitialRenderState() {
    // Zeroes everything first, so the buffer pointers start null and fadeRule.built false.
    RenderState s{};
    s.FrameWidth = 262;
    s.FrameHeight = 95;
    s.bassSpin = InitialBassSpinState();
    s.stars = InitialStarsState();
    s.radar = InitialRadarState();
    return s;
}

bool FadeTableFollowsRule(const RenderState& state) {
    return state.fadeRule.built &&
           std::memcmp(state.FadeTable, state.fadeRule.table, FADE_TABLE_SIZE) == 0;
}
