// Additive, saturating drawing into a 32-bit frame; every primitive clips
// itself, so callers may pass any coordinates.
#pragma once
#include <cstdint>

uint32_t ToPixel(int32_t settingsColour, int shift);
uint32_t ScaleColor(uint32_t frameColour, int intensity);
void AddPixel(uint32_t& pixel, uint32_t frameColour);

void DrawLine(uint32_t* frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int32_t pitch, int32_t width, int32_t height, uint32_t colour);
void DrawThickLine(uint32_t* frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   int32_t pitch, int32_t width, int32_t height, uint32_t colour);
// intensityTable: 64 entries, each at least 16; entries 0..62 are read.
void DrawGradientLine(uint32_t* frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t pitch, int32_t width, int32_t height, uint32_t colour,
                      const uint8_t* intensityTable);
// corners: x0, y0, x1, y1, x2, y2; sorted by y in place.
void FillTriangle(uint32_t* frame, int32_t* corners, int32_t pitch, int32_t width,
                  int32_t height, uint32_t colour);
