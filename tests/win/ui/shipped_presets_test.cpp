// The presets shipped in presets/, loaded into the real DLL with Home as a
// user loads them: every key must come through, the look must draw as it
// does when the plug-in starts with those keys, and saving it again must
// give back the shipped file byte for byte.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../../core/golden_audio.h"
#include "file_dialog_script.h"
#include "plugin_session.h"
#include "settings/vis_settings.h"
#include "win_test_support.h"

namespace {

enum { RENDER_CALLS = 40, POSITION_MS = 83456 };

std::string PresetFolder() {
    std::string folder = PELM_PRESET_DIR;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder;
}

std::vector<std::string> ShippedPresets() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((PresetFolder() + "\\*.ppr").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// The integer after "KEY=" at the start of a line of an INI text's only
// section of interest; false when the key is not there.
bool IniValue(const std::string& text, const std::string& key, long& value) {
    const std::string start = "\n" + key + "=";
    const size_t at = ("\n" + text).find(start);
    if (at == std::string::npos) return false;
    return std::sscanf(text.c_str() + at + start.size() - 1, "%ld", &value) == 1;
}

using KeyValues = std::vector<long>;  // in SettingKeys order

// plugin.ini for a start with these values and the dock mode Bottom.
std::string IniText(const KeyValues& values) {
    std::string text = "[Pelm Plug-in 4]\r\nDockToBottom=1\r\n";
    for (int i = 0; i < SETTING_KEY_COUNT; ++i)
        text += std::string(SettingKeys[i].name) + "=" + std::to_string(values[i]) + "\r\n";
    return text;
}

// A run of the DLL under a stand-in player from a plugin.ini of our own.
class PresetRun {
public:
    PresetRun(const char* tag, const KeyValues& start) {
        host = std::make_unique<TestWindow>("PelmPresetHost", 100, 100, 275, 116);
        host->position = POSITION_MS;
        session = std::make_unique<PluginSession>(tag, host->hwnd());
        if (!session->loaded()) return;
        WriteWholeFile(session->IniPath(), IniText(start));
        if (session->Init() == 0) output = session->OutputWindow();
        DrainMessages();
    }
    ~PresetRun() {
        session.reset();
        host.reset();
        DrainMessages();
        TakeQuitMessage();
    }
    // Render calls on the same audio every run gets; then the window's pixels.
    std::vector<uint32_t> Picture() {
        HostVisModule* vis = session->vis();
        for (int n = 0; n < RENDER_CALLS; ++n) {
            GoldenAudio(n, &vis->spectrum[0][0], &vis->waveform[0][0]);
            session->Render(1);
        }
        RECT r{};
        GetWindowRect(output, &r);
        return ReadWindowPixels(output, r.right - r.left, r.bottom - r.top);
    }
    // One menu command or key with the file dialogs answered by typing name.
    FileDialogScript Dialog(UINT message, WPARAM wParam, const std::string& name) {
        FileDialogScript s;
        s.steps = {name};
        AnswerFileDialogs(s, [&] { SendMessageA(output, message, wParam, 0); });
        return s;
    }

    std::unique_ptr<TestWindow> host;
    std::unique_ptr<PluginSession> session;
    HWND output = nullptr;
};

TEST(ShippedPresetsInDll, HomeLoadsEveryKeyAndTheLookDrawsAsAtStart) {
    const std::vector<std::string> names = ShippedPresets();
    ASSERT_GE(names.size(), 16u) << PresetFolder();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = PresetFolder() + "\\" + name;
        const std::string shipped = ReadWholeFile(path);
        KeyValues preset(SETTING_KEY_COUNT), other(SETTING_KEY_COUNT);
        for (int i = 0; i < SETTING_KEY_COUNT; ++i) {
            ASSERT_TRUE(IniValue(shipped, SettingKeys[i].name, preset[i])) << SettingKeys[i].name;
            other[i] = preset[i] + 1;  // so each key must be read to be right
        }

        std::vector<uint32_t> loaded;
        {
            PresetRun run("preset-home", other);
            ASSERT_NE(run.output, nullptr);
            RECT before{};
            GetWindowRect(run.output, &before);
            const FileDialogScript open = run.Dialog(WM_KEYDOWN, VK_HOME, path);
            ASSERT_EQ(open.captions, std::vector<std::string>{"Open Pelm Settings File"});
            loaded = run.Picture();
            RECT after{};
            GetWindowRect(run.output, &after);
            EXPECT_TRUE(EqualRect(&before, &after)) << "a preset never moves the window";

            const std::string saved = run.session->folder() + "\\saved.ppr";
            run.Dialog(WM_COMMAND, 40062, saved);
            EXPECT_EQ(ReadWholeFile(saved), shipped) << "saved again it is the shipped file";

            run.session->Quit();
            const std::string ini = ReadWholeFile(run.session->IniPath());
            for (int i = 0; i < SETTING_KEY_COUNT; ++i) {
                long value = 0;
                EXPECT_TRUE(IniValue(ini, SettingKeys[i].name, value) && value == preset[i])
                    << SettingKeys[i].name << " should be " << preset[i] << " in\n" << ini;
            }
            long dock = 0;
            EXPECT_TRUE(IniValue(ini, "DockToBottom", dock) && dock == 1) << ini;
        }

        std::vector<uint32_t> started;
        {
            PresetRun run("preset-start", preset);
            ASSERT_NE(run.output, nullptr);
            started = run.Picture();
        }
        ASSERT_EQ(loaded.size(), 275u * 116u);
        ASSERT_EQ(started.size(), loaded.size());
        size_t differing = 0;
        for (size_t i = 0; i < loaded.size(); ++i) differing += loaded[i] != started[i];
        EXPECT_EQ(differing, 0u) << "pixels where the loaded look differs from it at start";
        // Layers drew: a frame that only faded would hold a colour or two.
        std::vector<uint32_t> colours = loaded;
        std::sort(colours.begin(), colours.end());
        EXPECT_GE(std::unique(colours.begin(), colours.end()) - colours.begin(), 16);
    }
}

}  // namespace
