#include <gtest/gtest.h>

#include "output_window_fixture.h"
#include "surface/frame_surface_win.h"

namespace {

class InputTest : public OutputWindowTest {};

TEST_F(InputTest, EscapeDestroysTheWindowAndPostsQuit) {
    SendMessageA(output, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    EXPECT_FALSE(IsWindow(output));
    EXPECT_TRUE(TakeQuitMessage());
    EXPECT_TRUE(ReceivedBy(*host, WM_KEYDOWN).empty());
}

TEST_F(InputTest, OtherKeysReachTheHostUnchanged) {
    const WPARAM keys[] = {'A', VK_F1, VK_RETURN, VK_LEFT, VK_END, VK_TAB, '5'};
    // The lParam differs from key to key, so a value mixed up between messages would show: 'A'
    // (0x41) goes out with 0x00470042.
    for (WPARAM key : keys) SendMessageA(output, WM_KEYDOWN, key, 0x00470001 + key);
    auto downs = ReceivedBy(*host, WM_KEYDOWN);
    ASSERT_EQ(downs.size(), std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(downs[i].wParam, keys[i]);
        EXPECT_EQ(downs[i].lParam, static_cast<LPARAM>(0x00470001 + keys[i]));
    }
    EXPECT_TRUE(IsWindow(output));
}

TEST_F(InputTest, EveryKeyUpReachesTheHost) {
    // Escape, Space and Home do something of their own on key-down, yet their key-ups have to be
    // passed on like that of 'Z'.
    const WPARAM keys[] = {VK_ESCAPE, VK_SPACE, VK_HOME, 'Z'};
    for (WPARAM key : keys) SendMessageA(output, WM_KEYUP, key, 0xC0010001);
    auto ups = ReceivedBy(*host, WM_KEYUP);
    ASSERT_EQ(ups.size(), std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(ups[i].wParam, keys[i]);
        // Cut to 32 bits before comparing, because with the top bit set the value is negative in a
        // 32-bit LPARAM and positive in a 64-bit one.
        EXPECT_EQ(static_cast<DWORD>(ups[i].lParam), 0xC0010001u);
    }
    EXPECT_TRUE(IsWindow(output));
    EXPECT_FALSE(TakeQuitMessage());
}

TEST_F(InputTest, HomeOpensTheLoadDialogAndOnlyItsKeyUpReachesTheHost) {
    std::string title;
    // The dialog is modal, so the key-down below does not return until this callback has had it
    // cancelled.
    BoxCatcher catcher([&](HWND dialog) {
        char text[128] = {};
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    const VisSettings before = Plugin().Settings;
    SendMessageA(output, WM_KEYDOWN, VK_HOME, 0x01470001);
    SendMessageA(output, WM_KEYUP, VK_HOME, 0xC1470001);
    EXPECT_EQ(title, "Open Pelm Settings File");
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].owner, output);
    EXPECT_TRUE(ReceivedBy(*host, WM_KEYDOWN).empty());
    auto ups = ReceivedBy(*host, WM_KEYUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].wParam, static_cast<WPARAM>(VK_HOME));
    EXPECT_EQ(Plugin().Settings.Osc_Mode, before.Osc_Mode);
}

// Keys and focus arriving before start-up has stored the module record
// go nowhere; above all not into our own queue.
TEST_F(InputTest, NoModuleRecordForwardsNothing) {
    // Clears the record that SetUp stored in the window, which is the state between creating the
    // window and storing it.
    SetWindowLongPtrA(output, GWLP_USERDATA, 0);
    SendMessageA(output, WM_KEYDOWN, 'A', 0);
    SendMessageA(output, WM_KEYUP, 'A', 0);
    SendMessageA(output, WM_SETFOCUS, 0, 0);
    MSG msg;
    // A window handle of -1 limits the peek to messages posted to the thread itself. That is where
    // PostMessage puts a message whose target window is null.
    EXPECT_FALSE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(ReceivedBy(*host, WM_KEYDOWN).empty());
    SendMessageA(output, WM_RBUTTONUP, 0, 0);  // no menu, no crash
    EXPECT_TRUE(IsWindow(output));
}

TEST_F(InputTest, FocusGainedIsPostedWithTheOutputWindow) {
    SendMessageA(output, WM_SETFOCUS, reinterpret_cast<WPARAM>(host->hwnd()), 0);
    auto got = ReceivedBy(*host, WM_SETFOCUS);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, reinterpret_cast<WPARAM>(output));
    EXPECT_EQ(got[0].lParam, 0);
}

