// Messages exchanged with the player's main window and the dock host.
#pragma once
#include <cstdint>

enum : uint32_t {
    HOST_WM_USER = 0x400,
    // Sent to the main window with wParam 0, lParam POSITION_QUERY_LPARAM:
    // the result is the playing position in milliseconds (signed 32-bit).
    POSITION_QUERY_MESSAGE = HOST_WM_USER,
    POSITION_QUERY_LPARAM = 105,
    // Sent to the dock host with wParam = address of a RECT, lParam 0:
    // nonzero means the RECT holds where the output window is to sit.
    DockRectQuery = HOST_WM_USER + 1,
};

// Class name of the optional dock host window, looked up once at start-up.
#define DOCK_HOST_CLASS "aO"
// Class name of the plug-in's own output window.
#define OUTPUT_WINDOW_CLASS "Pelm"
