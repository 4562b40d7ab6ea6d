// The blur's lane paths against the plain code, word for word: pixels,
// padding and the guard words around the frame.
#include <gtest/gtest.h>

#include <vector>

#include "blur_test_frames.h"
#include "faded_state.h"
#include "guarded_frame.h"
#include "render/blur_paths.h"
#include "render/post_process.h"
#include "render/simd_path.h"

// The fold the lanes use in place of the table, for both kernel weights,
// every sum a kernel can reach, every fade step the render pass uses and
// the hand-edited ones beyond.
TEST(BlurLanes, FoldedFadeIsTheTable) {
    std::vector<int32_t> steps;
    for (int32_t step = 0; step < 128; ++step) steps.push_back(step);
    for (int32_t step : {128, 200, 255, 256, 1000, 100000}) steps.push_back(step);
    uint32_t seed = 7;
    for (int32_t step : steps) {
        const int32_t bg[3] = {static_cast<int32_t>(Next(seed) & 0xFF), step % 2 ? 0 : 255,
                               static_cast<int32_t>(step & 0xFF)};
        const RenderState s = FadedState(1, 1, (bg[0] << 16) | (bg[1] << 8) | bg[2], step);
        ASSERT_EQ(s.fadeRule.step, step > 255 ? 255 : step);
        for (int c = 0; c < 3; ++c) {
            for (int32_t shift : {2, 3}) {
                for (int32_t sum = 0; sum < (256 << shift); ++sum) {
                    ASSERT_EQ(FoldedFade(sum, shift, s.fadeRule.step, bg[c]),
                              s.FadeTable[c * 256 + (sum >> shift)])
                        << "step " << step << " background " << bg[c] << " shift " << shift
                        << " sum " << sum;
                }
            }
        }
    }
}

// Every width up to 80 at several heights, rows packed and padded.
TEST(BlurLanes, MatchPlainCodeOnSmallFrames) {
    PathRestorer restore;
    uint32_t seed = 11;
    for (int32_t height : {2, 3, 4, 7, 18}) {
        for (int32_t width = 1; width <= 80; ++width) {
            for (int32_t padding : {0, 3}) {
                const RenderState s = FadedState(width, height, static_cast<int32_t>(Next(seed) & 0xFFFFFF),
                                            static_cast<int32_t>(Next(seed) % 40));
                ExpectLanesMatch(s, {width, height, width + padding}, Next(seed));
            }
        }
    }
}

// The users' sizes, rows longer than one chunk and tall single columns.
TEST(BlurLanes, MatchPlainCodeAtUsersSizes) {
    PathRestorer restore;
    const Shape shapes[] = {
        {81, 24, 81},    {81, 24, 84},    {275, 116, 276}, {275, 116, 275}, {550, 232, 552},
        {550, 232, 550}, {640, 480, 640}, {800, 600, 800}, {1024, 768, 1024}, {1024, 9, 1030},
        {1025, 5, 1025}, {1500, 6, 1500}, {2100, 4, 2104}, {1, 300, 1},    {1, 300, 2},
        {2, 200, 2},
    };
    uint32_t seed = 23;
    for (const Shape& sh : shapes) {
        for (int32_t step : {0, 3, 32}) {
            for (int32_t background : {static_cast<int32_t>(Next(seed) & 0xFFFFFF), 0}) {
                const RenderState s = FadedState(sh.width, sh.height, background, step);
                ExpectLanesMatch(s, sh, Next(seed));
            }
        }
    }
}

// Every fade step with random backgrounds and toward black (its own,
// shorter fold), and hand-edited steps past a byte, which the lanes clamp.
// A background black in only some channels takes the general fold.
TEST(BlurLanes, MatchPlainCodeAtEveryStep) {
    PathRestorer restore;
    uint32_t seed = 31;
    for (int32_t step = 0; step < 128; ++step) {
        for (const Shape& sh : {Shape{97, 9, 97}, Shape{61, 5, 64}}) {
            for (int32_t background : {static_cast<int32_t>(Next(seed) & 0xFFFFFF), 0}) {
                const RenderState s = FadedState(sh.width, sh.height, background, step);
                ExpectLanesMatch(s, sh, Next(seed));
            }
        }
    }
    for (int32_t step : {128, 255, 256, 4000})
        for (int32_t background : {0x00336699, 0, 0x00000001, 0x00FF0000})
            ExpectLanesMatch(FadedState(70, 6, background, step), {70, 6, 70}, Next(seed));
}

