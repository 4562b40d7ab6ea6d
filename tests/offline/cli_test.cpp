// pelm-render run as a user runs it: names reach ffmpeg intact, errors are
// one line and leave nothing half-written, frames come out right.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "offline_render.h"
#include "tool_runner.h"

namespace {

// A stand-in ffmpeg that writes each call's arguments, NUL-separated, to a
// file of its own; decodes to one second of silence, "encodes" by reading
// its input and making the output file. FAKE_FAIL=1 makes it fail halfway.
const char kFakeFfmpeg[] = R"(#!/bin/sh
while ! mkdir "$FAKE_LOG_DIR/.lock" 2>/dev/null; do sleep 0.01; done
n=$(ls "$FAKE_LOG_DIR" | wc -l)
for a in "$@"; do printf '%s\0' "$a"; done > "$FAKE_LOG_DIR/call-$n"
rmdir "$FAKE_LOG_DIR/.lock"
for last in "$@"; do :; done
case " $* " in
  *" pipe:1 "*)
    head -c 88200 /dev/zero
    if [ "$FAKE_FAIL" = 1 ]; then echo "fake: broken stream" >&2; exit 1; fi
    head -c 88200 /dev/zero
    exit 0 ;;
esac
if [ "$FAKE_FAIL" = 2 ]; then head -c 1000 >/dev/null; echo "fake: disk full" >&2; exit 1; fi
cat >/dev/null
printf fake > "${last#file:}"
)";

// Reads call-0, call-1 and so on up to the first missing number. That finds each call because the
// script takes as its number the count of files already in the folder: `ls` does not list the
// dot-named .lock, so the first call gets 0 and no number is skipped. The lock keeps two ffmpegs
// running at once from taking the same number.
std::vector<std::vector<std::string>> FakeCalls(const std::string& logDir) {
    std::vector<std::vector<std::string>> calls;
    for (int i = 0;; ++i) {
        const std::string path = logDir + "/call-" + std::to_string(i);
        if (!Exists(path)) break;
        const std::string text = ReadWholeFile(path);
        std::vector<std::string> args;
        size_t start = 0;
        // Each argument ends in a NUL, so the split goes by terminators: "a\0\0b\0" gives "a", ""
        // and "b". An empty argument is kept, and no extra one appears at the end.
        for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(text.substr(start, end - start));
        calls.push_back(args);
    }
    return calls;
}

// The call that has `arg` among its arguments (the decoder writes to
// pipe:1, the encoder reads pipe:0), or an empty one.
std::vector<std::string> CallWith(const std::vector<std::vector<std::string>>& calls,
                                  const std::string& arg) {
    // Whole arguments are compared, and the earliest call that matches wins.
    for (const auto& call : calls)
        for (const std::string& a : call)
            if (a == arg) return call;
    return {};
}

// The argument after `flag`, or "" when there is none.
std::string After(const std::vector<std::string>& args, const std::string& flag) {
    // Stopping one short of the end keeps i + 1 in range, so a flag in last place counts as having
    // no value. With a repeated flag such as -i, the first one counts.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == flag) return args[i + 1];
    return "";
}

// A private folder with the script in bin and its records in log, plus a ToolSetup that puts bin
// at the front of the search path. It must outlive the run and the reading of calls(). It is kept
// apart from a test's work folder, so listings of that folder show only what the tool left. A test
// may add FAKE_FAIL to setup.env before it starts the tool.
struct FakeFfmpeg {
    TempDir dir;
    ToolSetup setup;
    FakeFfmpeg() {
        mkdir((dir / "bin").c_str(), 0755);
        // The records need a folder of their own: any other file in it would be counted by the
        // script and shift the call numbers.
        mkdir((dir / "log").c_str(), 0755);
        WriteWholeFile(dir / "bin/ffmpeg", kFakeFfmpeg);
        // The script is started as a program of its own, so it needs the execute bit.
        chmod((dir / "bin/ffmpeg").c_str(), 0755);
        setup.pathPrefix = dir / "bin";
        setup.env.push_back("FAKE_LOG_DIR=" + (dir / "log"));
    }
    std::vector<std::vector<std::string>> calls() { return FakeCalls(dir / "log"); }
};

