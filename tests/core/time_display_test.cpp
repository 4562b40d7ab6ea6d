#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "effects/time_display.h"

TEST(TimeText, MinutesSecondsHundredths) {
    struct Case { int32_t ms; const char* text; } cases[] = {
        {0, "00:00.00"},
        {83456, "01:23.45"},
        {1999, "00:01.99"},
        {3600000, "60:00.00"},  // minutes are not wrapped into hours
        {6000000, "100:00.00"},
        {-1, "00:00.00"},
        {-61010, "-1:-1.-1"},  // the width of two counts the minus sign
        {INT32_MAX, "35791:23.64"},
        {INT32_MIN, "-35791:-23.-64"},
    };
    for (const Case& c : cases) {
        char text[TIME_TEXT_SIZE];
        std::memset(text, 'x', sizeof text);
        FormatTimeText(c.ms, text);
        EXPECT_STREQ(text, c.text) << c.ms;
    }
}

TEST(TimeText, RectangleFollowsTheVerticalPlacement) {
    struct Case { int32_t mode, height, textHeight; TimeTextRect rect; } cases[] = {
        {5, 95, 16, {0, 39, 262, 55}},   // Middle
        {6, 95, 16, {0, 79, 262, 95}},   // Bottom
        {4, 95, 16, {0, 0, 262, 16}},    // Top
        {3, 95, 16, {0, 0, 262, 16}},    // 3, which no menu sets, is Top
        {1, 95, 15, {0, 40, 262, 55}},   // both halves truncated: 47 - 7
        {0xF, 95, 16, {0, 0, 262, 16}},
        {2, 10, 16, {0, -6, 262, 10}},   // text taller than the frame
    };
    for (const Case& c : cases) {
        const TimeTextRect r = TimeDisplayRect(c.mode, 262, c.height, c.textHeight);
        EXPECT_EQ(r.left, c.rect.left) << c.mode;
        EXPECT_EQ(r.top, c.rect.top) << c.mode;
        EXPECT_EQ(r.right, c.rect.right) << c.mode;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.mode;
    }
}

TEST(TimeText, AlignmentFromBitsTwoAndThree) {
    EXPECT_EQ(TimeDisplayAlign(5), TIME_ALIGN_CENTER);
    EXPECT_EQ(TimeDisplayAlign(8), TIME_ALIGN_RIGHT);
    EXPECT_EQ(TimeDisplayAlign(1), TIME_ALIGN_LEFT);
    EXPECT_EQ(TimeDisplayAlign(0xF), TIME_ALIGN_LEFT);  // 0xC, which no menu sets
    EXPECT_EQ(TimeDisplayAlign(0x106), TIME_ALIGN_CENTER);  // higher bits do not matter
}
