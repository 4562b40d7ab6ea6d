// The real DLL, driven as the player drives it through each golden run,
// must put on screen exactly the golden frame the core tests keep: the
// window's pixels are read back and compared with the fixture. The time
// display is off here, since its font belongs to the system.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../core/golden_audio.h"
#include "../../core/golden_runs.h"
#include "win_test_support.h"

namespace {

std::string IniText(const VisSettings& s) {
    std::string text = "[Pelm Plug-in 4]\r\n";
    char line[96];
    for (const SettingKey& key : SettingKeys) {
        int32_t value = SettingField(s, key);
        if (std::strcmp(key.name, "Osc_Mode") == 0) value &= ~EFFECT_TIME_DISPLAY;
        std::snprintf(line, sizeof line, "%s=%ld\r\n", key.name, long(value));
        text += line;
    }
    std::snprintf(line, sizeof line, "DockToBottom=%ld\r\n", long(s.DockToBottom));
    return text + line;
}

// What the window shows, through the screen: GetDC of the window, BitBlt
// into a DIB of our own.
GoldenImage ScreenPixels(HWND window, int32_t w, int32_t h) {
    GoldenImage image;
    image.width = w;
    image.height = h;
    image.pixels = ReadWindowPixels(window, w, h);
    return image;
}

class GoldenRun : public ::testing::TestWithParam<GoldenCase> {};

}  // namespace

TEST_P(GoldenRun, WindowShowsTheGoldenFrame) {
    const GoldenCase& c = GetParam();
    GoldenImage expected;
    const std::string fixture = GoldenDir() + c.name + ".ppm";
    ASSERT_TRUE(ReadPpm(fixture, expected)) << fixture;

    // The frame size comes from the dock host's answer, except for
    // Little Vis, which takes its size from the main window's table.
    TestWindow mainWindow("GoldenMain", 100, 100, 275, 116);
    const bool useDockHost = c.settings.DockToBottom != DOCK_LITTLE_VIS;
    std::unique_ptr<TestWindow> dockHost;
    if (useDockHost) {
        dockHost.reset(new TestWindow("aO", 500, 450, 10, 10));
        dockHost->answerDockRect = true;
        dockHost->dockRect = RECT{450, 300, 450 + c.width, 300 + c.height};
    }

    LoadedPlugin plugin = LoadPluginCopy((std::string("golden_") + c.name).c_str());
    ASSERT_NE(plugin.vis, nullptr);
    WriteWholeFile(plugin.IniPath(), IniText(c.settings));
    plugin.vis->parentWindow = mainWindow.hwnd();
    plugin.vis->instance = plugin.module;
    ASSERT_EQ(plugin.vis->initEntry(plugin.vis), 0);
    DrainMessages();

    for (int n = 0; n < GOLDEN_CALL_COUNT; ++n) {
        GoldenAudio(n, &plugin.vis->spectrum[0][0], &plugin.vis->waveform[0][0]);
        EXPECT_EQ(plugin.vis->renderEntry(plugin.vis), 0);
        DrainMessages();
    }
    HWND output = FindOutputWindow(plugin.module);
    ASSERT_NE(output, nullptr);
    RECT r{};
    GetWindowRect(output, &r);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);

    const GoldenImage shown = ScreenPixels(output, c.width, c.height);
    const std::string tag = std::string("golden_dll_") + c.name;
    EXPECT_EQ(DifferingPixels(expected, shown, tag), 0u) << "see " << tag << ".diff.ppm";

    plugin.vis->quitEntry(plugin.vis);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    UnloadPlugin(plugin);
}

INSTANTIATE_TEST_SUITE_P(GoldenDll, GoldenRun, ::testing::ValuesIn(GoldenCases()), GoldenRunName);
