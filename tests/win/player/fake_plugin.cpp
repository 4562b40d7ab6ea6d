// A stand-in plug-in that writes one line per call into the file named by
// FAKE_VIS_LOG, so a test can see how the player drives it.
// FAKE_VIS_INIT_RESULT sets what VisInit returns; FAKE_VIS_QUIT_AFTER N
// posts the quit message after N renders, as a plug-in does when its
// window is closed; FAKE_VIS_BOX_AT N shows a message box in render N, so
// the player's own loop waits while the box runs its loop.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "host/host_records.h"

namespace {

// Records how a host drives it: GetModule hands out the single module record, whose Config, Init,
// Render and Quit entries write to the log. DllMain stores the DLL's own handle before the host
// can call in. Init stores the thread and the two render counts that Render compares against, so
// it has to come first. The state is global, so the render count carries on when the host stops
// and starts the plug-in without unloading it.
std::FILE* logFile = nullptr;
int renders = 0;
int quitAfter = 0;
int boxAt = 0;
bool quitPosted = false;
DWORD initThread = 0;
HMODULE self = nullptr;

// GetEnvironmentVariableA returns 0 for an empty value as for an unset one, so both take the
// fallback.
int EnvInt(const char* name, int fallback) {
    char text[32] = {};
    if (!GetEnvironmentVariableA(name, text, sizeof text)) return fallback;
    return std::atoi(text);
}

void Log(const char* format, ...) {
    if (!logFile) {
        char path[MAX_PATH] = {};
        if (!GetEnvironmentVariableA("FAKE_VIS_LOG", path, sizeof path)) return;
        // Append mode keeps the lines of an earlier run or load.
        logFile = std::fopen(path, "a");
        if (!logFile) return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(logFile, format, args);
    va_end(args);
    std::fputc('\n', logFile);
    // Flushed per line, so a test can read the log while the player runs.
    std::fflush(logFile);
}

// The lowest bin wins a tie; -1 means an all-zero spectrum and must not be used as an index.
int PeakBin(const uint8_t* bins) {
    int best = 0;
    for (int i = 1; i < SPECTRUM_LENGTH; ++i)
        if (bins[i] > bins[best]) best = i;
    return bins[best] ? best : -1;
}

// The negation is done in int, so -128 counts as 128 instead of overflowing.
int WaveMax(const int8_t* samples) {
    int m = 0;
    for (int i = 0; i < WAVEFORM_LENGTH; ++i) m = samples[i] < 0 ? (-samples[i] > m ? -samples[i] : m) : (samples[i] > m ? samples[i] : m);
    return m;
}

void __cdecl Config(HostVisModule* module) { Log("config parent=%d", IsWindow(HWND(module->parentWindow)) ? 1 : 0); }

int32_t __cdecl Init(HostVisModule* module) {
    initThread = GetCurrentThreadId();
    quitAfter = EnvInt("FAKE_VIS_QUIT_AFTER", 0);
    boxAt = EnvInt("FAKE_VIS_BOX_AT", 0);
    HWND parent = HWND(module->parentWindow);
    RECT r{};
    GetWindowRect(parent, &r);
    Log("init parent=%d instance=%d rate=%d channels=%d main=%ldx%ld dock=%d", IsWindow(parent) ? 1 : 0,
        module->instance == self ? 1 : 0, module->sampleRate, module->channelCount, r.right - r.left,
        r.bottom - r.top, FindWindowA("aO", nullptr) ? 1 : 0);
    return EnvInt("FAKE_VIS_INIT_RESULT", 0);
}

int32_t __cdecl Render(HostVisModule* module) {
    ++renders;
    const LRESULT position = SendMessageA(HWND(module->parentWindow), WM_USER, 0, 105);
    Log("render %d pos=%ld peak=%d,%d level=%d,%d wave=%d,%d%s%s", renders, long(position),
        PeakBin(module->spectrum[0]), PeakBin(module->spectrum[1]),
        module->spectrum[0][PeakBin(module->spectrum[0]) < 0 ? 0 : PeakBin(module->spectrum[0])],
        module->spectrum[1][PeakBin(module->spectrum[1]) < 0 ? 0 : PeakBin(module->spectrum[1])],
        WaveMax(module->waveform[0]), WaveMax(module->waveform[1]), quitPosted ? " after-quit" : "",
        GetCurrentThreadId() != initThread ? " other-thread" : "");
    if (boxAt > 0 && renders == boxAt) {
        MessageBoxA(HWND(module->parentWindow), "A box from the plug-in", "Fake plug-in", MB_OK);
        Log("box closed");
    }
    // The flag is set before the message is posted, so a render that comes after it is logged with
    // "after-quit".
    if (quitAfter > 0 && renders == quitAfter) {
        quitPosted = true;
        PostQuitMessage(0);
    }
    return 0;
}

void __cdecl Quit(HostVisModule* module) {
    Log("quit parent=%d", IsWindow(HWND(module->parentWindow)) ? 1 : 0);
}

HostVisModule module = {
    "Fake", nullptr, nullptr, 0, 0, 10, 20, 2, 2, {}, {}, Config, Init, Render, Quit, 0,
};

HostVisModule* __cdecl GetModule(int32_t index) { return index == 0 ? &module : nullptr; }

HostVisHeader header = {0x101, "Fake plug-in", GetModule};

}  // namespace

extern "C" __declspec(dllexport) HostVisHeader* __cdecl marluneVisGetHeader() { return &header; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Init compares this handle with the instance the host filled in.
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}
