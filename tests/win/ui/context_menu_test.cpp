/*
 * Drives the context menu of a live output window and checks where it opens, which items carry a
 * check mark and that a chosen item takes effect. Each test sends the opening message through
 * TrackWhile, which reads or operates the menu while that send is still blocked in it, and then
 * judges the returned SeenMenu. Settings have to be written before the call, because the marks are
 * read from the menu that it opens.
 */
#include <gtest/gtest.h>

#include <vector>

#include "menu_tracking.h"
#include "output_window_fixture.h"

namespace {

class ContextMenuTest : public OutputWindowTest {};

TEST_F(ContextMenuTest, SpaceOpensTheMenuAtTheWindowsCorner) {
    // Parks the pointer away from the window, so finding it at (200, 150) afterwards shows that
    // the key press moved it.
    SetCursorPos(600, 500);
    SeenMenu menu = TrackWhile(output, WM_KEYDOWN, VK_SPACE, 0x00390001, {});
    EXPECT_EQ(menu.timesOpen, 1);
    EXPECT_EQ(menu.rect.left, OutputX);
    EXPECT_EQ(menu.rect.top, OutputY);
    POINT now{};
    GetCursorPos(&now);
    EXPECT_EQ(now.x, OutputX);
    EXPECT_EQ(now.y, OutputY);
    EXPECT_TRUE(ReceivedBy(*host, WM_KEYDOWN).empty());
    EXPECT_TRUE(IsWindow(output));
}

TEST_F(ContextMenuTest, RightClickOpensTheMenuAtThePointer) {
    SetCursorPos(OutputX + 40, OutputY + 30);
    SeenMenu menu = TrackWhile(output, WM_RBUTTONUP, 0, MAKELPARAM(40, 30), {});
    EXPECT_EQ(menu.timesOpen, 1);
    EXPECT_EQ(menu.rect.left, OutputX + 40);
    EXPECT_EQ(menu.rect.top, OutputY + 30);
}

TEST_F(ContextMenuTest, ChecksFollowTheSettings) {
    const std::vector<UINT> ids = {40053, 40086, 40055, 40036, 40040, 40072, 40073,
                                   40041, 40030, 40070, 40059, 40008, 40009, 40091, 40069,
                                   40016, 40017, 40021, 40019, 40081, 40080, 40078, 40077};
    VisSettings& s = Plugin().Settings;
    s.DockToBottom = 668;
    s.Osc_FlowComplex = 5;
    s.BS_mode = 0;
    s.Osc_Fadeout = 128;
    s.Osc_Fadeblur = 7;
    s.Osc_Mode = EFFECT_BASS_SPIN | EFFECT_NORMAL_SCOPE;
    s.Sa_Falloff = 0;
    s.Sa_Refresh = 2;
    s.TimeDisp_Mode = 10;  // Bottom, Right
    SeenMenu first = TrackWhile(output, WM_RBUTTONUP, 0, 0, ids);
    ASSERT_EQ(first.timesOpen, 1);
    // The marks are collected in the order of ids, so this list has to keep that order. For
    // example, 668 checks 40086 (320x240), and 10 checks both 40081 and 40078.
    EXPECT_EQ(first.checked, (std::vector<UINT>{40086, 40036, 40072, 40030, 40070, 40008, 40069,
                                               40016, 40021, 40081, 40078}));

    // A fresh menu each time: nothing is left over from the last showing.
    s.DockToBottom = 3;
    s.Osc_FlowComplex = 9;
    s.Osc_Fadeout = 5;
    s.Osc_Fadeblur = 1;
    s.Osc_Mode = 0;
    s.TimeDisp_Mode = 0;
    SeenMenu second = TrackWhile(output, WM_RBUTTONUP, 0, 0, ids);
    ASSERT_EQ(second.timesOpen, 1);
    EXPECT_EQ(second.checked, (std::vector<UINT>{40055, 40072, 40059, 40016, 40021}));
    // Horizontal and vertical "Left" and "Top" are 40076 and 40079, not asked.
}

TEST_F(ContextMenuTest, ChoosingAnItemRunsItsCommand) {
    // "C&lose Plug-in" is the only top-level item with the mnemonic L.
    SeenMenu menu = TrackWhile(output, WM_RBUTTONUP, 0, 0, {}, {'L'});
    EXPECT_EQ(menu.timesOpen, 1);
    EXPECT_TRUE(PumpUntilQuit(500));
    EXPECT_FALSE(IsWindow(output));
}

}  // namespace
