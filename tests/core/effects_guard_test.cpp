// Every primitive and every layer, driven with seeded random and extreme
// inputs on fenced frames of odd sizes, must stay inside the frame. The
// pixels of all runs fold into one checksum, pinned so that any change of
// behaviour shows; the same value is expected from the Windows build. After
// a deliberate change of drawing, pin the value the failure prints.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "effects/layers.h"
#include "effects/primitives.h"
#include "effects_layer_context.h"

namespace {

// A xorshift generator written out here, so the same seed gives the same sequence on every
// platform, which the pinned checksums rely on. The + 1 keeps seed 0 from giving state 0, where
// the shifts and xors would stay for good.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
    // hi must not be below lo, and hi - lo + 1 must fit in int32_t. range(-2, 5) takes the
    // remainder by 8 and yields -2 to 5.
    int32_t range(int32_t lo, int32_t hi) {  // lo..hi inclusive, small spans
        return lo + static_cast<int32_t>(next() % static_cast<uint32_t>(hi - lo + 1));
    }
};

// Xors in one byte at a time and multiplies after each, so the order of the values counts as well
// as the values. Changing the start value or the factor changes both pinned sums.
struct Checksum {
    uint64_t h = 1469598103934665603ull;
    void add(uint32_t v) {
        // Bytes are taken by shifting, lowest first, so the sum does not depend on the machine's
        // byte order.
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    // Folds in the visible pixels only; padding and guard words are left to fenceIntact.
    void add(EffectsTestFrame& f) {
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width; ++x) add(f.at(x, y));
    }
};

// Near the frame most of the time, then far away and at the 32-bit limits.
int32_t Coordinate(Rng& r, int32_t size) {
    static const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1073741824, -65536, -40000,
                                       -32769, -32768, -1000, -2, -1, 0, 1, 1000, 32767, 32768,
                                       40000, 65536, 1073741824, INT32_MAX - 1, INT32_MAX};
    // Half the draws land in -2..size + 2, and an eighth each goes to the limits, the stretch
    // before the frame, the far edge and arbitrary 32-bit values. For size 81, case 1 gives
    // -82..-1 and case 2 gives 80..82.
    switch (r.next() % 8) {
    case 0: return extremes[r.next() % (sizeof extremes / sizeof extremes[0])];
    case 1: return r.range(-size - 1, -1);
    case 2: return size + r.range(-1, 1);
    case 3: return static_cast<int32_t>(r.next() * 2654435761u);
    default: return r.range(-2, size + 2);
    }
}

struct FrameSize { int32_t w, h; };
// Includes frames with no columns or no rows, where any pixel written is already a violation. The
// order matters: one generator runs through the whole list, so adding or moving a size changes the
// pinned sums.
const FrameSize Sizes[] = {{1, 1}, {1, 200}, {200, 1}, {3, 3}, {0, 5}, {5, 0},
                           {2, 2}, {81, 24}, {262, 95}, {17, 300}};

uint32_t Colour(Rng& r) {
    switch (r.next() % 4) {
    case 0: return 0xFFFFFF;
    case 1: return r.next() | 0xFF000000u;  // top byte set: must never show
    default: return r.next() & 0xFFFFFF;
    }
}

void RandomPrimitive(Rng& r, EffectsTestFrame& f, const uint8_t* table) {
    const int32_t w = f.width, h = f.height;
    // Declarators are evaluated left to right, unlike function arguments, so the coordinates are
    // drawn in the same order with every compiler.
    const int32_t x1 = Coordinate(r, w), y1 = Coordinate(r, h);
    const int32_t x2 = Coordinate(r, w), y2 = Coordinate(r, h);
    const uint32_t c = Colour(r);
    switch (r.next() % 4) {
    case 0: DrawLine(f.view(), x1, y1, x2, y2, c); break;
    case 1: DrawThickLine(f.view(), x1, y1, x2, y2, c); break;
    case 2: DrawGradientLine(f.view(), x1, y1, x2, y2, c, table); break;
    default: {
        // Elements in braces are evaluated in order too, so the last corner's x is drawn before
        // its y.
        int32_t corners[6] = {x1, y1, x2, y2, Coordinate(r, w), Coordinate(r, h)};
        FillTriangle(f.view(), corners, c);
    }
    }
}

}  // namespace

TEST(EffectsGuard, PrimitivesStayInsideTheFrame) {
    Rng r(1);
    Checksum sum;
    uint8_t table[64];
    for (const FrameSize& size : Sizes) {
        for (int round = 0; round < 40; ++round) {
            // Padding is 0 to 2 words. With none, an overrun to the right lands in the next row's
            // first pixel, which the fence cannot see but the checksum can.
            EffectsTestFrame f(size.w, size.h, int32_t(r.next() % 3));
            // Three entries in four are 16..255 (16 + 239 is the most, so nothing wraps); the rest
            // are any byte.
            for (int i = 0; i < 64; ++i) table[i] = uint8_t(r.next() % 4 ? 16 + r.next() % 240 : r.next());
            for (int op = 0; op < 25; ++op) RandomPrimitive(r, f, table);
            ASSERT_TRUE(f.fenceIntact()) << size.w << "x" << size.h << " round " << round;
            // The frame starts at zero and Colour sometimes sets the top byte, so a non-zero top
            // byte here means a primitive stored its colour unmasked.
            for (int32_t y = 0; y < f.height; ++y)
                for (int32_t x = 0; x < f.width; ++x) ASSERT_EQ(f.at(x, y) >> 24, 0u);
            sum.add(f);
        }
    }
    // Depends on every random draw so far: one more r.next(), round or operation changes it even
    // if the drawing code is untouched.
    EXPECT_EQ(sum.h, 0x925c27efd8450850ull) << std::hex << sum.h;
}

