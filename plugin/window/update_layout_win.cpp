#include "window/update_layout_win.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "host/host_messages.h"
#include "host/plugin_globals_win.h"
#include "render/zoom_plan.h"
#include "surface/dib_surface_win.h"
#include "surface/full_screen_surface_win.h"

namespace {

Placement TargetPlacement(const PluginGlobals& g, bool fullScreen) {
    const int32_t dockMode = g.Settings.DockToBottom;
    if (fullScreen) return FullScreenPlacement(dockMode);
    if (g.DockHostWindow) {
        RECT r{};
        if (SendMessageA(g.DockHostWindow, DockRectQuery, reinterpret_cast<WPARAM>(&r), 0)) {
            // Wrapping, not overflowing, on a nonsense answer.
            const int32_t w = int32_t(uint32_t(r.right) - uint32_t(r.left));
            const int32_t h = int32_t(uint32_t(r.bottom) - uint32_t(r.top));
            return Placement{w, h, r.left, r.top};
        }
    }
    RECT main{};
    GetWindowRect(g.HostWindow, &main);
    return DockedPlacement(dockMode, main.left, main.top, main.right, main.bottom);
}

void PlaceWindow(HWND window, const Placement& p) {
    SetWindowPos(window, nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Room for width x height pixels, zero-filled; null when it cannot be had.
uint32_t* AllocateFeedbackBuffer(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return static_cast<uint32_t*>(std::calloc(1, 4));
    const uint64_t count = uint64_t(width) * uint64_t(height);
    if (count > SIZE_MAX / 4) return nullptr;
    return static_cast<uint32_t*>(std::calloc(size_t(count), 4));
}

void RecreateSurface(PluginGlobals& g, const Placement& target, bool fullScreen) {
    ReleaseSurface();
    if (fullScreen) {
        CurrentSurface = MakeFullScreenSurface(g.OutputWindow, target.width, target.height);
        if (!CurrentSurface) {
            // Exclusive mode may have stretched the window over the whole
            // screen; the windowed frame keeps the mode's size.
            PlaceWindow(g.OutputWindow, target);
        }
    }
    if (!CurrentSurface) CurrentSurface = new (std::nothrow) DibSurface(g.OutputWindow, nullptr);
    if (!CurrentSurface) return;

    g.Render.TextHeight = 0;
    if (HDC dc = CurrentSurface->GetDrawDC()) {
        TEXTMETRICA metrics{};
        if (GetTextMetricsA(dc, &metrics)) g.Render.TextHeight = metrics.tmHeight;
        CurrentSurface->ReleaseDrawDC(dc);
    }
    g.Render.FeedbackBuffer =
        AllocateFeedbackBuffer(CurrentSurface->Width(), CurrentSurface->Height());
    // Without a plan the zoom still works, pixel by pixel.
    g.Render.zoomPlan = MakeZoomPlan(CurrentSurface->Width(), CurrentSurface->Height());
}

}  // namespace

void ReleaseSurface() {
    delete CurrentSurface;
    CurrentSurface = nullptr;
    std::free(Plugin().Render.FeedbackBuffer);
    Plugin().Render.FeedbackBuffer = nullptr;
    FreeZoomPlan(Plugin().Render.zoomPlan);
    Plugin().Render.zoomPlan = nullptr;
}

void UpdateLayout() {
    PluginGlobals& g = Plugin();
    // A modal box inside a pass runs timer ticks; they must not start over.
    if (g.LayoutBusy) return;
    g.LayoutBusy = true;

    const bool fullScreen = IsFullScreenMode(g.Settings.DockToBottom);
    const Placement target = TargetPlacement(g, fullScreen);
    const Placement& last = g.LastPlacement;
    // A new run starts with no surface and a new window, while LastPlacement
    // may still hold the old run's values: place and build afresh.
    const bool fresh = g.OutputWindow != g.PlacedWindow || !CurrentSurface;

    g.Render.FrameWidth = target.width;
    g.Render.FrameHeight = target.height;

    if (fresh || target.width != last.width || target.height != last.height ||
        target.x != last.x || target.y != last.y) {
        PlaceWindow(g.OutputWindow, target);
    }
    // A switch between docked and full screen needs the other kind of
    // surface even when the size stays.
    if (fresh || fullScreen != g.PlacedFullScreen ||
        target.width != last.width || target.height != last.height) {
        RecreateSurface(g, target, fullScreen);
    }
    // The frame is what the surface holds: a window the system would not
    // size as asked must not let the render pass write past the buffer.
    if (CurrentSurface) {
        g.Render.FrameWidth = CurrentSurface->Width();
        g.Render.FrameHeight = CurrentSurface->Height();
    }

    g.LastPlacement = target;
    g.PlacedWindow = g.OutputWindow;
    g.PlacedFullScreen = fullScreen;
    g.LayoutBusy = false;
}