TEST(Cli, AwkwardNamesReachFfmpegIntact) {
    FakeFfmpeg fake;
    TempDir work;
    // A leading dash, both kinds of quote, brackets, blanks and a dollar sign: a shell, an option
    // parser or a filter string on the way would each change some part of it.
    const std::string song = "-it's a \"song\" [1] $HOME.mp3";
    const std::string video = "-my video's \"cut\".mp4";
    WriteWholeFile(work / song, "not really audio");
    ToolSetup setup = fake.setup;
    // Running inside the folder lets the bare names be given. With a folder in front, the leading
    // dash would no longer be the first character.
    setup.cwd = work.path();
    // The value of -o is taken as it stands, dash and all, while the input needs the "--" before
    // it to be read as a name.
    const ToolRun run = RunTool({"--seconds", "0.5", "-o", video, "--", song}, setup);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto calls = fake.calls();
    // An ASSERT, because calls[2] is indexed below.
    ASSERT_EQ(calls.size(), 3u) << "decode, encode, add the sound";
    // The decoder and the encoder start together, in either order.
    EXPECT_EQ(After(CallWith(calls, "pipe:1"), "-i"), "file:" + song);
    // The picture goes to .video.part first; the last call reads that file and writes .part. The
    // script really creates the file named last in its arguments, with "file:" cut off, so both
    // part files have existed on disk and the listing at the end shows that they were renamed or
    // removed.
    EXPECT_EQ(CallWith(calls, "pipe:0").back(), "file:" + video + ".video.part");
    EXPECT_EQ(calls[2].back(), "file:" + video + ".part");
    EXPECT_EQ(After(calls[2], "-i"), "file:" + video + ".video.part");
    // Finished: only the input and the video are left.
    EXPECT_EQ(ListDir(work.path()), (std::vector<std::string>{song, video}));
}

TEST(Cli, MissingFfmpegIsNamed) {
    TempDir work;
    WriteWholeFile(work / "a.wav", WavBytes(TestSamples(44100), 44100));
    WriteWholeFile(work / "b.mp3", "x");
    ToolSetup setup;
    // The folder does not exist, and with onlyPrefixPath set it is the only place searched, so an
    // ffmpeg installed on the machine cannot make this test pass or fail.
    setup.pathPrefix = work / "nothing-here";
    setup.onlyPrefixPath = true;
    // This run needs ffmpeg to encode the video. The one below writes PNG frames and needs it only
    // to decode the mp3, so the two reach the same message from opposite ends.
    const ToolRun video = RunTool({work / "a.wav", "-o", work / "a.mp4"}, setup);
    EXPECT_NE(video.exitCode, 0);
    EXPECT_TRUE(OneErrorLine(video, "ffmpeg not found")) << video.err;
    const ToolRun decode = RunTool({work / "b.mp3", "--frames-dir", work / "f"}, setup);
    EXPECT_NE(decode.exitCode, 0);
    EXPECT_TRUE(OneErrorLine(decode, "ffmpeg not found")) << decode.err;
    // Neither a.mp4, a part file nor the folder f may be left, though both runs had been given a
    // place to write.
    EXPECT_EQ(ListDir(work.path()), (std::vector<std::string>{"a.wav", "b.mp3"}));
}

