#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>

#include "effects/layer_math.h"
#include "effects/primitives.h"
#include "effects/scope_tables.h"
#include "render/simd_path.h"

#include "effects/layers.h"
#include "effects_layer_context.h"

namespace {

// Settings colour 0x020202 at ColorShift 1 draws 0x010101: counts coverage.
const int32_t Grey[2] = {0x020202, 0x020202};

struct Wave {
    int8_t s[AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH];
    explicit Wave(int8_t v = 0) { std::memset(s, static_cast<uint8_t>(v), sizeof s); }
};

std::set<int> RowsLit(EffectsTestFrame& f) {
    std::set<int> rows;
    for (auto [x, y] : f.lit()) rows.insert(y);
    return rows;
}

}  // namespace

TEST(NormalScope, SilenceDrawsTwoRowsPerHalfAcrossTheFrame) {
    EffectsTestFrame f(262, 95);
    const Wave silence;
    DrawNormalScope(ContextFor(f), silence.s, Grey);
    // Centre lines at rows 23 and 70; the trace is two pixels high.
    EXPECT_EQ(RowsLit(f), (std::set<int>{23, 24, 70, 71}));
    for (int y : {23, 24, 70, 71}) {
        for (int x = 0; x < 262; ++x) {
            const uint32_t p = f.at(x, y);
            // Where two segments meet the colour is added twice.
            EXPECT_TRUE(p == 0x010101 || p == 0x020202) << x << "," << y << " " << std::hex << p;
        }
    }
    EXPECT_EQ(f.at(0, 23), 0x010101u);  // the opening segment from the centre line is empty
    EXPECT_TRUE(f.fenceIntact());
}

TEST(NormalScope, PointsStayWithinTheirHalf) {
    // The lowest and the highest sample put channel 0's trace on rows 0 and
    // 47 (trunc(255 x 95/512)); column 0 holds the opening segment from the
    // centre line at row 23.
    struct Case { int8_t sample; std::set<int> rows; int32_t openFrom, openTo; } cases[] = {
        {-128, {0, 1}, 0, 23},
        {127, {47, 48}, 23, 47},
    };
    for (const Case& c : cases) {
        EffectsTestFrame f(262, 95);
        Wave w;
        for (int i = 0; i < AUDIO_BLOCK_LENGTH; ++i) w.s[i] = c.sample;
        DrawNormalScope(ContextFor(f), w.s, Grey);
        std::set<int> rows;
        for (auto [x, y] : f.lit())
            if (x > 0 && y < 70) rows.insert(y);
        EXPECT_EQ(rows, c.rows) << int(c.sample);
        for (int y = c.openFrom; y < c.openTo; ++y) EXPECT_NE(f.at(0, y), 0u) << y;
    }
}

TEST(SolidScope, FillsBetweenTheCentreLineAndTheWave) {
    struct Case { const char* name; int8_t sample; std::set<int> rows; };
    std::set<int> full, empty, low;
    for (int y = 23; y < 47; ++y) full.insert(y);  // base 23 down to trunc(255 x 95/512) = 47
    for (int y = 70; y < 94; ++y) full.insert(y);  // base 70 down to 47 + 47
    for (int y = 0; y < 23; ++y) low.insert(y);    // the lowest sample fills up to the half's top
    for (int y = 47; y < 70; ++y) low.insert(y);
    const Case cases[] = {
        {"silence draws nothing", 0, empty},
        {"all +127", 127, full},
        {"all -128", -128, low},
    };
    for (const Case& c : cases) {
        EffectsTestFrame f(262, 95);
        const Wave w(c.sample);
        DrawSolidScope(ContextFor(f), w.s, Grey);
        EXPECT_EQ(RowsLit(f), c.rows) << c.name;
        if (!c.rows.empty()) {
            for (int x = 0; x < 262; ++x) EXPECT_EQ(f.at(x, *c.rows.begin()), 0x010101u) << c.name;
        }
    }
}

TEST(SolidScope, ColumnsReadTheFirst288Samples) {
    // At 262 columns the last one reads sample trunc(261 x 288/262) = 286:
    // the samples after it are never read.
    EffectsTestFrame a(262, 95), b(262, 95);
    Wave w;
    for (int i = 287; i < AUDIO_BLOCK_LENGTH; ++i) w.s[i] = 100;
    DrawSolidScope(ContextFor(a), w.s, Grey);
    EXPECT_TRUE(a.lit().empty());
    w.s[286] = 100;
    DrawSolidScope(ContextFor(b), w.s, Grey);
    for (auto [x, y] : b.lit()) EXPECT_EQ(x, 261);
    EXPECT_FALSE(b.lit().empty());
}

