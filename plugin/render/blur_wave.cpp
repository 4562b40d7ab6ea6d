#include "render/blur_wave.h"

#include <cstring>

#include "render/blur_paths.h"

namespace {

int16_t Channel(uint32_t p, int c) { return static_cast<int16_t>((p >> (8 * c)) & 0xFF); }

void MakePlanes(const uint32_t* row, int32_t width, int32_t lanes,
                int16_t (*planes)[WAVE_PLANE]) {
    int16_t* const at[3] = {planes[0] + WAVE_PLANE_BEFORE, planes[1] + WAVE_PLANE_BEFORE,
                            planes[2] + WAVE_PLANE_BEFORE};
    if (lanes == WAVE_LANES_AVX2) MakeWavePlanesAvx2(row, width, at);
    else MakeWavePlanesSse2(row, width, at);
}

bool WaveFits(FrameView view, int32_t lanes) {
    // Narrow rows leave too few steps inside them; the lanes' reads before
    // and after a row stay inside the frame only with rows to spare.
    return BlurWaveEnabled() && view.pitch > view.width && view.width >= 32 &&
           view.width <= WAVE_MAX_WIDTH && view.height >= 2 + lanes;
}

}  // namespace

bool& BlurWaveEnabled() {
    static bool enabled = true;
    return enabled;
}

void BlurFrameWave(const RenderState& state, FrameView view, int32_t lanes) {
    if (!WaveFits(view, lanes)) {
        BlurFrameLanes(state, view, lanes);
        return;
    }
    BlurRowsLanes(state, view, lanes, 0, 1);
    // The row above each block and the row below it, one plane per channel.
    int16_t planes[2][3][WAVE_PLANE];
    std::memset(planes, 0, sizeof planes);
    const FadeRule& rule = state.fadeRule;
    WaveBlock blk;
    blk.pitch = view.pitch;
    blk.width = view.width;
    for (int c = 0; c < 3; ++c) {
        blk.up[c] = planes[0][c] + WAVE_PLANE_BEFORE;
        blk.down[c] = planes[1][c] + WAVE_PLANE_BEFORE;
        blk.top[c] = static_cast<int16_t>(8 * rule.background[c] + 7);
    }
    blk.towardBlack = rule.background[0] == 0 && rule.background[1] == 0 && rule.background[2] == 0;
    blk.step = static_cast<int16_t>(rule.step);
    const intptr_t p = view.pitch;
    int32_t y0 = 1;
    for (; y0 + lanes < view.height; y0 += lanes) {
        blk.rows = view.pixels + y0 * p;
        MakePlanes(blk.rows - p, view.width, lanes, planes[0]);
        MakePlanes(blk.rows + lanes * p, view.width, lanes, planes[1]);
        for (int32_t i = 0; i < lanes; ++i)
            for (int c = 0; c < 3; ++c) blk.left[c][i] = Channel(blk.rows[i * p - 1], c);
        if (lanes == WAVE_LANES_AVX2) BlurWaveAvx2(blk);
        else BlurWaveSse2(blk);
    }
    BlurRowsLanes(state, view, lanes, y0, view.height);
}
