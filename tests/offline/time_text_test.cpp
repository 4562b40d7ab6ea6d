#include <gtest/gtest.h>

#include <vector>

#include "effects/time_display.h"
#include "time_text.h"

namespace {

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    int count = 0;
};

// Where the text landed: the pixels that hold the text colour.
Box TextBox(const std::vector<uint32_t>& pixels, int pitch, int w, int h, uint32_t colour) {
    Box b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels[y * pitch + x] == colour) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

TEST(TimeText, PlacedAsThePluginPlacesIt) {
    const int w = 262, h = 95, pitch = 264;
    const int32_t colour = 0x00FF8040;    // 0x00BBGGRR
    const uint32_t pixel = 0x004080FF;     // full strength, no ColorShift
    char text[TIME_TEXT_SIZE];
    FormatTimeText(83456, text);
    const int textWidth = TimeTextWidth(text);
    ASSERT_GT(textWidth, 0);
    for (int32_t mode : {0, 1, 2, 4, 5, 6, 8, 9, 10, 0xF}) {
        std::vector<uint32_t> pixels(pitch * h, 0x00010203);
        DrawTimeText(FrameView{pixels.data(), pitch, w, h}, mode, colour, 83456);
        const Box b = TextBox(pixels, pitch, w, h, pixel);
        ASSERT_GT(b.count, 0) << mode;
        const TimeTextRect r = TimeDisplayRect(mode, w, h, TIME_FONT_HEIGHT);
        // The glyphs lie within the text's first TIME_FONT_HEIGHT rows.
        EXPECT_GE(b.top, r.top) << mode;
        EXPECT_LT(b.bottom, r.top + TIME_FONT_HEIGHT) << mode;
        int expectLeft = 0;
        switch (TimeDisplayAlign(mode)) {
        case TIME_ALIGN_LEFT: expectLeft = 0; break;
        case TIME_ALIGN_CENTER: expectLeft = (w - textWidth) / 2; break;
        case TIME_ALIGN_RIGHT: expectLeft = w - textWidth; break;
        }
        // Glyph ink starts at most a column into its cell.
        EXPECT_GE(b.left, expectLeft) << mode;
        EXPECT_LE(b.left, expectLeft + 1) << mode;
        EXPECT_LT(b.right, expectLeft + textWidth) << mode;
        // Pixels off the glyphs are left as they were, padding included.
        for (int y = 0; y < h; ++y)
            for (int x = w; x < pitch; ++x) EXPECT_EQ(pixels[y * pitch + x], 0x00010203u);
    }
}

TEST(TimeText, TinyFramesClipWithoutStrayWrites) {
    // A guard word around the frame catches any write outside it.
    for (auto size : {std::pair<int, int>{1, 1}, {5, 3}, {81, 24}, {20, 16}, {300, 10}}) {
        const int w = size.first, h = size.second, pitch = (w + 3) & ~3;
        std::vector<uint32_t> buffer(pitch * h + 2 * pitch, 0xDEADBEEF);
        uint32_t* frame = buffer.data() + pitch;
        for (int i = 0; i < pitch * h; ++i) frame[i] = 0;
        for (int32_t mode : {0, 5, 10}) {
            DrawTimeText(FrameView{frame, pitch, w, h}, mode, 0xFFFFFF, -123456789);
            DrawTimeText(FrameView{frame, pitch, w, h}, mode, 0xFFFFFF, 2147483647);
        }
        for (int i = 0; i < pitch; ++i) {
            EXPECT_EQ(buffer[i], 0xDEADBEEFu) << w << "x" << h;
            EXPECT_EQ(buffer[pitch * (h + 1) + i], 0xDEADBEEFu) << w << "x" << h;
        }
        for (int y = 0; y < h; ++y)
            for (int x = w; x < pitch; ++x) EXPECT_EQ(frame[y * pitch + x], 0u) << w << "x" << h;
    }
}

TEST(TimeText, EveryCharacterOfTheFormatHasAGlyph) {
    // Minus signs appear for negative positions, so they need a glyph too.
    EXPECT_GT(TimeTextWidth("-"), 0);
    EXPECT_EQ(TimeTextWidth("00:00.00"), 6 * TimeTextWidth("0") + TimeTextWidth(":") +
                                             TimeTextWidth("."));
    for (char c = '0'; c <= '9'; ++c) {
        const char s[2] = {c, 0};
        EXPECT_GT(TimeTextWidth(s), 0) << c;
    }
}

}  // namespace
