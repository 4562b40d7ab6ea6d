// The user interface of the real DLL, started as the player starts it.
#include <gtest/gtest.h>
#include <windows.h>

#include "plugin_session.h"
#include "menu_tracking.h"
#include "win_test_support.h"

namespace {

class DllSessionTest : public testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<TestWindow>("PelmUiDllHost", 100, 100, 275, 116);
        session = std::make_unique<PluginSession>("ui-dll", host->hwnd());
        ASSERT_TRUE(session->loaded());
        ASSERT_EQ(session->Init(), 0);
        output = session->OutputWindow();
        ASSERT_NE(output, nullptr);
        DrainMessages();
        host->received.clear();
    }
    void TearDown() override {
        session.reset();
        host.reset();
        DrainMessages();
        TakeQuitMessage();
    }

    std::unique_ptr<TestWindow> host;
    std::unique_ptr<PluginSession> session;
    HWND output = nullptr;
};

// From the bottom of the menu up to "Docking", into it, down to "Top".
TEST_F(DllSessionTest, DockingChosenFromTheMenuMovesTheWindowAndIsSaved) {
    SeenMenu menu = TrackWhile(output, WM_KEYDOWN, VK_SPACE, 0, {40053, 40054},
                               {VK_UP, VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(menu.timesOpen, 1);
    EXPECT_EQ(menu.checked, std::vector<UINT>{40053});  // "Bottom", the default
    // The next timer tick applies the new place.
    RECT r{};
    PumpUntil([&] { return GetWindowRect(output, &r) && r.top != 216; }, 3000);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100 - 116);
    session->Quit();
    EXPECT_NE(ReadWholeFile(session->IniPath()).find("DockToBottom=2"), std::string::npos)
        << ReadWholeFile(session->IniPath());
}

TEST_F(DllSessionTest, KeysReachThePlayerAndEscapeEndsTheSession) {
    SendMessageA(output, WM_KEYDOWN, 'X', 0x002D0001);
    SendMessageA(output, WM_KEYUP, 'X', 0xC02D0001);
    DrainMessages();
    EXPECT_EQ(host->CountOf(WM_KEYDOWN), 1);
    EXPECT_EQ(host->CountOf(WM_KEYUP), 1);
    SendMessageA(output, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    EXPECT_FALSE(IsWindow(output));
    WPARAM code = 99;
    EXPECT_TRUE(TakeQuitMessage(&code));
    EXPECT_EQ(code, 0u);
}

}  // namespace
