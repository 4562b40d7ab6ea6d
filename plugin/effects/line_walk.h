// The Bresenham walk behind DrawLine, DrawThickLine and DrawGradientLine,
// written once for every instruction-set path: Px says how one pixel and a
// run of pixels take their colour, and each path's file instantiates it.
// The walk runs in 64 bits where an end point lies beyond +-2^28, so end
// points anywhere in the 32-bit range neither overflow nor make it walk
// for ages off the frame, and in 32 bits otherwise (the same steps, and
// the cheaper ones in 32-bit code).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "effects/gradient_steps.h"
#include "effects/line_paths.h"
#include "effects/pixel_ops.h"
#include "render/frame_view.h"

namespace line_walk {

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
template <class Px, LineKind K>
inline void DrawGroup(const Pen& pen, uint32_t* p, ptrdiff_t across) {
    if constexpr (K == LINE_PLAIN) {
        Px::Add(p, pen.colour);
    } else if constexpr (K == LINE_THICK) {
        Px::Add(p, pen.colour);
        Px::Add(p + across, pen.colour);
    } else {
        const int v = pen.table[GradientEntry(pen.t)];
        Px::Add(p, ScaledColour(pen.colour, v));
        const uint32_t side = ScaledColour(pen.colour, v - 16);
        Px::Add(p - across, side);
        Px::Add(p + across, side);
    }
}

template <class Px, LineKind K>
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
        Px::Run(p, yhi - ylo, pen.pitch, pen.colour);
    } else {
        const int64_t length = y2 > y1 ? int64_t(y2) - y1 : int64_t(y1) - y2;
        pen.step = static_cast<float>(62.0 / static_cast<double>(length));
        pen.t = 0.0f;
        if (y2 < y1) {
            pen.t = 62.0f;
            pen.step = -pen.step;
        }
        for (int32_t y = ylo; y < yhi; ++y, p += pen.pitch) {
            DrawGroup<Px, G>(pen, p, 1);
            pen.t += pen.step;
        }
    }
}

// The shallow and the steep walk. a is the coordinate that advances by one
// per position (x when shallow, y when steep), b the one that sometimes
// steps; the walk goes from (as, bs) to (ae, be) with as < ae. Int holds
// twice any coordinate difference of the line.
template <class Px, LineKind K, typename Int>
void WalkMajor(Pen& pen, bool steep, bool swapped, Int as, Int bs, Int ae, Int be,
               int32_t majorLimit, int32_t minorLimit) {
    using UInt = std::make_unsigned_t<Int>;
    constexpr int before = Reach<K>::before;
    constexpr int after = Reach<K>::after;
    const Int da = ae - as;
    const Int db = be > bs ? be - bs : bs - be;
    const Int s = be > bs ? 1 : -1;
    const ptrdiff_t majorStep = steep ? pen.pitch : 1;
    const ptrdiff_t minorStep = steep ? 1 : pen.pitch;
    // The group fits across when b - bLow < bCount: one unsigned compare.
    const Int bLow = -before;
    const UInt bCount = UInt(std::max<Int>(Int(minorLimit) - (after - before), 0));
    auto fitsAcross = [&](Int b) { return UInt(b - bLow) < bCount; };
    // Offsets of positions off the frame may wrap; only those on it are used.
    auto at = [&](Int a, Int b) { return size_t(a) * size_t(majorStep) + size_t(b) * size_t(minorStep); };

    if constexpr (K == LINE_GRADIENT) {
        pen.step = static_cast<float>(62.0 / static_cast<double>(da));
        pen.t = 0.0f;
        if (swapped) {
            pen.t = 62.0f;
            pen.step = -pen.step;
        }
    }

    Int a = as, b = bs;
    Int d = 2 * db - da;
    // Thick and gradient lines leave out their first position when the walk
    // starts at the second end point.
    if (a >= 0 && a < majorLimit && fitsAcross(b) && (K == LINE_PLAIN || !swapped)) {
        DrawGroup<Px, K>(pen, pen.frame + ptrdiff_t(at(a, b)), minorStep);
        if constexpr (K == LINE_GRADIENT) pen.t += pen.step;
    }

    const Int aend = std::min<Int>(ae, Int(majorLimit - 1));
    if (aend < 0 || a >= aend) return;

    if (a + 1 < 0) {
        // Jump to the last position before the frame: after k steps the
        // minor coordinate has stepped floor((2 db k + da) / (2 da)) times.
        const uint64_t k = uint64_t(-1 - int64_t(a));
        const uint64_t n = 2 * uint64_t(db) * k + uint64_t(da);
        const uint64_t twiceDa = 2 * uint64_t(da);
        a = -1;
        b = Int(bs + int64_t(s) * int64_t(n / twiceDa));
        d = Int(int64_t(n % twiceDa) + 2 * int64_t(db) - 2 * int64_t(da));
        // Positions above the frame do not move t in a steep walk.
        if constexpr (K == LINE_GRADIENT) {
            if (!steep) pen.t = AdvanceGradient(pen.t, pen.step, k);
        }
    }

    // From here on a runs within 0..aend, inside the frame: only b is checked.
    const size_t minorMove = s > 0 ? size_t(minorStep) : size_t(0) - size_t(minorStep);
    size_t offset = at(a, b);
    const Int up = 2 * db - 2 * da, flat = 2 * db;
    while (a < aend) {
        ++a;
        offset += size_t(majorStep);
        if (d >= 0) {
            b += s;
            offset += minorMove;
            d += up;
        } else {
            d += flat;
        }
        if (fitsAcross(b)) DrawGroup<Px, K>(pen, pen.frame + ptrdiff_t(offset), minorStep);
        if constexpr (K == LINE_GRADIENT) {
            if (!steep || a >= 0) pen.t += pen.step;
        }
        // b moves one way only: once the group is past the frame it stays so.
        if (s > 0 ? b + after >= minorLimit : b + before < 0) break;
    }
}

