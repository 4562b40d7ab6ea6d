// The render pass driven offline: one RenderFrame call per video frame on a
// frame of our own, as the plug-in drives it per player call.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio_analysis.h"
#include "options.h"
#include "render/frame_view.h"
#include "render/render_pass.h"
#include "render/render_state.h"
#include "render/zoom_plan.h"
#include "settings/vis_settings.h"

struct OfflineRenderer {
    RenderState state;
    VisSettings settings;
    int32_t pitch = 0;               // width rounded up to a multiple of 4
    std::vector<uint32_t> pixels;    // pitch x height, kept from frame to frame
    std::vector<uint32_t> feedback;  // width x height, for blitter feedback
    std::unique_ptr<ZoomPlan, void (*)(ZoomPlan*)> zoomPlan{nullptr, FreeZoomPlan};
    AudioAnalyzer analyzer;
    VisAudioFrame audio;
};

// A fresh renderer, as the plug-in is just after it started with these
// settings and made a surface of this size.
void MakeOfflineRenderer(OfflineRenderer& r, const VisSettings& settings, int width, int height);

FrameView RendererView(OfflineRenderer& r);

// One render call with the player's bytes (2 x AUDIO_BLOCK_LENGTH each); the time display,
// when enabled, shows positionMs.
RenderOutcome RenderBytes(OfflineRenderer& r, const uint8_t* spectrum, const int8_t* waveform,
                          int32_t positionMs);

// Frames of audio the analysis of one moment looks at: this many before it.
enum { ANALYSIS_LEAD = AUDIO_FFT_LEAD, ANALYSIS_SPAN = AUDIO_FFT_SIZE };

// One render call for the moment at frame ANALYSIS_LEAD of `window`
// (ANALYSIS_SPAN stereo frames), analysed as the player analyses it.
RenderOutcome RenderMoment(OfflineRenderer& r, const int16_t* window, int32_t positionMs);

// value * num / den rounded up, for value >= 0 and num, den > 0, without
// the overflow of multiplying first.
int64_t ScaleRoundingUp(int64_t value, int64_t num, int64_t den);

// The settings the options ask for: defaults, the preset, the --set lines.
bool ResolveSettings(const RenderOptions& options, VisSettings& settings, std::string& error);
