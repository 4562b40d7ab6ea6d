// The SSE2 and AVX2 versions of the layers' pixel runs and of the peak
// levels' fall, word for word against the plain code, on this processor.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "effects/column_bars.h"
#include "effects/layers.h"
#include "effects/pixel_runs.h"
#include "effects/primitives.h"
#include "guarded_frame.h"
#include "render/levels.h"
#include "render/levels_paths.h"
#include "render/render_state.h"
#include "render/simd_path.h"

namespace {

const SimdPath FastPaths[] = {SIMD_SSE2, SIMD_AVX2};

// Puts the processor's best path back when a test is done.
struct PathChoice {
    ~PathChoice() { SetSimdPath(BestSimdPath()); }
};

uint32_t RandomColour(std::mt19937& r) {
    switch (r() % 4) {
    case 0: return 0xFFFFFF;
    case 1: return r() | 0xFF000000u;  // a top byte never shows
    default: return r() & 0xFFFFFF;
    }
}

}  // namespace

TEST(PixelRuns, EveryPathAddsLikeThePlainCode) {
    std::mt19937 r(21);
    for (SimdPath path : FastPaths) {
        if (!SimdPathAvailable(path)) continue;
        const AddRunFunction fast = AddRunFor(path);
        for (int32_t stride : {1, 2, 7, 276}) {
            for (int32_t n = 0; n <= 80; ++n) {
                // Runs start at every alignment of the first pixel.
                const int32_t start = int32_t(r() % 8);
                GuardedFrame want(stride, n + start + 1, stride), got(stride, n + start + 1, stride);
                want.fillNoise(r());
                got.words = want.words;
                const uint32_t colour = RandomColour(r);
                AddRunScalar(want.pixels() + start * stride, n, stride, colour);
                fast(got.pixels() + start * stride, n, stride, colour);
                ASSERT_EQ(got.words, want.words)
                    << SimdPathName(path) << " n " << n << " stride " << stride << " start " << start;
            }
        }
    }
}

namespace {

// Mostly near the frame, sometimes far off or at the 32-bit limits, so both
// the 32-bit and the 64-bit walk run.
int32_t PathCoordinate(std::mt19937& r, int32_t size) {
    static const int32_t far[] = {INT32_MIN, -(1 << 28) - 1, -(1 << 28), -70000, -1, 0,
                                  1 << 28, (1 << 28) + 1, 70000, INT32_MAX};
    switch (r() % 6) {
    case 0: return far[r() % (sizeof far / sizeof far[0])];
    case 1: return int32_t(r());
    default: return int32_t(r() % uint32_t(size + 8)) - 4;
    }
}

std::vector<uint32_t> DrawPrimitives(SimdPath path, int32_t w, int32_t h, uint32_t seed) {
    SetSimdPath(path);
    std::mt19937 r(seed);
    GuardedFrame f(w, h, w + int32_t(r() % 3));
    f.fillNoise(r());
    const FrameView view{f.pixels(), f.pitch, w, h};
    uint8_t table[64];
    for (uint8_t& e : table) e = uint8_t(16 + r() % 240);
    for (int op = 0; op < 200; ++op) {
        const int32_t x1 = PathCoordinate(r, w), y1 = PathCoordinate(r, h);
        const int32_t x2 = r() % 4 ? PathCoordinate(r, w) : x1, y2 = PathCoordinate(r, h);
        const uint32_t colour = RandomColour(r);
        switch (r() % 4) {
        case 0: DrawLine(view, x1, y1, x2, y2, colour); break;
        case 1: DrawThickLine(view, x1, y1, x2, y2, colour); break;
        case 2: DrawGradientLine(view, x1, y1, x2, y2, colour, table); break;
        default: {
            int32_t corners[6] = {x1, y1, x2, y2, PathCoordinate(r, w), PathCoordinate(r, h)};
            FillTriangle(view, corners, colour);
        }
        }
    }
    return f.words;
}

}  // namespace

