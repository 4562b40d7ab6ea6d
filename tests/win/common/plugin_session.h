// A copy of the DLL driven the way the player drives it: records filled,
// VisInit, render calls, VisQuit. Shared by the Windows test programs.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include "win_test_support.h"

class PluginSession {
public:
    PluginSession(const char* tag, HWND host) : PluginSession(LoadPluginCopy(tag), host) {}
    // A copy the test loaded itself (from a folder of its choosing).
    PluginSession(LoadedPlugin loaded, HWND host) : plugin(std::move(loaded)) {
        if (plugin.vis) {
            plugin.vis->parentWindow = host;
            plugin.vis->instance = plugin.module;
        }
    }
    ~PluginSession() {
        if (running) Quit();
        TakeQuitMessage();
        UnloadPlugin(plugin);
    }
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    bool loaded() const { return plugin.vis != nullptr; }
    HostVisModule* vis() const { return plugin.vis; }
    HMODULE module() const { return plugin.module; }
    const std::string& folder() const { return plugin.folder; }
    std::string IniPath() const { return plugin.IniPath(); }

    int32_t Init() {
        const int32_t result = plugin.vis->initEntry(plugin.vis);
        running = running || result == 0;
        return result;
    }
    // One render call, with no messages dispatched around it.
    int32_t RenderOnce() { return plugin.vis->renderEntry(plugin.vis); }
    // Render calls with the thread's messages dispatched between them, as
    // the player does; every result must be 0.
    bool Render(int calls) {
        bool allZero = true;
        for (int i = 0; i < calls; ++i) {
            allZero = plugin.vis->renderEntry(plugin.vis) == 0 && allZero;
            DrainMessages();
        }
        return allZero;
    }
    void Quit() {
        plugin.vis->quitEntry(plugin.vis);
        running = false;
    }
    void Config() { plugin.vis->configEntry(plugin.vis); }
    HWND OutputWindow() const { return FindOutputWindow(plugin.module); }

private:
    LoadedPlugin plugin;
    bool running = false;
};
