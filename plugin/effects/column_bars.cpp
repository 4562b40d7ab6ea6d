#include "effects/column_bars.h"

#include <algorithm>

#include "effects/pixel_ops.h"
#include "effects/pixel_runs.h"
#include "render/simd_path.h"

void AddColumnBarsScalar(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                         int32_t count, int32_t, int32_t, uint32_t colour) {
    // Column by column, as the line walk draws them.
    for (int32_t i = 0; i < count; ++i)
        if (lo[i] < hi[i]) AddRunScalar(first + ptrdiff_t(lo[i]) * pitch + i, hi[i] - lo[i], pitch, colour);
}

void DrawColumnLines(FrameView frame, int32_t firstX, const int32_t* from, const int32_t* to,
                     int32_t count, uint32_t colour) {
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || count <= 0) return;
    // Only the columns on the frame, at most one batch at a time.
    const int64_t xBegin = std::max<int64_t>(firstX, 0);
    const int64_t xEnd = std::min<int64_t>(int64_t(firstX) + count, frame.width);
    int32_t lo[COLUMN_BATCH], hi[COLUMN_BATCH];
    for (int64_t x0 = xBegin; x0 < xEnd; x0 += COLUMN_BATCH) {
        const int32_t n = int32_t(std::min<int64_t>(xEnd - x0, COLUMN_BATCH));
        const int32_t skip = int32_t(x0 - firstX);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t a = from[skip + i], b = to[skip + i];
            lo[i] = std::max(std::min(a, b), 0);
            hi[i] = std::min(std::max(a, b), frame.height - 1);
        }
        AddColumnBars(frame, int32_t(x0), lo, hi, n, colour);
    }
}

void AddColumnBars(FrameView frame, int32_t firstX, const int32_t* lo, const int32_t* hi, int32_t count,
                   uint32_t colour) {
    if (count <= 0) return;
    // Every bar lies in rows 0..height-2; only the row-by-row order needs
    // the rows they span.
    int32_t yMin = 0, yMax = frame.height - 1;
    if (RowsAlias(frame.pitch)) ColumnsSpan(lo, hi, count, yMin, yMax);
    if (yMin >= yMax) return;
    uint32_t* first = frame.pixels + ptrdiff_t(firstX);
    switch (ActiveSimdPath()) {
    case SIMD_AVX2: AddColumnBarsAvx2(first, frame.pitch, lo, hi, count, yMin, yMax, colour); break;
    case SIMD_SSE2: AddColumnBarsSse2(first, frame.pitch, lo, hi, count, yMin, yMax, colour); break;
    default: AddColumnBarsScalar(first, frame.pitch, lo, hi, count, yMin, yMax, colour); break;
    }
}
