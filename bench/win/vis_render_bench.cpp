// What a render call of the real DLL costs a host, next to what showing a
// frame of the same size costs on its own: docked, GetDC, BitBlt and
// ReleaseDC of a DIB section, timed in turns with the render calls; in full
// screen (--full-screen, 800x600, run it inside a Wine virtual desktop) the
// DirectDraw lock, copy, unlock and flip.
// Median microseconds per call. Reports, never fails.
#include <windows.h>
#include <ddraw.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin_session.h"
#include "win_test_support.h"

namespace {

struct BenchCase {
    const char* name;
    int mainWidth, mainHeight;
    int dockMode;
    int width, height;  // the frame the mode gives
};

const BenchCase kDocked[] = {
    {"81x24", 275, 116, 5, 81, 24},
    {"275x116", 275, 116, 1, 275, 116},
    {"550x232", 550, 232, 1, 550, 232},
};
const BenchCase kFullScreen = {"800x600", 275, 116, 672, 800, 600};

enum { WARM_UP = 60, CALLS = 400 };

double NowMicros() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1e6 / double(frequency.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Moving audio, so the layers draw what they draw with music.
void FillAudio(HostVisModule* vis, int call) {
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 576; ++i) {
            const double t = call * 0.37 + i * 0.05 + ch;
            vis->spectrum[ch][i] = uint8_t(std::fabs(std::sin(t)) * 255.0 * (576 - i) / 576.0);
            vis->waveform[ch][i] = int8_t(std::sin(t * 3.0) * 120.0);
        }
    }
}

// A DIB section of a frame's size in a window of its own, shown the way a
// docked surface shows it.
class PlainPresent {
public:
    PlainPresent(int width, int height)
        : window("PelmBenchPlain", 460, 520, width, height), width(width), height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = (width + 3) & ~3;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        memory = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(memory, bitmap);
    }
    ~PlainPresent() {
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    PlainPresent(const PlainPresent&) = delete;
    PlainPresent& operator=(const PlainPresent&) = delete;

    // One present of a slightly changed frame, in microseconds.
    double Once(int call) {
        static_cast<uint32_t*>(bits)[call % width] = uint32_t(call) * 0x010203u;
        const double start = NowMicros();
        HDC dc = GetDC(window.hwnd());
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        ReleaseDC(window.hwnd(), dc);
        return NowMicros() - start;
    }

private:
    TestWindow window;
    int width, height;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
};

struct Medians {
    double render = -1, present = -1;
};

// Render calls and plain presents take turns, call by call, so that on a
// shared machine both see the same load and their ratio means something.
Medians DockedMicros(const BenchCase& c) {
    TestWindow main("PelmBenchMain", 40, 40, c.mainWidth, c.mainHeight);
    LoadedPlugin plugin = LoadPluginCopy("bench");
    if (!plugin.vis) return {};
    WriteWholeFile(plugin.IniPath(),
                   "[Pelm Plug-in 4]\r\nDockToBottom=" + std::to_string(c.dockMode) + "\r\n");
    PluginSession session(std::move(plugin), main.hwnd());
    if (session.Init() != 0) return {};
    PlainPresent plain(c.width, c.height);
    std::vector<double> renders, presents;
    for (int i = 0; i < WARM_UP + CALLS; ++i) {
        FillAudio(session.vis(), i);
        const double start = NowMicros();
        session.RenderOnce();
        const double render = NowMicros() - start;
        DrainMessages();
        const double present = plain.Once(i);
        DrainMessages();
        if (i >= WARM_UP) {
            renders.push_back(render);
            presents.push_back(present);
        }
    }
    return Medians{Median(renders), Median(presents)};
}

// The render calls alone, in full screen.
double VisRenderMicros(const BenchCase& c) {
    TestWindow main("PelmBenchMain", 40, 40, c.mainWidth, c.mainHeight);
    LoadedPlugin plugin = LoadPluginCopy("bench");
    if (!plugin.vis) return -1;
    WriteWholeFile(plugin.IniPath(),
                   "[Pelm Plug-in 4]\r\nDockToBottom=" + std::to_string(c.dockMode) + "\r\n");
    PluginSession session(std::move(plugin), main.hwnd());
    if (session.Init() != 0) return -1;
    std::vector<double> times;
    for (int i = 0; i < WARM_UP + CALLS; ++i) {
        FillAudio(session.vis(), i);
        const double start = NowMicros();
        session.RenderOnce();
        const double took = NowMicros() - start;
        if (i >= WARM_UP) times.push_back(took);
        DrainMessages();
    }
    return Median(times);
}

// The full-screen floor: exclusive mode, a flipping chain, and per frame
// what the plug-in's surface does with it.
double PlainFlipMicros(const BenchCase& c) {
    TestWindow window("PelmBenchFlip", 0, 0, c.width, c.height);
    IDirectDraw* dd = nullptr;
    if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK) return -1;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* back = nullptr;
    std::vector<double> times;
    std::vector<uint32_t> frame(size_t(c.width) * c.height, 0x00336699u);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    DDSCAPS caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if (dd->SetCooperativeLevel(window.hwnd(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) == DD_OK &&
        dd->SetDisplayMode(c.width, c.height, 32) == DD_OK &&
        dd->CreateSurface(&desc, &primary, nullptr) == DD_OK &&
        primary->GetAttachedSurface(&caps, &back) == DD_OK) {
        for (int i = 0; i < WARM_UP + CALLS; ++i) {
            frame[size_t(i) % frame.size()] = uint32_t(i);
            const double start = NowMicros();
            DDSURFACEDESC locked{};
            locked.dwSize = sizeof locked;
            if (back->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) == DD_OK) {
                for (int y = 0; y < c.height; ++y)
                    std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch,
                                &frame[size_t(y) * c.width], size_t(c.width) * 4);
                back->Unlock(nullptr);
                primary->Flip(nullptr, DDFLIP_WAIT);
            }
            const double took = NowMicros() - start;
            if (i >= WARM_UP) times.push_back(took);
            DrainMessages();
        }
    }
    if (back) back->Release();
    if (primary) primary->Release();
    dd->RestoreDisplayMode();
    dd->SetCooperativeLevel(window.hwnd(), DDSCL_NORMAL);
    dd->Release();
    return times.empty() ? -1 : Median(times);
}

}  // namespace

int main(int argc, char** argv) {
    bool fullScreen = false;
    FILE* out = stdout;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--full-screen") == 0) fullScreen = true;
        if (std::strcmp(argv[a], "--out") == 0 && a + 1 < argc) {
            FILE* f = std::fopen(argv[++a], "w");
            if (f) out = f;
        }
    }
    BoxCatcher boxes;  // a failed mode switch must not wait on a box
    std::vector<BenchCase> cases;
    if (fullScreen) cases.push_back(kFullScreen);
    else cases.assign(std::begin(kDocked), std::end(kDocked));
    std::fprintf(out, "%-9s %14s %14s %7s\n", "size", "VisRender us", "present us", "ratio");
    for (const BenchCase& c : cases) {
        Medians m;
        if (fullScreen) m = Medians{VisRenderMicros(c), PlainFlipMicros(c)};
        else m = DockedMicros(c);
        const double render = m.render, present = m.present;
        std::fprintf(out, "%-9s %14.1f %14.1f %6.1fx%s\n", c.name, render, present,
                     render / present, boxes.boxes().empty() ? "" : "  (a box came up)");
        std::fflush(out);
    }
    if (out != stdout) std::fclose(out);
    return 0;
}
