// The pieces that decide what is heard when: the history of decoded
// frames, the transport and clock, and the sources.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio_source.h"
#include "demo_tune.h"
#include "sample_history.h"
#include "transport.h"

namespace {

std::vector<int16_t> Ramp(int64_t first, size_t frames) {
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        s[2 * i] = int16_t(first + int64_t(i));
        s[2 * i + 1] = int16_t(-(first + int64_t(i)));
    }
    return s;
}

TEST(SampleHistory, KeepsTheLastFramesByIndexAcrossTheWrap) {
    SampleHistory h;
    MakeSampleHistory(h, 1000);  // rounded up to 1024
    EXPECT_EQ(h.capacity, 1024u);
    ResetSampleHistory(h, 5000);
    for (int64_t f = 5000; f < 7000; f += 300) {
        const auto block = Ramp(f, 300);
        AppendSampleHistory(h, block.data(), 300);
    }
    EXPECT_EQ(h.endFrame, 7100);
    std::vector<int16_t> out(40 * 2);
    // Straddling the oldest frame kept (7100 - 1024 = 6076): older is silence.
    CopySampleHistory(h, 6060, 40, out.data());
    for (int i = 0; i < 40; ++i) {
        const int expected = 6060 + i >= 6076 ? 6060 + i : 0;
        ASSERT_EQ(out[2 * i], int16_t(expected)) << i;
        ASSERT_EQ(out[2 * i + 1], int16_t(-expected)) << i;
    }
    // Straddling the newest: not yet decoded is silence.
    CopySampleHistory(h, 7090, 40, out.data());
    EXPECT_EQ(out[2 * 9], int16_t(7099));
    EXPECT_EQ(out[2 * 10], 0);
}

TEST(SampleHistory, ResetForgetsAndAHugeAppendKeepsItsTail) {
    SampleHistory h;
    MakeSampleHistory(h, 256);
    const auto first = Ramp(0, 200);
    AppendSampleHistory(h, first.data(), 200);
    ResetSampleHistory(h, 100);  // a seek back: frames 100.. are new material
    std::vector<int16_t> out(2);
    CopySampleHistory(h, 150, 1, out.data());
    EXPECT_EQ(out[0], 0);
    const auto big = Ramp(100, 1000);
    AppendSampleHistory(h, big.data(), 1000);
    EXPECT_EQ(h.endFrame, 1100);
    CopySampleHistory(h, 1099, 1, out.data());
    EXPECT_EQ(out[0], 1099);
    CopySampleHistory(h, 1100 - 256, 1, out.data());
    EXPECT_EQ(out[0], 1100 - 256);
    CopySampleHistory(h, 1100 - 257, 1, out.data());
    EXPECT_EQ(out[0], 0);
}

TEST(Transport, PositionIsTheHeardFrameInMilliseconds) {
    Transport t;
    t.sampleRate = 48000;
    t.lengthFrames = 48000 * 200;
    t.state = PlayState::Playing;
    t.originFrame = 48000 * 10;  // after a seek to 10 s
    struct Case {
        int64_t played;
        int32_t ms;
    } cases[] = {
        {0, 10000}, {47, 10000}, {48, 10001}, {24000, 10500}, {-5, 10000},
        {int64_t(48000) * 500, 200000},  // clamped at the end
    };
    for (const Case& c : cases) EXPECT_EQ(PositionMs(t, HeardFrame(t, c.played)), c.ms) << c.played;

    t.state = PlayState::Stopped;
    EXPECT_EQ(PositionMs(t, HeardFrame(t, 24000)), 0);

    // Hours of a stream: no overflow, and the 32-bit answer saturates.
    Transport stream;
    stream.sampleRate = 44100;
    stream.state = PlayState::Playing;
    EXPECT_EQ(PositionMs(stream, int64_t(44100) * 3600 * 10 + 441), 36000010);
    EXPECT_EQ(PositionMs(stream, int64_t(44100) * 3600 * 24 * 30), INT32_MAX);

    // Looping material shows the time within the loop.
    Transport demo;
    demo.sampleRate = 44100;
    demo.loopFrames = 44100 * 30;
    EXPECT_EQ(PositionMs(demo, int64_t(44100) * 31), 1000);
    EXPECT_EQ(ProgressPerMille(demo, int64_t(44100) * 45), 500);

    // A stream with a stated length shows progress against it, and the
    // time runs on (never held at the stated end) if the stream is longer.
    stream.statedFrames = 44100 * 100;
    EXPECT_EQ(ShownLengthFrames(stream), 44100 * 100);
    EXPECT_EQ(ProgressPerMille(stream, 44100 * 25), 250);
    EXPECT_EQ(ProgressPerMille(stream, 44100 * 150), 1000);
    EXPECT_EQ(PositionMs(stream, HeardFrame(stream, 44100 * 150)), 150000);
    stream.statedFrames = -1;
    EXPECT_EQ(ProgressPerMille(stream, 44100 * 25), 0);
    // A file's own length wins over a stated one.
    Transport file = t;
    file.statedFrames = 5;
    EXPECT_EQ(ShownLengthFrames(file), 48000 * 200);
}

