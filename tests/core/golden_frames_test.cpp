// Renders each golden run through the whole render pass and compares the
// last frame with its fixture. To re-record after a deliberate change:
//   PELM_RECORD_GOLDEN=1 build/native/bin/core_tests --gtest_filter='GoldenFrames*'
// which rewrites tests/fixtures/golden/. On a mismatch the actual frame and
// a diff image (differences in red) are written to the working directory as
// golden_<name>.actual.ppm and golden_<name>.diff.ppm.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "golden_audio.h"
#include "golden_cases.h"
#include "golden_image.h"
#include "render/levels.h"
#include "render/post_process.h"
#include "render/render_pass.h"

namespace {

std::string GoldenDir() { return std::string(PELM_FIXTURE_DIR) + "/golden/"; }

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

std::string HashText(uint64_t hash) {
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

}  // namespace

TEST(GoldenFrames, LastFrameOfEachRunMatchesItsFixture) {
    std::string hashes;
    for (const GoldenCase& c : GoldenCases()) {
        const GoldenImage actual = RenderGoldenRun(c);
        const std::string path = GoldenDir() + c.name + ".ppm";
        hashes += std::string(c.name) + " " + HashText(FrameHash(actual)) + "\n";
        if (Recording()) {
            ASSERT_TRUE(WritePpm(path, actual)) << path;
            continue;
        }
        GoldenImage expected;
        ASSERT_TRUE(ReadPpm(path, expected)) << "missing fixture " << path;
        ASSERT_EQ(expected.width, actual.width) << c.name;
        ASSERT_EQ(expected.height, actual.height) << c.name;
        size_t differing = 0;
        for (size_t i = 0; i < expected.pixels.size(); ++i) differing += expected.pixels[i] != actual.pixels[i];
        if (differing) {
            WritePpm(std::string("golden_") + c.name + ".actual.ppm", actual);
            WritePpm(std::string("golden_") + c.name + ".diff.ppm", DiffImage(expected, actual));
        }
        EXPECT_EQ(differing, 0u) << c.name << ": see golden_" << c.name << ".diff.ppm";
    }
    // The hashes let other programs that replay these runs check themselves.
    const std::string hashPath = GoldenDir() + "hashes.txt";
    if (Recording()) {
        FILE* f = std::fopen(hashPath.c_str(), "wb");
        ASSERT_NE(f, nullptr) << hashPath;
        std::fputs(hashes.c_str(), f);
        std::fclose(f);
    } else {
        FILE* f = std::fopen(hashPath.c_str(), "rb");
        ASSERT_NE(f, nullptr) << hashPath;
        std::string stored;
        char buffer[256];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) stored.append(buffer, got);
        std::fclose(f);
        EXPECT_EQ(stored, hashes);
    }
}

TEST(GoldenFrames, RunsAreNotBlankAndDiffer) {
    // A fixture of an all-black frame would prove nothing.
    std::vector<uint64_t> seen;
    for (const GoldenCase& c : GoldenCases()) {
        const GoldenImage image = RenderGoldenRun(c);
        size_t lit = 0;
        for (uint32_t p : image.pixels) lit += p != 0;
        EXPECT_GT(lit, image.pixels.size() / 20) << c.name;
        const uint64_t hash = FrameHash(image);
        for (uint64_t other : seen) EXPECT_NE(hash, other) << c.name;
        seen.push_back(hash);
    }
}
