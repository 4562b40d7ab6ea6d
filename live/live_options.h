// The command line of pelm-live.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "live_audio.h"

// How the frame meets the window.
enum ScaleMode {
    SCALE_FIT,   // stretched to fill the window, nearest-neighbour
    SCALE_ONE,   // pixel for pixel, centred, black around
};

struct LiveOptions {
    LiveAudioRequest audio;
    bool listDevices = false;
    std::string presetPath;
    std::vector<std::string> assignments;  // --set KEY=VALUE, in order
    int frameWidth = 0, frameHeight = 0;   // --size; 0: the frame follows the window
    int windowWidth = 800, windowHeight = 450;
    ScaleMode scaleMode = SCALE_FIT;
    int pixelSize = 1;                     // --scale N: each frame pixel N x N on screen
    int fps = 0;                           // 0: the display's refresh rate
    int64_t lengthMs = -1;                 // --seconds; -1: until quit
    std::string screenshotPath;
    std::string presetsDir;                // --presets; empty: the shipped ones
    std::string recordPath;                // --record: each frame's audio and analysis
    bool fullScreen = false;
};

enum LiveParseResult { LIVE_PARSE_OK, LIVE_PARSE_HELP, LIVE_PARSE_ERROR };

LiveParseResult ParseLiveOptions(int argc, const char* const* argv, LiveOptions& options,
                                 std::string& error);

extern const char kLiveUsage[];
extern const char kLiveHint[];

struct FrameSize {
    int width, height;
};

// The frame for a window of this size: --size as given, else the window's
// size in frame pixels (never below 1 x 1, never above the largest frame).
FrameSize FrameSizeForWindow(const LiveOptions& options, int windowWidth, int windowHeight);

struct ScreenRect {
    int x, y, width, height;
};

// Where the frame goes in the window.
ScreenRect FramePlacement(const LiveOptions& options, FrameSize frame, int windowWidth,
                          int windowHeight);
