// A gradient line that starts far outside the frame must read the same
// table entries as if its position had been stepped once per position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "effects/gradient_steps.h"
#include "effects/pixel_ops.h"
#include "effects/primitives.h"
#include "effects_test_frame.h"

namespace {

float Stepped(float t, float step, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) t += step;
    return t;
}

// Either the same t, or both have reached the entry t can no longer leave.
::testing::AssertionResult SameFromHereOn(float got, float want, float step) {
    if (got == want) return ::testing::AssertionSuccess();
    const bool pinnedUp = step > 0 && got >= 62.0f && want >= 62.0f;
    const bool pinnedDown = step < 0 && got <= 0.0f && want <= 0.0f;
    if (pinnedUp || pinnedDown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << "got " << got << ", stepping gives " << want;
}

// The shallow walk taken one position at a time, every position from the
// first end point on, drawing where the three pixels fit.
void SteppedGradientLine(EffectsTestFrame& f, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         uint32_t colour, const uint8_t* table) {
    const bool swapped = x2 < x1;
    const int64_t as = swapped ? x2 : x1, bs = swapped ? y2 : y1;
    const int64_t ae = swapped ? x1 : x2, be = swapped ? y1 : y2;
    const int64_t da = ae - as, db = be > bs ? be - bs : bs - be, s = be > bs ? 1 : -1;
    float step = static_cast<float>(62.0 / static_cast<double>(da));
    float t = 0.0f;
    if (swapped) {
        t = 62.0f;
        step = -step;
    }
    auto plot = [&](int64_t a, int64_t b) {
        if (a < 0 || a >= f.width || b < 1 || b + 1 >= f.height) return false;
        const int v = table[GradientEntry(t)];
        uint32_t& p = f.at(int32_t(a), int32_t(b));
        p = SaturatingAdd(p, ScaledColour(colour, v));
        for (int64_t side : {b - 1, b + 1}) {
            uint32_t& q = f.at(int32_t(a), int32_t(side));
            q = SaturatingAdd(q, ScaledColour(colour, v - 16));
        }
        return true;
    };
    int64_t a = as, b = bs, d = 2 * db - da;
    if (!swapped && plot(a, b)) t += step;
    while (a < ae) {
        ++a;
        if (d >= 0) {
            b += s;
            d += 2 * db - 2 * da;
        } else {
            d += 2 * db;
        }
        plot(a, b);
        t += step;
    }
}

struct Table {
    uint8_t t[64];
    Table() {
        for (int i = 0; i < 64; ++i) t[i] = uint8_t(16 + 3 * i);  // every entry its own value
    }
};

void ExpectSameLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    static const Table table;
    EffectsTestFrame got(3, 3), want(3, 3);
    DrawGradientLine(got.view(), x1, y1, x2, y2, 0xFFFFFF, table.t);
    SteppedGradientLine(want, x1, y1, x2, y2, 0xFFFFFF, table.t);
    EXPECT_EQ(got.words, want.words) << "(" << x1 << ", " << y1 << ") -> (" << x2 << ", " << y2 << ")";
}

}  // namespace

TEST(GradientFarStart, ReadsTheEntryThatSteppingReads) {
    static const Table table;
    EffectsTestFrame f(3, 3);
    DrawGradientLine(f.view(), -65538, 1, 2, 1, 0xFFFFFF, table.t);
    EXPECT_EQ(f.at(0, 1), ScaledColour(0xFFFFFF, table.t[62]));
    ExpectSameLine(-65538, 1, 2, 1);
    ExpectSameLine(2, 1, -65538, 1);
}

TEST(GradientFarStart, MatchesSteppingFromRandomFarStarts) {
    std::mt19937 r(11);
    for (int i = 0; i < 24; ++i) {
        const int32_t far = -int32_t(65537 + r() % (1u << 22));
        const int32_t end = int32_t(r() % 3);
        const int32_t ya = int32_t(r() % 3), yb = int32_t(r() % 3);
        ExpectSameLine(far, ya, end, yb);
        ExpectSameLine(end, yb, far, ya);
    }
}

