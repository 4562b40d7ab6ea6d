// pelmplay run as its own process, the way a user starts it, with a
// timeout so that nothing can hang the run.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "ffmpeg_call.h"
#include "utf8_file.h"
#include "wav_fixture.h"
#include "win_test_support.h"

namespace {

std::string BinPath(const char* name) {
    std::string path = std::string(PELM_BIN_DIR) + "/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// After a failed start or a timeout exitCode is still 0, so check finished before trusting it.
struct PlayerRun {
    bool finished = false;
    DWORD exitCode = 0;
    std::string out, err;
};

// Runs folder\pelmplay.exe with args; stdin from a file when given.
PlayerRun RunPlayer(const std::string& folder, const std::string& args, const std::string& stdinPath = "",
              DWORD timeoutMs = 60000, std::function<void(DWORD pid)> whileRunning = nullptr,
                    HANDLE stdinHandle = nullptr) {
    PlayerRun run;
    // The TRUE makes the handles inheritable. The child can use them as its standard streams only
    // because CreateProcessW below is told to pass on inheritable handles as well.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const std::string outPath = folder + "\\stdout.txt", errPath = folder + "\\stderr.txt";
    // CREATE_ALWAYS empties the file, so a second run in the same folder does not read back the
    // first one's output.
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileA(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    // A handle from the caller wins over stdinPath. With neither, NUL gives the child an immediate
    // end of input instead of the test runner's own standard input.
    HANDLE in = stdinHandle ? stdinHandle
                : stdinPath.empty()
                    ? CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr)
                    : CreateFileA(stdinPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    // Wide, so arguments outside the local code page arrive intact.
    const std::string command = "\"" + folder + "\\pelmplay.exe\" " + args;
    // CreateProcessW may write into the command line it is given, so it needs a buffer of its own
    // that can be changed.
    std::wstring line = Wide(command);
    const BOOL started =
        CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, Wide(folder).c_str(), &si, &pi);
    CloseHandle(out);
    CloseHandle(err);
    // A handle passed in still belongs to the caller, who may need it open; a handle opened here
    // is closed, since the child has its own copy by now.
    if (!stdinHandle) CloseHandle(in);
    if (!started) {
        ADD_FAILURE() << "cannot start " << command;
        return run;
    }
    // Runs on the test's thread, and the timeout starts counting only when it returns. A callback
    // therefore needs limits of its own on whatever it waits for.
    if (whileRunning) whileRunning(pi.dwProcessId);
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        run.finished = true;
        GetExitCodeProcess(pi.hProcess, &run.exitCode);
    } else {
        TerminateProcess(pi.hProcess, 99);
        // TerminateProcess does not wait for the end, and the output files are read below, so give
        // the process time to be gone.
        WaitForSingleObject(pi.hProcess, 5000);
        ADD_FAILURE() << "pelmplay " << args << " did not end within " << timeoutMs << " ms";
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Text-mode output ends its lines with CR LF.
    for (auto* text : {&run.out, &run.err}) {
        *text = text == &run.out ? ReadWholeFile(outPath) : ReadWholeFile(errPath);
        text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    }
    return run;
}

// A folder with pelmplay.exe and a plug-in copied in as vis_pelm.dll.
std::string PlayerFolder(const char* tag, const char* pluginName = "vis_pelm.dll") {
    const std::string folder = MakeTempFolder(tag);
    CopyFileA(BinPath("pelmplay.exe").c_str(), (folder + "\\pelmplay.exe").c_str(), FALSE);
    CopyFileA(BinPath(pluginName).c_str(), (folder + "\\vis_pelm.dll").c_str(), FALSE);
    return folder;
}

// Sizes come before the position, in the order the player prints them. All four numbers stay 0
// while found is false.
struct Placed {
    int w = 0, h = 0, x = 0, y = 0;
    bool found = false;
};

// Reads "window ROLE WxH+X+Y" (or "screenshot FILE WxH+X+Y") from the output.
Placed FindPlaced(const std::string& out, const std::string& role) {
    std::istringstream lines(out);
    std::string line;
    Placed p;
    while (std::getline(lines, line)) {
        char kind[32] = {}, name[512] = {};
        int w, h, x, y;
        // The last two %d take the '+' as a sign, so "275x116+40+60" reads as 275, 116, 40 and 60.
        // A %s stops at a blank, so a screenshot file name with a blank in it would not match.
        if (std::sscanf(line.c_str(), "%31s %511s %dx%d%d%d", kind, name, &w, &h, &x, &y) == 6 &&
            (std::string(kind) == "window" ? std::string(name) == role : role == "screenshot")) {
            // There is no break, so the last matching line wins.
            p = Placed{w, h, x, y, true};
        }
    }
    return p;
}

// A 16-bit stereo WAV of sines that fall exactly on spectrum bins.
std::string SineWav(double seconds, int leftBin, int rightBin) {
    const int rate = 44100;
    // The fraction of a frame is dropped: 1.5 s gives 66150 frames.
    const uint32_t frames = uint32_t(seconds * rate);
    std::vector<int16_t> stereo;
    for (uint32_t n = 0; n < frames; ++n) {
        const double pi = 3.14159265358979323846;
        // Bin k runs through exactly k cycles in 2048 samples, so its energy does not spill into
        // the neighbouring bins. Bin 100, for example, is 100 * 44100 / 2048, about 2153 Hz.
        stereo.push_back(int16_t(std::lround(20000 * std::sin(2 * pi * leftBin * n / 2048.0))));
        stereo.push_back(int16_t(std::lround(20000 * std::sin(2 * pi * rightBin * n / 2048.0))));
    }
    return WavBytes(stereo, rate);
}

struct RenderLine {
    int index, position, peakLeft, peakRight, levelLeft, levelRight, waveLeft, waveRight;
    bool afterQuit, otherThread;
};

std::vector<RenderLine> Renders(const std::string& log) {
    std::vector<RenderLine> renders;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        RenderLine r{};
        // Lines that do not give all eight numbers are passed over: the init, quit and box lines,
        // and a line cut off before its last number when the log is read during a run.
        if (std::sscanf(line.c_str(), "render %d pos=%d peak=%d,%d level=%d,%d wave=%d,%d", &r.index,
                        &r.position, &r.peakLeft, &r.peakRight, &r.levelLeft, &r.levelRight, &r.waveLeft,
                        &r.waveRight) == 8) {
            r.afterQuit = line.find("after-quit") != std::string::npos;
            r.otherThread = line.find("other-thread") != std::string::npos;
            renders.push_back(r);
        }
    }
    return renders;
}

// Matches the start of the line only, so "quit" counts quit lines of either kind while "quit
// parent=1" leaves out one logged with parent=0.
int CountLines(const std::string& log, const std::string& start) {
    int n = 0;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) n += line.compare(0, start.size(), start) == 0;
    return n;
}

