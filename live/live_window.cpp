#include "live_window.h"

#include <algorithm>
#include <cstring>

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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest-neighbour
    // The frame is made on the CPU; copying it to the window there costs a
    // few percent of a core, where OpenGL without a graphics card (Xvfb,
    // virtual machines, remote desktops) costs many times the render pass.
    // SDL_RENDER_DRIVER=opengl in the environment still picks the GPU.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window = SDL_CreateWindow("pelm-live", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                o.windowWidth, o.windowHeight, flags);
    if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        CloseLiveWindow(w);
        return false;
    }
    return true;
}

void CloseLiveWindow(LiveWindow& w) {
    if (w.texture) SDL_DestroyTexture(w.texture);
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    if (w.window) SDL_DestroyWindow(w.window);
    w = LiveWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void LiveWindowSize(const LiveWindow& w, int& width, int& height) {
    if (SDL_GetRendererOutputSize(w.renderer, &width, &height) != 0)
        SDL_GetWindowSize(w.window, &width, &height);
}

int LiveRefreshRate(const LiveWindow& w) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w.window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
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
    if (!w.texture || w.textureWidth != frame.width || w.textureHeight != frame.height) {
        if (w.texture) SDL_DestroyTexture(w.texture);
        w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
        if (!w.texture) {
            error = std::string("cannot make a texture: ") + SDL_GetError();
            return false;
        }
        w.textureWidth = frame.width;
        w.textureHeight = frame.height;
    }
    void* pixels = nullptr;
    int pitchBytes = 0;
    if (SDL_LockTexture(w.texture, nullptr, &pixels, &pitchBytes) != 0) {
        error = std::string("cannot lock the texture: ") + SDL_GetError();
        return false;
    }
    // The frame's words are 0x00RRGGBB, the texture's ARGB8888 the same.
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(static_cast<char*>(pixels) + size_t(y) * pitchBytes,
                    frame.pixels + size_t(y) * frame.pitch, size_t(frame.width) * 4);
    if (help)
        DrawHelpOverlay(FrameView{static_cast<uint32_t*>(pixels), pitchBytes / 4, frame.width,
                                  frame.height});
    SDL_UnlockTexture(w.texture);
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    const SDL_Rect dst = {where.x, where.y, where.width, where.height};
    SDL_RenderCopy(w.renderer, w.texture, nullptr, &dst);
    SDL_RenderPresent(w.renderer);
    return true;
}
