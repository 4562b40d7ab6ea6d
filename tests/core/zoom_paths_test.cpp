#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fade_zoom_cases.h"
#include "guarded_frame.h"
#include "render/zoom_paths.h"

namespace {

// A state with its feedback buffer and a plan, which may be made for
// another size than the frame's.
struct ZoomCase {
    RenderState state = InitialRenderState();
    std::vector<uint32_t> feedback;
    ZoomPlan* plan;

    ZoomCase(FrameShape shape, int32_t planWidth, int32_t planHeight)
        : feedback(static_cast<size_t>(shape.width) * shape.height, 0xEEEEEEEEu),
          plan(MakeZoomPlan(planWidth, planHeight)) {
        state.FrameWidth = shape.width;
        state.FrameHeight = shape.height;
        state.FeedbackBuffer = feedback.data();
        state.zoomPlan = plan;
    }
    explicit ZoomCase(FrameShape shape) : ZoomCase(shape, shape.width, shape.height) {}
    ~ZoomCase() { FreeZoomPlan(plan); }
    ZoomCase(const ZoomCase&) = delete;
    ZoomCase& operator=(const ZoomCase&) = delete;
};

// Zooms a noisy frame, padding and fences included, on the chosen path and
// pixel by pixel through a copy, and compares every word.
void ExpectZoomMatchesScalar(const ZoomCase& z, FrameShape shape, uint32_t seed) {
    GuardedFrame fast(shape.width, shape.height, shape.pitch);
    fast.fillNoise(seed);
    GuardedFrame scalar = fast;
    ZoomFeedback(z.state, FrameView{fast.pixels(), shape.pitch, shape.width, shape.height});
    std::vector<uint32_t> feedback(z.feedback.size());
    RenderState reference = z.state;
    reference.FeedbackBuffer = feedback.empty() ? nullptr : feedback.data();
    ZoomFeedbackScalar(reference,
                       FrameView{scalar.pixels(), shape.pitch, shape.width, shape.height});
    ASSERT_EQ(fast.words, scalar.words) << shape.width << "x" << shape.height << " pitch "
                                        << shape.pitch << " step " << z.state.fadeRule.step;
}

void ExpectZoomMatchesScalar(FrameShape shape, int32_t step, std::mt19937& random) {
    ZoomCase z(shape);
    BuildRandomFade(z.state, step, random);
    ExpectZoomMatchesScalar(z, shape, random());
}

}  // namespace

// In place, every row and column must be read before it is overwritten:
// every width and height where the order of rows or columns changes.
TEST(ZoomPaths, EveryWidthAndHeightLikeScalar) {
    std::mt19937 random(23);
    ForEachFastPath([&](SimdPath) {
        for (int32_t width = 1; width <= 80; ++width)
            for (int32_t height : {1, 2, 3, 4, 7, 24, 45, 97})
                for (int32_t pad : {0, 3})
                    ExpectZoomMatchesScalar(FrameShape{width, height, width + pad},
                                            static_cast<int32_t>(random() % 128), random);
    });
}

TEST(ZoomPaths, TallAndWideFramesLikeScalar) {
    std::mt19937 random(29);
    ForEachFastPath([&](SimdPath) {
        for (int32_t height = 1; height <= 300; ++height)
            for (int32_t width : {1, 2, 5, 33})
                ExpectZoomMatchesScalar(FrameShape{width, height, width + (height & 1)}, 8, random);
        for (int32_t width = 81; width <= 700; ++width)
            for (int32_t height : {1, 2, 23})
                ExpectZoomMatchesScalar(FrameShape{width, height, width + (width & 2)}, 8, random);
    });
}

TEST(ZoomPaths, UserSizesLikeScalar) {
    std::mt19937 random(31);
    ForEachFastPath([&](SimdPath) {
        for (const FrameShape& shape : UserShapes())
            ExpectZoomMatchesScalar(shape, static_cast<int32_t>(random() % 128), random);
    });
}

TEST(ZoomPaths, EveryStepWithRandomBackgrounds) {
    std::mt19937 random(37);
    ForEachFastPath([&](SimdPath) {
        for (int32_t step = 0; step < 128; ++step)
            ExpectZoomMatchesScalar(FrameShape{61, 29, step % 2 ? 64 : 61}, step, random);
    });
}