TEST(PrimitivePaths, LinesAndTrianglesAreTheSameOnEveryPath) {
    PathChoice restore;
    struct Size { int32_t w, h; };
    for (const Size s : {Size{1, 1}, Size{2, 9}, Size{9, 2}, Size{17, 13}, Size{81, 24}, Size{275, 116}}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            const std::vector<uint32_t> want = DrawPrimitives(SIMD_SCALAR, s.w, s.h, seed);
            for (SimdPath path : FastPaths) {
                if (!SimdPathAvailable(path)) continue;
                ASSERT_EQ(DrawPrimitives(path, s.w, s.h, seed), want)
                    << SimdPathName(path) << " " << s.w << "x" << s.h << " seed " << seed;
            }
        }
    }
}

TEST(ColumnLines, EveryPathDrawsWhatDrawLineDrawsColumnByColumn) {
    PathChoice restore;
    std::mt19937 r(25);
    struct Size { int32_t w, h, pitch; };
    // Rows 4096 bytes apart take a walk of their own.
    for (const Size s : {Size{1, 1, 1}, Size{3, 2, 5}, Size{9, 30, 9}, Size{275, 116, 276}, Size{700, 40, 703},
                         Size{1000, 30, 1024}}) {
        for (int round = 0; round < 10; ++round) {
            const int32_t count = int32_t(r() % uint32_t(s.w + 20)) + (round == 0 ? 2 * COLUMN_BATCH : 0);
            const int32_t firstX = int32_t(r() % 21) - 10;
            std::vector<int32_t> from(count), to(count);
            // Every other round as a scope draws them: from one base row to
            // points nearby, so neighbouring columns share rows, all of a
            // group or all but a few, on one side of the base or both.
            const bool scope = round % 2 == 1;
            const int32_t base = int32_t(r() % uint32_t(s.h + 2)) - 1;
            int32_t wave = int32_t(r() % uint32_t(s.h + 1)) - base;
            for (int32_t i = 0; i < count; ++i) {
                wave += int32_t(r() % 5) - 2;
                from[i] = scope ? base : PathCoordinate(r, s.h);
                to[i] = scope ? base + wave : r() % 8 ? int32_t(r() % uint32_t(s.h + 6)) - 3 : PathCoordinate(r, s.h);
            }
            const uint32_t colour = RandomColour(r), seed = r();
            GuardedFrame want(s.w, s.h, s.pitch);
            want.fillNoise(seed);
            SetSimdPath(SIMD_SCALAR);
            for (int32_t i = 0; i < count; ++i)
                DrawLine(FrameView{want.pixels(), s.pitch, s.w, s.h}, firstX + i, from[i], firstX + i, to[i], colour);
            for (SimdPath path : {SIMD_SCALAR, SIMD_SSE2, SIMD_AVX2}) {
                if (!SimdPathAvailable(path)) continue;
                SetSimdPath(path);
                GuardedFrame got(s.w, s.h, s.pitch);
                got.fillNoise(seed);
                DrawColumnLines(FrameView{got.pixels(), s.pitch, s.w, s.h}, firstX, from.data(), to.data(),
                                count, colour);
                ASSERT_EQ(got.words, want.words)
                    << SimdPathName(path) << " " << s.w << "x" << s.h << " round " << round;
            }
        }
    }
}

namespace {

struct LayerInputs {
    int8_t wave[PEAK_LEVEL_COUNT];
    uint8_t levels[PEAK_LEVEL_COUNT];
};

// Every layer, both Bass Spin modes, one after the other on one frame.
std::vector<uint32_t> DrawAllLayers(SimdPath path, int32_t width, int32_t height, int32_t pitch,
                                    const LayerInputs& in, uint32_t seed, int frames) {
    SetSimdPath(path);
    GuardedFrame f(width, height, pitch);
    f.fillNoise(seed);
    LayerContext ctx{FrameView{f.pixels(), pitch, width, height}, 1,
                     static_cast<float>(288.0 / width), static_cast<float>(height * (1.0 / 512))};
    const int32_t colours[2] = {0x4080FF, 0xFF2010};
    BassSpinState lines = InitialBassSpinState(), sweeps = InitialBassSpinState();
    StarsState stars = InitialStarsState();
    RadarState radar = InitialRadarState();
    for (int i = 0; i < frames; ++i) {
        DrawBassSpin(ctx, in.levels, colours, 0, lines);
        DrawBassSpin(ctx, in.levels, colours, 1, sweeps);
        DrawOscStars(ctx, in.wave, colours, stars);
        DrawSolidScope(ctx, in.wave, colours);
        DrawNormalScope(ctx, in.wave, colours);
        DrawSolidAnalyzer(ctx, in.levels, colours);
        DrawLineAnalyzer(ctx, in.levels, colours);
        DrawFlowerScope(ctx, in.wave, colours, 2);
        DrawSpectrumRadar(ctx, in.levels, colours, radar);
    }
    return f.words;
}

}  // namespace

