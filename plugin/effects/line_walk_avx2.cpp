// The AVX2 path of the lines: the SSE2 path's, but for a thick polyline,
// whose listing stores each short line's slots in two 256-bit stores.
#include <immintrin.h>

#include "effects/line_paths.h"
#include "effects/thick_polyline.h"

namespace {

struct Avx2Listing {
    using Weights = __m256i;
    static Weights WeightsOf(int32_t pitch) { return _mm256_set1_epi32(int(1u | uint32_t(pitch) << 16)); }
    static void List(int32_t* to, const int16_t* from, int32_t at, Weights weights) {
        const __m256i base = _mm256_set1_epi32(at);
        for (int k = 0; k < SHORT_SEGMENT_ITEMS / 8; ++k) {
            const __m256i items = _mm256_load_si256(reinterpret_cast<const __m256i*>(from) + k);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to) + k,
                                _mm256_add_epi32(_mm256_madd_epi16(items, weights), base));
        }
    }
};

void ThickPolylineAvx2(FrameView frame, const int32_t* points, int32_t count, uint32_t colour) {
    ListThickPolyline<Avx2Listing>(frame, points, count, colour);
    _mm256_zeroupper();
}

}  // namespace

const LinePath& Avx2Lines() {
    static const LinePath lines = [] {
        LinePath avx2 = Sse2Lines();
        avx2.thickPolyline = ThickPolylineAvx2;
        return avx2;
    }();
    return lines;
}
