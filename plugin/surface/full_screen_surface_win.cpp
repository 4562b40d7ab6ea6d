#include "surface/full_screen_surface_win.h"

// Full screen is not built yet: every request falls back to the window.
FrameSurface* MakeFullScreenSurface(HWND, int32_t, int32_t) {
    return nullptr;
}