TEST(Transport, SeeksStayInsideTheMaterial) {
    Transport file;
    file.sampleRate = 1000;
    file.lengthFrames = 60000;  // one minute
    EXPECT_EQ(SeekTarget(file, 10000, 5000), 15000);
    EXPECT_EQ(SeekTarget(file, 3000, -5000), 0);
    EXPECT_EQ(SeekTarget(file, 57000, 5000), 59000);  // the last second stays
    EXPECT_EQ(SeekTarget(file, 59500, 5000), 59500);  // never backwards
    Transport tiny = file;
    tiny.lengthFrames = 300;
    EXPECT_EQ(SeekTarget(tiny, 100, 5000), 100);

    Transport demo;
    demo.sampleRate = 1000;
    demo.loopFrames = 30000;
    EXPECT_EQ(SeekTarget(demo, 61000, -5000), 60000);   // start of this pass
    EXPECT_EQ(SeekTarget(demo, 88000, 5000), 89999);    // end of this pass
    EXPECT_EQ(SeekTarget(demo, 70000, 5000), 75000);
}

TEST(Transport, OutputBlocksLastAsLongAtEveryRate) {
    struct Case {
        int rate, frames;
    } cases[] = {{8000, 2048}, {44100, 2048}, {48000, 2048}, {88200, 4096},
                 {96000, 4096}, {176400, 8192}, {192000, 8192}, {384000, 16384}, {768000, 32768}};
    for (const Case& c : cases) EXPECT_EQ(OutputBlockFrames(c.rate), c.frames) << c.rate;
}

TEST(PlayClock, CountsOnlyWhileRunning) {
    PlayClock c;
    EXPECT_EQ(PlayClockFrames(c, 5000000, 44100), 0);
    StartPlayClock(c, 1000000);
    EXPECT_EQ(PlayClockFrames(c, 1500000, 44100), 22050);
    StopPlayClock(c, 2000000);  // paused after 1 s
    EXPECT_EQ(PlayClockFrames(c, 9000000, 44100), 44100);
    StartPlayClock(c, 10000000);
    StartPlayClock(c, 10500000);  // already running: no restart
    EXPECT_EQ(PlayClockFrames(c, 11000000, 44100), 88200);
    // A clock going backwards never counts back.
    EXPECT_EQ(PlayClockFrames(c, 9000000, 44100), 44100);
    // Held when the material runs dry, then counting on from there.
    LimitPlayClock(c, 11000000, 44100, 50000);
    EXPECT_EQ(PlayClockFrames(c, 11000000, 44100), 50000);
    EXPECT_EQ(PlayClockFrames(c, 12000000, 44100), 94100);
    LimitPlayClock(c, 12000000, 44100, 200000);  // not over: unchanged
    EXPECT_EQ(PlayClockFrames(c, 12000000, 44100), 94100);
    ResetPlayClock(c);
    EXPECT_EQ(PlayClockFrames(c, 13000000, 44100), 0);
}

TEST(AudioSources, DemoSourceIsTheTuneAndSeeks) {
    auto demo = MakeDemoSource();
    EXPECT_EQ(demo->SampleRate(), 44100);
    EXPECT_EQ(demo->LoopFrames(), DEMO_LOOP_FRAMES);
    std::vector<int16_t> got(512 * 2), expected(512 * 2);
    demo->Seek(12345);
    ASSERT_EQ(demo->Read(got.data(), 512), 512u);
    RenderDemoTune(12345, 512, expected.data());
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(demo->Finished());
}

TEST(AudioSources, StreamSourceDeliversWholeFramesThenFinishes) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // 10000 frames and one stray byte of an eleven-thousandth.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 10000; ++i) {
        const int16_t l = int16_t(i * 3), r = int16_t(-i);
        bytes.insert(bytes.end(), {uint8_t(l), uint8_t(uint16_t(l) >> 8), uint8_t(r), uint8_t(uint16_t(r) >> 8)});
    }
    bytes.push_back(0x7F);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    auto stream = MakeStreamSource(
        [f](uint8_t* buffer, size_t count) { return std::fread(buffer, 1, count, f); }, "stdin");
    EXPECT_EQ(stream->LengthFrames(), -1);
    EXPECT_FALSE(stream->CanSeek());
    std::vector<int16_t> all, block(700 * 2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stream->Finished() && std::chrono::steady_clock::now() < deadline) {
        const size_t n = stream->Read(block.data(), 700);
        all.insert(all.end(), block.begin(), block.begin() + n * 2);
        if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(stream->Finished());
    ASSERT_EQ(all.size(), 20000u);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(all[2 * i], int16_t(i * 3));
        ASSERT_EQ(all[2 * i + 1], int16_t(-i));
    }
    stream.reset();
    std::fclose(f);
}

TEST(AudioSources, WavSourceNamesItsProblem) {
    std::string error;
    EXPECT_EQ(OpenWavSource("/nonexistent/song.wav", error), nullptr);
    EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
