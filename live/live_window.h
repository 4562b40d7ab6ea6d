// The SDL window pelm-live draws in: the frame goes straight into the
// window's pixels, scaled nearest-neighbour to where it goes.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "live_options.h"
#include "render/frame_view.h"

struct LiveWindow {
    SDL_Window* window = nullptr;
    std::vector<uint32_t> helpFrame;  // the frame with the key list over it
    std::vector<uint32_t> converted;  // for displays of another pixel format
    SDL_Rect windowed = {0, 0, 0, 0};  // where the window was before full screen
};

// Starts SDL's video and opens the window; false with a message when there
// is no display or the window cannot be made.
bool OpenLiveWindow(LiveWindow& w, const LiveOptions& options, std::string& error);
void CloseLiveWindow(LiveWindow& w);

// The size of the window's pixels the frame goes into.
void LiveWindowSize(const LiveWindow& w, int& width, int& height);

// The display's refresh rate, 60 when it does not say.
int LiveRefreshRate(const LiveWindow& w);

// False while the window is minimised or hidden: no frame would be seen.
bool LiveWindowSeen(const LiveWindow& w);

void ToggleLiveFullScreen(LiveWindow& w);

// Puts the frame in the window, the key list over it when help is set,
// and shows it. Allocates only when the frame's or window's size changed.
bool ShowLiveFrame(LiveWindow& w, const FrameView& frame, const ScreenRect& where, bool help,
                   std::string& error);
