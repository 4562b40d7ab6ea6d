#include <gtest/gtest.h>

#include <cstring>

#include "layout_harness.h"
#include "plugin_session.h"
#include "win_test_support.h"

namespace {

RECT RectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

void ExpectRect(HWND window, int x, int y, int w, int h) {
    RECT r = RectOf(window);
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
}

int LitPixels(HWND window, int w, int h) {
    int lit = 0;
    for (uint32_t p : ReadWindowPixels(window, w, h)) lit += p != 0;
    return lit;
}

void Feed(HostVisModule* vis, int frame) {
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < AUDIO_BLOCK_LENGTH; ++i) {
            vis->spectrum[c][i] = uint8_t(i * 5 + frame);
            vis->waveform[c][i] = int8_t(((i * 3 + frame * 7) % 180) - 90);
        }
    }
}

}  // namespace

// The DLL as the player drives it: the window lands on the main window,
// follows it, and shows frames; a second start in the same load does too.
TEST(DllLayout, DockedWindowFollowsTheMainWindowAcrossRuns) {
    TestWindow main("DllLayoutMain", 300, 250, 275, 116);
    PluginSession p("dll-layout", main.hwnd());
    ASSERT_TRUE(p.loaded());

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        main.MoveTo(300, 250, 275, 116);
        ASSERT_EQ(p.Init(), 0);
        HWND output = p.OutputWindow();
        ASSERT_NE(output, nullptr);
        ExpectRect(output, 300, 366, 275, 116);  // "Bottom" under a tall main window

        for (int i = 0; i < 4; ++i) {
            Feed(p.vis(), i);
            EXPECT_EQ(p.RenderOnce(), 0);
        }
        EXPECT_GT(LitPixels(output, 275, 116), 50);

        main.MoveTo(150, 120, 275, 116);
        EXPECT_EQ(p.RenderOnce(), 0);
        ExpectRect(output, 150, 236, 275, 116);

        main.MoveTo(180, 140, 275, 116);
        // The window's own timer tick follows the main window.
        PumpUntil([&] { return WindowRectIs(output, 180, 256, 275, 116); });
        ExpectRect(output, 180, 256, 275, 116);

        p.Quit();
        TakeQuitMessage();
    }
}

TEST(DllLayout, LittleVisOnADoubledMainWindowFromPluginIni) {
    TestWindow main("DllLayoutMain", 200, 150, 550, 232);
    PluginSession p("dll-layout-ini", main.hwnd());
    ASSERT_TRUE(p.loaded());
    WriteWholeFile(p.IniPath(), "[Pelm Plug-in 4]\r\nDockToBottom=5\r\n");
    ASSERT_EQ(p.Init(), 0);
    HWND output = p.OutputWindow();
    ASSERT_NE(output, nullptr);
    ExpectRect(output, 244, 230, 162, 48);
    for (int i = 0; i < 3; ++i) {
        Feed(p.vis(), i);
        EXPECT_EQ(p.RenderOnce(), 0);
    }
    EXPECT_GT(LitPixels(output, 162, 48), 10);
    // 549 wide is no longer doubled: the next pass makes the normal size.
    main.MoveTo(200, 150, 549, 232);
    EXPECT_EQ(p.RenderOnce(), 0);
    ExpectRect(output, 222, 190, 81, 24);
    p.Quit();
    TakeQuitMessage();
}

TEST(DllLayout, DockHostWindowPlacesTheWindow) {
    TestWindow main("DllLayoutMain", 300, 250, 275, 116);
    TestWindow dock("aO", 0, 0, 400, 300);
    dock.answerDockRect = true;
    dock.dockRect = RECT{40, 60, 40 + 300, 60 + 90};
    PluginSession p("dll-layout-dock", main.hwnd());
    ASSERT_TRUE(p.loaded());
    ASSERT_EQ(p.Init(), 0);
    HWND output = p.OutputWindow();
    ASSERT_NE(output, nullptr);
    ExpectRect(output, 40, 60, 300, 90);
    dock.dockRect = RECT{70, 80, 70 + 300, 80 + 90};
    EXPECT_EQ(p.RenderOnce(), 0);
    ExpectRect(output, 70, 80, 300, 90);
    p.Quit();
    TakeQuitMessage();
}

// Render calls outside a run (before the first start, after the user closed
// the window) lay out nothing usable and draw nothing, without a crash.
TEST(DllLayout, RenderWithoutAWindowIsHarmless) {
    TestWindow main("DllLayoutMain", 300, 250, 275, 116);
    PluginSession p("dll-layout-nowindow", main.hwnd());
    ASSERT_TRUE(p.loaded());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.RenderOnce(), 0);

    ASSERT_EQ(p.Init(), 0);
    HWND output = p.OutputWindow();
    ASSERT_NE(output, nullptr);
    ExpectRect(output, 300, 366, 275, 116);
    EXPECT_EQ(p.RenderOnce(), 0);
    DestroyWindow(output);  // as the user's Escape does
    EXPECT_FALSE(IsWindow(output));
    main.MoveTo(100, 100, 550, 232);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.RenderOnce(), 0);
    p.Quit();
    TakeQuitMessage();
}
