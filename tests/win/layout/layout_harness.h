// Sets the plug-in's globals up as a start of the plug-in would, around an
// output window of the test's own with the real window procedure, and tears
// them down as a stop would. Shared by the layout and the pixel tests.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/plugin_globals_win.h"
#include "render/levels.h"
#include "render/post_process.h"
#include "render/zoom_plan.h"
#include "surface/frame_surface_win.h"
#include "window/output_window_proc_win.h"

inline void ReleaseLayoutGlobals() {
    PluginGlobals& g = Plugin();
    delete CurrentSurface;
    CurrentSurface = nullptr;
    std::free(g.Render.FeedbackBuffer);
    g.Render.FeedbackBuffer = nullptr;
    FreeZoomPlan(g.Render.zoomPlan);
    g.Render.zoomPlan = nullptr;
}

class OutputWindowHarness {
public:
    OutputWindowHarness(HWND mainWindow, int32_t dockMode) {
        ReleaseLayoutGlobals();
        PluginGlobals& g = Plugin();
        g.Settings = DefaultSettings();
        g.Settings.DockToBottom = dockMode;
        g.Render = InitialRenderState();
        BuildLevelTable(g.Render);
        BuildFadeTable(g.Render, g.Settings);
        g.LastPlacement = Placement{-1, -1, -1000, -1000};
        g.LayoutBusy = false;
        g.HostWindow = mainWindow;
        g.DockHostWindow = nullptr;
        module.description = "Pelm layout test";
        module.parentWindow = mainWindow;
        module.instance = GetModuleHandleA(nullptr);
        window = OpenWindow();
    }
    ~OutputWindowHarness() {
        ReleaseLayoutGlobals();
        CloseWindow();
        Plugin().OutputWindow = nullptr;
    }
    OutputWindowHarness(const OutputWindowHarness&) = delete;
    OutputWindowHarness& operator=(const OutputWindowHarness&) = delete;

    // A new popup window, shown, with the 100 ms layout timer, as at start-up.
    HWND OpenWindow() {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = OutputWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PelmHarnessOutput";
        RegisterClassA(&wc);  // already registered by an earlier test: fine
        HWND w = CreateWindowExA(0, wc.lpszClassName, module.description, WS_POPUP, 0, 0, 0, 0,
                                 static_cast<HWND>(module.parentWindow), nullptr, wc.hInstance,
                                 nullptr);
        SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&module));
        ShowWindow(w, SW_SHOWNORMAL);
        SetTimer(w, 0, 100, nullptr);
        Plugin().OutputWindow = w;
        return w;
    }
    void CloseWindow() {
        if (window && IsWindow(window)) {
            KillTimer(window, 0);
            DestroyWindow(window);
        }
        window = nullptr;
        // The window procedure posts a quit message on destruction; drop it.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    RECT WindowRect() const {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }

    HostVisModule module{};
    HWND window = nullptr;
};

