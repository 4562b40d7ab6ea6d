// The settings runs whose last frames are kept as golden fixtures
// (tests/fixtures/golden/<name>.ppm). Each run starts from a freshly loaded
// state on a black frame and renders GoldenCallCount calls of GoldenAudio.
#pragma once
#include <cstdint>
#include <vector>

#include "settings/vis_settings.h"

enum { GOLDEN_CALL_COUNT = 48 };

struct GoldenCase {
    const char* name;
    int32_t width, height;
    VisSettings settings;
};

inline std::vector<GoldenCase> GoldenCases() {
    const int32_t allLayers = 0x1FF;  // the time display bit draws nothing here
    std::vector<GoldenCase> cases;

    cases.push_back({"defaults", 262, 95, DefaultSettings()});

    VisSettings feedback = DefaultSettings();
    feedback.Osc_Mode = allLayers;
    feedback.Osc_Fadeblur = 2;  // Blitter Feedback
    feedback.Osc_Fadeout = 32;  // Fast Fade: with every layer on, slower fades saturate to white
    cases.push_back({"all_layers_feedback", 262, 95, feedback});

    VisSettings clear = DefaultSettings();
    clear.Osc_Mode = allLayers;
    clear.Osc_Fadeout = 128;  // Clear
    clear.BS_mode = 0;        // lines
    cases.push_back({"clear_lines", 262, 95, clear});

    VisSettings little = DefaultSettings();
    little.DockToBottom = DOCK_LITTLE_VIS;
    cases.push_back({"little_vis", 81, 24, little});
    return cases;
}
