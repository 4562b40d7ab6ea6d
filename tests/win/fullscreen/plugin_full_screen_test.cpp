// Full screen through the DLL itself, from the docking menu: the fall-back
// to the window where the mode cannot be switched (the plain display), the
// real switch inside a virtual desktop, and many switches in a row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_direct_draw.h"
#include "import_patch.h"
#include "plugin_run.h"
#include "resource_census.h"
#include "trace_capture.h"
#include "win_test_support.h"

namespace {

// Normal Scope, Solid Analyzer and the time display: nothing random.
const char* const kSteadyEffects = "Osc_Mode=134\r\n";

void ExpectRect(const RECT& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
}

// Routes the DLL's DirectDrawCreate through the fakes of `display` for the
// life of the object.
class PatchedDirectDraw {
public:
    PatchedDirectDraw(HMODULE module, FakeDisplay& display) : module(module) {
        UseFakeDisplay(&display);
        original = PatchImport(module, "ddraw.dll", "DirectDrawCreate",
                               reinterpret_cast<void*>(FakeDirectDrawCreate));
    }
    ~PatchedDirectDraw() {
        if (original) PatchImport(module, "ddraw.dll", "DirectDrawCreate", original);
        UseFakeDisplay(nullptr);
    }
    bool ok() const { return original != nullptr; }

private:
    HMODULE module;
    void* original;
};

bool InVirtualDesktop() {
    return std::getenv("PELM_VIRTUAL_DESKTOP") != nullptr;
}

// The main window stands at (200, 200), 275 x 116: "Bottom" puts the
// output window right under it.
const int kMainX = 200, kMainY = 200;
const int kBottomX = kMainX, kBottomY = kMainY + 116;

TEST(FullScreenLayout, EachModeThatCannotBeSetShowsOneBoxAndFallsBackToTheWindow) {
    if (InVirtualDesktop()) GTEST_SKIP() << "the plain display refuses mode switches";
    TestWindow main("FullScreenLayoutMain", kMainX, kMainY, 275, 116);
    BoxCatcher boxes;
    PluginRun run("fs-fallback", main.hwnd(), std::string("DockToBottom=1\r\n") + kSteadyEffects);
    ASSERT_TRUE(run.loaded());
    ASSERT_EQ(run.Init(), 0);
    run.Render(2);
    ExpectRect(run.WindowRect(), kBottomX, kBottomY, 275, 116);

    for (int i = 0; i < 6; i++) {
        const ModeSize& m = FullScreenModeSizes[i];
        SCOPED_TRACE(testing::Message() << "DockMode " << m.dockMode);
        boxes.clear();
        run.Command(COMMAND_FULL_SCREEN_FIRST + i);
        run.Render(3);
        PumpMessages(250);  // timer ticks must not try again
        run.Render(2);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Error");
        EXPECT_EQ(boxes.boxes()[0].text, "Error setting display mode");
        EXPECT_EQ(boxes.boxes()[0].owner, run.window());
        ExpectRect(run.WindowRect(), 0, 0, m.w, m.h);
        EXPECT_GT(CountNonBlack(ReadWindowPixels(run.window(), m.w, m.h)), 100)
            << "the windowed surface draws the frames";
    }

    boxes.clear();
    run.Command(COMMAND_DOCK_FIRST + 1);
    run.Render(3);
    EXPECT_TRUE(boxes.boxes().empty());
    ExpectRect(run.WindowRect(), kBottomX, kBottomY, 275, 116);
    EXPECT_GT(CountNonBlack(ReadWindowPixels(run.window(), 275, 116)), 100);
}

// Keeps a message box open for a while, so the output window's timer ticks
// run inside its modal loop.
VOID CALLBACK CloseBoxLater(HWND dialog, UINT, UINT_PTR id, DWORD) {
    KillTimer(dialog, id);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST(FullScreenLayout, TimerTicksDuringTheErrorBoxStartNoSecondAttempt) {
    if (InVirtualDesktop()) GTEST_SKIP() << "the plain display refuses mode switches";
    TestWindow main("FullScreenLayoutMain", kMainX, kMainY, 275, 116);
    // Only the first box stays open: should a tick try again, its boxes
    // close at once and the test fails instead of hanging.
    int seen = 0;
    BoxCatcher boxes([&seen](HWND dialog) {
        if (++seen > 1) return false;
        SetTimer(dialog, 1, 450, CloseBoxLater);
        return true;
    });
    PluginRun run("fs-nested", main.hwnd(), std::string("DockToBottom=1\r\n") + kSteadyEffects);
    ASSERT_TRUE(run.loaded());
    FakeDisplay display;
    display.passThrough = true;
    PatchedDirectDraw patch(run.module(), display);
    ASSERT_TRUE(patch.ok());
    ASSERT_EQ(run.Init(), 0);
    run.Render(1);

    run.Command(COMMAND_FULL_SCREEN_FIRST + 4);
    const DWORD start = GetTickCount();
    run.Render(1);
    EXPECT_GE(GetTickCount() - start, 400u) << "the box stayed open over several ticks";
    PumpMessages(300);
    run.Render(2);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(display.creates, 1) << "one attempt per size change";
    EXPECT_EQ(display.Alive(), 0);
    ExpectRect(run.WindowRect(), 0, 0, 640, 480);
}

// Docked, then each full-screen mode with a docked placement between, many
// times: afterwards the DLL holds what it held after its first layout.
void SwitchManyTimes(bool expectBoxes) {
    TestWindow main("FullScreenLayoutMain", kMainX, kMainY, 275, 116);
    BoxCatcher boxes;
    PluginRun run("fs-switch", main.hwnd(), std::string("DockToBottom=1\r\n") + kSteadyEffects);
    ASSERT_TRUE(run.loaded());
    FakeDisplay display;
    display.passThrough = true;
    PatchedDirectDraw patch(run.module(), display);
    ASSERT_TRUE(patch.ok());
    ResourceCensus census(run.module());
    ASSERT_EQ(run.Init(), 0);
    run.Render(2);
    const size_t gdiDocked = census.gdiObjects();
    const size_t heapDocked = census.heapBlocks();
    EXPECT_GT(gdiDocked, 0u) << "the census sees the windowed surface";

    const int docked[] = {1, 0, 5, 2};
    const int rounds = 8;
    for (int round = 0; round < rounds; round++) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (int i = 0; i < 6; i++) {
            run.Command(COMMAND_FULL_SCREEN_FIRST + i);
            run.Render(2);
            run.Command(COMMAND_DOCK_FIRST + docked[(round + i) % 4]);
            run.Render(2);
        }
        run.Command(COMMAND_DOCK_FIRST + 1);
        run.Render(2);
        EXPECT_EQ(census.gdiObjects(), gdiDocked);
        EXPECT_EQ(census.heapBlocks(), heapDocked);
        EXPECT_EQ(census.windowDCs(), 0);
        EXPECT_EQ(census.globalBlocks(), 0u);
        EXPECT_EQ(census.badReleases(), 0);
        EXPECT_EQ(display.Alive(), 0) << "every DirectDraw object is given back";
        EXPECT_EQ(display.callsOnDead, 0);
        EXPECT_EQ(boxes.boxes().size(), expectBoxes ? size_t(6 * (round + 1)) : 0u);
    }
    EXPECT_EQ(display.creates, 6 * rounds);
    ExpectRect(run.WindowRect(), kBottomX, kBottomY, 275, 116);

    run.Command(COMMAND_FULL_SCREEN_FIRST + 5);
    run.Render(2);
    run.Quit();
    EXPECT_EQ(census.gdiObjects(), 0u) << "stopping in full screen gives everything back";
    EXPECT_EQ(census.globalBlocks(), 0u);
    EXPECT_EQ(census.windowDCs(), 0);
    EXPECT_EQ(display.Alive(), 0);
}

TEST(FullScreenLayout, SwitchingBackAndForthLeaksNothing) {
    if (InVirtualDesktop()) GTEST_SKIP() << "the plain display refuses mode switches";
    SwitchManyTimes(true);
}

TEST(DesktopLayout, SwitchingBackAndForthLeaksNothing) {
    if (!InVirtualDesktop()) GTEST_SKIP() << "needs a Wine virtual desktop (run_in_desktop.sh)";
    SwitchManyTimes(false);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST(DesktopLayout, FullScreenShowsTheFramesTheWindowWouldAndNumbersThemFromZero) {
    if (!InVirtualDesktop()) GTEST_SKIP() << "needs a Wine virtual desktop (run_in_desktop.sh)";
    TestWindow main("FullScreenLayoutMain", kMainX, kMainY, 275, 116);
    main.position = 83456;
    BoxCatcher boxes;
    const std::string ini = std::string("DockToBottom=671\r\n") + kSteadyEffects;
    const int frames = 6;

    // The same run on the windowed surface, made to fall back at the mode switch.
    std::vector<uint32_t> windowed;
    {
        PluginRun run("fs-windowed", main.hwnd(), ini);
        ASSERT_TRUE(run.loaded());
        FakeDisplay display;
        display.passThrough = true;
        display.failAt = FailStep::DisplayMode;
        PatchedDirectDraw patch(run.module(), display);
        ASSERT_EQ(run.Init(), 0);
        run.Render(frames);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        ExpectRect(run.WindowRect(), 0, 0, 640, 480);
        windowed = ReadWindowPixels(run.window(), 640, 480);
    }
    ASSERT_GT(CountNonBlack(windowed), 1000);
    boxes.clear();

    PluginRun run("fs-screen", main.hwnd(), ini);
    ASSERT_TRUE(run.loaded());
    TraceCapture trace;
    ASSERT_EQ(run.Init(), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024) << "start-up does not switch the display";
    run.Render(frames);
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    // Wine shows a flip a moment later, on a thread of its own.
    int differ = -1;
    PumpUntil([&] {
        const std::vector<uint32_t> shown = ReadWindowPixels(nullptr, 640, 480);
        differ = 0;
        for (size_t i = 0; i < shown.size(); i++) differ += shown[i] != windowed[i];
        return differ == 0;
    }, 3000);
    EXPECT_EQ(differ, 0) << "full screen shows the windowed frame, time text included";

    run.Command(COMMAND_FULL_SCREEN_FIRST + 5);
    run.Render(2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    // Shown a moment later, as above.
    PumpUntil([] { return CountNonBlack(ReadWindowPixels(nullptr, 800, 600)) > 1000; }, 3000);
    EXPECT_GT(CountNonBlack(ReadWindowPixels(nullptr, 800, 600)), 1000);

    // A failing check sends its text to the debugger output too: keep ours.
    std::vector<std::string> frameLines;
    for (const std::string& line : trace.lines())
        if (line.compare(0, 5, "Frame") == 0) frameLines.push_back(line);
    ASSERT_EQ(frameLines.size(), size_t(frames + 2));
    for (int i = 0; i < frames + 2; i++)
        EXPECT_EQ(frameLines[i], "Frame" + std::to_string(i) + "\n");

    run.Command(COMMAND_DOCK_FIRST + 1);
    run.Render(3);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    ExpectRect(run.WindowRect(), kBottomX, kBottomY, 275, 116);
    EXPECT_GT(CountNonBlack(ReadWindowPixels(run.window(), 275, 116)), 100);
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
