#include "live_window.h"

#include <algorithm>
#include <cstring>

#include "frame_placing.h"
#include "help_overlay.h"
#include "x11_full_screen.h"

bool OpenLiveWindow(LiveWindow& w, const LiveOptions& o, std::string& error) {
    const std::string advice = ": run it on a desktop, or under Xvfb";
    auto set = [](const char* name) { return SDL_getenv(name) && *SDL_getenv(name); };
    // SDL_VIDEODRIVER names any other kind of display (kmsdrm, offscreen).
    const bool driverChosen = set("SDL_VIDEODRIVER");
    if (!driverChosen && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)" + advice;
        return false;
    }
    // Only the displays the environment names: left to itself SDL falls
    // back to drawing off screen, unseen.
    if (!driverChosen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, set("WAYLAND_DISPLAY") && set("DISPLAY") ? "x11,wayland"
                                          : set("WAYLAND_DISPLAY")                 ? "wayland"
                                                                                   : "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")" + advice;
        return false;
    }
    // The frame is made on the CPU and goes straight into the window's own
    // pixels (shared memory on X11): no texture, no second copy, no
    // conversion. OpenGL without a graphics card (Xvfb, virtual machines,
    // remote desktops) would cost many times the render pass.
    // SDL_FRAMEBUFFER_ACCELERATION=opengl in the environment still picks it.
    // Wayland has no such pixels in SDL: there it draws them through a
    // texture of its own.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window = SDL_CreateWindow("pelm-live", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                o.windowWidth, o.windowHeight, flags);
    if (!w.window || !SDL_GetWindowSurface(w.window)) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        CloseLiveWindow(w);
        return false;
    }
    return true;
}

void CloseLiveWindow(LiveWindow& w) {
    if (w.window) SDL_DestroyWindow(w.window);
    w = LiveWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void LiveWindowSize(const LiveWindow& w, int& width, int& height) {
    // The pixels drawn in, which a scaled desktop may make differ from
    // the window's size.
    if (const SDL_Surface* surface = SDL_GetWindowSurface(w.window)) {
        width = surface->w;
        height = surface->h;
        return;
    }
    SDL_GetWindowSizeInPixels(w.window, &width, &height);
}

int LiveRefreshRate(const LiveWindow& w) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w.window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

bool LiveWindowSeen(const LiveWindow& w) {
    return !(SDL_GetWindowFlags(w.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void ToggleLiveFullScreen(LiveWindow& w) {
    const bool full = SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN;
    const bool bare = X11WithoutWindowManager(w.window);
    if (!full && bare) {
        SDL_GetWindowPosition(w.window, &w.windowed.x, &w.windowed.y);
        SDL_GetWindowSize(w.window, &w.windowed.w, &w.windowed.h);
    }
    SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!bare) return;
    SDL_Rect where = w.windowed;
    if (!full) SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w.window), 0), &where);
    X11PlaceWindow(w.window, where);
}

bool ShowLiveFrame(LiveWindow& w, const FrameView& frame, const ScreenRect& where, bool help,
                   std::string& error) {
    // Remade by SDL when the window's size changed.
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    FrameView shown = frame;
    if (help) {
        // The key list goes over a copy, at the frame's own scale.
        const size_t words = size_t(frame.width) * frame.height;
        if (w.helpFrame.size() != words) w.helpFrame.assign(words, 0);
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(&w.helpFrame[size_t(y) * frame.width],
                        frame.pixels + size_t(y) * frame.pitch, size_t(frame.width) * 4);
        shown = FrameView{w.helpFrame.data(), frame.width, frame.width, frame.height};
        DrawHelpOverlay(shown);
    }
    const Uint32 format = surface->format->format;
    // Words of 0x00RRGGBB, the frame's own; any other kind of display gets
    // a converted copy.
    const bool same = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    if (same) {
        PlaceFrame(shown, where,
                   FrameView{static_cast<uint32_t*>(surface->pixels), surface->pitch / 4,
                             surface->w, surface->h});
    } else {
        const size_t words = size_t(surface->w) * surface->h;
        if (w.converted.size() != words) w.converted.assign(words, 0);
        PlaceFrame(shown, where, FrameView{w.converted.data(), surface->w, surface->w, surface->h});
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, w.converted.data(),
                          surface->w * 4, format, surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (SDL_UpdateWindowSurface(w.window) != 0) {
        error = std::string("cannot show the frame: ") + SDL_GetError();
        return false;
    }
    return true;
}