TEST_F(InputTest, FocusLostIsPostedUnlessTheHostTakesIt) {
    TestWindow other("PelmUiOther", 600, 500, 50, 50);
    DrainMessages();
    host->received.clear();
    // The window gaining the focus is the host itself, so nothing may be posted to it.
    SendMessageA(output, WM_KILLFOCUS, reinterpret_cast<WPARAM>(host->hwnd()), 0);
    EXPECT_TRUE(ReceivedBy(*host, WM_KILLFOCUS).empty());
    // The 77 must not arrive: the forwarded message is expected to carry an lParam of 0.
    SendMessageA(output, WM_KILLFOCUS, reinterpret_cast<WPARAM>(other.hwnd()), 77);
    // With no window gaining the focus, the message is still forwarded, with a wParam of 0.
    SendMessageA(output, WM_KILLFOCUS, 0, 0);
    auto got = ReceivedBy(*host, WM_KILLFOCUS);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, reinterpret_cast<WPARAM>(other.hwnd()));
    EXPECT_EQ(got[0].lParam, 0);
    EXPECT_EQ(got[1].wParam, 0u);
}

TEST_F(InputTest, RealFocusChangesReachTheHost) {
    SetFocus(host->hwnd());
    DrainMessages();
    // Forgets the messages from giving the host the focus, so that the ones below come from the
    // change to the output window.
    host->received.clear();
    SetFocus(output);
    auto gained = ReceivedBy(*host, WM_SETFOCUS);
    // The host also gets its own WM_KILLFOCUS from the system; ours says
    // which window gained the focus.
    bool forwarded = false;
    for (auto& r : gained) forwarded |= r.wParam == reinterpret_cast<WPARAM>(output);
    EXPECT_TRUE(forwarded);
}

struct ButtonCase {
    // Screen position of the dock host for this case.
    int dockX, dockY;
    // The point sent to the output window, in its own client coordinates.
    WORD x, y;
    // The point the dock host should get: output position plus point minus dock host position,
    // kept to 16 bits.
    WORD expectX, expectY;
};

TEST_F(InputTest, LeftButtonsReachTheDockHostInItsCoordinates) {
    // In the first case x is 200 + 10 - 50 = 160 and y is 150 + 20 - 40 = 130. In the third x is
    // 200 + 10 - 300 = -90, which is 0xFFA6, and y is 150 + 20 - 400 = -230, which is 0xFF1A. In
    // the last x is 200 + 65535 = 65735, which leaves 199 after dropping 65536.
    const ButtonCase cases[] = {
        // output at (200, 150)
        {50, 40, 10, 20, 160, 130},
        {200, 150, 0, 0, 0, 0},
        // Left of and above the dock host: negative, cut to 16 bits.
        {300, 400, 10, 20, 0xFFA6, 0xFF1A},
        // Coordinates are read as unsigned 16-bit values.
        {0, 0, 0xFFFF, 0x8000, 199, 0x8096},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dock host at " << c.dockX << "," << c.dockY << " point "
                                        << c.x << "," << c.y);
        // A new dock host for each case starts with an empty message list, so the counts of one
        // below hold for every round.
        AddDockHost(c.dockX, c.dockY, 100, 60);
        SendMessageA(output, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(c.x, c.y));
        SendMessageA(output, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(c.x, c.y));
        auto downs = ReceivedBy(*dockHost, WM_LBUTTONDOWN);
        auto ups = ReceivedBy(*dockHost, WM_LBUTTONUP);
        ASSERT_EQ(downs.size(), 1u);
        ASSERT_EQ(ups.size(), 1u);
        EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
        EXPECT_EQ(ups[0].wParam, static_cast<WPARAM>(MK_SHIFT));
        EXPECT_EQ(downs[0].lParam, MAKELPARAM(c.expectX, c.expectY));
        EXPECT_EQ(ups[0].lParam, MAKELPARAM(c.expectX, c.expectY));
        EXPECT_TRUE(ReceivedBy(*host, WM_LBUTTONDOWN).empty());
        dockHost.reset();
        // The global would otherwise keep the handle of the window just destroyed.
        Plugin().DockHostWindow = nullptr;
    }
}

