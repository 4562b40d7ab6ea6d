/*
 * Turns the command line into a LiveOptions record and does the arithmetic that ties the frame's
 * size to the window's. ParseLiveOptions walks the arguments once, stopping at the first error or
 * help request, then settles what depends on several options together: the sound source and the
 * window's starting size. The two functions after it only read the finished record:
 * FrameSizeForWindow picks how many pixels to draw and FramePlacement where they land, so both
 * need the same window size.
 */
#include "live_options.h"

#include <algorithm>
#include <cstdlib>

#include "options.h"
#include "time_option.h"

// Written out by hand, so the limits in it (4096, 1 to 8, 240) and the default 800x450 have to
// change together with the checks below and the defaults in LiveOptions.
const char kLiveUsage[] =
    "usage: pelm-live [options] [INPUT]\n"
    "Shows the Pelm look for whatever the desktop plays, in a window of any size.\n"
    "\n"
    "INPUT   none: record the monitor of the default output (PulseAudio or PipeWire);\n"
    "        a file (WAV, or anything ffmpeg decodes) played silently; or - for raw\n"
    "        signed 16-bit stereo 44.1 kHz PCM on standard input\n"
    "\n"
    "Sound:\n"
    "  --device NAME        record this source instead of the default output's monitor\n"
    "  --list-devices       list the sound server's sources and quit\n"
    "  --demo               play the built-in demo tune silently\n"
    "\n"
    "Look:\n"
    "  --preset FILE.ppr    a Pelm preset, read as the plug-in reads it\n"
    "  --set KEY=VALUE      one setting by its INI name (repeatable, applied after\n"
    "                       the preset), e.g. --set Osc_Mode=0x1FF --set Osc_Color=#FF8000\n"
    "  --presets DIR        the presets Space and Backspace go through\n"
    "\n"
    "Picture:\n"
    "  --size WxH           a fixed frame size (1x1 up to 4096x4096), stretched to the\n"
    "                       window; without it the frame follows the window\n"
    "  --scale N|fit|1:1    N: each frame pixel is N x N screen pixels (1 to 8);\n"
    "                       fit: stretch to the window; 1:1: pixel for pixel, centred\n"
    "  --window WxH         the window's size at start, default 800x450\n"
    "  --full-screen        start in full screen\n"
    "  --fps N              frames per second (1 to 240); default the display's rate\n"
    "\n"
    "Unattended:\n"
    "  --seconds TIME       quit after TIME (seconds, or m:ss)\n"
    "  --screenshot FILE    write the last frame shown as a PNG when quitting\n"
    "  --record FILE        write each frame's audio window and analysis (for tests)\n"
    "  -h, --help           this text\n"
    "\n"
    "Keys: F or double click full screen, Space/Backspace next/previous preset,\n"
    "1-8 layers, T time, B blur/feedback, [ ] fade, S save look, H help, Q quit.\n"
    "The look is kept in $XDG_CONFIG_HOME/pelm/pelm-live.ini (~/.config/pelm/).\n";

const char kLiveHint[] =
    "pelm-live: F full screen, Space/Backspace presets, 1-8 layers, T time, B blur/feedback, "
    "[ ] fade, S save look, H help, Q quit\n";

