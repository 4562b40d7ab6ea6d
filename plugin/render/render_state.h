// The render side's persistent data: one static instance in the plug-in,
// fresh ones in tests and benchmarks.
#pragma once
#include <cstdint>

#include "effects/effect_state.h"
#include "effects/scope_tables.h"
#include "host/audio_block.h"

struct ZoomPlan;

enum { PEAK_LEVEL_COUNT = AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH, FADE_TABLE_SIZE = 768 };

// What BuildFadeTable made the FadeTable from: entry j of a channel is then
// median(j - step, background, j + step), one step of fading in saturating
// byte arithmetic. A table written any other way no longer follows it, so
// the fast paths check before they rely on it.
struct FadeRule {
    bool built;             // false until BuildFadeTable ran
    int32_t step;           // 0 to 255
    uint8_t background[3];  // blue, green, red
    uint8_t table[FADE_TABLE_SIZE];     // the FadeTable as it was built
};

struct RenderState {
    uint8_t LevelTable[256];
    uint8_t PeakLevels[PEAK_LEVEL_COUNT];
    uint8_t FadeTable[FADE_TABLE_SIZE];  // blue 0..255, green 256..511, red 512..767
    FadeRule fadeRule;
    int32_t RefreshCounter;
    uint32_t* FeedbackBuffer;  // FrameWidth x FrameHeight, packed; owned by the layout
    ZoomPlan* zoomPlan;        // made and freed with FeedbackBuffer; null: zoom pixel by pixel
    int32_t TextHeight;
    int32_t FrameWidth;
    int32_t FrameHeight;
    BassSpinState bassSpin;
    StarsState stars;
    RadarState radar;
    ScopeTables scopeTables;  // for the last frame size drawn
};

// True while the FadeTable is still the one BuildFadeTable made from
// fadeRule, so a stage may fade by arithmetic instead of looking it up.
bool FadeTableFollowsRule(const RenderState& state);

// The state as it is when the library is loaded.
RenderState InitialRenderState();
