#include "audio_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "demo_tune.h"

namespace {

const double kPi = 3.14159265358979323846;

// Interleaved stereo: a sine in each channel; cycles are per 2048 frames so
// a whole number lands exactly on a bin.
std::vector<int16_t> Sines(size_t frames, double leftCycles, double leftAmp, double rightCycles,
                           double rightAmp) {
    std::vector<int16_t> s(frames * 2);
    for (size_t n = 0; n < frames; ++n) {
        s[2 * n] = int16_t(std::lround(leftAmp * std::sin(2 * kPi * leftCycles * n / AUDIO_FFT_SIZE)));
        s[2 * n + 1] =
            int16_t(std::lround(rightAmp * std::sin(2 * kPi * rightCycles * n / AUDIO_FFT_SIZE)));
    }
    return s;
}

int PeakBin(const uint8_t* bins) {
    return int(std::max_element(bins, bins + AUDIO_FRAME_BINS) - bins);
}

class AudioAnalysis : public ::testing::Test {
protected:
    void SetUp() override { MakeAudioAnalyzer(analyzer); }
    AudioAnalyzer analyzer;
    VisAudioFrame frame;
};

TEST_F(AudioAnalysis, SilenceReadsZeroEverywhere) {
    std::vector<int16_t> silence(8192 * 2, 0);
    AnalyzeAudio(analyzer, silence.data(), 8192, 3000, frame);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < AUDIO_FRAME_BINS; ++i) {
            EXPECT_EQ(frame.spectrum[c][i], 0);
            EXPECT_EQ(frame.waveform[c][i], 0);
        }
}

TEST_F(AudioAnalysis, FullScaleSineReadsNear255InItsBin) {
    // 100 cycles per 2048 frames is bin 100, spectrum entry 99.
    auto s = Sines(8192, 100, 32767, 100, 32767);
    AnalyzeAudio(analyzer, s.data(), 8192, 3000, frame);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(PeakBin(frame.spectrum[c]), 99);
        EXPECT_GE(frame.spectrum[c][99], 250);
        // Hann: the neighbours get half the peak, two away almost nothing.
        EXPECT_NEAR(frame.spectrum[c][98], 127, 2);
        EXPECT_NEAR(frame.spectrum[c][100], 127, 2);
        EXPECT_LE(frame.spectrum[c][96], 1);
        EXPECT_LE(frame.spectrum[c][102], 1);
    }
}

TEST_F(AudioAnalysis, MagnitudeIsLinearInAmplitude) {
    auto s = Sines(8192, 40, 32767 / 4.0, 40, 32767 / 16.0);
    AnalyzeAudio(analyzer, s.data(), 8192, 3000, frame);
    EXPECT_NEAR(frame.spectrum[0][39], 64, 1);
    EXPECT_NEAR(frame.spectrum[1][39], 16, 1);
}

TEST_F(AudioAnalysis, ChannelsAreIndependent) {
    // Left: a sine in bin 10; right: a different one in bin 300.
    auto s = Sines(8192, 10, 20000, 300, 30000);
    AnalyzeAudio(analyzer, s.data(), 8192, 4000, frame);
    EXPECT_EQ(PeakBin(frame.spectrum[0]), 9);
    EXPECT_EQ(PeakBin(frame.spectrum[1]), 299);
    EXPECT_LE(frame.spectrum[0][299], 1);
    EXPECT_LE(frame.spectrum[1][9], 1);

    // Silence on one side stays silence whatever the other side does.
    auto oneSided = Sines(8192, 50, 32767, 0, 0);
    AnalyzeAudio(analyzer, oneSided.data(), 8192, 4000, frame);
    EXPECT_GE(frame.spectrum[0][49], 250);
    for (int i = 0; i < AUDIO_FRAME_BINS; ++i) ASSERT_EQ(frame.spectrum[1][i], 0) << i;
}

TEST_F(AudioAnalysis, WaveformIsTheTopByteOfTheFramesFromNowOn) {
    std::vector<int16_t> s(4000 * 2);
    for (size_t n = 0; n < 4000; ++n) {
        s[2 * n] = int16_t(int(n) * 16 - 32768);
        s[2 * n + 1] = int16_t(-int(n) * 7);
    }
    AnalyzeAudio(analyzer, s.data(), 4000, 1000, frame);
    for (int i = 0; i < AUDIO_FRAME_BINS; ++i) {
        ASSERT_EQ(frame.waveform[0][i], int8_t((int(1000 + i) * 16 - 32768) >> 8)) << i;
        ASSERT_EQ(frame.waveform[1][i], int8_t((-int(1000 + i) * 7) >> 8)) << i;
    }
    // The extremes keep their sign: -32768 is -128, 32767 is 127, -1 is -1.
    const int16_t extremes[] = {-32768, 32767, -1, 255, 256, -256};
    const int8_t expected[] = {-128, 127, -1, 0, 1, -1};
    std::vector<int16_t> e;
    for (int16_t v : extremes) e.insert(e.end(), {v, v});
    AnalyzeAudio(analyzer, e.data(), 6, 0, frame);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(frame.waveform[0][i], expected[i]) << i;
}

TEST_F(AudioAnalysis, FramesOutsideTheStreamAreSilence) {
    std::vector<int16_t> s(1000 * 2, 12800);
    // Near the end: the first 100 waveform entries are inside, the rest silence.
    AnalyzeAudio(analyzer, s.data(), 1000, 900, frame);
    EXPECT_EQ(frame.waveform[0][99], 50);
    EXPECT_EQ(frame.waveform[0][100], 0);
    // Wholly before or after the stream, and with no stream at all.
    for (int64_t now : {int64_t(-100000), int64_t(5000), int64_t(1) << 40}) {
        AnalyzeAudio(analyzer, s.data(), 1000, now, frame);
        for (int i = 0; i < AUDIO_FRAME_BINS; ++i) {
            ASSERT_EQ(frame.waveform[1][i], 0);
            ASSERT_EQ(frame.spectrum[1][i], 0);
        }
    }
    AnalyzeAudio(analyzer, nullptr, 0, 0, frame);
    EXPECT_EQ(frame.spectrum[0][0], 0);
}

TEST_F(AudioAnalysis, HandsOverTheSameBytesInEveryBuild) {
    // Every call over the demo tune's loop, the stream's edges included,
    // folded into one fingerprint (FNV-1a): native and 32-bit builds give
    // the plug-in the same data, and a faster analysis may not change it.
    const size_t frames = size_t(DEMO_LOOP_FRAMES);
    std::vector<int16_t> tune(frames * 2);
    RenderDemoTune(0, frames, tune.data());
    uint64_t h = 1469598103934665603ull;
    for (int64_t now = -2000; now < int64_t(frames); now += 1077) {
        AnalyzeAudio(analyzer, tune.data(), frames, now, frame);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&frame);
        for (size_t i = 0; i < sizeof frame; ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    }
    EXPECT_EQ(h, 0xaa94f0a68cea518aull);
}

}  // namespace