LiveParseResult ParseLiveOptions(int argc, const char* const* argv, LiveOptions& o,
                                 std::string& error) {
    bool sizeGiven = false, windowGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) { return TakeOptionValue(argc, argv, i, out, error); };
        std::string v;
        // An empty argument and a lone dash count as input names; anything else that begins with a
        // dash has to match an option below.
        if (arg == "-" || arg.empty() || arg[0] != '-') {
            if (!TakeInputName(arg, o.audio.input, o.audio.haveInput, error))
                return LIVE_PARSE_ERROR;
        } else if (arg == "-h" || arg == "--help") {
            return LIVE_PARSE_HELP;
        } else if (arg == "--device") {
            if (!value(o.audio.device)) return LIVE_PARSE_ERROR;
        } else if (arg == "--list-devices") {
            o.listDevices = true;
        } else if (arg == "--demo") {
            o.audio.demo = true;
        } else if (arg == "--preset") {
            if (!value(o.presetPath)) return LIVE_PARSE_ERROR;
        } else if (arg == "--set") {
            if (!value(v)) return LIVE_PARSE_ERROR;
            o.assignments.push_back(v);
        } else if (arg == "--presets") {
            if (!value(o.presetsDir)) return LIVE_PARSE_ERROR;
        } else if (arg == "--size" || arg == "--window") {
            if (!value(v)) return LIVE_PARSE_ERROR;
            int w = 0, h = 0;
            if (!ParseFrameSize(v, w, h)) {
                error = "bad " + arg + " '" + v + "': give WxH, each 1 to " +
                        std::to_string(MAX_FRAME_SIDE) + ", e.g. 800x600";
                return LIVE_PARSE_ERROR;
            }
            // The flags record that an option was given, since the default window of 800x450 looks
            // the same as an explicit --window 800x450.
            if (arg == "--size") o.frameWidth = w, o.frameHeight = h, sizeGiven = true;
            else o.windowWidth = w, o.windowHeight = h, windowGiven = true;
        } else if (arg == "--scale") {
            if (!value(v)) return LIVE_PARSE_ERROR;
            // Both words put pixelSize back to 1, or a --scale 4 earlier on the line would still
            // divide the window's size in FrameSizeForWindow.
            if (v == "fit") o.scaleMode = SCALE_FIT, o.pixelSize = 1;
            else if (v == "1:1") o.scaleMode = SCALE_ONE, o.pixelSize = 1;
            else if (v.size() == 1 && v[0] >= '1' && v[0] <= '8') o.pixelSize = v[0] - '0';
            else {
                error = "bad --scale '" + v + "': give 1 to 8, fit or 1:1";
                return LIVE_PARSE_ERROR;
            }
        } else if (arg == "--full-screen") {
            o.fullScreen = true;
        } else if (arg == "--fps") {
            if (!value(v)) return LIVE_PARSE_ERROR;
            // At most three digits get as far as atoi, so it cannot overflow. Anything else
            // becomes 0 and fails the range check: 1000 has four digits and is refused, and so is
            // an explicit 0, which LiveOptions keeps for the display's own rate.
            const bool digits = !v.empty() && v.size() <= 3 &&
                                v.find_first_not_of("0123456789") == std::string::npos;
            o.fps = digits ? std::atoi(v.c_str()) : 0;
            if (o.fps < 1 || o.fps > MAX_FPS) {
                error = "bad --fps '" + v + "': give a whole number from 1 to " +
                        std::to_string(MAX_FPS);
                return LIVE_PARSE_ERROR;
            }
        } else if (arg == "--seconds") {
            if (!value(v)) return LIVE_PARSE_ERROR;
            // Zero is refused; without the option lengthMs stays at -1, and RunLive's tests for >=
            // 0 then never end the run.
            if (!ParseSeconds(v, o.lengthMs) || o.lengthMs == 0) {
                error = "bad --seconds '" + v + "': give seconds (12, 1.5) or m:ss, more than 0";
                return LIVE_PARSE_ERROR;
            }
        } else if (arg == "--screenshot") {
            if (!value(o.screenshotPath)) return LIVE_PARSE_ERROR;
        } else if (arg == "--record") {
            if (!value(o.recordPath)) return LIVE_PARSE_ERROR;
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return LIVE_PARSE_ERROR;
        }
    }
    // Checked after the loop, so the order of the options does not matter. No source at all is
    // allowed, and an empty device name counts as none.
    const int sources = int(o.audio.haveInput) + int(o.audio.demo) + int(!o.audio.device.empty());
    if (sources > 1) {
        error = "give one of a file, -, --demo or --device";
        return LIVE_PARSE_ERROR;
    }
    // A fixed frame opens a window of its size, times the pixel size.
    if (sizeGiven && !windowGiven) {
        // 320x200 with --scale 3 opens 960x600; 2000x100 with --scale 4 would be 8000 wide and is
        // held to the largest frame side. Waiting until the loop is over lets --scale come before
        // or after --size.
        o.windowWidth = std::min(o.frameWidth * o.pixelSize, int(MAX_FRAME_SIDE));
        o.windowHeight = std::min(o.frameHeight * o.pixelSize, int(MAX_FRAME_SIDE));
    }
    return LIVE_PARSE_OK;
}

FrameSize FrameSizeForWindow(const LiveOptions& o, int windowWidth, int windowHeight) {
    if (o.frameWidth > 0) return FrameSize{o.frameWidth, o.frameHeight};
    // Rounds down: 800x450 at pixelSize 3 gives 266x150, which SCALE_FIT then stretches over the
    // two leftover columns. The lower bound matters when the window is narrower than one frame
    // pixel and the division gives 0.
    auto side = [&](int window) { return std::clamp(window / o.pixelSize, 1, int(MAX_FRAME_SIDE)); };
    return FrameSize{side(windowWidth), side(windowHeight)};
}

ScreenRect FramePlacement(const LiveOptions& o, FrameSize frame, int windowWidth,
                          int windowHeight) {
    // A frame larger than the window gets a negative corner, which keeps the two middles together:
    // 1000 wide in a window of 800 starts at x = -100.
    if (o.scaleMode == SCALE_ONE)
        return ScreenRect{(windowWidth - frame.width) / 2, (windowHeight - frame.height) / 2,
                          frame.width, frame.height};
    return ScreenRect{0, 0, windowWidth, windowHeight};
}
