#include <cstring>
#include <string>

#include "host/entry_points_win.h"
#include "host/host_messages.h"
#include "host/plugin_globals_win.h"
#include "render/levels.h"
#include "render/post_process.h"
#include "settings/settings_ini_win.h"
#include "window/output_window_proc_win.h"
#include "window/update_layout_win.h"

namespace {

// Each tick lets the window follow the player even when no audio arrives.
const UINT_PTR LAYOUT_TIMER_ID = 0;
const UINT LAYOUT_TIMER_PERIOD_MS = 100;

// DockToBottom values from here on are left to the first render or timer
// tick, which switch the display.
const int32_t FIRST_FULL_SCREEN_DOCK_MODE = 666;

const char* const START_UP_CAPTION = "blah";

const char* const ABOUT_LINES =
    "You can configure Pelm by running it and right-\n"
    "clicking on its display.\n"
    "\n"
    "Features of Pelm:\n"
    " * 24-bit color rendering\n"
    " * 9 fully customizable visualization effects\n"
    "   that can be combined in a buttload of ways.\n"
    " * Blur and Blitter Feedback processing\n"
    " * Variable Fade-out\n"
    " * 7 ways to dock to Marlune, plus fullscreen mode\n"
    " * Preset saving and loading\n"
    "\n"
    "Limitations:\n"
    " * Uses DIBSections, so 24bpp or 32bpp displays are\n"
    "   fastest. WAY faster under NT than 95. Don't even\n"
    "   think about trying fullscreen mode under 95 (it is\n"
    "   sooooooooo slow).\n"
    " * Fullscreen mode-changing doesn't work on all systems\n";

// The compiler's date reads "Dec  2 2026" for single-digit days; one space
// reads better.
std::string BuildDate() {
    std::string date = __DATE__;
    const size_t gap = date.find("  ");
    if (gap != std::string::npos) date.erase(gap, 1);
    return date;
}

std::string AboutText() {
    return "Pelm - Version 4 - Built " + BuildDate() + "\n" + ABOUT_LINES;
}

// A handle kept from an earlier run may be dead, or by now even name some
// other window: touch it only while it is still our output window.
bool IsOutputWindow(HWND window, HINSTANCE instance) {
    if (!window || !IsWindow(window)) return false;
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    return std::strcmp(className, OUTPUT_WINDOW_CLASS) == 0 &&
           reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) == instance;
}

}  // namespace

void PELM_CDECL VisConfig(HostVisModule* module) {
    const std::string text = AboutText();
    MessageBoxA(static_cast<HWND>(module->parentWindow), text.c_str(), "Configuration", MB_OK);
}

int32_t PELM_CDECL VisInit(HostVisModule* module) {
    PluginGlobals& g = Plugin();
    g.DockHostWindow = FindWindowA(DOCK_HOST_CLASS, nullptr);
    BuildLevelTable(g.Render);
    g.HostWindow = static_cast<HWND>(module->parentWindow);
    g.ModuleInstance = static_cast<HINSTANCE>(module->instance);
    ReadConfig(module);
    BuildFadeTable(g.Render, g.Settings);

    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = OutputWindowProc;
    windowClass.hInstance = g.ModuleInstance;
    windowClass.lpszClassName = OUTPUT_WINDOW_CLASS;
    if (!RegisterClassA(&windowClass)) {
        MessageBoxA(g.HostWindow, "Error registering window class", START_UP_CAPTION, MB_OK);
        return 1;
    }

    HWND owner = g.DockHostWindow ? g.DockHostWindow : g.HostWindow;
    HWND window = CreateWindowExA(0, OUTPUT_WINDOW_CLASS, module->description, WS_POPUP, 0, 0, 0,
                                  0, owner, nullptr, g.ModuleInstance, nullptr);
    if (!window) {
        MessageBoxA(g.HostWindow, "Error creating window", START_UP_CAPTION, MB_OK);
        UnregisterClassA(OUTPUT_WINDOW_CLASS, g.ModuleInstance);
        return 1;
    }
    g.OutputWindow = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(module));
    ShowWindow(window, SW_SHOWNORMAL);
    SetTimer(window, LAYOUT_TIMER_ID, LAYOUT_TIMER_PERIOD_MS, nullptr);
    if (g.Settings.DockToBottom < FIRST_FULL_SCREEN_DOCK_MODE) UpdateLayout();
    return 0;
}

void PELM_CDECL VisQuit(HostVisModule* module) {
    PluginGlobals& g = Plugin();
    const bool windowAlive = IsOutputWindow(g.OutputWindow, g.ModuleInstance);
    if (windowAlive) KillTimer(g.OutputWindow, LAYOUT_TIMER_ID);

    // Saved before anything is torn down.
    WriteConfig(module);

    // The surface goes before the window it draws into.
    ReleaseSurface();
    if (windowAlive) DestroyWindow(g.OutputWindow);
    g.OutputWindow = nullptr;
    UnregisterClassA(OUTPUT_WINDOW_CLASS, g.ModuleInstance);

    // Back to the placement of a fresh load, so the next VisInit's first
    // layout pass places its new window and makes a surface again.
    g.LastPlacement = Placement{-1, -1, -1000, -1000};
}
