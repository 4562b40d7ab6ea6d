/*
 * Checks the copy of a tightly packed frame into display memory whose rows may be wider than the
 * picture. The source is indexed by width and the display by pitch, counted in pixels, so a mix-up
 * of the two shifts the rows. The display sits in a GuardedFrame with a known fill, which makes
 * stray writes into padding or past the ends show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "guarded_frame.h"
#include "surface/display_copy.h"

namespace {

// Keeps bytes 3 and 1 and exchanges bytes 2 and 0: 0xAB123456 becomes 0xAB563412.
uint32_t Swapped(uint32_t p) {
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

struct CopyCase {
    int32_t width, height, pitch;
    bool swap;
};

TEST(CopyFrameToDisplay, RowsLandAtTheStartOfEachDisplayRowAndNothingElseIsWritten) {
    const CopyCase cases[] = {
        {320, 200, 320, false}, {640, 480, 640, false}, {320, 240, 344, false},
        {81, 3, 84, false},     {320, 200, 320, true},  {512, 384, 520, true},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitch " << c.pitch
                                        << (c.swap ? " swapped" : ""));
        std::vector<uint32_t> frame(size_t(c.width) * c.height);
        uint32_t s = 12345;
        // The values vary from pixel to pixel, so a row copied to the wrong offset cannot match by
        // chance.
        for (uint32_t& p : frame) p = s = s * 1664525u + 1013904223u;  // byte 3 too
        GuardedFrame display(c.width, c.height, c.pitch, 0x5A5A5A5Au);

        CopyFrameToDisplay(display.pixels(), c.pitch, frame.data(), c.width, c.height, c.swap);

        // Mismatches are counted, so a broken copy gives one failure per case instead of one per
        // pixel.
        int wrong = 0;
        for (int32_t y = 0; y < c.height; y++)
            for (int32_t x = 0; x < c.width; x++) {
                const uint32_t p = frame[size_t(y) * c.width + x];
                wrong += display.at(x, y) != (c.swap ? Swapped(p) : p);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(display.paddingIs(0x5A5A5A5Au));
        EXPECT_TRUE(display.guardsIntact());
    }
}

TEST(CopyFrameToDisplay, SwapTradesOnlyRedAndBlue) {
    uint32_t frame[3] = {0x00FF0000u, 0x000000FFu, 0xAB123456u};
    uint32_t display[3] = {};
    CopyFrameToDisplay(display, 3, frame, 3, 1, true);
    EXPECT_EQ(display[0], 0x000000FFu);
    EXPECT_EQ(display[1], 0x00FF0000u);
    EXPECT_EQ(display[2], 0xAB563412u);
}

TEST(CopyFrameToDisplay, NothingHappensWithoutMemoryOrPixels) {
    GuardedFrame display(4, 2, 4, 7);
    uint32_t frame[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CopyFrameToDisplay(nullptr, 4, frame, 4, 2, false);
    CopyFrameToDisplay(display.pixels(), 4, nullptr, 4, 2, false);
    CopyFrameToDisplay(display.pixels(), 4, frame, 0, 2, false);
    // A negative height must count as empty; converted to an unsigned size it would become a huge
    // row count.
    CopyFrameToDisplay(display.pixels(), 4, frame, 4, -1, false);
    EXPECT_EQ(display.at(0, 0), 7u);
    EXPECT_TRUE(display.guardsIntact());
}

}  // namespace
