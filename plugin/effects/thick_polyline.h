// A thick polyline of mostly short lines, as a scope draws it, written once
// for the SSE2 and the AVX2 file: each short line whose groups lie on the
// frame has its pixels looked up, moved to its first end point and listed,
// with no branch per step or per kind of line; the listed pixels then take
// the colour in one loop per kind (the adds saturate, so their order does
// not matter). Longer or clipped lines take the walk. A file's Listing
// says how it stores one line's table slots.
// Everything here is in a nameless namespace, so neither file's copy can
// stand in for the other's at link time (the standard library's templates
// too are left out, for the same reason).
#pragma once
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "effects/pixel_ops.h"
#include "effects/short_segments.h"
#include "effects/sse2_pixels.h"
#include "render/frame_view.h"

// The plain walk of the SSE2 path, for what the list does not take: the
// line from q[0], q[1] to q[2], q[3], and a whole polyline.
void WalkThickSegmentSse2(FrameView frame, const int32_t* q, uint32_t colour);
void WalkThickPolylineSse2(FrameView frame, const int32_t* points, int32_t count, uint32_t colour);

namespace {

enum {
    PLANNED_LINES = 64,  // lines looked up at a time
    LISTED_ITEMS = 1024  // offsets listed before they are added
};

// Per line of a stretch of a polyline: its entry in the short-line table,
// or -1 where the walk takes it, and its first end point's offset in the
// frame (only of use with an entry).
struct Plan {
    int32_t entry[PLANNED_LINES];
    int32_t at[PLANNED_LINES];
};

// Looked up apart from the listing, in a loop of its own with nothing else
// to hold in registers (32-bit code has few).
inline void PlanLines(const int32_t* q, int32_t lines, uint32_t pitch, uint32_t xLimit, uint32_t yLimit,
                      Plan& plan) {
    // Where a thick line's groups fit: x in 0..width-2, y in 0..height-2.
    auto fits = [&](int32_t x, int32_t y) { return (uint32_t(x) < xLimit) & (uint32_t(y) < yLimit); };
    for (int32_t j = 0; j < lines; ++j, q += 2) {
        const int32_t x1 = q[0], y1 = q[1], x2 = q[2], y2 = q[3];
        const uint32_t ix = uint32_t(x2) - uint32_t(x1) + SHORT_SEGMENT_REACH;
        const uint32_t iy = uint32_t(y2) - uint32_t(y1) + SHORT_SEGMENT_REACH;
        const bool shortLine = fits(x1, y1) & fits(x2, y2) & (ix < SHORT_SEGMENT_SPAN) & (iy < SHORT_SEGMENT_SPAN);
        plan.entry[j] = shortLine ? int32_t(ix * SHORT_SEGMENT_SPAN + iy) : -1;
        // Wraps for a line off the frame, whose offset is never used.
        plan.at[j] = int32_t(uint32_t(y1) * pitch + uint32_t(x1));
    }
}

// The offsets listed so far: pairs from the start of `at` up to `pair`,
// single pixels from `single` down to its end, so that one compare tells
// when either might run into the other.
struct Listed {
    int32_t at[LISTED_ITEMS];
    int32_t* pair;
    int32_t* single;
    void clear() {
        pair = at;
        single = at + LISTED_ITEMS;
    }
};

inline void AddListed(uint32_t* pixels, Listed& listed, uint32_t colour) {
    const Sse2Pixels::Pair colours = Sse2Pixels::PairOf(colour);
    for (const int32_t* at = listed.at; at != listed.pair; ++at) {
        uint32_t* p = pixels + *at;
        Sse2Pixels::WritePairSum(p, Sse2Pixels::ReadPair(p), colours);
    }
    for (const int32_t* at = listed.single; at != listed.at + LISTED_ITEMS; ++at)
        Sse2Pixels::Add(pixels + *at, colour);
    listed.clear();
}

template <class Listing>
void ListThickPolyline(FrameView frame, const int32_t* points, int32_t count, uint32_t colour) {
    const int32_t width = frame.width, height = frame.height;
    if (!frame.pixels || !points || width <= 0 || height <= 0) return;
    const ptrdiff_t pitch = frame.pitch;
    // Listed pixels are 32-bit offsets, and the pitch is a 16-bit weight.
    if (RowsAlias(pitch) || pitch < width || pitch > 32767 || int64_t(pitch) * height > INT32_MAX) {
        WalkThickPolylineSse2(frame, points, count, colour);
        return;
    }
    const ShortSegments& table = ShortSegmentTable();
    // (x, y) pairs times (1, pitch): each item's offset from the end point.
    const typename Listing::Weights weights = Listing::WeightsOf(int32_t(pitch));
    Plan plan;
    Listed listed;
    listed.clear();
    int32_t* pair = listed.pair;
    int32_t* single = listed.single;
    // Lines walked so far, and where the walk takes over all the rest.
    int32_t walked = 0, rest = count;
    for (int32_t i0 = 0; i0 + 1 < count && rest == count; i0 += PLANNED_LINES) {
        const int32_t lines = count - 1 - i0 < PLANNED_LINES ? count - 1 - i0 : int32_t(PLANNED_LINES);
        PlanLines(points + 2 * i0, lines, uint32_t(pitch), uint32_t(width - 1), uint32_t(height - 1), plan);
        for (int32_t j = 0; j < lines; ++j) {
            const int32_t entry = plan.entry[j];
            if (entry < 0) {
                WalkThickSegmentSse2(frame, points + 2 * (i0 + j), colour);
                // Three lines in four long or clipped (a big frame): looking
                // each one up first only costs, so the plain walk takes the rest.
                if (++walked > 16 && 4 * walked > 3 * (i0 + j)) {
                    rest = i0 + j + 1;
                    break;
                }
                continue;
            }
            const uint32_t pairItems = table.pairs[entry], singleItems = table.singles[entry];
            // Every slot, used or not: a branch on the count costs more
            // than the stores it saves.
            Listing::List(pairItems ? pair : single - SHORT_SEGMENT_ITEMS, table.offsets[entry], plan.at[j], weights);
            pair += pairItems;
            single -= singleItems;
            if (single - pair < SHORT_SEGMENT_ITEMS) {
                listed.pair = pair;
                listed.single = single;
                AddListed(frame.pixels, listed, colour);
                pair = listed.pair;
                single = listed.single;
            }
        }
    }
    listed.pair = pair;
    listed.single = single;
    AddListed(frame.pixels, listed, colour);
    if (rest < count) WalkThickPolylineSse2(frame, points + 2 * rest, count - rest, colour);
}

}  // namespace
