// The SDL window pelm-live draws in: a streaming texture the frame is
// copied into, scaled nearest-neighbour to where it goes in the window.
#pragma once
#include <SDL.h>

#include <string>

#include "live_options.h"
#include "render/frame_view.h"

struct LiveWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    SDL_Rect windowed = {0, 0, 0, 0};  // where the window was before full screen
};

// Starts SDL's video and opens the window; false with a message when there
// is no display or the window cannot be made.
bool OpenLiveWindow(LiveWindow& w, const LiveOptions& options, std::string& error);
void CloseLiveWindow(LiveWindow& w);

// The window's drawable size in screen pixels.
void LiveWindowSize(const LiveWindow& w, int& width, int& height);

// The display's refresh rate, 60 when it does not say.
int LiveRefreshRate(const LiveWindow& w);

void ToggleLiveFullScreen(LiveWindow& w);

// Copies the frame into the texture (remade only when the frame's size
// changed), the key list over the copy when help is set, and shows it.
bool ShowLiveFrame(LiveWindow& w, const FrameView& frame, const ScreenRect& where, bool help,
                   std::string& error);
