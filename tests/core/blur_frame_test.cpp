#include <gtest/gtest.h>

#include <vector>

#include "faded_state.h"
#include "guarded_frame.h"
#include "render/post_process.h"

namespace {

// The kernels written out one channel at a time over memory indices, the
// plain way: neighbours before the pixel are already rewritten.
void ReferenceBlur(const RenderState& s, uint32_t* f, int32_t pitch) {
    const int w = s.FrameWidth, h = s.FrameHeight;
    auto ch = [&](int index, int c) { return static_cast<int>((f[index] >> (8 * c)) & 0xFF); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int i = y * pitch + x;
            uint32_t out = f[i] & 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                int k;
                if (y == 0 && x == 0)
                    k = (2 * ch(i, c) + ch(i + 1, c) + ch(i + pitch, c)) >> 2;
                else if (y == 0)
                    k = (ch(i, c) + ch(i - 1, c) + ch(i + 1, c) + ch(i + pitch, c)) >> 2;
                else if (y < h - 1)
                    k = (4 * ch(i, c) + ch(i - pitch, c) + ch(i + pitch, c) + ch(i - 1, c) +
                         ch(i + 1, c)) >> 3;
                else if (x < w - 1)
                    k = (ch(i, c) + ch(i - pitch, c) + ch(i - 1, c) + ch(i + 1, c)) >> 2;
                else
                    k = (2 * ch(i, c) + ch(i - pitch, c) + ch(i - 1, c)) >> 2;
                out |= static_cast<uint32_t>(s.FadeTable[c * 256 + k]) << (8 * c);
            }
            f[i] = out;
        }
    }
}

}  // namespace

// One channel at 255 in the middle of a black frame, no fade.
TEST(BlurFrame, SinglePixelSpreadsAsWorkedOut) {
    const int w = 9, h = 7, cx = 4, cy = 3;
    for (int32_t pitch : {w, 12}) {
        for (int channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE(::testing::Message() << "pitch " << pitch << " channel " << channel);
            const RenderState s = FadedState(w, h, 0, 0);
            // Byte 3 is set everywhere: it must neither move nor leak into red.
            GuardedFrame frame(w, h, pitch, 0xFF000000u);
            frame.fillPadding(0xFF000000u);
            frame.at(cx, cy) |= 255u << (8 * channel);
            BlurFrame(s, StateFrame(s, frame.pixels(), pitch));

            const struct { int dx, dy, value; } spread[] = {
                {0, 0, 135}, {0, -1, 31}, {-1, 0, 31}, {1, 0, 17}, {0, 1, 17}, {1, -1, 3},
                {-1, 1, 3},  {1, 1, 4},   {2, 0, 2},   {0, 2, 2},
            };
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    int expected = 0;
                    for (const auto& e : spread)
                        if (x == cx + e.dx && y == cy + e.dy) expected = e.value;
                    ASSERT_EQ(frame.at(x, y), 0xFF000000u | static_cast<uint32_t>(expected)
                                                                << (8 * channel))
                        << "pixel " << x << "," << y;
                }
            }
            EXPECT_TRUE(frame.paddingIs(0xFF000000u));
            EXPECT_TRUE(frame.guardsIntact());
        }
    }
}

// Blue values of a 2 x 2 frame worked by hand. Without padding the row ends
// read the next row's first pixel and the previous row's last; with padding
// they read the padding, which is never written.
TEST(BlurFrame, EdgeKernelsReadMemoryNeighbours) {
    const RenderState s = FadedState(2, 2, 0, 0);
    {
        GuardedFrame frame(2, 2, 2);
        frame.at(0, 0) = 100, frame.at(1, 0) = 20, frame.at(0, 1) = 40, frame.at(1, 1) = 80;
        BlurFrame(s, StateFrame(s, frame.pixels(), 2));
        EXPECT_EQ(frame.at(0, 0), 65u);
        EXPECT_EQ(frame.at(1, 0), 51u);
        EXPECT_EQ(frame.at(0, 1), 59u);
        EXPECT_EQ(frame.at(1, 1), 67u);
        EXPECT_TRUE(frame.guardsIntact());
    }
    {
        GuardedFrame frame(2, 2, 3);
        frame.fillPadding(200);
        frame.at(0, 0) = 100, frame.at(1, 0) = 20, frame.at(0, 1) = 40, frame.at(1, 1) = 80;
        BlurFrame(s, StateFrame(s, frame.pixels(), 3));
        EXPECT_EQ(frame.at(0, 0), 65u);
        EXPECT_EQ(frame.at(1, 0), 91u);
        EXPECT_EQ(frame.at(0, 1), 96u);
        EXPECT_EQ(frame.at(1, 1), 86u);
        EXPECT_TRUE(frame.paddingIs(200));
        EXPECT_TRUE(frame.guardsIntact());
    }
}

// Noisy frames of many shapes, with a real fade, against the plain kernels.
// Channel sums near 8 x 255 show any carry between channels.
TEST(BlurFrame, MatchesThePlainKernelsOnNoise) {
    const struct { int32_t width, height, pitch; } shapes[] = {
        {2, 2, 2}, {1, 2, 1}, {1, 5, 4}, {1, 5, 1}, {3, 2, 3}, {5, 3, 8},
        {81, 24, 84}, {64, 9, 64}, {262, 95, 264}, {7, 40, 7},
    };
    for (const auto& sh : shapes) {
        for (int32_t fadeout : {0, 8, 32}) {
            SCOPED_TRACE(::testing::Message() << sh.width << "x" << sh.height << " pitch "
                                              << sh.pitch << " fade " << fadeout);
            const RenderState s = FadedState(sh.width, sh.height, 0x00503010, fadeout);
            GuardedFrame frame(sh.width, sh.height, sh.pitch);
            frame.fillNoise(static_cast<uint32_t>(sh.width * 131 + sh.height + fadeout));
            for (size_t i = 0; i < frame.blockWords(); i += 3) frame.pixels()[i] |= 0x00FFFFFFu;
            GuardedFrame expected = frame;
            ReferenceBlur(s, expected.pixels(), sh.pitch);
            BlurFrame(s, StateFrame(s, frame.pixels(), sh.pitch));
            ASSERT_EQ(frame.words, expected.words);
        }
    }
}

// With a single row there is no row below for the kernels: it only fades.
TEST(BlurFrame, SingleRowOnlyFades) {
    const RenderState s = FadedState(6, 1, 0, 8);
    GuardedFrame frame(6, 1, 8);
    frame.fillNoise(5);
    GuardedFrame expected = frame;
    FadeFrame(s, StateFrame(s, expected.pixels(), 8));
    BlurFrame(s, StateFrame(s, frame.pixels(), 8));
    EXPECT_EQ(frame.words, expected.words);
    EXPECT_TRUE(frame.guardsIntact());
}

// Frames exactly Pitch x FrameHeight words long on the heap, so the
// sanitizer build faults on any read past either end of the block.
TEST(BlurFrame, ReadsNothingOutsideTheBlock) {
    const struct { int32_t width, height; } shapes[] = {{1, 1}, {1, 2}, {2, 2}, {5, 1}, {3, 2}, {4, 3}};
    for (const auto& sh : shapes) {
        const RenderState s = FadedState(sh.width, sh.height, 0, 8);
        std::vector<uint32_t> exact(static_cast<size_t>(sh.width) * sh.height, 0x00FFFFFFu);
        BlurFrame(s, StateFrame(s, exact.data(), sh.width));
        for (uint32_t p : exact) EXPECT_LE(p & 0xFF, 0xF7u) << sh.width << "x" << sh.height;
    }
}
