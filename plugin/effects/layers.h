// The eight graphic layers. Each draws channel 0 in colours[0] and channel 1
// in colours[1] (settings colours 0x00BBGGRR), only through the primitives.
#pragma once
#include <cstdint>

#include "effects/effect_state.h"
#include "host/audio_block.h"
#include "render/frame_view.h"

struct ScopeTables;

// Per-call values the render pass hands to every layer.
struct LayerContext {
    FrameView frame;  // FrameWidth x FrameHeight
    int32_t colorShift;
    float samplesPerColumn;  // 288 / FrameWidth
    float heightScale;       // FrameHeight / 512
    // Kept by the pass between calls; a layer makes its own when these are
    // missing or were made for other factors.
    const ScopeTables* scopeTables = nullptr;
};

// The context's scope tables, or `own` made for its factors.
const ScopeTables& ScopeTablesFor(const LayerContext& ctx, ScopeTables& own);

// waveform: 2 x AUDIO_BLOCK_LENGTH signed samples; peakLevels: as many levels.
void DrawBassSpin(const LayerContext& ctx, const uint8_t* peakLevels,
                  const int32_t colours[2], int32_t bsMode, BassSpinState& state);
void DrawOscStars(const LayerContext& ctx, const int8_t* waveform,
                  const int32_t colours[2], StarsState& state);
void DrawSolidScope(const LayerContext& ctx, const int8_t* waveform, const int32_t colours[2]);
void DrawNormalScope(const LayerContext& ctx, const int8_t* waveform, const int32_t colours[2]);
void DrawSolidAnalyzer(const LayerContext& ctx, const uint8_t* peakLevels, const int32_t colours[2]);
void DrawLineAnalyzer(const LayerContext& ctx, const uint8_t* peakLevels, const int32_t colours[2]);
void DrawFlowerScope(const LayerContext& ctx, const int8_t* waveform,
                     const int32_t colours[2], int32_t flowComplex);
void DrawSpectrumRadar(const LayerContext& ctx, const uint8_t* peakLevels,
                       const int32_t colours[2], RadarState& state);

// Bass strength 0..255 of one channel from its levels 0..5.
int32_t BassLevel(const uint8_t* channelLevels);
