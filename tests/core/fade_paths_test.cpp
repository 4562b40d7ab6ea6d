/*
 * Holds the fast fade paths to the lookup table, which is the reference. Most tests build a fade
 * into a RenderState, run FadeFrame on a noisy frame and FadeFrameScalar on a copy, and compare
 * the whole buffers, guard words included. ForEachFastPath runs each test body for the SIMD paths.
 * The fast result must equal the table for any value, step, background, width and pitch, and also
 * when the table no longer follows its rule.
 */
#include <gtest/gtest.h>

#include <random>

#include "fade_zoom_cases.h"
#include "guarded_frame.h"
#include "render/fade_paths.h"

namespace {

// Fades a noisy frame, padding and fences included, on the chosen path and
// on the table, and compares every word.
void ExpectFadeMatchesTable(const RenderState& state, FrameShape shape, uint32_t seed) {
    GuardedFrame fast(shape.width, shape.height, shape.pitch);
    fast.fillNoise(seed);
    // Copied after the noise is filled in and before either fade, since both work in place.
    GuardedFrame table = fast;
    const FrameView view{fast.pixels(), shape.pitch, shape.width, shape.height};
    FadeFrame(state, view);
    FadeFrameScalar(state, FrameView{table.pixels(), shape.pitch, shape.width, shape.height});
    // ASSERT leaves only this helper, so the calling loop goes on with its next shape.
    ASSERT_EQ(fast.words, table.words) << shape.width << "x" << shape.height << " pitch "
                                       << shape.pitch << " step " << state.fadeRule.step;
}

}  // namespace

// Every byte value in every channel, every step a setting can give (and
// hand-edited ones beyond a byte), every background of a channel.
TEST(FadePaths, ArithmeticIsTheTableForEveryValue) {
    GuardedFrame frame(256, 1, 256);
    // Pixel j carries j in all four bytes: pixel 0x40 is 0x40404040. One row thus covers every
    // value of every channel.
    for (uint32_t j = 0; j < 256; ++j) frame.at(j, 0) = j * 0x01010101u;
    const GuardedFrame start = frame;
    ForEachFastPath([&](SimdPath) {
        RenderState state = InitialRenderState();
        VisSettings v = DefaultSettings();
        for (int32_t step = 0; step <= 260; ++step) {
            // Leaves steps 0 to 130, 255, 256 and 260: 134 steps, each with 256 backgrounds.
            if (step > 130 && step != 255 && step != 256 && step != 260) continue;
            for (int32_t a = 0; a < 256; ++a) {
                // Three different backgrounds, so a channel mix-up shows.
                v.Osc_BG = (a << 16) | (((a + 85) & 0xFF) << 8) | ((a + 170) & 0xFF);
                v.Osc_Fadeout = step;
                // The table does not follow the settings by itself; it has to be rebuilt after
                // each change of background or step.
                BuildFadeTable(state, v);
                // FadeFrame overwrote the last round's pixels, so the ramp must be restored.
                frame = start;
                FadeFrame(state, FrameView{frame.pixels(), 256, 256, 1});
                for (uint32_t j = 0; j < 256; ++j) {
                    // The table is three runs of 256 entries, for the pixel's bytes 0, 1 and 2 in
                    // that order. Byte 3 has no run and must come through unchanged, hence j <<
                    // 24.
                    const uint32_t expected = state.FadeTable[j] |
                                              uint32_t(state.FadeTable[256 + j]) << 8 |
                                              uint32_t(state.FadeTable[512 + j]) << 16 | j << 24;
                    ASSERT_EQ(frame.at(j, 0), expected) << "step " << step << " bg " << a;
                }
                ASSERT_TRUE(frame.guardsIntact());
            }
        }
    });
}

TEST(FadePaths, EveryWidthAndPitchLikeTheTable) {
    // The sequence for a given seed is fixed by the C++ standard, so a failure repeats. The
    // generator lives outside the lambda, so a second path continues the sequence and sees other
    // fades and noise.
    std::mt19937 random(7);
    ForEachFastPath([&](SimdPath) {
        for (int32_t width = 1; width <= 80; ++width)
            for (int32_t height : {1, 2, 3, 5, 8})
                for (int32_t pad : {0, 1, 3, 5}) {
                    RenderState state = InitialRenderState();
                    // Steps 0 to 127, with 0 included: a fade that changes nothing must also
                    // match.
                    BuildRandomFade(state, static_cast<int32_t>(random() % 128), random);
                    ExpectFadeMatchesTable(state, FrameShape{width, height, width + pad}, random());
                }
    });
}

TEST(FadePaths, UserSizesLikeTheTable) {
    std::mt19937 random(11);
    ForEachFastPath([&](SimdPath) {
        for (const FrameShape& shape : UserShapes()) {
            RenderState state = InitialRenderState();
            // 1 to 127, so each of these frames really has a step to fade by.
            BuildRandomFade(state, 1 + static_cast<int32_t>(random() % 127), random);
            ExpectFadeMatchesTable(state, shape, random());
        }
    });
}

