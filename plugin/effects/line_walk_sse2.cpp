// The SSE2 path of the line walk: one pixel takes its colour in a byte-wise
// saturating add of one register, in place of the bit arithmetic.
#include <emmintrin.h>

#include "effects/line_paths.h"
#include "effects/line_walk.h"
#include "effects/pixel_runs.h"

namespace {

struct Sse2Pixels {
    static uint32_t Sum(uint32_t pixel, uint32_t colour) {
        const __m128i sum = _mm_adds_epu8(_mm_cvtsi32_si128(int(pixel)), _mm_cvtsi32_si128(int(colour)));
        return uint32_t(_mm_cvtsi128_si32(sum)) & 0xFFFFFF;
    }
    static void Add(uint32_t* p, uint32_t colour) { *p = Sum(*p, colour); }
    static void Run(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour) {
        AddRunSse2(p, n, stride, colour);
    }
};

}  // namespace

const LinePath& Sse2Lines() {
    static constexpr LinePath lines = line_walk::MakeLinePath<Sse2Pixels>();
    return lines;
}
