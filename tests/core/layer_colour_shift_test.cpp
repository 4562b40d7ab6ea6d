#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "effects/layers.h"
#include "effects_layer_context.h"

namespace {

using Layer = std::function<void(const LayerContext&, const int32_t colours[2])>;

struct Audio {
    int8_t wave[AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH];
    uint8_t levels[AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH];
    Audio() {
        for (int i = 0; i < AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH; ++i) {
            wave[i] = int8_t((i * 37) % 200 - 100);
            levels[i] = uint8_t((i * 53) % 180);
        }
    }
};

std::vector<uint32_t> Draw(const Layer& layer, int32_t colour, int32_t shift) {
    EffectsTestFrame f(120, 60);
    const int32_t colours[2] = {colour, colour};
    layer(ContextFor(f, shift), colours);
    return f.words;
}

}  // namespace

TEST(LayerColours, EveryLayerButTheRadarDrawsAtColorShift) {
    static const Audio audio;
    struct Case { const char* name; Layer layer; bool usesShift; };
    const Case cases[] = {
        {"bass spin", [](const LayerContext& c, const int32_t* k) {
             BassSpinState s = InitialBassSpinState();
             DrawBassSpin(c, audio.levels, k, 0, s);
         }, true},
        {"stars", [](const LayerContext& c, const int32_t* k) {
             StarsState s = InitialStarsState();
             DrawOscStars(c, audio.wave, k, s);
         }, true},
        {"solid scope", [](const LayerContext& c, const int32_t* k) { DrawSolidScope(c, audio.wave, k); }, true},
        {"normal scope", [](const LayerContext& c, const int32_t* k) { DrawNormalScope(c, audio.wave, k); }, true},
        {"solid analyzer", [](const LayerContext& c, const int32_t* k) { DrawSolidAnalyzer(c, audio.levels, k); }, true},
        {"line analyzer", [](const LayerContext& c, const int32_t* k) { DrawLineAnalyzer(c, audio.levels, k); }, true},
        {"flower scope", [](const LayerContext& c, const int32_t* k) { DrawFlowerScope(c, audio.wave, k, 2); }, true},
        {"spectrum radar", [](const LayerContext& c, const int32_t* k) {
             RadarState s = InitialRadarState();
             DrawSpectrumRadar(c, audio.levels, k, s);
         }, false},
    };
    for (const Case& c : cases) {
        const auto halfOfDouble = Draw(c.layer, 0x202020, 1);
        const auto full = Draw(c.layer, 0x101010, 0);
        const auto fullOfDouble = Draw(c.layer, 0x202020, 0);
        EXPECT_NE(full, Draw(c.layer, 0, 0)) << c.name << " draws nothing";
        if (c.usesShift) {
            // 0x202020 halved is 0x101010 at full strength.
            EXPECT_EQ(halfOfDouble, full) << c.name;
            EXPECT_NE(fullOfDouble, full) << c.name;
        } else {
            EXPECT_EQ(halfOfDouble, fullOfDouble) << c.name;
        }
    }
}
