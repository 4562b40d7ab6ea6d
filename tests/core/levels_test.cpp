/*
 * Checks the table that turns an input byte into a display level, and the peak values that rise to
 * those levels and fall back in steps. The table tests read LevelTable directly. The peak tests
 * pass one byte per entry to UpdatePeakLevels and carry the same state from call to call, since a
 * fall starts from the peak left by the call before. The table has to be built before the first
 * update, because the expected peaks are table levels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "render/levels.h"

namespace {

RenderState StateWithTable() {
    RenderState s = InitialRenderState();
    BuildLevelTable(s);
    return s;
}

// UpdatePeakLevels gets a bare pointer without a length, so the buffer must hold one byte for each
// peak entry.
std::vector<uint8_t> Spectrum(uint8_t value) { return std::vector<uint8_t>(PEAK_LEVEL_COUNT, value); }

}  // namespace

TEST(LevelTable, TellingEntries) {
    const RenderState s = StateWithTable();
    const struct { int index, level; } cases[] = {
        {0, 0},     {1, 6},     {2, 15},    {3, 23},    {10, 62},   {16, 84},   {32, 121},
        {64, 163},  {128, 208}, {192, 235}, {250, 253}, {253, 254}, {254, 254}, {255, 254},
    };
    for (const auto& c : cases) EXPECT_EQ(s.LevelTable[c.index], c.level) << "entry " << c.index;
}

TEST(LevelTable, RisesNeverReaches255AndSkips100Levels) {
    const RenderState s = StateWithTable();
    std::set<int> levels;
    for (int i = 0; i < 256; ++i) {
        if (i > 0) {
            EXPECT_GE(s.LevelTable[i], s.LevelTable[i - 1]) << "entry " << i;
        }
        EXPECT_LT(s.LevelTable[i], 255) << "entry " << i;
        levels.insert(s.LevelTable[i]);
    }
    // The set keeps distinct levels, so the difference counts the byte values that no entry
    // yields, 255 among them. A result of 100 means 156 distinct levels.
    EXPECT_EQ(256 - static_cast<int>(levels.size()), 100);
}

// After the input drops from 255 to 0, every entry falls from 254 by the
// step of its Sa_Falloff on each call, and stops at 0.
TEST(PeakLevels, FalloffSequences) {
    // callsToZero is 254 divided by the step, rounded up: 254 / 8 = 31.75 gives 32. Falloff values
    // outside 0 to 2 take the step of 1, which is 25.
    const struct {
        int32_t falloff;
        int step;
        int callsToZero;
    } cases[] = {
        {0, 100, 3}, {1, 25, 11}, {2, 8, 32}, {3, 25, 11}, {-1, 25, 11}, {1000, 25, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.falloff);
        RenderState s = StateWithTable();
        UpdatePeakLevels(s, Spectrum(255).data(), c.falloff);
        ASSERT_EQ(s.PeakLevels[0], 254);
        const std::vector<uint8_t> silence = Spectrum(0);
        // The two extra calls show that an entry stays at 0 once it is there.
        for (int call = 1; call <= c.callsToZero + 2; ++call) {
            UpdatePeakLevels(s, silence.data(), c.falloff);
            const int expected = std::max(254 - call * c.step, 0);
            // Ties the hand-written callsToZero to the computed value: zero must appear on exactly
            // that call, not sooner.
            EXPECT_EQ(expected == 0, call >= c.callsToZero) << "call " << call;
            for (int i = 0; i < PEAK_LEVEL_COUNT; ++i)
                ASSERT_EQ(s.PeakLevels[i], expected) << "call " << call << " entry " << i;
        }
    }
}

TEST(PeakLevels, WorkedValuesOfTheThreeSteps) {
    const struct {
        int32_t falloff;
        std::vector<int> firstReadings;
    } cases[] = {
        {0, {154, 54, 0}},
        {1, {229, 204, 179}},
        {2, {246, 238, 230}},
    };
    for (const auto& c : cases) {
        RenderState s = StateWithTable();
        UpdatePeakLevels(s, Spectrum(255).data(), c.falloff);
        for (int expected : c.firstReadings) {
            // The temporary vector lives until the end of the full statement, so its pointer stays
            // valid during the call.
            UpdatePeakLevels(s, Spectrum(0).data(), c.falloff);
            EXPECT_EQ(s.PeakLevels[1151], expected) << "falloff " << c.falloff;
        }
    }
}

TEST(PeakLevels, RiseAtOnceFallByAtMostOneStep) {
    RenderState s = StateWithTable();
    std::memset(s.PeakLevels, 10, sizeof s.PeakLevels);
    s.PeakLevels[5] = 100;
    std::vector<uint8_t> in = Spectrum(0);
    in[0] = 128;  // level 208: replaces 10 on the same call
    in[5] = 16;   // level 84: loses to 100 - 8 = 92, then ties at 84
    in[600] = 255;
    UpdatePeakLevels(s, in.data(), 2);
    EXPECT_EQ(s.PeakLevels[0], 208);
    EXPECT_EQ(s.PeakLevels[5], 92);
    EXPECT_EQ(s.PeakLevels[600], 254);
    EXPECT_EQ(s.PeakLevels[1], 2);  // 10 - 8
    // Entry 5 falls from 92 to 84 and meets its input level there. Entry 1 would go from 2 to -6,
    // so it must clamp to 0 and not wrap round in its byte.
    UpdatePeakLevels(s, in.data(), 2);
    EXPECT_EQ(s.PeakLevels[5], 84);
    EXPECT_EQ(s.PeakLevels[1], 0);
    EXPECT_EQ(s.PeakLevels[0], 208);
}

TEST(PeakLevels, EveryBinOfBothChannelsFollowsItsOwnByte) {
    RenderState s = StateWithTable();
    std::vector<uint8_t> in(PEAK_LEVEL_COUNT);
    // The cast wraps the pattern at 256. Neighbours differ by 7, and the second channel is shifted
    // by one more, so an entry that read its neighbour's byte would show.
    for (int i = 0; i < PEAK_LEVEL_COUNT; ++i) in[i] = static_cast<uint8_t>(i * 7 + i / AUDIO_BLOCK_LENGTH);
    UpdatePeakLevels(s, in.data(), 0);
    for (int i = 0; i < PEAK_LEVEL_COUNT; ++i)
        ASSERT_EQ(s.PeakLevels[i], s.LevelTable[in[i]]) << "entry " << i;
}
