// The portable half of the time display: text and placement.
#pragma once
#include <cstdint>

enum { TIME_TEXT_SIZE = 40 };  // fits "%02d:%02d.%02d" for any 32-bit position

// Formats a playing position in ms as minutes:seconds.hundredths.
void FormatTimeText(int32_t ms, char (&text)[TIME_TEXT_SIZE]);

struct TimeTextRect {
    int32_t left, top, right, bottom;
};

TimeTextRect TimeDisplayRect(int32_t timeDispMode, int32_t frameWidth, int32_t frameHeight,
                             int32_t textHeight);

enum TimeTextAlign { TIME_ALIGN_LEFT, TIME_ALIGN_CENTER, TIME_ALIGN_RIGHT };
TimeTextAlign TimeDisplayAlign(int32_t timeDispMode);
