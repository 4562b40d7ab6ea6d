// Additive, saturating drawing into a 32-bit frame; every primitive clips
// itself, so callers may pass any coordinates.
#pragma once
#include <cstdint>

#include "render/frame_view.h"

uint32_t ToPixel(int32_t settingsColour, int shift);
uint32_t ScaleColor(uint32_t frameColour, int intensity);
void AddPixel(uint32_t& pixel, uint32_t frameColour);

void DrawLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void DrawThickLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   uint32_t colour);
// intensityTable: 64 entries, each at least 16; entries 0..62 are read.
void DrawGradientLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      uint32_t colour, const uint8_t* intensityTable);
// Lines from each of count points (x, y pairs) to the next: the same pixels
// as DrawLine or DrawThickLine called for each pair in turn, each point
// shared by two lines drawn by both.
void DrawPolyline(FrameView frame, const int32_t* points, int32_t count, uint32_t colour);
void DrawThickPolyline(FrameView frame, const int32_t* points, int32_t count, uint32_t colour);
// corners: x0, y0, x1, y1, x2, y2; sorted by y in place.
void FillTriangle(FrameView frame, int32_t* corners, uint32_t colour);
