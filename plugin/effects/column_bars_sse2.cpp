#include <emmintrin.h>

#include "effects/column_bars_kernel.h"

// a where take is all ones, b elsewhere.
static inline __m128i Select(__m128i take, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(take, a), _mm_andnot_si128(take, b));
}

// The rows the four bars l, h span, as ColumnsSpan gives them (empty bars
// are left out, and none drawn gives an empty span), and the rows all four
// cover, [allFrom, allTo), empty where one bar is.
static inline void SpanOfFour(__m128i l, __m128i h, int32_t& rowFrom, int32_t& rowTo, int32_t& allFrom,
                              int32_t& allTo) {
    const __m128i drawn = _mm_cmpgt_epi32(h, l);
    __m128i f = Select(drawn, l, _mm_set1_epi32(INT32_MAX));
    __m128i t = Select(drawn, h, _mm_set1_epi32(INT32_MIN));
    __m128i af = l, at = h;
    // Each lane against the lane two away, then against its neighbour.
    auto fold = [&](__m128i (*turn)(__m128i)) {
        const __m128i fs = turn(f), ts = turn(t), afs = turn(af), ats = turn(at);
        f = Select(_mm_cmpgt_epi32(f, fs), fs, f);
        t = Select(_mm_cmpgt_epi32(ts, t), ts, t);
        af = Select(_mm_cmpgt_epi32(afs, af), afs, af);
        at = Select(_mm_cmpgt_epi32(at, ats), ats, at);
    };
    fold([](__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)); });
    fold([](__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)); });
    rowFrom = _mm_cvtsi128_si32(f);
    rowTo = _mm_cvtsi128_si32(t);
    allFrom = _mm_cvtsi128_si32(af);
    allTo = _mm_cvtsi128_si32(at);
}

namespace {

struct Sse2Bars {
    using V = __m128i;
    enum { Lanes = 4 };
    static V Set1(int32_t v) { return _mm_set1_epi32(v); }
    static V Load(const void* p) { return _mm_loadu_si128(static_cast<const V*>(p)); }
    static void Store(void* p, V v) { _mm_storeu_si128(static_cast<V*>(p), v); }
    static V CmpGt(V a, V b) { return _mm_cmpgt_epi32(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V AddsU8(V a, V b) { return _mm_adds_epu8(a, b); }
    static V Select(V take, V a, V b) { return ::Select(take, a, b); }
    static V Columns() { return _mm_setr_epi32(0, 1, 2, 3); }
    static void Span(V l, V h, int32_t& rowFrom, int32_t& rowTo, int32_t& allFrom, int32_t& allTo) {
        SpanOfFour(l, h, rowFrom, rowTo, allFrom, allTo);
    }
    static void Done() {}
};

}  // namespace

void AddColumnBarsSse2(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                       int32_t count, int32_t yMin, int32_t yMax, uint32_t colour) {
    ColumnBars<Sse2Bars>::Add(first, pitch, lo, hi, count, yMin, yMax, colour);
}
