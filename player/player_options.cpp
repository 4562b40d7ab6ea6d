/*
 * Reads the command line once from left to right into a PlayerOptions. An argument is either the
 * single input or an option, and an option's value is joined to it with = or stands as the next
 * argument. The first problem ends the parse with one line in error and leaves options partly
 * filled. The usage and help texts are plain strings beside the parser, so a new option has to be
 * added to them by hand.
 */
#include "player_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "time_option.h"

const char* const PlayerUsage =
    "usage: pelmplay [--plugin PATH] [--seconds TIME] [--frames N] [--screenshot FILE.bmp] "
    "[--title TEXT] [--length TIME] [--no-audio] [--config] [--double] [--dock-host] [--help] "
    "[FILE | -]";

const char* const PlayerHelp =
    "Plays a WAV file, any other sound file through ffmpeg.exe (beside pelmplay or\n"
    "on the PATH), raw 16-bit stereo 44.1 kHz from standard input (-), or the\n"
    "built-in demo tune (no file), and shows a visualization plug-in with it.\n"
    "\n"
    "  --plugin PATH      the plug-in DLL (default: vis_pelm.dll beside pelmplay)\n"
    "  --seconds TIME     quit after TIME (seconds, or m:ss)\n"
    "  --frames N         quit after N frames handed to the plug-in\n"
    "  --screenshot FILE  write a BMP of the player and plug-in windows at the end\n"
    "  --title TEXT       the name shown in the player (default: the file's name)\n"
    "  --length TIME      the length of what comes in on standard input (seconds, or m:ss)\n"
    "  --no-audio         play silently, keeping time by the clock\n"
    "  --config           show the plug-in's configuration box and quit\n"
    "  --double           a main window of double size (550 x 232)\n"
    "  --dock-host        open a dock window the plug-in settles in\n"
    "  --help             this text\n"
    "\n"
    "Keys: X play, C pause, V stop, Z back to the start, Left/Right seek 5 s,\n"
    "Up/Down volume, K stop or start the plug-in, Escape quit.\n";

namespace {

// Writes value only on success, so a refused count leaves the caller's number as it was.
bool ParseCount(const char* text, int64_t& value) {
    if (!*text || *text == '-' || *text == '+') return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and leaves it alone on success, so an older error
    // still standing there would refuse a good number.
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    // "12x" stops at the x and fails on *end. Zero is refused because a count of 0 in the options
    // means no limit.
    if (errno || *end || v <= 0) return false;
    value = v;
    return true;
}

}  // namespace

bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options,
                        std::string& error) {
    // Begins from the defaults, so a struct used before carries nothing over.
    options = PlayerOptions();
    bool haveInput = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" is an input, not an option. After "--" even a name such as -x.wav lands here.
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            if (haveInput) {
                error = "only one file can be played (got '" + options.input + "' and '" + arg + "')";
                return false;
            }
            if (arg.empty()) {
                error = "the file name is empty";
                return false;
            }
            options.input = arg;
            haveInput = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // --name=value is the same as --name value.
        std::string value;
        bool inlineValue = false;
        const size_t equals = arg.find('=');
        // Splits at the first =, so --title=a=b gives the value a=b. A single-dash argument is
        // left whole, so -h=1 ends as an unknown option.
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            inlineValue = true;
        }
        // Moves i past a value taken from the next argument, so the loop does not read it again as
        // an option or a file. That argument is taken whatever it looks like: --title --config
        // makes the title "--config". An empty value is refused in both forms.
        auto takeValue = [&](std::string& out) {
            if (inlineValue) {
                out = value;
            } else if (i + 1 < argc) {
                out = argv[++i];
            } else {
                error = "option " + arg + " needs a value";
                return false;
            }
            if (out.empty()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            return true;
        };
        // Tests inlineValue and not the text, so "--no-audio=" is refused as well as
        // "--no-audio=1".
        auto noValue = [&](bool& flag) {
            if (inlineValue) {
                error = "option " + arg + " takes no value";
                return false;
            }
            flag = true;
            return true;
        };
        std::string text;
        if (arg == "--plugin") {
            if (!takeValue(options.pluginPath)) return false;
        } else if (arg == "--screenshot") {
            if (!takeValue(options.screenshot)) return false;
        } else if (arg == "--title") {
            if (!takeValue(options.title)) return false;
        } else if (arg == "--length" || arg == "--seconds") {
            if (!takeValue(text)) return false;
            int64_t ms = 0;
            // Zero parses but is refused here, because 0 in the options means not given. The
            // milliseconds are stored as seconds: 1500 becomes 1.5.
            if (!ParseSeconds(text, ms) || ms == 0) {
                error = "bad value for " + arg + ": '" + text + "' (seconds above 0: 12, 1.5 or 2:30)";
                return false;
            }
            (arg == "--length" ? options.length : options.seconds) = double(ms) / 1000;
        } else if (arg == "--frames") {
            if (!takeValue(text)) return false;
            if (!ParseCount(text.c_str(), options.frames)) {
                error = "bad value for --frames: '" + text + "' (a whole number above 0)";
                return false;
            }
        } else if (arg == "--no-audio") {
            if (!noValue(options.noAudio)) return false;
        } else if (arg == "--config") {
            if (!noValue(options.config)) return false;
        } else if (arg == "--double") {
            if (!noValue(options.doubled)) return false;
        } else if (arg == "--dock-host") {
            if (!noValue(options.dockHost)) return false;
        } else if (arg == "--help" || arg == "-h") {
            // Only sets the flag. Parsing goes on, so a bad argument after --help still makes the
            // whole call fail.
            if (!noValue(options.help)) return false;
        } else {
            // Quotes argv[i] because arg may have lost its =value by now. No value has been taken
            // on this path, so i still points at the option.
            error = "unknown option '" + std::string(argv[i]) + "'";
            return false;
        }
    }
    return true;
}
