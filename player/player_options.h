// pelmplay's command line.
#pragma once
#include <cstdint>
#include <string>

struct PlayerOptions {
    std::string pluginPath;  // empty: vis_pelm.dll beside the program
    std::string input;       // empty: the demo tune; "-": standard input
    double seconds = 0;      // > 0: stop after this long
    int64_t frames = 0;      // > 0: stop after this many render calls
    std::string screenshot;  // BMP written after the last frame
    std::string title;       // the name shown; empty: the input's own
    double length = 0;       // > 0: a stream's length in seconds, for the display
    bool noAudio = false;
    bool config = false;
    bool doubled = false;
    bool dockHost = false;
    bool help = false;
};

extern const char* const PlayerUsage;  // one line
extern const char* const PlayerHelp;   // the options, one per line

// False with error set (one line, without the program name) on an unknown
// option, a missing or bad value, or more than one file.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options,
                        std::string& error);
