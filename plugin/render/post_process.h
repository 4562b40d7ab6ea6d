#pragma once
#include <cstdint>

#include "render/frame_view.h"
#include "render/render_state.h"
#include "settings/vis_settings.h"

enum { FeedbackStep = 3900 };

// True when a frame of this size can be worked on: at least one pixel, and
// rows no shorter than the width. Every stage checks it and leaves anything
// else alone.
static inline bool FrameHasPixels(int32_t width, int32_t height, int32_t pitch) {
    return width > 0 && height > 0 && pitch >= width;
}

static inline bool FrameHasPixels(FrameView frame) {
    return frame.pixels && FrameHasPixels(frame.width, frame.height, frame.pitch);
}

// The frame of the state's FrameWidth x FrameHeight at these pixels.
static inline FrameView StateFrame(const RenderState& state, uint32_t* pixels, int32_t pitch) {
    return FrameView{pixels, pitch, state.FrameWidth, state.FrameHeight};
}

// Also records the step and background in FadeRule, for the fast paths.
void BuildFadeTable(RenderState& state, const VisSettings& settings);
// Runs exactly one stage on the frame; sets colorShift to 0 when it clears.
void PostProcessFrame(RenderState& state, const VisSettings& settings, FrameView frame,
                      int32_t& colorShift);
// Zooms the frame in by 4096/3900 around its centre through FeedbackBuffer
// and fades it. Without a FeedbackBuffer, or when the frame is not of the
// buffer's size (FrameWidth x FrameHeight), it only fades.
void ZoomFeedback(const RenderState& state, FrameView frame);
// Fills all pitch x height words, padding included, with Osc_BG.
void ClearFrame(const RenderState& state, const VisSettings& settings, FrameView frame);
// Blurs and fades in place. A frame of a single row only fades.
void BlurFrame(const RenderState& state, FrameView frame);
void FadeFrame(const RenderState& state, FrameView frame);