namespace {

// Samples 0 .. used - 1 of both channels at 90 (a circle of radius R),
// the rest 0. A segment reaching an unused sample would come near the centre.
bool FlowerCentreLit(int32_t flowComplex, int used) {
    EffectsTestFrame f(262, 95);
    Wave w;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < used; ++i) w.s[ch * AUDIO_BLOCK_LENGTH + i] = 90;
    DrawFlowerScope(ContextFor(f), w.s, Grey, flowComplex);
    EXPECT_FALSE(f.lit().empty());
    // Centres at 131 -+ 47, row 47.
    for (auto [x, y] : f.lit())
        if ((std::abs(x - 84) < 10 || std::abs(x - 178) < 10) && std::abs(y - 47) < 10) return true;
    return false;
}

}  // namespace

TEST(FlowerScope, ComplexityChoosesTheSamplesUsed) {
    // Complexity 5: 27 segments over samples 0..27; complexity 1: 143 over 0..143.
    EXPECT_FALSE(FlowerCentreLit(5, 28));
    EXPECT_TRUE(FlowerCentreLit(5, 27));
    EXPECT_FALSE(FlowerCentreLit(1, 144));
    EXPECT_TRUE(FlowerCentreLit(1, 143));
}

TEST(FlowerScope, SilenceAndComplexitiesWithoutTwoPointsDrawNothing) {
    const Wave loud(90), silence;
    EffectsTestFrame f(262, 95);
    DrawFlowerScope(ContextFor(f), silence.s, Grey, 3);
    EXPECT_TRUE(f.lit().empty());
    for (int32_t complexity : {0, -1, 73, 1000, INT32_MAX, INT32_MIN}) {
        DrawFlowerScope(ContextFor(f), loud.s, Grey, complexity);
        EXPECT_TRUE(f.lit().empty()) << complexity;
    }
    DrawFlowerScope(ContextFor(f), loud.s, Grey, 72);  // two points: one segment
    EXPECT_FALSE(f.lit().empty());
}

TEST(FlowerScope, TallFrameUsesAQuarterOfTheWidth) {
    // 40 x 200: R = 10, centres at x = 10 and 30; a sample of 90 lies at R.
    EffectsTestFrame f(40, 200);
    Wave w(90);
    DrawFlowerScope(ContextFor(f), w.s, Grey, 1);
    int top = 200, bottom = 0;
    for (auto [x, y] : f.lit()) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(top, 90);
    EXPECT_EQ(bottom, 110);  // the thick pair's lower pixel of the row-109 point
    EXPECT_NE(f.at(20, 100), 0u);  // channel 0's first point, at distance R right of x = 10
    int left = 40;
    for (auto [x, y] : f.lit()) left = std::min(left, x);
    EXPECT_EQ(left, 1);  // 10 + trunc(R cos a) never quite reaches -R

}

TEST(OscStars, SilenceDrawsStraightSpokes) {
    EffectsTestFrame f(262, 95);
    const Wave silence;
    StarsState stars = InitialStarsState();
    DrawOscStars(ContextFor(f), silence.s, Grey, stars);
    // Spoke 0 of both channels lies along +x: from the centre (131, 47) to
    // 131 + trunc(31 x 47/32) = 176, drawn once per channel.
    for (int x = 132; x <= 176; ++x) {
        EXPECT_EQ(f.at(x, 47), 0x020202u) << x;
        EXPECT_EQ(f.at(x, 48), 0x020202u) << x;
    }
    EXPECT_EQ(f.at(177, 47), 0u);
}