TEST(Cli, ErrorsAreOneLineAndLeaveNothingBehind) {
    TempDir work;
    const std::string wav = work / "one second.wav";
    WriteWholeFile(wav, WavBytes(TestSamples(44100), 44100));
    // A plain PCM WAV starts with 44 bytes of header, so 30 bytes end before any sound.
    WriteWholeFile(work / "damaged.wav", WavBytes(TestSamples(44100), 44100).substr(0, 30));
    WriteWholeFile(work / "a file", "x");
    // The name ends in .gif so that it passes the check on endings and the run fails because the
    // target is a folder.
    mkdir((work / "a folder.gif").c_str(), 0755);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{work / "missing.wav", "--frames-dir", work / "out"}, "cannot open"},
        {{work / "damaged.wav", "--frames-dir", work / "out"}, "not a usable WAV file"},
        {{wav, "--set", "Osc_Nope=1", "--frames-dir", work / "out"}, "unknown setting"},
        {{wav, "--set", "Osc_Mode=lots", "--frames-dir", work / "out"}, "bad value"},
        {{wav, "--preset", work / "missing.ppr", "--frames-dir", work / "out"}, "cannot open"},
        {{wav, "--size", "0x0", "--frames-dir", work / "out"}, "bad --size"},
        {{wav, "--start", "5", "--frames-dir", work / "out"}, "past the end"},
        {{wav, "-o", work / "no folder/x.mp4"}, "cannot write"},
        {{wav, "-o", work / "x.avi"}, "name it .mp4"},
        {{wav, "--gif", work / "a folder.gif"}, "it is a folder"},
        {{wav, "--gif", work / "y.mp4"}, "--gif writes a GIF: name it .gif, or use -o"},
        {{wav, "--gif", work / "y"}, "--gif writes a GIF: name it .gif"},
        {{wav, "-o", work / "x.GIF"}, "-o writes a video (.mp4, .mov or .mkv): for"},
        {{wav, "--frames-dir", work / "a file/sub"}, "cannot make the folder"},
        {{wav, "--frames-dir", work / "a file"}, "not a folder"},
        {{wav}, "nothing to write"},
        {{work.path(), "--frames-dir", work / "out"}, "is a folder"},
        {{wav, "-o", wav}, "is the input"},
        {{"-", "--frames-dir", work / "out"}, "standard input holds no audio"},
        {{"--start", "999999999:59:59", "--frames-dir", work / "out"},
         "--start 3599999999999.000 s lies past the end of the demo tune"},
    };
    // All cases share one work folder that is not tidied in between, so the listing has to be the
    // same four names after each run. In the last row 999999999 hours, 59 minutes and 59 seconds
    // make 999999999 * 3600 + 3599 = 3599999999999 seconds, which the message must print in full.
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_NE(run.exitCode, 0) << c.says;
        EXPECT_TRUE(OneErrorLine(run, c.says)) << c.says << ": " << run.err;
        EXPECT_EQ(ListDir(work.path()),
                  (std::vector<std::string>{"a file", "a folder.gif", "damaged.wav",
                                            "one second.wav"}))
            << c.says;
    }
}

TEST(Cli, FfmpegFailingHalfwayRemovesThePartialOutput) {
    TempDir work;
    WriteWholeFile(work / "a.wav", WavBytes(TestSamples(44100), 44100));
    WriteWholeFile(work / "b.ogg", "x");
    {
        FakeFfmpeg fake;
        // The decoder sends 88200 bytes and then fails. At 4 bytes per stereo frame that is 22050
        // frames, half a second at 44100 Hz, enough for some pictures to be written first.
        fake.setup.env.push_back("FAKE_FAIL=1");
        // Decoding breaks after half a second: frames already written go.
        const ToolRun run = RunTool({work / "b.ogg", "--frames-dir", work / "new/frames"}, fake.setup);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(OneErrorLine(run, "fake: broken stream")) << run.err;
    }
    {
        FakeFfmpeg fake;
        // Here the encoder reads 1000 bytes at most and quits, so the tool is left writing to a
        // pipe nobody reads. The user must still see ffmpeg's own message, not one about the pipe.
        fake.setup.env.push_back("FAKE_FAIL=2");
        const ToolRun run = RunTool({work / "a.wav", "-o", work / "a.mp4"}, fake.setup);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(OneErrorLine(run, "fake: disk full")) << run.err;
    }
    // Checks both runs together. The first was given new/frames, two levels that did not exist,
    // and the outer folder has to go as well as the inner one.
    EXPECT_EQ(ListDir(work.path()), (std::vector<std::string>{"a.wav", "b.ogg"}));
}

