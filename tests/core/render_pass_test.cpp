/*
 * Drives RenderFrame through a small fixture and checks the outcome it returns, the pixels it
 * leaves, the context it gives the layers and the state it carries onward. Pass owns everything
 * one call needs, so a test changes settings, calls, then reads the same objects. The order of
 * calls matters, because RefreshCounter, PeakLevels and the layers' own state persist in Pass. The
 * layer tests get their expected picture from direct layer calls or from a second, fresh Pass.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "guarded_frame.h"
#include "render/levels.h"
#include "render/post_process.h"
#include "render/render_pass.h"

namespace {

// Layers, fade-out and blur start switched off, so a test turns on just what it checks. The fade
// table is built for those zeros; changing the settings later does not by itself rebuild it.
struct Pass {
    RenderState state = InitialRenderState();
    VisSettings settings = DefaultSettings();
    std::vector<uint8_t> spectrum = std::vector<uint8_t>(PEAK_LEVEL_COUNT, 0);
    std::vector<int8_t> waveform = std::vector<int8_t>(AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH, 0);
    GuardedFrame frame;
    LayerContext context{};

    Pass(int32_t w = 16, int32_t h = 8, int32_t pitch = 16) : frame(w, h, pitch) {
        state.FrameWidth = w;
        state.FrameHeight = h;
        BuildLevelTable(state);
        settings.Osc_Mode = 0;
        settings.Osc_Fadeout = 0;
        settings.Osc_Fadeblur = 0;
        BuildFadeTable(state, settings);
    }
    RenderOutcome call(bool nullFrame = false) {
        return RenderFrame(state, settings, spectrum.data(), waveform.data(),
                           nullFrame ? nullptr : frame.pixels(), frame.pitch, &context);
    }
    // One letter per call: S skipped, N null frame, D drawn.
    std::string calls(int n, bool nullFrame = false) {
        std::string out;
        // The outcome itself is the index, so skipped, null frame and drawn must have the values
        // 0, 1 and 2.
        for (int i = 0; i < n; ++i) out += "SND"[call(nullFrame)];
        return out;
    }
};

}  // namespace

TEST(RefreshDivider, DrawsEveryNthCall) {
    // The period is Sa_Refresh + 1: with 2, two calls are skipped and the third is drawn. Zero and
    // negative values draw at each call, and INT32_MAX must not wrap round into that case.
    const struct {
        int32_t refresh;
        const char* calls;
    } cases[] = {
        {0, "DDDDDDDDD"}, {1, "SDSDSDSDS"}, {2, "SSDSSDSSD"}, {-1, "DDDDDDDDD"},
        {INT32_MIN, "DDDDDDDDD"}, {INT32_MAX, "SSSSSSSSS"},
    };
    for (const auto& c : cases) {
        Pass p;
        p.settings.Sa_Refresh = c.refresh;
        EXPECT_EQ(p.calls(9), c.calls) << "Sa_Refresh " << c.refresh;
    }
}

TEST(RefreshDivider, ReadsTheSettingAfreshOnEveryCall) {
    Pass p;
    p.settings.Sa_Refresh = 2;
    EXPECT_EQ(p.calls(1), "S");
    // One skipped call has counted to 1. Lowering the setting to 0 draws at once instead of
    // serving out the old period, and the count then starts over.
    EXPECT_EQ(p.state.RefreshCounter, 1);
    p.settings.Sa_Refresh = 0;
    EXPECT_EQ(p.calls(2), "DD");
    p.settings.Sa_Refresh = 1;
    EXPECT_EQ(p.calls(4), "SDSD");
}

// A null frame on a call that is due resets the counter as a drawn one does, so the next real
// frame waits a full period again.
TEST(RefreshDivider, NullFrameStillConsumesTheDivider) {
    Pass p;
    p.settings.Sa_Refresh = 1;
    EXPECT_EQ(p.calls(1, true), "S");
    EXPECT_EQ(p.calls(1, true), "N");
    EXPECT_EQ(p.state.RefreshCounter, 0);
    EXPECT_EQ(p.calls(2), "SD");
}

// A zero or negative frame size (an odd dock rectangle) behaves like a
// frame without a buffer: nothing is touched and nothing divides by zero.
TEST(RenderFrame, EmptyFrameSizesDrawNothing) {
    // The buffer stays 16x8 while the state claims another size. In the last case a row of 17
    // pixels exceeds the pitch of 16 and is refused too.
    const struct { int32_t w, h, pitch; } sizes[] = {{0, 8, 16}, {16, 0, 16}, {-4, 8, 16}, {17, 8, 16}};
    for (const auto& size : sizes) {
        Pass p;
        p.state.FrameWidth = size.w;
        p.state.FrameHeight = size.h;
        // Clearing and all nine mode bits are on over a noisy buffer, so a call that went ahead
        // would alter the saved words.
        p.settings.Osc_Fadeout = 128;
        p.settings.Osc_Mode = 0x1FF;
        p.frame.fillNoise(1);
        const std::vector<uint32_t> before = p.frame.words;
        EXPECT_EQ(p.call(), RENDER_NULL_FRAME) << size.w << "x" << size.h;
        EXPECT_EQ(p.frame.words, before);
        EXPECT_EQ(p.state.RefreshCounter, 0);
    }
}

// With Sa_Falloff 2 and a silent spectrum, a level drops 8 per call: 254 - 2 x 8 = 238, then 238 -
// 3 x 8 = 214, then 206 after a skipped call with a null frame.
TEST(RenderFrame, PeakLevelsFallOnEveryCallDrawnOrNot) {
    Pass p;
    p.settings.Sa_Refresh = 2;
    p.settings.Sa_Falloff = 2;
    std::fill(p.spectrum.begin(), p.spectrum.end(), 255);
    EXPECT_EQ(p.calls(1), "S");
    EXPECT_EQ(p.state.PeakLevels[0], 254);
    std::fill(p.spectrum.begin(), p.spectrum.end(), 0);
    EXPECT_EQ(p.calls(2), "SD");
    EXPECT_EQ(p.state.PeakLevels[0], 238);
    EXPECT_EQ(p.calls(3), "SSD");
    EXPECT_EQ(p.state.PeakLevels[1151], 214);  // three steps between drawn frames
    EXPECT_EQ(p.calls(1, true), "S");
    EXPECT_EQ(p.state.PeakLevels[0], 206);
}

TEST(RenderFrame, ColorShiftIsZeroOnlyOnClearedFrames) {
    Pass p;
    p.settings.Osc_BG = 0x00102030;
    // Cleared and uncleared frames alternate on one Pass, so a colorShift left from the previous
    // call would fail.
    for (int32_t fadeout : {128, 8, 255, 0}) {
        p.settings.Osc_Fadeout = fadeout;
        p.settings.Osc_Fadeblur = 2;
        ASSERT_EQ(p.call(), RENDER_DRAWN);
        EXPECT_EQ(p.context.colorShift, fadeout >= 128 ? 0 : 1) << "Osc_Fadeout " << fadeout;
        if (fadeout >= 128) {
            // The outer colour bytes are swapped on the way into the frame: 0x00102030 is stored
            // as 0x00302010.
            EXPECT_EQ(p.frame.at(15, 7), 0x00302010u);
        }
    }
}

TEST(RenderFrame, HandsTheLayersTheFrameAndItsFactors) {
    // The factors are 288 / width and height / 512, so 576x95 gives 0.5 and 0.185546875. Pitches
    // 276 and 84 exceed their widths, which exposes a mix-up of the two.
    const struct {
        int32_t w, h, pitch;
        float samplesPerColumn, heightScale;
    } cases[] = {
        {288, 512, 288, 1.0f, 1.0f},
        {576, 95, 576, 0.5f, 0.185546875f},
        {275, 116, 276, static_cast<float>(288.0 / 275), static_cast<float>(116.0 / 512)},
        {81, 24, 84, static_cast<float>(288.0 / 81), 0.046875f},
    };
    for (const auto& c : cases) {
        Pass p(c.w, c.h, c.pitch);
        ASSERT_EQ(p.call(), RENDER_DRAWN);
        EXPECT_EQ(p.context.frame.pixels, p.frame.pixels());
        EXPECT_EQ(p.context.frame.pitch, c.pitch);
        EXPECT_EQ(p.context.frame.width, c.w);
        EXPECT_EQ(p.context.frame.height, c.h);
        EXPECT_EQ(p.context.samplesPerColumn, c.samplesPerColumn) << c.w;
        EXPECT_EQ(p.context.heightScale, c.heightScale) << c.h;
    }
}

// With no layer on, a drawn call still post-processes, a skipped one does not.
TEST(RenderFrame, PostProcessesOnlyOnDrawnCalls) {
    Pass p;
    p.settings.Osc_BG = 0;
    p.settings.Osc_Fadeout = 8;
    p.settings.Sa_Refresh = 1;
    BuildFadeTable(p.state, p.settings);
    std::fill(p.frame.pixels(), p.frame.pixels() + p.frame.blockWords(), 0x00FFFFFFu);
    EXPECT_EQ(p.calls(1), "S");
    EXPECT_EQ(p.frame.at(3, 3), 0x00FFFFFFu);
    EXPECT_EQ(p.calls(1), "D");
    // Each drawn call takes 8 from each channel, 0xFF to 0xF7 and then 0xEF; skipped calls take
    // nothing.
    EXPECT_EQ(p.frame.at(3, 3), 0x00F7F7F7u);
    EXPECT_EQ(p.calls(2), "SD");
    EXPECT_EQ(p.frame.at(3, 3), 0x00EFEFEFu);
    EXPECT_TRUE(p.frame.guardsIntact());
}

namespace {

// Moving audio and a distinct colour pair per layer, so that a layer drawn
// from the wrong data, in the wrong colours or with the wrong state shows.
void Liven(Pass& p) {
    for (int i = 0; i < AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH; ++i) {
        // Ranges from -100 to 99, which fits int8_t, and repeats only after 200 samples because 37
        // and 200 share no factor.
        p.waveform[i] = static_cast<int8_t>(((i * 37) % 200) - 100);
        p.spectrum[i] = static_cast<uint8_t>(255 - (i % AUDIO_BLOCK_LENGTH) * 255 / (AUDIO_BLOCK_LENGTH - 1));
    }
    for (int pair = 0; pair < COLOR_PAIR_COUNT; ++pair) {
        p.settings.Osc_Colors[pair][0] = 0x00204080 + pair * 0x00030507;
        p.settings.Osc_Colors[pair][1] = 0x00806010 + pair * 0x00070301;
    }
}

// What the pass should amount to: the layers called directly, in order.
void DrawDirectly(RenderState& s, const VisSettings& v, const Pass& p, const LayerContext& c) {
    const int32_t m = v.Osc_Mode;
    const int8_t* w = p.waveform.data();
    // Levels come from the state, not from the spectrum, so UpdatePeakLevels must have run on it
    // first.
    const uint8_t* l = s.PeakLevels;
    if (m & EFFECT_BASS_SPIN) DrawBassSpin(c, l, v.Osc_Colors[COLORS_BASS_SPIN], v.BS_mode, s.bassSpin);
    if (m & EFFECT_OSC_STARS) DrawOscStars(c, w, v.Osc_Colors[COLORS_OSC_STARS], s.stars);
    if (m & EFFECT_SOLID_SCOPE) DrawSolidScope(c, w, v.Osc_Colors[COLORS_SOLID_SCOPE]);
    if (m & EFFECT_NORMAL_SCOPE) DrawNormalScope(c, w, v.Osc_Colors[COLORS_NORMAL_SCOPE]);
    if (m & EFFECT_SOLID_ANALYZER) DrawSolidAnalyzer(c, l, v.Osc_Colors[COLORS_SOLID_ANALYZER]);
    if (m & EFFECT_LINE_ANALYZER) DrawLineAnalyzer(c, l, v.Osc_Colors[COLORS_LINE_ANALYZER]);
    if (m & EFFECT_FLOWER_SCOPE)
        DrawFlowerScope(c, w, v.Osc_Colors[COLORS_FLOWER_SCOPE], v.Osc_FlowComplex);
    if (m & EFFECT_SPECTRUM_RADAR)
        DrawSpectrumRadar(c, l, v.Osc_Colors[COLORS_SPECTRUM_RADAR], s.radar);
}

}  // namespace

TEST(RenderFrame, DrawsEachEnabledLayerWithItsColoursAndData) {
    const int32_t masks[] = {
        EFFECT_BASS_SPIN,      EFFECT_OSC_STARS,      EFFECT_SOLID_SCOPE, EFFECT_NORMAL_SCOPE,
        EFFECT_SOLID_ANALYZER, EFFECT_LINE_ANALYZER,  EFFECT_FLOWER_SCOPE, EFFECT_SPECTRUM_RADAR,
        0x1FF,                 0x1FF & ~EFFECT_OSC_STARS, EFFECT_TIME_DISPLAY, 0,
    };
    for (int32_t mask : masks) {
        // Fade-out 0 lets the second call draw over the first; the expected frame gets no fade
        // step, so post-processing must leave the pixels unchanged there.
        for (int32_t fadeout : {0, 128}) {
            SCOPED_TRACE(::testing::Message() << "Osc_Mode " << mask << " Osc_Fadeout " << fadeout);
            Pass p(120, 60, 124);
            Liven(p);
            p.settings.Osc_Mode = mask;
            p.settings.Osc_Fadeout = fadeout;
            p.settings.BS_mode = 1;
            p.settings.Osc_FlowComplex = 2;

            RenderState expectedState = p.state;
            GuardedFrame expected = p.frame;
            // One update stands for both calls: the spectrum is steady, and the comparison relies
            // on RenderFrame's second update leaving the levels as they are.
            UpdatePeakLevels(expectedState, p.spectrum.data(), p.settings.Sa_Falloff);
            LayerContext c{FrameView{expected.pixels(), 124, 120, 60}, 1, static_cast<float>(288.0 / 120),
                           static_cast<float>(60 / 512.0)};
            if (fadeout >= 128) c.colorShift = 0;
            // Two calls, so the layers' own state carries from one to the next.
            for (int call = 0; call < 2; ++call) {
                if (fadeout >= 128) ClearFrame(expectedState, p.settings, StateFrame(expectedState, expected.pixels(), 124));
                DrawDirectly(expectedState, p.settings, p, c);
                ASSERT_EQ(p.call(), RENDER_DRAWN);
            }
            EXPECT_TRUE(p.frame.words == expected.words);
            // Two blank frames would also compare equal, so masks with a bit of 0x17F must light
            // something.
            if (mask & 0x17F) {
                EXPECT_NE(p.frame.words, GuardedFrame(120, 60, 124).words) << "something drawn";
            }
            // A layer's state can differ without showing in these two pictures, so its bytes are
            // compared as well.
            EXPECT_EQ(std::memcmp(&p.state.stars, &expectedState.stars, sizeof p.state.stars), 0);
            EXPECT_EQ(std::memcmp(&p.state.radar, &expectedState.radar, sizeof p.state.radar), 0);
            EXPECT_EQ(std::memcmp(&p.state.bassSpin, &expectedState.bassSpin,
                                  sizeof p.state.bassSpin), 0);
        }
    }
}

// The scopes' tables are kept between calls: after the frame changes size,
// each call must draw what a fresh state draws at that size.
TEST(RenderFrame, ScopesFollowTheFrameSizeFromCallToCall) {
    const struct { int32_t w, h; } sizes[] = {{275, 116}, {81, 24}, {81, 116}, {275, 24}, {275, 116}};
    Pass kept(275, 116, 276);
    kept.settings.Osc_Mode = EFFECT_SOLID_SCOPE | EFFECT_NORMAL_SCOPE;
    for (size_t i = 0; i < AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH; ++i)
        kept.waveform[i] = int8_t(i * 37 + i / 7);
    for (const auto& s : sizes) {
        // BuildLevelTable is not called again here, so whatever still depends on the former size
        // has to be renewed by RenderFrame itself.
        kept.state.FrameWidth = s.w;
        kept.state.FrameHeight = s.h;
        // With fade-out 0 the pass does not clear, and the previous picture would remain under the
        // new one.
        std::fill(kept.frame.pixels(), kept.frame.pixels() + kept.frame.blockWords(), 0u);
        ASSERT_EQ(kept.call(), RENDER_DRAWN);

        Pass fresh(s.w, s.h, 276);
        fresh.settings = kept.settings;
        fresh.waveform = kept.waveform;
        ASSERT_EQ(fresh.call(), RENDER_DRAWN);
        // Only visible pixels are compared, as the two buffers can differ in size.
        for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x)
                ASSERT_EQ(kept.frame.at(x, y), fresh.frame.at(x, y)) << s.w << "x" << s.h << " at " << x << "," << y;
    }
}