TEST(FadePaths, EveryStepWithRandomBackgrounds) {
    std::mt19937 random(13);
    ForEachFastPath([&](SimdPath) {
        for (int32_t step = 0; step < 128; ++step)
            for (int32_t pitch : {37, 41}) {
                RenderState state = InitialRenderState();
                BuildRandomFade(state, step, random);
                ExpectFadeMatchesTable(state, FrameShape{37, 6, pitch}, random());
            }
    });
}

// Black goes by a subtraction alone; the backgrounds next to it must not.
TEST(FadePaths, BlackAndNearBlackEveryStepAndWidth) {
    std::mt19937 random(23);
    ForEachFastPath([&](SimdPath) {
        for (int32_t background : BackgroundsNearBlack()) {
            for (int32_t step = 0; step < 128; ++step) {
                RenderState state = InitialRenderState();
                BuildFade(state, step, background);
                // Odd steps run without padding, even steps with two words per row.
                ExpectFadeMatchesTable(state, FrameShape{29, 3, step % 2 ? 29 : 31}, random());
            }
            for (int32_t width = 1; width <= 40; ++width)
                for (int32_t pad : {0, 3}) {
                    RenderState state = InitialRenderState();
                    BuildFade(state, 1 + static_cast<int32_t>(random() % 127), background);
                    ExpectFadeMatchesTable(state, FrameShape{width, 4, width + pad}, random());
                }
        }
        for (const FrameShape& shape : UserShapes()) {
            RenderState state = InitialRenderState();
            // Background 0 is black, so this takes the subtraction alone over the full user sizes.
            BuildFade(state, 3, 0);
            ExpectFadeMatchesTable(state, shape, random());
        }
    });
}

// A table not built from its rule is the only truth: before any build (all
// zeros), one entry changed after the build, or written entirely by hand.
TEST(FadePaths, TableNotFromItsRuleIsLookedUp) {
    std::mt19937 random(17);
    ForEachFastPath([&](SimdPath) {
        RenderState never = InitialRenderState();
        // The zeros do not fit the state's rule, so the rule must not be used: the lookup turns
        // the three colour bytes to 0.
        EXPECT_FALSE(FadeTableFollowsRule(never));
        ExpectFadeMatchesTable(never, FrameShape{19, 4, 21}, 1);

        RenderState changed = InitialRenderState();
        BuildRandomFade(changed, 8, random);
        // Entry 0x40 of the second run, index 320. Xor with a non-zero value is sure to change it,
        // so arithmetic from the rule would give a different byte.
        changed.FadeTable[256 + 0x40] ^= 0x5A;
        // Every pixel has 0x40 in byte 1 and so needs the changed entry; random noise might miss
        // it.
        GuardedFrame frame(5, 1, 5, 0x00404040u);
        FadeFrame(changed, FrameView{frame.pixels(), 5, 5, 1});
        EXPECT_EQ((frame.at(4, 0) >> 8) & 0xFF, changed.FadeTable[256 + 0x40]);
        ExpectFadeMatchesTable(changed, FrameShape{50, 7, 50}, 2);

        RenderState written = InitialRenderState();
        BuildRandomFade(written, 3, random);
        // Only the entries are overwritten. The rule still describes step 3, so using it here
        // would give the wrong picture.
        for (uint8_t& entry : written.FadeTable) entry = static_cast<uint8_t>(random());
        ExpectFadeMatchesTable(written, FrameShape{64, 3, 67}, 3);
    });
}

// The building block the zoom uses: from one buffer into another, every
// count, writing exactly count words.
TEST(FadePaths, PixelsFromOneBufferToAnother) {
    std::mt19937 random(19);
    RenderState state = InitialRenderState();
    BuildRandomFade(state, 21, random);
    FadeWords fade;
    // Without this the fast functions would have no valid words to work from; ASSERT ends the
    // test.
    ASSERT_TRUE(FadeWordsOf(state, fade));
    ForEachFastPath([&](SimdPath path) {
        // Called directly, not through FadeFrame. Any path other than SIMD_AVX2 is tested with the
        // SSE2 function.
        const FadePixelsFunction fadePixels = path == SIMD_AVX2 ? FadePixelsAvx2 : FadePixelsSse2;
        for (int32_t count = 0; count <= 70; ++count) {
            GuardedFrame source(count, 1, count);
            source.fillNoise(random());
            // The buffer is exactly count pixels long, so a write beyond it hits a guard word.
            // With count 0 nothing but guards is left to compare.
            GuardedFrame dest(count, 1, count, 0x77777777u);
            fadePixels(fade, source.pixels(), dest.pixels(), count);
            // Must come after the fast call, as it fades the source in place to make the expected
            // result.
            FadeFrameScalar(state, FrameView{source.pixels(), count, count, 1});
            ASSERT_EQ(source.words, dest.words) << "count " << count;
        }
    });
}
