// All of the plug-in's module-wide state, in one place. The player drives
// everything on one thread, so nothing here is locked.
#pragma once
#include <windows.h>

#include "host/host_records.h"
#include "render/render_state.h"
#include "settings/vis_settings.h"
#include "window/dock_layout.h"

struct PluginGlobals {
    HWND OutputWindow;
    HWND DockHostWindow;
    HWND HostWindow;          // copy of parentWindow
    HINSTANCE ModuleInstance; // copy of instance
    VisSettings Settings;
    RenderState Render;
    Placement LastPlacement;  // width, height, x, y of the last pass
    bool LayoutBusy;          // a layout pass is under way (modal boxes nest)
    HWND PlacedWindow;        // the window the last layout pass placed
    bool PlacedFullScreen;    // the last layout pass asked for full screen
    COLORREF CustomColors[16];
    char PresetFileName[512];
};

PluginGlobals& Plugin();

// The host records, shared with the player.
extern HostVisHeader PelmHeader;
extern HostVisModule PelmModule;
