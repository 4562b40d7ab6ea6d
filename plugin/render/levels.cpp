/*
 * Turns spectrum bytes into levels on a logarithmic scale and keeps peaks that fall toward them.
 * UpdatePeakLevels reads LevelTable, so BuildLevelTable has to run first. A peak rises to a higher
 * level at once and otherwise drops by one step per call.
 */
#include "render/levels.h"

#include <cmath>

#include "render/levels_paths.h"
#include "render/simd_path.h"

void BuildLevelTable(RenderState& state) {
    const double scale = 255.0 / std::log(40.0);
    // A running sum, not 0.95 + i * step: the table is defined by this walk.
    double x = 0.95;
    for (int i = 0; i < 256; ++i) {
        int entry = static_cast<int>(std::log(x) * scale);
        // log(0.95) is negative: entry 0 comes out as -3 and is held at 0.
        if (entry < 0) entry = 0;
        if (entry > 255) entry = 255;
        state.LevelTable[i] = static_cast<uint8_t>(entry);
        x += 0.1525390625;
    }
}

int32_t FalloffStep(int32_t saFalloff) {
    if (saFalloff == 0) return 100;
    if (saFalloff == 2) return 8;
    return 25;  // Medium, and whatever a hand-edited file holds
}

void FallPeakLevelsScalar(uint8_t* peaks, const uint8_t* spectrum, const uint8_t* levelTable,
                          int count, int step) {
    for (int i = 0; i < count; ++i) {
        const int level = levelTable[spectrum[i]];
        // Signed, so peak 10 less step 25 is -15 and the level wins, with no wrap to 241.
        const int fallen = peaks[i] - step;
        peaks[i] = static_cast<uint8_t>(level > fallen ? level : fallen);
    }
}

void UpdatePeakLevels(RenderState& state, const uint8_t* spectrum, int32_t falloff) {
    static const uint8_t silence[PEAK_LEVEL_COUNT] = {};
    if (!spectrum) spectrum = silence;
    const int step = FalloffStep(falloff);
    if (ActiveSimdPath() == SIMD_SCALAR)
        FallPeakLevelsScalar(state.PeakLevels, spectrum, state.LevelTable, PEAK_LEVEL_COUNT, step);
    else
        FallPeakLevelsSse2(state.PeakLevels, spectrum, state.LevelTable, PEAK_LEVEL_COUNT, step);
}