namespace {

// KIND_COUNT is the loop bound, not a kind; a new kind must go before it.
enum InputKind { SILENT, LOUDEST, LOWEST, RANDOM, KIND_COUNT };

// Wave and levels have the same length, so one loop fills both. LOWEST differs from LOUDEST only
// in the wave, and only RANDOM consumes random numbers.
void FillInputs(Rng& r, InputKind kind, int8_t* wave, uint8_t* levels) {
    for (int i = 0; i < AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH; ++i) {
        switch (kind) {
        case SILENT: wave[i] = 0; levels[i] = 0; break;
        case LOUDEST: wave[i] = 127; levels[i] = 255; break;
        case LOWEST: wave[i] = -128; levels[i] = 255; break;
        default: wave[i] = int8_t(r.next()); levels[i] = uint8_t(r.next()); break;
        }
    }
}

// One angle in four comes from the list: both zeros, values near a half and a full turn, and very
// large ones. The others are whole thousandths from -99.999 to 99.999.
double Angle(Rng& r) {
    static const double odd[] = {0.0, -0.0, 6.28318, -6.28318, 1e6, -1e6, 3.14159};
    return r.next() % 4 == 0 ? odd[r.next() % 7] : (int32_t(r.next()) % 100000) / 1000.0;
}

// Each coordinate is forced to 0 one time in five, independently, so tips at (0, 0) and tips with
// a single zero both occur.
void RandomTip(Rng& r, int32_t tip[2], int32_t w, int32_t h) {
    tip[0] = r.next() % 5 ? Coordinate(r, w) : 0;
    tip[1] = r.next() % 5 ? Coordinate(r, h) : 0;
}

}  // namespace

TEST(EffectsGuard, LayersStayInsideTheFrame) {
    Rng r(2);
    Checksum sum;
    int8_t wave[AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH];
    uint8_t levels[AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH];
    // The draws below use % 11 and % 4, the lengths of these two lists; change them together.
    const int32_t complexities[] = {1, 2, 3, 4, 5, 0, -1, 72, 73, INT32_MAX, INT32_MIN};
    const int32_t modes[] = {0, 1, 2, -1};
    for (const FrameSize& size : Sizes) {
        for (int kind = 0; kind < KIND_COUNT; ++kind) {
            for (int round = 0; round < 3; ++round) {
                EffectsTestFrame f(size.w, size.h, int32_t(r.next() % 3));
                FillInputs(r, InputKind(kind), wave, levels);
                const int32_t colours[2] = {int32_t(Colour(r)), int32_t(Colour(r))};
                // For a frame of width 0 the context's samplesPerColumn is 288.0 / 0, which is
                // infinity, so the layers must cope with that as well.
                LayerContext ctx = ContextFor(f, int32_t(r.next() % 2));

                StarsState stars{{Angle(r), Angle(r)}};
                RadarState radar{{Angle(r), Angle(r)}};
                BassSpinState spin = InitialBassSpinState();
                for (BassSpinChannel& c : spin.channel) {
                    c.angle = Angle(r);
                    // Gives 0 to 0.4995 in steps of 0.0005.
                    c.level = (r.next() % 1000) / 2000.0;
                    RandomTip(r, c.previousTipA, size.w, size.h);
                    RandomTip(r, c.previousTipB, size.w, size.h);
                }
                // The frame is not cleared between passes and the same spin, stars and radar are
                // handed in again, so later passes start from what earlier ones left.
                for (int frame = 0; frame < 3; ++frame) {
                    DrawBassSpin(ctx, levels, colours, modes[r.next() % 4], spin);
                    DrawOscStars(ctx, wave, colours, stars);
                    DrawSolidScope(ctx, wave, colours);
                    DrawNormalScope(ctx, wave, colours);
                    DrawSolidAnalyzer(ctx, levels, colours);
                    DrawLineAnalyzer(ctx, levels, colours);
                    DrawFlowerScope(ctx, wave, colours, complexities[r.next() % 11]);
                    DrawSpectrumRadar(ctx, levels, colours, radar);
                }
                ASSERT_TRUE(f.fenceIntact()) << size.w << "x" << size.h << " kind " << kind;
                sum.add(f);
                // The stored tips are folded in too, so a change in the state that leaves the
                // pixels alone still shows in the sum.
                for (const BassSpinChannel& c : spin.channel) {
                    sum.add(uint32_t(c.previousTipA[0]));
                    sum.add(uint32_t(c.previousTipA[1]));
                    sum.add(uint32_t(c.previousTipB[0]));
                    sum.add(uint32_t(c.previousTipB[1]));
                }
            }
        }
    }
    EXPECT_EQ(sum.h, 0x0586ceb01f6b0f3cull) << std::hex << sum.h;
}
