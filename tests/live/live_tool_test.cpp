// pelm-live run as a user runs it, on a real X display and a real sound
// server: scripts/test starts an Xvfb and a PulseAudio server with a null
// sink (PELM_PULSE_SINK) whose monitor is the default source.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frame_record.h"
#include "live_config.h"
#include "offline_render.h"
#include "png_writer.h"
#include "preset.h"
#include "preset_list.h"
#include "progress.h"
#include "scoped_env.h"
#include "test_files.h"
#include "tool_runner.h"
#include "wav_fixture.h"

namespace {

// One entry of the file pelm-live writes under --record: the frame's header, the stereo 16-bit
// samples its analysis ran on, and the analysis result. Keeping input and output together lets a
// test repeat the analysis and compare.
struct RecordedFrame {
    FrameRecordHeader header;
    std::vector<int16_t> window;
    VisAudioFrame audio;
};

// The file is an eight-byte tag followed by entries of one fixed size, with no count stored. A
// missing file tag gives an empty vector, and a last entry cut short is dropped by the loop's
// bound. Entries are raw struct bytes, so the tool and this test must be built with the same
// struct layouts.
std::vector<RecordedFrame> ReadRecord(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    std::vector<RecordedFrame> frames;
    if (bytes.compare(0, 8, "PELMREC1") != 0) return frames;
    // Four bytes for each sample moment: two channels of int16_t.
    const size_t windowBytes = ANALYSIS_SPAN * 4;
    const size_t each = sizeof(FrameRecordHeader) + windowBytes + sizeof(VisAudioFrame);
    for (size_t at = 8; at + each <= bytes.size(); at += each) {
        RecordedFrame f;
        // Copied rather than cast in place, since nothing aligns an entry within the string.
        std::memcpy(&f.header, &bytes[at], sizeof f.header);
        f.window.resize(ANALYSIS_SPAN * 2);
        std::memcpy(f.window.data(), &bytes[at + sizeof f.header], windowBytes);
        std::memcpy(&f.audio, &bytes[at + sizeof f.header + windowBytes], sizeof f.audio);
        frames.push_back(f);
    }
    return frames;
}

// Width and height from a PNG's header; 0 x 0 when it is none.
std::pair<int, int> PngSize(const std::string& png) {
    // The comparison starts at 1 to step over the signature's first byte, which is not a letter.
    // 24 bytes are needed because the eight-byte signature and the first chunk's length and type
    // put the width at 16 and the height at 20.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
        // PNG numbers are big-endian. The cast to uint8_t keeps a byte of 0x80 or more from
        // turning negative: a width of 160 ends in 0xA0, which a signed char would read as -96.
        return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 |
               int(uint8_t(png[at + 2])) << 8 | int(uint8_t(png[at + 3]));
    };
    return {word(16), word(20)};
}

// The index of the largest entry; a tie goes to the lower one. An all-zero spectrum therefore
// answers 0, so callers check that the tone is loud before they trust the peak.
int PeakBin(const uint8_t* spectrum) {
    int best = 0;
    for (int i = 1; i < AUDIO_FRAME_BINS; ++i)
        if (spectrum[i] > spectrum[best]) best = i;
    return best;
}

// Counts newlines, so text after the last one is not a line: a message must end in a newline to
// count as 1.
int LineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// A DISPLAY that is set but empty counts as no display.
bool HaveDisplay() { return getenv("DISPLAY") && *getenv("DISPLAY"); }
bool HavePulse() { return getenv("PULSE_SERVER") && getenv("PELM_PULSE_SINK"); }
// Call it only after NEED_PULSE has passed: a std::string cannot be built from the null that
// getenv gives for an unset variable.
std::string Sink() { return getenv("PELM_PULSE_SINK"); }

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave the helper and the test would run on.
#define NEED_DISPLAY()                                                          \
    if (!HaveDisplay()) GTEST_SKIP() << "no X display: run under scripts/test"
#define NEED_PULSE()                                                                     \
    if (!HavePulse()) GTEST_SKIP() << "no test sound server: run under scripts/test"

// A sine on both channels, at a frequency that falls on spectrum entry bin.
std::vector<int16_t> SineOnBin(int bin, double seconds, double amplitude = 0.5) {
    // Entry 0 of the spectrum stands for one cycle per AUDIO_FFT_SIZE samples, hence bin + 1. A
    // whole number of cycles in the transform's length puts the peak squarely on one entry.
    const double hz = (bin + 1) * 44100.0 / AUDIO_FFT_SIZE;
    // Sample moments are counted first and doubled after, so the size is even and left and right
    // stay paired: 2.0 s gives 88200 moments and 176400 values.
    std::vector<int16_t> s(size_t(seconds * 44100) * 2);
    for (size_t i = 0; i < s.size() / 2; ++i)
        s[2 * i] = s[2 * i + 1] = int16_t(amplitude * 32767 * std::sin(2 * M_PI * hz * i / 44100));
    return s;
}

