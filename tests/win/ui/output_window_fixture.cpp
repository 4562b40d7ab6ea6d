/*
 * Builds and takes down the windows and globals that the output window tests share. SetUp saves
 * the plug-in's globals, creates the host and the output window it owns, and points the globals at
 * them; TearDown undoes this in reverse. The pumping helpers let tests wait for posted messages,
 * and the fade table helpers show whether a table was rebuilt.
 */
#include "output_window_fixture.h"

#include <cstring>

#include "render/post_process.h"
#include "window/output_window_proc_win.h"

namespace {

const char OutputClass[] = "PelmUiOutput";
const uint8_t Poison = 0xA5;

void RegisterOutputClass() {
    // A class can be registered once per process, while SetUp runs for every test.
    static bool done = false;
    if (done) return;
    WNDCLASSA wc{};
    // Without this style a second quick press would arrive as a plain button-down.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = OutputWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = OutputClass;
    done = RegisterClassA(&wc) != 0;
}

}  // namespace

void OutputWindowTest::SetUp() {
    saved = Plugin();
    RegisterOutputClass();
    host = std::make_unique<TestWindow>("PelmUiHost", 100, 100, 275, 116);
    module.description = "Pelm Plug-in 4";
    module.parentWindow = host->hwnd();
    module.instance = GetModuleHandleA(nullptr);

    output = CreateWindowExA(0, OutputClass, "Pelm Plug-in 4", WS_POPUP | WS_VISIBLE, OutputX,
                             OutputY, OutputW, OutputH, host->hwnd(), nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(output, nullptr);
    SetWindowLongPtrA(output, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&module));

    PluginGlobals& g = Plugin();
    g.OutputWindow = output;
    g.HostWindow = host->hwnd();
    g.ModuleInstance = GetModuleHandleA(nullptr);
    g.DockHostWindow = nullptr;
    g.Settings = DefaultSettings();
    // Lets the messages of creating and showing the windows pass, so they are not counted as the
    // test's own.
    PumpMessages(50);
    host->received.clear();
}

void OutputWindowTest::TearDown() {
    // A test may have closed the window itself.
    if (output && IsWindow(output)) DestroyWindow(output);
    DrainMessages();
    TakeQuitMessage();
    dockHost.reset();
    host.reset();
    DrainMessages();
    // Taken once more because a quit message left in the queue would be found by the next test.
    TakeQuitMessage();
    Plugin() = saved;
}

void OutputWindowTest::AddDockHost(int x, int y, int w, int h) {
    dockHost = std::make_unique<TestWindow>("aO", x, y, w, h);
    Plugin().DockHostWindow = dockHost->hwnd();
    PumpMessages(30);
    dockHost->received.clear();
}

bool OutputWindowTest::TakeQuitMessage() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
    // The message is removed even if its exit code makes the answer false.
    return msg.wParam == 0;
}

bool OutputWindowTest::PumpUntilQuit(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return msg.wParam == 0;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
    return false;
}

std::vector<TestWindow::Received> OutputWindowTest::ReceivedBy(const TestWindow& window,
                                                               UINT message) {
    DrainMessages();
    std::vector<TestWindow::Received> result;
    for (const TestWindow::Received& r : window.received) {
        if (r.message == message) result.push_back(r);
    }
    return result;
}

void ExpectFadeTableBuiltFor(const VisSettings& settings) {
    RenderState expected = Plugin().Render;
    std::memset(expected.FadeTable, Poison, sizeof expected.FadeTable);
    // Built into a copy, so the live table being judged is not touched.
    BuildFadeTable(expected, settings);
    EXPECT_EQ(std::memcmp(expected.FadeTable, Plugin().Render.FadeTable, sizeof expected.FadeTable),
              0);
}

void PoisonFadeTable() {
    std::memset(Plugin().Render.FadeTable, Poison, sizeof Plugin().Render.FadeTable);
}

bool FadeTableIsPoisoned() {
    for (uint8_t v : Plugin().Render.FadeTable) {
        if (v != Poison) return false;
    }
    return true;
}