TEST_F(InputTest, LeftButtonsWithoutDockHostGoNowhere) {
    SendMessageA(output, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(output, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(ReceivedBy(*host, WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(ReceivedBy(*host, WM_LBUTTONUP).empty());
    EXPECT_TRUE(IsWindow(output));
}

// A double-click as the system delivers it: down, up, double-click, up.
TEST_F(InputTest, DoubleClickForwardsDownAndUpThenCloses) {
    AddDockHost(50, 40, 100, 60);
    SendMessageA(output, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    SendMessageA(output, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    SendMessageA(output, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4));
    // The double-click may already have destroyed the window during the send, and then there is
    // nothing left to take the last key of the sequence, the button-up.
    if (IsWindow(output)) SendMessageA(output, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    EXPECT_FALSE(IsWindow(output));
    EXPECT_TRUE(TakeQuitMessage());
    // One of each: neither the double-click nor the button-up after it reaches the dock host.
    EXPECT_EQ(ReceivedBy(*dockHost, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(ReceivedBy(*dockHost, WM_LBUTTONUP).size(), 1u);
}

// The same through the system's input: the class asks for double-clicks.
TEST_F(InputTest, RealDoubleClickClosesTheWindow) {
    AddDockHost(50, 40, 100, 60);
    SetForegroundWindow(output);
    SetCursorPos(OutputX + 20, OutputY + 20);
    DrainMessages();
    INPUT clicks[4] = {};
    const DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN,
                            MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 4; ++i) {
        clicks[i].type = INPUT_MOUSE;
        clicks[i].mi.dwFlags = flags[i];
    }
    SendInput(4, clicks, sizeof(INPUT));
    // SendInput merely queues the clicks, so the messages have to be pumped before anything
    // happens.
    EXPECT_TRUE(PumpUntilQuit(1000));
    EXPECT_FALSE(IsWindow(output));
    auto downs = ReceivedBy(*dockHost, WM_LBUTTONDOWN);
    // The second press arrives as WM_LBUTTONDBLCLK and not as another button-down, which leaves
    // one forwarded press, at (170, 130).
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(OutputX + 20 - 50, OutputY + 20 - 40));
}

// Records what the window procedure asks of a surface.
class RecordingSurface : public FrameSurface {
public:
    void Create(HWND, const RECT*) override {}
    void PaintTo(HDC dc) override {
        ++paints;
        lastDC = dc;
    }
    int paints = 0;
    HDC lastDC = nullptr;
};

TEST_F(InputTest, PaintGoesThroughTheSurface) {
    // The recording surface lives on the stack, so the old pointer has to be back before this
    // function ends.
    FrameSurface* previous = CurrentSurface;
    RecordingSurface surface;
    CurrentSurface = &surface;
    InvalidateRect(output, nullptr, FALSE);
    // Sends WM_PAINT directly, without the queue, so the paint is finished when this returns.
    UpdateWindow(output);
    CurrentSurface = previous;
    EXPECT_EQ(surface.paints, 1);
    EXPECT_NE(surface.lastDC, nullptr);
    // An update region left behind would make the system ask for the same paint again and again.
    EXPECT_FALSE(GetUpdateRect(output, nullptr, FALSE));
}

TEST_F(InputTest, PaintWithoutSurfaceOnlyValidates) {
    FrameSurface* previous = CurrentSurface;
    CurrentSurface = nullptr;
    InvalidateRect(output, nullptr, FALSE);
    UpdateWindow(output);
    EXPECT_FALSE(GetUpdateRect(output, nullptr, FALSE));
    CurrentSurface = previous;
    EXPECT_TRUE(IsWindow(output));
}

TEST_F(InputTest, EraseBackgroundIsHandledAndPaintsNothing) {
    HDC dc = GetDC(output);
    EXPECT_EQ(SendMessageA(output, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(output, dc);
}

TEST_F(InputTest, TimerRunsTheLayout) {
    // "Bottom" of a main window taller than 100 pixels: right below it.
    Plugin().Settings.DockToBottom = DOCK_BOTTOM;
    FrameSurface* previous = CurrentSurface;
    // Starting without a surface shows that the timer tick creates one.
    CurrentSurface = nullptr;
    SendMessageA(output, WM_TIMER, 1234, 0);
    RECT r{};
    GetWindowRect(output, &r);
    EXPECT_EQ(r.left, 100);
    // The host's top of 100 plus its height of 116.
    EXPECT_EQ(r.top, 216);
    EXPECT_EQ(r.right - r.left, 275);
    EXPECT_EQ(r.bottom - r.top, 116);
    EXPECT_NE(CurrentSurface, nullptr);
    // The surface and the feedback buffer made by the tick are released here, because TearDown
    // overwrites the globals with the saved copy and the buffer's pointer would be lost.
    delete CurrentSurface;
    CurrentSurface = previous;
    std::free(Plugin().Render.FeedbackBuffer);
    Plugin().Render.FeedbackBuffer = nullptr;
}

}  // namespace
