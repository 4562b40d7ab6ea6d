#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "effects/layers.h"
#include "effects/primitives.h"
#include "effects_layer_context.h"

namespace {

// Settings colour 0x020202 at ColorShift 1 draws 0x010101: counts coverage.
const int32_t Grey[2] = {0x020202, 0x020202};
const int32_t White[2] = {0xFFFFFF, 0xFFFFFF};

struct Levels {
    uint8_t p[AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH];
    explicit Levels(uint8_t v = 0) { std::memset(p, v, sizeof p); }
};

// Lit rows of one column, as a first..last range; {-1, -1} when none.
std::pair<int, int> ColumnSpan(EffectsTestFrame& f, int x) {
    int first = -1, last = -1;
    for (int y = 0; y < f.height; ++y) {
        if (!f.at(x, y)) continue;
        if (first < 0) first = y;
        last = y;
    }
    return {first, last};
}

bool SamePixels(EffectsTestFrame& a, EffectsTestFrame& b) { return a.words == b.words; }

}  // namespace

TEST(SolidAnalyzer, BarsGrowFromTheMiddleRow) {
    struct Case { const char* name; uint8_t level; int x; std::pair<int, int> up, down; };
    const Case cases[] = {
        // Level 0 still draws one pixel each side: row 46 up, row 47 down.
        {"silence", 0, 0, {46, 46}, {47, 47}},
        {"silence, last column", 0, 261, {46, 46}, {47, 47}},
        // h = trunc(50 x k), k growing by 0.002 a column: 9, 19, 35.
        {"level 50, column 0", 50, 0, {37, 46}, {47, 56}},
        {"level 50, column 100", 50, 100, {27, 46}, {47, 66}},
        {"level 50, column 261", 50, 261, {11, 46}, {47, 82}},
        // Cut at the frame's edges; channel 1 never reaches the last row.
        {"level 255", 255, 130, {0, 46}, {47, 93}},
    };
    for (const Case& c : cases) {
        // The two bars of a column meet at the middle: channel 0's ends at
        // row 46, channel 1's starts at row 47.
        EffectsTestFrame f(262, 95);
        const Levels levels(c.level);
        DrawSolidAnalyzer(ContextFor(f), levels.p, Grey);
        EXPECT_EQ(ColumnSpan(f, c.x), std::make_pair(c.up.first, c.down.second)) << c.name;
        EXPECT_EQ(f.at(c.x, c.up.second), 0x010101u) << c.name;
        EXPECT_EQ(f.at(c.x, c.down.first), 0x010101u) << c.name;
    }
}

TEST(SolidAnalyzer, ColumnsReadBins0To229At262) {
    EffectsTestFrame quiet(262, 95), past(262, 95), last(262, 95);
    Levels levels;
    DrawSolidAnalyzer(ContextFor(quiet), levels.p, Grey);
    levels.p[230] = 255;
    DrawSolidAnalyzer(ContextFor(past), levels.p, Grey);
    EXPECT_TRUE(SamePixels(quiet, past));
    levels.p[229] = 255;
    DrawSolidAnalyzer(ContextFor(last), levels.p, Grey);
    for (int y = 0; y < 95; ++y)
        for (int x = 0; x < 261; ++x) ASSERT_EQ(last.at(x, y), quiet.at(x, y)) << x << "," << y;
    EXPECT_EQ(ColumnSpan(last, 261).first, 0);
}

TEST(LineAnalyzer, SilenceIsOneLineOnTheMiddleRowToX260) {
    EffectsTestFrame f(262, 95);
    Levels silence;
    DrawLineAnalyzer(ContextFor(f), silence.p, Grey);
    std::set<int> rows;
    int right = 0;
    for (auto [x, y] : f.lit()) {
        rows.insert(y);
        right = std::max(right, x);
    }
    EXPECT_EQ(rows, std::set<int>{47});
    EXPECT_EQ(right, 260);
    for (int x = 0; x <= 260; ++x) EXPECT_NE(f.at(x, 47), 0u) << x;
}

TEST(LineAnalyzer, ReadsBins0To199UpAndDown) {
    EffectsTestFrame quiet(262, 95), past(262, 95), loud(262, 95);
    Levels levels;
    DrawLineAnalyzer(ContextFor(quiet), levels.p, Grey);
    levels.p[200] = 255;
    levels.p[AUDIO_BLOCK_LENGTH + 200] = 255;
    DrawLineAnalyzer(ContextFor(past), levels.p, Grey);
    EXPECT_TRUE(SamePixels(quiet, past));

    // Bin 0 is scaled by HeightScale alone: 100 x 95/512 = 18.55.
    levels.p[0] = 100;
    levels.p[AUDIO_BLOCK_LENGTH] = 100;
    DrawLineAnalyzer(ContextFor(loud), levels.p, Grey);
    EXPECT_NE(loud.at(0, 47 - 18), 0u);
    EXPECT_NE(loud.at(0, 47 + 18), 0u);
    EXPECT_EQ(loud.at(0, 47 - 19), 0u);
}

