#include "demo_tune.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio_analysis.h"

namespace {

std::vector<int16_t> Render(int64_t first, size_t count) {
    std::vector<int16_t> s(count * 2);
    RenderDemoTune(first, count, s.data());
    return s;
}

TEST(DemoTune, SameFramesWhateverTheBlocksAndLoops) {
    const auto whole = Render(100000, 5000);
    EXPECT_EQ(Render(100000, 5000), whole);
    // In odd blocks from the middle.
    std::vector<int16_t> pieces;
    for (size_t done = 0; done < 5000;) {
        const size_t n = std::min<size_t>(777, 5000 - done);
        const auto part = Render(100000 + int64_t(done), n);
        pieces.insert(pieces.end(), part.begin(), part.end());
        done += n;
    }
    EXPECT_EQ(pieces, whole);
    // The loop repeats exactly; before the start is silence.
    EXPECT_EQ(Render(100000 + DEMO_LOOP_FRAMES * 3, 5000), whole);
    for (int16_t v : Render(-10, 10)) EXPECT_EQ(v, 0);
    // One read across the loop's end, and one from before the start.
    auto joined = Render(DEMO_LOOP_FRAMES - 300, 300);
    const auto start = Render(0, 300);
    joined.insert(joined.end(), start.begin(), start.end());
    EXPECT_EQ(Render(2 * DEMO_LOOP_FRAMES - 300, 600), joined);
    std::vector<int16_t> lead(2 * 50, 0);
    lead.insert(lead.end(), start.begin(), start.end());
    EXPECT_EQ(Render(-50, 350), lead);
}

// FNV-1a over the samples' bits.
uint64_t Fingerprint(const std::vector<int16_t>& samples) {
    uint64_t h = 1469598103934665603ull;
    for (int16_t v : samples) {
        h ^= uint16_t(v);
        h *= 1099511628211ull;
    }
    return h;
}

TEST(DemoTune, EveryBuildPlaysTheSameLoop) {
    // The whole loop, native and 32-bit alike, however it was reached: this
    // pins the tune, so a faster synthesis cannot change it unnoticed (a
    // tune changed on purpose records its new fingerprint here).
    const uint64_t kLoop = 0x3178a30da93f1957ull;
    const auto lazily = Render(0, size_t(DEMO_LOOP_FRAMES));
    EXPECT_EQ(Fingerprint(lazily), kLoop);
    PrepareDemoTune();
    EXPECT_EQ(Render(0, size_t(DEMO_LOOP_FRAMES)), lazily);
}

TEST(DemoTune, IsLoudWithoutClippingAndTheSidesDiffer) {
    const auto s = Render(0, size_t(DEMO_SAMPLE_RATE) * 8);
    int peak = 0;
    long long sidesApart = 0;
    for (size_t i = 0; i < s.size(); i += 2) {
        peak = std::max({peak, std::abs(int(s[i])), std::abs(int(s[i + 1]))});
        sidesApart += std::abs(int(s[i]) - int(s[i + 1]));
    }
    EXPECT_GT(peak, 16000);
    EXPECT_LE(peak, 32000);
    EXPECT_GT(sidesApart / static_cast<long long>(s.size() / 2), 500);
}

TEST(DemoTune, MovesLowAndHighBinsOverABeat) {
    // Across one beat the kick fills the lowest bins and then dies away,
    // while the hats light the top ones: both ends of the spectrum move.
    const size_t frames = size_t(DEMO_SAMPLE_RATE) * 4;
    const auto s = Render(0, frames);
    AudioAnalyzer analyzer;
    MakeAudioAnalyzer(analyzer);
    VisAudioFrame frame;
    int lowMin = 255, lowMax = 0, highMax = 0, waveMax = 0;
    for (int64_t now = 44100; now < 44100 + 20672; now += 1024) {
        AnalyzeAudio(analyzer, s.data(), frames, now, frame);
        for (int c = 0; c < 2; ++c) {
            const int low = std::max({frame.spectrum[c][0], frame.spectrum[c][1], frame.spectrum[c][2]});
            lowMin = std::min(lowMin, low);
            lowMax = std::max(lowMax, low);
            for (int i = 300; i < AUDIO_FRAME_BINS; ++i) highMax = std::max<int>(highMax, frame.spectrum[c][i]);
            for (int i = 0; i < AUDIO_FRAME_BINS; ++i) waveMax = std::max(waveMax, std::abs(int(frame.waveform[c][i])));
        }
    }
    EXPECT_GT(lowMax, 60);
    EXPECT_LT(lowMin, lowMax / 2);
    EXPECT_GT(highMax, 0);
    EXPECT_GT(waveMax, 60);
}

}  // namespace
