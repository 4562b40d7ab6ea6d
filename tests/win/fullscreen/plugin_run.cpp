#include "plugin_run.h"

#include <cmath>
#include <cstring>

const ModeSize FullScreenModeSizes[6] = {
    {667, 320, 200}, {668, 320, 240}, {669, 512, 384},
    {670, 640, 400}, {671, 640, 480}, {672, 800, 600},
};

namespace {

struct WindowSearch {
    HMODULE module;
    HWND found;
};

BOOL CALLBACK MatchOutputWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "Pelm") == 0 &&
        reinterpret_cast<HMODULE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) == search->module) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

void TakeQuitMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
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
    if (running) Quit();
    TakeQuitMessages();
    UnloadPlugin(plugin);
}

int32_t PluginRun::Init() {
    const int32_t result = plugin.vis->initEntry(plugin.vis);
    running = result == 0;
    WindowSearch search{plugin.module, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchOutputWindow, reinterpret_cast<LPARAM>(&search));
    output = search.found;
    return result;
}

void PluginRun::Render(int calls) {
    for (int i = 0; i < calls; i++, block++) {
        for (int c = 0; c < 2; c++) {
            for (int n = 0; n < 576; n++) {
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

std::vector<uint32_t> ReadPixels(HWND window, int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC memory = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC dc = GetDC(window);
    BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    GdiFlush();
    std::vector<uint32_t> pixels(size_t(w) * h);
    const uint32_t* source = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = source[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

int CountNonBlack(const std::vector<uint32_t>& pixels) {
    int n = 0;
    for (uint32_t p : pixels) n += p != 0;
    return n;
}
