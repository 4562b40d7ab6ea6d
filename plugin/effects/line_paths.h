// The lines on each instruction-set path; DrawLine and its kin choose one
// per call. The plain ones are the reference the others are tested against.
#pragma once
#include <cstdint>

#include "render/frame_view.h"

void DrawLineScalar(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void DrawThickLineScalar(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         uint32_t colour);
void DrawGradientLineScalar(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            uint32_t colour, const uint8_t* intensityTable);

void DrawLineSse2(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void DrawThickLineSse2(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       uint32_t colour);
void DrawGradientLineSse2(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          uint32_t colour, const uint8_t* intensityTable);
