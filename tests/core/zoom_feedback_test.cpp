/*
 * Paints each pixel with its own position, zooms the frame, then reads from the result which
 * source pixel landed where. ZoomFixture joins a render state, a feedback buffer and a guarded
 * frame, and its constructor completes the state and its fade table before zoom() can run. The
 * position tests use a fade of 0, which leaves the numbers readable, while the fade tests use 8.
 * Padding and guard words reveal writes that leave the picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "guarded_frame.h"
#include "render/post_process.h"

namespace {

struct ZoomFixture {
    RenderState state = InitialRenderState();
    std::vector<uint32_t> feedback;
    GuardedFrame frame;

    // The feedback buffer has no row padding: w * h words, whatever the pitch. The state points
    // into this object's own vector, so the two must live together. The fade table comes last
    // because it is built from the background and fade set just above it.
    ZoomFixture(int32_t w, int32_t h, int32_t pitch, int32_t fadeout)
        : feedback(static_cast<size_t>(w) * h, 0xEEEEEEEEu), frame(w, h, pitch) {
        state.FrameWidth = w;
        state.FrameHeight = h;
        state.FeedbackBuffer = feedback.data();
        VisSettings v = DefaultSettings();
        v.Osc_BG = 0;
        v.Osc_Fadeout = fadeout;
        BuildFadeTable(state, v);
    }
    // Each pixel holds its own index, x + y * w, so a result names its source.
    void numberPixels() {
        // The number has to fit in the low 24 bits; 640x480 reaches 307199. Byte 3 carries 0xAB as
        // a marker.
        for (int32_t y = 0; y < frame.height; ++y)
            for (int32_t x = 0; x < frame.width; ++x)
                frame.at(x, y) = 0xAB000000u | static_cast<uint32_t>(y * frame.width + x);
    }
    void zoom() { ZoomFeedback(state, StateFrame(state, frame.pixels(), frame.pitch)); }
};

}  // namespace

// At 262x95 the columns read run from 6 to 255, so of 261 steps to the right 249 advance and 12
// repeat a column.
TEST(ZoomFeedback, SourcePixelsOfTheWorkedSizes) {
    const struct {
        int32_t w, h, pitch;
        int firstColumn, lastColumn, firstRow, lastRow;
    } cases[] = {
        {262, 95, 264, 6, 255, 2, 92},
        {640, 480, 640, 15, 624, 11, 468},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        ZoomFixture z(c.w, c.h, c.pitch, 0);
        z.numberPixels();
        z.frame.fillPadding(0x13579BDFu);
        z.zoom();
        // Undoes the numbering: at width 262 the value 530 is column 6 of row 2. It uses EXPECT
        // because ASSERT needs a function that returns void.
        auto source = [&](int x, int y) {
            const uint32_t v = z.frame.at(x, y);
            EXPECT_EQ(v >> 24, 0xABu) << "byte 3 of the destination is kept";
            const int index = static_cast<int>(v & 0xFFFFFF);
            return std::make_pair(index % c.w, index / c.w);
        };
        EXPECT_EQ(source(0, 0), std::make_pair(c.firstColumn, c.firstRow));
        EXPECT_EQ(source(c.w - 1, c.h - 1), std::make_pair(c.lastColumn, c.lastRow));
        // Every row reads one source row, every column one source column,
        // both moving forward by zero or one pixel per step.
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const auto s = source(x, y);
                ASSERT_EQ(s.first, source(x, 0).first);
                ASSERT_EQ(s.second, source(0, y).second);
            }
        }
        for (int x = 1; x < c.w; ++x) {
            const int step = source(x, 0).first - source(x - 1, 0).first;
            ASSERT_TRUE(step == 0 || step == 1) << "column " << x;
        }
        for (int y = 1; y < c.h; ++y) {
            const int step = source(0, y).second - source(0, y - 1).second;
            ASSERT_TRUE(step == 0 || step == 1) << "row " << y;
        }
        EXPECT_TRUE(z.frame.paddingIs(0x13579BDFu));
        EXPECT_TRUE(z.frame.guardsIntact());
    }
}

// The last source row and column stay inside the frame at every size,
// the smallest included.
TEST(ZoomFeedback, SourceStaysInsideAtAnySize) {
    for (int32_t w : {1, 2, 3, 21, 81, 83, 165, 800})
        for (int32_t h : {1, 2, 24, 41, 600}) {
            ZoomFixture z(w, h, w + 3, 0);
            z.numberPixels();
            z.zoom();
            const uint32_t last = z.frame.at(w - 1, h - 1) & 0xFFFFFF;
            ASSERT_LT(last, static_cast<uint32_t>(w * h)) << w << "x" << h;
            ASSERT_TRUE(z.frame.guardsIntact()) << w << "x" << h;
        }
}

TEST(ZoomFeedback, FadesWhatItZooms) {
    // 0x80 less one step of 8 is 0x78, and a second fade would give 0x70. With one colour
    // throughout, it does not matter which source pixel is read.
    ZoomFixture z(20, 10, 20, 8);
    std::fill(z.frame.pixels(), z.frame.pixels() + 200, 0x00808080u);
    z.zoom();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(z.frame.at(x, y), 0x00787878u) << x << "," << y;
}

// Without its buffer the stage still fades, in place.
TEST(ZoomFeedback, MissingBufferFadesInPlace) {
    ZoomFixture z(9, 4, 12, 8);
    z.state.FeedbackBuffer = nullptr;
    z.frame.fillNoise(21);
    GuardedFrame expected = z.frame;
    FadeFrame(z.state, StateFrame(z.state, expected.pixels(), 12));
    z.zoom();
    EXPECT_EQ(z.frame.words, expected.words);
}
