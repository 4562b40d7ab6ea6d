// pelmplay: a stand-in media player that loads a visualization plug-in by
// path and drives it the way the real host does, with real sound.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "player_win.h"

#include <shellapi.h>

#include "demo_tune.h"
#include "input_win.h"
#include "utf8_file.h"

namespace {

const int kMainX = 120;
const int kMainY = 150;

int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "pelmplay: %s\n", message.c_str());
    return code;
}

std::string ProgramFolder() {
    // Wide: the folder's name may be outside the local code page.
    std::vector<wchar_t> buffer(MAX_PATH);
    while (true) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0) return ".";
        if (n < buffer.size()) {
            const std::string path = Utf8(buffer.data(), n);
            const size_t slash = path.find_last_of("\\/");
            return slash == std::string::npos ? "." : path.substr(0, slash);
        }
        if (buffer.size() >= 32768) return ".";
        buffer.resize(buffer.size() * 2);
    }
}


// Dispatches what is waiting. A quit message is the plug-in closing its
// window: it stops being called and gets its VisQuit; we play on.
void Dispatch(Player& player) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            StopPlugin(player.plugin);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void Shutdown(Player& player) {
    StopPlugin(player.plugin);
    // VisQuit may post its window's quit message; nothing is left to stop.
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    }
    CloseWaveOutput(player.wave);
    UnloadPlugin(player.plugin);
    if (player.dockHost) DestroyWindow(player.dockHost);
    if (player.mainWindow) DestroyWindow(player.mainWindow);
    player.dockHost = player.mainWindow = nullptr;
}

}  // namespace

bool StartVisualization(Player& player, std::string& error) {
    if (player.plugin.running) return true;
    HostVisModule& vis = *player.plugin.vis;
    const int32_t started = vis.initEntry(&vis);
    if (started != 0) {
        error = "plug-in " + player.plugin.path + ": it did not start (VisInit returned " +
                std::to_string(started) + ")";
        return false;
    }
    player.plugin.running = true;
    return true;
}

void StopVisualization(Player& player) {
    if (!player.plugin.running) return;
    StopPlugin(player.plugin);
    // Its window's end posted a quit message that belongs to this stop.
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

void ToggleVisualization(Player& player) {
    std::string error;
    if (player.plugin.running) {
        StopVisualization(player);
    } else if (!StartVisualization(player, error)) {
        std::fprintf(stderr, "pelmplay: %s\n", error.c_str());
    }
}

namespace {

int RunLoop(Player& player) {
    HostVisModule& vis = *player.plugin.vis;
    // The plug-in's hint for the time between calls; a nonsense value gets
    // the usual 24 ms.
    const int delayMs = vis.delay <= 0 ? 24 : std::max(5, std::min<int>(vis.delay, 1000));
    const int64_t delay = int64_t(delayMs) * 1000;
    const int64_t start = NowMicros();
    const int64_t limit = player.options.seconds > 0 ? int64_t(player.options.seconds * 1e6) : -1;
    int64_t nextTick = start;
    // Looking at the queue costs a trip to the system under Wine: only
    // after the wait said something is there (or the device's event came).
    bool messagesWaiting = true;
    while (!player.quitRequested) {
        if (messagesWaiting) Dispatch(player);
        if (player.quitRequested) break;
        OwnLoopRunning(player);
        FeedAudio(player);
        const int64_t now = NowMicros();
        if (now >= nextTick) {
            if (player.plugin.running) {
                FillVisData(player, vis);
                vis.renderEntry(&vis);
            }
            // What the window shows moves at most once a call.
            UpdateMainWindow(player);
            ++player.ticks;
            nextTick += delay;
            if (nextTick <= now) nextTick = now + delay;  // late: no burst of calls
            if (player.options.frames > 0 && player.ticks >= player.options.frames) break;
        }
        if (limit >= 0 && now - start >= limit) break;
        // Asleep until the next call is due: the clock and the feed keep
        // far more than that ahead. A long delay still wakes us often
        // enough for the time shown to move on each second.
        const int64_t wait = std::max<int64_t>(0, std::min<int64_t>(nextTick - NowMicros(), 100000));
        HANDLE event = player.wave.doneEvent;
        // Rounded up: a call at most a millisecond late rather than a spin.
        const DWORD woke = MsgWaitForMultipleObjects(event ? 1 : 0, event ? &event : nullptr, FALSE,
                                                     DWORD((wait + 999) / 1000), QS_ALLINPUT);
        const DWORD objects = event ? 1 : 0;
        messagesWaiting = woke == WAIT_OBJECT_0 + objects || woke == WAIT_FAILED;
    }
    return 0;
}

}  // namespace

Player& ThePlayer() {
    static Player player;
    return player;
}

// The command line as UTF-8, whatever the local code page can hold.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        for (int i = 0; i < count; ++i)
            args.push_back(Utf8(wide[i]));
        LocalFree(wide);
    } else {
        args.assign(argv, argv + argc);
    }
    return args;
}