TEST(SpectrumRadar, SilenceDrawsBothDiametersAtAQuarter) {
    for (int32_t shift : {0, 1}) {  // full strength whether or not the frame was cleared
        EffectsTestFrame f(262, 95);
        Levels silence;
        RadarState radar = InitialRadarState();
        LayerContext ctx = ContextFor(f, shift);
        DrawSpectrumRadar(ctx, silence.p, White, radar);
        // Channel 0 around (84, 47), channel 1 around (178, 47), both
        // horizontal: entry 64 on the centre pixels, 48 on the sides.
        for (int x : {40, 60, 200, 220}) {
            EXPECT_EQ(f.at(x, 47), ScaleColor(0xFFFFFF, 64)) << x << " shift " << shift;
            EXPECT_EQ(f.at(x, 46), ScaleColor(0xFFFFFF, 48)) << x;
            EXPECT_EQ(f.at(x, 48), ScaleColor(0xFFFFFF, 48)) << x;
        }
        EXPECT_EQ(f.at(84, 40), 0u);
        EXPECT_TRUE(f.fenceIntact());
    }
}

TEST(SpectrumRadar, TurnsAQuarterIn30FramesInOppositeDirections) {
    EffectsTestFrame f(262, 95);
    Levels levels;
    // Entry i of the table is 64 + 2i: bins 2i and 2i + 1 hold i each.
    for (int i = 0; i < 64; ++i) levels.p[2 * i] = levels.p[2 * i + 1] = uint8_t(i);
    RadarState radar = InitialRadarState();
    for (int frame = 0; frame < 30; ++frame) DrawSpectrumRadar(ContextFor(f), levels.p, White, radar);
    EXPECT_NEAR(radar.angle[0], 3.14159 + 30 * 0.052359833333333335, 1e-9);
    EXPECT_NEAR(radar.angle[1], -30 * 0.052359833333333335, 1e-9);

    // The 31st frame stands vertical: channel 0 keeps within its centre's
    // columns, and its lower half, (84, 47) to (84, 93), reads the table
    // from the centre outward in steps of 62 / 46.
    f.clear();
    DrawSpectrumRadar(ContextFor(f), levels.p, White, radar);
    for (auto [x, y] : f.lit()) EXPECT_TRUE(std::abs(x - 84) <= 2 || std::abs(x - 178) <= 2) << x;
    EXPECT_EQ(f.at(84, 48), ScaleColor(0xFFFFFF, 64 + 2 * 1));
    EXPECT_EQ(f.at(84, 92), ScaleColor(0xFFFFFF, 64 + 2 * 60));
    EXPECT_EQ(f.at(84, 93), 0u);
    for (int y = 49; y <= 92; ++y) EXPECT_GE(f.at(84, y) & 0xFF, f.at(84, y - 1) & 0xFF) << y;
}

TEST(BassLevel, StrongestBinTimesItsRun) {
    struct Case { uint8_t bins[6]; int32_t level; } cases[] = {
        {{0, 0, 0, 0, 0, 0}, 0},
        {{200, 0, 0, 0, 0, 0}, 255},  // 6 x 200 / 4 = 300, capped
        {{0, 0, 0, 0, 0, 200}, 50},
        {{100, 100, 100, 100, 100, 100}, 150},
        {{10, 40, 30, 40, 20, 0}, 50},  // every bin after the maximum counts: 5 x 40 / 4
        {{255, 255, 255, 255, 255, 255}, 255},
        {{3, 0, 0, 0, 0, 0}, 4},  // 6 x 3 / 4 truncates
    };
    for (const Case& c : cases)
        EXPECT_EQ(BassLevel(c.bins), c.level) << int(c.bins[0]) << " " << int(c.bins[5]);
}

namespace {

// Bins 0..5 of both channels at 200: BassLevel 255, so r = H / 2.
Levels Bass() {
    Levels l;
    std::memset(l.p, 200, 6);
    std::memset(l.p + AUDIO_BLOCK_LENGTH, 200, 6);
    return l;
}

}  // namespace

