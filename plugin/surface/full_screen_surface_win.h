#pragma once
#include "surface/frame_surface_win.h"

// Makes a full-screen DirectDraw surface of w x h. Returns it when it is
// ready; otherwise it has shown its error box, deleted itself and returns
// null, and the caller falls back to a windowed surface.
FrameSurface* MakeFullScreenSurface(HWND window, int32_t width, int32_t height);