// Runs pelmplay with the stand-in plug-in; returns its log.
std::string RunFake(const char* tag, const std::string& args, PlayerRun& run, const char* quitAfter = "",
                    const char* initResult = "0", const std::string& stdinPath = "",
                    std::string* folderOut = nullptr) {
    const std::string folder = PlayerFolder(tag, "fake_vis.dll");
    const std::string log = folder + "\\calls.log";
    SetEnvironmentVariableA("FAKE_VIS_LOG", log.c_str());
    SetEnvironmentVariableA("FAKE_VIS_QUIT_AFTER", quitAfter);
    SetEnvironmentVariableA("FAKE_VIS_INIT_RESULT", initResult);
    if (folderOut) *folderOut = folder;
    std::string fullArgs = args;
    for (std::string::size_type at; (at = fullArgs.find("FOLDER")) != std::string::npos;)
        fullArgs.replace(at, 6, folder);
    run = RunPlayer(folder, fullArgs, stdinPath);
    return ReadWholeFile(log);
}

TEST(Pelmplay, DrivesThePluginAsAHostDoes) {
    PlayerRun run;
    const std::string log = RunFake("host", "--no-audio --frames 40", run);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(log.find("init parent=1 instance=1 rate=44100 channels=2 main=275x116 dock=0"), std::string::npos)
        << log;
    const auto renders = Renders(log);
    ASSERT_EQ(renders.size(), 40u) << log;
    EXPECT_EQ(CountLines(log, "quit parent=1"), 1) << log;  // the main window still exists then
    // The first and the last "quit" are the same one, so the word occurs once in the whole log.
    // That also rules out a render line marked "after-quit".
    EXPECT_EQ(log.rfind("quit"), log.find("quit"));
    // The demo tune: fresh data in both channels, a position that only grows.
    int withSound = 0;
    for (size_t i = 0; i < renders.size(); ++i) {
        EXPECT_FALSE(renders[i].otherThread);
        if (i) {
            EXPECT_GE(renders[i].position, renders[i - 1].position);
        }
        withSound += renders[i].peakLeft >= 0 && renders[i].peakRight >= 0 && renders[i].waveLeft > 0;
    }
    // At least 31 of the 40 calls must carry sound in both channels; the others may fall on quiet
    // moments.
    EXPECT_GT(withSound, 30);
    // 40 calls 20 ms apart (the stand-in's delay) cover most of a second.
    EXPECT_GT(renders.back().position, 500);
    // The nominal time is 40 * 20 ms, so 800 ms. The upper limit is far above it to leave room for
    // a slow machine.
    EXPECT_LT(renders.back().position, 5000);
}

TEST(Pelmplay, PlaysAWavFileAndHandsOverItsSpectrumByChannel) {
    PlayerRun run;
    std::string folder;
    const std::string wav = SineWav(1.5, 100, 40);
    const std::string folderForWav = MakeTempFolder("wav");
    WriteWholeFile(folderForWav + "\\tones.wav", wav);
    // Three seconds of running for a file of 1.5 s leave as long again to see what the plug-in is
    // handed after the end.
    const std::string log =
        RunFake("wav", "--no-audio --seconds 3 \"" + folderForWav + "\\tones.wav\"", run, "", "0", "", &folder);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const auto renders = Renders(log);
    ASSERT_GT(renders.size(), 20u);
    int tones = 0, silentAfterEnd = 0, maxPosition = 0;
    bool ended = false;
    for (const RenderLine& r : renders) {
        // Keeps clear of both ends of the file, where a block of samples may be part tone and part
        // silence.
        if (r.position > 200 && r.position < 1300) {
            // Bin 100 left, bin 40 right: entries 99 and 39, loud.
            EXPECT_EQ(r.peakLeft, 99) << r.index;
            EXPECT_EQ(r.peakRight, 39) << r.index;
            EXPECT_GT(r.levelLeft, 140);
            tones += 1;
        }
        maxPosition = std::max(maxPosition, r.position);
        // A position of 0 counts as the end only once more than 1000 has been seen, so the zeros
        // of the first renders are not taken for it.
        if (maxPosition > 1000 && r.position == 0) ended = true;
        // Counts calls with no lit bin and a flat waveform in the left channel, so data left over
        // from the last block would not pass.
        if (ended) silentAfterEnd += r.peakLeft == -1 && r.waveLeft == 0;
    }
    EXPECT_GT(tones, 10);
    // After 1.5 s the file is over: stopped, position 0, silence handed over.
    EXPECT_TRUE(ended);
    // The highest position must come within 100 ms of the file's 1500 ms, and the next check says
    // it may not pass them.
    EXPECT_GE(maxPosition, 1400);
    EXPECT_LE(maxPosition, 1500);
    EXPECT_GT(silentAfterEnd, 5);
}

TEST(Pelmplay, PlaysRawSamplesFromStandardInput) {
    // Dropping the 44 bytes of WAV header leaves the bare samples, as a pipe would carry them.
    std::string raw = SineWav(1.0, 200, 10).substr(44);
    const std::string folderForRaw = MakeTempFolder("raw");
    WriteWholeFile(folderForRaw + "\\tones.raw", raw);
    PlayerRun run;
    // The lone dash at the end of the arguments is what makes the player read standard input.
    const std::string log = RunFake("stdin", "--no-audio --seconds 2.5 -", run, "", "0", folderForRaw + "\\tones.raw");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    int tones = 0;
    // Entry k of the spectrum array holds bin k + 1, so tones on bins 200 and 10 must peak at
    // entries 199 and 9.
    for (const RenderLine& r : Renders(log))
        if (r.position > 200 && r.position < 800) tones += r.peakLeft == 199 && r.peakRight == 9;
    EXPECT_GT(tones, 5) << log;
}