// Under AddressSanitizer: SDL and the sound and display libraries leave
// allocations behind in libraries they unload before the leak check runs,
// which no suppression can name. Memory errors are still caught in the
// child; pelm-live's own pieces are leak-checked in-process.
struct ChildLeakCheckOff {
    // Runs while the program's globals are set up, before a test can start the tool. The option is
    // appended to those already given, so they stay in force, and the later detect_leaks wins over
    // an earlier one.
    ChildLeakCheckOff() {
        const char* old = getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(old ? old : "") + ":detect_leaks=0").c_str(), 1);
    }
} childLeakCheckOff;

// Returns the raw status of std::system, not the exit code; callers may rely only on 0 meaning
// success.
int Shell(const std::string& command) { return std::system(command.c_str()); }

// pelm-live's own files in a fresh folder for every test.
struct FreshConfig {
    // Must stay above xdg: members are built in order and xdg reads this folder's path. In reverse
    // order, the variable's guard goes before the folder does.
    TempDir dir;
    ScopedEnv xdg{"XDG_CONFIG_HOME", dir.path().c_str()};
    std::string Folder() const { return dir / "pelm"; }
};

// A failure the user can act on is exit code 1 and exactly one line on standard error, starting
// with the program's name. Only the start is compared, so the rest of the line may carry details.
void ExpectOneLineError(const ToolRun& run, const char* says) {
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    // rfind with position 0 can match only at the start, so 0 means "begins with" and anything
    // else is npos.
    EXPECT_EQ(run.err.rfind(std::string("pelm-live: ") + says, 0), 0u) << run.err;
}

TEST(LiveErrors, NoSoundServer) {
    FreshConfig config;
    TempDir dir;
    // A socket path inside a new, empty folder, so connecting fails even on a machine that has a
    // sound server running.
    ScopedEnv server("PULSE_SERVER", ("unix:" + (dir / "no-server")).c_str());
    ExpectOneLineError(RunTool({"--seconds", "1"}), "no sound server");
    ExpectOneLineError(RunTool({"--list-devices"}), "no sound server");
}

TEST(LiveErrors, NoSuchDevice) {
    // Without a server the tool would stop at "no sound server" and never get as far as the device
    // name.
    NEED_PULSE();
    FreshConfig config;
    const ToolRun run = RunTool({"--device", "no_such_source", "--seconds", "1"});
    ExpectOneLineError(run, "no such device 'no_such_source'");
}

TEST(LiveErrors, NoDisplay) {
    FreshConfig config;
    // No value, an empty value and a display number that no server answers on. WAYLAND_DISPLAY is
    // cleared for each as well, so that a desktop session cannot supply a window in their place.
    const struct {
        const char* display;
    } cases[] = {{nullptr}, {""}, {":4242"}};
    for (const auto& c : cases) {
        ScopedEnv display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", nullptr);
        ExpectOneLineError(RunTool({"--demo", "--seconds", "1"}), "no display");
    }
}

