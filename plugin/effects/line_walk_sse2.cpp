// The SSE2 path of the line walk: one pixel takes its colour in a byte-wise
// saturating add of one register, in place of the bit arithmetic.
#include <emmintrin.h>

#include "effects/line_paths.h"
#include "effects/line_walk.h"
#include "effects/pixel_runs.h"
#include "effects/short_segments.h"
#include "effects/thick_polyline.h"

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

// The listing's four 128-bit stores per line.
struct Sse2Listing {
    using Weights = __m128i;
    static Weights WeightsOf(int32_t pitch) { return _mm_set1_epi32(int(1u | uint32_t(pitch) << 16)); }
    static void List(int32_t* to, const int16_t* from, int32_t at, Weights weights) {
        const __m128i base = _mm_set1_epi32(at);
        for (int k = 0; k < SHORT_SEGMENT_ITEMS / 4; ++k) {
            const __m128i items = _mm_load_si128(reinterpret_cast<const __m128i*>(from) + k);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to) + k, _mm_add_epi32(_mm_madd_epi16(items, weights), base));
        }
    }
};

void ThickPolylineSse2(FrameView frame, const int32_t* points, int32_t count, uint32_t colour) {
    ListThickPolyline<Sse2Listing>(frame, points, count, colour);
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

// Out of line, so the list's loop keeps its pointers in registers.
__attribute__((noinline)) void WalkThickSegmentSse2(FrameView frame, const int32_t* q, uint32_t colour) {
    line_walk::Pen pen{frame.pixels, frame.pitch, colour, nullptr, 0.0f, 0.0f};
    line_walk::WalkSegment<Sse2Pixels, line_walk::LINE_THICK>(pen, true, q[0], q[1], q[2], q[3], frame.width,
                                                             frame.height);
}

void WalkThickPolylineSse2(FrameView frame, const int32_t* points, int32_t count, uint32_t colour) {
    line_walk::WalkPolyline<Sse2Pixels, line_walk::LINE_THICK>(frame, points, count, colour);
}
