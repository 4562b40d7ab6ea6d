// The SSE2 path of the line walk: one pixel takes its colour in a byte-wise
// saturating add of one register, in place of the bit arithmetic.
#include <emmintrin.h>

#include "effects/line_paths.h"
#include "effects/line_walk.h"
#include "effects/short_segments.h"
#include "effects/sse2_pixels.h"
#include "effects/thick_polyline.h"

namespace {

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
