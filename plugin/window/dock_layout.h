// Where the output window goes for a DockMode: a pure function of the mode
// and the main window's rectangle.
#pragma once
#include <cstdint>

struct Placement {
    int32_t width, height, x, y;
};

// True for the DockMode values laid out as full screen.
bool IsFullScreenMode(int32_t dockMode);
// Size of a full-screen mode (320x200 ... 800x600).
Placement FullScreenPlacement(int32_t dockMode);
// Docked placement from the main window's rectangle (screen coordinates).
Placement DockedPlacement(int32_t dockMode, int32_t left, int32_t top, int32_t right,
                          int32_t bottom);