namespace {

// Reads the command line into player.options. Returns -1 to go on, else
// the exit code (the help printed, or a usage error).
int ReadCommandLine(Player& player, int argc, char** argv) {
    std::string error;
    const std::vector<std::string> args = Utf8Arguments(argc, argv);
    std::vector<const char*> argPointers;
    for (const std::string& a : args) argPointers.push_back(a.c_str());
    if (!ParsePlayerOptions(int(argPointers.size()), argPointers.data(), player.options, error)) {
        std::fprintf(stderr, "pelmplay: %s\n%s\n", error.c_str(), PlayerUsage);
        return 2;
    }
    if (player.options.help) {
        std::printf("%s\n\n%s", PlayerUsage, PlayerHelp);
        return 0;
    }
    return -1;
}

// Opens the sound and sizes the buffers that follow it.
bool OpenSound(Player& player, std::string& error) {
    const PlayerOptions& options = player.options;
    player.source = OpenInput(options.input, ProgramFolder(), error);
    if (!player.source) {
        error = options.input + ": " + error;
        return false;
    }
    player.title = options.title.empty() ? player.source->Title() : options.title;
    Transport& t = player.transport;
    t.sampleRate = player.source->SampleRate();
    t.lengthFrames = player.source->LengthFrames();
    t.loopFrames = player.source->LoopFrames();
    if (options.length > 0 && t.lengthFrames < 0 && t.loopFrames == 0)
        t.statedFrames = int64_t(options.length * t.sampleRate);
    player.blockFrames = size_t(OutputBlockFrames(t.sampleRate));
    // Room for everything queued ahead, the analysis window behind it, and as much again.
    MakeSampleHistory(player.history, 2 * (WAVE_BLOCKS * player.blockFrames + AUDIO_FFT_SIZE));
    MakeAudioAnalyzer(player.analyzer);
    player.window.assign(AUDIO_FFT_SIZE * 2, 0);
    player.decoded.assign(player.blockFrames * 2, 0);
    return true;
}

// The main window, and the dock window below it when asked for.
bool OpenWindows(Player& player, std::string& error) {
    player.scale = player.options.doubled ? 2 : 1;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!RegisterMainWindow(instance) ||
        !(player.mainWindow = CreateMainWindow(instance, player.scale, kMainX, kMainY))) {
        error = "cannot create the main window";
        return false;
    }
    SetWindowTextW(player.mainWindow, Wide(player.title + " - pelmplay").c_str());
    if (player.options.dockHost) {
        if (!RegisterDockHost(instance) ||
            // Below the main window, where even the doubled sizes fit a small screen.
            !(player.dockHost =
                  CreateDockHost(instance, player.scale, kMainX, kMainY + 116 * player.scale + 24))) {
            error = "cannot create the dock window";
            return false;
        }
        if (player.plugin.header->description) SetWindowTextA(player.dockHost, player.plugin.header->description);
        ShowWindow(player.dockHost, SW_SHOWNOACTIVATE);
        UpdateWindow(player.dockHost);
    }
    ShowWindow(player.mainWindow, SW_SHOWNORMAL);
    UpdateWindow(player.mainWindow);
    return true;
}

// The module's fields a host fills in before VisInit or VisConfig.
void HandOverModule(Player& player) {
    HostVisModule& vis = *player.plugin.vis;
    vis.parentWindow = player.mainWindow;
    vis.instance = player.plugin.module;
    vis.sampleRate = player.transport.sampleRate;
    vis.channelCount = 2;
}

int ShowConfiguration(Player& player) {
    HostVisModule& vis = *player.plugin.vis;
    if (!vis.configEntry) {
        Shutdown(player);
        return Fail("plug-in " + player.plugin.path + ": it has no configuration entry point");
    }
    vis.configEntry(&vis);
    Shutdown(player);
    return 0;
}

// Plays with the plug-in running until the end is asked for, then takes
// the screenshot if one is wanted.
int PlayWithPlugin(Player& player) {
    std::string error;
    // The demo tune synthesized whole before it starts: playing it then
    // only copies.
    if (player.options.input.empty()) PrepareDemoTune();
    timeBeginPeriod(1);
    PlayFromStart(player);
    int code = 0;
    if (!StartVisualization(player, error)) {
        code = Fail(error);
    } else {
        code = RunLoop(player);
        if (!player.options.screenshot.empty()) {
            InvalidateRect(player.mainWindow, nullptr, FALSE);
            UpdateWindow(player.mainWindow);
            if (!WriteScreenshot(player, player.options.screenshot, error)) code = Fail(error);
        }
    }
    timeEndPeriod(1);
    Shutdown(player);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    Player& player = ThePlayer();
    const int early = ReadCommandLine(player, argc, argv);
    if (early >= 0) return early;

    std::string error;
    if (!OpenSound(player, error)) return Fail(error);
    const std::string pluginPath = player.options.pluginPath.empty() ? ProgramFolder() + "\\vis_pelm.dll"
                                                                     : player.options.pluginPath;
    if (!LoadPlugin(pluginPath, player.plugin, error)) return Fail(error);
    if (!OpenWindows(player, error)) {
        Shutdown(player);
        return Fail(error);
    }
    if (!player.options.noAudio && !player.options.config &&
        !OpenWaveOutput(player.wave, player.transport.sampleRate, player.blockFrames, error))
        std::fprintf(stderr, "pelmplay: no sound (%s); keeping time by the clock\n", error.c_str());
    HandOverModule(player);
    return player.options.config ? ShowConfiguration(player) : PlayWithPlugin(player);
}
