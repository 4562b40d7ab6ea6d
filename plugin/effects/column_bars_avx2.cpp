#include <immintrin.h>

#include "effects/column_bars_kernel.h"

// The rows the eight bars l, h span, as ColumnsSpan gives them (empty bars
// are left out, and none drawn gives an empty span), and the rows all eight
// cover, [allFrom, allTo), empty where one bar is.
static inline void SpanOfEight(__m256i l, __m256i h, int32_t& rowFrom, int32_t& rowTo, int32_t& allFrom,
                               int32_t& allTo) {
    const __m256i drawn = _mm256_cmpgt_epi32(h, l);
    const __m256i from = _mm256_blendv_epi8(_mm256_set1_epi32(INT32_MAX), l, drawn);
    const __m256i to = _mm256_blendv_epi8(_mm256_set1_epi32(INT32_MIN), h, drawn);
    __m128i f = _mm_min_epi32(_mm256_castsi256_si128(from), _mm256_extracti128_si256(from, 1));
    __m128i t = _mm_max_epi32(_mm256_castsi256_si128(to), _mm256_extracti128_si256(to, 1));
    __m128i af = _mm_max_epi32(_mm256_castsi256_si128(l), _mm256_extracti128_si256(l, 1));
    __m128i at = _mm_min_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
    f = _mm_min_epi32(f, _mm_shuffle_epi32(f, _MM_SHUFFLE(1, 0, 3, 2)));
    t = _mm_max_epi32(t, _mm_shuffle_epi32(t, _MM_SHUFFLE(1, 0, 3, 2)));
    af = _mm_max_epi32(af, _mm_shuffle_epi32(af, _MM_SHUFFLE(1, 0, 3, 2)));
    at = _mm_min_epi32(at, _mm_shuffle_epi32(at, _MM_SHUFFLE(1, 0, 3, 2)));
    f = _mm_min_epi32(f, _mm_shuffle_epi32(f, _MM_SHUFFLE(2, 3, 0, 1)));
    t = _mm_max_epi32(t, _mm_shuffle_epi32(t, _MM_SHUFFLE(2, 3, 0, 1)));
    af = _mm_max_epi32(af, _mm_shuffle_epi32(af, _MM_SHUFFLE(2, 3, 0, 1)));
    at = _mm_min_epi32(at, _mm_shuffle_epi32(at, _MM_SHUFFLE(2, 3, 0, 1)));
    rowFrom = _mm_cvtsi128_si32(f);
    rowTo = _mm_cvtsi128_si32(t);
    allFrom = _mm_cvtsi128_si32(af);
    allTo = _mm_cvtsi128_si32(at);
}

namespace {

struct Avx2Bars {
    using V = __m256i;
    enum { Lanes = 8 };
    static V Set1(int32_t v) { return _mm256_set1_epi32(v); }
    static V Load(const void* p) { return _mm256_loadu_si256(static_cast<const V*>(p)); }
    static void Store(void* p, V v) { _mm256_storeu_si256(static_cast<V*>(p), v); }
    static V CmpGt(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V AddsU8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V Select(V take, V a, V b) { return _mm256_blendv_epi8(b, a, take); }
    static V Columns() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static void Span(V l, V h, int32_t& rowFrom, int32_t& rowTo, int32_t& allFrom, int32_t& allTo) {
        SpanOfEight(l, h, rowFrom, rowTo, allFrom, allTo);
    }
    // The plain code runs without AVX's upper halves in the way.
    static void Done() { _mm256_zeroupper(); }
};

}  // namespace

// As the SSE2 version, eight columns at a time.
void AddColumnBarsAvx2(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                       int32_t count, int32_t yMin, int32_t yMax, uint32_t colour) {
    ColumnBars<Avx2Bars>::Add(first, pitch, lo, hi, count, yMin, yMax, colour);
}