TEST(OscStars, AnglesTurnAndOnlyChannelOneWraps) {
    EffectsTestFrame f(20, 20);
    const Wave silence;
    StarsState stars = InitialStarsState();
    EXPECT_EQ(stars.angle[0], 0.0);
    EXPECT_EQ(stars.angle[1], 0.0);
    for (int frame = 1; frame <= 210; ++frame) {
        DrawOscStars(ContextFor(f), silence.s, Grey, stars);
        if (frame == 100) {
            EXPECT_NEAR(stars.angle[0], -3.0, 1e-9);
            EXPECT_NEAR(stars.angle[1], 3.0, 1e-9);
        }
        if (frame == 209) {
            EXPECT_NEAR(stars.angle[1], 6.27, 1e-9);
        }
    }
    // 210 x 0.03 = 6.3 reaches 6.28318 and drops back once.
    EXPECT_NEAR(stars.angle[1], 6.3 - 6.28318, 1e-9);
    EXPECT_NEAR(stars.angle[0], -6.3, 1e-9);

    // An empty frame draws nothing but the star still turns.
    EffectsTestFrame empty(0, 5);
    DrawOscStars(ContextFor(empty), silence.s, Grey, stars);
    EXPECT_NEAR(stars.angle[0], -6.33, 1e-9);
}

TEST(OscilloscopeLayers, ColorShiftHalvesTheColour) {
    const int32_t colours[2] = {0xFF8040, 0xFF8040};
    const Wave loud(127);
    for (int32_t shift : {0, 1}) {
        EffectsTestFrame f(262, 95);
        DrawSolidScope(ContextFor(f, shift), loud.s, colours);
        EXPECT_EQ(f.at(10, 30), shift == 0 ? 0x4080FFu : 0x20407Fu);
    }
}

namespace {

// Oscilliscope Stars written straight from its definition, every term
// through the saturating conversions.
void StarsByDefinition(const LayerContext& ctx, const int8_t* wave, const int32_t colours[2],
                       const StarsState& state) {
    const int32_t w = ctx.frame.width, h = ctx.frame.height;
    const int32_t cx = w / 2, cy = h / 2, radius = std::min(w / 2, h / 2);
    for (int ch = 0; ch < 2; ++ch) {
        for (int spoke = 0; spoke < 5; ++spoke) {
            const double a = state.angle[ch] + spoke * 1.256636;
            const double sa = std::sin(a), ca = std::cos(a);
            double along = 0.0, alongY = 0.0, scale = 1.0 / 1024;
            int32_t x = cx, y = cy;
            for (int j = 0; j < 32; ++j) {
                const double m = double(wave[ch * AUDIO_BLOCK_LENGTH + 32 * spoke + j]) * scale * radius;
                const int32_t nx = Coord(int64_t(cx) + TruncCoord(along) - TruncCoord(m * sa));
                const int32_t ny = Coord(int64_t(cy) + TruncCoord(m * ca) + TruncCoord(alongY));
                DrawThickLine(ctx.frame, nx, ny, x, y, ToPixel(colours[ch], ctx.colorShift));
                x = nx;
                y = ny;
                along += radius / 32.0 * ca;
                alongY += radius / 32.0 * sa;
                scale += 0.000213623046875;
            }
        }
    }
}

}  // namespace

TEST(OscStars, SpokesFollowTheirDefinitionAtAnyAngle) {
    std::mt19937 r(7);
    const double inf = std::numeric_limits<double>::infinity();
    const double angles[] = {0.0, -0.03, 3.14159, 6.28, -6.3, 1e9, -1e300, inf, -inf,
                             std::numeric_limits<double>::quiet_NaN()};
    struct Size { int32_t w, h; } sizes[] = {{1, 1}, {2, 9}, {81, 24}, {275, 116}, {400, 401}};
    for (const Size& size : sizes) {
        for (double angle : angles) {
            Wave wave;
            for (int8_t& v : wave.s) v = int8_t(r());
            // Loud samples too: the extremes carry the largest weights.
            for (int i = 0; i < 40; ++i) wave.s[r() % sizeof wave.s] = r() % 2 ? -128 : 127;
            const int32_t colours[2] = {0x102030, 0x302010};
            StarsState stars{{angle, double(r() % 628) / 100.0}};
            EffectsTestFrame want(size.w, size.h), got(size.w, size.h);
            StarsByDefinition(ContextFor(want), wave.s, colours, stars);
            DrawOscStars(ContextFor(got), wave.s, colours, stars);
            EXPECT_EQ(got.words, want.words) << size.w << "x" << size.h << " angle " << angle;
        }
    }
}

