// Putting the frame on the screen's pixels: nearest-neighbour into its
// place, cut to the screen, black around it.
#pragma once
#include "live_options.h"
#include "render/frame_view.h"

// Writes every pixel of screen: the frame's pixel where `where` covers it
// (a frame pixel spans where.width / frame.width screen pixels), black
// elsewhere. `where` may reach past the screen's edges. Allocates nothing.
void PlaceFrame(const FrameView& frame, const ScreenRect& where, const FrameView& screen);
