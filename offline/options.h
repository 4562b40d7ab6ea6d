// The command line of pelm-render.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RenderOptions {
    std::string input;  // a file, "-" for raw PCM on standard input
    bool haveInput = false;  // no input: the built-in demo tune
    std::string presetPath;
    std::vector<std::string> assignments;  // --set KEY=VALUE, in order
    int width = 550, height = 232;
    int fps = 50;
    int64_t startMs = 0;
    int64_t lengthMs = -1;  // --seconds; -1: to the end
    std::string videoPath, framesDir, gifPath;
    bool withAudio = true;
    bool benchmark = false;
    bool progress = true;
};

enum ParseResult { PARSE_OK, PARSE_HELP, PARSE_ERROR };

// Reads argv[1..]; on PARSE_ERROR error holds one line saying what is wrong.
ParseResult ParseOptions(int argc, const char* const* argv, RenderOptions& options,
                         std::string& error);

extern const char kUsage[];

enum { MAX_FRAME_SIDE = 4096, MAX_FPS = 240 };

// The one input a command line names: false with error set for a second
// one or an empty name.
bool TakeInputName(const std::string& arg, std::string& input, bool& haveInput,
                   std::string& error);

// The value after the option argv[i], moving i onto it: false with error
// set when the command line ends there.
bool TakeOptionValue(int argc, const char* const* argv, int& i, std::string& value,
                     std::string& error);

// "WxH" (or "WXH"), each side 1 to MAX_FRAME_SIDE in plain digits.
bool ParseFrameSize(const std::string& text, int& width, int& height);