TEST(ZoomPaths, BlackAndNearBlackEveryStepAndWidth) {
    std::mt19937 random(53);
    ForEachFastPath([&](SimdPath) {
        for (int32_t background : BackgroundsNearBlack()) {
            for (int32_t step = 0; step < 128; ++step) {
                const FrameShape shape{45, 13, step % 2 ? 45 : 48};
                ZoomCase z(shape);
                BuildFade(z.state, step, background);
                ExpectZoomMatchesScalar(z, shape, random());
            }
            for (int32_t width = 1; width <= 80; ++width)
                for (int32_t pad : {0, 3}) {
                    const FrameShape shape{width, 7, width + pad};
                    ZoomCase z(shape);
                    BuildFade(z.state, static_cast<int32_t>(random() % 128), background);
                    ExpectZoomMatchesScalar(z, shape, random());
                }
        }
        for (const FrameShape& shape : UserShapes()) {
            ZoomCase z(shape);
            BuildFade(z.state, 3, 0);
            ExpectZoomMatchesScalar(z, shape, random());
        }
    });
}

TEST(ZoomPaths, TableNotFromItsRuleIsLookedUp) {
    std::mt19937 random(41);
    const FrameShape shape{50, 30, 52};
    ForEachFastPath([&](SimdPath) {
        ZoomCase never(shape);
        ExpectZoomMatchesScalar(never, shape, random());

        ZoomCase written(shape);
        BuildRandomFade(written.state, 5, random);
        for (uint8_t& entry : written.state.FadeTable) entry = static_cast<uint8_t>(random());
        ExpectZoomMatchesScalar(written, shape, random());
    });
}

// A plan for another size is never used; the zoom goes pixel by pixel, as
// it does with no plan at all.
TEST(ZoomPaths, PlanOfAnotherSizeOrNoneIsNotUsed) {
    std::mt19937 random(43);
    const FrameShape shape{40, 30, 44};
    const struct {
        int32_t width, height;
    } plans[] = {{48, 30}, {39, 30}, {40, 60}, {40, 29}, {1, 1}, {0, 0}};
    ForEachFastPath([&](SimdPath) {
        for (const auto& p : plans) {
            ZoomCase z(shape, p.width, p.height);
            BuildRandomFade(z.state, 9, random);
            ExpectZoomMatchesScalar(z, shape, random());
        }
    });
}

// Without its buffer, or for a frame not of the buffer's size, the zoom
// only fades.
TEST(ZoomPaths, MissingBufferOrOtherFrameOnlyFades) {
    std::mt19937 random(47);
    const FrameShape shape{33, 12, 36};
    ForEachFastPath([&](SimdPath) {
        for (int variant = 0; variant < 3; ++variant) {
            ZoomCase z(shape);
            BuildRandomFade(z.state, 17, random);
            if (variant == 0) z.state.FeedbackBuffer = nullptr;
            if (variant == 1) z.state.FrameWidth = 32;
            if (variant == 2) z.state.FrameHeight = 13;
            GuardedFrame frame(shape.width, shape.height, shape.pitch);
            frame.fillNoise(random());
            GuardedFrame faded = frame;
            ZoomFeedback(z.state, FrameView{frame.pixels(), shape.pitch, shape.width, shape.height});
            FadeFrameScalar(z.state, FrameView{faded.pixels(), shape.pitch, shape.width, shape.height});
            ASSERT_EQ(frame.words, faded.words) << "variant " << variant;
        }
    });
}

// The runs tile the row in order, each a straight copy from where the
// zoom reads, never reading outside the row.
TEST(ZoomPaths, PlanRunsStayInsideTheRow) {
    for (int32_t width : {1, 2, 3, 20, 21, 22, 81, 275, 1024, 4093}) {
        ZoomPlan* plan = MakeZoomPlan(width, 7);
        ASSERT_NE(plan, nullptr);
        int32_t x = 0;
        for (int32_t i = 0; i < plan->runCount; ++i) {
            const ZoomRun& run = plan->runs[i];
            ASSERT_EQ(run.x, x) << width;
            ASSERT_EQ(run.source, ZoomSourceColumn(run.x, width)) << width;
            ASSERT_GT(run.length, 0) << width;
            const int32_t next = run.x + run.length;
            ASSERT_LE(next, width) << width;
            ASSERT_LE(run.source + run.length, width) << width;
            for (int32_t c = run.x; c < next; ++c)
                ASSERT_EQ(ZoomSourceColumn(c, width) - c, run.source - run.x) << width;
            x = next;
        }
        ASSERT_EQ(x, width);
        FreeZoomPlan(plan);
    }
    for (int32_t side : {0, -1, int32_t(ZOOM_MAX_SIDE)}) {
        EXPECT_EQ(MakeZoomPlan(side, 10), nullptr);
        EXPECT_EQ(MakeZoomPlan(10, side), nullptr);
    }
    FreeZoomPlan(nullptr);
}

