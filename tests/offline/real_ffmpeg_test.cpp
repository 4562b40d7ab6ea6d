// pelm-render on compressed files that the real ffmpeg makes here: whole,
// cut in the middle, cut past the end, started past the end, and a file
// whose decoding fails halfway; and an input that never comes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

struct Format {
    const char* name;
    const char* encoder;  // as `ffmpeg -encoders` lists it
    const char* ext;
    bool lossless;
};

const Format kFormats[] = {
    {"Flac", "flac", "flac", true},
    {"Vorbis", "libvorbis", "ogg", false},
    {"Opus", "libopus", "opus", false},
    {"Mp3", "libmp3lame", "mp3", false},
};

// Three seconds of the test sound as a WAV and encoded by ffmpeg.
struct Song {
    TempDir work;
    std::string wav = work / "source.wav";
    std::string file;
    explicit Song(const Format& f) : file(work / (std::string("song.") + f.ext)) {
        WriteWholeFile(wav, WavBytes(TestSamples(3 * 44100), 44100));
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -i '" + wav +
                                    "' -c:a " + f.encoder + " '" + file + "'";
        made = std::system(command.c_str()) == 0 && Exists(file);
    }
    bool made = false;
};

// Small, quick frames: 10 a second, so the 3 s hold 30.
ToolRun RenderFrames(const std::string& input, std::vector<std::string> cut,
                     const std::string& dir) {
    std::vector<std::string> args = {"--size", "16x8", "--fps", "10", "--frames-dir", dir};
    args.insert(args.end(), cut.begin(), cut.end());
    args.push_back(input);
    return RunTool(args);
}

class RealFfmpeg : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        if (!HaveRealFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        if (!HaveEncoder(GetParam().encoder))
            GTEST_SKIP() << "this ffmpeg has no " << GetParam().encoder << " encoder";
    }
};

TEST_P(RealFfmpeg, CutsOfACompressedFile) {
    const Format& f = GetParam();
    Song song(f);
    ASSERT_TRUE(song.made);
    // Lossy codecs may pad or trim a few samples at the end: one frame more
    // or less where the cut runs to the end of the file.
    const int slack = f.lossless ? 0 : 1;
    struct Case {
        const char* what;
        std::vector<std::string> cut;
        int frames;
        int slack;
    } cases[] = {
        {"whole", {}, 30, slack},
        {"middle", {"--start", "1", "--seconds", "1"}, 10, 0},
        {"past the end", {"--start", "2", "--seconds", "5"}, 10, slack},
        {"from the start", {"--seconds", "0.5"}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = song.work / c.what;
        const ToolRun run = RenderFrames(song.file, c.cut, dir);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const int frames = int(ListDir(dir).size());
        EXPECT_GE(frames, c.frames - c.slack);
        EXPECT_LE(frames, c.frames + c.slack);
    }
    const ToolRun late = RenderFrames(song.file, {"--start", "10"}, song.work / "late");
    EXPECT_EQ(late.exitCode, 2);
    EXPECT_TRUE(OneErrorLine(late, "--start 10.000 s lies past the end of the audio")) << late.err;
    EXPECT_FALSE(Exists(song.work / "late"));
}

INSTANTIATE_TEST_SUITE_P(Formats, RealFfmpeg, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& p) { return p.param.name; });

class WithRealFfmpeg : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveRealFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    }
};

TEST_F(WithRealFfmpeg, DecodesToTheSameFramesAsTheWav) {
    Song song(kFormats[0]);
    ASSERT_TRUE(song.made);
    const std::vector<std::string> cut = {"--start", "1.3", "--seconds", "0.8", "--set",
                                          "Osc_Mode=0x1FF"};
    ASSERT_EQ(RenderFrames(song.wav, cut, song.work / "wav").exitCode, 0);
    ASSERT_EQ(RenderFrames(song.file, cut, song.work / "flac").exitCode, 0);
    const std::vector<std::string> names = ListDir(song.work / "wav");
    ASSERT_EQ(names.size(), 8u);
    ASSERT_EQ(ListDir(song.work / "flac"), names);
    for (const std::string& name : names)
        EXPECT_EQ(ReadWholeFile(song.work / ("flac/" + name)), ReadWholeFile(song.work / ("wav/" + name)))
            << name;
}

