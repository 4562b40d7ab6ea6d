/*
 * Turns the command line into a RenderOptions record or a one-line error. ParseOptions walks the
 * arguments once, using the small helpers for values, sizes and the input name, and checks at the
 * end that there is something to do. Fields not named on the command line keep the defaults from
 * the struct.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>

#include "time_option.h"

// The defaults and limits in this text are typed by hand; they must be changed together with
// RenderOptions, MAX_FRAME_SIDE and MAX_FPS.
const char kUsage[] =
    "usage: pelm-render [options] [INPUT]\n"
    "Renders the Pelm look for a piece of music, faster than it plays.\n"
    "\n"
    "INPUT   a WAV file, any file ffmpeg can decode, or - for raw signed 16-bit\n"
    "        stereo 44.1 kHz PCM on standard input; none: one loop of the built-in\n"
    "        demo tune\n"
    "\n"
    "Output (at least one, unless --benchmark):\n"
    "  -o FILE.mp4          H.264 video with the sound (.mp4, .mov or .mkv), via ffmpeg\n"
    "  --gif FILE.gif       a looping GIF, via ffmpeg (keep it short)\n"
    "  --frames-dir DIR     numbered PNG frames, frame-000001.png, ...\n"
    "\n"
    "Look:\n"
    "  --preset FILE.ppr    a Pelm preset, read as the plug-in reads it\n"
    "  --set KEY=VALUE      one setting by its INI name (repeatable, applied after\n"
    "                       the preset), e.g. --set Osc_Mode=0x1FF --set Osc_Color=#FF8000\n"
    "  --size WxH           frame size, default 550x232 (1x1 up to 4096x4096)\n"
    "  --fps N              frames per second, default 50 (1 to 240)\n"
    "\n"
    "Cut:\n"
    "  --start TIME         begin at TIME (seconds, m:ss or h:mm:ss); the lead-in is\n"
    "                       rendered unseen so the picture matches a full render\n"
    "  --seconds TIME       render this long (the demo tune plays on past its loop)\n"
    "\n"
    "Other:\n"
    "  --mute               no sound in the video\n"
    "  --no-progress        no progress bar (it shows only on a terminal anyway)\n"
    "  --benchmark          render without writing anything and report the speed\n"
    "  -h, --help           this text\n";

namespace {

// Digits only, so signs, spaces and trailing text are refused. At most 9 characters keeps the
// number to 999999999, which fits a 32-bit long, so strtol cannot overflow. The value is left
// alone on failure.
bool ParseInt(const std::string& text, long low, long high, int& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

bool TakeInputName(const std::string& arg, std::string& input, bool& haveInput,
                   std::string& error) {
    if (haveInput) {
        error = "one input only; got '" + input + "' and '" + arg + "'";
        return false;
    }
    if (arg.empty()) {
        error = "the input name is empty";
        return false;
    }
    input = arg;
    haveInput = true;
    return true;
}

// Takes the next argument whatever it looks like: "-o --mute" names a file "--mute" and does not
// mute.
bool TakeOptionValue(int argc, const char* const* argv, int& i, std::string& value,
                     std::string& error) {
    if (i + 1 >= argc) {
        error = std::string(argv[i]) + " needs a value";
        return false;
    }
    value = argv[++i];
    return true;
}

// Splits at the first x: "640x360" gives 640 and 360, while "640x360x2" fails because "360x2" is
// not all digits. The width may already be stored when the height turns out bad, so the results
// count only on true.
bool ParseFrameSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), 1, MAX_FRAME_SIDE, w) &&
           ParseInt(text.substr(x + 1), 1, MAX_FRAME_SIDE, h);
}

// Options are handled from left to right and the first error or help request ends the walk. A
// repeated option replaces its earlier value, except that --set lines add up and a second input is
// an error.
ParseResult ParseOptions(int argc, const char* const* argv, RenderOptions& o,
                         std::string& error) {
    bool inputsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it.
        auto value = [&](std::string& out) { return TakeOptionValue(argc, argv, i, out, error); };
        std::string v;
        // A lone "-" is an input, not an option. An empty argument is sent the same way so that
        // TakeInputName can refuse it, and the check also comes before arg[0] is looked at. After
        // "--", names such as "-x.wav" can be given.
        if (inputsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            if (!TakeInputName(arg, o.input, o.haveInput, error)) return PARSE_ERROR;
        } else if (arg == "--") {
            inputsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            return PARSE_HELP;
        } else if (arg == "-o" || arg == "--output") {
            if (!value(o.videoPath)) return PARSE_ERROR;
        } else if (arg == "--gif") {
            if (!value(o.gifPath)) return PARSE_ERROR;
        } else if (arg == "--frames-dir") {
            if (!value(o.framesDir)) return PARSE_ERROR;
        } else if (arg == "--preset") {
            if (!value(o.presetPath)) return PARSE_ERROR;
        } else if (arg == "--set") {
            if (!value(v)) return PARSE_ERROR;
            o.assignments.push_back(v);
        } else if (arg == "--size") {
            if (!value(v)) return PARSE_ERROR;
            if (!ParseFrameSize(v, o.width, o.height)) {
                error = "bad --size '" + v + "': give WxH, each 1 to " +
                        std::to_string(MAX_FRAME_SIDE) + ", e.g. 550x232";
                return PARSE_ERROR;
            }
        } else if (arg == "--fps") {
            if (!value(v)) return PARSE_ERROR;
            if (!ParseInt(v, 1, MAX_FPS, o.fps)) {
                error = "bad --fps '" + v + "': give a whole number from 1 to " +
                        std::to_string(MAX_FPS);
                return PARSE_ERROR;
            }
        } else if (arg == "--start" || arg == "--seconds") {
            if (!value(v)) return PARSE_ERROR;
            int64_t ms = 0;
            // A start of 0 is the beginning and fine, but a length of 0 would render nothing.
            // Without --seconds the length keeps its -1, meaning to the end.
            if (!ParseSeconds(v, ms) || (arg == "--seconds" && ms == 0)) {
                error = "bad " + arg + " '" + v + "': give seconds (12, 1.5) or m:ss (2:30)" +
                        (arg == "--seconds" ? ", more than 0" : "");
                return PARSE_ERROR;
            }
            (arg == "--start" ? o.startMs : o.lengthMs) = ms;
        } else if (arg == "--mute") {
            o.withAudio = false;
        } else if (arg == "--no-progress") {
            o.progress = false;
        } else if (arg == "--benchmark") {
            o.benchmark = true;
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return PARSE_ERROR;
        }
    }
    // Checked after the loop because outputs may stand anywhere on the line. A benchmark is the
    // one run that may have no output.
    if (!o.benchmark && o.videoPath.empty() && o.gifPath.empty() && o.framesDir.empty()) {
        error = "nothing to write: give -o FILE.mp4, --gif FILE.gif or --frames-dir DIR";
        return PARSE_ERROR;
    }
    return PARSE_OK;
}
