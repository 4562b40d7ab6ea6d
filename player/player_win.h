// The player's state, shared by its windows and its main loop. There is
// one player per process, on the one thread that also runs the plug-in.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "audio_analysis.h"
#include "audio_out_win.h"
#include "audio_source.h"
#include "player_options.h"
#include "plugin_host_win.h"
#include "sample_history.h"
#include "transport.h"

struct Player {
    PlayerOptions options;
    std::unique_ptr<AudioSource> source;
    std::string title;  // the name shown: --title, else the source's own
    Transport transport;
    SampleHistory history;
    AudioAnalyzer analyzer;
    std::vector<int16_t> window;  // frames copied out of the history for analysis
    std::vector<int16_t> decoded;  // one block, decoded for the clock
    size_t blockFrames = 2048;     // one block of output, see OutputBlockFrames

    WaveOutput wave;
    PlayClock clock;  // when there is no device

    PluginHost plugin;
    HWND mainWindow = nullptr;
    HWND dockHost = nullptr;
    int scale = 1;  // 2 with --double

    bool failureShown = false;  // the source's failure has been reported
    bool quitRequested = false;
    int64_t ticks = 0;  // render ticks so far (a VisRender each while the plug-in runs)
};

Player& ThePlayer();

int64_t NowMicros();

// Transport actions, as the keys and the progress bar ask for them.
void PlayFromStart(Player& player);
void Play(Player& player);
void TogglePause(Player& player);
void Stop(Player& player);
void SeekBy(Player& player, int64_t deltaMs);
void Rewind(Player& player);  // back to the start, playing or paused as before
void SeekToPerMille(Player& player, int perMille);

// Keeps the sound device fed (or the clock's samples decoded) and notices
// the end of the material. Cheap; called often.
void FeedAudio(Player& player);

// The frame being heard now and its position in milliseconds.
int64_t HeardNow(Player& player);
int32_t PositionNowMs(Player& player);

// Starts the plug-in (VisInit) or stops it (VisQuit). False with error set
// when it would not start.
bool StartVisualization(Player& player, std::string& error);
void StopVisualization(Player& player);
void ToggleVisualization(Player& player);

// Fills the module's spectrum and waveform for the frame heard now.
void FillVisData(Player& player, HostVisModule& vis);

// Windows.
bool RegisterMainWindow(HINSTANCE instance);
HWND CreateMainWindow(HINSTANCE instance, int scale, int x, int y);
// Shows at once what has changed in the main window.
void UpdateMainWindow(Player& player);
// Called on each pass of the player's own loop: the loop feeds the sound
// itself, so the timer that feeds it in other loops stops.
void OwnLoopRunning(Player& player);
bool RegisterDockHost(HINSTANCE instance);
HWND CreateDockHost(HINSTANCE instance, int scale, int x, int y);


// Writes a BMP of the thread's visible windows as they sit on the screen
// and prints where each one is. False with error set on failure.
bool WriteScreenshot(Player& player, const std::string& path, std::string& error);