TEST(Cli, AnInterruptRemovesTheUnfinishedOutput) {
    TempDir work;
    // StartTool sets this to the end of the pipe that feeds the tool's standard input.
    int input = -1;
    const pid_t pid = StartTool({"-", "--frames-dir", work / "frames"}, input);
    ASSERT_GT(pid, 0);
    // A second of sound, then the pipe stays open as a live stream would.
    const std::vector<int16_t> samples = TestSamples(44100);
    // The sound is 44100 stereo frames of 16 bits, 176400 bytes. That is more than a pipe usually
    // holds, so the write returns in full only once the tool has been reading.
    ASSERT_EQ(write(input, samples.data(), samples.size() * 2), ssize_t(samples.size() * 2));
    // Waits up to 500 * 10 ms = 5 s for the tenth frame, so that the signal arrives when there is
    // output to remove.
    for (int i = 0; i < 500 && !Exists(work / "frames/frame-000010.png"); ++i) usleep(10000);
    ASSERT_TRUE(Exists(work / "frames/frame-000010.png")) << "no frames came";
    kill(pid, SIGINT);
    // A program ended by a signal is reported the way a shell does it: 128 + 2 = 130 for SIGINT.
    EXPECT_EQ(WaitTool(pid), 128 + SIGINT);
    // Closed only after the tool has ended. Closing earlier would look like the end of the sound,
    // and the tool could finish normally instead of being interrupted.
    close(input);
    // The frames folder itself has to be gone, not just emptied.
    EXPECT_EQ(ListDir(work.path()), std::vector<std::string>());
}

TEST(Cli, StartsPastTheEndAreRefused) {
    TempDir work;
    const std::vector<int16_t> samples = TestSamples(44100);
    // Bare samples without a header, the form in which the tool takes sound on standard input.
    WriteWholeFile(work / "a.raw", std::string(reinterpret_cast<const char*>(samples.data()),
                                          samples.size() * 2));
    // Ten frames a second makes the counts easy to follow: from 0.5 s into one second of sound, 5
    // frames are left although 9 s were asked for. The demo tune started at 29.5 s with no length
    // given runs for 30 s, 300 frames.
    const std::vector<std::string> small = {"--size", "16x8", "--fps", "10"};
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        size_t frames;
        const char* says;
    } cases[] = {
        // A stream's length is known only at its end.
        {{"-", "--start", "5"}, 2, 0, "--start 5.000 s lies past the end of the audio (1.000 s)"},
        {{"-", "--start", "0.5", "--seconds", "9"}, 0, 5, ""},
        // The demo tune is one loop long; a cut from inside it may play on.
        {{"--start", "29", "--seconds", "2"}, 0, 20, ""},
        {{"--start", "29.5"}, 0, 300, ""},
        {{"--start", "30"}, 2, 0, "--start 30.000 s lies past the end of the demo tune"},
    };
    ToolSetup setup;
    // Set for the demo rows too; these do not name "-" as their input.
    setup.stdinFile = work / "a.raw";
    int n = 0;
    for (const Case& c : cases) {
        // A folder for each case, so that frames from an earlier one are not counted.
        const std::string dir = work / ("out" + std::to_string(n++));
        std::vector<std::string> args = small;
        args.insert(args.end(), {"--frames-dir", dir});
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunTool(args, setup);
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(ListDir(dir).size(), c.frames);
        if (c.exitCode) {
            EXPECT_TRUE(OneErrorLine(run, c.says)) << run.err;
            // An empty listing alone could also mean a folder that was made and left empty, so its
            // absence is checked separately.
            EXPECT_FALSE(Exists(dir));
        }
    }
}