TEST_F(WithRealFfmpeg, TheClipCommandMakesAVideo) {
    Song song(kFormats[0]);
    ASSERT_TRUE(song.made);
    const std::string clip = song.work / "clip.mp4";
    const ToolRun run = RunTool({song.file, "--size", "32x16", "--fps", "10", "--start", "0:01",
                                 "--seconds", "1", "-o", clip});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string probe = "ffprobe -v error -select_streams v -show_entries stream=nb_frames "
                              "-of csv=p=0 '" + clip + "' > '" + (song.work / "probe.txt") + "'";
    ASSERT_EQ(std::system(probe.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(song.work / "probe.txt"), "10\n");
}

TEST_F(WithRealFfmpeg, ADecodeFailingHalfwayFailsOnlyARenderThatNeedsWhatIsLost) {
    Song song(kFormats[0]);
    ASSERT_TRUE(song.made);
    const std::string bytes = ReadWholeFile(song.file);
    const std::string cutOff = song.work / "cut off.flac";
    WriteWholeFile(cutOff, bytes.substr(0, bytes.size() / 2));

    const ToolRun whole = RenderFrames(cutOff, {}, song.work / "whole");
    EXPECT_EQ(whole.exitCode, 1);
    EXPECT_TRUE(OneErrorLine(whole, "cannot read '" + cutOff + "': ffmpeg failed")) << whole.err;
    EXPECT_FALSE(Exists(song.work / "whole"));

    // Half a second lies well inside what is still whole.
    const ToolRun early = RenderFrames(cutOff, {"--seconds", "0.5"}, song.work / "early");
    ASSERT_EQ(early.exitCode, 0) << early.err;
    EXPECT_EQ(ListDir(song.work / "early").size(), 5u);
}

TEST_F(WithRealFfmpeg, TheVideosSoundHasNoGapsAtAnyFrameRate) {
    // At a low frame rate one frame's sound is longer than the analysis
    // looks ahead: all of it must be read before the frame is written.
    TempDir work;
    WriteWholeFile(work / "a.wav", WavBytes(TestSamples(2 * 44100), 44100));
    for (const char* fps : {"1", "7", "50"}) {
        SCOPED_TRACE(fps);
        const std::string video = work / (std::string("at ") + fps + ".mkv");
        const ToolRun run = RunTool({work / "a.wav", "--size", "16x8", "--fps", fps, "-o", video});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string raw = work / "sound.raw";
        const std::string decode = "ffmpeg -nostdin -v error -y -i '" + video +
                                   "' -f s16le -ac 1 -ar 44100 '" + raw + "'";
        ASSERT_EQ(std::system(decode.c_str()), 0);
        const std::string bytes = ReadWholeFile(raw);
        const size_t samples = bytes.size() / 2, block = 441;
        ASSERT_GE(samples, size_t(2 * 44100 - block));
        // 10 ms blocks, but the encoder's first and last: the tones never stop.
        int quiet = 0;
        for (size_t at = 2 * block; at + 3 * block <= samples; at += block) {
            double sum = 0;
            for (size_t i = at; i < at + block; ++i) {
                const int16_t v = int16_t(uint16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8));
                sum += double(v) * v;
            }
            quiet += sum / block < 1000.0 * 1000.0;
        }
        EXPECT_EQ(quiet, 0);
    }
}

// The processes pid has started and not yet reaped.
std::vector<pid_t> Children(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    std::vector<pid_t> children;
    const std::string text = ReadWholeFile(path);
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find(' ', at);
        children.push_back(pid_t(std::stol(text.substr(at, end - at))));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return children;
}

TEST_F(WithRealFfmpeg, CtrlCOnAFifoNobodyWritesEndsTheRunAndCleansUp) {
    TempDir work, logs;
    const std::string fifo = work / "nobody.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int input = -1;
    const pid_t pid = StartTool({fifo, "--frames-dir", work / "frames"}, input, logs / "err");
    ASSERT_GT(pid, 0);
    // The decoder has started: it now waits for a writer that never comes.
    std::vector<pid_t> decoder;
    for (int i = 0; i < 1000 && decoder.empty(); ++i) {
        usleep(10000);
        decoder = Children(pid);
    }
    ASSERT_EQ(decoder.size(), 1u);
    kill(pid, SIGINT);
    EXPECT_EQ(WaitTool(pid, 20), 128 + SIGINT);
    close(input);
    ToolRun run;
    run.err = ReadWholeFile(logs / "err");
    EXPECT_TRUE(OneErrorLine(run, "interrupted; the unfinished output was removed")) << run.err;
    EXPECT_EQ(ListDir(work.path()), std::vector<std::string>{"nobody.fifo"});
    EXPECT_NE(kill(decoder[0], 0), 0) << "the decoder was left running";
}

}  // namespace