TEST(Pelmplay, EndsOnTimeWhileStandardInputStaysOpen) {
    // A producer like parec never closes the pipe: the player still quits
    // when asked, its reading thread blocked or not.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 16));
    // Only the read end may reach the child. If it inherited the write end too, its own handle
    // would keep the pipe open.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    const std::string raw = SineWav(0.3, 50, 50).substr(44);
    DWORD written = 0;
    // 0.3 s of 16-bit stereo is about 52,900 bytes, which fits in the 65,536 asked for above, so
    // this write does not have to wait for a reader that has not started yet.
    WriteFile(writeEnd, raw.data(), DWORD(raw.size()), &written, nullptr);
    const std::string folder = PlayerFolder("pipe", "fake_vis.dll");
    SetEnvironmentVariableA("FAKE_VIS_LOG", (folder + "\\calls.log").c_str());
    SetEnvironmentVariableA("FAKE_VIS_QUIT_AFTER", "");
    PlayerRun run = RunPlayer(folder, "--no-audio --seconds 1.5 -", "", 30000, nullptr, readEnd);
    // Both ends stay open until the run is over, so the player gets no end of input and has to end
    // by --seconds.
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    int tones = 0;
    for (const RenderLine& r : Renders(ReadWholeFile(folder + "\\calls.log"))) tones += r.peakLeft == 49;
    EXPECT_GT(tones, 3);
}

// ASSERT_NE needs a function that returns void and leaves only this one: after a failed open the
// calling test records the failure but goes on.
void WriteUtf8Named(const std::string& path, const std::string& bytes) {
    std::FILE* f = OpenUtf8File(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(Pelmplay, TakesFileNamesOutsideTheLocalCodePage) {
    const std::string music = "\xE9\x9F\xB3\xE6\xA5\xBD t\xC3\xB6n.wav";   // a title in kanji and umlauts
    const std::string damaged = "\xE6\x8D\x9F\xE5\x9D\x8F.wav";
    const std::string plugin = "\xE6\x8F\x92\xE4\xBB\xB6.dll";
    const std::string folder = PlayerFolder("unicode", "fake_vis.dll");
    WriteUtf8Named(folder + "\\" + music, SineWav(1.0, 30, 60));
    // This is not the RIFF tag of a WAV file, so the player turns to ffmpeg.exe and has to name
    // the file in its message when there is none.
    WriteUtf8Named(folder + "\\" + damaged, "RIFX");
    // The wide call is needed because the name may have no form in the local code page.
    CopyFileW(Wide(folder + "\\vis_pelm.dll").c_str(), Wide(folder + "\\" + plugin).c_str(), FALSE);
    SetEnvironmentVariableA("FAKE_VIS_LOG", (folder + "\\calls.log").c_str());
    SetEnvironmentVariableA("FAKE_VIS_QUIT_AFTER", "");
    // Both names are relative, which works because RunPlayer makes the folder the player's current
    // directory.
    PlayerRun run = RunPlayer(folder, "--no-audio --seconds 1.5 --plugin " + plugin + " \"" + music + "\"");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    int tones = 0;
    for (const RenderLine& r : Renders(ReadWholeFile(folder + "\\calls.log"))) tones += r.peakLeft == 29 && r.peakRight == 59;
    EXPECT_GT(tones, 5);

    // Installed in a folder of such a name: the plug-in beside it is found.
    const std::string installed = folder + "\\" + "\xE6\x8F\x92\xE4\xBB\xB6 \xC3\xB6";
    CreateDirectoryW(Wide(installed).c_str(), nullptr);
    for (const char* name : {"pelmplay.exe", "vis_pelm.dll"})
        CopyFileW(Wide(folder + "\\" + name).c_str(), Wide(installed + "\\" + name).c_str(), FALSE);
    SetEnvironmentVariableA("FAKE_VIS_LOG", (folder + "\\beside.log").c_str());
    run = RunPlayer(installed, "--no-audio --frames 3");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(Renders(ReadWholeFile(folder + "\\beside.log")).size(), 3u);

    run = RunPlayer(folder, "--no-audio \"" + damaged + "\"");
    EXPECT_EQ(run.exitCode, 1u);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this message; what follows it is left open.
    EXPECT_EQ(run.err.rfind("pelmplay: " + damaged + ": not a WAV file, and there is no ffmpeg.exe", 0), 0u) << run.err;
}

TEST(Pelmplay, KeepsPlayingWhenThePluginClosesItself) {
    PlayerRun run;
    const std::string log = RunFake("closes", "--no-audio --frames 30", run, "10");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const auto renders = Renders(log);
    // The quit message stops the calls at once and brings VisQuit.
    ASSERT_EQ(renders.size(), 10u) << log;
    for (const RenderLine& r : renders) EXPECT_FALSE(r.afterQuit);
    EXPECT_EQ(CountLines(log, "quit"), 1) << log;
}

TEST(Pelmplay, AFailedStartEndsThePlayerWithAMessage) {
    PlayerRun run;
    const std::string log = RunFake("initfails", "--no-audio --frames 30", run, "", "1");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find("did not start (VisInit returned 1)"), std::string::npos) << run.err;
    // A plug-in whose VisInit reported failure must get no render call, and as the next check says
    // no VisQuit either.
    EXPECT_EQ(Renders(log).size(), 0u);
    EXPECT_EQ(CountLines(log, "quit"), 0) << log;
}

TEST(Pelmplay, ConfigShowsTheConfigurationAndEnds) {
    PlayerRun run;
    const std::string log = RunFake("config", "--config", run);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    // The configuration is called with a main window that exists, although nothing is played and
    // VisInit is not called.
    EXPECT_EQ(CountLines(log, "config parent=1"), 1) << log;
    EXPECT_EQ(CountLines(log, "init"), 0) << log;
}

// Carries the wanted window into MatchWindow and the answer back out. found has to start as null,
// because MatchWindow writes it only on a match.
struct FindWindowQuery {
    DWORD pid;
    const char* className;
    const char* title;  // null: any
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto* query = reinterpret_cast<FindWindowQuery*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[64] = {}, title[256] = {};
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, title, sizeof title);
    // Visibility is not checked, so a hidden window matches as well. A test that looks at pixels
    // or sizes has to wait for those separately.
    if (pid == query->pid && std::string(cls) == query->className &&
        (!query->title || std::string(title) == query->title)) {
        query->found = window;
        // FALSE ends the enumeration, so the first match in EnumWindows' order is the one kept.
        return FALSE;
    }
    return TRUE;
}

// Waits up to 20 s for a top-level window of the process.
HWND WaitForWindow(DWORD pid, const char* className, const char* title = nullptr) {
    // 400 tries, 50 ms apart, make up the 20 s. Each try starts with a fresh query.
    for (int i = 0; i < 400; ++i) {
        FindWindowQuery query{pid, className, title, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
        if (query.found) return query.found;
        Sleep(50);
    }
    return nullptr;
}

// wParam 0 with lParam 105 asks for the position in milliseconds. If no answer comes within 5 s
// the result is still 0, which a caller cannot tell from a real position of 0.
int32_t AskPosition(HWND main) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main, WM_USER, 0, 105, SMTO_ABORTIFHUNG, 5000, &result);
    return int32_t(result);
}

