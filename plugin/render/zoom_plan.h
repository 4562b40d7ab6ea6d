// Where the zoom reads from, worked out once per frame size: every
// destination column's source column moves on by 0 or 1 per column, so a
// row is a few runs of straight copies, each starting one column further
// back than the run before it.
#pragma once
#include <cstdint>

#include "render/post_process.h"

// Beyond this size the 12-bit fixed-point positions would overflow 32 bits.
enum { ZOOM_MAX_SIDE = 1 << 19 };

struct ZoomRun {
    int32_t x;       // first destination column
    int32_t source;  // its source column
    int32_t length;
};

struct ZoomPlan {
    int32_t width, height;
    // Rows from here down read a row above them; the rows before it read
    // themselves or a row below.
    int32_t firstRowReadingAbove;
    int32_t runCount;
    ZoomRun* runs;  // in the same block, after the plan
};

// Null for a size with no pixels, beyond ZOOM_MAX_SIDE, or when memory is short.
ZoomPlan* MakeZoomPlan(int32_t width, int32_t height);
void FreeZoomPlan(ZoomPlan* plan);
bool ZoomPlanFits(const ZoomPlan* plan, int32_t width, int32_t height);

// The source row and column of destination row y / column x, nearest with
// halves upward.
inline int32_t ZoomSourceRow(int32_t y, int32_t height) {
    return (98 * height + y * FeedbackStep + 2048) >> 12;
}
inline int32_t ZoomSourceColumn(int32_t x, int32_t width) {
    return ((width * 4096 / 21) / 2 + x * FeedbackStep + 2048) >> 12;
}
