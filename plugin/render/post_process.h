#pragma once
#include <cstdint>

#include "render/render_state.h"
#include "settings/vis_settings.h"

enum { FeedbackStep = 3900 };

void BuildFadeTable(RenderState& state, const VisSettings& settings);
// Runs exactly one stage on the FrameWidth x FrameHeight frame; sets
// colorShift to 0 when it clears.
void PostProcessFrame(RenderState& state, const VisSettings& settings, uint32_t* frame,
                      int32_t pitch, int32_t& colorShift);
void ZoomFeedback(const RenderState& state, uint32_t* frame, int32_t pitch);
void ClearFrame(const RenderState& state, const VisSettings& settings, uint32_t* frame,
                int32_t pitch);
void BlurFrame(const RenderState& state, uint32_t* frame, int32_t pitch);
void FadeFrame(const RenderState& state, uint32_t* frame, int32_t pitch);
