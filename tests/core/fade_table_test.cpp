/*
 * Checks the table BuildFadeTable makes from the background colour and the fade step. An entry
 * moves its value towards the channel's background by one step and stops there without
 * overshooting. One test uses worked numbers, one checks that rule for whole tables, and one
 * covers steps that must fade nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "render/post_process.h"

namespace {

// Osc_BG is 0x00BBGGRR; the tables are blue, green, red.
int32_t Background(int blue, int green, int red) { return (blue << 16) | (green << 8) | red; }

// Starts from a fresh state and default settings each time, so no table carries over between
// cases.
RenderState Built(int32_t background, int32_t fadeout) {
    RenderState s = InitialRenderState();
    VisSettings v = DefaultSettings();
    v.Osc_BG = background;
    v.Osc_Fadeout = fadeout;
    BuildFadeTable(s, v);
    return s;
}

}  // namespace

TEST(FadeTable, WorkedExamplesInEveryChannel) {
    const struct {
        int background, step, from, to;
    } cases[] = {
        {0, 8, 255, 247}, {0, 8, 8, 0},      {0, 8, 5, 0},         {100, 32, 50, 82},
        {100, 32, 90, 100}, {100, 32, 200, 168}, {100, 32, 100, 100}, {0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        for (int channel = 0; channel < 3; ++channel) {
            int bg[3] = {0x5A, 0x5A, 0x5A};  // other channels elsewhere
            bg[channel] = c.background;
            const RenderState s = Built(Background(bg[0], bg[1], bg[2]), c.step);
            EXPECT_EQ(s.FadeTable[channel * 256 + c.from], c.to)
                << "channel " << channel << " bg " << c.background << " step " << c.step
                << " from " << c.from;
        }
    }
}

TEST(FadeTable, EntriesStayBetweenValueAndBackground) {
    // 100000 exceeds any distance within a byte, so every entry must then be the background
    // itself.
    for (int32_t step : {1, 3, 8, 16, 32, 33, 127, 128, 100000}) {
        const RenderState s = Built(Background(0, 200, 77), step);
        const int bg[3] = {0, 200, 77};
        for (int channel = 0; channel < 3; ++channel) {
            for (int j = 0; j < 256; ++j) {
                const int a = bg[channel], e = s.FadeTable[channel * 256 + j];
                const int lo = std::min(j, a), hi = std::max(j, a);
                ASSERT_TRUE(e >= lo && e <= hi) << "step " << step << " j " << j;
                const int moved = j < a ? e - j : j - e;
                // Background 200, step 33: 150 moves the full step to 183, while 180 has only 20
                // to go and ends on 200.
                ASSERT_TRUE(e == a || moved == step) << "step " << step << " j " << j;
            }
        }
    }
}

// Step 0 is the identity; a negative step from a hand-edited file must not
// push values away from the background and wrap: it fades nothing.
TEST(FadeTable, StepZeroAndNegativeStepsAreIdentity) {
    // INT32_MIN has no positive counterpart in 32 bits, so it would catch code that simply negates
    // the step.
    for (int32_t step : {0, -1, -32, INT32_MIN}) {
        const RenderState s = Built(Background(10, 128, 250), step);
        for (int i = 0; i < FADE_TABLE_SIZE; ++i)
            ASSERT_EQ(s.FadeTable[i], i % 256) << "step " << step << " entry " << i;
    }
}
