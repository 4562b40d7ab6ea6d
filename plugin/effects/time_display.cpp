#include "effects/time_display.h"

#include <cstdio>

void FormatTimeText(int32_t ms, char (&text)[TIME_TEXT_SIZE]) {
    // C++ division truncates toward zero, so a negative position prints
    // with minus signs in its fields; the buffer holds even INT32_MIN.
    const int32_t seconds = ms / 1000;
    std::snprintf(text, sizeof text, "%02d:%02d.%02d", static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60), static_cast<int>(ms % 1000 / 10));
}

TimeTextRect TimeDisplayRect(int32_t timeDispMode, int32_t frameWidth, int32_t frameHeight,
                             int32_t textHeight) {
    TimeTextRect rect{0, 0, frameWidth, frameHeight};
    switch (timeDispMode & 3) {
    case 2:  // Bottom
        rect.top = frameHeight - textHeight;
        break;
    case 1:  // Middle
        rect.top = frameHeight / 2 - textHeight / 2;
        rect.bottom = rect.top + textHeight;
        break;
    default:  // Top, and 3, which no menu command sets
        rect.bottom = textHeight;
        break;
    }
    return rect;
}

TimeTextAlign TimeDisplayAlign(int32_t timeDispMode) {
    switch (timeDispMode & 0xC) {
    case 4: return TIME_ALIGN_CENTER;
    case 8: return TIME_ALIGN_RIGHT;
    default: return TIME_ALIGN_LEFT;  // 0, and 0xC, which no menu command sets
    }
}
