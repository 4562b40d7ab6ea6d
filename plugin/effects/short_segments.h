// The pixels of every short thick line, worked out once: a thick line
// whose groups all lie on the frame covers the same pixels relative to its
// first end point wherever it is drawn, so a polyline of many short lines
// can look them up instead of walking each one.
#pragma once
#include <cstdint>

enum {
    SHORT_SEGMENT_REACH = 7,  // the longest |dx| and |dy| in the table
    SHORT_SEGMENT_SPAN = 2 * SHORT_SEGMENT_REACH + 1,
    SHORT_SEGMENT_ENTRIES = SHORT_SEGMENT_SPAN * SHORT_SEGMENT_SPAN,
    SHORT_SEGMENT_ITEMS = 16  // the most pixels or pairs such a line covers
};

// A line's pixels come as single pixels, or, where they all pair up side by
// side in rows (a steep line's groups do), as pairs, which take their
// colour in one step.
struct ShortSegments {
    // Per (dx, dy), at (dx + REACH) * SPAN + dy + REACH: how many pairs or
    // how many single pixels (the other count is zero), and each item's
    // (x, y) from the first end point as two 16-bit words, x first (of a
    // pair, its left pixel); unused items are zero. Pairs fill the first
    // slots and single pixels the last, as a list of them grows down.
    uint8_t pairs[SHORT_SEGMENT_ENTRIES];
    uint8_t singles[SHORT_SEGMENT_ENTRIES];
    alignas(32) int16_t offsets[SHORT_SEGMENT_ENTRIES][2 * SHORT_SEGMENT_ITEMS];
};

// Made on first use, by drawing each line with the plain DrawThickLine.
const ShortSegments& ShortSegmentTable();
