// Renders each golden run through the whole render pass and compares the
// last frame with its fixture. To re-record after a deliberate change:
//   PELM_RECORD_GOLDEN=1 build/native/bin/core_tests --gtest_filter='GoldenFrames*'
// which rewrites tests/fixtures/golden/. On a mismatch the actual frame and
// a diff image (differences in red) are written to the working directory as
// golden_<name>.actual.ppm and golden_<name>.diff.ppm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "golden_audio.h"
#include "golden_runs.h"
#include "render/levels.h"
#include "render/post_process.h"
#include "render/render_pass.h"

namespace {

bool Recording() {
    const char* v = std::getenv("PELM_RECORD_GOLDEN");
    return v && std::string(v) == "1";
}

// The run as the plug-in makes it: a state as loaded, the tables built by
// the start-up, a zero-filled surface with a DIB's pitch and its buffer.
GoldenImage RenderGoldenRun(const GoldenCase& c) {
    const int32_t w = c.width, h = c.height, pitch = (w + 3) & ~3;
    RenderState state = InitialRenderState();
    BuildLevelTable(state);
    BuildFadeTable(state, c.settings);
    state.FrameWidth = w;
    state.FrameHeight = h;
    std::vector<uint32_t> feedback(size_t(w) * h, 0);
    state.FeedbackBuffer = feedback.data();
    std::vector<uint32_t> frame(size_t(pitch) * h, 0);

    uint8_t spectrum[AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH];
    int8_t waveform[AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH];
    for (int n = 0; n < GOLDEN_CALL_COUNT; ++n) {
        GoldenAudio(n, spectrum, waveform);
        RenderFrame(state, c.settings, spectrum, waveform, frame.data(), pitch);
    }

    GoldenImage image;
    image.width = w;
    image.height = h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) image.pixels.push_back(frame[size_t(y) * pitch + x] & 0xFFFFFF);
    return image;
}

class GoldenRun : public ::testing::TestWithParam<GoldenCase> {};

}  // namespace

TEST_P(GoldenRun, LastFrameMatchesItsFixture) {
    const GoldenCase& c = GetParam();
    const GoldenImage actual = RenderGoldenRun(c);
    const std::string path = GoldenDir() + c.name + ".ppm";
    if (Recording()) {
        ASSERT_TRUE(WritePpm(path, actual)) << path;
        return;
    }
    GoldenImage expected;
    ASSERT_TRUE(ReadPpm(path, expected)) << "missing fixture " << path;
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    const std::string tag = std::string("golden_") + c.name;
    EXPECT_EQ(DifferingPixels(expected, actual, tag), 0u) << "see " << tag << ".diff.ppm";
}

TEST_P(GoldenRun, IsNotBlank) {
    // A fixture of an all-black frame would prove nothing.
    const GoldenImage image = RenderGoldenRun(GetParam());
    size_t lit = 0;
    for (uint32_t p : image.pixels) lit += p != 0;
    EXPECT_GT(lit, image.pixels.size() / 20);
}

INSTANTIATE_TEST_SUITE_P(GoldenFrames, GoldenRun, ::testing::ValuesIn(GoldenCases()), GoldenRunName);

TEST(GoldenFrames, RunsDifferFromEachOther) {
    std::vector<std::string> seen;
    for (const GoldenCase& c : GoldenCases()) {
        const std::string hash = GoldenHashText(RenderGoldenRun(c));
        for (const std::string& other : seen) EXPECT_NE(hash, other) << c.name;
        seen.push_back(hash);
    }
}

// The hashes let other programs that replay these runs check themselves.
TEST(GoldenFrames, HashesFileListsEveryRun) {
    std::map<std::string, std::string> computed;
    std::string text;
    for (const GoldenCase& c : GoldenCases()) {
        computed[c.name] = GoldenHashText(RenderGoldenRun(c));
        text += std::string(c.name) + " " + computed[c.name] + "\n";
    }
    if (Recording()) {
        std::ofstream(GoldenDir() + "hashes.txt", std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(StoredGoldenHashes(), computed);
}
