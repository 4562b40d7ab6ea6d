// A polyline on every path draws exactly what the plain DrawLine or
// DrawThickLine draws called once per pair of consecutive points, guard
// words and padding included.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "effects/primitives.h"
#include "guarded_frame.h"
#include "render/simd_path.h"

namespace {

struct PathChoice {
    ~PathChoice() { SetSimdPath(BestSimdPath()); }
};

struct Frame {
    int32_t w, h, pitch;
};

using Points = std::vector<int32_t>;

// The reference: one plain call per line.
std::vector<uint32_t> DrawEachLine(const Frame& s, const Points& points, bool thick, uint32_t colour,
                                   uint32_t seed) {
    SetSimdPath(SIMD_SCALAR);
    GuardedFrame f(s.w, s.h, s.pitch);
    f.fillNoise(seed);
    const FrameView view{f.pixels(), s.pitch, s.w, s.h};
    for (size_t i = 2; i + 1 < points.size(); i += 2) {
        const int32_t x1 = points[i - 2], y1 = points[i - 1], x2 = points[i], y2 = points[i + 1];
        if (thick) DrawThickLine(view, x1, y1, x2, y2, colour);
        else DrawLine(view, x1, y1, x2, y2, colour);
    }
    return f.words;
}

std::vector<uint32_t> DrawAsPolyline(SimdPath path, const Frame& s, const Points& points, bool thick,
                                     uint32_t colour, uint32_t seed) {
    SetSimdPath(path);
    GuardedFrame f(s.w, s.h, s.pitch);
    f.fillNoise(seed);
    const FrameView view{f.pixels(), s.pitch, s.w, s.h};
    const int32_t count = int32_t(points.size() / 2);
    if (thick) DrawThickPolyline(view, points.data(), count, colour);
    else DrawPolyline(view, points.data(), count, colour);
    return f.words;
}

void ExpectSameAsEachLine(const Frame& s, const Points& points, uint32_t colour, uint32_t seed,
                          const char* what) {
    for (bool thick : {false, true}) {
        const std::vector<uint32_t> want = DrawEachLine(s, points, thick, colour, seed);
        for (SimdPath path : {SIMD_SCALAR, SIMD_SSE2, SIMD_AVX2}) {
            if (!SimdPathAvailable(path)) continue;
            ASSERT_EQ(DrawAsPolyline(path, s, points, thick, colour, seed), want)
                << what << (thick ? " thick " : " plain ") << SimdPathName(path) << " " << s.w << "x" << s.h
                << " pitch " << s.pitch;
        }
    }
}

// A coordinate a few steps from v, kept within 32 bits.
int32_t Near(int32_t v, int32_t by) {
    const int64_t n = int64_t(v) + by;
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : int32_t(n);
}

}  // namespace

TEST(Polyline, EachKindOfLineIsDrawnAsByItself) {
    PathChoice restore;
    // On a 12x9 frame: the last column a thick line may reach is 10, the
    // last row 7.
    const Frame frame{12, 9, 13};
    const struct Case {
        const char* what;
        Points points;
    } cases[] = {
        {"vertical down and up", {3, 1, 3, 7, 3, 2}},
        {"vertical in the last column", {11, 0, 11, 8, 11, 3}},
        {"shallow", {0, 0, 10, 3, 1, 6}},
        {"shallow on the last row a thick line fits", {0, 7, 10, 7, 0, 6}},
        {"steep", {2, 0, 4, 7, 1, 1}},
        {"steep in the last column a thick line fits", {10, 0, 9, 7, 10, 1}},
        {"diagonals", {0, 0, 7, 7, 0, 7, 7, 0, 0, 0}},
        {"reversed", {10, 6, 0, 1, 9, 0, 2, 7}},
        {"zero-length", {4, 4, 4, 4, 5, 4, 5, 4, 5, 5}},
        {"touching the edges", {0, 8, 11, 0, 11, 8, 0, 0, 0, 8}},
        {"clipped at every side", {-5, 4, 16, 5, 6, -4, 7, 13, -3, -3, 14, 11}},
        {"entirely off the frame", {-9, -9, -2, -5, 20, -1, 30, 30}},
        {"far off", {-70000, 3, 70000, 5, 4, -(1 << 29), 5, (1 << 29) + 7}},
        {"at the 32-bit limits", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 3, 3, INT32_MIN, 4, 5, INT32_MAX}},
        {"one point", {3, 3}},
        {"no point", {}},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) ExpectSameAsEachLine(frame, c.points, 0x30A0FF, seed++, c.what);
}