// A context may carry tables the pass keeps; tables made for another frame
// size must not be used.
TEST(ScopeTables, ScopesDrawTheSameWithKeptStaleOrNoTables) {
    struct Size { int32_t w, h; } sizes[] = {{81, 24}, {275, 116}, {550, 232}};
    Wave wave;
    for (int i = 0; i < AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH; ++i) wave.s[i] = int8_t(i * 53 + 11);
    const int32_t colours[2] = {0x203040, 0x402010};
    for (const Size& size : sizes) {
        EffectsTestFrame none(size.w, size.h);
        const LayerContext bare = ContextFor(none);
        DrawSolidScope(bare, wave.s, colours);
        DrawNormalScope(bare, wave.s, colours);

        // The right tables, then tables each wrong in one of their factors.
        // Tables for a narrower frame hold fewer sample indices; that is
        // no fault.
        const struct { float heightScale, samplesPerColumn; int32_t height, width; } made[] = {
            {bare.heightScale, bare.samplesPerColumn, size.h, size.w},
            {bare.heightScale, bare.samplesPerColumn, size.h, size.w / 2},
            {bare.heightScale * 2, bare.samplesPerColumn, size.h, size.w},
            {bare.heightScale, bare.samplesPerColumn / 2, size.h, size.w},
            {bare.heightScale, bare.samplesPerColumn, size.h + 2, size.w},
        };
        for (const auto& m : made) {
            EffectsTestFrame f(size.w, size.h);
            ScopeTables tables{};
            UpdateScopeTables(tables, m.heightScale, m.samplesPerColumn, m.height, m.width);
            LayerContext ctx = ContextFor(f);
            ctx.scopeTables = &tables;
            DrawSolidScope(ctx, wave.s, colours);
            DrawNormalScope(ctx, wave.s, colours);
            EXPECT_EQ(f.words, none.words) << size.w << "x" << size.h << " tables for height " << m.height
                                           << " scale " << m.heightScale << " spc " << m.samplesPerColumn;
        }
    }
}

// Solid Scope's columns from their definition: a line per column from the
// centre row to the row of the column's sample, on frames wider than the
// kept sample indices too, and with height scales a caller may hand over
// that put the centre row or the whole wave above or below the frame.
TEST(SolidScope, ColumnsFollowTheirDefinition) {
    struct Size { int32_t w, h; float heightScaleTimes; } sizes[] = {
        {1, 2, 1},     {81, 24, 1},   {275, 116, 1}, {2100, 6, 1},  {4100, 3, 1},
        {81, 24, 4},   {81, 24, 9},   {81, 24, -1},  {81, 24, 0},   {275, 116, 2.5f},
        {275, 116, -3}, {81, 24, 1e9f}};
    Wave wave;
    for (int i = 0; i < AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH; ++i) wave.s[i] = int8_t(i * 29 + i / 5);
    const int32_t colours[2] = {0x203040, 0x402010};
    for (const Size& size : sizes) {
        EffectsTestFrame want(size.w, size.h);
        LayerContext ctx = ContextFor(want);
        ctx.heightScale *= size.heightScaleTimes;
        for (int ch = 0; ch < 2; ++ch) {
            const int64_t half = int64_t(ch) * size.h / 2;
            const int32_t base = Coord(TruncCoord(double(ctx.heightScale) * 128) + half);
            for (int32_t x = 0; x < size.w; ++x) {
                const int32_t j = TruncIndex(double(x) * ctx.samplesPerColumn, 287);
                const int32_t v = OffsetSample(wave.s[ch * AUDIO_BLOCK_LENGTH + j]);
                const int32_t row = Coord(half + TruncCoord(double(v) * ctx.heightScale));
                DrawLine(ctx.frame, x, base, x, row, ToPixel(colours[ch], 1));
            }
        }
        for (SimdPath path : {SIMD_SCALAR, SIMD_SSE2, SIMD_AVX2}) {
            if (!SimdPathAvailable(path)) continue;
            SetSimdPath(path);
            EffectsTestFrame got(size.w, size.h);
            LayerContext gotCtx = ContextFor(got);
            gotCtx.heightScale = ctx.heightScale;
            DrawSolidScope(gotCtx, wave.s, colours);
            SetSimdPath(BestSimdPath());
            EXPECT_EQ(got.words, want.words) << size.w << "x" << size.h << " height scale x"
                                             << size.heightScaleTimes << " " << SimdPathName(path);
        }
    }
}
