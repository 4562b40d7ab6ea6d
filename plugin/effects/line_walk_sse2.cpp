// The SSE2 path of the line walk: one pixel takes its colour in a byte-wise
// saturating add of one register, in place of the bit arithmetic.
#include <emmintrin.h>

#include "effects/line_paths.h"
#include "effects/line_walk.h"
#include "effects/pixel_runs.h"
#include "effects/short_segments.h"

namespace {

struct Sse2Pixels {
    static uint32_t Sum(uint32_t pixel, uint32_t colour) {
        const __m128i sum = _mm_adds_epu8(_mm_cvtsi32_si128(int(pixel)), _mm_cvtsi32_si128(int(colour)));
        return uint32_t(_mm_cvtsi128_si32(sum)) & 0xFFFFFF;
    }
    static void Add(uint32_t* p, uint32_t colour) { *p = Sum(*p, colour); }
    // Two pixels side by side in a row, in the low half of a register; the
    // colour's top bytes are zero, so an AND after the add clears the
    // pixels' own.
    struct Pair {
        __m128i v;
    };
    static Pair PairOf(uint32_t colour) { return Pair{_mm_set1_epi32(int(colour & 0xFFFFFF))}; }
    static Pair ReadPair(const uint32_t* p) { return Pair{_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))}; }
    static void WritePairSum(uint32_t* p, const Pair& pixels, const Pair& colours) {
        const __m128i sum = _mm_and_si128(_mm_adds_epu8(pixels.v, colours.v), _mm_set1_epi32(0xFFFFFF));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), sum);
    }
    static void Run(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour) {
        AddRunSse2(p, n, stride, colour);
    }
};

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
void PlanLines(const int32_t* q, int32_t lines, uint32_t pitch, uint32_t xLimit, uint32_t yLimit, Plan& plan) {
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

void AddSingles(uint32_t* pixels, const int32_t* at, const int32_t* end, uint32_t colour) {
    for (; at != end; ++at) Sse2Pixels::Add(pixels + *at, colour);
}

void AddPairs(uint32_t* pixels, const int32_t* at, const int32_t* end, uint32_t colour) {
    const Sse2Pixels::Pair colours = Sse2Pixels::PairOf(colour);
    for (; at != end; ++at) {
        uint32_t* p = pixels + *at;
        Sse2Pixels::WritePairSum(p, Sse2Pixels::ReadPair(p), colours);
    }
}

void AddListed(uint32_t* pixels, Listed& listed, uint32_t colour) {
    AddPairs(pixels, listed.at, listed.pair, colour);
    AddSingles(pixels, listed.single, listed.at + LISTED_ITEMS, colour);
    listed.clear();
}

// Out of line, so the list's loop keeps its pointers in registers.
__attribute__((noinline)) void WalkThickSegment(line_walk::Pen& pen, const int32_t* q, int32_t width,
                                                int32_t height) {
    line_walk::WalkSegment<Sse2Pixels, line_walk::LINE_THICK>(pen, true, q[0], q[1], q[2], q[3], width, height);
}

// A thick polyline of mostly short lines, as a scope draws: each short line
// whose groups lie on the frame has its pixels looked up, moved to its first
// end point and listed, with no branch per step or per kind of line; the
// listed pixels then take the colour in one loop per kind (the adds
// saturate, so their order does not matter). Longer or clipped lines take
// the walk.
void ThickPolylineSse2(FrameView frame, const int32_t* points, int32_t count, uint32_t colour) {
    using namespace line_walk;
    const int32_t width = frame.width, height = frame.height;
    if (!frame.pixels || !points || width <= 0 || height <= 0) return;
    const ptrdiff_t pitch = frame.pitch;
    // Listed pixels are 32-bit offsets, and the pitch is a 16-bit weight.
    if (RowsAlias(pitch) || pitch < width || pitch > 32767 || int64_t(pitch) * height > INT32_MAX) {
        WalkPolyline<Sse2Pixels, LINE_THICK>(frame, points, count, colour);
        return;
    }
    const ShortSegments& table = ShortSegmentTable();
    Pen pen{frame.pixels, pitch, colour, nullptr, 0.0f, 0.0f};
    // (x, y) pairs times (1, pitch): each item's offset from the end point.
    const __m128i weights = _mm_set1_epi32(int(1u | uint32_t(pitch) << 16));
    Plan plan;
    Listed listed;
    listed.clear();
    int32_t* pair = listed.pair;
    int32_t* single = listed.single;
    // Lines walked so far, and where the walk takes over all the rest.
    int32_t walked = 0, rest = count;
    for (int32_t i0 = 0; i0 + 1 < count && rest == count; i0 += PLANNED_LINES) {
        const int32_t lines = std::min<int32_t>(count - 1 - i0, PLANNED_LINES);
        PlanLines(points + 2 * i0, lines, uint32_t(pitch), uint32_t(width - 1), uint32_t(height - 1), plan);
        for (int32_t j = 0; j < lines; ++j) {
            const int32_t entry = plan.entry[j];
            if (entry < 0) {
                WalkThickSegment(pen, points + 2 * (i0 + j), width, height);
                // Three lines in four long or clipped (a big frame): looking
                // each one up first only costs, so the plain walk takes the rest.
                if (++walked > 16 && 4 * walked > 3 * (i0 + j)) {
                    rest = i0 + j + 1;
                    break;
                }
                continue;
            }
            const uint32_t pairItems = table.pairs[entry], singleItems = table.singles[entry];
            const __m128i* from = reinterpret_cast<const __m128i*>(table.offsets[entry]);
            const __m128i at = _mm_set1_epi32(plan.at[j]);
            // Every slot, used or not: a branch on the count costs more
            // than the stores it saves.
            __m128i* to = reinterpret_cast<__m128i*>(pairItems ? pair : single - SHORT_SEGMENT_ITEMS);
            for (int k = 0; k < SHORT_SEGMENT_ITEMS / 4; ++k)
                _mm_storeu_si128(to + k, _mm_add_epi32(_mm_madd_epi16(_mm_load_si128(from + k), weights), at));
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
    if (rest < count) WalkPolyline<Sse2Pixels, LINE_THICK>(frame, points + 2 * rest, count - rest, colour);
}

constexpr LinePath MakeSse2Lines() {
    LinePath lines = line_walk::MakeLinePath<Sse2Pixels>();
    lines.thickPolyline = ThickPolylineSse2;
    return lines;
}

}  // namespace

const LinePath& Sse2Lines() {
    static constexpr LinePath lines = MakeSse2Lines();
    return lines;
}