TEST(Polyline, RandomPolylinesOnEverySizeAreDrawnAsLineByLine) {
    PathChoice restore;
    std::mt19937 r(31);
    // Rows a multiple of 4096 bytes apart, and a pitch too wide for 16 bits,
    // take the walk for every line.
    const Frame frames[] = {{1, 1, 1}, {2, 2, 2}, {2, 9, 3}, {9, 2, 9}, {17, 13, 17},
                            {81, 24, 81}, {275, 116, 276}, {550, 232, 552}, {1024, 20, 1024},
                            {9, 3, 32768}};
    for (const Frame& s : frames) {
        for (int round = 0; round < 12; ++round) {
            // Mostly on or just around the frame, where lines are short and
            // the edges matter; now and then a point far off.
            Points points;
            const int32_t count = int32_t(r() % 40);
            for (int32_t i = 0; i < count; ++i) {
                for (int32_t size : {s.w, s.h}) {
                    const uint32_t kind = r() % 16;
                    if (kind == 0) points.push_back(int32_t(r()));
                    else if (kind < 4) points.push_back(int32_t(r() % uint32_t(size + 6)) - 3);
                    else if (i > 0) points.push_back(Near(points[points.size() - 2], int32_t(r() % 7) - 3));
                    else points.push_back(int32_t(r() % uint32_t(size)));
                }
            }
            const uint32_t colour = r() % 3 ? r() & 0xFFFFFF : 0xFFFFFF;
            ExpectSameAsEachLine(s, points, colour, r(), "random");
        }
    }
}

TEST(Polyline, EveryShortThickLineFromEveryPointIsDrawnAsByItself) {
    PathChoice restore;
    // Lines up to one step longer than the looked-up ones, there and back,
    // from every point on and just around the frame.
    const int32_t reach = 8;
    for (const Frame& s : {Frame{12, 9, 12}, Frame{12, 9, 13}}) {
        uint32_t seed = 5;
        for (int32_t y = -1; y <= s.h; ++y) {
            for (int32_t x = -1; x <= s.w; ++x) {
                for (int32_t dx = -reach; dx <= reach; ++dx) {
                    for (int32_t dy = -reach; dy <= reach; ++dy) {
                        const Points points = {x, y, x + dx, y + dy, x, y};
                        const std::vector<uint32_t> want = DrawEachLine(s, points, true, 0x30A0FF, ++seed);
                        for (SimdPath path : {SIMD_SSE2, SIMD_AVX2}) {
                            if (!SimdPathAvailable(path)) continue;
                            ASSERT_EQ(DrawAsPolyline(path, s, points, true, 0x30A0FF, seed), want)
                                << SimdPathName(path) << " from " << x << "," << y << " by " << dx << "," << dy
                                << " pitch " << s.pitch;
                        }
                    }
                }
            }
        }
    }
}

TEST(Polyline, ManyShortLinesAreDrawnAsLineByLine) {
    PathChoice restore;
    // Hundreds of short lines, as a scope draws them: more pixels than one
    // call lists at a time, mostly steep ones or mostly shallow ones, now
    // and then a line that leaves the frame; and long lines first, after
    // which the walk takes over.
    std::mt19937 r(77);
    for (const Frame& s : {Frame{64, 48, 64}, Frame{64, 48, 66}, Frame{275, 116, 276}}) {
        for (int32_t shape = 0; shape < 4; ++shape) {
            Points points = {s.w / 2, s.h / 2};
            for (int32_t i = 0; i < 700; ++i) {
                // How far each point moves; which way is chosen below.
                const int32_t big = int32_t(r() % 8), small = int32_t(r() % 3);
                const bool far = shape == 2 || (shape == 3 && i < 40);
                const uint32_t reach = shape == 3 ? 30 : 8;
                const int32_t dx = shape == 0 ? small : shape == 1 ? big : far ? int32_t(r() % (reach + 1)) : small;
                const int32_t dy = shape == 0 ? big : shape == 1 ? small : far ? int32_t(r() % (reach + 1)) : big;
                const int32_t x = points[points.size() - 2], y = points[points.size() - 1];
                // Back towards the middle from the edges, a little past them.
                points.push_back(x > s.w ? x - dx : x < 0 ? x + dx : r() % 2 ? x + dx : x - dx);
                points.push_back(y > s.h ? y - dy : y < 0 ? y + dy : r() % 2 ? y + dy : y - dy);
            }
            ExpectSameAsEachLine(s, points, r() & 0xFFFFFF, r(), "many short lines");
        }
    }
}

TEST(Polyline, NothingIsDrawnWithoutPointsOrFrame) {
    PathChoice restore;
    GuardedFrame f(4, 4, 4);
    f.fillNoise(7);
    const std::vector<uint32_t> before = f.words;
    const int32_t points[] = {0, 0, 3, 3};
    for (SimdPath path : {SIMD_SCALAR, SIMD_SSE2, SIMD_AVX2}) {
        if (!SimdPathAvailable(path)) continue;
        SetSimdPath(path);
        DrawThickPolyline(FrameView{f.pixels(), 4, 4, 4}, nullptr, 2, 0xFFFFFF);
        DrawPolyline(FrameView{f.pixels(), 4, 4, 4}, nullptr, 2, 0xFFFFFF);
        DrawThickPolyline(FrameView{nullptr, 4, 4, 4}, points, 2, 0xFFFFFF);
        DrawPolyline(FrameView{f.pixels(), 4, 0, 4}, points, 2, 0xFFFFFF);
        DrawPolyline(FrameView{f.pixels(), 4, 4, 4}, points, -3, 0xFFFFFF);
        EXPECT_EQ(f.words, before) << SimdPathName(path);
    }
}
