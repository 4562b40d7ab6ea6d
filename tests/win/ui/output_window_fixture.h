// An output window of our own class running OutputWindowProc, a stand-in
// main window and, on request, a stand-in dock host, wired into the
// plug-in's globals as start-up would wire them.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "host/plugin_globals_win.h"
#include "win_test_support.h"

class OutputWindowTest : public testing::Test {
protected:
    static constexpr int OutputX = 200, OutputY = 150, OutputW = 160, OutputH = 90;

    void SetUp() override;
    void TearDown() override;

    // A window of class "aO" at the given place, made the DockHostWindow.
    void AddDockHost(int x, int y, int w, int h);
    // True once when the thread's quit message with exit code 0 is queued.
    bool TakeQuitMessage();
    // Dispatches messages until the quit message arrives (true) or ms pass.
    bool PumpUntilQuit(DWORD ms);
    // What the stand-in window received of one message, after pumping.
    std::vector<TestWindow::Received> ReceivedBy(const TestWindow& window, UINT message);

    std::unique_ptr<TestWindow> host;
    std::unique_ptr<TestWindow> dockHost;
    HostVisModule module{};
    HWND output = nullptr;

private:
    PluginGlobals saved{};
};

// The FadeTable as BuildFadeTable makes it for these settings.
void ExpectFadeTableBuiltFor(const VisSettings& settings);
// Fills the FadeTable with a value BuildFadeTable never leaves everywhere.
void PoisonFadeTable();
bool FadeTableIsPoisoned();
