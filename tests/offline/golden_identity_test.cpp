// The offline renderer replays the golden runs and must land on the same
// frames as the plug-in's render pass: same hashes as tests/fixtures/golden.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "golden_audio.h"
#include "golden_runs.h"
#include "offline_render.h"

namespace {

class GoldenRun : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenRun, OfflineFrameIsThePluginsFrame) {
    const GoldenCase& c = GetParam();
    const std::map<std::string, std::string> stored = StoredGoldenHashes();
    const auto it = stored.find(c.name);
    ASSERT_NE(it, stored.end()) << "no stored hash for " << c.name;
    // The Windows font's text is not drawn offline in the same glyphs,
    // so the comparison leaves the time display out.
    VisSettings settings = c.settings;
    settings.Osc_Mode &= ~EFFECT_TIME_DISPLAY;
    std::unique_ptr<OfflineRenderer> r(new OfflineRenderer);
    MakeOfflineRenderer(*r, settings, c.width, c.height);
    uint8_t spectrum[1152];
    int8_t waveform[1152];
    for (int n = 0; n < GOLDEN_CALL_COUNT; ++n) {
        GoldenAudio(n, spectrum, waveform);
        RenderBytes(*r, spectrum, waveform, n * 20);
    }
    GoldenImage image;
    image.width = c.width;
    image.height = c.height;
    const FrameView view = RendererView(*r);
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            image.pixels.push_back(view.pixels[y * view.pitch + x] & 0xFFFFFF);
    EXPECT_EQ(GoldenHashText(image), it->second);
}

INSTANTIATE_TEST_SUITE_P(GoldenIdentity, GoldenRun, ::testing::ValuesIn(GoldenCases()), GoldenRunName);

}  // namespace