// A table written by anything but its builder, or never built, is looked up.
TEST(BlurLanes, TablesOffTheRuleAreLookedUp) {
    PathRestorer restore;
    uint32_t seed = 41;
    RenderState edited = FadedState(90, 7, 0x00102030, 8);
    for (int i = 0; i < FADE_TABLE_SIZE; i += 7) edited.FadeTable[i] = static_cast<uint8_t>(Next(seed));
    ASSERT_FALSE(FadeTableFollowsRule(edited));
    RenderState unbuilt = InitialRenderState();
    unbuilt.FrameWidth = 90;
    unbuilt.FrameHeight = 7;
    for (const RenderState* s : {&edited, &unbuilt}) {
        ExpectLanesMatch(*s, {90, 7, 90}, Next(seed));
        ExpectLanesMatch(*s, {90, 7, 95}, Next(seed));
    }
}

// Guesses that cannot be right, with no pixels for them to die out in: the
// seams must be repaired back to the plain result, and were.
TEST(BlurLanes, WrongGuessesAreRepaired) {
    PathRestorer restore;
    uint32_t seed = 53;
    const Shape shapes[] = {{80, 6, 80}, {80, 6, 83}, {550, 8, 550}, {275, 5, 276}, {1100, 4, 1100},
                            {17, 9, 17}, {3, 5, 3}};
    for (int32_t warmup : {0, 2}) {
        for (int32_t guess : {0, 255, 128}) {
            BlurSpeculationControl().warmup = warmup;
            BlurSpeculationControl().guess = guess;
            BlurSpeculationControl().repaired = 0;
            for (const Shape& sh : shapes) {
                for (int32_t step : {0, 1, 8}) {
                    for (int32_t background : {static_cast<int32_t>(Next(seed) & 0xFFFFFF), 0}) {
                        const RenderState s = FadedState(sh.width, sh.height, background, step);
                        ExpectLanesMatch(s, sh, Next(seed));
                    }
                }
            }
            if (!LanePaths().empty()) {
                EXPECT_GT(BlurSpeculationControl().repaired, 0u)
                    << "warm-up " << warmup << " guess " << guess;
            }
        }
    }
}

// Wide flat bands of bright and mid grey, byte 3 varying: on flat sums a
// chain holds still at either of two neighbouring values, so a lane that
// starts on the wrong one stays wrong for the whole band and its seam must
// be repaired all the way across it.
TEST(BlurLanes, MatchPlainCodeOnFlatBands) {
    PathRestorer restore;
    const Shape shapes[] = {{275, 12, 275}, {275, 12, 276}, {550, 6, 550}, {800, 4, 800},
                            {1100, 3, 1100}};
    for (const Shape& sh : shapes) {
        const GuardedFrame frame = FlatBandsFrame(sh, 5);
        for (int32_t step : {0, 1, 3, 8})
            for (int32_t background : {0, 0x00404040})
                ExpectLanesMatchOn(FadedState(sh.width, sh.height, background, step), sh, frame);
    }
}

// Frames exactly width x height words on the heap, so the sanitizer build
// faults on any read past the block: the top row's left neighbour, the
// bottom row's last pixel and the lanes' tails must stay inside.
TEST(BlurLanes, ReadNothingOutsideTheBlock) {
    PathRestorer restore;
    const struct { int32_t width, height; } shapes[] = {
        {1, 2},  {2, 2},  {3, 2},  {4, 3},  {5, 2},   {7, 3},   {9, 4},    {13, 5},
        {17, 2}, {21, 4}, {80, 3}, {81, 24}, {275, 5}, {283, 6}, {1030, 3},
        {32, 10}, {33, 18}, {40, 19}, {97, 35},
    };
    uint32_t seed = 71;
    for (const auto& sh : shapes)
        ExpectExactSizeFrameMatches(FadedState(sh.width, sh.height, 0x00808080, 3),
                                    {sh.width, sh.height, sh.width}, seed);
}
