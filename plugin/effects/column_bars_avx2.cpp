#include <immintrin.h>

#include "effects/column_bars.h"
#include "effects/pixel_ops.h"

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

// The eight columns from `first` on, over the rows they cover; the rows all
// eight cover need no mask.
static inline void AddBarsOfEight(uint32_t* first, ptrdiff_t pitch, __m256i l, __m256i h, __m256i c) {
    const __m256i keep = _mm256_set1_epi32(0xFFFFFF);
    int32_t rowFrom, rowTo, allFrom, allTo;
    SpanOfEight(l, h, rowFrom, rowTo, allFrom, allTo);
    // Masked rows [rowFrom, fullFrom) and [fullTo, rowTo), full rows between.
    const bool full = allFrom < allTo;
    const int32_t fullFrom = full ? allFrom : rowTo, fullTo = full ? allTo : rowTo;
    auto masked = [&](int32_t y, uint32_t* row) {
        // lo <= y < hi
        const __m256i yy = _mm256_set1_epi32(y);
        const __m256i in = _mm256_andnot_si256(_mm256_cmpgt_epi32(l, yy), _mm256_cmpgt_epi32(h, yy));
        __m256i* p = reinterpret_cast<__m256i*>(row);
        const __m256i px = _mm256_loadu_si256(p);
        const __m256i sum = _mm256_and_si256(_mm256_adds_epu8(px, c), keep);
        _mm256_storeu_si256(p, _mm256_blendv_epi8(px, sum, in));
    };
    uint32_t* row = first + ptrdiff_t(rowFrom) * pitch;
    int32_t y = rowFrom;
    for (; y < fullFrom; ++y, row += pitch) masked(y, row);
    for (; y < fullTo; ++y, row += pitch) {
        __m256i* p = reinterpret_cast<__m256i*>(row);
        _mm256_storeu_si256(p, _mm256_and_si256(_mm256_adds_epu8(_mm256_loadu_si256(p), c), keep));
    }
    for (; y < rowTo; ++y, row += pitch) masked(y, row);
}

// Group by group of eight columns. The last few columns go as the last
// eight, whose columns done already are left empty: they are read and
// written back unchanged.
static void AddColumnBarsByColumns(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                                   int32_t count, uint32_t colour) {
    const __m256i c = _mm256_set1_epi32(int(colour));
    auto load = [](const int32_t* v) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v)); };
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) AddBarsOfEight(first + i, pitch, load(lo + i), load(hi + i), c);
    if (i < count && count >= 8) {
        const int32_t last = count - 8;
        const __m256i l = load(lo + last);
        const __m256i done = _mm256_cmpgt_epi32(_mm256_set1_epi32(i - last), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        AddBarsOfEight(first + last, pitch, l, _mm256_blendv_epi8(load(hi + last), l, done), c);
        i = count;
    }
    _mm256_zeroupper();
    AddColumnBarsScalar(first + i, pitch, lo + i, hi + i, count - i, 0, 0, colour);
}

// Row by row over the whole batch.
static void AddColumnBarsByRows(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                                int32_t count, int32_t yMin, int32_t yMax, uint32_t colour) {
    const __m256i c = _mm256_set1_epi32(int(colour));
    const __m256i keep = _mm256_set1_epi32(0xFFFFFF);
    for (int32_t y = yMin; y < yMax; ++y) {
        uint32_t* row = first + ptrdiff_t(y) * pitch;
        const __m256i yy = _mm256_set1_epi32(y);
        int32_t i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + i));
            const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + i));
            // lo <= y < hi
            const __m256i in = _mm256_andnot_si256(_mm256_cmpgt_epi32(l, yy), _mm256_cmpgt_epi32(h, yy));
            __m256i* p = reinterpret_cast<__m256i*>(row + i);
            const __m256i px = _mm256_loadu_si256(p);
            const __m256i sum = _mm256_and_si256(_mm256_adds_epu8(px, c), keep);
            _mm256_storeu_si256(p, _mm256_blendv_epi8(px, sum, in));
        }
        for (; i < count; ++i)
            if (lo[i] <= y && y < hi[i]) row[i] = SaturatingAdd(row[i], colour);
    }
    _mm256_zeroupper();
}

// As the SSE2 version, eight columns at a time.
void AddColumnBarsAvx2(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                       int32_t count, int32_t yMin, int32_t yMax, uint32_t colour) {
    if (RowsAlias(pitch)) AddColumnBarsByRows(first, pitch, lo, hi, count, yMin, yMax, colour);
    else AddColumnBarsByColumns(first, pitch, lo, hi, count, colour);
}
