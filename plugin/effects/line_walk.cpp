// DrawLine, DrawThickLine and DrawGradientLine: one Bresenham walk, three
// pixel groups. The walk runs in 64 bits so end points anywhere in the
// 32-bit range neither overflow nor make it walk for ages off the frame.
#include <algorithm>
#include <cstddef>

#include "effects/gradient_steps.h"
#include "effects/pixel_ops.h"
#include "effects/pixel_runs.h"
#include "effects/primitives.h"

namespace {

enum LineKind { LINE_PLAIN, LINE_THICK, LINE_GRADIENT };

// How far a group reaches across the walk, on either side of its position.
template <LineKind K>
struct Reach {
    static constexpr int before = K == LINE_GRADIENT ? -1 : 0;
    static constexpr int after = K == LINE_PLAIN ? 0 : 1;
};

struct Pen {
    uint32_t* frame;
    ptrdiff_t pitch;
    uint32_t colour;
    const uint8_t* table;  // gradient only
    float t;
    float step;
};

// across: distance in pixels from the group's centre to a side pixel.
template <LineKind K>
inline void DrawGroup(const Pen& pen, uint32_t* p, ptrdiff_t across) {
    if constexpr (K == LINE_PLAIN) {
        *p = SaturatingAdd(*p, pen.colour);
    } else if constexpr (K == LINE_THICK) {
        p[0] = SaturatingAdd(p[0], pen.colour);
        p[across] = SaturatingAdd(p[across], pen.colour);
    } else {
        const int v = pen.table[GradientEntry(pen.t)];
        p[0] = SaturatingAdd(p[0], ScaledColour(pen.colour, v));
        const uint32_t side = ScaledColour(pen.colour, v - 16);
        p[-across] = SaturatingAdd(p[-across], side);
        p[across] = SaturatingAdd(p[across], side);
    }
}

template <LineKind K>
void WalkVertical(Pen& pen, int32_t x, int32_t y1, int32_t y2, int32_t width, int32_t height) {
    // A thick line is one pixel wide when it runs straight down.
    constexpr LineKind G = K == LINE_THICK ? LINE_PLAIN : K;
    const int32_t ylo = std::max(std::min(y1, y2), 0);
    const int32_t yhi = std::min(std::max(y1, y2), height - 1);
    if (ylo >= yhi) return;
    if (int64_t(x) + Reach<G>::before < 0 || int64_t(x) + Reach<G>::after >= width) return;
    uint32_t* p = pen.frame + ptrdiff_t(ylo) * pen.pitch + x;
    if constexpr (K != LINE_GRADIENT) {
        // One colour all the way down: a run.
        AddRunFor(ActiveSimdPath())(p, yhi - ylo, pen.pitch, pen.colour);
    } else {
        const int64_t length = y2 > y1 ? int64_t(y2) - y1 : int64_t(y1) - y2;
        pen.step = static_cast<float>(62.0 / static_cast<double>(length));
        pen.t = 0.0f;
        if (y2 < y1) {
            pen.t = 62.0f;
            pen.step = -pen.step;
        }
        for (int32_t y = ylo; y < yhi; ++y, p += pen.pitch) {
            DrawGroup<G>(pen, p, 1);
            pen.t += pen.step;
        }
    }
}

// The shallow and the steep walk. a is the coordinate that advances by one
// per position (x when shallow, y when steep), b the one that sometimes
// steps; the walk goes from (as, bs) to (ae, be) with as < ae.
template <LineKind K>
void WalkMajor(Pen& pen, bool steep, bool swapped, int64_t as, int64_t bs, int64_t ae, int64_t be,
               int32_t majorLimit, int32_t minorLimit) {
    constexpr int before = Reach<K>::before;
    constexpr int after = Reach<K>::after;
    const int64_t da = ae - as;
    const int64_t db = be > bs ? be - bs : bs - be;
    const int64_t s = be > bs ? 1 : -1;
    const ptrdiff_t majorStep = steep ? pen.pitch : 1;
    const ptrdiff_t minorStep = steep ? 1 : pen.pitch;
    // The group fits across when b - bLow < bCount: one unsigned compare.
    const int64_t bLow = -before;
    const uint64_t bCount = uint64_t(std::max<int64_t>(int64_t(minorLimit) - (after - before), 0));
    auto fitsAcross = [&](int64_t b) { return uint64_t(b - bLow) < bCount; };
    auto at = [&](int64_t a, int64_t b) { return ptrdiff_t(a) * majorStep + ptrdiff_t(b) * minorStep; };

    if constexpr (K == LINE_GRADIENT) {
        pen.step = static_cast<float>(62.0 / static_cast<double>(da));
        pen.t = 0.0f;
        if (swapped) {
            pen.t = 62.0f;
            pen.step = -pen.step;
        }
    }

    int64_t a = as, b = bs;
    int64_t d = 2 * db - da;
    // Thick and gradient lines leave out their first position when the walk
    // starts at the second end point.
    if (a >= 0 && a < majorLimit && fitsAcross(b) && (K == LINE_PLAIN || !swapped)) {
        DrawGroup<K>(pen, pen.frame + at(a, b), minorStep);
        if constexpr (K == LINE_GRADIENT) pen.t += pen.step;
    }

    const int64_t aend = std::min<int64_t>(ae, majorLimit - 1);
    if (aend < 0 || a >= aend) return;

    if (a + 1 < 0) {
        // Jump to the last position before the frame: after k steps the
        // minor coordinate has stepped floor((2 db k + da) / (2 da)) times.
        const uint64_t k = uint64_t(-1 - a);
        const uint64_t n = 2 * uint64_t(db) * k + uint64_t(da);
        const uint64_t twiceDa = 2 * uint64_t(da);
        a = -1;
        b = bs + s * int64_t(n / twiceDa);
        d = int64_t(n % twiceDa) + 2 * db - 2 * da;
        // Positions above the frame do not move t in a steep walk.
        if constexpr (K == LINE_GRADIENT) {
            if (!steep) pen.t = AdvanceGradient(pen.t, pen.step, k);
        }
    }

    // From here on a runs within 0..aend, inside the frame: only b is checked.
    const ptrdiff_t minorMove = s > 0 ? minorStep : -minorStep;
    ptrdiff_t offset = at(a, b);
    while (a < aend) {
        ++a;
        offset += majorStep;
        if (d >= 0) {
            b += s;
            offset += minorMove;
            d += 2 * db - 2 * da;
        } else {
            d += 2 * db;
        }
        if (fitsAcross(b)) DrawGroup<K>(pen, pen.frame + offset, minorStep);
        if constexpr (K == LINE_GRADIENT) {
            if (!steep || a >= 0) pen.t += pen.step;
        }
        // b moves one way only: once the group is past the frame it stays so.
        if (s > 0 ? b + after >= minorLimit : b + before < 0) break;
    }
}

template <LineKind K>
void Walk(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
          const uint8_t* table) {
    const int32_t width = frame.width, height = frame.height;
    if (!frame.pixels || width <= 0 || height <= 0) return;
    Pen pen{frame.pixels, frame.pitch, colour, table, 0.0f, 0.0f};
    if (x1 == x2) {
        WalkVertical<K>(pen, x1, y1, y2, width, height);
        return;
    }
    const int64_t adx = x2 > x1 ? int64_t(x2) - x1 : int64_t(x1) - x2;
    const int64_t ady = y2 > y1 ? int64_t(y2) - y1 : int64_t(y1) - y2;
    if (adx >= ady) {
        const bool swapped = x2 < x1;
        if (swapped) WalkMajor<K>(pen, false, true, x2, y2, x1, y1, width, height);
        else WalkMajor<K>(pen, false, false, x1, y1, x2, y2, width, height);
    } else {
        const bool swapped = y2 < y1;
        if (swapped) WalkMajor<K>(pen, true, true, y2, x2, y1, x1, height, width);
        else WalkMajor<K>(pen, true, false, y1, x1, y2, x2, height, width);
    }
}

}  // namespace

void DrawLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    Walk<LINE_PLAIN>(frame, x1, y1, x2, y2, colour, nullptr);
}

void DrawThickLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   uint32_t colour) {
    Walk<LINE_THICK>(frame, x1, y1, x2, y2, colour, nullptr);
}

void DrawGradientLine(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      uint32_t colour, const uint8_t* intensityTable) {
    if (!intensityTable) return;
    Walk<LINE_GRADIENT>(frame, x1, y1, x2, y2, colour, intensityTable);
}
