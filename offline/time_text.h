// The time display drawn natively: the placement the plug-in uses, glyphs
// from a small bitmap font of our own (the Windows font is not at hand).
#pragma once
#include <cstdint>

#include "render/frame_view.h"

// Height of the font's cell, the TextHeight the placement works with: the
// same as the default Windows font's, so the text sits where it does there.
enum { TIME_FONT_HEIGHT = 16 };

// Width in pixels of text in the bitmap font.
int32_t TimeTextWidth(const char* text);

// Writes the playing position (ms) over the frame in the settings colour
// (0x00BBGGRR) at full strength, replacing the pixels under the glyphs,
// placed by timeDispMode as the plug-in places it.
void DrawTimeText(const FrameView& frame, int32_t timeDispMode, int32_t colour, int32_t ms);