namespace {

// One byte faded by its rule, saturating: max(min(j + step, background), j - step).
uint32_t FadedByte(uint32_t j, uint32_t step, uint32_t background) {
    const uint32_t up = std::min(j + step, 255u), down = j > step ? j - step : 0;
    return std::max(std::min(up, background), down);
}

// The zoomed word: source faded in bytes 0 to 2, byte 3 kept from dest.
uint32_t ZoomedWord(uint32_t source, uint32_t dest, FadeWords fade) {
    uint32_t out = dest & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= FadedByte(source >> shift & 0xFF, fade.step >> shift & 0xFF,
                         fade.background >> shift & 0xFF)
               << shift;
    return out;
}

// Runs of the given lengths tiling a row, each reading from its own random
// column of a wider source row.
std::vector<ZoomRun> RunsOfLengths(const std::vector<int32_t>& lengths, int32_t sourceWidth,
                                   std::mt19937& random) {
    std::vector<ZoomRun> runs;
    int32_t x = 0;
    for (int32_t length : lengths) {
        const int32_t from = static_cast<int32_t>(random() % (sourceWidth - length + 1));
        runs.push_back(ZoomRun{x, from, length});
        x += length;
    }
    return runs;
}

}  // namespace

// The row workers on plans made by hand: every run length either way of
// the usual ones, in rising, falling and shuffled order, from anywhere in
// the source row, toward black and toward a colour. Words outside the row
// stay untouched.
TEST(ZoomPaths, RowWorkersTakeRunsOfEveryLength) {
    std::mt19937 random(59);
    const struct {
        const char* name;
        ZoomRowFunction row;
        SimdPath path;
    } workers[] = {{"sse2", ZoomRowSse2, SIMD_SSE2}, {"avx2", ZoomRowAvx2, SIMD_AVX2}};
    std::vector<int32_t> rising;
    for (int32_t length = 1; length <= 40; ++length) rising.push_back(length);
    std::vector<int32_t> falling(rising.rbegin(), rising.rend());
    std::vector<int32_t> shuffled = rising;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const std::vector<int32_t> orders[] = {rising, falling, shuffled, {21, 20, 21, 21, 17, 24, 22}};
    const uint32_t backgrounds[] = {0xFF000000u, 0xFF80C0FFu, 0xFF010000u};
    enum { GUARD = 8, SOURCE_WIDTH = 48 };
    for (const auto& w : workers) {
        if (!SimdPathAvailable(w.path)) continue;
        for (const std::vector<int32_t>& lengths : orders)
            for (uint32_t background : backgrounds) {
                const uint32_t s = random() % 128;
                const FadeWords fade{s | s << 8 | s << 16, background};
                std::vector<ZoomRun> runs = RunsOfLengths(lengths, SOURCE_WIDTH, random);
                const int32_t width = runs.back().x + runs.back().length;
                const ZoomPlan plan{width, 1, 0, static_cast<int32_t>(runs.size()), runs.data()};
                std::vector<uint32_t> source(SOURCE_WIDTH), dest(width + 2 * GUARD);
                for (uint32_t& p : source) p = static_cast<uint32_t>(random());
                for (uint32_t& p : dest) p = static_cast<uint32_t>(random());
                std::vector<uint32_t> expected = dest;
                for (const ZoomRun& run : runs)
                    for (int32_t i = 0; i < run.length; ++i) {
                        uint32_t& out = expected[GUARD + run.x + i];
                        out = ZoomedWord(source[run.source + i], out, fade);
                    }
                w.row(plan, fade, source.data(), dest.data() + GUARD);
                ASSERT_EQ(dest, expected) << w.name << " background " << std::hex << background
                                          << " step " << s << " first length " << lengths[0];
            }
    }
}
