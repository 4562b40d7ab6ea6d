// The key list shown over the picture with H or ?, in a small capital font
// (pelm-render's font has digits only).
#pragma once
#include <cstdint>

#include "render/frame_view.h"

enum { OVERLAY_GLYPH_WIDTH = 5, OVERLAY_GLYPH_HEIGHT = 7, OVERLAY_ADVANCE = 6 };

// Writes text (capitals, digits, a few signs; small letters drawn as
// capitals, anything else as a space) with its top left at (x, y), each
// font pixel scale x scale, clipped to the frame.
void DrawOverlayText(const FrameView& frame, int x, int y, const char* text, uint32_t pixel,
                     int scale);

// Darkens a box and lists the keys in it; draws nothing on a frame too
// small to hold a line.
void DrawHelpOverlay(const FrameView& frame);
