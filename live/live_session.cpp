/*
 * Decides which look a run starts with, changes or saves it on request, and keeps it at the end.
 * The current look is renderer.settings; the fade table is derived from it and has to be rebuilt
 * once a preset is loaded over it. An empty configFolder switches off reading, saving and keeping
 * alike.
 */
#include "live_session.h"

#include <unistd.h>

#include <cstdio>

#include "live_config.h"
#include "preset_list.h"
#include "preset.h"
#include "render/post_process.h"

bool ResolveLiveSettings(const LiveOptions& o, const std::string& configFolder,
                         VisSettings& settings, std::string& error) {
    settings = DefaultSettings();
    if (!configFolder.empty()) {
        const std::string kept = SettingsFilePath(configFolder);
        std::string why;
        if (access(kept.c_str(), F_OK) == 0 && !LoadPresetFile(kept, settings, why)) {
            // A damaged file costs the kept look, not the run.
            std::fprintf(stderr, "pelm-live: starting from the defaults: %s\n", why.c_str());
            // Reset again, so that nothing a failed load may have filled in stays behind.
            settings = DefaultSettings();
        }
    }
    return ApplyLookOptions(o.presetPath, o.assignments, settings, error);
}

void StepPreset(LiveSession& s, int step) {
    if (s.presets.empty()) {
        std::printf("pelm-live: no presets to go through (--presets DIR names a folder of them)\n");
        std::fflush(stdout);
        return;
    }
    // The index moves before the load, so with several presets the next press goes on past a file
    // that failed.
    s.presetIndex = StepPresetIndex(s.presetIndex, int(s.presets.size()), step);
    const std::string& path = s.presets[s.presetIndex];
    std::string error;
    if (LoadPresetFile(path, s.renderer.settings, error)) {
        BuildFadeTable(s.renderer.state, s.renderer.settings);
        const size_t slash = path.find_last_of('/');
        std::printf("pelm-live: preset %s (%d of %zu)\n", path.c_str() + slash + 1,
                    s.presetIndex + 1, s.presets.size());
    } else {
        std::printf("pelm-live: %s\n", error.c_str());
    }
    std::fflush(stdout);
}

void SaveLook(LiveSession& s) {
    std::string path, error;
    if (s.configFolder.empty()) {
        std::printf("pelm-live: nowhere to save: neither XDG_CONFIG_HOME nor HOME is set\n");
    } else if (SaveNumberedPreset(s.configFolder, s.renderer.settings, path, error)) {
        // Added at the end, so presetIndex still names the same preset.
        s.presets.push_back(path);
        std::printf("pelm-live: saved the look as %s\n", path.c_str());
    } else {
        std::printf("pelm-live: %s\n", error.c_str());
    }
    std::fflush(stdout);
}

bool KeepLook(const LiveSession& s, std::string& error) {
    // No folder counts as success, so the caller has nothing to report.
    if (s.configFolder.empty()) return true;
    return WritePresetFile(SettingsFilePath(s.configFolder), s.renderer.settings, error);
}
