/*
 * Fills the whole screen buffer row by row. The place is first cut to the screen; rows outside it
 * are blacked whole, the others get black margins around the frame's pixels. One counter walks the
 * frame's rows and another its columns, both in integers, so no rounding error builds up.
 */
#include "frame_placing.h"

#include <algorithm>
#include <cstring>

namespace {

// The frame column (or row) that screen offset `at` (0 at the place's
// start) shows, counted without a division per pixel.
struct Stepper {
    int source = 0, remainder = 0, frameSpan = 0, screenSpan = 1;

    // With 3 frame pixels over 8 screen pixels, offset 5 gives 15: source 1, remainder 7. Next
    // then makes the remainder 10, so source 2, remainder 2, the same as 18 / 8.
    Stepper(int at, int frameSpan, int screenSpan) : frameSpan(frameSpan), screenSpan(screenSpan) {
        const int64_t n = int64_t(at) * frameSpan;
        source = int(n / screenSpan);
        remainder = int(n % screenSpan);
    }
    void Next() {
        remainder += frameSpan;
        // A loop, since a shrunk frame can pass several source pixels in one step.
        while (remainder >= screenSpan) {
            remainder -= screenSpan;
            ++source;
        }
    }
};

}  // namespace

void PlaceFrame(const FrameView& frame, const ScreenRect& where, const FrameView& screen) {
    const bool empty = where.width <= 0 || where.height <= 0 || frame.width <= 0 ||
                       frame.height <= 0;
    // The part of the place on the screen.
    const int left = empty ? 0 : std::clamp(where.x, 0, screen.width);
    // Summed in 64 bits, as x plus width may not fit an int.
    const int right = empty ? 0 : std::clamp(int64_t(where.x) + where.width, int64_t(0),
                                             int64_t(screen.width));
    const int top = empty ? 0 : std::clamp(where.y, 0, screen.height);
    const int bottom = empty ? 0 : std::clamp(int64_t(where.y) + where.height, int64_t(0),
                                              int64_t(screen.height));
    const bool oneToOne = where.width == frame.width && where.height == frame.height;
    const size_t width = size_t(screen.width);
    // Skips the rows cut off above the screen: y = -10 starts at offset 10. The minimum of 1
    // avoids dividing by zero for an empty place.
    Stepper row(top - where.y, frame.height, std::max(where.height, 1));
    for (int y = 0; y < screen.height; ++y) {
        uint32_t* out = screen.pixels + size_t(y) * screen.pitch;
        if (y < top || y >= bottom || left >= right) {
            std::memset(out, 0, width * 4);
            continue;
        }
        std::memset(out, 0, size_t(left) * 4);
        std::memset(out + right, 0, size_t(screen.width - right) * 4);
        const uint32_t* in = frame.pixels + size_t(row.source) * frame.pitch;
        if (oneToOne) {
            std::memcpy(out + left, in + (left - where.x), size_t(right - left) * 4);
        } else {
            Stepper column(left - where.x, frame.width, where.width);
            for (int x = left; x < right; ++x, column.Next()) out[x] = in[column.source];
        }
        row.Next();
    }
}
