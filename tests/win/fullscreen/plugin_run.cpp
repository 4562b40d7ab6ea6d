/*
 * Drives one loaded plug-in copy through its entry points. The constructor writes the ini before
 * Init can start the plug-in, Init records the output window that Command and WindowRect use, and
 * Render feeds computed audio. Init, Render and Quit need loaded() to be true.
 */
#include "plugin_run.h"

#include <cmath>
#include <cstring>

const ModeSize FullScreenModeSizes[6] = {
    {667, 320, 200}, {668, 320, 240}, {669, 512, 384},
    {670, 640, 400}, {671, 640, 480}, {672, 800, 600},
};

namespace {

void TakeQuitMessages() {
    while (TakeQuitMessage()) {
    }
}

}  // namespace

PluginRun::PluginRun(const char* tag, HWND host, const std::string& iniBody)
    : plugin(LoadPluginCopy(tag)) {
    WriteWholeFile(plugin.IniPath(), "[Pelm Plug-in 4]\r\n" + iniBody);
    if (plugin.vis) {
        plugin.vis->parentWindow = host;
        plugin.vis->instance = plugin.module;
    }
}

PluginRun::~PluginRun() {
    // Quit calls into the DLL, so it has to come before the unload.
    if (running) Quit();
    TakeQuitMessages();
    UnloadPlugin(plugin);
}

int32_t PluginRun::Init() {
    const int32_t result = plugin.vis->initEntry(plugin.vis);
    running = result == 0;
    output = FindOutputWindow(plugin.module);
    return result;
}

void PluginRun::Render(int calls) {
    for (int i = 0; i < calls; i++, block++) {
        for (int c = 0; c < 2; c++) {
            for (int n = 0; n < AUDIO_BLOCK_LENGTH; n++) {
                // The block number carries on across Render calls, so equal call counts give equal
                // audio. Block 1, channel 0, sample 0 has phase 37 * 0.031 = 1.147 and value 91.
                double phase = (n * (c + 2) + block * 37) * 0.031;
                plugin.vis->waveform[c][n] = static_cast<int8_t>(100 * std::sin(phase));
                plugin.vis->spectrum[c][n] = static_cast<uint8_t>((n * 5 + block * 11 + c * 60) & 0xFF);
            }
        }
        plugin.vis->renderEntry(plugin.vis);
        DrainMessages();
    }
}

void PluginRun::Command(int id) {
    if (output) SendMessageA(output, WM_COMMAND, id, 0);
}

void PluginRun::Quit() {
    plugin.vis->quitEntry(plugin.vis);
    running = false;
    TakeQuitMessages();
}

RECT PluginRun::WindowRect() const {
    RECT r{};
    GetWindowRect(output, &r);
    return r;
}

int CountNonBlack(const std::vector<uint32_t>& pixels) {
    int n = 0;
    for (uint32_t p : pixels) n += p != 0;
    return n;
}
