// Scan-line triangle fill with 16.16 fixed-point edges. The edges are kept
// in 64 bits: with 32 bits a corner beyond +-32767, or two corners more than
// 32767 apart, would overflow the slope and the span rounding. For corners
// where 32 bits suffice the results are the same.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "effects/pixel_runs.h"
#include "effects/primitives.h"

namespace {

void SwapCorners(int32_t* c, int i, int j) {
    std::swap(c[2 * i], c[2 * j]);
    std::swap(c[2 * i + 1], c[2 * j + 1]);
}

int64_t Slope(int64_t xFrom, int64_t yFrom, int64_t xTo, int64_t yTo) {
    return yTo > yFrom ? (xTo - xFrom) * 65536 / (yTo - yFrom) : 0;
}

}  // namespace

void FillTriangle(FrameView frame, int32_t* corners, uint32_t colour) {
    if (!corners) return;
    for (int pass = 0; pass < 2; ++pass) {
        if (corners[1] > corners[3]) SwapCorners(corners, 0, 1);
        if (corners[5] < corners[3]) SwapCorners(corners, 1, 2);
    }
    const int32_t width = frame.width, height = frame.height;
    const ptrdiff_t pitch = frame.pitch;
    if (!frame.pixels || width <= 0 || height <= 0) return;

    const int64_t x0 = corners[0], y0 = corners[1];
    const int64_t x1 = corners[2], y1 = corners[3];
    const int64_t x2 = corners[4], y2 = corners[5];
    const int64_t yEnd = std::min<int64_t>(height, y2);  // the bottom corner's row is never drawn
    int64_t y = std::max<int64_t>(y0, 0);
    if (y >= yEnd) return;

    // Rows above the frame are stepped over in one go: n steps of a slope
    // add n times the slope, and n never exceeds the edge's own height.
    const int64_t slopeB = Slope(x0, y0, x2, y2);
    int64_t edgeB = x0 * 65536 + (y - y0) * slopeB;
    int64_t slopeA, edgeA;
    if (y < y1) {
        slopeA = Slope(x0, y0, x1, y1);
        edgeA = x0 * 65536 + (y - y0) * slopeA;
    } else {
        slopeA = Slope(x1, y1, x2, y2);
        edgeA = x1 * 65536 + (y - y1) * slopeA;
    }

    const AddRunFunction addSpan = AddRunFor(ActiveSimdPath());
    uint32_t* row = frame.pixels + ptrdiff_t(y) * pitch;
    for (; y < yEnd; ++y, row += pitch) {
        if (y == y1 && y > y0) {
            // y1 == y2 cannot reach here: the loop stops before y2.
            slopeA = Slope(x1, y1, x2, y2);
            edgeA = x1 * 65536;
        }
        const int64_t lo = std::min(edgeA, edgeB);
        const int64_t hi = std::max(edgeA, edgeB);
        const int64_t left = std::max<int64_t>((lo - 32768) >> 16, 0);
        const int64_t right = std::min<int64_t>((hi + 32768) >> 16, width);
        if (left < right) addSpan(row + left, ptrdiff_t(right - left), 1, colour);
        edgeA += slopeA;
        edgeB += slopeB;
    }
}
