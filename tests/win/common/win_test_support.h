// Shared pieces of the Windows tests: catching message boxes and dialogs,
// stand-in player windows, loading the DLL from a folder of its own.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "test_files.h"

// A dialog seen by BoxCatcher (message boxes and common dialogs alike).
struct CaughtBox {
    std::string caption;
    std::string text;  // static control 0xFFFF of a message box
    HWND owner;
};

// Watches every dialog of class "#32770" that this thread activates and
// answers it so modal loops never hang a test. By default message boxes
// get OK; a handler may take a dialog over by returning true.
class BoxCatcher {
public:
    explicit BoxCatcher(std::function<bool(HWND dialog)> handler = nullptr);
    ~BoxCatcher();
    BoxCatcher(const BoxCatcher&) = delete;
    BoxCatcher& operator=(const BoxCatcher&) = delete;
    const std::vector<CaughtBox>& boxes() const { return caught; }
    void clear() { caught.clear(); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK hook;
    std::function<bool(HWND)> handler;
    std::vector<CaughtBox> caught;
};

// Dispatches this thread's messages for about ms milliseconds.
void PumpMessages(DWORD ms);
// Dispatches until the queue is empty (no waiting).
void DrainMessages();
// Dispatches this thread's messages until done() holds or limitMs have
// passed; whether it held. For waiting on what a timer tick or another
// thread brings about, instead of sleeping a guessed time.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 5000);
// The window's rectangle on screen is exactly this one.
bool WindowRectIs(HWND window, int x, int y, int w, int h);

// A top-level window standing in for the player's main window (or, with
// class "aO", for the dock host). Records what it receives.
class TestWindow {
public:
    TestWindow(const char* className, int x, int y, int w, int h);
    ~TestWindow();
    HWND hwnd() const { return window; }
    void MoveTo(int x, int y, int w, int h);

    // The answer to WM_USER / lParam 105.
    int32_t position = 0;
    // With a value, the answer to the dock-rectangle query (0x401).
    bool answerDockRect = false;
    RECT dockRect{};

    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Received> received;  // every message but the noisy ones
    int CountOf(UINT message) const;

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND window;
};

// The output window (class "Pelm") that module opened on this thread, or null.
HWND FindOutputWindow(HMODULE module);

// Takes the thread's quit message if one is pending. A pending quit would
// end the next modal loop (a message box) at once, so every test that
// closes the plug-in takes it.
bool TakeQuitMessage(WPARAM* exitCode = nullptr);

// What a window shows (the screen, for a null window), read back through
// its DC into a DIB of our own: 0x00RRGGBB, top row first.
// (x, y) is where the read starts in the window (on the screen).
std::vector<uint32_t> ReadWindowPixels(HWND window, int width, int height, int x = 0, int y = 0);

// A fresh empty folder under the system's temp folder (Windows path,
// ending without a backslash).
std::string MakeTempFolder(const char* tag);

// The DLL copied into its own folder and loaded from there, as a host
// would: a fresh module, its own plugin.ini, no INI cached by path.
struct LoadedPlugin {
    std::string folder;
    HMODULE module = nullptr;
    HostVisHeader* header = nullptr;
    HostVisModule* vis = nullptr;
    std::string IniPath() const { return folder + "\\plugin.ini"; }
};
LoadedPlugin LoadPluginCopy(const char* tag);
void UnloadPlugin(LoadedPlugin& plugin);