// Decodes a PNG that EncodePng wrote back into 0x00RRGGBB pixels.
std::vector<uint32_t> DecodePng(const std::string& png, int w, int h) {
    std::string packed;
    // The chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, the data
    // and 4 of CRC, so the next one lies 12 + size further on.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(png.data() + at);
        const uint32_t size = uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        // The IDAT chunks are joined before unpacking, because together they hold one zlib stream
        // that may be split anywhere.
        if (png.compare(at + 4, 4, "IDAT") == 0) packed += png.substr(at + 8, size);
        at += 12 + size;
    }
    // A row is one filter byte and three bytes per pixel: for 81 x 24 that is 24 * 244 = 5856
    // bytes.
    std::vector<uint8_t> raw(h * (1 + 3 * w));
    uLongf rawSize = raw.size();
    std::vector<uint32_t> pixels;
    // Damaged data gives an empty result, which the caller notices by the pixel count.
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size()) != Z_OK)
        return pixels;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = &raw[y * (1 + 3 * w)];
        if (row[0] > 1) return {};  // only None and Sub are written
        // Sub stores each byte as the difference from the same channel one pixel to the left. The
        // first pixel has no neighbour, hence the start at 4, and going left to right means row[i
        // - 3] is already restored: 10 then 5 becomes 10 then 15, modulo 256.
        if (row[0] == 1)
            for (int i = 4; i <= 3 * w; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - 3]);
        for (int x = 0; x < w; ++x) {
            const uint8_t* q = &row[1 + 3 * x];
            pixels.push_back(uint32_t(q[0]) << 16 | q[1] << 8 | q[2]);
        }
    }
    return pixels;
}

TEST(Cli, FramesAreTheRenderPassDrivenOncePerFrame) {
    // 81 x 24 at 25 fps, every layer, time display on, from a cut at 0.4 s:
    // the files must hold what one render call per frame at frame k * rate / fps
    // computes, lead-in included.
    TempDir work;
    const std::vector<int16_t> samples = TestSamples(44100);
    WriteWholeFile(work / "a.wav", WavBytes(samples, 44100));
    WriteWholeFile(work / "a.raw", std::string(reinterpret_cast<const char*>(samples.data()),
                                          samples.size() * 2));
    const std::vector<std::string> look = {"--size", "81x24", "--fps", "25", "--start", "0.4",
                                           "--seconds", "0.4", "--set", "Osc_Mode=0x1FF",
                                           "--set", "Osc_Fadeblur=2"};
    // The same sound goes in once as a WAV file and once as bare samples on standard input; both
    // must give the same files.
    std::vector<std::string> fromWav = look, fromStdin = look;
    fromWav.insert(fromWav.end(), {work / "a.wav", "--frames-dir", work / "wav"});
    fromStdin.insert(fromStdin.end(), {"-", "--frames-dir", work / "stdin"});
    const ToolRun a = RunTool(fromWav);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.err, "") << "no progress bar when stderr is not a terminal";
    ToolSetup pcm;
    pcm.stdinFile = work / "a.raw";
    const ToolRun b = RunTool(fromStdin, pcm);
    ASSERT_EQ(b.exitCode, 0) << b.err;

    const std::vector<std::string> names = ListDir(work / "wav");
    // 0.4 s at 25 frames a second. The loop below relies on this count when it indexes names.
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), "frame-000001.png");
    EXPECT_EQ(names.back(), "frame-000010.png");
    EXPECT_EQ(ListDir(work / "stdin"), names);

    VisSettings settings = DefaultSettings();
    settings.Osc_Mode = 0x1FF;
    settings.Osc_Fadeblur = 2;
    std::unique_ptr<OfflineRenderer> r(new OfflineRenderer);
    MakeOfflineRenderer(*r, settings, 81, 24);
    std::vector<int16_t> window(ANALYSIS_SPAN * 2);
    // Frames 0 to 9 cover the 0.4 s before the cut. They are rendered but not compared, so that
    // the renderer has the same past as the tool's when frame 10, the first one on disk, is drawn.
    for (int k = 0; k < 20; ++k) {
        // One frame is 44100 / 25 = 1764 samples, so k = 10 gives 17640, which is 0.4 s.
        const int64_t now = int64_t(k) * 44100 / 25;
        for (int i = 0; i < ANALYSIS_SPAN; ++i) {
            // The window starts ANALYSIS_LEAD samples before the moment shown. Where it reaches
            // past either end of the sound it holds silence, as it does before sample 0 when k is
            // 0.
            const int64_t f = now - ANALYSIS_LEAD + i;
            const bool inside = f >= 0 && f < 44100;
            window[2 * i] = inside ? samples[2 * f] : 0;
            window[2 * i + 1] = inside ? samples[2 * f + 1] : 0;
        }
        // The time passed on is in milliseconds from the start of the sound, not from the cut:
        // 17640 * 1000 / 44100 = 400 for the first file.
        RenderMoment(*r, window.data(), int32_t(now * 1000 / 44100));
        if (k < 10) continue;
        const std::string name = names[k - 10];
        const std::string png = ReadWholeFile(work / "wav/" + name);
        EXPECT_EQ(png, ReadWholeFile(work / "stdin/" + name)) << name;
        const std::vector<uint32_t> pixels = DecodePng(png, 81, 24);
        // Must stop the test here, since the loop below indexes one pixel for each position.
        ASSERT_EQ(pixels.size(), 81u * 24) << name;
        // Counted and checked once per frame, so a wrong picture gives one failure, not up to
        // 1944. The renderer's rows are pitch apart, and its top byte is masked off because the
        // PNG has no such channel.
        size_t differing = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 81; ++x)
                differing += pixels[y * 81 + x] != (r->pixels[y * r->pitch + x] & 0xFFFFFF);
        EXPECT_EQ(differing, 0u) << name;
    }
}

