// The SSE2 path of the line walk: one pixel takes its colour in a byte-wise
// saturating add of one register, in place of the bit arithmetic.
#include <emmintrin.h>

#include "effects/line_paths.h"
#include "effects/line_walk.h"
#include "effects/pixel_runs.h"

namespace {

struct Sse2Pixels {
    static void Add(uint32_t* p, uint32_t colour) {
        const __m128i sum = _mm_adds_epu8(_mm_cvtsi32_si128(int(*p)), _mm_cvtsi32_si128(int(colour)));
        *p = uint32_t(_mm_cvtsi128_si32(sum)) & 0xFFFFFF;
    }
    // Two neighbouring pixels in one 8-byte add.
    static void AddPair(uint32_t* p, uint32_t colour) {
        const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        const __m128i sum = _mm_adds_epu8(pair, _mm_set1_epi32(int(colour)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_and_si128(sum, _mm_set1_epi32(0xFFFFFF)));
    }
    static void Run(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour) {
        AddRunSse2(p, n, stride, colour);
    }
};

}  // namespace

const LinePath& Sse2Lines() {
    static constexpr LinePath lines = line_walk::MakeLinePath<Sse2Pixels>();
    return lines;
}
