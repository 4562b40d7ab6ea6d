#include <emmintrin.h>

#include "effects/column_bars.h"
#include "effects/pixel_ops.h"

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

// The four columns from `first` on, row by row over the rows they cover;
// the rows all four cover need no mask.
static inline void AddBarsOfFour(uint32_t* first, ptrdiff_t pitch, __m128i l, __m128i h, __m128i c) {
    const __m128i keep = _mm_set1_epi32(0xFFFFFF);
    int32_t rowFrom, rowTo, allFrom, allTo;
    SpanOfFour(l, h, rowFrom, rowTo, allFrom, allTo);
    // Masked rows [rowFrom, fullFrom) and [fullTo, rowTo), full rows between.
    const bool full = allFrom < allTo;
    const int32_t fullFrom = full ? allFrom : rowTo, fullTo = full ? allTo : rowTo;
    auto masked = [&](int32_t y, uint32_t* row) {
        // lo <= y < hi
        const __m128i yy = _mm_set1_epi32(y);
        const __m128i in = _mm_andnot_si128(_mm_cmpgt_epi32(l, yy), _mm_cmpgt_epi32(h, yy));
        __m128i* p = reinterpret_cast<__m128i*>(row);
        const __m128i px = _mm_loadu_si128(p);
        const __m128i sum = _mm_and_si128(_mm_adds_epu8(px, c), keep);
        _mm_storeu_si128(p, Select(in, sum, px));
    };
    uint32_t* row = first + ptrdiff_t(rowFrom) * pitch;
    int32_t y = rowFrom;
    for (; y < fullFrom; ++y, row += pitch) masked(y, row);
    for (; y < fullTo; ++y, row += pitch) {
        __m128i* p = reinterpret_cast<__m128i*>(row);
        _mm_storeu_si128(p, _mm_and_si128(_mm_adds_epu8(_mm_loadu_si128(p), c), keep));
    }
    for (; y < rowTo; ++y, row += pitch) masked(y, row);
}

// Four columns at a time. The last few columns go as the last four, whose
// columns done already are left empty: they are read and written back
// unchanged.
static void AddColumnBarsByColumns(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                                   int32_t count, uint32_t colour) {
    const __m128i c = _mm_set1_epi32(int(colour));
    auto load = [](const int32_t* v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v)); };
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) AddBarsOfFour(first + i, pitch, load(lo + i), load(hi + i), c);
    if (i < count && count >= 4) {
        const int32_t last = count - 4;
        const __m128i l = load(lo + last);
        const __m128i done = _mm_cmpgt_epi32(_mm_set1_epi32(i - last), _mm_setr_epi32(0, 1, 2, 3));
        AddBarsOfFour(first + last, pitch, l, Select(done, l, load(hi + last)), c);
        i = count;
    }
    AddColumnBarsScalar(first + i, pitch, lo + i, hi + i, count - i, 0, 0, colour);
}

// Row by row over the whole batch, four columns at a time.
static void AddColumnBarsByRows(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                                int32_t count, int32_t yMin, int32_t yMax, uint32_t colour) {
    const __m128i c = _mm_set1_epi32(int(colour));
    const __m128i keep = _mm_set1_epi32(0xFFFFFF);
    for (int32_t y = yMin; y < yMax; ++y) {
        uint32_t* row = first + ptrdiff_t(y) * pitch;
        const __m128i yy = _mm_set1_epi32(y);
        int32_t i = 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo + i));
            const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi + i));
            // lo <= y < hi
            const __m128i in = _mm_andnot_si128(_mm_cmpgt_epi32(l, yy), _mm_cmpgt_epi32(h, yy));
            __m128i* p = reinterpret_cast<__m128i*>(row + i);
            const __m128i px = _mm_loadu_si128(p);
            const __m128i sum = _mm_and_si128(_mm_adds_epu8(px, c), keep);
            _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(in, sum), _mm_andnot_si128(in, px)));
        }
        for (; i < count; ++i)
            if (lo[i] <= y && y < hi[i]) row[i] = SaturatingAdd(row[i], colour);
    }
}

// A pixel takes the colour where its row lies in its column's bar, and keeps
// its value elsewhere.
void AddColumnBarsSse2(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                       int32_t count, int32_t yMin, int32_t yMax, uint32_t colour) {
    if (RowsAlias(pitch)) AddColumnBarsByRows(first, pitch, lo, hi, count, yMin, yMax, colour);
    else AddColumnBarsByColumns(first, pitch, lo, hi, count, colour);
}