TEST(Cli, MakesPlayableVideoAndGifWithRealFfmpeg) {
    if (!HaveRealFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    TempDir work;
    // An odd size: the video is padded to even, which H.264 players need.
    // At 60 frames a second the video keeps them all, the GIF 50 of them,
    // as browsers play no faster.
    const ToolRun run = RunTool({"--seconds", "1", "--size", "81x25", "--fps", "60", "-o",
                                 work / "demo.mp4", "--gif", work / "demo.gif"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Listed before the probes below, which put text files of their own into the same folder.
    EXPECT_EQ(ListDir(work.path()), (std::vector<std::string>{"demo.gif", "demo.mp4"}));
    EXPECT_EQ(ReadWholeFile(work / "demo.gif").compare(0, 6, "GIF89a"), 0);
    // Prints one line per stream. Only the first 18 characters are compared, up to "aac,", as the
    // number of sound packets after it is not what is being tested.
    const std::string probe = "ffprobe -v error -show_entries stream=codec_name,width,height,nb_frames "
                              "-of csv=p=0 '" + (work / "demo.mp4") + "' > '" + (work / "probe.txt") + "'";
    ASSERT_EQ(std::system(probe.c_str()), 0);
    // 60 pictures of 82 x 26, then the sound.
    EXPECT_EQ(ReadWholeFile(work / "probe.txt").substr(0, 18), "h264,82,26,60\naac,");
    // A GIF does not store its number of frames, so ffprobe has to decode and count them. Its
    // delays are whole hundredths of a second, and 2 of them make 50 frames a second.
    const std::string gifProbe = "ffprobe -v error -count_frames -show_entries stream=nb_read_frames "
                                 "-of csv=p=0 '" + (work / "demo.gif") + "' > '" + (work / "gif.txt") + "'";
    ASSERT_EQ(std::system(gifProbe.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(work / "gif.txt"), "50\n");
}

}  // namespace