TEST(Pelmplay, DockHostTakesThePluginIntoItsClientArea) {
    PlayerRun run;
    const std::string log = RunFake("dockfake", "--no-audio --frames 5 --dock-host", run);
    EXPECT_NE(log.find("dock=1"), std::string::npos) << log;

    // With the real plug-in: its window sits in the dock window's client area,
    // and its picture is what the screen shows there. Read through the desktop
    // DC: reading the plug-in's own window would show its picture even if
    // another window covered it.
    const std::string folder = PlayerFolder("dock");
    int shownOnScreen = 0;
    run = RunPlayer(folder, "--no-audio --frames 60 --dock-host --screenshot shot.bmp", "", 60000, [&](DWORD pid) {
        HWND plugin = WaitForWindow(pid, "Pelm");
        // A failed ASSERT leaves just the callback. RunPlayer still waits for the player to end,
        // and shownOnScreen stays 0, which fails the check after the run.
        ASSERT_TRUE(plugin);
        PumpUntil([&] {
            RECT r{};
            // Any other width means that the plug-in has not taken its docked size yet, so pixels
            // read now could come from the wrong place. The window can also vanish here, once the
            // player has done its 60 frames.
            if (!IsWindow(plugin) || !GetWindowRect(plugin, &r) || r.right - r.left != 275) return false;
            const std::vector<uint32_t> shown =
                ReadWindowPixels(nullptr, r.right - r.left, r.bottom - r.top, r.left, r.top);
            shownOnScreen = int(std::count_if(shown.begin(), shown.end(), [](uint32_t p) { return p != 0; }));
            // The window has 275 * 116 = 31900 pixels; a thousand that are not black tell a drawn
            // picture from an empty one.
            return shownOnScreen > 1000;
        });
    });
    EXPECT_GT(shownOnScreen, 1000);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const Placed dock = FindPlaced(run.out, "dock"), plugin = FindPlaced(run.out, "plugin");
    ASSERT_TRUE(dock.found && plugin.found) << run.out;
    EXPECT_EQ(plugin.w, 275);
    EXPECT_EQ(plugin.h, 116);
    EXPECT_GE(plugin.x, dock.x);
    EXPECT_GE(plugin.y, dock.y);
    EXPECT_LE(plugin.x + plugin.w, dock.x + dock.w);
    EXPECT_LE(plugin.y + plugin.h, dock.y + dock.h);
}

