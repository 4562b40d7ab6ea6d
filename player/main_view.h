// What the player's main window shows that moves, and which parts of the
// window a change from one view to the next touches: only those parts are
// drawn again, and only they are copied to the screen.
#pragma once
#include <cstdint>
#include <string>

#include "transport.h"

struct MainView {
    int32_t second = 0;  // the time shown, in whole seconds
    PlayState state = PlayState::Stopped;
    int barPixels = 0;    // how much of the progress bar is filled
    bool silent = false;  // no sound device: the clock keeps time
};

enum : unsigned {
    MAIN_PART_TIME = 1,  // the play, pause or stop sign and the time
    MAIN_PART_INFO = 2,  // the length, the rate and "(silent)"
    MAIN_PART_BAR = 4,   // the progress bar
    MAIN_PART_ALL = 0xFF,  // all of it, with the frame, the title and the keys
};

unsigned ChangedMainParts(const MainView& shown, const MainView& now);

// A time as the window shows it: m:ss.
std::string FormatShownTime(int32_t seconds);

// The line under the title: the length (or the loop's), the rate, and
// "(silent)" when no device plays the sound.
std::string MainInfoText(const Transport& transport, bool silent);