TEST(BassSpin, FirstFrameDrawsOnlyTheHalfDiametersInLinesMode) {
    const Levels bass = Bass();
    EffectsTestFrame f(262, 95), expected(262, 95);
    BassSpinState spin = InitialBassSpinState();
    DrawBassSpin(ContextFor(f), bass.p, Grey, 0, spin);

    // level 0.4, so each angle turns by 0.4 x 0.5236; r = 47. Channel 0:
    // centre (108, 47), angle 2.93215: tips (63, 56) and (153, 38).
    // Channel 1: centre (154, 47), angle 0.20944: tips (199, 56), (109, 38).
    EXPECT_NEAR(spin.channel[0].level, 0.4, 1e-12);
    EXPECT_NEAR(spin.channel[0].angle, 3.14159 - 0.4 * 0.5235983333333333, 1e-12);
    EXPECT_NEAR(spin.channel[1].angle, 0.4 * 0.5235983333333333, 1e-12);
    const int32_t tips[2][4] = {{63, 56, 153, 38}, {199, 56, 109, 38}};
    const int32_t centres[2] = {108, 154};
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(spin.channel[ch].previousTipA[0], tips[ch][0]) << ch;
        EXPECT_EQ(spin.channel[ch].previousTipA[1], tips[ch][1]) << ch;
        EXPECT_EQ(spin.channel[ch].previousTipB[0], tips[ch][2]) << ch;
        EXPECT_EQ(spin.channel[ch].previousTipB[1], tips[ch][3]) << ch;
        for (int half = 0; half < 2; ++half)
            DrawThickLine(FrameView{expected.pixels(), expected.pitch, 262, 95}, centres[ch], 47,
                          tips[ch][2 * half], tips[ch][2 * half + 1], 0x010101);
    }
    EXPECT_TRUE(SamePixels(f, expected));
}

TEST(BassSpin, FirstFrameDrawsNothingInTrianglesModeThenSweeps) {
    const Levels bass = Bass();
    EffectsTestFrame f(262, 95);
    BassSpinState spin = InitialBassSpinState();
    DrawBassSpin(ContextFor(f), bass.p, Grey, 1, spin);
    EXPECT_TRUE(f.lit().empty());
    EXPECT_EQ(spin.channel[0].previousTipA[0], 63);

    // The second frame fills the sectors swept since: the old tip's row is covered.
    DrawBassSpin(ContextFor(f), bass.p, Grey, 1, spin);
    EXPECT_FALSE(f.lit().empty());
    EXPECT_NE(spin.channel[0].previousTipA[0], 63);
    EXPECT_TRUE(f.fenceIntact());
}

TEST(BassSpin, OtherModesDrawNothingButStillTurn) {
    const Levels bass = Bass();
    for (int32_t mode : {2, -1, 1000, INT32_MIN}) {
        EffectsTestFrame f(262, 95);
        BassSpinState spin = InitialBassSpinState();
        spin.channel[0].previousTipA[0] = 5;
        spin.channel[0].previousTipA[1] = 6;
        DrawBassSpin(ContextFor(f), bass.p, Grey, mode, spin);
        EXPECT_TRUE(f.lit().empty()) << mode;
        EXPECT_NEAR(spin.channel[0].level, 0.4, 1e-12) << mode;
        EXPECT_LT(spin.channel[0].angle, 3.14159) << mode;
        EXPECT_EQ(spin.channel[0].previousTipA[0], 5) << mode;
        EXPECT_EQ(spin.channel[0].previousTipA[1], 6) << mode;
        EXPECT_EQ(spin.channel[0].previousTipB[0], 0) << mode;
    }
}

TEST(BassSpin, SilenceDrawsTheChordBackToTheCentreOnceThenNothing) {
    const Levels bass = Bass(), silence;
    EffectsTestFrame f(262, 95);
    BassSpinState spin = InitialBassSpinState();
    DrawBassSpin(ContextFor(f), bass.p, Grey, 0, spin);
    f.clear();
    DrawBassSpin(ContextFor(f), silence.p, Grey, 0, spin);
    EXPECT_FALSE(f.lit().empty());  // chords from the old tips to the centre
    EXPECT_EQ(spin.channel[0].previousTipA[0], 108);
    EXPECT_EQ(spin.channel[0].previousTipA[1], 47);
    f.clear();
    const double angle = spin.channel[0].angle;
    DrawBassSpin(ContextFor(f), silence.p, Grey, 0, spin);
    EXPECT_TRUE(f.lit().empty());
    EXPECT_NEAR(spin.channel[0].level, 0.4 * 0.2 * 0.2, 1e-12);  // falls by 0.2 a frame
    EXPECT_LT(spin.channel[0].angle, angle);  // still turning, slower
}