TEST(Pelmplay, KeysMoveThePositionTheMainWindowAnswers) {
    const std::string folder = PlayerFolder("keys", "fake_vis.dll");
    SetEnvironmentVariableA("FAKE_VIS_LOG", (folder + "\\calls.log").c_str());
    SetEnvironmentVariableA("FAKE_VIS_QUIT_AFTER", "");
    SetEnvironmentVariableA("FAKE_VIS_INIT_RESULT", "0");
    std::vector<int32_t> seen;
    // Sent, not posted: each returns once the player has handled it.
    auto send = [](HWND main, UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(main, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    };
    // The lParam values are those of a real key stroke: a repeat count of 1, and on release bits
    // 30 and 31 as well, for "was down" and "going up".
    auto press = [&](HWND main, WPARAM key) {
        send(main, WM_KEYDOWN, key, 1);
        send(main, WM_KEYUP, key, 0xC0000001);
    };
    PlayerRun run = RunPlayer(folder, "--no-audio --seconds 60", "", 60000, [&](DWORD pid) {
        HWND main = WaitForWindow(pid, "PelmplayMain");
        ASSERT_NE(main, nullptr);
        const int32_t start = AskPosition(main);
        Sleep(400);
        const int32_t later = AskPosition(main);
        EXPECT_GT(later, start);  // playing

        press(main, 'C');  // pause: the position holds
        const int32_t paused = AskPosition(main);
        Sleep(300);
        EXPECT_EQ(AskPosition(main), paused);

        press(main, VK_RIGHT);  // seeking while paused stays paused
        // Exact values can be compared here because a paused position stands still; one arrow key
        // is worth 5000 ms.
        EXPECT_EQ(AskPosition(main), paused + 5000);
        press(main, VK_LEFT);
        press(main, VK_LEFT);
        // From paused + 5000 two steps back lead to paused - 5000, but not below the start: paused
        // at 700, the position goes 5700, 700, 0.
        EXPECT_EQ(AskPosition(main), std::max(0, paused - 5000));
        // Moves away from 0 first, so that the 0 after 'Z' is the work of 'Z' and not left over
        // from the steps back.
        press(main, VK_RIGHT);
        press(main, 'Z');  // back to the start, still paused
        EXPECT_EQ(AskPosition(main), 0);
        Sleep(200);
        EXPECT_EQ(AskPosition(main), 0);

        // A click halfway along the progress bar (x 10..265, y 80..88):
        // 498/1000 of the 30 s loop.
        send(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10 + 127, 84));
        send(main, WM_LBUTTONUP, 0, MAKELPARAM(10 + 127, 84));
        // 127 of the bar's 255 pixels are 498 thousandths with the rest dropped, and 498 * 30
        // gives 14940 ms. The player is still paused, so the value is exact.
        EXPECT_EQ(AskPosition(main), 14940);

        press(main, 'C');  // on again
        Sleep(300);
        EXPECT_GT(AskPosition(main), 0);

        press(main, 'V');  // stopped: 0
        EXPECT_EQ(AskPosition(main), 0);
        Sleep(200);
        EXPECT_EQ(AskPosition(main), 0);
        press(main, 'X');  // from the start again
        Sleep(300);
        const int32_t replay = AskPosition(main);
        EXPECT_GT(replay, 0);
        // Below 5000 shows that 'X' began at the start, and not near the 14940 where playing had
        // gone on before the stop.
        EXPECT_LT(replay, 5000);

        // Escape ends the run. The 60 seconds in the arguments are just the limit for a callback
        // that gave up before this line.
        press(main, VK_ESCAPE);
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const std::string log = ReadWholeFile(folder + "\\calls.log");
    EXPECT_EQ(CountLines(log, "quit parent=1"), 1) << log;
}

// While a loop that is not the player's takes the messages (a plug-in's
// message box, its menu), the player must still keep its sound fed and its
// window current: the time shown moves on.
struct ForeignLoop {
    const char* what;
    const char* plugin;
    // Opens the loop in the running player; returns the window to close it by.
    std::function<HWND(DWORD pid)> open;
    // Posted to the window that open returned: WM_COMMAND with IDOK presses the box's button,
    // WM_CANCELMODE makes the menu's owner drop the menu.
    UINT closeMessage;
    WPARAM closeParam;
};

class LoopNotOurs : public ::testing::TestWithParam<ForeignLoop> {};

TEST_P(LoopNotOurs, TheTimeShownMovesOnWhileItRuns) {
    const ForeignLoop& loop = GetParam();
    const std::string folder = PlayerFolder("foreign", loop.plugin);
    SetEnvironmentVariableA("FAKE_VIS_LOG", (folder + "\\calls.log").c_str());
    SetEnvironmentVariableA("FAKE_VIS_QUIT_AFTER", "");
    SetEnvironmentVariableA("FAKE_VIS_BOX_AT", "5");
    bool moved = false;
    PlayerRun run = RunPlayer(folder, "--no-audio --seconds 60", "", 60000, [&](DWORD pid) {
        HWND main = WaitForWindow(pid, "PelmplayMain");
        ASSERT_NE(main, nullptr);
        HWND closer = loop.open(pid);
        if (!closer) {
            ADD_FAILURE() << loop.what << " did not open";
            // With no loop to measure, the player must still be told to end, or it would play out
            // its 60 seconds.
            PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 1);
            return;
        }
        // The time box as the screen shows it.
        RECT r;
        GetWindowRect(main, &r);
        // Reads a patch of 100 by 36 pixels from the screen itself, placed from the main window's
        // upper left corner, so a window that is not repainted shows its old time.
        const auto shown = [&] { return ReadWindowPixels(nullptr, 100, 36, r.left + 10, r.top + 22); };
        const std::vector<uint32_t> before = shown();
        // Over two seconds the time moves on by at least one.
        for (int i = 0; i < 50 && !moved; ++i) {
            Sleep(50);
            // The first 24 looks are not compared. From i = 24, about 1.25 s in, a clock showing
            // whole seconds must differ from the first picture; the looks go on until 2.5 s have
            // passed.
            moved = i >= 24 && shown() != before;
        }
        PostMessageA(closer, loop.closeMessage, loop.closeParam, 0);
        // Gives the foreign loop time to close, so that Escape reaches a player that is back in
        // its own loop.
        Sleep(300);
        PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    SetEnvironmentVariableA("FAKE_VIS_BOX_AT", "");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(moved) << loop.what;
}

// "#32770" is the system's window class for dialogs, message boxes included, and "#32768" the one
// for menus. The box is also matched by its caption, since the class alone would fit any dialog of
// the process.
INSTANTIATE_TEST_SUITE_P(
    Loops, LoopNotOurs,
    ::testing::Values(
        ForeignLoop{"a message box from a render call", "fake_vis.dll",
                    [](DWORD pid) { return WaitForWindow(pid, "#32770", "Fake plug-in"); }, WM_COMMAND, IDOK},
        ForeignLoop{"the plug-in's menu", "vis_pelm.dll",
                    [](DWORD pid) -> HWND {
                        HWND pelm = WaitForWindow(pid, "Pelm");
                        if (!pelm) return nullptr;
                        // A right click opens the menu.
                        PostMessageA(pelm, WM_RBUTTONUP, 0, MAKELPARAM(40, 30));
                        // The menu's window only proves that the menu is open. The plug-in's own
                        // window is returned, because WM_CANCELMODE has to go to the owner of the
                        // menu.
                        return WaitForWindow(pid, "#32768") ? pelm : nullptr;
                    },
                    WM_CANCELMODE, 0}));

TEST(Pelmplay, KStopsThePluginAndStartsItAgain) {
    const std::string folder = PlayerFolder("restart", "fake_vis.dll");
    const std::string logPath = folder + "\\calls.log";
    SetEnvironmentVariableA("FAKE_VIS_LOG", logPath.c_str());
    SetEnvironmentVariableA("FAKE_VIS_QUIT_AFTER", "");
    SetEnvironmentVariableA("FAKE_VIS_INIT_RESULT", "0");
    size_t rendersWhileStopped = 0;
    PlayerRun run = RunPlayer(folder, "--no-audio --seconds 60", "", 60000, [&](DWORD pid) {
        HWND main = WaitForWindow(pid, "PelmplayMain");
        ASSERT_NE(main, nullptr);
        Sleep(300);
        PostMessageA(main, WM_KEYDOWN, 'K', 1);
        Sleep(300);
        // Counted 300 ms after the key, when the stop should have taken effect. Whatever the log
        // gains during the next 300 ms was rendered by a plug-in that should be stopped.
        const size_t stopped = Renders(ReadWholeFile(logPath)).size();
        Sleep(300);
        rendersWhileStopped = Renders(ReadWholeFile(logPath)).size() - stopped;
        PostMessageA(main, WM_KEYDOWN, 'K', 1);
        Sleep(300);
        PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(rendersWhileStopped, 0u);
    // init, renders, quit, init, renders, quit: the second run is a fresh start.
    std::istringstream lines(ReadWholeFile(logPath));
    std::string line, calls;
    char last = 0;
    while (std::getline(lines, line)) {
        const char kind = line[0];
        // Folds neighbouring lines of one kind into a single letter, so init, render, render, quit
        // gives "irq" however many renders there were.
        if (kind != last) calls += kind;
        last = kind;
    }
    EXPECT_EQ(calls, "irqirq");

    // The real plug-in comes back docked where it was.
    const std::string real = PlayerFolder("restartreal");
    // This run ends by --seconds instead of Escape; the two key presses have to fall well inside
    // its 2.5 s.
    run = RunPlayer(real, "--no-audio --seconds 2.5 --screenshot shot.bmp", "", 60000, [&](DWORD pid) {
        HWND main = WaitForWindow(pid, "PelmplayMain");
        ASSERT_NE(main, nullptr);
        Sleep(300);
        PostMessageA(main, WM_KEYDOWN, 'K', 1);
        Sleep(300);
        PostMessageA(main, WM_KEYDOWN, 'K', 1);
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const Placed mainWindow = FindPlaced(run.out, "main"), plugin = FindPlaced(run.out, "plugin");
    ASSERT_TRUE(plugin.found) << run.out;
    // The restarted window's top edge has to meet the main window's bottom edge, the same place
    // that a first start gives it.
    EXPECT_EQ(plugin.y, mainWindow.y + mainWindow.h);
    EXPECT_EQ(plugin.w, 275);
}

TEST(Pelmplay, ConfigShowsTheRealPluginsAboutBox) {
    const std::string folder = PlayerFolder("about");
    std::string caption, text;
    PlayerRun run = RunPlayer(folder, "--config", "", 60000, [&](DWORD pid) {
        // The box exists a moment before its caption and text are in.
        HWND box = WaitForWindow(pid, "#32770", "Configuration");
        ASSERT_NE(box, nullptr);
        // Set only after the box was found under this very title, so a box that never came leaves
        // the caption empty and fails the check below.
        caption = "Configuration";
        char buffer[2048] = {};
        for (int i = 0; i < 100 && !buffer[0]; ++i) {
            // 0xFFFF is the id that a message box gives to its text control. The text may still be
            // empty at first, so the loop asks up to 100 times.
            GetWindowTextA(GetDlgItem(box, 0xFFFF), buffer, sizeof buffer);
            if (!buffer[0]) Sleep(50);
        }
        text = buffer;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(caption, "Configuration");
    EXPECT_NE(text.find("Features of Pelm:"), std::string::npos) << text;
}

// SetCursorPos places the pointer in screen coordinates. The SendInput move of zero distance then
// puts real mouse input, with a button change if asked for, into the system's queue, so it goes to
// whatever window lies there. The pause lets that window handle one step of a drag before the
// next.
void MouseTo(int x, int y, DWORD buttons = 0) {
    SetCursorPos(x, y);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | buttons;
    SendInput(1, &input, sizeof input);
    Sleep(60);
}

TEST(Pelmplay, ThePluginFollowsTheDockHostWhenDraggedOrResized) {
    const std::string folder = PlayerFolder("drag");
    RECT dockBefore{}, dockAfter{}, pluginBefore{}, pluginAfter{}, pluginResized{}, dockClient{};
    PlayerRun run = RunPlayer(folder, "--no-audio --seconds 60 --dock-host", "", 60000, [&](DWORD pid) {
        HWND dock = WaitForWindow(pid, "aO");
        HWND plugin = WaitForWindow(pid, "Pelm");
        HWND main = WaitForWindow(pid, "PelmplayMain");
        ASSERT_TRUE(dock && plugin && main);
        for (int i = 0; i < 100; ++i) {  // until the plug-in has settled in
            GetWindowRect(plugin, &pluginBefore);
            if (pluginBefore.right - pluginBefore.left == 275) break;
            Sleep(50);
        }
        GetWindowRect(dock, &dockBefore);
        // The middle of the plug-in's own window, so the drag starts on its picture and not on the
        // dock window's frame.
        const int x = (pluginBefore.left + pluginBefore.right) / 2;
        const int y = (pluginBefore.top + pluginBefore.bottom) / 2;
        MouseTo(x, y);
        MouseTo(x, y, MOUSEEVENTF_LEFTDOWN);
        // Four steps of 10 and 8 pixels add up to the 40 and 32 that both windows must have moved.
        for (int step = 1; step <= 4; ++step) MouseTo(x + 10 * step, y + 8 * step);
        MouseTo(x + 40, y + 32, MOUSEEVENTF_LEFTUP);
        Sleep(400);  // the plug-in follows at its next render or timer tick
        GetWindowRect(dock, &dockAfter);
        GetWindowRect(plugin, &pluginAfter);

        // Sized by hand to something odd: the plug-in fills the client area.
        SetWindowPos(dock, nullptr, 0, 0, 131, 77, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Sleep(400);
        // GetClientRect counts from the client area's own corner, so its left and top are 0.
        // ClientToScreen finds that corner on the screen, which makes the rectangle comparable
        // with what GetWindowRect gives for the plug-in.
        RECT client;
        GetClientRect(dock, &client);
        POINT origin{0, 0};
        ClientToScreen(dock, &origin);
        GetWindowRect(plugin, &pluginResized);
        dockClient = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(dockAfter.left - dockBefore.left, 40);
    EXPECT_EQ(dockAfter.top - dockBefore.top, 32);
    EXPECT_EQ(pluginAfter.left - pluginBefore.left, 40);
    EXPECT_EQ(pluginAfter.top - pluginBefore.top, 32);
    EXPECT_EQ(pluginAfter.right - pluginAfter.left, 275);
    // 131 was the width of the whole window, frame included. A narrower client area shows that the
    // plug-in fitted itself inside the frame and not to the outer size.
    EXPECT_LT(dockClient.right - dockClient.left, 131);
    EXPECT_TRUE(EqualRect(&pluginResized, &dockClient))
        << pluginResized.left << "," << pluginResized.top << " " << pluginResized.right << "," << pluginResized.bottom
        << " vs " << dockClient.left << "," << dockClient.top << " " << dockClient.right << "," << dockClient.bottom;
}

// The parameter says whether the player is started with --double.
class RealPlugin : public ::testing::TestWithParam<bool> {};

TEST_P(RealPlugin, RunsFramesWritesItsSettingsAndShowsItsPictureDocked) {
    const bool doubled = GetParam();
    // Scales each expected size: 275 by 116 becomes 550 by 232 when doubled.
    const int s = doubled ? 2 : 1;
    const std::string folder = PlayerFolder(doubled ? "real2" : "real");
    PlayerRun run = RunPlayer(folder, std::string("--no-audio --frames 200 --screenshot shot.bmp") +
                                    (doubled ? " --double" : ""));
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    // The picture was written under a name of its own and renamed.
    EXPECT_EQ(GetFileAttributesA((folder + "\\shot.bmp.partial").c_str()), INVALID_FILE_ATTRIBUTES);
    // VisQuit wrote the settings beside the DLL.
    EXPECT_NE(ReadWholeFile(folder + "\\plugin.ini").find("[Pelm Plug-in 4]"), std::string::npos);

    const Placed shot = FindPlaced(run.out, "screenshot"), main = FindPlaced(run.out, "main"),
                 plugin = FindPlaced(run.out, "plugin");
    ASSERT_TRUE(shot.found && main.found && plugin.found) << run.out;
    EXPECT_EQ(main.w, 275 * s);
    EXPECT_EQ(main.h, 116 * s);
    // Docked below the main window (the main window is taller than 100).
    EXPECT_EQ(plugin.x, main.x);
    EXPECT_EQ(plugin.y, main.y + main.h);
    EXPECT_EQ(plugin.w, 275 * s);
    EXPECT_EQ(plugin.h, 116 * s);

    BmpImage image;
    std::string error;
    ASSERT_TRUE(ReadBmp(folder + "\\shot.bmp", image, error)) << error;
    ASSERT_EQ(image.width, shot.w);
    ASSERT_EQ(image.height, shot.h);
    // Takes screen coordinates, as the window lines print them, and subtracts the screenshot's own
    // corner: with shot.x at 100, screen column 110 is column 10 of the image.
    auto at = [&](int x, int y) { return image.pixels[size_t(y - shot.y) * image.width + (x - shot.x)]; };
    // The main window's background at its lower right, the plug-in's
    // picture below it: not the player's colour, and something drawn.
    EXPECT_EQ(at(main.x + main.w - 3, main.y + main.h - 3), 0x161A24u);
    int lit = 0, playerColour = 0;
    for (int y = plugin.y; y < plugin.y + plugin.h; ++y)
        for (int x = plugin.x; x < plugin.x + plugin.w; ++x) {
            lit += at(x, y) != 0;
            playerColour += at(x, y) == 0x161A24u;
        }
    // At single size the plug-in has 31900 pixels: more than 638 must be lit, and fewer than 319
    // may have the player's background colour. Doubled, both limits are four times as high.
    EXPECT_GT(lit, plugin.w * plugin.h / 50);
    EXPECT_LT(playerColour, plugin.w * plugin.h / 100);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RealPlugin, ::testing::Values(false, true));

// Read as wide text and turned into UTF-8, so letters outside the local code page survive. If no
// window appears the result is empty, which fails the caller's comparison.
std::string MainWindowText(DWORD pid) {
    HWND main = WaitForWindow(pid, "PelmplayMain");
    if (!main) return "";
    wchar_t text[512] = {};
    GetWindowTextW(main, text, 512);
    return Utf8(text);
}

// A folder with pelmplay, the stand-in plug-in and the stand-in ffmpeg.exe
// beside it, and a sound file for it under an awkward name.
struct FfmpegFolder {
    std::string folder = PlayerFolder("ffmpeg", "fake_vis.dll");
    // A name that must reach ffmpeg whole: spaces, a leading dash, shell
    // characters and letters outside the local code page.
    std::string name = "-x song & \xE9\x9F\xB3\xE6\xA5\xBD 'live'.flac";
    // Built from name, so it has to be declared after it. The path is relative to the player's
    // current directory, and its folder has a blank in it too.
    std::string input = "my music\\" + name;
    FfmpegFolder() {
        CopyFileA(BinPath("fake_ffmpeg.exe").c_str(), (folder + "\\ffmpeg.exe").c_str(), FALSE);
        CreateDirectoryA((folder + "\\my music").c_str(), nullptr);
        WriteUtf8Named(folder + "\\" + input, "fLaC and the rest");
        SetEnvironmentVariableA("FAKE_VIS_LOG", (folder + "\\calls.log").c_str());
        SetEnvironmentVariableA("FAKE_VIS_QUIT_AFTER", "");
        SetEnvironmentVariableA("FAKE_FFMPEG_LOG", (folder + "\\ffmpeg.log").c_str());
        SetEnvironmentVariableA("FAKE_FFMPEG_PID", (folder + "\\ffmpeg.pid").c_str());
        Decode("", "");
    }
    ~FfmpegFolder() { Decode("", ""); }
    void Decode(const char* fail, const char* seconds) {
        SetEnvironmentVariableA("FAKE_FFMPEG_FAIL", fail);
        SetEnvironmentVariableA("FAKE_FFMPEG_SECONDS", seconds);
    }
    // Render calls between 200 and 800 ms that saw the stand-in's tones.
    int TonesHeard() const {
        int tones = 0;
        for (const RenderLine& r : Renders(ReadWholeFile(folder + "\\calls.log")))
            if (r.position > 200 && r.position < 800) tones += r.peakLeft == 69 && r.peakRight == 19;
        return tones;
    }
    // The stand-in has ended (or never ran) within a generous limit.
    bool DecoderGone() const {
        const std::string pid = ReadWholeFile(folder + "\\ffmpeg.pid");
        if (pid.empty()) return true;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(std::stoul(pid)));
        // A process id that can no longer be opened counts as ended.
        if (!process) return true;
        const bool gone = WaitForSingleObject(process, 20000) == WAIT_OBJECT_0;
        CloseHandle(process);
        return gone;
    }
};

TEST(Pelmplay, DecodesOtherFormatsThroughFfmpegExeBesideIt) {
    FfmpegFolder f;
    std::string shown;
    PlayerRun run = RunPlayer(f.folder, "--no-audio --seconds 2 \"" + f.input + "\"", "", 60000,
                              [&](DWORD pid) { shown = MainWindowText(pid); });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.err, "");
    // The title shows the file's name without its folder, and its letters have to come through
    // unchanged.
    EXPECT_EQ(shown, f.name + " - pelmplay");
    // The arguments arrive as they were meant, one by one.
    std::string meant;
    for (const std::string& a : FfmpegDecodeArguments(f.input)) meant += a + "\n";
    EXPECT_EQ(ReadWholeFile(f.folder + "\\ffmpeg.log"), meant);
    EXPECT_NE(meant.find("\n-xerror\n"), std::string::npos);
    // The file: prefix makes ffmpeg take the rest as a plain path, whatever characters it
    // contains.
    EXPECT_NE(meant.find("\n-i\nfile:" + f.input + "\n"), std::string::npos);
    EXPECT_GT(f.TonesHeard(), 5);
}

// A decoder that fails says why in one line once the sound it gave has
// played; one that we end because we are done has not failed.
TEST(Pelmplay, SaysWhyFfmpegExeFailedAndNotWhenItIsEndedOnPurpose) {
    FfmpegFolder f;
    const std::string why = "pelmplay: " + f.input +
                            ": ffmpeg.exe failed (exit status 1: fake ffmpeg: Invalid data found when processing input)\n";
    const struct {
        const char* fail;
        const char* decoded;  // seconds of sound before the end
        const char* play;     // --seconds
        std::string err;
        bool tones;
    } cases[] = {
        {"start", "1", "1", why, false},
        {"end", "1", "2", why, true},
        {"", "30", "1", "", true},  // still decoding when the player quits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("fail=") + c.fail + " seconds=" + c.decoded);
        f.Decode(c.fail, c.decoded);
        // The plug-in's log is appended to, so tones heard in the case before would otherwise
        // count for this one.
        DeleteFileA((f.folder + "\\calls.log").c_str());
        PlayerRun run = RunPlayer(f.folder, std::string("--no-audio --seconds ") + c.play + " \"" + f.input + "\"");
        ASSERT_TRUE(run.finished);
        // The same in all three cases: a decoder that fails is reported on stderr but leaves the
        // player's exit code at 0.
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(f.TonesHeard() > 5, c.tones);
        EXPECT_TRUE(f.DecoderGone()) << "ffmpeg.exe outlived the player";
    }
}

TEST(Pelmplay, ShowsTheStatedTitleAndLengthOfAStream) {
    const std::string folder = PlayerFolder("stated", "fake_vis.dll");
    WriteWholeFile(folder + "\\tones.raw", SineWav(1.0, 200, 10).substr(44));
    SetEnvironmentVariableA("FAKE_VIS_LOG", (folder + "\\calls.log").c_str());
    SetEnvironmentVariableA("FAKE_VIS_QUIT_AFTER", "");
    std::string shown;
    LRESULT length = 0;
    PlayerRun run = RunPlayer(folder, "--no-audio --seconds 2 --title \"Live at Home\" --length 125 -",
                              folder + "\\tones.raw", 60000, [&](DWORD pid) {
                                  shown = MainWindowText(pid);
                                  DWORD_PTR result = 0;
                                  // wParam 1 asks for the length in seconds, where 0 asks for the
                                  // position. The 125 must come from --length, as the stream
                                  // itself holds one second.
                                  SendMessageTimeoutA(WaitForWindow(pid, "PelmplayMain"), WM_USER, 1, 105,
                                                      SMTO_ABORTIFHUNG, 5000, &result);
                                  length = LRESULT(result);
                              });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(shown, "Live at Home - pelmplay");
    EXPECT_EQ(length, 125);
}

TEST(Pelmplay, RefusesBadInputWithOneClearLine) {
    const std::string folder = PlayerFolder("bad");
    WriteWholeFile(folder + "\\notes.wav", "these are not sounds");
    // Thirty bytes end inside the fmt chunk: its 16 bytes of data begin at byte 20 and would reach
    // to byte 36.
    std::string truncated = SineWav(0.1, 10, 10).substr(0, 30);
    WriteWholeFile(folder + "\\cut.wav", truncated);
    WriteWholeFile(folder + "\\empty.flac", "");
    WriteWholeFile(folder + "\\song (live).ogg", "OggS and more");
    CreateDirectoryA((folder + "\\music").c_str(), nullptr);
    // The start of a 64-bit DLL: the DOS stub's pointer to a PE header for x86-64.
    std::string wide(256, '\0');
    // Byte 60 is where a DOS header keeps the offset of the PE header, here 128.
    wide[0] = 'M', wide[1] = 'Z', wide[60] = char(128);
    // After the signature comes the machine type 0x8664, low byte first. The length 6 is spelled
    // out because the text contains zero bytes, at which a conversion from a plain literal would
    // stop.
    wide.replace(128, 6, std::string("PE\0\0\x64\x86", 6));
    WriteWholeFile(folder + "\\x64.dll", wide);
    struct Case {
        std::string args;
        // 2 for a command line that cannot be understood, 1 for a file, folder or plug-in that
        // cannot be used.
        DWORD code;
        std::string error;  // the start of stderr
    } cases[] = {
        {"--no-audio notes.wav", 1,
         "pelmplay: notes.wav: not a WAV file, and there is no ffmpeg.exe beside pelmplay or on the PATH to decode "
         "it; pipe it in instead: ffmpeg -i notes.wav -f s16le -ac 2 -ar 44100 - | pelmplay -\n"},
        {"--no-audio \"song (live).ogg\"", 1,
         "pelmplay: song (live).ogg: not a WAV file, and there is no ffmpeg.exe beside pelmplay or on the PATH to "
         "decode it; pipe it in instead: ffmpeg -i \"song (live).ogg\" -f s16le -ac 2 -ar 44100 - | pelmplay -\n"},
        {"--no-audio empty.flac", 1, "pelmplay: empty.flac: the file is empty\n"},
        {"--no-audio music", 1, "pelmplay: music: is a folder, not a sound file\n"},
        {"--no-audio --frames 1 --screenshot music", 1, "pelmplay: cannot write music\n"},
        {"--no-audio cut.wav", 1, "pelmplay: cut.wav: truncated: the fmt chunk runs past the end of the file\n"},
        {"--no-audio missing.wav", 1, "pelmplay: missing.wav: No such file or directory\n"},
        {"--bogus", 2, "pelmplay: unknown option '--bogus'\nusage: pelmplay "},
        {"--frames ten", 2, "pelmplay: bad value for --frames: 'ten' (a whole number above 0)\nusage: "},
        {"--plugin", 2, "pelmplay: option --plugin needs a value\nusage: "},
        {"--no-audio --frames 1 --screenshot nowhere\\shot.bmp", 1, "pelmplay: cannot write nowhere\\shot.bmp\n"},
        {"--plugin notes.wav --no-audio", 1,
         "pelmplay: plug-in " + folder + "\\notes.wav: cannot be loaded: it is not a DLL (not a Windows program file at all)\n"},
        {"--plugin x64.dll --no-audio", 1,
         "pelmplay: plug-in " + folder + "\\x64.dll: cannot be loaded: it is a 64-bit DLL; this player and its plug-ins are 32-bit\n"},
        {"--plugin . --no-audio", 1, "pelmplay: plug-in " + folder + ": is a folder, not a DLL\n"},
        {"--plugin nowhere\\none.dll --no-audio", 1, "pelmplay: plug-in " + folder + "\\nowhere\\none.dll: no such file\n"},
    };
    for (const Case& c : cases) {
        PlayerRun run = RunPlayer(folder, c.args, "", 30000);
        ASSERT_TRUE(run.finished) << c.args;
        EXPECT_EQ(run.exitCode, c.code) << c.args;
        EXPECT_EQ(run.err.substr(0, c.error.size()), c.error) << c.args << "\n" << run.err;
        // A usage error prints two lines, the message and the usage; any other failure must fit on
        // one.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.code == 2 ? 2 : 1) << run.err;
        // A percent sign would mean a placeholder nobody filled in, such as the %1 found in some
        // of Windows' own error texts.
        EXPECT_EQ(run.err.find('%'), std::string::npos) << run.err;
    }
    // A failed screenshot leaves nothing behind under any name.
    EXPECT_EQ(GetFileAttributesA((folder + "\\music.partial").c_str()), INVALID_FILE_ATTRIBUTES);

    // This one does load as a DLL, unlike notes.wav and x64.dll above, so the absent export is
    // what has to be reported.
    CopyFileA(BinPath("no_export_vis.dll").c_str(), (folder + "\\other.dll").c_str(), FALSE);
    PlayerRun run = RunPlayer(folder, "--no-audio --plugin other.dll", "", 30000);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.err, "pelmplay: plug-in " + folder +
                           "\\other.dll: not a visualization plug-in (no marluneVisGetHeader export)\n");

    run = RunPlayer(folder, "--help", "", 30000);
    EXPECT_EQ(run.exitCode, 0u);
    // Help that was asked for goes to standard output with exit code 0, while the usage after a
    // bad option goes to stderr with code 2.
    EXPECT_EQ(run.out.rfind("usage: pelmplay", 0), 0u) << run.out;
}

}  // namespace