template <class Px, LineKind K, typename Int>
void WalkMajorBoth(Pen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                   int32_t height) {
    const int64_t adx = x2 > x1 ? int64_t(x2) - x1 : int64_t(x1) - x2;
    const int64_t ady = y2 > y1 ? int64_t(y2) - y1 : int64_t(y1) - y2;
    if (adx >= ady) {
        const bool swapped = x2 < x1;
        if (swapped) WalkMajor<Px, K, Int>(pen, false, true, x2, y2, x1, y1, width, height);
        else WalkMajor<Px, K, Int>(pen, false, false, x1, y1, x2, y2, width, height);
    } else {
        const bool swapped = y2 < y1;
        if (swapped) WalkMajor<Px, K, Int>(pen, true, true, y2, x2, y1, x1, height, width);
        else WalkMajor<Px, K, Int>(pen, true, false, y1, x1, y2, x2, height, width);
    }
}

inline bool Near(int32_t v) { return v >= -(1 << 28) && v <= (1 << 28); }

template <class Px, LineKind K>
void Walk(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
          const uint8_t* table) {
    const int32_t width = frame.width, height = frame.height;
    if (!frame.pixels || width <= 0 || height <= 0) return;
    Pen pen{frame.pixels, frame.pitch, colour, table, 0.0f, 0.0f};
    if (x1 == x2) {
        WalkVertical<Px, K>(pen, x1, y1, y2, width, height);
        return;
    }
    if (Near(x1) && Near(y1) && Near(x2) && Near(y2))
        WalkMajorBoth<Px, K, int32_t>(pen, x1, y1, x2, y2, width, height);
    else
        WalkMajorBoth<Px, K, int64_t>(pen, x1, y1, x2, y2, width, height);
}

// Whether every group of a line ending at (x, y) lies on the frame, for an
// end point of a line whose other end passes this test too.
template <LineKind K>
inline bool GroupsInside(int32_t x, int32_t y, int32_t width, int32_t height) {
    constexpr int32_t lo = -Reach<K>::before, hi = Reach<K>::after;
    return x >= lo && x < width - hi && y >= lo && y < height - hi;
}

// The pixels of one group of a walk on the frame (the second only for a
// thick line), read before the group before it is written back. No two
// consecutive groups of one line share a pixel, so the order is free; and
// a load issued ahead of the store before it never waits on that store,
// which otherwise it may when rows lie a multiple of 4096 bytes apart (the
// processor matches a load with earlier stores by its address's low bits).
// A steep thick line's two pixels sit side by side in one row: Px takes
// them as one pair, one load, one add and one store.
template <class Px, LineKind K, bool Steep>
struct HeldGroup {
    static constexpr bool pair = K == LINE_THICK && Steep;
    uint32_t* p;
    uint32_t first, second;
    typename Px::Pair both;
    void read(uint32_t* at, ptrdiff_t across) {
        p = at;
        if constexpr (pair) {
            both = Px::ReadPair(at);
        } else {
            first = *at;
            if constexpr (K == LINE_THICK) second = at[across];
        }
    }
    void write(uint32_t colour, const typename Px::Pair& colours, ptrdiff_t across) const {
        if constexpr (pair) {
            Px::WritePairSum(p, both, colours);
        } else {
            *p = Px::Sum(first, colour);
            if constexpr (K == LINE_THICK) p[across] = Px::Sum(second, colour);
        }
    }
};