TEST(GradientFarStart, MatchesSteppingAcrossTheFrameNearTheMiddleBinadeEdge) {
    // Lines reaching as far right as left meet the frame with t close to 31,
    // a few steps from 32 where the single-precision grid doubles.
    std::mt19937 r(12);
    for (int i = 0; i < 12; ++i) {
        const int32_t n = int32_t(65537 + r() % (1u << 21));
        const int32_t off = int32_t(r() % 7) - 3;
        ExpectSameLine(-n, 1, n + off, 1);
        ExpectSameLine(n + off, 1, -n, 1);
    }
}

TEST(GradientFarStart, MatchesSteppingWhereEveryAdditionIsARoundingTie) {
    // 62 / 2^20 = 31 * 2^-19 is an odd multiple of half the grid spacing of
    // t in 32..64 (and 62 / 2^21 of 16..32); 62 / (31 * 2^20) = 2^-19 leaves t
    // stuck at 32 once it is even there.
    for (int32_t length : {1 << 20, 1 << 21, 31 << 20}) {
        for (int32_t end : {0, 1, 2}) {
            ExpectSameLine(end - length, 1, end, 1);
            ExpectSameLine(end, 1, end - length, 1);
        }
        ExpectSameLine(-length / 2, 1, length / 2, 1);
    }
}

TEST(AdvanceGradient, MatchesSteppingAtRandom) {
    std::mt19937 r(13);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 400; ++i) {
        const float step = static_cast<float>(std::ldexp(1.0 + unit(r), -int(4 + r() % 20)));
        const float t = (r() % 2) ? 0.0f : static_cast<float>(62.0 * unit(r));
        const uint64_t count = r() % (1u << (8 + r() % 10));
        for (float s : {step, -step})
            EXPECT_TRUE(SameFromHereOn(AdvanceGradient(t, s, count), Stepped(t, s, count), s))
                << std::hexfloat << "t " << t << " step " << s << " count " << count;
    }
}

TEST(AdvanceGradient, MatchesSteppingAtBinadeEdgesAndTies) {
    std::mt19937 r(14);
    for (int e = -6; e <= 5; ++e) {
        const double edge = std::ldexp(1.0, e);  // binade [edge, 2 edge)
        const double ulp = std::ldexp(1.0, e - 23);
        for (int i = 0; i < 30; ++i) {
            // Ties: an odd number of half grid steps, with odd and even t.
            const double halves = double(2 * (r() % 40) + 1);
            const float tie = static_cast<float>(halves * ulp / 2);
            const float plain = static_cast<float>(ulp * (1 + r() % 60) + ulp * (r() % 1000) / 1024.0);
            for (float step : {tie, plain}) {
                // Start a few hundred steps before an edge, up or down, and
                // run past it.
                const uint64_t lead = r() % 400;
                const uint64_t count = lead + r() % 400;
                const float below = static_cast<float>(2 * edge - double(lead) * step - ulp * (r() % 3));
                const float above = static_cast<float>(edge + double(lead) * step + ulp * (r() % 3));
                EXPECT_TRUE(SameFromHereOn(AdvanceGradient(below, step, count), Stepped(below, step, count), step))
                    << std::hexfloat << below << " + " << step << " x " << count;
                EXPECT_TRUE(SameFromHereOn(AdvanceGradient(above, -step, count), Stepped(above, -step, count), -step))
                    << std::hexfloat << above << " - " << step << " x " << count;
            }
        }
    }
}

TEST(AdvanceGradient, LongRunsOfTiesMatchStepping) {
    // Whole binades of ties, from an odd and from an even start.
    const double ulp32 = std::ldexp(1.0, 5 - 23);
    for (double halves : {1.0, 3.0, 5.0, 7.0, 63.0}) {
        const float step = static_cast<float>(halves * ulp32 / 2);
        for (float t : {32.0f, static_cast<float>(32.0 + ulp32), 33.5f, static_cast<float>(40.0 + 3 * ulp32)}) {
            const uint64_t count = 3000000;
            EXPECT_TRUE(SameFromHereOn(AdvanceGradient(t, step, count), Stepped(t, step, count), step))
                << std::hexfloat << t << " + " << step;
            EXPECT_TRUE(SameFromHereOn(AdvanceGradient(t, -step, count), Stepped(t, -step, count), -step))
                << std::hexfloat << t << " - " << step;
        }
    }
}
