// One run of pelm-live: the renderer and the look it draws, the presets the
// keys go through, and the state of the keys.
#pragma once
#include <string>
#include <vector>

#include "live_options.h"
#include "offline_render.h"

struct LiveSession {
    LiveOptions options;
    OfflineRenderer renderer;
    std::string configFolder;          // empty: nothing is kept between runs
    std::vector<std::string> presets;  // shipped, then the looks saved with S
    int presetIndex = -1;              // none chosen yet
    bool help = false;
    bool quit = false;
};

// The look at start: the defaults, the look kept from the last run, the
// preset, the --set lines. False with a message for a bad preset or --set.
bool ResolveLiveSettings(const LiveOptions& options, const std::string& configFolder,
                         VisSettings& settings, std::string& error);

// The next (+1) or previous (-1) preset over the current look; says which
// on standard output.
void StepPreset(LiveSession& s, int step);

// Saves the look under a new numbered name in the config folder, adds it
// to the presets and says where on standard output.
void SaveLook(LiveSession& s);

// The look kept for the next run; false with a message on failure.
bool KeepLook(const LiveSession& s, std::string& error);