// The walk of WalkMajorBoth for a line that is not vertical and whose end
// points both pass GroupsInside: the same positions, with no clipping and
// nothing but the error term to decide a step. (as, bs) is the end the walk
// starts from, da and db the major and minor distance.
template <class Px, LineKind K, bool Steep>
inline void WalkInsideAxis(const Pen& pen, bool swapped, int32_t as, int32_t bs, int32_t da, int32_t db,
                           bool forward) {
    const ptrdiff_t majorStep = Steep ? pen.pitch : 1;
    const ptrdiff_t minorStep = Steep ? 1 : pen.pitch;
    const ptrdiff_t minorMove = forward ? minorStep : -minorStep;
    const uint32_t colour = pen.colour;
    const typename Px::Pair colours = Px::PairOf(colour);
    uint32_t* p = pen.frame + ptrdiff_t(as) * majorStep + ptrdiff_t(bs) * minorStep;
    HeldGroup<Px, K, Steep> held;
    held.read(p, minorStep);
    // Thick lines leave out their first position when the walk starts at
    // the second end point.
    bool draw = K == LINE_PLAIN || !swapped;
    const int32_t up = 2 * db - 2 * da, flat = 2 * db, back = 2 * da;
    int32_t d = 2 * db - da;
    for (int32_t k = 0; k < da; ++k) {
        if constexpr (Steep) {
            p += majorStep;
            if (d >= 0) {
                p += minorMove;
                d += up;
            } else {
                d += flat;
            }
        } else {
            // A shallow line's steps follow its slope, which a branch
            // predictor guesses badly: masks take them.
            const int32_t stepping = ~(d >> 31);  // all ones when d >= 0
            p += majorStep + (minorMove & ptrdiff_t(stepping));
            d += flat - (back & stepping);
        }
        HeldGroup<Px, K, Steep> next;
        next.read(p, minorStep);
        if (draw) held.write(colour, colours, minorStep);
        draw = true;
        held = next;
    }
    if (draw) held.write(colour, colours, minorStep);
}

template <class Px, LineKind K>
inline void WalkInside(const Pen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    static_assert(K != LINE_GRADIENT, "a gradient line keeps its table position in the full walk");
    const int32_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int32_t ady = y2 > y1 ? y2 - y1 : y1 - y2;
    if (adx < ady) {
        const bool swapped = y2 < y1;
        const int32_t xs = swapped ? x2 : x1, xe = swapped ? x1 : x2;
        WalkInsideAxis<Px, K, true>(pen, swapped, swapped ? y2 : y1, xs, ady, adx, xe > xs);
    } else {
        const bool swapped = x2 < x1;
        const int32_t ys = swapped ? y2 : y1, ye = swapped ? y1 : y2;
        WalkInsideAxis<Px, K, false>(pen, swapped, swapped ? x2 : x1, ys, adx, ady, ye > ys);
    }
}

// One line of a polyline: the short walk when it lies on the frame (and
// rows do not alias: the short walk, with little else to do between a
// store and the next row's load, waits on the store longer than the full
// walk does), the full one otherwise.
template <class Px, LineKind K>
inline void WalkSegment(Pen& pen, bool shortWalk, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t width, int32_t height) {
    if (x1 == x2) {
        WalkVertical<Px, K>(pen, x1, y1, y2, width, height);
    } else if (shortWalk && GroupsInside<K>(x1, y1, width, height) && GroupsInside<K>(x2, y2, width, height)) {
        WalkInside<Px, K>(pen, x1, y1, x2, y2);
    } else if (Near(x1) && Near(y1) && Near(x2) && Near(y2)) {
        WalkMajorBoth<Px, K, int32_t>(pen, x1, y1, x2, y2, width, height);
    } else {
        WalkMajorBoth<Px, K, int64_t>(pen, x1, y1, x2, y2, width, height);
    }
}

// Lines from each point to the next; points holds count (x, y) pairs.
template <class Px, LineKind K>
void WalkPolyline(FrameView frame, const int32_t* points, int32_t count, uint32_t colour) {
    const int32_t width = frame.width, height = frame.height;
    if (!frame.pixels || !points || width <= 0 || height <= 0) return;
    Pen pen{frame.pixels, frame.pitch, colour, nullptr, 0.0f, 0.0f};
    const bool shortWalk = !RowsAlias(frame.pitch);
    for (int32_t i = 0; i + 1 < count; ++i) {
        const int32_t* q = points + 2 * i;
        WalkSegment<Px, K>(pen, shortWalk, q[0], q[1], q[2], q[3], width, height);
    }
}

template <class Px, LineKind K>
void WalkUntabled(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    Walk<Px, K>(frame, x1, y1, x2, y2, colour, nullptr);
}

template <class Px>
void WalkGradient(FrameView frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                  const uint8_t* table) {
    if (table) Walk<Px, LINE_GRADIENT>(frame, x1, y1, x2, y2, colour, table);
}

// The three lines of one path.
template <class Px>
constexpr LinePath MakeLinePath() {
    return LinePath{WalkUntabled<Px, LINE_PLAIN>, WalkUntabled<Px, LINE_THICK>, WalkGradient<Px>,
                    WalkPolyline<Px, LINE_PLAIN>, WalkPolyline<Px, LINE_THICK>};
}

}  // namespace line_walk