TEST(LayerPaths, EveryLayerDrawsTheSameOnEveryPath) {
    PathChoice restore;
    std::mt19937 r(22);
    struct Size { int32_t w, h, pitch; };
    const Size sizes[] = {{1, 1, 1},     {3, 7, 5},     {81, 24, 81},   {275, 116, 276},
                          {550, 232, 552}, {640, 480, 640}, {1024, 768, 1024}};
    for (const Size& s : sizes) {
        LayerInputs in;
        for (int i = 0; i < PEAK_LEVEL_COUNT; ++i) {
            in.wave[i] = int8_t(r());
            in.levels[i] = uint8_t(r() % 3 ? r() % 200 : r());
        }
        const uint32_t seed = r();
        const std::vector<uint32_t> want = DrawAllLayers(SIMD_SCALAR, s.w, s.h, s.pitch, in, seed, 3);
        for (SimdPath path : FastPaths) {
            if (!SimdPathAvailable(path)) continue;
            EXPECT_EQ(DrawAllLayers(path, s.w, s.h, s.pitch, in, seed, 3), want)
                << SimdPathName(path) << " " << s.w << "x" << s.h << " pitch " << s.pitch;
        }
    }
}

TEST(PeakLevelPaths, Sse2FallsLikeThePlainCode) {
    if (!SimdPathAvailable(SIMD_SSE2)) GTEST_SKIP() << "no SSE2";
    std::mt19937 r(23);
    uint8_t table[256];
    std::vector<int> counts;
    for (int n = 0; n <= 40; ++n) counts.push_back(n);
    counts.push_back(PEAK_LEVEL_COUNT);
    for (int step = 0; step <= 255; ++step) {
        for (uint8_t& e : table) e = uint8_t(r());
        for (int n : counts) {
            std::vector<uint8_t> spectrum(n + 1), want(n + 2), got;
            for (uint8_t& v : spectrum) v = uint8_t(r());
            for (uint8_t& v : want) v = uint8_t(r());
            got = want;
            FallPeakLevelsScalar(want.data() + 1, spectrum.data(), table, n, step);
            FallPeakLevelsSse2(got.data() + 1, spectrum.data(), table, n, step);
            ASSERT_EQ(got, want) << "step " << step << " count " << n;
        }
    }
}

TEST(PeakLevelPaths, UpdatePeakLevelsIsTheSameOnEveryPath) {
    PathChoice restore;
    std::mt19937 r(24);
    uint8_t spectrum[PEAK_LEVEL_COUNT];
    for (int32_t falloff : {0, 1, 2, 7}) {
        RenderState want = InitialRenderState();
        BuildLevelTable(want);
        RenderState got = want;
        for (int call = 0; call < 20; ++call) {
            for (uint8_t& v : spectrum) v = uint8_t(call % 5 == 4 ? 0 : r());
            SetSimdPath(SIMD_SCALAR);
            UpdatePeakLevels(want, call % 7 == 6 ? nullptr : spectrum, falloff);
            SetSimdPath(BestSimdPath());
            UpdatePeakLevels(got, call % 7 == 6 ? nullptr : spectrum, falloff);
            ASSERT_EQ(0, std::memcmp(got.PeakLevels, want.PeakLevels, PEAK_LEVEL_COUNT))
                << "falloff " << falloff << " call " << call;
        }
    }
}
