// A copy of the DLL with a plugin.ini of the test's own, driven as the
// player drives it: start, render calls with fresh audio and the thread's
// messages between them, menu commands to its window, stop.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win_test_support.h"

class PluginRun {
public:
    // iniBody: lines of the "Pelm Plug-in 4" section, such as "DockToBottom=671\n".
    PluginRun(const char* tag, HWND host, const std::string& iniBody);
    ~PluginRun();
    PluginRun(const PluginRun&) = delete;
    PluginRun& operator=(const PluginRun&) = delete;

    bool loaded() const { return plugin.vis != nullptr; }
    HMODULE module() const { return plugin.module; }
    int32_t Init();
    // calls render calls, each with the next audio block of a fixed tune.
    void Render(int calls);
    // A context-menu command, as a click on its item sends it.
    void Command(int id);
    void Quit();
    HWND window() const { return output; }
    RECT WindowRect() const;

private:
    LoadedPlugin plugin;
    HWND output = nullptr;
    bool running = false;
    int block = 0;
};

// Menu commands of the docking choices.
enum { COMMAND_DOCK_FIRST = 40052, COMMAND_FULL_SCREEN_FIRST = 40085 };

struct ModeSize {
    int32_t dockMode;
    int w, h;
};
extern const ModeSize FullScreenModeSizes[6];

int CountNonBlack(const std::vector<uint32_t>& pixels);
