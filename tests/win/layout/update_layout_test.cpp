#include <gtest/gtest.h>

#include <cstring>

#include "host/entry_points_win.h"
#include "layout_harness.h"
#include "surface/dib_surface_win.h"
#include "win_test_support.h"
#include "window/update_layout_win.h"

namespace {

struct Expected {
    int32_t dockMode;
    int x, y, w, h;
};

void ExpectWindowAt(HWND window, int x, int y, int w, int h) {
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
}

// The surface and the frame size agree with a window of w x h.
void ExpectFrameOf(int w, int h) {
    ASSERT_NE(CurrentSurface, nullptr);
    EXPECT_NE(dynamic_cast<DibSurface*>(CurrentSurface), nullptr);
    EXPECT_EQ(CurrentSurface->Width(), w);
    EXPECT_EQ(CurrentSurface->Height(), h);
    EXPECT_EQ(CurrentSurface->Pitch(), (w + 3) & ~3);
    EXPECT_NE(CurrentSurface->Bits(), nullptr);
    EXPECT_EQ(Plugin().Render.FrameWidth, w);
    EXPECT_EQ(Plugin().Render.FrameHeight, h);
    EXPECT_NE(Plugin().Render.FeedbackBuffer, nullptr);
}

void CheckModes(int mainX, int mainY, int mainW, int mainH, const Expected* modes, size_t n) {
    TestWindow main("LayoutMain", mainX, mainY, mainW, mainH);
    OutputWindowHarness h(main.hwnd(), 0);
    for (size_t i = 0; i < n; ++i) {
        const Expected& e = modes[i];
        SCOPED_TRACE(testing::Message() << "DockMode " << e.dockMode << " main " << mainW << "x"
                                        << mainH);
        Plugin().Settings.DockToBottom = e.dockMode;
        UpdateLayout();
        ExpectWindowAt(h.window, e.x, e.y, e.w, e.h);
        ExpectFrameOf(e.w, e.h);
    }
}

}  // namespace

TEST(UpdateLayout, DockedModesAtNormalSize) {
    const int L = 300, T = 250;
    const Expected modes[] = {
        {0, L + 5, T + 13, 265, 98},   {1, L, T + 116, 275, 116}, {2, L, T - 116, 275, 116},
        {3, L - 275, T, 275, 116},     {4, L + 275, T, 275, 116}, {5, L + 22, T + 40, 81, 24},
        {6, L + 20, T + 23, 83, 41},
    };
    CheckModes(L, T, 275, 116, modes, sizeof modes / sizeof modes[0]);
}

TEST(UpdateLayout, DockedModesDoubled) {
    const int L = 600, T = 250;
    const Expected modes[] = {
        {0, L + 10, T + 26, 530, 196}, {1, L, T + 232, 550, 232}, {2, L, T - 232, 550, 232},
        {3, L - 550, T, 550, 232},     {4, L + 550, T, 550, 232}, {5, L + 44, T + 80, 162, 48},
        {6, L + 40, T + 46, 166, 82},
    };
    CheckModes(L, T, 550, 232, modes, sizeof modes / sizeof modes[0]);
}

TEST(UpdateLayout, ShortMainWindowBottomSitsBelowItsTop) {
    const int L = 300, T = 250;
    const Expected modes[] = {{1, L, T + 14, 275, 116}, {0, L, T + 13, 275, 103}};
    CheckModes(L, T, 275, 100, modes, sizeof modes / sizeof modes[0]);
}

// Values outside the table lay out as "Entire Window"; above the last
// full-screen mode too, never as a display switch.
TEST(UpdateLayout, OddModesAreEntireWindowWithoutADisplaySwitch) {
    const int L = 300, T = 250;
    BoxCatcher boxes;
    const Expected modes[] = {{-1, L + 5, T + 13, 265, 98},
                              {666, L + 5, T + 13, 265, 98},
                              {673, L + 5, T + 13, 265, 98},
                              {INT32_MAX, L + 5, T + 13, 265, 98}};
    CheckModes(L, T, 275, 116, modes, sizeof modes / sizeof modes[0]);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(UpdateLayout, LittleVisIs81By24WithPitch84) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_LITTLE_VIS);
    UpdateLayout();
    ExpectFrameOf(81, 24);
    EXPECT_EQ(CurrentSurface->Pitch(), 84);
    // The DIB section behind it is 84 wide: a row of the buffer is Pitch long.
    DIBSECTION dib{};
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(CurrentSurface->GetDrawDC(), OBJ_BITMAP));
    ASSERT_EQ(GetObjectA(bitmap, sizeof dib, &dib), int(sizeof dib));
    EXPECT_EQ(dib.dsBm.bmWidth, 84);
    EXPECT_EQ(dib.dsBm.bmHeight, 24);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
}

TEST(UpdateLayout, TextHeightIsMeasuredOnTheSurface) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    Plugin().Render.TextHeight = -7;
    UpdateLayout();
    EXPECT_EQ(Plugin().Render.TextHeight, 16);
}

