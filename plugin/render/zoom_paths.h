// The zoom's row workers, one per instruction set, and the plain version
// they are checked against.
#pragma once
#include <cstdint>

#include "render/fade_paths.h"
#include "render/zoom_plan.h"

// Writes destination row dest from source row source by the plan's runs,
// faded; each destination pixel keeps its own byte 3. The rows must not
// overlap.
// The fade words with byte 3 cleared (step 255, background 0), so the
// destination's byte 3 can be put in by an or.
static inline uint32_t ZoomStepWord(FadeWords fade) { return fade.step | 0xFF000000u; }
static inline uint32_t ZoomBackgroundWord(FadeWords fade) { return fade.background & 0x00FFFFFFu; }

typedef void (*ZoomRowFunction)(const ZoomPlan& plan, FadeWords fade, const uint32_t* source,
                                uint32_t* dest);
void ZoomRowSse2(const ZoomPlan& plan, FadeWords fade, const uint32_t* source, uint32_t* dest);
void ZoomRowAvx2(const ZoomPlan& plan, FadeWords fade, const uint32_t* source, uint32_t* dest);

// Copies the frame into FeedbackBuffer and zooms from there through the
// FadeTable, pixel by pixel.
void ZoomFeedbackScalar(const RenderState& state, FrameView frame);