TEST(LiveErrors, BadLookOrInput) {
    FreshConfig config;
    TempDir dir;
    // A bad setting is a usage error with exit code 2, while an input file that cannot be opened
    // is a run-time error with exit code 1.
    ToolRun run = RunTool({"--demo", "--set", "Osc_Fadeblur=3"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("pelm-live: bad value '3' for Osc_Fadeblur"), std::string::npos);
    run = RunTool({dir / "missing.wav"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
}

TEST(LiveDevices, ListsTheServersSourcesWithTheDefaultMonitorMarked) {
    NEED_PULSE();
    const ToolRun run = RunTool({"--list-devices"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The asterisk marks the server's default source, which the test setup makes the monitor of
    // its own sink.
    EXPECT_NE(run.out.find("* " + Sink() + ".monitor"), std::string::npos) << run.out;
}

// Replays what pelm-live recorded through a fresh renderer of the same
// look: the analysis must give the bytes it gave, and the last frame must
// be the screenshot it wrote.
void ExpectFramesAreTheRenderPasss(const std::vector<RecordedFrame>& frames,
                                   const std::string& screenshot) {
    // A fatal assertion here returns from this helper only, not from the test that called it, so
    // callers make it their last step.
    ASSERT_FALSE(frames.empty());
    std::unique_ptr<OfflineRenderer> r(new OfflineRenderer);
    // Built with the default look at the first frame's size. The recorded run must therefore have
    // used no look options or kept settings and must not have changed size.
    MakeOfflineRenderer(*r, DefaultSettings(), frames[0].header.width, frames[0].header.height);
    AudioAnalyzer analyzer;
    MakeAudioAnalyzer(analyzer);
    for (const RecordedFrame& f : frames) {
        ASSERT_EQ(f.header.width, frames[0].header.width);
        VisAudioFrame audio;
        AnalyzeAudio(analyzer, f.window.data(), ANALYSIS_SPAN, ANALYSIS_LEAD, audio);
        ASSERT_EQ(std::memcmp(&audio, &f.audio, sizeof audio), 0) << "the player's analysis";
        // All frames go through the same renderer in recorded order, because what it carries from
        // one frame to the next shapes the last picture, the one compared below.
        RenderMoment(*r, f.window.data(), f.header.positionMs);
    }
    PngBuffers png;
    ASSERT_TRUE(EncodePng(RendererView(*r), png));
    // Wrapped in EXPECT_TRUE so that a mismatch prints the message and not two binary files.
    EXPECT_TRUE(std::string(png.png.begin(), png.png.end()) == ReadWholeFile(screenshot))
        << "the last frame shown is the frame RenderFrame draws";
}

TEST(LiveCapture, SineIntoTheDefaultOutputPeaksInItsBinAndDrawsTheRenderPasssFrame) {
    NEED_PULSE();
    NEED_DISPLAY();
    FreshConfig config;
    TempDir dir;
    const int bin = 46;  // 47 x 44100 / 2048 = 1012 Hz
    WriteWholeFile(dir / "sine.wav", WavBytes(SineOnBin(bin, 2.0), 44100));
    // Written by the thread and read only after join, so it needs no lock.
    ToolRun run;
    std::thread live([&] {
        run = RunTool({"--seconds", "3", "--size", "160x90", "--fps", "30", "--record",
                       dir / "rec", "--screenshot", dir / "shot.png"});
    });
    // Gives the tool time to start recording. The 2 s tone then ends about 2.7 s in, inside the 3
    // s run.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const int played = Shell("timeout 10 paplay --device=" + Sink() + " '" + (dir / "sine.wav") + "'");
    live.join();
    // Fatal assertions wait until after join: returning with the thread still joinable would end
    // the whole test program.
    ASSERT_EQ(played, 0);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<RecordedFrame> frames = ReadRecord(dir / "rec");
    // 90 frames are due; 60 leaves room for a slow start or a loaded machine.
    ASSERT_GT(frames.size(), 60u) << "30 frames a second for 3 s";
    int loud = 0;
    for (const RecordedFrame& f : frames) {
        // Frames from before and after the tone are passed over, since the peak of near silence
        // says nothing.
        if (f.audio.spectrum[0][bin] < 100) continue;
        ++loud;
        EXPECT_EQ(PeakBin(f.audio.spectrum[0]), bin);
        EXPECT_EQ(PeakBin(f.audio.spectrum[1]), bin);
    }
    // The tone spans about 60 frames at 30 a second, so this asks for more than half.
    EXPECT_GT(loud, 30) << "most of the 2 s tone was seen";
    EXPECT_EQ(PngSize(ReadWholeFile(dir / "shot.png")), std::make_pair(160, 90));
    ExpectFramesAreTheRenderPasss(frames, dir / "shot.png");
}

TEST(LiveCapture, AnOutputThatStopsSendingIsSilenceNotAFrozenPicture) {
    NEED_PULSE();
    NEED_DISPLAY();
    FreshConfig config;
    TempDir dir;
    const int bin = 80;
    // Long enough to outlast the suspension: the tone starts about 0.7 s in, the sink is suspended
    // near 2.7 s, and the tone would have run to about 4.7 s. The silence seen is then the
    // suspension's doing and not the end of the file.
    WriteWholeFile(dir / "sine.wav", WavBytes(SineOnBin(bin, 4.0), 44100));
    ToolRun run;
    std::thread live([&] {
        run = RunTool({"--seconds", "5", "--size", "80x40", "--fps", "30", "--record", dir / "rec"});
    });
    // Played once pelm-live records: what the sink rendered ahead before a
    // recording joined is not sent to it.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // On its own thread, so that the sink can be suspended while the player is still sending.
    std::thread player([&] {
        Shell("timeout 10 paplay --device=" + Sink() + " '" + (dir / "sine.wav") + "'");
    });
    // A suspended sink's monitor sends nothing, as an idle output's does
    // on desktops that suspend them.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    // Read before pactl runs, so no frame shown earlier than this can have been affected. It is
    // compared directly with the record's shownMicros.
    const int64_t suspended = NowMicros();
    const int rc = Shell("pactl suspend-sink " + Sink() + " 1");
    live.join();
    // Resumed before the player is joined, since a suspended sink takes no sound and the player
    // would sit until its timeout. Later tests need the sink running too.
    Shell("pactl suspend-sink " + Sink() + " 0");
    player.join();
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    int loudBefore = 0, after = 0, loudAfter = 0;
    for (const RecordedFrame& f : ReadRecord(dir / "rec")) {
        const bool loud = f.audio.spectrum[0][bin] >= 100;
        // Frames fall into three groups: before the suspension, the 0.6 s after it, and the rest.
        // The middle group is not judged, because the command takes time to act and sound already
        // on its way still arrives.
        if (f.header.shownMicros < suspended) {
            loudBefore += loud;
        } else if (f.header.shownMicros > suspended + 600000) {
            ++after;
            loudAfter += loud;
        }
    }
    EXPECT_GT(loudBefore, 5) << "the tone came through before";
    // About 1.7 s of the run lies beyond the 0.6 s margin, some 50 frames. Without this check, a
    // tool that stopped drawing would pass the silence check below.
    EXPECT_GT(after, 20) << "drawing went on";
    EXPECT_EQ(loudAfter, 0) << "the last sound heard stayed on the screen";
}

TEST(LiveCapture, RawPcmOnStandardInputPlaysByTheClock) {
    NEED_DISPLAY();
    FreshConfig config;
    TempDir dir;
    const int bin = 100;
    const std::vector<int16_t> sine = SineOnBin(bin, 1.0);
    // Bare interleaved samples with no header, the form the tool expects when its input is "-".
    WriteWholeFile(dir / "sine.raw", std::string(reinterpret_cast<const char*>(sine.data()),
                                            sine.size() * sizeof(int16_t)));
    ToolSetup setup;
    setup.stdinFile = dir / "sine.raw";
    const auto t0 = std::chrono::steady_clock::now();
    const ToolRun run = RunTool({"-", "--size", "100x60", "--fps", "25", "--record", dir / "rec",
                                 "--screenshot", dir / "shot.png"},
                                setup);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The file could be read in an instant, so the time taken shows that playback is paced by the
    // clock. No --seconds is given: the end of the input is what ends the run.
    EXPECT_GT(took, 0.9) << "a second of sound plays for a second, then pelm-live quits";
    const std::vector<RecordedFrame> frames = ReadRecord(dir / "rec");
    // One second at 25 frames a second is about 25 frames.
    ASSERT_GT(frames.size(), 15u);
    int loud = 0;
    for (const RecordedFrame& f : frames) {
        if (f.audio.spectrum[0][bin] < 100) continue;
        ++loud;
        EXPECT_EQ(PeakBin(f.audio.spectrum[0]), bin);
    }
    EXPECT_GT(loud, 10);
    ExpectFramesAreTheRenderPasss(frames, dir / "shot.png");
}

// xdotool on the display of the tests; false when it fails or hangs.
bool Xdotool(const std::string& args) { return Shell("timeout 10 xdotool " + args) == 0; }

// pelm-live's window once the X server shows it mapped, waited for while
// the tool runs: a loaded machine may take long to start it. Empty when the
// tool ended first or a minute went by.
std::string LiveWindowId(const std::atomic<bool>& ended) {
    // The flag is set by the thread that runs the tool, so a tool that fails at start ends the
    // wait at once and not after a minute.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        // With --sync xdotool blocks until a window matches; the 2 s timeout brings control back
        // to look at the flag again. The anchors keep out windows whose title merely contains the
        // name.
        FILE* p = popen("timeout 2 xdotool search --sync --onlyvisible --name '^pelm-live$' 2>/dev/null", "r");
        char line[64] = {0};
        const bool got = p && std::fgets(line, sizeof line, p);
        if (p) pclose(p);
        // Only the first id printed is used, without its newline, because callers paste it into
        // shell commands.
        if (got) return std::string(line, std::strcspn(line, "\n"));
        // xdotool gave up at once (no display yet): not a busy loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::string();
}

// Waits until pelm-live's record holds `count` frames: it has drawn them.
void WaitForFramesDrawn(const std::string& record, size_t count, const std::atomic<bool>& ended) {
    // The entry size must match the one ReadRecord uses.
    const size_t frameBytes = sizeof(FrameRecordHeader) + ANALYSIS_SPAN * 4 + sizeof(VisAudioFrame);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The 8 is the file's tag. Running out of time is not reported here; the callers' own
    // assertions show what went missing.
    while (!ended && ReadWholeFile(record).size() < 8 + count * frameBytes &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// The window's pixels as the X server holds them, written to path as XWD.
std::string GrabWindow(const std::string& id, const std::string& path) {
    // The shell empties the file before xwd starts, so a failed grab does not leave the previous
    // picture in place.
    Shell("timeout 10 xwd -silent -id " + id + " > '" + path + "'");
    return ReadWholeFile(path);
}

// Waits until the window shows a picture other than `before` and holds it
// for two grabs in a row, leaving the last grab at path.
void WaitForANewSteadyPicture(const std::string& id, const std::string& path,
                              const std::string& before, const std::atomic<bool>& ended) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Starting from the old picture means the first new grab can never be accepted: it must differ
    // from before yet equal last. At least two grabs are needed, which rules out one taken halfway
    // through a redraw.
    std::string last = before;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        const std::string now = GrabWindow(id, path);
        if (now != before && now == last) return;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Returns just the size, such as 320x200. When the line is not found it returns all of the output,
// so that the failing comparison shows what xdotool said.
std::string WindowGeometry(const std::string& id) {
    FILE* p = popen(("timeout 5 xdotool getwindowgeometry " + id).c_str(), "r");
    std::string text;
    char line[256];
    while (p && std::fgets(line, sizeof line, p)) text += line;
    if (p) pclose(p);
    const size_t at = text.find("Geometry: ");
    // The label is 10 characters long. For "  Geometry: 320x200" and a newline, at is 2 and the
    // newline is at 19, so 19 - 2 - 10 = 7 characters are taken from 12.
    return at == std::string::npos ? text : text.substr(at + 10, text.find('\n', at) - at - 10);
}

// Gives -1 when the file does not load, which none of the expected values equals. The key must be
// a known one, as the lookup's result is dereferenced unchecked.
int32_t KeptValue(const std::string& path, const char* key) {
    VisSettings s = DefaultSettings();
    std::string error;
    if (!LoadPresetFile(path, s, error)) return -1;
    return SettingField(s, *FindSettingKey(key));
}

TEST(LiveKeys, SwitchLayersPresetsFullScreenAndKeepTheLook) {
    NEED_DISPLAY();
    FreshConfig config;
    TempDir dir;
    // The two looks differ in their layers, so the recorded mode tells which preset is showing.
    // The fade values of a are fixed here to give the B and ] keys a known starting point.
    VisSettings a = DefaultSettings(), b = DefaultSettings();
    a.Osc_Mode = EFFECT_SPECTRUM_RADAR;
    a.Osc_Fadeout = 8;
    a.Osc_Fadeblur = 0;
    b.Osc_Mode = EFFECT_BASS_SPIN | EFFECT_LINE_ANALYZER;
    std::string error;
    ASSERT_TRUE(WritePresetFile(dir / "presets/a.ppr", a, error)) << error;
    ASSERT_TRUE(WritePresetFile(dir / "presets/b.ppr", b, error)) << error;

    ToolRun run;
    // Set only after run has been filled in; the waiting helpers poll it from the main thread.
    std::atomic<bool> ended(false);
    std::thread live([&] {
        run = RunTool({"--demo", "--presets", dir / "presets", "--window", "320x200", "--fps",
                       "30", "--seconds", "20", "--record", dir / "rec", "--screenshot",
                       dir / "shot.png"});
        ended = true;
    });
    const std::string id = LiveWindowId(ended);
    // The first frames are drawn before any key, so the record shows the
    // look at start.
    WaitForFramesDrawn(dir / "rec", 3, ended);
    std::string before, full;
    if (!id.empty()) {
        before = WindowGeometry(id);
        // Key events go to the window that has the focus.
        Xdotool("windowfocus " + id);
        // One key at a time, each given a few frames to show.
        for (const char* key : {"space", "1", "space", "BackSpace", "b", "bracketright", "f"}) {
            Xdotool(std::string("key ") + key);
            // About seven frames at 30 a second, enough for each change of layers to reach the
            // record before the next key.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        // The change to full screen resizes the window, which takes longer than an ordinary key.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        full = WindowGeometry(id);
        // Pressed after the last key that changes the look, so the saved file and the settings
        // kept for the next run must agree.
        Xdotool("key s");
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        Xdotool("key q");
    }
    live.join();
    ASSERT_FALSE(id.empty()) << "no pelm-live window appeared";
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(before, "320x200");
    // Ties the test to a display of exactly this size.
    EXPECT_EQ(full, "1024x768") << "full screen covers the display";

    // The layers of each frame, in the order they changed.
    const std::vector<RecordedFrame> frames = ReadRecord(dir / "rec");
    ASSERT_FALSE(frames.empty());
    std::vector<int32_t> modes;
    for (const RecordedFrame& f : frames)
        if (modes.empty() || modes.back() != f.header.oscMode) modes.push_back(f.header.oscMode);
    const int32_t radar = EFFECT_SPECTRUM_RADAR;
    // The start look, then space to a, 1 to add the scope, space to b, and BackSpace to a. The
    // last entry is plain radar because going back loads the preset afresh, without the added
    // scope. The keys b, ] and f leave the layers alone and add no entry.
    EXPECT_EQ(modes, (std::vector<int32_t>{DefaultSettings().Osc_Mode, radar,
                                           radar | EFFECT_NORMAL_SCOPE, b.Osc_Mode, radar}));
    EXPECT_EQ(frames.front().header.width, 320);
    EXPECT_EQ(frames.back().header.width, 1024);
    EXPECT_EQ(frames.back().header.height, 768);
    // The screenshot is the last frame, drawn after the switch to full screen.
    EXPECT_EQ(PngSize(ReadWholeFile(dir / "shot.png")), std::make_pair(1024, 768));
    EXPECT_LT(frames.back().header.positionMs, 15000) << "Q quit before --seconds";

    EXPECT_NE(run.out.find("preset a.ppr (1 of 2)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("preset b.ppr (2 of 2)"), std::string::npos) << run.out;
    // The number is 001 because the config folder is new and holds no saved looks.
    const std::string saved = config.Folder() + "/look-001.ppr";
    EXPECT_NE(run.out.find("saved the look as " + saved), std::string::npos) << run.out;
    for (const std::string& file : {saved, SettingsFilePath(config.Folder())}) {
        EXPECT_EQ(KeptValue(file, "Osc_Mode"), radar) << file;
        EXPECT_EQ(KeptValue(file, "Osc_Fadeblur"), 1) << file << ": B once";
        EXPECT_EQ(KeptValue(file, "Osc_Fadeout"), 16) << file << ": ] once from 8";
    }

    // The kept look is where the next run starts.
    const ToolRun again = RunTool({"--demo", "--seconds", "0.3", "--record", dir / "rec2"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::vector<RecordedFrame> next = ReadRecord(dir / "rec2");
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front().header.oscMode, radar);
}

// Raw RGB bytes as 0xRRGGBB words; empty when the file is not of this size.
std::vector<uint32_t> RgbPixels(const std::string& path, int width, int height) {
    const std::string raw = ReadWholeFile(path);
    std::vector<uint32_t> words;
    // The cast comes first so that the product is worked out in size_t. A window of the wrong size
    // ends up here as an empty result, which the caller asserts on.
    if (raw.size() != size_t(width) * height * 3) return words;
    for (size_t i = 0; i < raw.size(); i += 3)
        words.push_back(uint32_t(uint8_t(raw[i])) << 16 | uint32_t(uint8_t(raw[i + 1])) << 8 |
                        uint8_t(raw[i + 2]));
    return words;
}

// What the window shows is the frame: each pixel N x N under --scale N, or
// 1:1 in the middle with black around it. Silence and a single scope keep
// the frame still, and the key list gives it something to show.
TEST(LiveWindow, ShowsTheFrameItDrewScaledOrCentred) {
    NEED_DISPLAY();
    // x and y are where the frame starts in the window. In the second case the margins are (260 -
    // 200) / 2 = 30 and (140 - 100) / 2 = 20; in the first the doubled frame fills the window.
    const struct {
        std::vector<std::string> args;
        int windowW, windowH, scale, x, y;
    } cases[] = {
        {{"--size", "160x90", "--scale", "2"}, 320, 180, 2, 0, 0},
        {{"--size", "200x100", "--scale", "1:1", "--window", "260x140"}, 260, 140, 1, 30, 20},
    };
    for (const auto& c : cases) {
        FreshConfig config;
        TempDir dir;
        // Long enough for a loaded machine; Q ends it once the window is read.
        WriteWholeFile(dir / "quiet.wav", WavBytes(std::vector<int16_t>(44100 * 2 * 40, 0), 44100));
        std::vector<std::string> args = c.args;
        // --record comes last because its value is the next argument pushed.
        for (const char* a : {"--set", "Osc_Mode=1", "--fps", "30", "--seconds", "40", "--record"})
            args.push_back(a);
        args.push_back(dir / "rec");
        args.push_back("--screenshot");
        args.push_back(dir / "shot.png");
        args.push_back(dir / "quiet.wav");
        ToolRun run;
        std::atomic<bool> ended(false);
        std::thread live([&] {
            run = RunTool(args);
            ended = true;
        });
        const std::string id = LiveWindowId(ended);
        if (!id.empty()) {
            WaitForFramesDrawn(dir / "rec", 3, ended);
            Xdotool("windowfocus " + id);
            // Taken before H so that the wait below can tell the picture with the key list from
            // the one without it.
            const std::string before = GrabWindow(id, dir / "window.xwd");
            Xdotool("key h");
            WaitForANewSteadyPicture(id, dir / "window.xwd", before, ended);
            Xdotool("key q");
        }
        live.join();
        ASSERT_FALSE(id.empty()) << "no pelm-live window appeared";
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::pair<int, int> frameSize = PngSize(ReadWholeFile(dir / "shot.png"));
        const int fw = frameSize.first, fh = frameSize.second;
        // Both pictures are brought to plain 24-bit RGB, so the X server's own pixel layout plays
        // no part in the comparison.
        ASSERT_EQ(Shell("ffmpeg -v error -y -i '" + (dir / "window.xwd") +
                        "' -f rawvideo -pix_fmt rgb24 '" + (dir / "window.rgb") + "' && " +
                        "ffmpeg -v error -y -i '" + (dir / "shot.png") +
                        "' -f rawvideo -pix_fmt rgb24 '" + (dir / "shot.rgb") + "'"),
                  0);
        const std::vector<uint32_t> screen = RgbPixels(dir / "window.rgb", c.windowW, c.windowH);
        const std::vector<uint32_t> frame = RgbPixels(dir / "shot.rgb", fw, fh);
        ASSERT_FALSE(screen.empty()) << "the window is not " << c.windowW << "x" << c.windowH;
        ASSERT_FALSE(frame.empty());
        int lit = 0, wrong = 0;
        // Guards against an empty success: an all-black frame would match an all-black window.
        for (uint32_t p : frame) lit += p != 0;
        EXPECT_GT(lit, 100) << "the key list is in the frame";
        for (int y = 0; y < c.windowH; ++y) {
            for (int x = 0; x < c.windowW; ++x) {
                // At scale 2, window pixels 0 and 1 both map to frame pixel 0, and 319 maps to
                // 159. Division rounds toward zero, so a pixel just left of the frame could also
                // give 0; that is why inside tests x and y and not fx and fy.
                const int fx = (x - c.x) / c.scale, fy = (y - c.y) / c.scale;
                const bool inside = x >= c.x && y >= c.y && fx < fw && fy < fh;
                const uint32_t want = inside ? frame[size_t(fy) * fw + fx] : 0;
                // wrong goes up only on a mismatch, and just the first three in each case are
                // reported, so a shifted picture does not print thousands of lines.
                if (screen[size_t(y) * c.windowW + x] != want && wrong++ < 3)
                    ADD_FAILURE() << c.args[1] << ": window pixel " << x << "," << y << " is "
                                  << std::hex << screen[size_t(y) * c.windowW + x] << ", not "
                                  << want << std::dec;
            }
        }
    }
}

TEST(LivePresets, EveryShippedPresetLoads) {
    NEED_DISPLAY();
    const std::vector<std::string> shipped = ListPresets(std::string(PELM_SOURCE_DIR) + "/presets");
    if (shipped.empty()) GTEST_SKIP() << "no presets/*.ppr in the source tree";
    FreshConfig config;
    TempDir dir;
    for (const std::string& path : shipped) {
        VisSettings s = DefaultSettings();
        std::string error;
        // Not fatal, so one bad preset does not hide the results of those after it.
        EXPECT_TRUE(LoadPresetFile(path, s, error)) << error;
        const ToolRun run =
            RunTool({"--demo", "--preset", path, "--size", "64x48", "--fps", "20", "--seconds",
                     "0.25", "--screenshot", dir / "shot.png"});
        EXPECT_EQ(run.exitCode, 0) << path << ": " << run.err;
        EXPECT_EQ(PngSize(ReadWholeFile(dir / "shot.png")), std::make_pair(64, 48)) << path;
    }
}

// A server of the test's own, at a socket path that survives restarts.
pid_t StartOwnPulse(const std::string& folder) {
    // Run through bash because popen uses sh, which may lack source. The single quotes keep sh
    // from expanding the variable, so the inner bash prints the process id that the script has
    // just set.
    const std::string command = "bash -c 'source \"" PELM_SOURCE_DIR
                                "/scripts/lib/common.sh\" && pelm_start_pulse \"" +
                                folder + "\" 2>/dev/null && echo $PELM_STARTED_PULSE'";
    FILE* p = popen(command.c_str(), "r");
    char line[32] = {0};
    const bool got = p && std::fgets(line, sizeof line, p);
    if (p) pclose(p);
    // No output gives -1 and text that is not a number gives 0, so callers treat only a value
    // above 0 as a running server.
    return got ? pid_t(std::atoi(line)) : -1;
}

void StopOwnPulse(pid_t pid) {
    // kill gives 0 and -1 special meanings, the caller's process group and every process it may
    // signal, so a failed start must never get that far.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Signal 0 only asks whether the process still exists. The server is not a direct child, so
    // waitpid cannot be used; up to 5 s of polling lets it finish before another is started at the
    // same socket.
    for (int i = 0; i < 50 && kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(LiveCapture, ServerGoingAwayDrawsSilenceSaysSoOnceAndReconnects) {
    NEED_DISPLAY();
    if (Shell("command -v pulseaudio >/dev/null") != 0) GTEST_SKIP() << "no pulseaudio";
    FreshConfig config;
    TempDir dir;
    const std::string folder = dir / "pulse";
    // Set before the tool and the shell commands start, so that all of them talk to this server.
    // The path is the same after the restart, which is what makes reconnecting possible.
    ScopedEnv server("PULSE_SERVER", ("unix:" + folder + "/runtime/native").c_str());
    pid_t pulse = StartOwnPulse(folder);
    ASSERT_GT(pulse, 0) << "could not start a sound server";
    const int bin = 60;
    WriteWholeFile(dir / "sine.wav", WavBytes(SineOnBin(bin, 1.5), 44100));

    ToolRun run;
    std::thread live([&] {
        run = RunTool({"--seconds", "10", "--size", "80x40", "--fps", "30", "--record", dir / "rec"});
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    StopOwnPulse(pulse);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    pulse = StartOwnPulse(folder);
    // pelm-live tries again about once a second; once its recording stream
    // is back on the new server, the tone must come through.
    bool back = false;
    for (int i = 0; i < 60 && !back; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Lists recording streams, and grep succeeds on any line at all. On this private server
        // the only recorder the test starts is pelm-live, so one line means it is back.
        back = Shell("timeout 2 pactl list short source-outputs 2>/dev/null | grep -q .") == 0;
    }
    const int played = back ? Shell("timeout 10 paplay '" + (dir / "sine.wav") + "'") : -1;
    live.join();
    // Stopped after the tool has ended, or it would report a second loss, and before the
    // assertions, so that a failing test leaves no server behind.
    StopOwnPulse(pulse);
    ASSERT_GT(pulse, 0);
    ASSERT_TRUE(back) << "pelm-live did not reconnect within 6 s";
    ASSERT_EQ(played, 0);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    auto count = [&](const std::string& what) {
        int n = 0;
        for (size_t at = run.err.find(what); at != std::string::npos; at = run.err.find(what, at + 1))
            ++n;
        return n;
    };
    // The server is away for at least 1.5 s, longer than the time between two tries, so a message
    // printed on every failed try would show up more than once.
    EXPECT_EQ(count("pelm-live: lost the sound server"), 1) << run.err;
    EXPECT_EQ(count("pelm-live: the sound server is back"), 1) << run.err;

    // Drawing went on all the while, and the tone after the return was seen.
    const std::vector<RecordedFrame> frames = ReadRecord(dir / "rec");
    // 10 s at 30 frames a second is about 300 frames.
    ASSERT_GT(frames.size(), 200u);
    int64_t longestGap = 0;
    int loud = 0;
    // Starts at 1 because each frame is measured against the one before it.
    for (size_t i = 1; i < frames.size(); ++i) {
        longestGap = std::max(longestGap, frames[i].header.shownMicros - frames[i - 1].header.shownMicros);
        if (frames[i].audio.spectrum[0][bin] >= 100) ++loud;
    }
    // Half a second in microseconds, about 15 frames' time: an attempt to reconnect that held up
    // drawing for longer would fail here.
    EXPECT_LT(longestGap, 500000) << "no frame waited on the lost server";
    EXPECT_GT(loud, 10);
}

}  // namespace