// Following the main window: a move only moves; the surface, its pixels and
// the feedback buffer stay, whether the next pass comes from a render or
// from the window's own timer.
TEST(UpdateLayout, MovesFollowTheMainWindowAndKeepTheFrame) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    UpdateLayout();
    ASSERT_NE(CurrentSurface, nullptr);
    FrameSurface* surface = CurrentSurface;
    uint32_t* bits = surface->Bits();
    uint32_t* feedback = Plugin().Render.FeedbackBuffer;
    for (int i = 0; i < 116 * 276; ++i) bits[i] = 0x10203 * (i % 97);

    main.MoveTo(200, 100, 275, 116);
    UpdateLayout();
    ExpectWindowAt(h.window, 200, 216, 275, 116);

    main.MoveTo(420, 300, 275, 116);
    // The window's own timer tick follows the main window.
    PumpUntil([&] { return WindowRectIs(h.window, 420, 416, 275, 116); });
    ExpectWindowAt(h.window, 420, 416, 275, 116);

    // Same-size modes only move the window too.
    const Expected sameSize[] = {{DOCK_TOP, 420, 184, 275, 116},
                                 {DOCK_LEFT, 145, 300, 275, 116},
                                 {DOCK_RIGHT, 695, 300, 275, 116}};
    for (const Expected& e : sameSize) {
        Plugin().Settings.DockToBottom = e.dockMode;
        UpdateLayout();
        ExpectWindowAt(h.window, e.x, e.y, e.w, e.h);
    }

    EXPECT_EQ(CurrentSurface, surface);
    EXPECT_EQ(CurrentSurface->Bits(), bits);
    EXPECT_EQ(Plugin().Render.FeedbackBuffer, feedback);
    for (int i = 0; i < 116 * 276; ++i) {
        ASSERT_EQ(bits[i], uint32_t(0x10203 * (i % 97))) << "pixel " << i;
    }
}

TEST(UpdateLayout, NothingChangedMeansNoWindowMove) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    UpdateLayout();
    // Move the output window behind the layout's back: a pass that computes
    // the same placement as last time leaves it alone.
    SetWindowPos(h.window, nullptr, 5, 6, 275, 116, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateLayout();
    ExpectWindowAt(h.window, 5, 6, 275, 116);
}

TEST(UpdateLayout, SizeChangeMakesANewSurfaceAndBuffer) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    UpdateLayout();
    ExpectFrameOf(275, 116);
    Plugin().Settings.DockToBottom = DOCK_LITTLE_VIS_NO_TIME;
    UpdateLayout();
    ExpectFrameOf(83, 41);
    // The new feedback buffer is zero-filled and holds Width x FrameHeight.
    const uint32_t* feedback = Plugin().Render.FeedbackBuffer;
    for (int i = 0; i < 83 * 41; ++i) ASSERT_EQ(feedback[i], 0u);
    main.MoveTo(300, 250, 550, 232);
    UpdateLayout();
    ExpectFrameOf(166, 82);
}

TEST(UpdateLayout, DockHostAnswerOverridesEveryDockedMode) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    TestWindow dock("aO", 50, 50, 400, 300);
    dock.answerDockRect = true;
    dock.dockRect = RECT{123, 77, 123 + 333, 77 + 111};
    OutputWindowHarness h(main.hwnd(), DOCK_ENTIRE_WINDOW);
    Plugin().DockHostWindow = dock.hwnd();
    for (int32_t mode = 0; mode <= 6; ++mode) {
        SCOPED_TRACE(mode);
        Plugin().Settings.DockToBottom = mode;
        UpdateLayout();
        ExpectWindowAt(h.window, 123, 77, 333, 111);
        ExpectFrameOf(333, 111);
    }
    // The query goes with the RECT's address in wParam and 0 in lParam.
    ASSERT_GE(dock.CountOf(0x401), 7);
    for (const TestWindow::Received& r : dock.received) {
        if (r.message == 0x401) {
            EXPECT_NE(r.wParam, 0u);
            EXPECT_EQ(r.lParam, 0);
        }
    }
    // No answer: back to the tables.
    dock.answerDockRect = false;
    Plugin().Settings.DockToBottom = DOCK_BOTTOM;
    UpdateLayout();
    ExpectWindowAt(h.window, 300, 366, 275, 116);
}

TEST(UpdateLayout, EmptyOrInvertedDockRectangleDrawsNothingAndDoesNotCrash) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    TestWindow dock("aO", 50, 50, 400, 300);
    dock.answerDockRect = true;
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    Plugin().DockHostWindow = dock.hwnd();
    const RECT odd[] = {{0, 0, 0, 0}, {200, 200, 100, 150}, {10, 10, 11, 10}};
    for (const RECT& r : odd) {
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << ","
                                        << r.bottom);
        dock.dockRect = r;
        UpdateLayout();
        ASSERT_NE(CurrentSurface, nullptr);
        EXPECT_EQ(CurrentSurface->Bits(), nullptr);
        EXPECT_EQ(Plugin().Render.FrameWidth, CurrentSurface->Width());
        EXPECT_EQ(Plugin().Render.FrameHeight, CurrentSurface->Height());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(VisRender(&h.module), 0);
    }
    // A usable rectangle again brings a usable frame.
    dock.dockRect = RECT{10, 10, 91, 34};
    UpdateLayout();
    ExpectFrameOf(81, 24);
}

