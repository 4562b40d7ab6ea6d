#pragma once
#include <cstdint>

#include "render/render_state.h"
#include "settings/vis_settings.h"

enum { FeedbackStep = 3900 };

// True when a frame of this size can be worked on: at least one pixel, and
// rows no shorter than the width. Every stage checks it and leaves anything
// else alone.
inline bool FrameHasPixels(int32_t width, int32_t height, int32_t pitch) {
    return width > 0 && height > 0 && pitch >= width;
}

void BuildFadeTable(RenderState& state, const VisSettings& settings);
// Runs exactly one stage on the FrameWidth x FrameHeight frame; sets
// colorShift to 0 when it clears.
void PostProcessFrame(RenderState& state, const VisSettings& settings, uint32_t* frame,
                      int32_t pitch, int32_t& colorShift);
// Zooms the frame in by 4096/3900 around its centre through FeedbackBuffer
// and fades it. Without a FeedbackBuffer it only fades.
void ZoomFeedback(const RenderState& state, uint32_t* frame, int32_t pitch);
// Fills all Pitch x FrameHeight words, padding included, with Osc_BG.
void ClearFrame(const RenderState& state, const VisSettings& settings, uint32_t* frame,
                int32_t pitch);
// Blurs and fades in place. A frame of a single row only fades.
void BlurFrame(const RenderState& state, uint32_t* frame, int32_t pitch);
void FadeFrame(const RenderState& state, uint32_t* frame, int32_t pitch);