// A second run in the same load: the old run's surface and window are gone,
// LastPlacement still holds their values.
TEST(UpdateLayout, SecondRunPlacesTheNewWindowAndMakesASurface) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    UpdateLayout();
    ExpectWindowAt(h.window, 300, 366, 275, 116);

    ReleaseLayoutGlobals();
    h.CloseWindow();
    h.window = h.OpenWindow();
    ExpectWindowAt(h.window, 0, 0, 0, 0);
    UpdateLayout();
    ExpectWindowAt(h.window, 300, 366, 275, 116);
    ExpectFrameOf(275, 116);

    // Even if the old surface had been left behind, it belongs to the old
    // window: the new window gets its own.
    HWND old = h.window;
    h.window = h.OpenWindow();
    UpdateLayout();
    ExpectWindowAt(h.window, 300, 366, 275, 116);
    ExpectFrameOf(275, 116);
    DestroyWindow(old);
}

TEST(UpdateLayout, FirstPassPlacesEvenAtZeroPlacement) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    TestWindow dock("aO", 50, 50, 400, 300);
    dock.answerDockRect = true;
    dock.dockRect = RECT{0, 0, 0, 0};
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    Plugin().DockHostWindow = dock.hwnd();
    SetWindowPos(h.window, nullptr, 40, 50, 60, 70, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateLayout();
    ExpectWindowAt(h.window, 0, 0, 0, 0);
    EXPECT_NE(CurrentSurface, nullptr);
}

// With no exclusive display available the full-screen set-up fails: one
// error box, then a windowed frame of the mode's size at (0, 0).
TEST(UpdateLayout, FullScreenFallsBackToAWindowOfTheModeSize) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), 671);
    BoxCatcher boxes;
    UpdateLayout();
    if (dynamic_cast<DibSurface*>(CurrentSurface) == nullptr) {
        GTEST_SKIP() << "this display switched to full screen";
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");
    ExpectWindowAt(h.window, 0, 0, 640, 480);
    ExpectFrameOf(640, 480);

    // Later passes at the same size do not try again, and ignore the main window.
    main.MoveTo(10, 10, 550, 232);
    UpdateLayout();
    PumpMessages(250);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    ExpectWindowAt(h.window, 0, 0, 640, 480);

    // Another mode tries again; back to docked is windowed with no box.
    Plugin().Settings.DockToBottom = 667;
    UpdateLayout();
    EXPECT_EQ(boxes.boxes().size(), 2u);
    ExpectWindowAt(h.window, 0, 0, 320, 200);
    ExpectFrameOf(320, 200);
    Plugin().Settings.DockToBottom = DOCK_BOTTOM;
    UpdateLayout();
    EXPECT_EQ(boxes.boxes().size(), 2u);
    ExpectWindowAt(h.window, 10, 242, 550, 232);
    ExpectFrameOf(550, 232);
}

TEST(UpdateLayout, DockedRectangleOfAFullScreenSizeStillTriesFullScreen) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    TestWindow dock("aO", 50, 50, 400, 300);
    dock.answerDockRect = true;
    dock.dockRect = RECT{0, 0, 320, 200};
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    Plugin().DockHostWindow = dock.hwnd();
    BoxCatcher boxes;
    UpdateLayout();
    EXPECT_EQ(boxes.boxes().size(), 0u);
    Plugin().Settings.DockToBottom = 667;  // 320 x 200 as well
    UpdateLayout();
    EXPECT_EQ(boxes.boxes().size(), 1u) << "a change of kind must make a new surface";
    ExpectFrameOf(320, 200);
}

namespace {

std::vector<HWND> pendingDialogs;

void CALLBACK PressOkLater(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    for (HWND dialog : pendingDialogs) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    pendingDialogs.clear();
}

}  // namespace

// The error box runs a message loop; the output window's timer keeps
// calling the layout meanwhile, and those calls must not try again.
TEST(UpdateLayout, NoNestedPassWhileAnErrorBoxIsOpen) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), 670);
    SetTimer(h.window, 0, 10, nullptr);
    int seen = 0;
    BoxCatcher boxes([&seen](HWND dialog) {
        // Hold the first boxes open a while; should passes nest, later ones
        // are answered at once so the test ends.
        if (++seen > 3) return false;
        pendingDialogs.push_back(dialog);
        SetTimer(nullptr, 0, 500, PressOkLater);
        return true;
    });
    UpdateLayout();
    if (dynamic_cast<DibSurface*>(CurrentSurface) == nullptr) {
        GTEST_SKIP() << "this display switched to full screen";
    }
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_FALSE(Plugin().LayoutBusy);
    ExpectFrameOf(640, 400);
    PumpMessages(100);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}
